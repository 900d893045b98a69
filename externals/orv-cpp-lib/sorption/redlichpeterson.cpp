/*
 * Fits the three parameters of the isotherm to measured points and evaluates the resulting curve.
 * The constructor hands the points to FitIsotherm together with GetRedlichPetersonQAdsWithParams,
 * which supplies the value and the parameter derivatives at a pressure. Evaluation and the
 * spreading pressure then use the stored parameters.
 */
#include "sorption/redlichpeterson.h"

#include "num/numutil.h"
#include "sorption/isothermfit.h"
#include "sorption/spreadingintegral.h"

#include <cmath>

namespace NIsothermModel {

namespace {
// These positions must match the order of the starting values in the constructor, since results
// are read back by index.
enum EParam { ciK, cia, cig, ciCount };
} // namespace

CRedlichPeterson::CRedlichPeterson(const std::vector<SPressQAds> &vPoints) {
    if (vPoints.size() < 2) {
        m_eStatus = ceCalcFailLessThanTwoPoints;
        return;
    }
    const VCurveParam vParam =
        FitIsotherm(vPoints, {{1.0, true}, {0.5, true}, {1.0, true}}, GetRedlichPetersonQAdsWithParams);
    if (vParam.empty())
        return;
    m_eStatus = ceCalcSuccess;
    m_dK = vParam[ciK].da;
    m_da = vParam[cia].da;
    m_dg = vParam[cig].da;
}

double CRedlichPeterson::GetModelQuantityAds(double dP, double dK, double da, double dg) {
    if (dP <= 0)
        return 0;
    return dK * dP / (1 + da * std::pow(dP, dg));
}

double CRedlichPeterson::GetModelSpreadingPressure(double dP) const {
    // The integrand q/p cannot be evaluated at p = 0, so its limit there, m_dK, is passed in
    // separately.
    return SpreadingPressureIntegral([this](double p) { return GetModelQuantityAds(p); }, m_dK, dP);
}

double GetRedlichPetersonQAdsWithParams(double dP, VCurveParam &rvParam) {
    if (rvParam.size() != ciCount)
        return 0;
    if (dP <= 0)
        return NothingAdsorbed(rvParam);
    const double K = rvParam[ciK].da, a = rvParam[cia].da, g = rvParam[cig].da;
    const double dDen = 1 + a * std::pow(dP, g), dDen2 = dDen * dDen;
    // P^(g+1) is shared by two derivatives. With K = 1, a = 0.5, g = 1 and P = 2 the denominator
    // is 2, so q = 1, dq/dK = 1 and dq/da = -4/4 = -1.
    const double dPg1 = std::pow(dP, g + 1);
    rvParam[ciK].dDyda = dP / dDen;
    rvParam[cia].dDyda = -K * dPg1 / dDen2;
    rvParam[cig].dDyda = -a * K * dPg1 * NNumUtil::SafeLog(dP) / dDen2;
    return K * dP / dDen;
}

} // namespace NIsothermModel
