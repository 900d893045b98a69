// Input a calculation cannot give a result for: the calculation refuses it, and a result it reports
// valid is a finite number from a fit that has one.

#include "bjhtest.h"
#include "sorption/broekhoffdeboerthickness.h"
#include "sorption/calcbet.h"
#include "sorption/calctplot.h"
#include "sorption/gascompressibilitytable.h"
#include "sorption/harkinsthickness.h"
#include "tplotinput.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace {

using VD = std::vector<double>;

const double cdNaN = std::nan("");
const double cdInf = HUGE_VAL;

// Quantities of n points at one pressure: all 10, or 10, 11, 12, ...
VD QuantitiesAtOnePressure(size_t n, bool fRising) {
    VD vdQ(n, 10.0);
    for (size_t i = 0; fRising && i < n; ++i)
        vdQ[i] += static_cast<double>(i);
    return vdQ;
}

// BET: n points at one relative pressure, and results that cannot be a surface area.

constexpr short cfFit = 6;

// Quantities adsorbed whose BET transform lies on y = 0.0005 + 0.05 P (S = 0.0505, C = 101).
double OnBETLine(double P) { return P / ((1 - P) * (0.0005 + 0.05 * P)); }

CCalcBET::SInput BETInput(const VD &vdPress, const VD &vdVols, double dCSA = 0.162) {
    CCalcBET::SInput c;
    c.vdPress = vdPress;
    c.vdVolAds = vdVols;
    c.vfBETPointType = std::vector<short>(vdPress.size(), cfFit);
    c.dCSA = dCSA;
    return c;
}

void ExpectNoBETResult(const CCalcBET &c, uint16_t uiCode) {
    EXPECT_EQ(c.GetErrorState(), CErrorState::Error(uiCode));
    EXPECT_FALSE(c.DataOK());
    EXPECT_EQ(c.ErrorCode(), uiCode);
    for (double d : {c.GetSurfaceArea(), c.GetSurfaceAreaErr(), c.GetC(), c.GetVM()})
        EXPECT_EQ(d, 0);
    for (double d : c.GetVectorModel())
        EXPECT_EQ(d, 0);
}

TEST(DegenerateBET, PointsWithoutSpreadInRelativePressure) {
    // The determinant of such a fit is rounding noise for some counts (six points at 0.1 came
    // out with area 65.5 m²/g and C 17) and exactly 0 for others; whatever the count, the
    // pressure and the quantities, there is no line.
    for (double P : {0.1, 0.05, 0.2, 0.3, 0.35}) {
        for (size_t n = 2; n <= 12; ++n) {
            for (bool fRising : {false, true}) {
                SCOPED_TRACE(std::to_string(n) + " points at " + std::to_string(P) +
                             (fRising ? ", quantities 10, 11, ..." : ", quantity 10"));
                const VD vdQ = QuantitiesAtOnePressure(n, fRising);
                const CCalcBET c(BETInput(VD(n, P), vdQ));
                ExpectNoBETResult(c, ceBETErr_Yintzero);
                for (double d : {c.GetSlope(), c.GetSlopeErr(), c.GetYIntercept(), c.GetYInterceptErr(),
                                 c.GetCorrCoef()})
                    EXPECT_EQ(d, 0);
            }
        }
    }
}

// A negative area or monolayer quantity is no result for the host. The state stays one the report
// pages show, so that they print it with their negative-area and low-C warnings.
TEST(DegenerateBET, NegativeAreaOrMonolayer) {
    const VD vdP = {0.05, 0.1, 0.15, 0.2, 0.25, 0.3};
    VD vdQ, vdNegQ;
    for (double P : vdP) {
        vdQ.push_back(OnBETLine(P));
        vdNegQ.push_back(-OnBETLine(P));
    }
    // /usr/bin/python3: 0.162 × 6.02214129e23 / (0.0505 × 2.2414e22), and the same with -1 for 0.162.
    const double dArea = 86.18966831904036, dAreaCSA1 = -532.0349896237058;
    struct SCase {
        const char *cszName;
        CCalcBET::SInput sInput;
        bool fOK;
        double dArea, dC, dVM;
    } const aCases[] = {
        {"the points on the line", BETInput(vdP, vdQ), true, dArea, 101, 1 / 0.0505},
        {"cross-section -1 nm²", BETInput(vdP, vdQ, -1), false, dAreaCSA1, 101, 1 / 0.0505},
        {"negative quantities", BETInput(vdP, vdNegQ), false, -dArea, 101, -1 / 0.0505},
        {"negative quantities and cross-section: a positive area", BETInput(vdP, vdNegQ, -0.162), false,
         dArea, 101, -1 / 0.0505},
    };
    for (const SCase &t : aCases) {
        SCOPED_TRACE(t.cszName);
        const CCalcBET c(t.sInput);
        EXPECT_EQ(c.DataOK(), t.fOK);
        EXPECT_FALSE(c.DataWarning());
        EXPECT_EQ(c.GetErrorState(), t.fOK ? CErrorState() : CErrorState::Debug(ceBETErr_Negative));
        EXPECT_TRUE(c.GetErrorState().IsOK());
        EXPECT_NEAR(c.GetSurfaceArea(), t.dArea, 1e-9 * std::fabs(t.dArea));
        EXPECT_NEAR(c.GetC(), t.dC, 1e-9 * t.dC);
        EXPECT_NEAR(c.GetVM(), t.dVM, 1e-9 * std::fabs(t.dVM));
    }
}

// t-plot: settings that are no finite number, a factor that makes the areas infinite, and points
// at one thickness.

using NTPlotInput::cvdPress;

void ExpectNoTPlotResult(const CCalcTPlot &c, CCalcTPlot::EResult eResult) {
    EXPECT_EQ(c.GetErrorState(), eResult);
    EXPECT_FALSE(c.OK());
    EXPECT_FALSE(c.MicroPoreAreaOK());
    for (double d : {c.GetMicroPoreVol(), c.GetMicroPoreVolErr(), c.GetMicroPoreArea(), c.GetExtSurfArea(),
                     c.GetAreaErr()})
        EXPECT_EQ(d, 0);
}

TEST(DegenerateTPlot, SettingsThatGiveNoFiniteResult) {
    const CHarkinsThickness cCurve;
    struct SCase {
        const char *cszName;
        std::function<void(CCalcTPlot::SInput &)> fnEdit;
        CCalcTPlot::EResult eResult;
    } const aCases[] = {
        {"the settings of the example", [](CCalcTPlot::SInput &) {}, CCalcTPlot::ceSuccess},
        {"total area 0", [](CCalcTPlot::SInput &s) { s.dTotalSurfaceArea = 0; },
         CCalcTPlot::ceWarnSurfaceAreaZeroOrNegative},
        {"density factor NaN", [](CCalcTPlot::SInput &s) { s.DCF = cdNaN; }, CCalcTPlot::ceErrNotFinite},
        {"density factor infinite", [](CCalcTPlot::SInput &s) { s.DCF = cdInf; }, CCalcTPlot::ceErrNotFinite},
        {"total area NaN", [](CCalcTPlot::SInput &s) { s.dTotalSurfaceArea = cdNaN; },
         CCalcTPlot::ceErrNotFinite},
        {"total area infinite", [](CCalcTPlot::SInput &s) { s.dTotalSurfaceArea = cdInf; },
         CCalcTPlot::ceErrNotFinite},
        {"total area -infinite", [](CCalcTPlot::SInput &s) { s.dTotalSurfaceArea = -cdInf; },
         CCalcTPlot::ceErrNotFinite},
        {"correction factor NaN", [](CCalcTPlot::SInput &s) { s.dSACorrectionFactor = cdNaN; },
         CCalcTPlot::ceErrNotFinite},
        {"correction factor infinite: external area 0",
         [](CCalcTPlot::SInput &s) { s.dSACorrectionFactor = cdInf; }, CCalcTPlot::ceErrNotFinite},
        {"correction factor 1e-320: infinite areas",
         [](CCalcTPlot::SInput &s) { s.dSACorrectionFactor = 1e-320; }, CCalcTPlot::ceErrNotFinite},
        {"correction factor 0", [](CCalcTPlot::SInput &s) { s.dSACorrectionFactor = 0; },
         CCalcTPlot::ceErrSACorrectionFactorZero},
    };
    for (const SCase &t : aCases) {
        SCOPED_TRACE(t.cszName);
        CCalcTPlot::SInput sIn = NTPlotInput::OnTheLine(&cCurve);
        t.fnEdit(sIn);
        const CCalcTPlot c(sIn);
        ASSERT_EQ(c.GetErrorState(), t.eResult);
        // The line Q = 2 + 2 t stands in every case.
        EXPECT_NEAR(c.GetFitSlope(), 2, 1e-12);
        EXPECT_NEAR(c.GetFitYIntercept(), 2, 1e-12);
        if (t.eResult == CCalcTPlot::ceSuccess) {
            EXPECT_NEAR(c.GetMicroPoreVol(), 0.003, 1e-15);
            EXPECT_NEAR(c.GetExtSurfArea(), 30, 1e-10);
            EXPECT_NEAR(c.GetMicroPoreArea(), 70, 1e-10);
        } else if (t.eResult == CCalcTPlot::ceErrNotFinite) {
            ExpectNoTPlotResult(c, t.eResult);
        }
    }
}

TEST(DegenerateTPlot, PointsAtOneThickness) {
    const CHarkinsThickness cCurve;
    for (double P : {cvdPress[1], cvdPress[2], cvdPress[3]}) {
        for (size_t n = 2; n <= 8; ++n) {
            for (bool fRising : {false, true}) {
                SCOPED_TRACE(std::to_string(n) + " points at " + std::to_string(P) +
                             (fRising ? ", quantities 10, 11, ..." : ", quantity 10"));
                const VD vdQ = QuantitiesAtOnePressure(n, fRising);
                const CCalcTPlot c(NTPlotInput::Input(&cCurve, VD(n, P), vdQ));
                ExpectNoTPlotResult(c, CCalcTPlot::ceErrToFewFit);
                for (double d : {c.GetFitSlope(), c.GetFitSlopeErr(), c.GetFitYIntercept(),
                                 c.GetFitYInterceptErr(), c.GetCorrCoef()})
                    EXPECT_EQ(d, 0);
                EXPECT_EQ(c.GetThickness().size(), n);
            }
        }
    }
}

// BJH: a Broekhoff-de Boer curve that reports itself usable but has no value (-1) anywhere.

TEST(DegenerateBJH, ThicknessCurveWithoutValue) {
    using namespace NBJHTest;
    VD vdP, vdQ;
    KnownPoresDesorption(vdP, vdQ);
    ASSERT_FALSE(vdP.empty());

    const CBroekhoffDeBoerThickness cSound;
    CBroekhoffDeBoerThickness cPositiveNumerator, cNaNNumerator, cNaNMultiplier, cNaNExponent;
    cPositiveNumerator.GetNumerator() = 1;
    cNaNNumerator.GetNumerator() = cdNaN;
    cNaNMultiplier.GetMultiplier() = cdNaN;
    cNaNExponent.GetExponent() = cdNaN;
    struct SCase {
        const char *cszName;
        const CThicknessFunction *pCurve;
        CCalcBJH::EResult eResult;
    } const aCases[] = {
        {"the curve's defaults", &cSound, CCalcBJH::ceSuccess},
        {"numerator +1", &cPositiveNumerator, CCalcBJH::ceNoThicknessFunction},
        {"numerator NaN", &cNaNNumerator, CCalcBJH::ceNoThicknessFunction},
        {"multiplier NaN", &cNaNMultiplier, CCalcBJH::ceNoThicknessFunction},
        {"exponent NaN", &cNaNExponent, CCalcBJH::ceNoThicknessFunction},
    };
    for (const SCase &t : aCases) {
        SCOPED_TRACE(t.cszName);
        ASSERT_TRUE(t.pCurve->OK());
        if (t.eResult != CCalcBJH::ceSuccess) {
            for (double P : {0.0, 1e-10, 0.2, 0.5, 0.9998})
                ASSERT_EQ(t.pCurve->EvalAt(P), -1) << P;
        }
        for (EMethod e : {ceStandard, ceKrukJaroniec, ceFaas, ceDollimoreHeal}) {
            SCOPED_TRACE(MethodName(e));
            const CCalcBJH c(Input(t.pCurve, e, vdP, vdQ));
            ASSERT_EQ(c.ErrorCode(), t.eResult);
            if (t.eResult == CCalcBJH::ceSuccess) {
                EXPECT_TRUE(ColumnsFinite(c));
                EXPECT_GT(c.GetTotalPoreVolume(), 0);
                continue;
            }
            EXPECT_FALSE(c.OK());
            EXPECT_EQ(c.GetTotalPoreVolume(), -1);
            EXPECT_EQ(c.GetTotalSurfaceArea(), -1);
            EXPECT_EQ(c.GetNumReportedIntervals(), 0);
            EXPECT_TRUE(c.GetColumnData(ceBJHColIncrementalPoreVolume, false, true, false).empty());
        }
    }
}

// Gas tables: a search hint past the grid, as a host passing npos for "no hint", is no hint.

TEST(DegenerateGasTable, FindLowerIndexIgnoresHintsOutsideTheGrid) {
    const CNumVector<double> v(VD{100, 200, 300, 400, 500});
    const size_t uiMax = std::numeric_limits<size_t>::max();
    for (double dTarget : {-1e300, 50.0, 100.0, 150.0, 250.0, 300.0, 499.0, 500.0, 600.0, 1e300}) {
        const size_t uiFromStart = CGasCompressibilityTable::FindLowerIndex(dTarget, v, 0);
        EXPECT_LE(uiFromStart, 3u);
        // Hint 3 starts in the last interval; from 4 on there is none to start in.
        for (size_t uiHint : {size_t(4), size_t(5), size_t(100), uiMax / 2, uiMax - 2, uiMax - 1, uiMax})
            EXPECT_EQ(CGasCompressibilityTable::FindLowerIndex(dTarget, v, uiHint), uiFromStart)
                << "target " << dTarget << ", hint " << uiHint;
    }
    // Fewer than two values hold no interval, whatever the hint.
    for (size_t uiHint : {size_t(0), uiMax - 1, uiMax}) {
        EXPECT_EQ(CGasCompressibilityTable::FindLowerIndex(150, CNumVector<double>(VD{100}), uiHint), 0u);
        EXPECT_EQ(CGasCompressibilityTable::FindLowerIndex(150, CNumVector<double>(), uiHint), 0u);
    }
}

} // namespace
