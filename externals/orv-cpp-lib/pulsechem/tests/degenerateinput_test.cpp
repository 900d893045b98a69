// Degenerate input to the peak generator: a reading that is no number never comes back as a peak
// record with an area that is no number.

#include "peakrun.h"
#include "pulsechem/peakgenerator.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

const double cdNaN = std::numeric_limits<double>::quiet_NaN();
const double cdInf = std::numeric_limits<double>::infinity();

// One peak at 10 minutes on a flat baseline of 0.2; the user integrates it from 8 to 12 minutes
// (points 800 to 1200).
NTest::SRun PeakRun() {
    NTest::SPeakRunParams p;
    p.vsPeaks = {{1.0, 10.0, 0.3}};
    return NTest::MakePeakRun(p);
}
constexpr double cdStart = 8, cdStop = 12, cdBase = 0.2;

// A record that no call writes.
SPeakData Untouched() {
    SPeakData s;
    s.dStartTime = -1;
    s.dArea = -12345;
    s.dVolume = 54321;
    s.dPointCnt = -7;
    return s;
}

SPeakData Integrated(const NTest::SRun &r, double dStartBase, double dStopBase) {
    SPeakData s = Untouched();
    CPeakGenerator().IntegratePeak(r.Size(), r.vdSig.data(), r.vdTmp.data(), r.vdTim.data(), cdStart, cdStop,
                                   dStartBase, dStopBase, s);
    return s;
}

short PickedPeaks(const NTest::SRun &r) {
    short iNumPeaks = -1;
    SPeakData asPeaks[4];
    CPeakGenerator().PickPeaks(nullptr, r.Size(), r.vdSig.data(), r.vdTmp.data(), r.vdTim.data(), &iNumPeaks,
                               asPeaks, 4);
    return iNumPeaks;
}

} // namespace

TEST(DegenerateInput, IntegratePeakRefusesWhatPickPeaksRefuses) {
    struct SCase {
        const char *szName;
        size_t uiPoint;    // the reading made no number
        bool fSignal;      // the signal value there, else the time
        double dStartBase; // the baselines passed
        double dStopBase;
    } const asCases[] = {
        {"a NaN signal value inside the peak", 1000, true, cdBase, cdBase},
        {"a NaN signal value at its start", 800, true, cdBase, cdBase},
        {"a NaN time inside the peak", 1000, false, cdBase, cdBase},
        {"a NaN start baseline", 0, true, cdNaN, cdBase},
        {"a NaN stop baseline", 0, true, cdBase, cdNaN},
        {"an infinite stop baseline", 0, true, cdBase, cdInf},
    };
    const NTest::SRun clean = PeakRun();
    ASSERT_EQ(PickedPeaks(clean), 1);
    ASSERT_TRUE(std::isfinite(Integrated(clean, cdBase, cdBase).dArea));
    for (const SCase &c : asCases) {
        SCOPED_TRACE(c.szName);
        NTest::SRun r = clean;
        const bool fReading = std::isfinite(c.dStartBase) && std::isfinite(c.dStopBase);
        if (fReading) {
            (c.fSignal ? r.vdSig : r.vdTim)[c.uiPoint] = cdNaN;
            EXPECT_EQ(PickedPeaks(r), 0);
        }
        const SPeakData s = Integrated(r, c.dStartBase, c.dStopBase);
        EXPECT_EQ(s.dStartTime, -1);
        EXPECT_EQ(s.dArea, -12345);
        EXPECT_EQ(s.dVolume, 54321);
        EXPECT_EQ(s.dPointCnt, -7);
    }
}

TEST(DegenerateInput, IntegratePeakIgnoresReadingsOutsideTheLimits) {
    // The interval needs only its own points: a bad reading before or after it changes nothing.
    const NTest::SRun clean = PeakRun();
    const SPeakData sClean = Integrated(clean, cdBase, cdBase);
    ASSERT_EQ(sClean.dPointCnt, 401);
    for (size_t uiPoint : {size_t(10), size_t(1500)}) {
        SCOPED_TRACE(uiPoint);
        NTest::SRun r = clean;
        r.vdSig[uiPoint] = cdNaN;
        const SPeakData s = Integrated(r, cdBase, cdBase);
        EXPECT_EQ(s.dArea, sClean.dArea);
        EXPECT_EQ(s.dVolume, sClean.dVolume);
        EXPECT_EQ(s.dMaxHeight, sClean.dMaxHeight);
        EXPECT_EQ(s.dCenterTime, sClean.dCenterTime);
        EXPECT_EQ(s.dPointCnt, sClean.dPointCnt);
    }
}
