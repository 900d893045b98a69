// Degenerate input to the DFT pore-size calculation: a distribution that is no number, or one
// from which the smoothing took every area, is refused, never reported as a result.

#include "dftcalctest.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>

using namespace NDFTTest;

namespace {

using VD = std::vector<double>;
constexpr double cdNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double cdInf = std::numeric_limits<double>::infinity();

// Every result of the calculation, for comparing two of them bit for bit.
VD Results(const CDFTCalc &c) {
    VD vd;
    for (void (CDFTCalc::*pfnGet)(CNumVector<double> &) const :
         {&CDFTCalc::GetIncrementalArea, &CDFTCalc::GetIncrementalVolume, &CDFTCalc::GetCumulativeArea,
          &CDFTCalc::GetCumulativeVolume}) {
        CNumVector<double> v;
        (c.*pfnGet)(v);
        vd.insert(vd.end(), v.begin(), v.end());
    }
    const CNumVector<double> &vdFit = c.GetQuantityAdsFit();
    vd.insert(vd.end(), vdFit.begin(), vdFit.end());
    vd.insert(vd.end(), {c.RMSError(), c.RMSRoughness(), c.GetTotalSurfaceArea(), c.GetTotalPoreVolume()});
    return vd;
}

} // namespace

using DegenerateDFT = CDFTCalcTest;

TEST_F(DegenerateDFT, RefusedLikeTheBSplineSolution) {
    // Thirty classes from 4 to 40 Å: the B-spline solution takes 26 knot intervals.
    const SSyntheticKernel k = Kernel(LogSpaced(4, 40, 30));
    const CDFTModelSpecBase spec = Spec("k.dft", k);
    const VD vdIso = Isotherm(k, SmoothAreas(k.vdWidths), k.vdPressures);
    auto Scaled = [&](double dFactor) {
        VD vd = vdIso;
        for (double &d : vd)
            d *= dFactor;
        return vd;
    };
    enum ESolution { ceNNLS, ceSmoothed, ceBSpline };
    struct SCase {
        const char *cszName;
        double dScale; // of the measured quantities
        ESolution eSolution;
        double dReg;
        CDFTCalc::ECalcError eError;
    } const acCases[] = {
        // Squares of the quantities overflow inside the solver.
        {"1e154 x the isotherm, NNLS", 1e154, ceNNLS, 0, CDFTCalc::ceErrNotFinite},
        {"1e154 x the isotherm, smoothed", 1e154, ceSmoothed, 0.25, CDFTCalc::ceErrNotFinite},
        {"1e154 x the isotherm, B-spline", 1e154, ceBSpline, 0, CDFTCalc::ceErrBadSplineCalc},
        // Weights that are no number, or under which the measured rows fall below the solver's
        // rank tolerance, fit nothing; a negative one smooths as its opposite would.
        {"weight NaN", 1, ceNNLS, cdNaN, CDFTCalc::ceErrBadRegularization},
        {"weight NaN, smoothed", 1, ceSmoothed, cdNaN, CDFTCalc::ceErrBadRegularization},
        {"weight infinite", 1, ceNNLS, cdInf, CDFTCalc::ceErrBadRegularization},
        {"weight 1e300", 1, ceNNLS, 1e300, CDFTCalc::ceErrBadRegularization},
        {"weight 1e300, smoothed", 1, ceSmoothed, 1e300, CDFTCalc::ceErrBadRegularization},
        {"weight 1e9", 1, ceNNLS, 1e9, CDFTCalc::ceErrBadRegularization},
        {"weight just over 1e7", 1, ceNNLS, std::nextafter(1e7, 2e7), CDFTCalc::ceErrBadRegularization},
        {"weight -1", 1, ceNNLS, -1, CDFTCalc::ceErrBadRegularization},
        {"weight -1, smoothed", 1, ceSmoothed, -1, CDFTCalc::ceErrBadRegularization},
        // The B-spline solution does not smooth by the weight.
        {"weight NaN, B-spline", 1, ceBSpline, cdNaN, CDFTCalc::ceSuccess},
        // Sound: quantities that the solver can square, and the largest weight.
        {"1e153 x the isotherm, NNLS", 1e153, ceNNLS, 0, CDFTCalc::ceSuccess},
        {"1e153 x the isotherm, B-spline", 1e153, ceBSpline, 0, CDFTCalc::ceSuccess},
        {"weight 1e7", 1, ceNNLS, 1e7, CDFTCalc::ceSuccess},
    };
    for (const SCase &e : acCases) {
        SCOPED_TRACE(e.cszName);
        CDFTCalc::SInput in = Input(spec, k.vdPressures, Scaled(e.dScale));
        in.dReg = e.dReg;
        in.fNewSmoothing = e.eSolution == ceSmoothed;
        in.fUseBSplineSolution = e.eSolution == ceBSpline;
        const CDFTCalc c(in);
        EXPECT_EQ(c.GetErrorCode(), e.eError);
        EXPECT_EQ(c.IsOK(), e.eError == CDFTCalc::ceSuccess);
        const VD vdResults = Results(c);
        if (!c.IsOK()) {
            // Nothing a host could print.
            EXPECT_EQ(c.Size(), 0u);
            EXPECT_EQ(c.IsothermSize(), 0u);
            EXPECT_EQ(vdResults, VD(4, 0.0));
            EXPECT_FALSE(c.IsAreaLargerAvailable());
            EXPECT_FALSE(c.IsVolumeSmallerAvailable());
            continue;
        }
        for (double d : vdResults)
            EXPECT_TRUE(std::isfinite(d)) << d;
        EXPECT_GT(c.GetTotalSurfaceArea(), 0);
    }
}

TEST_F(DegenerateDFT, SoundResultsStayAsTheyWere) {
    // The refusals change no result that was a number: 1e153 x the isotherm gives 1e153 x the
    // distribution, and a weight of 1e7 smooths the distribution flat as any large weight does.
    const SSyntheticKernel k = Kernel(LogSpaced(4, 40, 30));
    const CDFTModelSpecBase spec = Spec("k.dft", k);
    const VD vdIso = Isotherm(k, SmoothAreas(k.vdWidths), k.vdPressures);
    VD vdLarge = vdIso;
    for (double &d : vdLarge)
        d *= 1e153;
    const CDFTCalc cOne(Input(spec, k.vdPressures, vdIso)), cLarge(Input(spec, k.vdPressures, vdLarge));
    ASSERT_TRUE(cOne.IsOK() && cLarge.IsOK());
    EXPECT_NEAR(cLarge.GetTotalSurfaceArea() / 1e153, cOne.GetTotalSurfaceArea(),
                1e-9 * cOne.GetTotalSurfaceArea());

    CDFTCalc::SInput in = Input(spec, k.vdPressures, vdIso);
    in.dReg = 1e4;
    const CDFTCalc c4(in);
    in.dReg = 1e7;
    const CDFTCalc c7(in);
    ASSERT_TRUE(c4.IsOK() && c7.IsOK());
    EXPECT_NEAR(c7.GetTotalSurfaceArea(), c4.GetTotalSurfaceArea(), 1e-3 * c4.GetTotalSurfaceArea());
    EXPECT_LT(c7.RMSRoughness(), 1e-9);
}
