#include "sorption/lognnls.h"
#include "sorption/psatvst.h"

#include "base/orvsyslog.h"
#include "expectrel.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <syslog.h>
#include <utility>
#include <vector>

namespace {

using VPairs = std::vector<std::pair<double, double>>; // (Psat, T)

constexpr double cdTtrip = 63.151, cdPtrip = 93.9077, cdTboil = 77.355, cdPboil = 760.0;
const double cdNaN = std::numeric_limits<double>::quiet_NaN();
const double cdInf = std::numeric_limits<double>::infinity();

CPsatVsT Curve(const VPairs &v) {
    CPsatVsT c;
    for (const auto &p : v)
        c.Append(p.first, p.second);
    return c;
}

NPsatVsT::VData Data(const VPairs &v) {
    NPsatVsT::VData vData;
    for (const auto &p : v)
        vData.emplace_back(p.first, p.second);
    return vData;
}

// The published nitrogen triple and normal boiling points.
CPsatVsT TwoPairCurve() { return Curve({{cdPtrip, cdTtrip}, {cdPboil, cdTboil}}); }

VPairs Contents(const CPsatVsT &c) {
    VPairs v;
    for (const NPsatVsT::SElement &s : c)
        v.emplace_back(s.dPsat, s.dTemperature);
    return v;
}

} // namespace

TEST(PsatVsT, ListOperations) {
    struct SCase {
        const char *cszWhat;
        void (*pfnEdit)(CPsatVsT &);
        VPairs vExpected;
    };
    const VPairs vTen = {{1, 60}, {2, 61}, {3, 62}, {4, 63}, {5, 64},
                         {6, 65}, {7, 66}, {8, 67}, {9, 68}, {10, 69}};
    const SCase aCases[] = {
        {"an eleventh Append", [](CPsatVsT &c) { c.Append(11, 70); }, vTen},
        {"an eleventh Insert", [](CPsatVsT &c) { c.Insert(0, 11, 70); }, vTen},
        {"Delete at size", [](CPsatVsT &c) { c.Delete(10); }, vTen},
        {"Set at size", [](CPsatVsT &c) { c.SetPsat(10, 99), c.SetTemperature(10, 99); }, vTen},
        {"Delete of the first", [](CPsatVsT &c) { c.Delete(0); }, VPairs(vTen.begin() + 1, vTen.end())},
    };
    for (const SCase &s : aCases) {
        CPsatVsT c = Curve(vTen);
        s.pfnEdit(c);
        EXPECT_EQ(Contents(c), s.vExpected) << s.cszWhat;
    }

    const SCase aShort[] = {
        {"Insert at size appends", [](CPsatVsT &c) { c.Insert(2, 3, 62); }, {{1, 60}, {2, 61}, {3, 62}}},
        {"Insert at size + 1 is ignored", [](CPsatVsT &c) { c.Insert(3, 3, 62); }, {{1, 60}, {2, 61}}},
        {"Insert before a pair",
         [](CPsatVsT &c) { c.Insert(1, 1.5, 60.5); },
         {{1, 60}, {1.5, 60.5}, {2, 61}}},
        {"Set overwrites one value",
         [](CPsatVsT &c) { c.SetPsat(1, 2.5), c.SetTemperature(0, 59); },
         {{1, 59}, {2.5, 61}}},
        {"writable iteration", [](CPsatVsT &c) { c.begin()->dPsat = 0.5; }, {{0.5, 60}, {2, 61}}},
        {"Clear", [](CPsatVsT &c) { c.Clear(); }, {}},
    };
    for (const SCase &s : aShort) {
        CPsatVsT c = Curve({{1, 60}, {2, 61}});
        s.pfnEdit(c);
        EXPECT_EQ(Contents(c), s.vExpected) << s.cszWhat;
    }

    const CPsatVsT c = Curve({{1, 60}, {2, 61}});
    EXPECT_EQ(c.Size(), 2u);
    EXPECT_EQ(c.size(), 2u);
    EXPECT_FALSE(c.empty());
    EXPECT_EQ(c.GetPsat(1), 2);
    EXPECT_EQ(c.GetTemperature(1), 61);
    EXPECT_EQ(c.GetPsat(2), 0);
    EXPECT_EQ(c.GetTemperature(2), 0);
    EXPECT_EQ(c.GetLastPsat(), 2);
    EXPECT_EQ(c.GetLastTemperature(), 61);
    const CPsatVsT cEmpty;
    EXPECT_TRUE(cEmpty.empty());
    EXPECT_EQ(cEmpty.GetLastPsat(), 0);
    EXPECT_EQ(cEmpty.GetLastTemperature(), 0);
    EXPECT_EQ(cEmpty.GetPsat(0), 0);
}

TEST(PsatVsT, ConversionsAtAndBeyondTheRange) {
    struct SCase {
        const char *cszWhat;
        VPairs vPairs;
        bool fPsatFromT; // CalcPsatFromTemp, else CalcTempFromPsat
        double dIn;
        bool fOk;
        double dOut;
        double dRel; // 0: exact
    };
    // In range: the Clausius-Clapeyron line through both points, from /usr/bin/python3:
    // exp(ln P1 + B (1/T - 1/T1)), B = (ln P2 - ln P1) / (1/T1 - 1/T2).
    const VPairs vTwo = {{cdPtrip, cdTtrip}, {cdPboil, cdTboil}};
    const VPairs vOne = {{cdPboil, cdTboil}};
    const SCase aCases[] = {
        {"first temperature", vTwo, true, cdTtrip, true, 93.9077, 1e-12},
        {"inner temperature", vTwo, true, 70.0, true, 286.1481799873684, 1e-12},
        {"last temperature", vTwo, true, cdTboil, true, 760.0000000000001, 1e-12},
        {"below the first temperature", vTwo, true, 63.15, false, cdPtrip, 0},
        {"above the last temperature", vTwo, true, 77.36, false, cdPboil, 0},
        {"below the first Psat", vTwo, false, 93.9, false, cdTtrip, 0},
        {"above the last Psat", vTwo, false, 760.01, false, cdTboil, 0},
        {"one pair: its own temperature", vOne, true, cdTboil, true, cdPboil, 1e-15},
        {"one pair: its own Psat", vOne, false, cdPboil, true, cdTboil, 0},
        {"one pair: another temperature", vOne, true, 70, false, cdPboil, 0},
        {"one pair: another Psat", vOne, false, 500, false, cdTboil, 0},
        {"empty: Psat", {}, true, 70, false, 0, 0},
        {"empty: T", {}, false, 500, false, 0, 0},
        {"not a number: Psat", vTwo, true, cdNaN, false, 0, 0},
        {"not a number: T", vTwo, false, cdNaN, false, 0, 0},
        {"an infinite temperature", vTwo, true, cdInf, false, cdPboil, 0},
    };
    for (const SCase &s : aCases) {
        const CPsatVsT c = Curve(s.vPairs);
        double dOut = -1;
        const bool fOk = s.fPsatFromT ? c.CalcPsatFromTemp(&dOut, s.dIn) : c.CalcTempFromPsat(&dOut, s.dIn);
        EXPECT_EQ(fOk, s.fOk) << s.cszWhat;
        if (s.dRel == 0)
            EXPECT_EQ(dOut, s.dOut) << s.cszWhat;
        else
            ExpectRel(dOut, s.dOut, s.dRel, s.cszWhat);
    }
}

TEST(PsatVsT, UnusablePairRefusesBothConversions) {
    // Its logarithm would turn every coefficient, and every P0 drawn from the curve, into NaN.
    const std::pair<double, double> aBad[] = {{0, 70},  {-5, 70},   {cdNaN, 70}, {cdInf, 70},
                                              {300, 0}, {300, -70}, {300, cdNaN}};
    for (const auto &p : aBad) {
        const CPsatVsT c = Curve({{cdPtrip, cdTtrip}, p, {cdPboil, cdTboil}});
        const std::string sz = "pair " + std::to_string(p.first) + ", " + std::to_string(p.second);
        double dOut = -1;
        EXPECT_FALSE(c.CalcPsatFromTemp(&dOut, 70)) << sz;
        EXPECT_EQ(dOut, 0) << sz;
        dOut = -1;
        EXPECT_FALSE(c.CalcTempFromPsat(&dOut, 300)) << sz;
        EXPECT_EQ(dOut, 0) << sz;
    }
}

TEST(LogNNLS, FitsAgainstOutsideReferences) {
    // Five pairs on ln Psat = 38 - 1100/T - 4 ln T + 0.02 T - 4e-5 T²; Psat from /usr/bin/python3
    // as exp of that sum.
    const VPairs vFive = {{198.96474864815204, 64.0},
                          {455.1097465431151, 68.0},
                          {942.1813256793616, 72.0},
                          {1794.250075391119, 76.0},
                          {3183.9997272592113, 80.0}};
    // Six and ten pairs on the two-point line with fixed ripples; the fitted ln Psat at each stored
    // temperature from /usr/bin/python3: A @ x over the columns 1, 1/T, ln T, T, T², x from
    // numpy.linalg.lstsq on A with its columns scaled to unit norm (and unscaled afterwards), which
    // agrees with the exact rational least-squares solution on the same doubles to 2e-11. lstsq
    // on the unscaled A (condition number 2e11) is itself 2e-8 off, hence the scaling; fitted
    // values, not coefficients, are compared.
    const VPairs vSix = {{109.65820707472461, 64.0}, {165.6347719726663, 66.5}, {287.0066245273305, 70.0},
                         {438.64605383180196, 73.0}, {602.3850657787985, 75.5}, {729.5700715757827, 77.0}};
    const std::vector<double> vdSixFit = {4.697518714910643, 5.109185195927353, 5.660947893456068,
                                          6.081560430131958, 6.402747751026709, 6.59174396248136};
    const VPairs vTen = {{100.37282368776816, 63.5}, {129.0536668497721, 65.0},  {167.13448318771054, 66.5},
                         {212.58412742790833, 68.0}, {285.00358726741894, 70.0}, {355.68096612459937, 71.5},
                         {435.1543439505539, 73.0},  {535.410767941769, 74.5},   {642.628994766226, 76.0},
                         {774.1081564540543, 77.5}};
    const std::vector<double> vdTenFit = {
        4.60688091841223,  4.866283400071268, 5.115603704026242, 5.354601770769037, 5.657357807532165,
        5.872954322879636, 6.079359760028467, 6.277332170508743, 6.467765861622141, 6.651666820784371};
    std::vector<double> vdFiveExact;
    for (const auto &p : vFive)
        vdFiveExact.push_back(std::log(p.first));
    struct SCase {
        const char *cszWhat;
        const VPairs &vPairs;
        const std::vector<double> &vdLnFit;
        double dTol;
        size_t uiTerms;
    };
    const SCase aCases[] = {{"five pairs pass through every point", vFive, vdFiveExact, 1e-10, 5},
                            {"six pairs", vSix, vdSixFit, 1e-9, 5},
                            {"ten pairs", vTen, vdTenFit, 1e-9, 5}};
    for (const SCase &s : aCases) {
        const NPsatVsT::VData vData = Data(s.vPairs);
        const CLogNNLS cFit(vData);
        EXPECT_EQ(cFit.GetCoefficients().size(), s.uiTerms) << s.cszWhat;
        EXPECT_TRUE(cFit.Check1stDeriv()) << s.cszWhat;
        for (size_t i = 0; i < vData.size(); ++i)
            EXPECT_NEAR(std::log(cFit.GetX(vData[i].dTemperature)), s.vdLnFit[i], s.dTol)
                << s.cszWhat << ", pair " << i;
    }
}

TEST(LogNNLS, TwoPairsGiveTheClausiusClapeyronLine) {
    const NPsatVsT::VData vData = Data({{cdPtrip, cdTtrip}, {cdPboil, cdTboil}});
    const CLogNNLS cFit(vData);
    ASSERT_EQ(cFit.GetCoefficients().size(), 2u);
    // /usr/bin/python3: exp(ln P1 + B (1/T - 1/T1)) with B through both points.
    const std::pair<double, double> aCases[] = {
        {cdTtrip, 93.9077}, {70.0, 286.1481799873684}, {cdTboil, 760.0000000000001}};
    for (const auto &c : aCases)
        ExpectRel(cFit.GetX(c.first), c.second, 1e-12, "T " + std::to_string(c.first));
    EXPECT_TRUE(cFit.Check1stDeriv());
}

TEST(LogNNLS, RankDeficientFitsStayFinite) {
    struct SCase {
        const char *cszWhat;
        VPairs vPairs;
        std::vector<double> vdCoeff; // the minimal-length solution
    };
    // Minimal-length solutions from /usr/bin/python3: numpy.linalg.pinv(A, rcond=1e-12) @ ln P over
    // the columns 1, 1/T, ln T cut to the number of pairs.
    const SCase aCases[] = {
        {"two pairs at one temperature", {{200, 70}, {300, 70}}, {5.499927486421215, 0.0785703926631602}},
        {"three pairs at two temperatures",
         {{100, 65}, {200, 70}, {300, 70}},
         {-45.5723611135094, -3.7004592062277304, 12.033972459480907}},
        // Rounding leaves diagonal elements of about 1e-17 and 6e-19 of the first: rank 1 and 2.
        {"three pairs at one temperature",
         {{200, 70}, {300, 70}, {400, 70}},
         {0.2973515206844037, 0.004247878866920044, 1.2632965208438305}},
        {"two pairs at one temperature and one beyond",
         {{100, 70}, {200, 70}, {300, 80}},
         {-18.8747051704041, -1.4170690533541137, 5.612973872318271}},
    };
    for (const SCase &s : aCases) {
        const NPsatVsT::VData vData = Data(s.vPairs);
        const CLogNNLS cFit(vData);
        const std::vector<double> &vd = cFit.GetCoefficients();
        ASSERT_EQ(vd.size(), s.vPairs.size()) << s.cszWhat;
        for (size_t i = 0; i < vd.size(); ++i) {
            EXPECT_TRUE(std::isfinite(vd[i])) << s.cszWhat << ", c" << i;
            ExpectRel(vd[i], s.vdCoeff[i], 1e-10, std::string(s.cszWhat) + ", c" + std::to_string(i));
        }
        const CPsatVsT c = Curve(s.vPairs);
        double dP = 0, dT = 0;
        EXPECT_TRUE(c.CalcPsatFromTemp(&dP, 70)) << s.cszWhat;
        EXPECT_TRUE(std::isfinite(dP) && dP > 0) << s.cszWhat << ": " << dP;
        EXPECT_TRUE(c.CalcTempFromPsat(&dT, 250)) << s.cszWhat;
        EXPECT_TRUE(std::isfinite(dT) && dT > 0) << s.cszWhat << ": " << dT;
    }
}

// A pivot left by rounding alone (6e-19 of the first) is no rank: two pairs at 70 K and one at
// 80 K fit as the minimal-length solution, through the mean of ln Psat at 70 K and through the
// pair at 80 K, not with coefficients near 1e16.
TEST(LogNNLS, RoundingIsNoRank) {
    const CPsatVsT c = Curve({{100, 70}, {200, 70}, {300, 80}});
    // /usr/bin/python3: exp of the fit at 75 K, the fit from numpy.linalg.lstsq (rcond None, the
    // minimal-norm solution) over the columns 1, 1/T, ln T.
    const std::pair<double, double> aCases[] = {
        {70, 141.42135623730996}, {75, 208.58540024408796}, {80, 300.000000000001}};
    for (const auto &p : aCases) {
        double dPsat = 0;
        EXPECT_TRUE(c.CalcPsatFromTemp(&dPsat, p.first)) << p.first;
        ExpectRel(dPsat, p.second, 1e-9, "T " + std::to_string(p.first));
    }
}

TEST(LogNNLS, NoUsablePivotKeepsTheCoefficientsZero) {
    // T = 0 makes 1/T infinite: that column is taken first and its reflection is not a number.
    const NPsatVsT::VData vData = Data({{300, 0}, {400, 80}});
    const CLogNNLS cFit(vData);
    EXPECT_EQ(cFit.GetCoefficients(), std::vector<double>(2, 0.0));
    EXPECT_EQ(cFit.GetX(70), 1.0);

    const NPsatVsT::VData vNone;
    const CLogNNLS cEmpty(vNone);
    EXPECT_TRUE(cEmpty.GetCoefficients().empty());
    EXPECT_EQ(cEmpty.GetX(70), 1.0);
    EXPECT_EQ(cEmpty.GetY(300), 0);
    EXPECT_TRUE(cEmpty.Check1stDeriv());
}

TEST(LogNNLS, GetYInvertsGetX) {
    const NPsatVsT::VData vData = Data({{cdPtrip, cdTtrip}, {cdPboil, cdTboil}});
    const CLogNNLS cFit(vData);
    const CPsatVsT c = TwoPairCurve();
    for (double dP : {93.9077, 100.0, 286.1481799873684, 500.0, 759.9, 760.0}) {
        double dT = 0;
        ASSERT_TRUE(c.CalcTempFromPsat(&dT, dP)) << dP;
        EXPECT_EQ(dT, cFit.GetY(dP)) << dP;
        // Within the search tolerance of 1e-5 · P, and so within a few 1e-5 K of the line.
        ExpectRel(cFit.GetX(dT), dP, 1e-5, "P " + std::to_string(dP));
        EXPECT_GE(dT, cdTtrip - 1e-3) << dP;
        EXPECT_LE(dT, cdTboil + 1e-3) << dP;
    }
    EXPECT_EQ(cFit.GetY(50), cdTtrip) << "the first pair is already above P";
    EXPECT_EQ(cFit.GetY(1000), cdTboil) << "no pair is above P";
}

TEST(LogNNLS, GetYStopsOnAFitThatCannotMeetItsTolerance) {
    // The fit through these falls at the top of the range and climbs so steeply between the first
    // two temperatures that no double meets 1e-5 · P there: the step search would halve its step
    // until the temperature stops changing, and walk on.
    const VPairs v = {{100, 60}, {1e6, 60.000000001}, {200, 80}};
    const NPsatVsT::VData vData = Data(v);
    const CLogNNLS cFit(vData);
    EXPECT_FALSE(cFit.Check1stDeriv());
    const double dT = cFit.GetY(150);
    EXPECT_GE(dT, 60);
    EXPECT_LE(dT, 60.000000001);

    double dFromCurve = 0;
    EXPECT_TRUE(Curve(v).CalcTempFromPsat(&dFromCurve, 150));
    EXPECT_EQ(dFromCurve, dT);
}

namespace {

std::vector<std::pair<int, std::string>> s_vLogged;

struct DebugNNLS : ::testing::Test {
    void SetUp() override {
        s_vLogged.clear();
        SetSyslogCalls({[](int) {}, [](const char *, int, int) {},
                        [](int iPriority, const char *, const char *cszText) {
                            s_vLogged.emplace_back(iPriority, cszText);
                        }});
    }
    void TearDown() override {
        debugNNLS = 0;
        ResetSyslogCalls();
    }
};

} // namespace

TEST_F(DebugNNLS, ReportsAFallingFitWithoutChangingResults) {
    struct SCase {
        const char *cszWhat;
        VPairs vPairs;
        bool fLogged;
    };
    const SCase aCases[] = {
        {"rising", {{cdPtrip, cdTtrip}, {cdPboil, cdTboil}}, false},
        {"falling at the top", {{100, 60}, {300, 70}, {200, 80}}, true},
    };
    for (const SCase &s : aCases) {
        const CPsatVsT c = Curve(s.vPairs);
        double adOff[2] = {}, adOn[2] = {};
        debugNNLS = 0;
        c.CalcPsatFromTemp(&adOff[0], 75);
        c.CalcTempFromPsat(&adOff[1], 150);
        EXPECT_TRUE(s_vLogged.empty()) << s.cszWhat;
        debugNNLS = 1;
        c.CalcPsatFromTemp(&adOn[0], 75);
        c.CalcTempFromPsat(&adOn[1], 150);
        EXPECT_EQ(adOn[0], adOff[0]) << s.cszWhat;
        EXPECT_EQ(adOn[1], adOff[1]) << s.cszWhat;
        if (s.fLogged) {
            ASSERT_EQ(s_vLogged.size(), 2u) << s.cszWhat;
            EXPECT_EQ(s_vLogged[0].first, LOG_DEBUG);
            EXPECT_EQ(s_vLogged[0].second,
                      "The saturation-pressure fit falls near the top of its temperature range.");
        } else {
            EXPECT_TRUE(s_vLogged.empty()) << s.cszWhat;
        }
        s_vLogged.clear();
    }
}

TEST(NewMatrix, RowsOfZerosEndedByNull) {
    double **ppd = NewMatrix(3, 2);
    ASSERT_NE(ppd, nullptr);
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(ppd[i], nullptr);
        EXPECT_EQ(ppd[i][0], 0.0);
        EXPECT_EQ(ppd[i][1], 0.0);
    }
    EXPECT_EQ(ppd[3], nullptr);
    DeleteMatrix(ppd);

    double **ppdNone = NewMatrix(0, 5);
    ASSERT_NE(ppdNone, nullptr);
    EXPECT_EQ(ppdNone[0], nullptr);
    DeleteMatrix(ppdNone);
    DeleteMatrix(nullptr);
}
