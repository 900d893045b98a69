// The English texts are also the gettext message keys.

#include "pycnometry/pycstrings.h"

CStr::TIDStrLookup g_pycnometry_id_lookup = {
    // Labels of the units.
    {13001, "psia"},    {13002, "kPa"}, {13003, "psig"}, {13004, "kPag"}, {13005, "psi/min"},
    {13006, "kPa/min"}, {13007, "cm"},  {13008, "in"},   {13009, "1/°C"},
};
