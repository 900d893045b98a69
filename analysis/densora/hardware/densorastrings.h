#pragma once
// The instrument library's string table: the labels of its own units. The program and the Python
// module register it with CStr::InitStringTable as the first table, before the pycnometry
// library's and the base library's.

#include "base/cstr.h"

extern CStr::TIDStrLookup g_densora_id_lookup;
