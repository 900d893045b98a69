/*
 * Lets tests state curves as lists of doubles: the named builders share one template, and results
 * return to doubles for exact or tolerant comparison.
 */
#pragma once
// Vectors of porometry quantities from plain numbers and back, for building and checking curves.
#include "porometry/cfprecords.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <initializer_list>
#include <vector>

template <typename TQ> std::vector<TQ> Qs(const std::vector<double> &vd) {
    std::vector<TQ> v;
    // Constructs each TQ in place from the double, so an explicit constructor is enough.
    for (double d : vd)
        v.emplace_back(d);
    return v;
}

template <typename TQ> std::vector<double> Plain(const std::vector<TQ> &v) {
    // The range constructor converts element by element, so TQ must be convertible to double.
    return std::vector<double>(v.begin(), v.end());
}

inline std::vector<NCfp::TPressure> Pressures(const std::vector<double> &vd) {
    return Qs<NCfp::TPressure>(vd);
}
inline std::vector<NCfp::TFlow> Flows(const std::vector<double> &vd) { return Qs<NCfp::TFlow>(vd); }
inline std::vector<NCfp::TTime> Times(const std::vector<double> &vd) { return Qs<NCfp::TTime>(vd); }
inline std::vector<NCfp::TTemperature> Temperatures(const std::vector<double> &vd) {
    return Qs<NCfp::TTemperature>(vd);
}

// Each value within 1e-9 of its size (absolutely near 0).
inline void ExpectClose(const std::vector<double> &vdActual, const std::vector<double> &vdExpected) {
    // A size mismatch leaves only this helper, before the loop could index past the shorter
    // vector; the calling test continues.
    ASSERT_EQ(vdActual.size(), vdExpected.size());
    // The tolerance turns absolute below magnitude 1: expected 54 allows 5.4e-8, while 0.01 and 0
    // both allow 1e-9.
    for (size_t i = 0; i < vdExpected.size(); ++i)
        EXPECT_NEAR(vdActual[i], vdExpected[i], 1e-9 * std::max(1.0, std::fabs(vdExpected[i]))) << "at " << i;
}
