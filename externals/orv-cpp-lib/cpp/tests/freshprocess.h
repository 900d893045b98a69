#pragma once
// Process-wide state a test cannot undo (the report defaults, read once a process) is met in a
// child of its own.

#include "testsupport.h"

#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>

// Runs fnBody in a forked child whose current folder is a new temporary folder.
inline void InFreshProcess(const std::function<void(const NTest::CTempDir &)> &fnBody) {
    NTest::CTempDir dir;
    NTest::RunIsolated([&] {
        ASSERT_EQ(chdir(dir.Path().c_str()), 0);
        fnBody(dir);
    });
}
