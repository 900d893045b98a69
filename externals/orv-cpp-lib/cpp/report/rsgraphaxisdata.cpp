/*
 * Converts between the internal values an axis stores and the values it displays. Every conversion
 * goes through DisplayValue or ConvertToInternal, which consult the inverter at the time of the
 * call. Limits and data range therefore stay internal, and a changed unit choice shows up at the
 * next read without rewriting them.
 */
#include "report/rsgraphaxisdata.h"

#include "base/unitscontext.h"
#include "base/unitselection.h"

int CRSGraphAxisData::GetTitleOrientation() const {
    switch (m_eType) {
    case ceLeft:
        return 900;
    case ceRight:
        return 2700;
    default:
        return 0;
    }
}

CStr CRSGraphAxisData::GetTitleText(bool fAddUnits) const {
    CStr szTitle =
        (m_pUnitContext ? m_pUnitContext : CUnitsContext::GetDefault())->ConvertString(m_TitleText);
    const CStr szLabel = m_Units.DisplayText();
    if (fAddUnits && !szLabel.IsEmpty())
        szTitle += " (" + szLabel + ")";
    return szTitle;
}

void CRSGraphAxisData::SetInverter(std::shared_ptr<CUnitSelection> pSel, int iChoice, double dInvertValue) {
    m_pInvertUnitSel = std::move(pSel);
    m_iSelForInvert = iChoice;
    m_dInvertValue = dInvertValue;
}

bool CRSGraphAxisData::IsInverterActive() const {
    return m_pInvertUnitSel && m_pInvertUnitSel->IsCurrentChoice(m_iSelForInvert);
}

double CRSGraphAxisData::DisplayValue(double dInternal) const {
    return m_Units.DisplayValue(IsInverterActive() ? m_dInvertValue - dInternal : dInternal);
}

// Undoes the steps of DisplayValue in reverse order, units first. Mirroring is its own inverse:
// with a mirror value of 100, 30 becomes 70 and 70 becomes 30.
double CRSGraphAxisData::ConvertToInternal(double dDisplay) const {
    const double dValue = m_Units.ConvertToInternal(dDisplay, {});
    return IsInverterActive() ? m_dInvertValue - dValue : dValue;
}

// An inverter counts here even while its choice is not the current one.
bool CRSGraphAxisData::HasUnitsConversion() const { return m_pInvertUnitSel || m_Units != CUnits(); }

// Mirroring reverses the order of values: the displayed lower end comes from the upper one.
double CRSGraphAxisData::GetMinScale() const {
    // With limits 10 to 30 and a mirror value of 100, the lower end shown is 100 - 30 = 70, before
    // units.
    return DisplayValue(IsInverterActive() ? m_dMaxValue : m_dMinValue);
}

double CRSGraphAxisData::GetMaxScale() const {
    return DisplayValue(IsInverterActive() ? m_dMinValue : m_dMaxValue);
}

// The ends swap before conversion, so the stored minimum stays the lower one: 70 to 90 mirrored at
// 100 is stored as 10 to 30.
void CRSGraphAxisData::SetDisplayMinMaxScale(double dMin, double dMax) {
    const bool fInverted = IsInverterActive();
    m_dMinValue = ConvertToInternal(fInverted ? dMax : dMin);
    m_dMaxValue = ConvertToInternal(fInverted ? dMin : dMax);
}

double CRSGraphAxisData::GetDataMin() const {
    return DisplayValue(IsInverterActive() ? m_dDataMax : m_dDataMin);
}

double CRSGraphAxisData::GetDataMax() const {
    return DisplayValue(IsInverterActive() ? m_dDataMin : m_dDataMax);
}

void CRSGraphAxisData::Setup(const SSetup &cSetup) {
    Setup(cSetup.fIsLinear, cSetup.fMinAuto, cSetup.fMaxAuto, cSetup.dMinValue, cSetup.dMaxValue);
    m_fScaleInverted = cSetup.fScaleInverted;
}

void CRSGraphAxisData::Setup(bool fLinear, bool fAutoScaleMin, bool fAutoScaleMax, double dMin, double dMax) {
    m_fIsLinear = fLinear;
    SetAutoscale(fAutoScaleMin, fAutoScaleMax);
    SetScale(dMin, dMax);
}

void CRSGraphAxisData::MarkInitial() {
    m_dInitMinValue = m_dMinValue;
    m_dInitMaxValue = m_dMaxValue;
    m_fInitMinAuto = m_fMinAuto;
    m_fInitMaxAuto = m_fMaxAuto;
    m_fInitialMarked = true;
}

// The linear or logarithmic choice and the inverted flag are not part of the mark and stay as they
// are.
void CRSGraphAxisData::ReloadInitial() {
    if (!m_fInitialMarked)
        return;
    SetScale(m_dInitMinValue, m_dInitMaxValue);
    SetAutoscale(m_fInitMinAuto, m_fInitMaxAuto);
}
