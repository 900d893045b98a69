#include "paramcurves.h"
#include "num/numlevmrqfit.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace {

// Exact data of a sum of curves, and the caller's side of a fit.
class CCurveFit {
public:
    CCurveFit(std::vector<CNumParamCurve> vCurves, double dFrom, double dTo) : m_vCurves(std::move(vCurves)) {
        for (const CNumParamCurve &c : m_vCurves)
            m_ma += c.NumParams();
        const int ciPoints = 41;
        for (int i = 0; i < ciPoints; ++i) {
            const double x = dFrom + (dTo - dFrom) * i / (ciPoints - 1);
            double y = 0.0;
            for (const CNumParamCurve &c : m_vCurves)
                y += c.Y(x);
            m_vdX.push_back(x);
            m_vdY.push_back(y);
            m_vdSig.push_back(0.5 + 0.01 * i);
        }
        m_covar.SetDim(m_ma, m_ma);
        m_alpha.SetDim(m_ma, m_ma);
    }

    int Step(std::vector<double> &a, const std::vector<int> &ia) {
        return m_fit.mrqmin(m_vdX.data(), m_vdY.data(), m_vdSig.data(), static_cast<int>(m_vdX.size()),
                            a.data(), ia.data(), m_ma, m_covar, m_alpha, &m_dChisq, m_vCurves.data(),
                            static_cast<int>(m_vCurves.size()), &m_dLambda);
    }

    // Steps until no step improves any more, then makes the final call.
    void Fit(std::vector<double> &a, const std::vector<int> &ia) {
        m_dLambda = -1.0;
        for (int i = 0; i < 200 && m_dLambda < 1e8; ++i)
            ASSERT_EQ(Step(a, ia), 0);
        m_dLambda = 0.0;
        ASSERT_EQ(Step(a, ia), 0);
    }

    int m_ma = 0;
    double m_dChisq = 0.0, m_dLambda = -1.0;
    CNumMatrix<double> m_covar, m_alpha;

private:
    std::vector<CNumParamCurve> m_vCurves;
    std::vector<double> m_vdX, m_vdY, m_vdSig;
    CNumLevMrqFit m_fit;
};

} // namespace

TEST(NumLevMrqFit, RecoversTheParametersOfEveryShape) {
    struct SCase {
        CNumParamCurve::ECurveType eType;
        std::vector<double> vdTrue, vdStart;
        double dFrom, dTo;
    };
    for (const SCase &c :
         {SCase{CNumParamCurve::ceGaussian, {3, 2, 0.5}, {2.5, 2.2, 0.6}, 0.0, 4.0},
          SCase{CNumParamCurve::ceLorentzian, {3, 2, 0.5}, {2.5, 2.2, 0.6}, 0.0, 4.0},
          SCase{CNumParamCurve::ceLogNormal3, {3, 2, 0.3}, {2.5, 2.2, 0.35}, 0.5, 5.0},
          SCase{CNumParamCurve::ceLogNormal4, {3, 2, 0.8, 1.6}, {2.7, 2.1, 0.9, 1.5}, 0.5, 5.0},
          SCase{CNumParamCurve::cePearsonVII, {3, 2, 0.5, 1.8}, {2.5, 2.2, 0.6, 1.5}, 0.0, 4.0},
          SCase{CNumParamCurve::cePseudoVoigt, {3, 2, 0.5, 0.4}, {2.5, 2.2, 0.6, 0.5}, 0.0, 4.0}}) {
        SCOPED_TRACE(testing::Message() << "type " << c.eType);
        CCurveFit fit({MakeCurve(c.eType, c.vdTrue)}, c.dFrom, c.dTo);
        std::vector<double> a = c.vdStart;
        fit.Fit(a, std::vector<int>(a.size(), 1));
        for (size_t i = 0; i < a.size(); ++i)
            EXPECT_NEAR(a[i], c.vdTrue[i], 1e-8) << "p" << i;
        EXPECT_LT(fit.m_dChisq, 1e-20);
    }
}

TEST(NumLevMrqFit, FitsASumOfCurvesWithAFixedParameter) {
    // A Gaussian and a Lorentzian, six parameters one after another; the Lorentzian's width is
    // held at a wrong value, so the others settle where chi-square is least without it.
    CCurveFit fit({MakeCurve(CNumParamCurve::ceGaussian, {3, 2, 0.5}),
                   MakeCurve(CNumParamCurve::ceLorentzian, {1.5, 4, 0.8})},
                  0.0, 6.0);
    ASSERT_EQ(fit.m_ma, 6);
    std::vector<double> a{2.6, 2.1, 0.6, 1.2, 3.9, 0.8};
    fit.Fit(a, {1, 1, 1, 1, 1, 1});
    const std::vector<double> cvdTrue{3, 2, 0.5, 1.5, 4, 0.8};
    for (size_t i = 0; i < a.size(); ++i)
        EXPECT_NEAR(a[i], cvdTrue[i], 1e-8) << "p" << i;

    std::vector<double> aFixed{2.6, 2.1, 0.6, 1.2, 3.9, 0.9};
    const std::vector<int> ciaFixed{1, 1, 1, 1, 1, 0};
    fit.Fit(aFixed, ciaFixed);
    EXPECT_EQ(aFixed[5], 0.9);
    EXPECT_GT(fit.m_dChisq, 1e-6);
    // The covariance is the inverse of the curvature over the fitted parameters, and the fixed
    // parameter's row and column are 0 off the diagonal in both.
    for (int i = 0; i < 6; ++i) {
        for (int j = 0; j < 6; ++j) {
            if (i == 5 || j == 5) {
                if (i != j) {
                    EXPECT_EQ(fit.m_covar(i, j), 0.0);
                    EXPECT_EQ(fit.m_alpha(i, j), 0.0);
                }
                continue;
            }
            double dProduct = 0.0;
            for (int k = 0; k < 5; ++k)
                dProduct += fit.m_covar(i, k) * fit.m_alpha(k, j);
            EXPECT_NEAR(dProduct, i == j ? 1.0 : 0.0, 1e-9) << "(" << i << ", " << j << ")";
        }
    }
}

TEST(NumLevMrqFit, StepsBelowTheLowestParameterAreRejected) {
    // The Lorentzian is held at height 0: every trial parameter set contains that 0, so every
    // step is rejected, lambda grows tenfold per call and the parameters stay.
    CCurveFit fit({MakeCurve(CNumParamCurve::ceGaussian, {3, 2, 0.5}),
                   MakeCurve(CNumParamCurve::ceLorentzian, {1, 4, 0.8})},
                  0.0, 6.0);
    const std::vector<double> cvdStart{2.6, 2.1, 0.6, 0.0, 4.0, 0.8};
    std::vector<double> a = cvdStart;
    const std::vector<int> cia{1, 1, 1, 0, 0, 0};
    fit.m_dLambda = -1.0;
    ASSERT_EQ(fit.Step(a, cia), 0);
    const double cdFirstChisq = fit.m_dChisq;
    EXPECT_GT(cdFirstChisq, 0.0);
    for (double dLambda : {0.01, 0.1, 1.0}) {
        EXPECT_DOUBLE_EQ(fit.m_dLambda, dLambda);
        ASSERT_EQ(fit.Step(a, cia), 0);
        EXPECT_EQ(fit.m_dChisq, cdFirstChisq);
    }
    EXPECT_EQ(a, cvdStart);
}

TEST(NumLevMrqFit, SingularSystemIsPassedOn) {
    // A Lorentzian of height 0 does not move with its centre: the curvature is 0.
    CCurveFit fit({MakeCurve(CNumParamCurve::ceLorentzian, {1, 4, 0.8})}, 0.0, 6.0);
    std::vector<double> a{0.0, 4.0, 0.8};
    fit.m_dLambda = -1.0;
    EXPECT_EQ(fit.Step(a, {0, 1, 0}), 2);
}

TEST(NumLevMrqFit, InconsistentInputIsAnInternalError) {
    const std::vector<std::function<void()>> cvfnCases{
        [] { // matrices smaller than the parameters
            CNumParamCurve c;
            std::vector<double> a{1, 1, 1};
            const int ia[3] = {1, 1, 1};
            const double x[2] = {0, 1}, y[2] = {0, 1}, sig[2] = {1, 1};
            CNumMatrix<double> covar(2, 2), alpha(2, 2);
            double dChisq = 0, dLambda = -1;
            CNumLevMrqFit().mrqmin(x, y, sig, 2, a.data(), ia, 3, covar, alpha, &dChisq, &c, 1, &dLambda);
        },
        [] { // curves with more parameters than given
            CNumParamCurve c[2];
            std::vector<double> a{1, 1, 1, 1};
            const int ia[4] = {1, 1, 1, 1};
            const double x[2] = {0, 1}, y[2] = {0, 1}, sig[2] = {1, 1};
            CNumMatrix<double> covar(4, 4), alpha(4, 4);
            double dChisq = 0, dLambda = -1;
            CNumLevMrqFit().mrqmin(x, y, sig, 2, a.data(), ia, 4, covar, alpha, &dChisq, c, 2, &dLambda);
        },
        [] { // a step of a fit that was never started
            CNumParamCurve c;
            std::vector<double> a{1, 1, 1};
            const int ia[3] = {1, 1, 1};
            const double x[2] = {0, 1}, y[2] = {0, 1}, sig[2] = {1, 1};
            CNumMatrix<double> covar(3, 3), alpha(3, 3);
            double dChisq = 0, dLambda = 0.1;
            CNumLevMrqFit().mrqmin(x, y, sig, 2, a.data(), ia, 3, covar, alpha, &dChisq, &c, 1, &dLambda);
        }};
    for (const auto &fnCase : cvfnCases) {
        NTest::SChildResult r = NTest::RunInChild(fnCase);
        ASSERT_TRUE(r.fExited);
        EXPECT_EQ(r.iExitStatus, 255);
    }
}
