#include "peakrun.h"
#include "pulsechem/peakgenerator.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using NTest::SRun;

namespace {

constexpr double cdSqrt2Pi = 2.5066282746310002;

// Picks the peaks of a run into a record array of exactly ciMaxPeaks entries.
std::vector<SPeakData> Pick(const SRun &crsRun, const SIntegrateOptions *cpsPrm = nullptr,
                            int ciMaxPeaks = 16) {
    const auto asData = std::make_unique<SPeakData[]>(size_t(ciMaxPeaks));
    short iNum = -1;
    CPeakGenerator().PickPeaks(cpsPrm, crsRun.Size(), crsRun.vdSig.data(), crsRun.vdTmp.data(),
                               crsRun.vdTim.data(), &iNum, asData.get(), ciMaxPeaks);
    EXPECT_GE(iNum, 0);
    EXPECT_LE(iNum, ciMaxPeaks);
    return std::vector<SPeakData>(asData.get(), asData.get() + std::max<short>(iNum, 0));
}

// Point index of a time of a run whose times are i × cdMinPerPt.
int Index(double cdTime, double cdMinPerPt) { return int(std::lround(cdTime / cdMinPerPt)); }

double GaussianArea(const NTest::SGaussian &g) { return g.dHeight * g.dSigma * cdSqrt2Pi; }

// Flat 0, a box of height 10 over [n − 100, n − 60], then a rise of 0.005 per point. One-minute
// points. The smoothed box ends half a window after the box, one point past it the trace turns
// up along the rise: the peak stops at box end + half window + 1.
SRun BoxRun(int iNumPts, int &riBoxEnd) {
    std::vector<double> vdSig(size_t(iNumPts), 0.0);
    const int iBoxBeg = iNumPts - 100;
    riBoxEnd = iNumPts - 60;
    for (int i = iBoxBeg; i <= riBoxEnd; ++i)
        vdSig[i] = 10;
    for (int i = riBoxEnd + 1; i < iNumPts; ++i)
        vdSig[i] = 0.005 * (i - riBoxEnd);
    return NTest::MakeRun(vdSig, 1.0);
}

} // namespace

TEST(PickPeaks, SmoothingWidthFollowsTheRunOrTheOption) {
    struct SCase {
        int iNumPts;
        int iSmoothing; // < 0: null options
        int iWidth;
    } const asCases[] = {
        {250, -1, 3},   {299, -1, 3}, {300, -1, 3}, {1000, -1, 11}, {1100, -1, 11},
        {1200, -1, 13}, {250, 6, 7},  {250, 7, 7},  {250, 2, 3},    {1000, 1, 11},
    };
    for (const SCase &c : asCases) {
        SCOPED_TRACE("points " + std::to_string(c.iNumPts) + ", option " + std::to_string(c.iSmoothing));
        int iBoxEnd = 0;
        const SRun sRun = BoxRun(c.iNumPts, iBoxEnd);
        SIntegrateOptions sPrm;
        sPrm.uiSmoothing = uint16_t(std::max(c.iSmoothing, 0));
        const std::vector<SPeakData> vsPeaks = Pick(sRun, c.iSmoothing < 0 ? nullptr : &sPrm);
        ASSERT_EQ(vsPeaks.size(), 1u);
        EXPECT_EQ(Index(vsPeaks[0].dStopTime, 1.0), iBoxEnd + c.iWidth / 2 + 1);
    }
}

namespace {

// Two boxes on one-minute points, smoothed over 3: level 10 before, a box of 100 over [5, 35],
// a dip at 0 up to iBox2 − 1, a box of 80 over [iBox2, iBox2 + 30], then level 20 to the end.
// Both peak ends in the dip lie deep below the baseline and move back to the boxes' smoothed
// edges: the first peak ends at 36, the second starts at iBox2 − 1. The first candidate's
// maximum is the first point of its smoothed top, 6, and its start 0, so its double half width
// is 2 × (36 − 6) = 60, the narrower of the two: the gap limit is 60 × 33 / 100 + 1 = 20.
SRun TwoBoxRun(int iBox2) {
    std::vector<double> vdSig(size_t(iBox2 + 61), 0.0);
    for (int i = 0; i < 5; ++i)
        vdSig[i] = 10;
    for (int i = 5; i <= 35; ++i)
        vdSig[i] = 100;
    for (int i = iBox2; i <= iBox2 + 30; ++i)
        vdSig[i] = 80;
    for (int i = iBox2 + 31; i < int(vdSig.size()); ++i)
        vdSig[i] = 20;
    return NTest::MakeRun(vdSig, 1.0);
}

} // namespace

TEST(PickPeaks, NeighboursWithinTheGroupGapShareOneBaseline) {
    struct SCase {
        int iGap;
        bool fOneGroup;
    } const asCases[] = {{20, true}, {21, false}};
    for (const SCase &c : asCases) {
        SCOPED_TRACE("gap " + std::to_string(c.iGap));
        const int iBox2 = 37 + c.iGap;
        const SRun sRun = TwoBoxRun(iBox2);
        SIntegrateOptions sPrm;
        sPrm.uiSmoothing = 3;
        const std::vector<SPeakData> vsPeaks = Pick(sRun, &sPrm);
        ASSERT_EQ(vsPeaks.size(), 2u);
        ASSERT_EQ(Index(vsPeaks[0].dStartTime, 1.0), 0);
        ASSERT_EQ(Index(vsPeaks[0].dStopTime, 1.0), 36);
        ASSERT_EQ(Index(vsPeaks[1].dStartTime, 1.0), iBox2 - 1);
        const int iLast = sRun.Size() - 1;
        ASSERT_EQ(Index(vsPeaks[1].dStopTime, 1.0), iLast);
        ASSERT_EQ(Index(vsPeaks[1].dStartTime, 1.0) - Index(vsPeaks[0].dStopTime, 1.0), c.iGap);
        if (c.fOneGroup) {
            // One straight baseline from the group's start (10) to its end (20), over indices.
            const auto Chord = [&](int i) { return 10 + i * (20.0 - 10.0) / iLast; };
            EXPECT_NEAR(vsPeaks[0].dEndBaseline, Chord(36), 1e-12);
            EXPECT_NEAR(vsPeaks[1].dStartBaseline, Chord(iBox2 - 1), 1e-12);
        } else {
            // Each peak its own group: the baseline meets the signal at its ends.
            EXPECT_NEAR(vsPeaks[0].dEndBaseline, sRun.vdSig[36], 1e-12);
            EXPECT_NEAR(vsPeaks[1].dStartBaseline, sRun.vdSig[iBox2 - 1], 1e-12);
        }
        EXPECT_NEAR(vsPeaks[0].dStartBaseline, 10, 1e-12);
        EXPECT_NEAR(vsPeaks[1].dEndBaseline, 20, 1e-12);
    }
}

namespace {

// Two clear peaks on a slowly rising baseline.
NTest::SPeakRunParams TwoPeakRun() {
    NTest::SPeakRunParams sParams;
    sParams.dBaseSlope = 0.01;
    sParams.vsPeaks = {{1.0, 6, 0.3}, {0.6, 13, 0.4}};
    return sParams;
}

// A record that no call writes.
SPeakData Untouched() {
    SPeakData s;
    s.dArea = -12345;
    s.dStartTime = -1;
    return s;
}

} // namespace

TEST(PickPeaks, DegenerateRunsGiveNoPeaks) {
    const SRun sGood = NTest::MakePeakRun(TwoPeakRun());
    ASSERT_EQ(Pick(sGood).size(), 2u);

    struct SCase {
        const char *szName;
        void (*fnSpoil)(SRun &, int &, int &); // run, point count, record count
    } const asCases[] = {
        {"flat signal", [](SRun &r, int &, int &) { r.vdSig.assign(r.vdSig.size(), 0.5); }},
        {"shorter than the window", [](SRun &, int &n, int &) { n = 2; }},
        {"record count 0", [](SRun &, int &, int &m) { m = 0; }},
        {"record count negative", [](SRun &, int &, int &m) { m = -3; }},
        {"signal NaN",
         [](SRun &r, int &, int &) { r.vdSig[700] = std::numeric_limits<double>::quiet_NaN(); }},
        {"signal infinite",
         [](SRun &r, int &, int &) { r.vdSig[0] = -std::numeric_limits<double>::infinity(); }},
        {"time infinite",
         [](SRun &r, int &, int &) { r.vdTim.back() = std::numeric_limits<double>::infinity(); }},
        {"last time equals the first", [](SRun &r, int &, int &) { r.vdTim.back() = r.vdTim.front(); }},
        {"times decreasing", [](SRun &r, int &, int &) { std::reverse(r.vdTim.begin(), r.vdTim.end()); }},
        {"full scale overflows",
         [](SRun &r, int &, int &) {
             r.vdSig[10] = 1e308;
             r.vdSig[20] = -1e308;
         }},
    };
    for (const SCase &c : asCases) {
        SCOPED_TRACE(c.szName);
        SRun sRun = sGood;
        int n = sRun.Size(), iMax = 4;
        c.fnSpoil(sRun, n, iMax);
        SPeakData asOut[4] = {Untouched(), Untouched(), Untouched(), Untouched()};
        short iNum = 99;
        CPeakGenerator().PickPeaks(nullptr, n, sRun.vdSig.data(), sRun.vdTmp.data(), sRun.vdTim.data(), &iNum,
                                   asOut, iMax);
        EXPECT_EQ(iNum, 0);
        EXPECT_EQ(asOut[0].dArea, -12345);
    }
}

TEST(PickPeaks, MissingArraysAndTinyRunsReadNothing) {
    const SRun sRun = NTest::MakePeakRun(TwoPeakRun());
    const double *cadSig = sRun.vdSig.data(), *cadTmp = sRun.vdTmp.data(), *cadTim = sRun.vdTim.data();
    const int n = sRun.Size();
    const CPeakGenerator gen;
    SPeakData asOut[2] = {Untouched(), Untouched()};

    // No point at all: not even the count is written.
    for (int iNumPts : {0, -1}) {
        short iNum = 99;
        gen.PickPeaks(nullptr, iNumPts, cadSig, cadTmp, cadTim, &iNum, asOut, 2);
        EXPECT_EQ(iNum, 99);
    }
    struct SCase {
        const char *szName;
        const double *cadSig, *cadTmp, *cadTim;
        SPeakData *psOut;
    } const asCases[] = {
        {"no signal", nullptr, cadTmp, cadTim, asOut},
        {"no temperatures", cadSig, nullptr, cadTim, asOut},
        {"no times", cadSig, cadTmp, nullptr, asOut},
        {"no records", cadSig, cadTmp, cadTim, nullptr},
    };
    for (const SCase &c : asCases) {
        SCOPED_TRACE(c.szName);
        short iNum = 99;
        gen.PickPeaks(nullptr, n, c.cadSig, c.cadTmp, c.cadTim, &iNum, c.psOut, 2);
        EXPECT_EQ(iNum, 0);
    }
    gen.PickPeaks(nullptr, n, cadSig, cadTmp, cadTim, nullptr, asOut, 2);
    EXPECT_EQ(asOut[0].dArea, -12345);

    // Runs of one and two points in arrays of exactly that size.
    for (int iNumPts : {1, 2}) {
        SCOPED_TRACE(iNumPts);
        const std::vector<double> vdSig(cadSig + 600, cadSig + 600 + iNumPts);
        const std::vector<double> vdTmp(cadTmp, cadTmp + iNumPts), vdTim(cadTim, cadTim + iNumPts);
        short iNum = 99;
        gen.PickPeaks(nullptr, iNumPts, vdSig.data(), vdTmp.data(), vdTim.data(), &iNum, asOut, 2);
        EXPECT_EQ(iNum, 0);
    }
    EXPECT_EQ(asOut[0].dArea, -12345);
}

TEST(PickPeaks, RecordCountLimitsTheCandidates) {
    NTest::SPeakRunParams sParams = TwoPeakRun();
    sParams.vsPeaks.push_back({0.8, 17, 0.25});
    const SRun sRun = NTest::MakePeakRun(sParams);
    ASSERT_EQ(Pick(sRun).size(), 3u);
    // Pick() hands over exactly this many records.
    const std::vector<SPeakData> vsOne = Pick(sRun, nullptr, 1);
    ASSERT_EQ(vsOne.size(), 1u);
    EXPECT_EQ(Index(vsOne[0].dCenterTime, 0.01), 600);
    EXPECT_EQ(Pick(sRun, nullptr, 2).size(), 2u);
}

TEST(PickPeaks, SeparatedGaussiansMatchTheirPositionsAndAreas) {
    NTest::SPeakRunParams sThree;
    sThree.dBaseSlope = -0.01;
    sThree.vsPeaks = {{1.0, 4, 0.3}, {0.6, 10, 0.4}, {0.8, 15, 0.25}};
    struct SCase {
        const char *szName;
        NTest::SPeakRunParams sParams;
        std::vector<int> viFindPeaks;
    } const asCases[] = {
        // scipy.signal.find_peaks(sig, prominence=0.05) on peakrun.peak_run() of the same parameters
        // (/usr/bin/python3, numpy 1.24.2, scipy 1.10.1).
        {"two on a rising baseline", TwoPeakRun(), {600, 1300}},
        {"three on a falling baseline", sThree, {400, 1000, 1500}},
    };
    for (const SCase &c : asCases) {
        SCOPED_TRACE(c.szName);
        const SRun sRun = NTest::MakePeakRun(c.sParams);
        const std::vector<SPeakData> vsPeaks = Pick(sRun);
        ASSERT_EQ(vsPeaks.size(), c.sParams.vsPeaks.size());
        for (size_t k = 0; k < vsPeaks.size(); ++k) {
            SCOPED_TRACE(k);
            const SPeakData &p = vsPeaks[k];
            EXPECT_NEAR(Index(p.dCenterTime, 0.01), c.viFindPeaks[k], 1);
            const double dArea = GaussianArea(c.sParams.vsPeaks[k]);
            EXPECT_NEAR(p.dArea, dArea, 0.02 * dArea);
            EXPECT_EQ(p.dVolume, p.dArea);
            EXPECT_NEAR(p.dMaxHeight, c.sParams.vsPeaks[k].dHeight, 0.01);
            EXPECT_EQ(p.dMaxConcentration, p.dMaxHeight);
            const int iMax = Index(p.dCenterTime, 0.01);
            EXPECT_EQ(p.dPeakHeight, sRun.vdSig[iMax]);
            EXPECT_EQ(p.dPeakConcentration, p.dPeakHeight);
            // Temperatures are those of the ramp at the peak's points.
            EXPECT_EQ(p.dStartTemp, sRun.vdTmp[Index(p.dStartTime, 0.01)]);
            EXPECT_EQ(p.dStopTemp, sRun.vdTmp[Index(p.dStopTime, 0.01)]);
            EXPECT_EQ(p.dRetentionTemp, sRun.vdTmp[iMax]);
            EXPECT_NEAR(p.dRetentionTemp, NTest::cdTemp0 + NTest::cdRampRate * c.sParams.vsPeaks[k].dCentre,
                        0.2);
            EXPECT_NEAR(p.dRampRate, NTest::cdRampRate, 1e-9);
            EXPECT_EQ(p.dPointCnt, Index(p.dStopTime, 0.01) - Index(p.dStartTime, 0.01) + 1);
            EXPECT_FALSE(p.fUserDefined || p.fUnderSampled || p.fOverSampled);
            if (k > 0) {
                EXPECT_LT(vsPeaks[k - 1].dStopTime, p.dStartTime);
            }
        }
    }
}

TEST(PickPeaks, PeaksBelowTheMinimumAreaAreNotReported) {
    // A reference peak of height 1 sets the full scale (about 1); the second peak's area is
    // height × 0.2 min × √(2π) × 100 in percent of full scale × minutes.
    struct SCase {
        double dHeight;
        bool fReported;
    } const asCases[] = {{0.016, false}, {0.018, false}, {0.022, true}, {0.026, true}};
    for (const SCase &c : asCases) {
        SCOPED_TRACE(c.dHeight);
        NTest::SPeakRunParams sParams;
        sParams.vsPeaks = {{1.0, 5, 0.3}, {c.dHeight, 14, 0.2}};
        const std::vector<SPeakData> vsPeaks = Pick(NTest::MakePeakRun(sParams));
        ASSERT_EQ(vsPeaks.size(), c.fReported ? 2u : 1u);
        EXPECT_EQ(Index(vsPeaks[0].dCenterTime, 0.01), 500);
        if (c.fReported) {
            EXPECT_NEAR(vsPeaks[1].dArea, GaussianArea(sParams.vsPeaks[1]),
                        0.02 * GaussianArea(sParams.vsPeaks[1]));
        }
    }
}

namespace {

// The signal between a peak's ends lies on or above its straight baseline.
void ExpectBaselineUnderSignal(const SRun &crsRun, const SPeakData &crsPeak) {
    const int iBeg = Index(crsPeak.dStartTime, 0.01), iEnd = Index(crsPeak.dStopTime, 0.01);
    for (int i = iBeg; i <= iEnd; ++i) {
        const double dBase = crsPeak.dStartBaseline +
                             (crsPeak.dEndBaseline - crsPeak.dStartBaseline) * (i - iBeg) / (iEnd - iBeg);
        ASSERT_GE(crsRun.vdSig[i], dBase - 1e-12) << "point " << i;
    }
}

} // namespace

TEST(PickPeaks, ShouldersAreSplitByTangents) {
    struct SCase {
        const char *szName;
        NTest::SGaussian sMain, sShoulder;
        size_t uiMain, uiShoulder; // positions in the result
        // Σ (s − b) × 0.01 over the run, s the signal scaled to percent of full scale, b the
        // straight line between its ends, times full scale / 100: numpy on peakrun.peak_run()
        // (/usr/bin/python3, numpy 1.24.2).
        double dPairArea;
    } const asCases[] = {
        {"rear", {1.0, 8, 0.4}, {0.25, 9.5, 0.3}, 0, 1, 1.190766983407964},
        {"front", {1.0, 12, 0.4}, {0.25, 10.5, 0.3}, 1, 0, 1.1907669834079637},
    };
    for (const SCase &c : asCases) {
        SCOPED_TRACE(c.szName);
        NTest::SPeakRunParams sParams;
        sParams.vsPeaks = {c.sMain, c.sShoulder};
        const SRun sRun = NTest::MakePeakRun(sParams);
        const std::vector<SPeakData> vsPeaks = Pick(sRun);
        ASSERT_EQ(vsPeaks.size(), 2u);
        const SPeakData &rsMain = vsPeaks[c.uiMain], &rsShoulder = vsPeaks[c.uiShoulder];
        const CPeakGenerator gen;
        EXPECT_TRUE(gen.IsShoulder(rsShoulder, rsMain));
        EXPECT_FALSE(gen.IsShoulder(rsMain, rsShoulder));
        // The main peak keeps the whole group, the shoulder sits on its tangent.
        EXPECT_EQ(rsMain.dStartTime, 0);
        EXPECT_EQ(rsMain.dStopTime, sRun.vdTim.back());
        EXPECT_EQ(Index(rsMain.dCenterTime, 0.01), Index(c.sMain.dCentre, 0.01));
        EXPECT_NEAR(Index(rsShoulder.dCenterTime, 0.01), Index(c.sShoulder.dCentre, 0.01), 5);
        EXPECT_EQ(rsShoulder.dStartBaseline, sRun.vdSig[Index(rsShoulder.dStartTime, 0.01)]);
        EXPECT_EQ(rsShoulder.dEndBaseline, sRun.vdSig[Index(rsShoulder.dStopTime, 0.01)]);
        ExpectBaselineUnderSignal(sRun, rsShoulder);
        EXPECT_GT(rsShoulder.dArea, 0.3 * GaussianArea(c.sShoulder));
        EXPECT_LT(rsShoulder.dArea, GaussianArea(c.sShoulder));
        EXPECT_NEAR(rsMain.dArea + rsShoulder.dArea, c.dPairArea, 1e-9);
    }
}

// Three Gaussians, the second a rear shoulder of 15 % of the first's height. The areas of the
// peaks sum to the whole integral above their baselines in either mode, the shoulder counted once:
// best fit over the one group's chord, snap to signal over the chords of the two main peaks, which
// reach over the shoulder.
TEST(PickPeaks, ShoulderAreaIsCountedOnceInEveryBaselineMode) {
    NTest::SPeakRunParams sParams;
    sParams.vsPeaks = {{1.0, 6, 0.4}, {0.15, 7.4, 0.3}, {0.8, 14, 0.3}};
    const SRun sRun = NTest::MakePeakRun(sParams);
    struct SCase {
        SIntegrateOptions::EBaselineMode eMode;
        // Σ (s − b) × 0.01 over points 0 … 1999 with b the chord between them (best fit), and over
        // 0 … 1270 and 1271 … 1999 with b the chord of each (snap), s the signal in percent of full
        // scale, times full scale / 100: numpy on peakrun.peak_run() (/usr/bin/python3, numpy
        // 1.24.2).
        double dWhole;
    } const asCases[] = {{SIntegrateOptions::ceBestFitBaseline, 1.717158921080474},
                         {SIntegrateOptions::ceSnapToSignal, 1.716417907610094}};
    double dGaussians = 0;
    for (const NTest::SGaussian &g : sParams.vsPeaks)
        dGaussians += GaussianArea(g);
    for (const SCase &c : asCases) {
        SCOPED_TRACE(int(c.eMode));
        SIntegrateOptions sPrm;
        sPrm.eBaselineMode = c.eMode;
        const std::vector<SPeakData> vsPeaks = Pick(sRun, &sPrm);
        ASSERT_EQ(vsPeaks.size(), 3u);
        EXPECT_TRUE(CPeakGenerator().IsShoulder(vsPeaks[1], vsPeaks[0]));
        EXPECT_FALSE(CPeakGenerator().IsShoulder(vsPeaks[2], vsPeaks[0]));
        ASSERT_EQ(Index(vsPeaks[0].dStopTime, 0.01), 1270);
        ASSERT_EQ(Index(vsPeaks[2].dStartTime, 0.01), 1271);
        const double dSum = vsPeaks[0].dArea + vsPeaks[1].dArea + vsPeaks[2].dArea;
        EXPECT_NEAR(dSum, c.dWhole, 1e-9);
        EXPECT_NEAR(dSum, dGaussians, 0.002 * dGaussians);
        EXPECT_NEAR(vsPeaks[0].dArea, GaussianArea(sParams.vsPeaks[0]),
                    0.07 * GaussianArea(sParams.vsPeaks[0]));
    }
}

TEST(PickPeaks, ShoulderUnderTheMinimumAreaGoesToItsMainPeak) {
    NTest::SPeakRunParams sParams;
    sParams.vsPeaks = {{1.0, 8, 0.4}, {0.05, 9.2, 0.1}};
    const SRun sRun = NTest::MakePeakRun(sParams);
    // A smaller minimum keeps the shoulder: it is split off, under 1 % of full scale × minutes.
    SIntegrateOptions sPrm;
    sPrm.dMinimumArea = 0.05;
    const std::vector<SPeakData> vsKept = Pick(sRun, &sPrm);
    ASSERT_EQ(vsKept.size(), 2u);
    EXPECT_TRUE(CPeakGenerator().IsShoulder(vsKept[1], vsKept[0]));
    EXPECT_LT(vsKept[1].dArea, 0.01);

    // Defaults: one peak over the whole group holding both areas; numpy as in the test above.
    const std::vector<SPeakData> vsPeaks = Pick(sRun);
    ASSERT_EQ(vsPeaks.size(), 1u);
    EXPECT_EQ(vsPeaks[0].dStopTime, sRun.vdTim.back());
    EXPECT_NEAR(vsPeaks[0].dArea, 1.015303004183794, 1e-9);
    EXPECT_NEAR(vsPeaks[0].dArea, vsKept[0].dArea + vsKept[1].dArea, 1e-12);
}

TEST(PickPeaks, SnapToSignalAgainstBestFitOnADriftingBaseline) {
    // Two overlapping peaks on a baseline rising 0.02 a minute form one group over points
    // 0 … 1101, split at the valley after point 883.
    NTest::SPeakRunParams sParams;
    sParams.dBaseSlope = 0.02;
    sParams.vsPeaks = {{1.0, 8, 0.4}, {0.8, 9.6, 0.4}};
    const SRun sRun = NTest::MakePeakRun(sParams);
    const auto Sig = [&](double dTime) { return sRun.vdSig[Index(dTime, 0.01)]; };
    struct SCase {
        SIntegrateOptions::EBaselineMode eMode;
        // Σ (s − b) × 0.01 over each peak, s the signal in percent of full scale, b the straight
        // line through the signal at the group's ends (best fit) or at the peak's own ends (snap),
        // times full scale / 100: numpy on peakrun.peak_run() (/usr/bin/python3, numpy 1.24.2).
        double adArea[2];
    } const asCases[] = {
        {SIntegrateOptions::ceBestFitBaseline, {1.000908989578163, 0.794902609775496}},
        {SIntegrateOptions::ceSnapToSignal, {-0.06122006950141246, 0.5327210392492924}},
    };
    for (const SCase &c : asCases) {
        SCOPED_TRACE(int(c.eMode));
        SIntegrateOptions sPrm;
        sPrm.eBaselineMode = c.eMode;
        const std::vector<SPeakData> vsPeaks = Pick(sRun, &sPrm);
        ASSERT_EQ(vsPeaks.size(), 2u);
        ASSERT_EQ(Index(vsPeaks[0].dStartTime, 0.01), 0);
        ASSERT_EQ(Index(vsPeaks[0].dStopTime, 0.01), 883);
        ASSERT_EQ(Index(vsPeaks[1].dStartTime, 0.01), 884);
        ASSERT_EQ(Index(vsPeaks[1].dStopTime, 0.01), 1101);
        EXPECT_NEAR(vsPeaks[0].dArea, c.adArea[0], 1e-9);
        EXPECT_NEAR(vsPeaks[1].dArea, c.adArea[1], 1e-9);
        for (const SPeakData &p : vsPeaks) {
            if (c.eMode == SIntegrateOptions::ceSnapToSignal) {
                EXPECT_NEAR(p.dStartBaseline, Sig(p.dStartTime), 1e-12);
                EXPECT_NEAR(p.dEndBaseline, Sig(p.dStopTime), 1e-12);
            } else {
                const auto Chord = [&](double dTime) {
                    return sRun.vdSig[0] + Index(dTime, 0.01) * (sRun.vdSig[1101] - sRun.vdSig[0]) / 1101;
                };
                EXPECT_NEAR(p.dStartBaseline, Chord(p.dStartTime), 1e-12);
                EXPECT_NEAR(p.dEndBaseline, Chord(p.dStopTime), 1e-12);
            }
        }
    }
    // The group's baseline follows the drift: the areas are the Gaussians'.
    const std::vector<SPeakData> vsBest = Pick(sRun);
    for (size_t k = 0; k < 2; ++k)
        EXPECT_NEAR(vsBest[k].dArea, GaussianArea(sParams.vsPeaks[k]),
                    0.02 * GaussianArea(sParams.vsPeaks[k]));
}

TEST(PickPeaks, PlateausCountAsOneMaximum) {
    NTest::SPeakRunParams sParams;
    sParams.dNoise = 0;
    sParams.vsPeaks = {{2.0, 10, 0.5}};
    SRun sClipped = NTest::MakePeakRun(sParams);
    int iFirstClipped = -1;
    for (int i = 0; i < sClipped.Size(); ++i) {
        if (sClipped.vdSig[i] > 1.2) {
            sClipped.vdSig[i] = 1.2;
            if (iFirstClipped < 0)
                iFirstClipped = i;
        }
    }
    // A shelf on the rising flank is no maximum.
    SRun sShelf = NTest::MakePeakRun(sParams);
    std::fill(sShelf.vdSig.begin() + 900, sShelf.vdSig.begin() + 940, sShelf.vdSig[900]);

    struct SCase {
        const char *szName;
        const SRun &crsRun;
        int iCentre;
    } const asCases[] = {{"clipped top", sClipped, iFirstClipped}, {"shelf", sShelf, 1000}};
    for (const SCase &c : asCases) {
        SCOPED_TRACE(c.szName);
        const std::vector<SPeakData> vsPeaks = Pick(c.crsRun);
        ASSERT_EQ(vsPeaks.size(), 1u);
        EXPECT_EQ(Index(vsPeaks[0].dCenterTime, 0.01), c.iCentre);
    }
}

TEST(PickPeaks, LongFlatStartsAndEndsAroundOnePeak) {
    // 20,000 points (window 201): the flat stretches before and after the peak run from a few
    // hundred to many thousand points.
    for (double dCentre : {20.0, 100.0, 185.0, 195.0}) {
        SCOPED_TRACE(dCentre);
        NTest::SPeakRunParams sParams;
        sParams.iNumPts = 20000;
        sParams.dBaseSlope = 0.001;
        sParams.vsPeaks = {{1.0, dCentre, 0.5}};
        const std::vector<SPeakData> vsPeaks = Pick(NTest::MakePeakRun(sParams));
        ASSERT_EQ(vsPeaks.size(), 1u);
        EXPECT_NEAR(Index(vsPeaks[0].dCenterTime, 0.01), Index(dCentre, 0.01), 1);
        EXPECT_NEAR(vsPeaks[0].dArea, GaussianArea(sParams.vsPeaks[0]),
                    0.02 * GaussianArea(sParams.vsPeaks[0]));
    }
}

namespace {

// One Gaussian of height 3 cut 1 above the baseline, so that its top is flat for a tenth of the
// run, on ciNumPts points over 1000 minutes. With cdTransient a decaying start puts the steady
// baseline before the peak inside the run; cdDrift tilts the baseline (per minute).
SRun ClippedRun(int ciNumPts, double cdTransient, double cdDrift) {
    const double dMinPerPt = 1000.0 / ciNumPts;
    const double dSigma = 50 / std::sqrt(2 * std::log(3.0));
    std::vector<double> vdSig;
    for (int i = 0; i < ciNumPts; ++i) {
        const double t = i * dMinPerPt;
        const double d = t - 500;
        const double dBase = 0.2 + cdDrift * t;
        vdSig.push_back(std::min(
            dBase + cdTransient * std::exp(-t) + 3 * std::exp(-(d * d) / (2 * dSigma * dSigma)), dBase + 1));
    }
    return NTest::MakeRun(vdSig, dMinPerPt);
}

} // namespace

// Every field of the one peak of long clipped runs, exactly as found when these values were
// recorded: the flat ends, the baseline and the integration must not move by a rounding.
TEST(PickPeaks, ClippedPeaksOnLongRunsKeepEveryBit) {
    struct SCase {
        const char *szName;
        SRun sRun;
        int iSmoothing;
        double dStart, dStop, dCentre, dBeg, dEnd, dMax, dPeak, dArea, dPoints;
    } const asCases[] = {
        {"transient, automatic window", ClippedRun(40000, 1, 0), 0, 0x1.9ce6666666667p+8,
         0x1.f3fcccccccccdp+9, 0x1.13p+9, 0x1.3a569ea84b638p-2, 0x1.999999999999ap-3, 0x1.d60566f47b0cap-1,
         0x1.3333333333333p+0, 0x1.99b33e3ab9b29p+6, 0x1.6efp+14},
        {"steady start, automatic window", ClippedRun(40000, 0, 0), 0, 0x0p+0, 0x1.f3fcccccccccdp+9,
         0x1.c2p+8, 0x1.999999999999ap-3, 0x1.999999999999ap-3, 0x1p+0, 0x1.3333333333333p+0,
         0x1.0e23f88b9b1c9p+7, 0x1.388p+15},
        {"transient, window 101", ClippedRun(40000, 1, 0), 101, 0x1.a786666666667p+8, 0x1.f3fcccccccccdp+9,
         0x1.13p+9, 0x1.b7e722e6d6994p-2, 0x1.999999999999ap-3, 0x1.a43d5edc66d08p-1, 0x1.3333333333333p+0,
         0x1.07b925a7d515ep+6, 0x1.684cp+14},
        // A baseline that rises by more than the peak over the run.
        {"drifting, automatic window", ClippedRun(30000, 0, 0.0011), 0, 0x0p+0, 0x1.3388888888888p+9,
         0x1.c2p+8, 0x1.999999999999ap-3, 0x1.c55effd5be2bap-1, 0x1.fca8e3645634cp-1, 0x1.b1eb851eb851fp+0,
         0x1.087ded9da13efp+7, 0x1.2054p+14},
    };
    for (const SCase &c : asCases) {
        SCOPED_TRACE(c.szName);
        SIntegrateOptions sPrm;
        sPrm.uiSmoothing = uint16_t(c.iSmoothing);
        const std::vector<SPeakData> vsPeaks = Pick(c.sRun, &sPrm);
        ASSERT_EQ(vsPeaks.size(), 1u);
        const SPeakData &p = vsPeaks[0];
        EXPECT_EQ(p.dStartTime, c.dStart);
        EXPECT_EQ(p.dStopTime, c.dStop);
        EXPECT_EQ(p.dCenterTime, c.dCentre);
        EXPECT_EQ(p.dStartBaseline, c.dBeg);
        EXPECT_EQ(p.dEndBaseline, c.dEnd);
        EXPECT_EQ(p.dMaxHeight, c.dMax);
        EXPECT_EQ(p.dPeakHeight, c.dPeak);
        EXPECT_EQ(p.dArea, c.dArea);
        EXPECT_EQ(p.dPointCnt, c.dPoints);
    }
}
