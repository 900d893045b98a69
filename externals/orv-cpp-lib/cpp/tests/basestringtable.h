#pragma once
// The fixture of tests whose texts come from the base library's string table: the table is in
// force during each test and none after it.

#include "base/cstr.h"

#include <gtest/gtest.h>

struct BaseStringTableTest : ::testing::Test {
    void SetUp() override { CStr::InitStringTable(g_baselib_id_lookup); }
    void TearDown() override { CStr::InitStringTable({}); }
};
