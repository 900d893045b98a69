/*
 * Fits the Sips isotherm to measured points and evaluates the result: FitIsotherm varies three
 * starting values through GetSipsQAdsWithParams, and the fitted values then feed the quantity and
 * the spreading pressure.
 */
#include "sorption/sips.h"

#include "num/numutil.h"
#include "sorption/isothermfit.h"

#include <cmath>

namespace NIsothermModel {

namespace {
// The starting values, the fitted vector and the derivatives all follow this order.
enum EParam { ciQm, cib, cit, ciCount };
} // namespace

CSips::CSips(const std::vector<SPressQAds> &vPoints) {
    if (vPoints.size() < 2) {
        m_eStatus = ceCalcFailLessThanTwoPoints;
        return;
    }
    const VCurveParam vParam =
        FitIsotherm(vPoints, {{QuantityAtHighestPressure(vPoints), true}, {0.5, true}, {1.0, true}},
                    GetSipsQAdsWithParams);
    // Leaves the status uninitialized, so IsValid() is false and the parameters stay 0.
    if (vParam.empty())
        return;
    m_eStatus = ceCalcSuccess;
    m_dQm = vParam[ciQm].da;
    m_db = vParam[cib].da;
    m_dt = vParam[cit].da;
}

double CSips::GetModelQuantityAds(double dP, double dQm, double db, double dt) {
    if (dP <= 0)
        return 0;
    const double a = std::pow(db * dP, dt);
    return dQm * a / (1 + a);
}

double CSips::GetModelSpreadingPressure(double dP) const {
    if (dP <= 0)
        return 0;
    // With a = (bP)^t, dP/P = da/(t a), so the integral of q/P becomes (Qm/t) times that of da/(1
    // + a).
    return m_dQm / m_dt * NNumUtil::SafeLog(1 + std::pow(m_db * dP, m_dt));
}

double GetSipsQAdsWithParams(double dP, VCurveParam &rvParam) {
    if (rvParam.size() != ciCount)
        return 0;
    if (dP <= 0)
        return NothingAdsorbed(rvParam);
    const double Qm = rvParam[ciQm].da, b = rvParam[cib].da, t = rvParam[cit].da;
    const double a = std::pow(b * dP, t);
    const double dOnePlusA2 = (1 + a) * (1 + a);
    rvParam[ciQm].dDyda = a / (1 + a);
    // Chain rule: dq/da = Qm/(1 + a)² times da/db = t a/b.
    rvParam[cib].dDyda = Qm * t * a / (dOnePlusA2 * b);
    rvParam[cit].dDyda = a * Qm * NNumUtil::SafeLog(b * dP) / dOnePlusA2;
    return Qm * a / (1 + a);
}

} // namespace NIsothermModel
