/*
 * Turns an isotherm into a t-plot result in one pass: pressures become thicknesses, the points
 * that IsFitted accepts go into a least-squares line, and its slope and intercept become areas and
 * a micropore volume. Calculate drives the steps and returns at the first that fails, leaving a
 * code in m_eResult and the fields of later steps at 0. The stored thicknesses serve both the fit
 * and later IsFitted queries, so both agree on which points took part.
 */
#include "sorption/calctplot.h"

#include "num/allfinite.h"
#include "num/numlinefit.h"
#include "sorption/linefitscatter.h"

#include <algorithm>
#include <cmath>

namespace {

// cm³ per g per ångström to m² per g: 1e10 Å per m over 1e6 cm³ per m³.
constexpr double cdAngstromsPerMetre = 1e10;
constexpr double cdCm3PerM3 = 1e6;

} // namespace

CCalcTPlot::CCalcTPlot()
    : m_cdMin(0), m_cdMax(0), m_cdDCF(0), m_cdSACorrectionFactor(0), m_cdTotSurfArea(0),
      m_cpThickness(nullptr) {}

CCalcTPlot::CCalcTPlot(const SInput &rInput)
    : m_cdMin(rInput.dThicknessMin), m_cdMax(rInput.dThicknessMax), m_cdDCF(rInput.DCF),
      m_cdSACorrectionFactor(rInput.dSACorrectionFactor), m_cdTotSurfArea(rInput.dTotalSurfaceArea),
      m_cpThickness(rInput.pEq), m_vdPress(rInput.vdPress), m_vdQuantAds(rInput.vdQuantAds) {
    Calculate();
}

void CCalcTPlot::Calculate() {
    if (!m_cpThickness || !m_cpThickness->OK()) {
        m_eResult = ceErrNoThicknessFunction;
        return;
    }
    const size_t uiPoints = std::min(m_vdPress.size(), m_vdQuantAds.size());
    if (uiPoints < 2) {
        m_eResult = ceErrToFew;
        return;
    }
    // Thicknesses of all points are stored before one is tested, because IsFitted reads them from
    // the member and answers false beyond its length.
    m_vdThickness.reserve(uiPoints);
    for (size_t i = 0; i < uiPoints; ++i)
        m_vdThickness.push_back(m_cpThickness->EvalAt(m_vdPress[i]));

    std::vector<double> vdT, vdQ;
    for (size_t i = 0; i < uiPoints; ++i) {
        if (IsFitted(i)) {
            vdT.push_back(m_vdThickness[i]);
            vdQ.push_back(m_vdQuantAds[i]);
        }
    }
    if (vdT.size() < 2 || !FitLine(vdT, vdQ)) {
        m_eResult = ceErrToFewFit;
        return;
    }
    DeriveValues();
}

bool CCalcTPlot::FitLine(const std::vector<double> &vdT, const std::vector<double> &vdQ) {
    CNumLineFit cFit(CNumLineFit::ceGeneral);
    for (size_t i = 0; i < vdT.size(); ++i)
        cFit.AddPoint(vdT[i], vdQ[i]);
    // Points at one thickness are no more a line than a single point.
    if (!SpreadsAlongX(cFit))
        return false;
    // When the scaling returns false, both errors are stored as 0 and the line itself still
    // counts.
    const bool fScatter = ScaleVariancesByScatter(cFit);
    m_dSlope = cFit.Slope();
    m_dSlopeErr = fScatter ? std::sqrt(cFit.VarSlope()) : 0;
    m_dYIntercept = cFit.YIntercept();
    m_dYInterceptErr = fScatter ? std::sqrt(cFit.VarYIntercept()) : 0;
    m_dCorrCoef = cFit.Correlation();
    return true;
}

void CCalcTPlot::DeriveValues() {
    // A setting that is no number gives no result, nor does a factor so small that the areas
    // overflow.
    if (!NNumUtil::AllFinite({m_cdDCF, m_cdSACorrectionFactor, m_cdTotSurfArea})) {
        m_eResult = ceErrNotFinite;
        return;
    }
    const double dMicrPoreVol = m_dYIntercept * m_cdDCF;
    const double dMicrPoreVolErr = m_dYInterceptErr * m_cdDCF;
    // The volume does not depend on this factor, so it is stored before returning; going on would
    // divide by 0.
    if (m_cdSACorrectionFactor == 0) {
        m_dMicrPoreVol = dMicrPoreVol;
        m_dMicrPoreVolErr = dMicrPoreVolErr;
        m_eResult = ceErrSACorrectionFactorZero;
        return;
    }
    // A slope of 2, a density factor of 0.0015 and a correction factor of 1 give 0.0015 * 2 * 1e4
    // = 30 m²/g.
    const double dExtSurfArea =
        m_cdDCF * m_dSlope * cdAngstromsPerMetre / (m_cdSACorrectionFactor * cdCm3PerM3);
    const double dAreasErr =
        m_cdDCF * m_dSlopeErr * cdAngstromsPerMetre / (m_cdSACorrectionFactor * cdCm3PerM3);
    const double dMicrPoreArea = m_cdTotSurfArea - dExtSurfArea;
    // The locals are tested together before a member is written, so an overflow in one leaves
    // every derived field at 0.
    if (!NNumUtil::AllFinite({dMicrPoreVol, dMicrPoreVolErr, dExtSurfArea, dAreasErr, dMicrPoreArea})) {
        m_eResult = ceErrNotFinite;
        return;
    }
    m_dMicrPoreVol = dMicrPoreVol;
    m_dMicrPoreVolErr = dMicrPoreVolErr;
    m_dExtSurfArea = dExtSurfArea;
    m_dAreasErr = dAreasErr;
    m_dMicrPoreArea = dMicrPoreArea;
    m_eResult = m_cdTotSurfArea <= 0 ? ceWarnSurfaceAreaZeroOrNegative : ceSuccess;
}

bool CCalcTPlot::MicroPoreAreaOK() const { return m_dMicrPoreVol > 0 && m_dExtSurfArea < m_cdTotSurfArea; }

bool CCalcTPlot::IsFitted(size_t i) const {
    if (i >= m_vdThickness.size())
        return false;
    const double t = m_vdThickness[i], Q = m_vdQuantAds[i];
    // A range limit that is NaN fails the comparison for every thickness, so no point is fitted.
    return std::isfinite(t) && IsThicknessInRange(t) && std::isfinite(Q) && Q >= 0;
}
