/*
 * Checks the peak shapes of CNumParamCurve: values, derivatives, parameter handling and copying. A
 * curve takes its parameters in the order height, centre, width and, for the four-parameter types,
 * shape. Y(x) uses the parameters stored in the object, while a second argument replaces them for
 * that one call and a third receives the derivative by each parameter. The tests lean on this to
 * evaluate one object at shifted parameters without changing it.
 */
#include "paramcurves.h"
#include "num/numparamcurve.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

// Fills output arrays before a call: NaN compares unequal to everything, itself included, so a
// slot that Y leaves unwritten fails EXPECT_EQ.
const double cdNaN = std::numeric_limits<double>::quiet_NaN();

} // namespace

TEST(NumParamCurve, DefaultIsAUnitGaussian) {
    CNumParamCurve c;
    EXPECT_EQ(c.Type(), CNumParamCurve::ceGaussian);
    EXPECT_EQ(c.NumParams(), 3);
    EXPECT_EQ(c.Shape(), 2.0);
    double ad[4] = {cdNaN, cdNaN, cdNaN, -7.0};
    // A null parameter pointer selects the stored parameters. At its centre the Gaussian equals
    // its height, so the derivative by height is 1 and those by centre and width vanish.
    EXPECT_EQ(c.Y(1.0, nullptr, ad), 1.0);
    EXPECT_EQ(ad[0], 1.0);
    EXPECT_EQ(ad[1], 0.0);
    EXPECT_EQ(ad[2], 0.0);
    EXPECT_EQ(ad[3], -7.0) << "only the curve's own parameters are written";
}

TEST(NumParamCurve, ChangeCurveSetsTheShapeWhereThereIsOne) {
    struct SCase {
        CNumParamCurve::ECurveType eType;
        int iParams;
        double dShape;
    };
    for (const SCase &c :
         {SCase{CNumParamCurve::ceGaussian, 3, 2.0}, SCase{CNumParamCurve::ceLogNormal3, 3, 2.0},
          SCase{CNumParamCurve::ceLorentzian, 3, 2.0}, SCase{CNumParamCurve::ceLogNormal4, 4, 1.5},
          SCase{CNumParamCurve::cePearsonVII, 4, 1.5}, SCase{CNumParamCurve::cePseudoVoigt, 4, 1.5}}) {
        SCOPED_TRACE(testing::Message() << "type " << c.eType);
        CNumParamCurve curve;
        // Every type is offered 1.5, but the three-parameter ones must go on reporting 2.0, which
        // shows that the argument is ignored where there is no shape.
        curve.ChangeCurve(c.eType, 1.5);
        EXPECT_EQ(curve.Type(), c.eType);
        EXPECT_EQ(curve.NumParams(), c.iParams);
        EXPECT_EQ(curve.Shape(), c.dShape);
    }
    CNumParamCurve curve;
    // A type value that names no curve falls back to the Gaussian, and the shape 5.0 given with it
    // is dropped.
    curve.ChangeCurve(static_cast<CNumParamCurve::ECurveType>(6), 5.0);
    EXPECT_EQ(curve.Type(), CNumParamCurve::ceGaussian);
    EXPECT_EQ(curve.Shape(), 2.0);
}

TEST(NumParamCurve, CopiesTypeParametersAndFlags) {
    CNumParamCurve a = MakeCurve(CNumParamCurve::cePearsonVII, {2, 3, 4, 5});
    a.Fixed(2) = 1;
    // Moves the centre from 3 to 3.5 after construction, so the copies must carry the current
    // state and not the values the curve was made with.
    a.SetCenter(3.5);
    CNumParamCurve b(a), c;
    c = a;
    for (const CNumParamCurve *p : {&b, &c}) {
        EXPECT_EQ(p->Type(), CNumParamCurve::cePearsonVII);
        EXPECT_EQ(p->Height(), 2.0);
        EXPECT_EQ(p->Center(), 3.5);
        EXPECT_EQ(p->Width(), 4.0);
        EXPECT_EQ(p->Shape(), 5.0);
        EXPECT_EQ(p->Fixed(2), 1);
        EXPECT_EQ(p->Fixed(1), 0);
    }
}

TEST(NumParamCurve, DerivativesMatchCentralDifferences) {
    struct SCase {
        CNumParamCurve::ECurveType eType;
        std::vector<double> vdParam;
        std::vector<double> vdX;
    };
    // The points for the four-parameter log-normal stay inside its domain: shape 1.8 needs x >
    // 0.9375, and shape 0.6 needs x < 1.5 + 0.42 / 0.64 = 2.15625, hence 2.0 as the last point
    // there.
    for (const SCase &c : {SCase{CNumParamCurve::ceGaussian, {2, 1.5, 0.7}, {0.3, 1.5, 2.4}},
                           SCase{CNumParamCurve::ceLogNormal4, {2, 1.5, 0.7, 1.8}, {1.0, 1.5, 2.6}},
                           SCase{CNumParamCurve::ceLogNormal4, {2, 1.5, 0.7, 0.6}, {1.0, 1.9, 2.0}},
                           SCase{CNumParamCurve::ceLogNormal3, {2, 1.5, 0.4}, {0.8, 1.5, 3.0}},
                           SCase{CNumParamCurve::ceLorentzian, {2, 1.5, 0.7}, {0.3, 1.5, 2.4}},
                           SCase{CNumParamCurve::cePearsonVII, {2, 1.5, 0.7, 1.8}, {0.3, 1.5, 2.4}},
                           SCase{CNumParamCurve::cePseudoVoigt, {2, 1.5, 0.7, 0.3}, {0.3, 1.5, 2.4}}}) {
        const CNumParamCurve curve = MakeCurve(c.eType, c.vdParam);
        for (double x : c.vdX) {
            double ad[4];
            const double y = curve.Y(x, c.vdParam.data(), ad);
            EXPECT_EQ(y, curve.Y(x));
            // Three-parameter curves leave ad[3] unset, so the loop has to stop at NumParams.
            for (int i = 0; i < curve.NumParams(); ++i) {
                SCOPED_TRACE(testing::Message() << "type " << c.eType << " x " << x << " p" << i);
                std::vector<double> vdUp(c.vdParam), vdDown(c.vdParam);
                // The step grows with the parameter: 2e-6 for a height of 2, 1e-6 for a width of
                // 0.7. A much smaller step would drown the difference in rounding error, a much
                // larger one would add truncation error.
                const double h = 1e-6 * std::max(1.0, std::fabs(c.vdParam[i]));
                vdUp[i] += h;
                vdDown[i] -= h;
                const double dNumeric = (curve.Y(x, vdUp.data()) - curve.Y(x, vdDown.data())) / (2.0 * h);
                EXPECT_NEAR(ad[i], dNumeric, 1e-7 * std::max(1.0, std::fabs(dNumeric)));
            }
        }
    }
}

// For these three types the width is the half width at half maximum, whatever the shape: height 3
// falls to 1.5 at 2 ± 0.5.
TEST(NumParamCurve, HalfHeightAtOneWidthFromTheCentre) {
    for (const CNumParamCurve &c : {MakeCurve(CNumParamCurve::ceLorentzian, {3, 2, 0.5}),
                                    MakeCurve(CNumParamCurve::cePearsonVII, {3, 2, 0.5, 1.7}),
                                    MakeCurve(CNumParamCurve::cePseudoVoigt, {3, 2, 0.5, 0.4})}) {
        SCOPED_TRACE(testing::Message() << "type " << c.Type());
        EXPECT_DOUBLE_EQ(c.Y(2.0), 3.0);
        EXPECT_DOUBLE_EQ(c.Y(2.5), 1.5);
        EXPECT_DOUBLE_EQ(c.Y(1.5), 1.5);
    }
    // The Gaussian's width is its standard deviation instead, so one width out leaves 3 ·
    // exp(-0.5), about 1.82.
    EXPECT_DOUBLE_EQ(MakeCurve(CNumParamCurve::ceGaussian, {3, 2, 0.5}).Y(2.5), 3.0 * std::exp(-0.5));
}

// The fourth parameter is the Lorentzian share: 1 must give the pure Lorentzian, 0 the pure
// Gaussian of equal half width. The tolerance is relative because the values differ widely: at x =
// 0.5 the Gaussian is down to 3 / 512.
TEST(NumParamCurve, PseudoVoigtMixesGaussianAndLorentzian) {
    const CNumParamCurve lorentz = MakeCurve(CNumParamCurve::ceLorentzian, {3, 2, 0.5});
    const CNumParamCurve voigt1 = MakeCurve(CNumParamCurve::cePseudoVoigt, {3, 2, 0.5, 1});
    const CNumParamCurve voigt0 = MakeCurve(CNumParamCurve::cePseudoVoigt, {3, 2, 0.5, 0});
    // The same half width as a Gaussian: sigma = 0.5 / sqrt(2 ln 2).
    const CNumParamCurve gauss =
        MakeCurve(CNumParamCurve::ceGaussian, {3, 2, 0.5 / std::sqrt(2.0 * std::log(2.0))});
    for (double x : {0.5, 1.7, 2.0, 2.9}) {
        SCOPED_TRACE(x);
        EXPECT_NEAR(voigt1.Y(x), lorentz.Y(x), 1e-14 * lorentz.Y(x));
        EXPECT_NEAR(voigt0.Y(x), gauss.Y(x), 1e-14 * gauss.Y(x));
    }
}

TEST(NumParamCurve, LogNormal4NearUnitAsymmetryIsEvaluatedBeside) {
    // At p3 = 1 the value comes from p3' = 1.00001 (0.99999 below 1), corrected by
    // (p3' - p3) dy/dp3(p3'), with the derivatives of p3'.
    struct SCase {
        double dP3, dBeside;
    };
    for (const SCase &c : {SCase{1.0, 1.00001}, SCase{1.000005, 1.00001}, SCase{0.999995, 0.99999}}) {
        SCOPED_TRACE(c.dP3);
        const CNumParamCurve curve = MakeCurve(CNumParamCurve::ceLogNormal4, {2, 1.5, 0.7, c.dP3});
        const double adBeside[4] = {2, 1.5, 0.7, c.dBeside};
        for (double x : {1.1, 1.5, 2.3}) {
            double ad[4], adExpected[4];
            // adBeside stands in for the stored parameters, so the same object yields the
            // reference at the substitute p3 here and, with a null pointer, the result at its own
            // p3 below.
            const double cdYBeside = curve.Y(x, adBeside, adExpected);
            EXPECT_EQ(curve.Y(x, nullptr, ad), cdYBeside + (c.dBeside - c.dP3) * adExpected[3]);
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ(ad[i], adExpected[i]) << "p" << i;
        }
    }
    // Away from 1 nothing is substituted.
    const CNumParamCurve curve = MakeCurve(CNumParamCurve::ceLogNormal4, {2, 1.5, 0.7, 1.00002});
    // 1.00002 must give its own result; if it were still moved to 1.00001, both curves would agree
    // exactly.
    EXPECT_NE(curve.Y(2.3), MakeCurve(CNumParamCurve::ceLogNormal4, {2, 1.5, 0.7, 1.00001}).Y(2.3));
    EXPECT_TRUE(std::isfinite(curve.Y(2.3)));
}

TEST(NumParamCurve, LogNormalsOutsideTheirDomain) {
    // e = 1 + u (p3^2 - 1) / (p2 p3) <= 0 for x <= 0.9375 here: no value and no derivatives.
    const CNumParamCurve ln4 = MakeCurve(CNumParamCurve::ceLogNormal4, {2, 1.5, 0.7, 1.8});
    // With u = x - p1 the factor is (3.24 - 1) / (0.7 · 1.8) = 1.7778, so e reaches 0 at u =
    // -0.5625, which is x = 0.9375. The NaN start values prove that the zeros are really written.
    for (double x : {0.9375 - 1e-9, 0.0, -3.0}) {
        double ad[4] = {cdNaN, cdNaN, cdNaN, cdNaN};
        EXPECT_EQ(ln4.Y(x, nullptr, ad), 0.0);
        for (double d : ad)
            EXPECT_EQ(d, 0.0);
    }
    // Just inside the limit e is about 0.0044, and the value is tiny but still positive.
    EXPECT_GT(ln4.Y(0.94), 0.0);
    // The three-parameter form clamps x and the centre at 1e-9.
    const CNumParamCurve ln3 = MakeCurve(CNumParamCurve::ceLogNormal3, {2, 1.5, 0.4});
    EXPECT_EQ(ln3.Y(0.0), ln3.Y(1e-9));
    EXPECT_EQ(ln3.Y(-5.0), ln3.Y(1e-9));
    // The override puts the centre at -1, which must act exactly like a centre of 1e-9.
    const double adLow[3] = {2, -1, 0.4}, adClamped[3] = {2, 1e-9, 0.4};
    EXPECT_EQ(ln3.Y(0.5, adLow), ln3.Y(0.5, adClamped));
}
