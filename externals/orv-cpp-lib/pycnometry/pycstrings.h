#pragma once
// The pycnometry library's string table, ids 13001 and up. A host registers it with
// CStr::InitStringTable after the instrument library's table and before the base library's.

#include "base/cstr.h"

extern CStr::TIDStrLookup g_pycnometry_id_lookup;
