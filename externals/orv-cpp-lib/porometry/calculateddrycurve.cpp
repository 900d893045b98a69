/*
 * Fits two models to the upper pressure range of one measured curve and keeps the one with the
 * smaller residual. The constructor does all the work: it picks the curve, selects the points,
 * fits the quadratic and then lets a power law replace it. Each early return leaves the object in
 * a usable state, and GetFlow then evaluates whatever model was stored.
 */
#include "porometry/calculateddrycurve.h"

#include "num/numlinefit.h"
#include "num/numpolynomial.h"
#include "porometry/cfpinterpolate.h"
#include "porometry/nonnegativequadraticfit.h"

#include <algorithm>
#include <cmath>

namespace NCfp {

namespace {

// The fit is made to the points at or above this share of the curve's last pressure.
constexpr double cdFittedShare = 0.75;
// The residual of a quadratic that could not be fitted: any power law beats it.
constexpr double cdNoFitResidual = 1e10;

// Without the test, a negative pressure with a fractional exponent would give NaN, and zero with a
// negative exponent infinity.
double PowerLawFlow(double dC, double dN, double dPressure) {
    return dPressure > 0 ? dC * std::pow(dPressure, dN) : 0;
}

} // namespace

CCalculatedDryCurve::CCalculatedDryCurve(const CPreparedWetDryData &cData) {
    const std::vector<TPressure> &vdWetP = cData.GetWetPressure();
    const std::vector<TFlow> &vdWetF = cData.GetWetFlow();
    if (vdWetP.empty())
        return;
    // The dry curve is fitted when it is long enough and ends above the wet curve.
    const std::vector<TPressure> &vdDryP = cData.GetDryPressure();
    const std::vector<TFlow> &vdDryF = cData.GetDryFlow();
    const size_t nDry = std::min(vdDryP.size(), vdDryF.size());
    const size_t nWet = std::min(vdWetP.size(), vdWetF.size());
    // The division drops the remainder: 40 wet points call for at least 11 dry ones. This test
    // must come first, as the next one indexes the last dry point.
    bool fUseDry = nDry > 2 && nDry > vdWetP.size() / 4;
    if (fUseDry)
        fUseDry = vdDryF[nDry - 1] > LinearAlong(vdWetP, vdWetF)(vdDryP[nDry - 1]);
    const std::vector<TPressure> &vdP = fUseDry ? vdDryP : vdWetP;
    const std::vector<TFlow> &vdF = fUseDry ? vdDryF : vdWetF;
    const size_t n = fUseDry ? nDry : nWet;
    if (n <= 3)
        return;

    std::vector<double> vdX, vdY;
    // With a last pressure of 100, only points from 75 up are fitted. The last point stands for
    // the top of the curve, wherever the highest reading lies.
    const double dLowest = cdFittedShare * vdP[n - 1];
    for (size_t i = 0; i < n; ++i) {
        if (vdP[i] >= dLowest) {
            vdX.push_back(vdP[i]);
            vdY.push_back(vdF[i]);
        }
    }
    const size_t m = vdX.size();
    if (m <= 2)
        return;

    const CNonNegativeQuadraticFit cQuadratic(vdX, vdY);
    if (cQuadratic.IsValid())
        m_eDryCurveModel = ceDryCurveQuadraticForceZero;
    // Stored even when the quadratic is invalid; the model type, not the parameters, tells whether
    // a model exists.
    m_vdParam = {0, cQuadratic.GetLinearCoef(), cQuadratic.GetQuadraticCoef()};
    const double dQuadraticResidual = cQuadratic.IsValid() ? cQuadratic.GetRMSResidual() : cdNoFitResidual;

    // A power law is a straight line in logarithms: the slope is n and the exponential of the
    // intercept is C. Flows 160 at 80 and 200 at 100 give n = 1 and C = 2. Points without a
    // logarithm are left out.
    CNumLineFit cLogFit(CNumLineFit::ceGeneral);
    for (size_t i = 0; i < m; ++i)
        if (vdX[i] > 0 && vdY[i] > 0)
            cLogFit.AddPoint(std::log(vdX[i]), std::log(vdY[i]));
    if (cLogFit.NumberOfPoints() <= 1)
        return;
    cLogFit.CalculateVariance();
    const double dC = std::exp(cLogFit.YIntercept()), dN = cLogFit.Slope();
    double dSum = 0;
    // Residuals are taken in flow, not in logarithms, and over all m points, including those the
    // logarithmic fit left out.
    for (size_t i = 0; i < m; ++i) {
        const double dResidual = vdY[i] - PowerLawFlow(dC, dN, vdX[i]);
        dSum += dResidual * dResidual;
    }
    const double dPowerResidual = std::sqrt(dSum / double(m));
    // A tie keeps the quadratic.
    if (!cQuadratic.IsValid() || dQuadraticResidual > dPowerResidual) {
        m_eDryCurveModel = ceDryCurvePowerLaw;
        m_vdParam = {dC, dN};
    }
}

std::vector<TFlow> CCalculatedDryCurve::GetFlow(const std::vector<TPressure> &vdPressure) const {
    std::vector<TFlow> vdFlow(vdPressure.size());
    if (m_eDryCurveModel == ceDryCurveQuadraticForceZero && m_vdParam.size() == 3) {
        const CNumPolynomial cPoly(m_vdParam[0], m_vdParam[1], m_vdParam[2]);
        for (size_t i = 0; i < vdPressure.size(); ++i)
            vdFlow[i] = TFlow(cPoly.Eval(vdPressure[i]));
    } else if (m_eDryCurveModel == ceDryCurvePowerLaw && m_vdParam.size() == 2) {
        for (size_t i = 0; i < vdPressure.size(); ++i)
            vdFlow[i] = TFlow(PowerLawFlow(m_vdParam[0], m_vdParam[1], vdPressure[i]));
    }
    return vdFlow;
}

} // namespace NCfp
