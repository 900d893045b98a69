#pragma once
// The gas adsorption library's texts, ids 32000-32101 and 32150-32187. The library never
// registers them: a host passes the table to CStr::InitStringTable before the base library's.

#include "base/cstr.h"

extern CStr::TIDStrLookup g_sorption_id_lookup;
