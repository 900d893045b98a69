#pragma once
// The porometry string table. The host registers it with CStr::InitStringTable, ahead of the base
// library's table, whose ids the porometry units also use.

#include "base/cstr.h"

extern CStr::TIDStrLookup g_porometry_id_lookup;
