/*
 * Checks how a peak between two user limits is integrated, mostly on one six-point run small
 * enough to work out by hand. Valid intervals are compared field by field with expected numbers.
 * Refused input is passed with a record full of marker values, which must come back unchanged. The
 * later tests cover the shoulder predicate and the default values of the option and peak records,
 * and the zero defaults are also what the check for an unchanged record relies on.
 */
#include "pulsechem/peakgenerator.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace {

// Six points half a minute apart (0.5 minutes per point).
const std::vector<double> s_vdTim = {0, 0.5, 1.0, 1.5, 2.0, 2.5};
// Five degrees per half minute, so the ramp rate is 10 per minute whenever both limits fall
// exactly on points.
const std::vector<double> s_vdTmp = {30, 35, 40, 45, 50, 55};

// A record that no call writes.
SPeakData Untouched() {
    SPeakData s;
    s.dStartTime = -1;
    s.dArea = -12345;
    s.dPointCnt = -7;
    // A successful integration clears this flag, so starting from true shows whether the call
    // wrote it.
    s.fUserDefined = true;
    return s;
}

// The stop time and volume get no marker in Untouched(), so they are compared with their default
// of 0.
void ExpectUntouched(const SPeakData &s) {
    EXPECT_EQ(s.dStartTime, -1);
    EXPECT_EQ(s.dStopTime, 0);
    EXPECT_EQ(s.dArea, -12345);
    EXPECT_EQ(s.dVolume, 0);
    EXPECT_EQ(s.dPointCnt, -7);
    EXPECT_TRUE(s.fUserDefined);
}

} // namespace

TEST(IntegratePeak, RectangleRuleAboveTheUsersBaseline) {
    // Expected values worked by hand: indices round(t × 5 / 2.5); baseline 1.2 at 0.5 min rising
    // to 1.5 at 2.0 min, 0.1 per point; heights times 0.5 min per point.
    struct SCase {
        const char *szName;
        // The rows fill this struct by position and nearly all members are doubles, so a swapped
        // pair compiles without complaint; keep the member order and the rows in step.
        std::vector<double> vdSig;
        double dStart, dStop, dBase0, dBase1;
        double dArea, dCentre, dMaxHeight, dPeakHeight, dRetentionTemp;
        double dStartTemp, dStopTemp, dRampRate, dPointCnt;
    } const asCases[] = {
        // Points 1..4, heights 0, 0.7, 2.1, 0.
        {"positive",
         {1.0, 1.2, 2.0, 3.5, 1.5, 1.1},
         0.5,
         2.0,
         1.2,
         1.5,
         1.4,
         1.5,
         2.1,
         3.5,
         45,
         35,
         50,
         10,
         4},
        // Heights 0, −0.9, −2.5, 0: the largest absolute height counts, with its sign.
        {"negative",
         {1.0, 1.2, 0.4, -1.1, 1.5, 1.1},
         0.5,
         2.0,
         1.2,
         1.5,
         -1.7,
         1.5,
         -2.5,
         -1.1,
         45,
         35,
         50,
         10,
         4},
        // Limits between points: 0.6 → index 1, 1.9 → index 4 (3.8 + 0.5 truncated); the
        // baseline runs from 1.2 at 0.6 to 1.5 at 1.9; heights at 0.5, 1.0, 1.5, 2.0 minutes:
        // 1.2 − (1.2 − 0.1 × 0.3/1.3), 2.0 − (1.2 + 0.4 × 0.3/1.3), 3.5 − (1.2 + 0.9 × 0.3/1.3),
        // 1.5 − (1.2 + 1.4 × 0.3/1.3); the centre is at 1.5 minutes.
        {"limits between points",
         {1.0, 1.2, 2.0, 3.5, 1.5, 1.1},
         0.6,
         1.9,
         1.2,
         1.5,
         0.5 * ((0.3 / 13) + (0.8 - 1.2 / 13) + (2.3 - 2.7 / 13) + (0.3 - 4.2 / 13)),
         1.5,
         2.3 - 2.7 / 13,
         3.5,
         45,
         35,
         50,
         15 / 1.3,
         4},
    };
    const CPeakGenerator gen;
    for (const SCase &c : asCases) {
        SCOPED_TRACE(c.szName);
        SPeakData s = Untouched();
        gen.IntegratePeak(6, c.vdSig.data(), s_vdTmp.data(), s_vdTim.data(), c.dStart, c.dStop, c.dBase0,
                          c.dBase1, s);
        // The limits are reported as passed, not moved to the nearest point: 0.6 stays 0.6
        // although integration begins at the point at 0.5 minutes.
        EXPECT_EQ(s.dStartTime, c.dStart);
        EXPECT_EQ(s.dStopTime, c.dStop);
        EXPECT_EQ(s.dStartBaseline, c.dBase0);
        EXPECT_EQ(s.dEndBaseline, c.dBase1);
        EXPECT_NEAR(s.dArea, c.dArea, 1e-12);
        // The area keeps its sign and the volume drops it: −1.7 gives 1.7 in the negative case.
        EXPECT_NEAR(s.dVolume, std::fabs(c.dArea), 1e-12);
        EXPECT_EQ(s.dCenterTime, c.dCentre);
        EXPECT_NEAR(s.dMaxHeight, c.dMaxHeight, 1e-12);
        EXPECT_EQ(s.dMaxConcentration, s.dMaxHeight);
        // This is the raw signal at the centre point, with no baseline taken off: 3.5 where the
        // height above the baseline 1.4 is 2.1.
        EXPECT_EQ(s.dPeakHeight, c.dPeakHeight);
        EXPECT_EQ(s.dPeakConcentration, c.dPeakHeight);
        EXPECT_EQ(s.dStartTemp, c.dStartTemp);
        EXPECT_EQ(s.dStopTemp, c.dStopTemp);
        EXPECT_EQ(s.dRetentionTemp, c.dRetentionTemp);
        // Temperatures come from the points but the time span from the limits as given: (50 − 35)
        // / (1.9 − 0.6) = 15 / 1.3 in the last case, against 15 / 1.5 = 10 in the others.
        EXPECT_NEAR(s.dRampRate, c.dRampRate, 1e-12);
        EXPECT_EQ(s.dPointCnt, c.dPointCnt);
        EXPECT_FALSE(s.fUserDefined || s.fUnderSampled || s.fOverSampled);
    }
}

TEST(IntegratePeak, LimitsOutsideTheRunAreClamped) {
    const std::vector<double> vdSig = {1.0, 1.2, 2.0, 3.5, 1.5, 1.1};
    const CPeakGenerator gen;

    // A stop time far past the run: points 1 … 5 with the baseline 1.0 at 0.5 min, 1.0 at 9.5.
    SPeakData s;
    // The stop index would be 9.5 × 5 / 2.5 = 19 and is held at 5, the last point.
    gen.IntegratePeak(6, vdSig.data(), s_vdTmp.data(), s_vdTim.data(), 0.5, 9.5, 1.0, 1.0, s);
    EXPECT_NEAR(s.dArea, 0.5 * (0.2 + 1.0 + 2.5 + 0.5 + 0.1), 1e-12);
    EXPECT_EQ(s.dStopTemp, 55);
    EXPECT_EQ(s.dPointCnt, 5);
    // Only the index is clamped, not the time: (55 − 35) / (9.5 − 0.5) = 20 / 9.
    EXPECT_NEAR(s.dRampRate, 20.0 / 9.0, 1e-12);

    // A start before the run: from point 0.
    gen.IntegratePeak(6, vdSig.data(), s_vdTmp.data(), s_vdTim.data(), -3.0, 1.0, 1.0, 1.0, s);
    // The start index of −6 becomes 0. The record is reused from the call above, so these values
    // also show that it is overwritten.
    EXPECT_NEAR(s.dArea, 0.5 * (0.0 + 0.2 + 1.0), 1e-12);
    EXPECT_EQ(s.dStartTemp, 30);
    EXPECT_EQ(s.dPointCnt, 3);

    // Both far out on one side: the last point alone, centre limited to the interval.
    gen.IntegratePeak(6, vdSig.data(), s_vdTmp.data(), s_vdTim.data(), 1e300, 2e300, 1.0, 1.0, s);
    // An index near 2e300 fits no integer type, so the limit has to be applied before the
    // conversion.
    EXPECT_EQ(s.dPointCnt, 1);
    // The last point lies at 2.5 minutes, before the interval, so the centre is raised to the
    // interval's start.
    EXPECT_EQ(s.dCenterTime, 1e300);
    EXPECT_NEAR(s.dArea, 0.5 * 0.1, 1e-12);
}

TEST(IntegratePeak, UnusableRunsAndIntervalsLeaveTheRecord) {
    const double dNaN = std::numeric_limits<double>::quiet_NaN();
    const double dInf = std::numeric_limits<double>::infinity();
    const std::vector<double> vdSig = {1.0, 1.2, 2.0, 3.5, 1.5, 1.1};
    // With equal first and last times the index formula t × 5 / span would divide by zero.
    const std::vector<double> vdFlatTime = {1, 1, 1, 1, 1, 1};
    // Each row spoils one thing and leaves the rest usable, so a failure points at a single check.
    // The pointers borrow from the vectors above, which must outlive the table.
    struct SCase {
        const char *szName;
        int iNumPts;
        const double *cadSig, *cadTim;
        double dStart, dStop;
    } const asCases[] = {
        {"limits 0.000005 min apart", 6, vdSig.data(), s_vdTim.data(), 1.0, 1.000005},
        {"limits 0.00001 min apart", 6, vdSig.data(), s_vdTim.data(), 1.0, 1.00001 - 1e-12},
        {"reversed limits", 6, vdSig.data(), s_vdTim.data(), 2.0, 0.5},
        {"no point", 0, vdSig.data(), s_vdTim.data(), 0.5, 2.0},
        {"one point", 1, vdSig.data(), s_vdTim.data(), 0.5, 2.0},
        {"no time span", 6, vdSig.data(), vdFlatTime.data(), 0.5, 2.0},
        {"start NaN", 6, vdSig.data(), s_vdTim.data(), dNaN, 2.0},
        {"stop infinite", 6, vdSig.data(), s_vdTim.data(), 0.5, dInf},
        {"no signal", 6, nullptr, s_vdTim.data(), 0.5, 2.0},
        {"no times", 6, vdSig.data(), nullptr, 0.5, 2.0},
    };
    const CPeakGenerator gen;
    for (const SCase &c : asCases) {
        SCOPED_TRACE(c.szName);
        SPeakData s = Untouched();
        gen.IntegratePeak(c.iNumPts, c.cadSig, s_vdTmp.data(), c.cadTim, c.dStart, c.dStop, 1.0, 1.0, s);
        ExpectUntouched(s);
    }
    // Just over the limit the interval is integrated.
    SPeakData s = Untouched();
    gen.IntegratePeak(6, vdSig.data(), s_vdTmp.data(), s_vdTim.data(), 1.0, 1.0000101, 1.0, 1.0, s);
    // Both limits round to index 2, so the interval holds one point of height 2.0 − 1.0 and area
    // 1.0 × 0.5.
    EXPECT_EQ(s.dPointCnt, 1);
    EXPECT_NEAR(s.dArea, 0.5, 1e-12);
}

TEST(IntegratePeak, OnePointRunReadsOnlyItsPoint) {
    // Arrays of exactly one point, so that AddressSanitizer sees any read past them.
    const std::vector<double> vdSig = {2.0}, vdTmp = {30}, vdTim = {0};
    SPeakData s = Untouched();
    // Limits 0 and 5 are a usable interval, so the refusal has to come from the run itself.
    CPeakGenerator().IntegratePeak(1, vdSig.data(), vdTmp.data(), vdTim.data(), 0, 5, 0, 0, s);
    ExpectUntouched(s);
}

TEST(IntegratePeak, AllZeroHeightsPutTheMaximumAtTheStart) {
    const std::vector<double> vdSig = {1.0, 1.0, 1.0, 1.0, 1.0, 1.0};
    SPeakData s;
    CPeakGenerator().IntegratePeak(6, vdSig.data(), s_vdTmp.data(), s_vdTim.data(), 0.5, 2.0, 1.0, 1.0, s);
    // No height exceeds another, so the maximum stays at the first point of the interval, index 1,
    // at 0.5 minutes and 35 degrees.
    EXPECT_EQ(s.dCenterTime, 0.5);
    EXPECT_EQ(s.dRetentionTemp, 35);
    EXPECT_EQ(s.dMaxHeight, 0);
    EXPECT_EQ(s.dPeakHeight, 1.0);
    EXPECT_EQ(s.dArea, 0);
}

TEST(IsShoulder, InsideTheMainPeakOnly) {
    struct SCase {
        double dStart, dStop;
        bool fShoulder;
    } const asCases[] = {
        {2.0, 3.0, true},  // inside
        {1.0, 4.0, true},  // the same span
        {0.9, 3.0, false}, // starts before
        {2.0, 4.1, false}, // stops after
        {0.5, 4.5, false}, // encloses
    };
    // Only the two times are set, since the answer is to depend on nothing else; equal limits
    // count as inside.
    SPeakData sMain;
    sMain.dStartTime = 1.0;
    sMain.dStopTime = 4.0;
    for (const SCase &c : asCases) {
        SCOPED_TRACE(std::to_string(c.dStart) + " " + std::to_string(c.dStop));
        SPeakData s;
        s.dStartTime = c.dStart;
        s.dStopTime = c.dStop;
        // The order matters: the candidate shoulder comes first, the main peak second.
        EXPECT_EQ(CPeakGenerator().IsShoulder(s, sMain), c.fShoulder);
    }
}

TEST(PeakRecords, DefaultsAndCopies) {
    const SIntegrateOptions o;
    EXPECT_EQ(o.dThresholdYLevel, 0.25);
    EXPECT_EQ(o.uiSmoothing, 0);
    EXPECT_EQ(o.dSensitivity, 0.01);
    EXPECT_EQ(o.uiShoulderRatio, 33);
    EXPECT_EQ(o.uiGroupSeparation, 33);
    EXPECT_EQ(o.dMinimumArea, 1.0);
    EXPECT_EQ(o.dMaxBaselineSlope, 0.01);
    EXPECT_EQ(o.eBaselineMode, SIntegrateOptions::ceBestFitBaseline);
    // Size and enumerator values are checked at compile time, so a change to them stops the build
    // instead of failing a run.
    static_assert(sizeof(SIntegrateOptions::EBaselineMode) == 2, "16-bit mode");
    static_assert(SIntegrateOptions::ceSnapToSignal == 1 && SIntegrateOptions::ceNumModes == 2,
                  "mode values");

    const SPeakData sZero;
    // The list is written by hand; a double added to the record is not checked until it is named
    // here.
    for (double d : {sZero.dStartTime, sZero.dStopTime, sZero.dCenterTime, sZero.dStartBaseline,
                     sZero.dEndBaseline, sZero.dStartTemp, sZero.dStopTemp, sZero.dRetentionTemp,
                     sZero.dMaxHeight, sZero.dPeakHeight, sZero.dArea, sZero.dVolume, sZero.dMaxConcentration,
                     sZero.dPeakConcentration, sZero.dRampRate, sZero.dPointCnt})
        EXPECT_EQ(d, 0);
    EXPECT_FALSE(sZero.fUserDefined || sZero.fUnderSampled || sZero.fOverSampled);
    static_assert(sizeof(sZero.fUserDefined) == 1, "one-byte flags");
}
