// The English texts are also the gettext message keys. The ohm sign is the Greek capital omega
// (U+03A9), not the ohm sign U+2126, which translations and fonts treat differently.

#include "hardware/densorastrings.h"

CStr::TIDStrLookup g_densora_id_lookup = {
    {12001, "V"},
    {12002, "\xCE\xA9"},
    {12003, "psia/V"},
    {12004, "\xCE\xA9/\xCE\xA9"},
};
