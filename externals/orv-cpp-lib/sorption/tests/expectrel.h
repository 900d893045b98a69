#pragma once
// A result compared with its reference value within a relative tolerance.

#include <cmath>
#include <gtest/gtest.h>
#include <string>

inline void ExpectRel(double dActual, double dExpected, double dRel, const std::string &szWhat) {
    EXPECT_NEAR(dActual, dExpected, std::fabs(dExpected) * dRel) << szWhat;
}
