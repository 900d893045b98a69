#include "porometry/preparedwetdrydata.h"
#include "quantities.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

using namespace NCfp;

namespace {

using VD = std::vector<double>;

// A step analysis whose wet curve starts at dFirstWet, with the bubble-point trace given.
CPreparedWetDryData Prepared(double dFirstWet, const VD &vdTrace, const VD &vdTimes) {
    SWetDryData s;
    s.sWetCurve.vdPressure = Pressures({dFirstWet, dFirstWet + 1});
    s.sWetCurve.vdFlow = Flows({0, 1});
    s.sBPData.vdPressure = Pressures(vdTrace);
    s.sBPData.vdTime = Times(vdTimes);
    return CPreparedWetDryData(s);
}

VD Trace(size_t n, const std::function<double(size_t)> &fn) {
    VD vd;
    for (size_t i = 0; i < n; ++i)
        vd.push_back(fn(i));
    return vd;
}

VD Indices(size_t n) {
    return Trace(n, [](size_t i) { return double(i); });
}

// 1 psig a second, then from iBend on dSlope psig a second.
VD Bent(size_t n, size_t iBend, double dSlope) {
    return Trace(n,
                 [=](size_t i) { return i <= iBend ? 5.0 + i : 5.0 + iBend + dSlope * double(i - iBend); });
}

struct SCase {
    const char *cszName;
    double dFirstWet;
    VD vdTrace, vdTimes;
    EBubblePointStatus eStatus;
    double dPressure;
};

void ExpectCases(const std::vector<SCase> &vCases) {
    for (const SCase &c : vCases) {
        SCOPED_TRACE(c.cszName);
        const CPreparedWetDryData cPrep = Prepared(c.dFirstWet, c.vdTrace, c.vdTimes);
        EXPECT_EQ(cPrep.GetBubblePointStatus(), c.eStatus);
        EXPECT_EQ(cPrep.GetBubblePointPressure(), c.dPressure);
        EXPECT_TRUE(cPrep.HasBubblePoint());
    }
}

} // namespace

TEST(BubblePoint, MethodByTheFirstWetPressure) {
    // 25 rising points: no peak for the low-pressure method, too short for the high-pressure one.
    const VD vdRise = Trace(25, [](size_t i) { return 5.0 + i; });
    ExpectCases({
        {"4.9 psig: peak search", 4.9, vdRise, Indices(25), ceBPAboveRange, 4.9},
        {"5.0 psig: end of the linear rise", 5.0, vdRise, Indices(25), ceBPUseDefault, 5.0},
    });
}

TEST(BubblePoint, LowPressurePeak) {
    // A tent rising 1 psig a point to its top at iTop, then falling.
    auto Tent = [](size_t n, size_t iTop) {
        return Trace(n, [=](size_t i) { return i <= iTop ? double(i) : 2.0 * iTop - double(i); });
    };
    auto TwoTents = Trace(60, [](size_t i) {
        const double d1 = 9.0 - std::fabs(double(i) - 15), d2 = 8.0 - std::fabs(double(i) - 40);
        return std::max({d1, d2, 0.0});
    });
    ExpectCases({
        {"20 points are too few", 2, Tent(20, 10), {}, ceBPUseDefault, 2},
        {"21 points: searched at point 10", 2, Tent(21, 10), {}, ceBPCalculated, 10},
        {"21 points without a peak", 2, Indices(21), {}, ceBPAboveRange, 2},
        {"the highest peak, not the first", 2, Tent(22, 11), {}, ceBPCalculated, 11},
        {"the higher of two peaks, found first", 2, TwoTents, {}, ceBPCalculated, 9},
        {"no trace", 2, {}, {}, ceBPUseDefault, 2},
    });
}

TEST(BubblePoint, HighPressureQuarters) {
    // Three points below 5 psig lead; the method counts from the first at or above it.
    auto Lead = [](const VD &vd) {
        VD vdLed = {1, 2, 3};
        vdLed.insert(vdLed.end(), vd.begin(), vd.end());
        return vdLed;
    };
    const VD vdLine79 = Lead(Trace(79, [](size_t i) { return 5 + 0.5 * double(i); }));
    const VD vdLine80 = Lead(Trace(80, [](size_t i) { return 5 + 0.5 * double(i); }));
    ExpectCases({
        {"quarters of 19 points", 6, vdLine79, Indices(82), ceBPUseDefault, 6},
        {"quarters of 20 points, straight to the end", 6, vdLine80, Indices(83), ceBPAboveRange, 44.5},
        {"nothing at or above 5 psig", 6, Trace(100, [](size_t) { return 4.9; }), {}, ceBPUseDefault, 6},
    });
}

TEST(BubblePoint, HighPressureDepartureFromTheFirstLine) {
    // Bent at point 60 to half the slope: point 61 lies 0.76 % below the line, point 62 1.49 %.
    const VD vdLate = Bent(100, 60, 0.5);
    // Bent at point 40 (before the middle) to a fifth of the slope: point 41 lies 1.7 % below.
    const VD vdEarly = Bent(100, 40, 0.2);
    // The same with a scattered first quarter (correlation below 0.999, before the search starts).
    VD vdEarlyScattered = vdEarly;
    for (size_t i = 1; i < 12; ++i)
        vdEarlyScattered[i] += i % 2 ? 0.6 : -0.6;
    // Straight to point 80, then falling: the search ends at the last quarter.
    const VD vdFalling = Trace(100, [](size_t i) { return i <= 80 ? 5.0 + i : 85.0 - double(i - 80); });
    ExpectCases({
        {"first point past 1 %", 10, vdLate, Indices(100), ceBPCalculated, 66},
        {"before the middle, first quarter straight", 10, vdEarly, Indices(100), ceBPCalculated, 45.2},
        {"before the middle, first quarter scattered", 10, vdEarlyScattered, Indices(100), ceBPBelowRange,
         45.2},
        {"falling last quarter", 10, vdFalling, Indices(100), ceBPCalculated, 66},
    });
}

TEST(BubblePoint, HighPressureOutOfRange) {
    ExpectCases({
        {"second quarter falling", 10,
         Trace(100, [](size_t i) { return i <= 25 ? 5.0 + i : 30.0 - double(i - 25); }), Indices(100),
         ceBPBelowRange, 30},
        {"steeper from the second quarter", 10, Bent(100, 25, 2), Indices(100), ceBPAboveRange, 80},
        {"steeper from the third quarter", 10, Bent(100, 50, 2), Indices(100), ceBPAboveRange, 105},
        {"steeper in the last quarter", 10, Bent(100, 75, 2), Indices(100), ceBPAboveRange, 128},
    });
}

TEST(BubblePoint, HighPressureAgainstTimeOrIndex) {
    // Linear in time, but the times spread out: against the index the rise grows steeper.
    const VD vdTimes = Trace(100, [](size_t i) { return double(i) + 0.02 * double(i * i); });
    const VD vdTrace = Trace(100, [&](size_t i) { return 5 + vdTimes[i]; });
    VD vdTimesBack = vdTimes;
    std::swap(vdTimesBack[90], vdTimesBack[91]);
    ExpectCases({
        {"times usable", 10, vdTrace, vdTimes, ceBPAboveRange, vdTrace.back()},
        {"a time going back", 10, vdTrace, vdTimesBack, ceBPAboveRange, vdTrace[50]},
        {"a time missing", 10, vdTrace, VD(vdTimes.begin(), vdTimes.end() - 1), ceBPAboveRange, vdTrace[50]},
    });
}
