/*
 * Works out the quantities adsorbed for the primary, repeat and difference isotherms and the
 * Sinfelt result derived from them. The constructor copies the input, rejects a primary isotherm
 * without data or fit points, and then takes one of two routes depending on whether the primary
 * has one fit point or more. Each route fills the quantities together with flags telling which
 * exist, and the metal table is judged last. The getters only read these stored results, so
 * nothing is recalculated later.
 */
#include "sorption/sinfeltcalc.h"

#include "sorption/linefitscatter.h"

#include <cmath>
#include <tuple>

namespace {

// The line through the points, its parameter variances estimated from their scatter; returns
// its intercept, the quantity at zero pressure.
double Extrapolate(const CSinfeltCalc::CPoints &cvPoints, CNumLineFit &rFit) {
    // The points are added to whatever rFit already holds, so it must arrive empty. The scaling
    // comes after the loop because it works from the scatter of the points.
    for (const auto &p : cvPoints)
        rFit.AddPoint(p.first, p.second);
    ScaleVariancesByScatter(rFit);
    return rFit.YIntercept();
}

// The intercept's variance; 0 for points exactly on their line, whose fit keeps the variances
// of unit weights.
double InterceptVariance(const CNumLineFit &crFit) {
    return crFit.RMSError() != 0 ? crFit.VarYIntercept() : 0.0;
}

} // namespace

CSinfeltCalc::CSinfeltCalc() : m_cMetalCalc(std::vector<SMetalInfo>()) {}

// m_cMetalCalc is const and must be built here, even for input rejected below.
CSinfeltCalc::CSinfeltCalc(const SInput &crInput)
    : m_sPrimary(crInput.sPrimary), m_sRepeat(crInput.sRepeat), m_sDifference(crInput.sDifference),
      m_cMetalCalc(crInput.vsMetalInfo) {
    if (m_sPrimary.allPoints.empty()) {
        m_eResult = ceErrNoPrimaryIsothermData;
        return;
    }
    if (m_sPrimary.fitPoints.empty()) {
        m_eResult = ceErrToFewPrimaryFitPoints;
        return;
    }
    // The primary alone decides the route, however many fit points the other isotherms have.
    m_fSinglePoint = m_sPrimary.fitPoints.size() == 1;
    if (m_fSinglePoint)
        SinglePoint();
    else
        SeveralPoints();

    // The metal checks run after the isotherm work, so a warning leaves the quantities in place.
    // Zero moles is tested first and hides the other warning when both apply.
    if (m_cMetalCalc.GetNumMolesMetal() == 0)
        m_eResult = ceWarnZeroTotalPercentageWeight;
    else if (m_cMetalCalc.GetTotalMetalFraction() == 0)
        m_eResult = ceWarnNoMetalsInTable;
    else
        m_eResult = ceSuccess;
}

void CSinfeltCalc::SinglePoint() {
    std::tie(m_dPrimaryPressure, m_dPrimaryQads) = m_sPrimary.fitPoints.front();
    m_fPrimaryQads = true;
    if (!m_sRepeat.fitPoints.empty()) {
        std::tie(m_dRepeatPressure, m_dRepeatQads) = m_sRepeat.fitPoints.front();
        m_fRepeatQads = true;
    }
    if (!m_sDifference.fitPoints.empty()) {
        std::tie(m_dDiffPressure, m_dDiffQads) = m_sDifference.fitPoints.front();
        m_fDifferenceQads = true;
        m_fSinfeltQads = true;
    }
    // Without a difference point this copies zeros, and m_fSinfeltQads stays false to show that
    // they are no result.
    m_dSinfeltPressure = m_dDiffPressure;
    m_dSinfeltQads = m_dDiffQads;
}

void CSinfeltCalc::SeveralPoints() {
    m_dPrimaryQads = Extrapolate(m_sPrimary.fitPoints, m_PrimaryFit);
    m_fPrimaryQads = true;
    // A line needs two points. A lone repeat point is not used on this route, so there is then no
    // Sinfelt result either.
    if (m_sRepeat.fitPoints.size() >= 2) {
        m_dRepeatQads = Extrapolate(m_sRepeat.fitPoints, m_RepeatFit);
        m_fRepeatQads = true;
    }
    if (m_sDifference.fitPoints.size() >= 2) {
        m_dDiffQads = Extrapolate(m_sDifference.fitPoints, m_DifferenceFit);
        m_fDifferenceQads = true;
    } else if (m_sDifference.fitPoints.size() == 1) {
        // A lone difference point is reported as measured, with its own pressure, while
        // extrapolated results keep a pressure of 0.
        std::tie(m_dDiffPressure, m_dDiffQads) = m_sDifference.fitPoints.front();
        m_fDifferenceQads = true;
    }
    if (m_fPrimaryQads && m_fRepeatQads) {
        m_dSinfeltQads = m_dPrimaryQads - m_dRepeatQads;
        // The variances of a difference add: intercept variances of 0.09 and 0.16 give an error of
        // sqrt(0.25) = 0.5. The difference isotherm's own line plays no part in this result.
        m_dSinfeltQadsError = std::sqrt(InterceptVariance(m_PrimaryFit) + InterceptVariance(m_RepeatFit));
        m_fSinfeltQads = true;
    }
}

// A 0 can be a real quantity or a missing one; HasQuantityAdsorbed tells them apart.
double CSinfeltCalc::GetQuantityAds(EType eType) const {
    switch (eType) {
    case cePrimary:
        return m_dPrimaryQads;
    case ceRepeat:
        return m_dRepeatQads;
    case ceDifference:
        return m_dDiffQads;
    case ceSinfelt:
        return m_dSinfeltQads;
    }
    return 0.0;
}

double CSinfeltCalc::GetPressure(EType eType) const {
    switch (eType) {
    case cePrimary:
        return m_dPrimaryPressure;
    case ceRepeat:
        return m_dRepeatPressure;
    case ceDifference:
        return m_dDiffPressure;
    case ceSinfelt:
        return m_dSinfeltPressure;
    }
    return 0.0;
}

bool CSinfeltCalc::HasQuantityAdsorbed(EType eType) const {
    switch (eType) {
    case cePrimary:
        return m_fPrimaryQads;
    case ceRepeat:
        return m_fRepeatQads;
    case ceDifference:
        return m_fDifferenceQads;
    case ceSinfelt:
        return m_fSinfeltQads;
    }
    return false;
}

// The returned reference lives as long as this object. After the single-point route, or for an
// isotherm with too few fit points, the line has been given no points.
const CNumLineFit &CSinfeltCalc::GetLineFit(EType eType) const {
    switch (eType) {
    case ceRepeat:
        return m_RepeatFit;
    case ceDifference:
    case ceSinfelt:
        return m_DifferenceFit;
    default:
        return m_PrimaryFit;
    }
}
