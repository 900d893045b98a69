// The B-spline solution of the DFT calculation: the knot count chosen by the fixed trial order,
// the spline fits that decide which counts pass, and what stops the solution.

#include "dftcalctest.h"
#include "num/cardinalbspline.h"
#include "sorption/dftbspline.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace NDFTTest;

namespace {

using VD = std::vector<double>;

// The knot counts with which a spline fit of the kernel row at 0.5 over log10 of the widths passes.
std::vector<unsigned> PassingCounts(const SSyntheticKernel &k) {
    VD vdLog, vdRow;
    for (double w : k.vdWidths) {
        vdLog.push_back(std::log10(w));
        vdRow.push_back(KernelValue(k, 0.5, w));
    }
    std::vector<unsigned> vui;
    for (unsigned n = 4; n <= 26; ++n) {
        const CardinalBSpline fit(vdLog, vdRow, n);
        if (fit.IsValid() && fit.GetCoefficients().size() == n + 3)
            vui.push_back(n);
    }
    return vui;
}

} // namespace

TEST(DFTBSplineKnots, TrialOrder) {
    // Each case: counts up to uiLargest pass.
    struct SCase {
        unsigned uiLargest;
        std::vector<unsigned> vuiTrials;
        unsigned uiChosen;
    };
    const SCase acCases[] = {
        {26, {26}, 26},
        {25, {26, 4, 15, 21, 24, 25}, 25},
        {23, {26, 4, 15, 21, 24, 23}, 23},
        {22, {26, 4, 15, 21, 24, 23}, 21},
        {20, {26, 4, 15, 21, 18, 20}, 20},
        {19, {26, 4, 15, 21, 18, 20, 19}, 19},
        {17, {26, 4, 15, 21, 18, 17}, 17},
        {16, {26, 4, 15, 21, 18, 17, 16}, 16},
        {15, {26, 4, 15, 21, 18, 17, 16}, 15},
        {14, {26, 4, 15, 10, 13}, 13},
        {12, {26, 4, 15, 10, 13, 14}, 10},
        {9, {26, 4, 15, 10, 7, 9}, 9},
        {8, {26, 4, 15, 10, 7, 9, 8}, 8},
        {6, {26, 4, 15, 10, 7, 6}, 6},
        {5, {26, 4, 15, 10, 7, 6, 5}, 5},
        {4, {26, 4, 15, 10, 7, 6, 5}, 4},
        {3, {26, 4}, 0},
    };
    for (const SCase &e : acCases) {
        std::vector<unsigned> vuiTrials;
        const unsigned uiChosen = NDFTBSpline::ChooseKnotCount([&](unsigned n) {
            vuiTrials.push_back(n);
            return n <= e.uiLargest;
        });
        EXPECT_EQ(vuiTrials, e.vuiTrials) << "up to " << e.uiLargest;
        EXPECT_EQ(uiChosen, e.uiChosen) << "up to " << e.uiLargest;
    }
}

using DFTBSpline = CDFTCalcTest;

TEST_F(DFTBSpline, KnotCountFollowsTheUsedClasses) {
    struct SCase {
        size_t uiClasses;
        unsigned uiLargestPassing; // by the spline fit itself
        uint16_t uiIntervals;
    };
    const SCase acCases[] = {
        {30, 26, 26},
        // n + 3 coefficients need n + 3 points: fits pass up to 12 intervals, and the trials
        // 26, 4, 15, 10, 13, 14 end at 10.
        {15, 12, 10},
    };
    for (const SCase &e : acCases) {
        SCOPED_TRACE(testing::Message() << e.uiClasses << " classes");
        const SSyntheticKernel k = Kernel(LogSpaced(4, 40, e.uiClasses));
        std::vector<unsigned> vuiPassing;
        for (unsigned n = 4; n <= e.uiLargestPassing; ++n)
            vuiPassing.push_back(n);
        EXPECT_EQ(PassingCounts(k), vuiPassing);

        CDFTCalc::SInput in = InputFor("k.dft", k, SmoothAreas(k.vdWidths));
        in.fUseBSplineSolution = true;
        in.dReg = 5; // not used by this solution
        const CDFTCalc c(in);
        ASSERT_EQ(c.GetErrorCode(), CDFTCalc::ceSuccess);
        EXPECT_TRUE(c.IsBSplineSolution());
        EXPECT_EQ(c.GetNumKnotIntervals(), e.uiIntervals);
        EXPECT_EQ(c.Size(), e.uiClasses);
        EXPECT_EQ(c.IsothermSize(), 90u);
        // The spline follows a smooth distribution: the isotherm within a small fraction of its
        // size, the total area within 2 %.
        EXPECT_LT(c.RMSError(), 2e-3 * c.GetQuantityAds()[89]);
        double dArea = 0;
        for (double a : SmoothAreas(k.vdWidths))
            dArea += a;
        EXPECT_NEAR(c.GetTotalSurfaceArea(), dArea, 0.02 * dArea);
        EXPECT_GT(c.RMSRoughness(), 0.0);
    }
}

TEST_F(DFTBSpline, WhatStopsTheSolution) {
    struct SCase {
        const char *cszName;
        size_t uiClasses;
        bool fChangeFirst;
        double dFirstQuantity; // replaces the first measured quantity
        uint16_t uiIntervals;
    };
    const SCase acCases[] = {
        // A measured 0 leaves the spline nothing positive to follow: the failure is reported,
        // and the knot count found stays.
        {"first point measured at 0", 30, true, 0, 26},
        {"first point measured below 0", 30, true, -1e-6, 26},
        // Six classes fit no count from 4 up.
        {"six classes", 6, false, 0, 0},
    };
    for (const SCase &e : acCases) {
        SCOPED_TRACE(e.cszName);
        const SSyntheticKernel k = Kernel(LogSpaced(4, 40, e.uiClasses));
        VD vdQuant = Isotherm(k, SmoothAreas(k.vdWidths), k.vdPressures);
        if (e.fChangeFirst)
            vdQuant[0] = e.dFirstQuantity;
        CDFTCalc::SInput in = Input(Spec("k.dft", k), k.vdPressures, vdQuant);
        in.fUseBSplineSolution = true;
        const CDFTCalc c(in);
        EXPECT_EQ(c.GetErrorCode(), CDFTCalc::ceErrBadSplineCalc);
        EXPECT_FALSE(c.IsOK());
        EXPECT_EQ(c.GetNumKnotIntervals(), e.uiIntervals);
        EXPECT_EQ(c.Size(), 0u);
        EXPECT_EQ(c.IsothermSize(), 0u);
    }
}

TEST_F(DFTBSpline, AnalysableLastClassLeftOutOfTheFit) {
    // The last class is 6 times the one before: the spline leaves it out although every class
    // fills within the measured range. It is still reported, with no area.
    VD vdWidths = LogSpaced(4, 40, 15);
    vdWidths.push_back(240);
    const SSyntheticKernel k = Kernel(vdWidths);
    VD vdAreas = SmoothAreas(vdWidths);
    vdAreas.back() = 0;
    const VD vdPress = Slice(k.vdPressures, 1, 90);
    CDFTCalc::SInput in = Input(Spec("k.dft", k), vdPress, Isotherm(k, vdAreas, vdPress));
    in.fUseBSplineSolution = true;
    const CDFTCalc c(in);
    ASSERT_EQ(c.GetErrorCode(), CDFTCalc::ceSuccess);
    EXPECT_EQ(c.GetNumKnotIntervals(), 10); // 15 classes fitted
    // Classes 1 to 15 are analysable; class 0 was filled at the first measured pressure.
    ASSERT_EQ(c.Size(), 15u);
    EXPECT_EQ(Values(c.GetClasses()), Slice(vdWidths, 1, 16));
    CNumVector<double> vdArea;
    c.GetIncrementalArea(vdArea);
    EXPECT_EQ(vdArea[14], 0.0);
    EXPECT_GT(vdArea[13], 0.0);
    EXPECT_TRUE(c.IsVolumeSmallerAvailable());
    EXPECT_FALSE(c.IsAreaLargerAvailable());
}
