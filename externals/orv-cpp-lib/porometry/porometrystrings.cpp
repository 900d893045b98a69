// The English texts are also the gettext message keys.

#include "porometry/porometrystrings.h"

CStr::TIDStrLookup g_porometry_id_lookup = {
    {25500, "dynes/cm"}, {25501, "slpm"}, {25502, "psig/s"}, {25503, "kPag/s"}, {25504, "bar/s"},
};
