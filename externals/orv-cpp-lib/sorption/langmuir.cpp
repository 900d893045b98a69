/*
 * Fits the Langmuir line once, in the constructor, and answers later queries from the stored Qm
 * and b. These are stored only after every check has passed, so an early return leaves them at 0
 * with the reason in the status.
 */
#include "sorption/langmuir.h"

#include "num/allfinite.h"
#include "num/numutil.h"
#include "sorption/gasconstants.h"
#include "sorption/linefitscatter.h"

#include <cmath>

namespace NIsothermModel {

namespace {
constexpr double cdNm2PerM2 = 1e18;
} // namespace

CLangmuir::CLangmuir(const std::vector<SPressQAds> &vPoints) {
    if (vPoints.size() < 2) {
        m_eStatus = ceCalcFailLessThanTwoPoints;
        return;
    }
    CNumLineFit cFit(CNumLineFit::ceGeneral);
    for (const SPressQAds &r : vPoints)
        if (r.dQ != 0 && std::isfinite(r.dP) && std::isfinite(r.dQ))
            cFit.AddPoint(r.dP, r.dP / r.dQ);
    const bool fScatter = ScaleVariancesByScatter(cFit);
    const double dSlope = cFit.Slope(), dIntercept = cFit.YIntercept();
    if (dSlope == 0) {
        m_eStatus = ceCalcFailSlopeIsZero;
        return;
    }
    if (dIntercept == 0) {
        m_eStatus = ceCalcFailYInterceptIsZero;
        return;
    }
    // Dividing the slope 1/Qm by the intercept 1/(b Qm) leaves b. A slope of 0.1 and an intercept
    // of 0.2 give Qm = 10 and b = 0.5.
    const double dQm = 1 / dSlope, db = dSlope / dIntercept;
    const double dAreaRelError = fScatter ? std::sqrt(cFit.VarSlope()) / dSlope : 0;
    // Sums that overflow (pressures near 1e150 and above) leave no line to take them from.
    if (!NNumUtil::AllFinite({dQm, db, dAreaRelError})) {
        m_eStatus = ceCalcFailNotFinite;
        return;
    }
    m_eStatus = ceCalcSuccess;
    m_dQm = dQm;
    m_db = db;
    m_dAreaRelError = dAreaRelError;
}

double CLangmuir::GetModelQuantityAds(double dP, double dQm, double db) {
    const double dDen = 1 + db * dP;
    return dDen == 0 ? 0 : dQm * db * dP / dDen;
}

double CLangmuir::GetModelSpreadingPressure(double dP) const {
    return m_dQm * NNumUtil::SafeLog(1 + m_db * dP);
}

double CLangmuir::GetSurfaceArea(double dCSA) const {
    // Qm over the molar volume is moles per gram, Avogadro's number turns that into molecules, and
    // each covers dCSA, converted from nm² to m².
    return (dCSA / cdNm2PerM2) * NGas::cdAvogadro * (m_dQm / NGas::cdMolarVolume);
}

} // namespace NIsothermModel
