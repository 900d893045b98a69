/*
 * Fits and evaluates the isotherm Q = Qm b P / (1 + (b P)^t)^(1/t). The constructor hands the
 * points to FitIsotherm with GetTothQAdsWithParams, which returns the quantity and leaves the
 * partial derivatives in the parameters. The fitted members then feed the spreading pressure
 * integral.
 */
#include "sorption/toth.h"

#include "num/numutil.h"
#include "sorption/isothermfit.h"
#include "sorption/spreadingintegral.h"

#include <cmath>

namespace NIsothermModel {

namespace {
// Positions in the parameter vector; the start values in the constructor must keep this order.
enum EParam { ciQm, cib, cit, ciCount };
} // namespace

CToth::CToth(const std::vector<SPressQAds> &vPoints) {
    if (vPoints.size() < 2) {
        m_eStatus = ceCalcFailLessThanTwoPoints;
        return;
    }
    // With t = 1 the fit starts from the Langmuir form Qm b P / (1 + b P).
    const VCurveParam vParam =
        FitIsotherm(vPoints, {{QuantityAtHighestPressure(vPoints), true}, {0.5, true}, {1.0, true}},
                    GetTothQAdsWithParams);
    if (vParam.empty())
        return;
    m_eStatus = ceCalcSuccess;
    m_dQm = vParam[ciQm].da;
    m_db = vParam[cib].da;
    m_dt = vParam[cit].da;
}

double CToth::GetModelQuantityAds(double dP, double dQm, double db, double dt) {
    if (dP <= 0)
        return 0;
    return db * dQm * dP / std::pow(std::pow(db * dP, dt) + 1, 1 / dt);
}

double CToth::GetModelSpreadingPressure(double dP) const {
    // Qm b is the limit of Q / P as P goes to 0, for positive t.
    return SpreadingPressureIntegral([this](double p) { return GetModelQuantityAds(p); }, m_dQm * m_db, dP);
}

double GetTothQAdsWithParams(double dP, VCurveParam &rvParam) {
    if (rvParam.size() != ciCount)
        return 0;
    if (dP <= 0)
        return NothingAdsorbed(rvParam);
    const double Qm = rvParam[ciQm].da, b = rvParam[cib].da, t = rvParam[cit].da;
    const double x = b * dP, s = std::pow(x, t);
    rvParam[ciQm].dDyda = x * std::pow(1 + s, -1 / t);
    rvParam[cib].dDyda = Qm * dP * std::pow(1 + s, -1 - 1 / t);
    // With ln Q = ln(Qm x) - ln(1 + s) / t, this is Q times the derivative of ln Q by t.
    rvParam[cit].dDyda = -Qm * b * dP * std::pow(1 + s, -(t + 1) / t) *
                         (t * s * NNumUtil::SafeLog(x) - (1 + s) * NNumUtil::SafeLog(1 + s)) / (t * t);
    return CToth::GetModelQuantityAds(dP, Qm, b, t);
}

} // namespace NIsothermModel
