// The English texts are also the gettext message keys.

#include "pycnometry/pycstrings.h"

CStr::TIDStrLookup g_pycnometry_id_lookup = {
    // Labels of the pressure units.
    {13001, "psia"},
    {13002, "kPa"},
    {13003, "psig"},
    {13004, "kPag"},
};
