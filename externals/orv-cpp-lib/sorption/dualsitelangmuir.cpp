/*
 * Fits the sum of two Langmuir terms to an isotherm and evaluates the fitted curve. The
 * constructor gives FitIsotherm the starting values and GetDualSiteLangmuirQAdsWithParams as the
 * curve, then copies the fitted parameters into the model. The starting values, the copy and the
 * curve function must all keep the order of EParam.
 */
#include "sorption/dualsitelangmuir.h"

#include "num/numutil.h"
#include "sorption/isothermfit.h"
#include "sorption/langmuir.h"

namespace NIsothermModel {

namespace {
enum EParam { ciQm1, cib1, ciQm2, cib2, ciCount };
} // namespace

CDualSiteLangmuir::CDualSiteLangmuir(const std::vector<SPressQAds> &vPoints) {
    if (vPoints.size() < 2) {
        m_eStatus = ceCalcFailLessThanTwoPoints;
        return;
    }
    // The two capacities start apart, 50 and 5 for a highest quantity of 50; equal starts would
    // give both terms the same derivatives.
    const double dQHighest = QuantityAtHighestPressure(vPoints);
    const VCurveParam vParam =
        FitIsotherm(vPoints, {{dQHighest, true}, {0.5, true}, {dQHighest / 10, true}, {0.5, true}},
                    GetDualSiteLangmuirQAdsWithParams);
    // The status stays ceCalcUninitialized here, so IsValid is false.
    if (vParam.empty())
        return;
    m_eStatus = ceCalcSuccess;
    m_dQm1 = vParam[ciQm1].da;
    m_db1 = vParam[cib1].da;
    m_dQm2 = vParam[ciQm2].da;
    m_db2 = vParam[cib2].da;
}

double CDualSiteLangmuir::GetModelQuantityAds(double dP, double dQm1, double db1, double dQm2, double db2) {
    if (dP <= 0)
        return 0;
    return CLangmuir::GetModelQuantityAds(dP, dQm1, db1) + CLangmuir::GetModelQuantityAds(dP, dQm2, db2);
}

// Each term is the integral of its site's q / P from 0 to dP.
double CDualSiteLangmuir::GetModelSpreadingPressure(double dP) const {
    return m_dQm1 * NNumUtil::SafeLog(1 + m_db1 * dP) + m_dQm2 * NNumUtil::SafeLog(1 + m_db2 * dP);
}

double GetDualSiteLangmuirQAdsWithParams(double dP, VCurveParam &rvParam) {
    if (rvParam.size() != ciCount)
        return 0;
    if (dP <= 0)
        return NothingAdsorbed(rvParam);
    const double Qm1 = rvParam[ciQm1].da, b1 = rvParam[cib1].da;
    const double Qm2 = rvParam[ciQm2].da, b2 = rvParam[cib2].da;
    const double d1 = 1 + b1 * dP, d2 = 1 + b2 * dP;
    // With Qm1 = 10, b1 = 0.5 and P = 2, d1 is 2 and the derivatives are 0.5 by Qm1 and 10 * 2 / 4
    // = 5 by b1.
    rvParam[ciQm1].dDyda = b1 * dP / d1;
    rvParam[cib1].dDyda = Qm1 * dP / (d1 * d1);
    rvParam[ciQm2].dDyda = b2 * dP / d2;
    rvParam[cib2].dDyda = Qm2 * dP / (d2 * d2);
    return CDualSiteLangmuir::GetModelQuantityAds(dP, Qm1, b1, Qm2, b2);
}

} // namespace NIsothermModel
