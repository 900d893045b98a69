// Degenerate input to the porometry calculations: a reading that is no number never comes back as
// a bubble point or a valid fit that is no number.

#include "porometry/nonnegativequadraticfit.h"
#include "porometry/poresizedist.h"
#include "porometry/pressurecdf.h"
#include "quantities.h"
#include "stepdata.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

using namespace NCfp;

namespace {

using VD = std::vector<double>;
constexpr double cdNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double cdInf = std::numeric_limits<double>::infinity();

// Wet flows 0, 1, 6, 11, ... 96, 100, 120, 130 against a dry flow of 100 at 0, 1, 2, ... psig:
// a distribution from 0 psig on.
SWetDryData Percents(double dFirstWet, const VD &vdTrace = {}) {
    VD vdPercent{0, 1};
    for (double d = 6; d < 100; d += 5)
        vdPercent.push_back(d);
    vdPercent.insert(vdPercent.end(), {100, 120, 130});
    SWetDryData s = StepData(Steps(vdPercent.size()), vdPercent, Steps(vdPercent.size()),
                             VD(vdPercent.size(), 100), dFirstWet);
    s.sBPData.vdPressure = Pressures(vdTrace);
    return s;
}

// 100 points from 20 psig, the first a reading and every later one no number.
VD OneReadingThenNaN() {
    VD vd(100, cdNaN);
    vd[0] = 20;
    return vd;
}

// 1 psig a point from 5 psig, bent at point 60 to half the slope: the bubble point is 66 psig.
VD BentTrace() {
    VD vd;
    for (size_t i = 0; i < 100; ++i)
        vd.push_back(i <= 60 ? 5.0 + double(i) : 65.0 + 0.5 * double(i - 60));
    return vd;
}

SPSDParams Params() {
    SPSDParams s;
    s.dShapeFactor = TPure(1);
    s.dSurfTension = TSurfaceTension(20);
    return s;
}

} // namespace

TEST(DegenerateInput, BubblePointThatIsNoNumber) {
    struct SCase {
        const char *szName;
        double dFirstWet;
        VD vdTrace;
        EBubblePointStatus eStatus;
        double dPressure;
    } const asCases[] = {
        {"first wet pressure NaN", cdNaN, {}, ceBPErrorNotFinite, 0},
        {"first wet pressure infinite", cdInf, {}, ceBPErrorNotFinite, 0},
        {"a trace of one reading, then NaN", 10, OneReadingThenNaN(), ceBPErrorNotFinite, 0},
        // A trace that holds numbers still gives the bubble point.
        {"first wet pressure NaN, a sound trace", cdNaN, BentTrace(), ceBPCalculated, 66},
        {"first wet pressure 0, no trace", 0, {}, ceBPUseDefault, 0},
    };
    // Without a bubble point the distribution counts from the first prepared wet pressure, 0 psig;
    // with one at 0 psig it does the same.
    const SPoreSizeDist rSound = CalcPSDData(CPreparedWetDryData(Percents(0)), Params());
    ASSERT_GT(rSound.vdPressure.size(), 1u);
    for (const SCase &c : asCases) {
        SCOPED_TRACE(c.szName);
        const CPreparedWetDryData cPrep(Percents(c.dFirstWet, c.vdTrace));
        EXPECT_EQ(cPrep.GetBubblePointStatus(), c.eStatus);
        EXPECT_EQ(cPrep.GetBubblePointPressure(), c.dPressure);
        EXPECT_EQ(cPrep.HasBubblePoint(), c.eStatus != ceBPErrorNotFinite);
        if (c.eStatus == ceBPCalculated)
            continue;
        EXPECT_EQ(CPressureCDF(cPrep).GetMinimumPressure(), 0);
        const SPoreSizeDist r = CalcPSDData(cPrep, Params());
        EXPECT_EQ(r.eBPStatus, c.eStatus);
        EXPECT_FALSE(r.HasBubblePoint());
        EXPECT_EQ(Plain(r.vdPressure), Plain(rSound.vdPressure));
        EXPECT_EQ(Plain(r.vdFilterFlowPercent), Plain(rSound.vdFilterFlowPercent));
    }
}

TEST(DegenerateInput, NonNegativeQuadraticFitLeavesOutWhatIsNoNumber) {
    // Points that are no numbers are left out: the fit is the one of the points that are.
    struct SCase {
        const char *szName;
        VD vdX, vdY;
        VD vdSoundX, vdSoundY; // the points that remain
    } const asCases[] = {
        {"x NaN", {1, cdNaN, 3}, {1, 2, 3}, {1, 3}, {1, 3}},
        {"y infinite", {1, 2, 3}, {1, cdInf, 3}, {1, 3}, {1, 3}},
        {"y NaN and x -infinite", {-cdInf, 1, 2, 3, 4}, {1, 2, cdNaN, 6, 8}, {1, 3, 4}, {2, 6, 8}},
    };
    for (const SCase &c : asCases) {
        SCOPED_TRACE(c.szName);
        const CNonNegativeQuadraticFit cFit(c.vdX, c.vdY), cSound(c.vdSoundX, c.vdSoundY);
        ASSERT_TRUE(cSound.IsValid());
        EXPECT_TRUE(cFit.IsValid());
        EXPECT_EQ(cFit.GetLinearCoef(), cSound.GetLinearCoef());
        EXPECT_EQ(cFit.GetQuadraticCoef(), cSound.GetQuadraticCoef());
        EXPECT_EQ(cFit.GetRMSResidual(), cSound.GetRMSResidual());
    }
    EXPECT_NEAR(CNonNegativeQuadraticFit({1, cdNaN, 3}, {1, 2, 3}).GetLinearCoef(), 1, 1e-12);

    // Nothing left to fit, or a fit that is no number: not valid, and all zero.
    const std::pair<VD, VD> aRefused[] = {
        {{cdNaN, cdNaN}, {1, 2}},
        {{1, 2}, {cdInf, -cdInf}},
        {{1e-160, 2e-160, 3e-160}, {1, 2, 3}}, // the squares of the squares are 0 to the solver
    };
    for (const auto &xy : aRefused) {
        const CNonNegativeQuadraticFit cFit(xy.first, xy.second);
        EXPECT_FALSE(cFit.IsValid()) << xy.first[0] << " " << xy.second[0];
        EXPECT_EQ(cFit.GetLinearCoef(), 0);
        EXPECT_EQ(cFit.GetQuadraticCoef(), 0);
        EXPECT_EQ(cFit.GetRMSResidual(), 0);
    }
}
