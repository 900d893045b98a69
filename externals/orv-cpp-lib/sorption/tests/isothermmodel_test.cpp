#include "sorption/dualsitelangmuir.h"
#include "sorption/langmuir.h"
#include "sorption/redlichpeterson.h"
#include "sorption/sips.h"
#include "sorption/toth.h"
#include "sorption/virialexpansion.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using namespace NIsothermModel;

namespace {

// Y of a FindXTarget case, counting its evaluations.
struct SCountedY {
    std::function<double(double)> fn;
    int iCalls = 0;
    double operator()(double x) {
        ++iCalls;
        return fn(x);
    }
};

struct SFindCase {
    const char *cszName;
    std::function<double(double)> fnY;
    double dTarget, dRelTol, dGuess;
    double dExpected; // the exact result, or NaN: any x whose Y lies within the tolerance
    int iEvaluations; // -1: not checked
};

const double cdAny = std::nan("");

std::string CaseName(const ::testing::TestParamInfo<SFindCase> &info) { return info.param.cszName; }

class FindXTargetCases : public ::testing::TestWithParam<SFindCase> {};

} // namespace

TEST_P(FindXTargetCases, ResultAndEvaluations) {
    const SFindCase &c = GetParam();
    SCountedY y{c.fnY};
    const double x = FindXTarget(std::ref(y), c.dTarget, c.dRelTol, c.dGuess);
    if (std::isnan(c.dExpected)) {
        EXPECT_GT(x, 0);
        EXPECT_LE(std::fabs(c.fnY(x) - c.dTarget), c.dTarget * c.dRelTol) << x;
    } else {
        EXPECT_EQ(x, c.dExpected);
    }
    if (c.iEvaluations >= 0) {
        EXPECT_EQ(y.iCalls, c.iEvaluations);
    }
}

INSTANTIATE_TEST_SUITE_P(
    FindXTarget, FindXTargetCases,
    ::testing::Values(
        SFindCase{"TargetZero", [](double x) { return x; }, 0, 1e-4, 1, -1, 0},
        SFindCase{"TargetNegative", [](double x) { return x; }, -2, 1e-4, 1, -1, 0},
        // |Y(guess) - target| = 0.0002 < 5e-4.
        SFindCase{"GuessWithinTolerance", [](double x) { return x; }, 5, 1e-4, 5.0002, 5.0002, 1},
        SFindCase{"GuessJustOutsideTolerance", [](double x) { return x; }, 5, 1e-4, 5.0006, cdAny, -1},
        // The guess and 20 more evaluations downwards, all above the target.
        SFindCase{"NoBracketDownwards", [](double x) { return 1 + x; }, 0.5, 1e-4, 1, -1, 21},
        SFindCase{"NoBracketUpwards", [](double) { return 0.0; }, 0.5, 1e-4, 1, -1, 21},
        // The 20th evaluation downwards (x = 1e-20) is the first below 2e-20.
        SFindCase{"BracketAtTwentiethDownwards", [](double x) { return x; }, 2e-20, 1e-4, 1, cdAny, -1},
        // The 20th evaluation upwards (x = 1e2) is the first above 50.
        SFindCase{"BracketAtTwentiethUpwards", [](double x) { return x; }, 50, 1e-4, 1e-18, cdAny, -1},
        // 10 is below 100, 100 meets it: returned without bisection.
        SFindCase{"UpwardsLandsOnTarget", [](double x) { return x; }, 100, 1e-4, 1, 100, 3},
        SFindCase{"SquareRoot", [](double x) { return x * x; }, 2, 1e-4, 1, cdAny, -1},
        SFindCase{"DownwardsThenBisection", [](double x) { return x * x; }, 2, 1e-4, 300, cdAny, -1},
        // A tolerance of 2: the bisection never starts (up to 1e5, then nothing).
        SFindCase{"ToleranceOfOneOrMore", [](double x) { return x; }, 20000, 1e-4, 1, 0, 6},
        // A jump across the target: 200 bisection steps, then failure.
        SFindCase{"StepNeverMeetsTolerance", [](double x) { return x < 5 ? 0.0 : 10.0; }, 5, 1e-4, 1, 0, 202},
        // Y not increasing: the bisection settles at x = -5.
        SFindCase{"BisectionEndsAtNegativeX", [](double x) { return -x; }, 5, 1e-4, -1, 0, -1},
        // A model value that is not a number never meets the tolerance.
        SFindCase{"NotANumber", [](double) { return std::nan(""); }, 5, 1e-4, 1, 0, 202}),
    CaseName);

TEST(GetSpreadingPressure, TrapezoidsOnLogPressure) {
    // The pair (1, 1)-(2, 2) gives 0.5 (1 + 2) ln 2; the pairs with pressure 0 add nothing.
    const std::vector<SPressQAds> v = GetSpreadingPressure({{1, 1}, {2, 2}, {0, 3}, {4, 4}});
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0].dP, 2);
    EXPECT_DOUBLE_EQ(v[0].dQ, 1.5 * std::log(2.0));

    // Accumulated in input order: 1.5 ln 2, then + 0.5 (2 + 4) ln 2.
    const std::vector<SPressQAds> v2 = GetSpreadingPressure({{1, 1}, {2, 2}, {4, 4}});
    ASSERT_EQ(v2.size(), 2u);
    EXPECT_EQ(v2[1].dP, 4);
    EXPECT_DOUBLE_EQ(v2[1].dQ, 4.5 * std::log(2.0));

    EXPECT_TRUE(GetSpreadingPressure({}).empty());
    EXPECT_TRUE(GetSpreadingPressure({{1, 1}}).empty());
}

TEST(IsothermModel, EveryModelIsDeletedThroughItsBase) {
    // Leaves nothing behind under the leak checker only when the destructor is virtual.
    const std::vector<SPressQAds> v{{10, 1}, {20, 1.5}, {40, 2}, {80, 2.4}};
    CVirialExpansion::SInput cIn;
    cIn.vIso = {{{1, 2, 3}, {1, 2, 3}, 273}, {{1, 2, 3}, {0.5, 1, 1.5}, 298}};
    const std::vector<std::function<CModel *()>> vMake{
        [&] { return new CLangmuir(v); },
        [&] { return new CSips(v); },
        [&] { return new CToth(v); },
        [&] { return new CRedlichPeterson(v); },
        [&] { return new CDualSiteLangmuir(v); },
        [&] { return new CVirialExpansion(cIn); },
        [&] {
            return new CVirialExpansion(CVirialExpansion::SParams{{1, 2}, {3, 4}, 300});
        }};
    for (const auto &make : vMake) {
        CModel *p = make();
        delete p;
    }
}

TEST(IsothermModel, WhatTheBaseAnswers) {
    const CLangmuir c({{10, 1}, {20, 1.5}, {40, 2}});
    ASSERT_TRUE(c.IsValid());
    EXPECT_EQ(c.GetModelPressure(1.5), 0);
    EXPECT_TRUE(c.IsComplete());
    EXPECT_TRUE(c.IsPressureIndependentVariable());

    // (the smaller of the spreading pressure at the low end and 1e-6, that at the high end).
    const auto r = c.GetModelSpreadingPressureRange(10, 100);
    EXPECT_EQ(r.first, 1e-6);
    EXPECT_DOUBLE_EQ(r.second, 3 * std::log(6.0));
    const auto rLow = c.GetModelSpreadingPressureRange(1e-9, 100);
    EXPECT_DOUBLE_EQ(rLow.first, c.GetModelSpreadingPressure(1e-9));
    EXPECT_LT(rLow.first, 1e-6);
}

TEST(IsothermModel, PressureAndQuantityAtASpreadingPressure) {
    const CLangmuir c({{10, 1}, {20, 1.5}, {40, 2}});
    ASSERT_TRUE(c.IsValid());
    for (double dGuess : {1e-3, 10.0, 1e4}) {
        double dP = dGuess, dQ = -1;
        ASSERT_TRUE(c.GetModelPressureAndQuantityAds(3 * std::log(6.0), dP, dQ)) << dGuess;
        EXPECT_LE(std::fabs(c.GetModelSpreadingPressure(dP) - 3 * std::log(6.0)), 1e-4 * 3 * std::log(6.0));
        EXPECT_EQ(dQ, c.GetModelQuantityAds(dP));
    }
    // Not found: both left alone.
    double dP = 7, dQ = 8;
    EXPECT_FALSE(c.GetModelPressureAndQuantityAds(0, dP, dQ));
    EXPECT_FALSE(c.GetModelPressureAndQuantityAds(1e9, dP, dQ));
    EXPECT_EQ(dP, 7);
    EXPECT_EQ(dQ, 8);
}
