/*
 * Supplies the constants, record and texts of a thickness curve whose value comes from the shared
 * HarkinsForm. The members are passed on at every call, so a change to one takes effect at the
 * next evaluation.
 */
#include "sorption/harkinsthickness.h"

#include "sorption/thicknessequation.h"

using namespace NThicknessEquation;

void CHarkinsThickness::SetDefaults() {
    m_dNumerator = 13.99;
    m_dDenominator = 0.034;
    m_dExponent = 0.5;
}

bool CHarkinsThickness::ReadData(std::istream &is) {
    // The order of the three values is the stored layout and has to match WriteData.
    return ReadRecord(is, GetDiskVersion(), m_dNumerator, m_dDenominator, m_dExponent);
}

bool CHarkinsThickness::WriteData(std::ostream &os) {
    return WriteRecord(os, m_dNumerator, m_dDenominator, m_dExponent);
}

CStr CHarkinsThickness::GetName() const { return CStr(32040u); }

void CHarkinsThickness::Print(CReportOptionsTable &rTable) const {
    PrintRows(rTable, 32047, {{32053, 4, m_dNumerator}, {32054, 4, m_dDenominator}, {32055, 3, m_dExponent}});
}

CStr CHarkinsThickness::ToString() const {
    return "t = [ " + FormatG(m_dNumerator, 4) + " / ( " + FormatG(m_dDenominator, 4) + " - log(" +
           RelativePressureText() + ") ) ] ^ " + FormatG(m_dExponent, 3);
}

double CHarkinsThickness::EvalAt(double dPressRel) const {
    // Nothing is tested here; the limits at low pressure are left to HarkinsForm, which receives
    // the constants as they stand.
    return HarkinsForm(m_dNumerator, m_dDenominator, m_dExponent, dPressRel);
}
