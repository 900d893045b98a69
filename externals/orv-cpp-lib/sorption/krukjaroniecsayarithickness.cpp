/*
 * Supplies the three constants of a thickness curve to shared helpers that store, print and
 * evaluate it. ReadData and WriteData must list the constants in the same order, or saved records
 * come back with their values swapped.
 */
#include "sorption/krukjaroniecsayarithickness.h"

#include "sorption/thicknessequation.h"

using namespace NThicknessEquation;

void CKrukJaroniecSayariThickness::SetDefaults() {
    m_dNumerator = 60.65;
    m_dDenominator = 0.03071;
    m_dExponent = 0.3968;
}

bool CKrukJaroniecSayariThickness::ReadData(std::istream &is) {
    return ReadRecord(is, GetDiskVersion(), m_dNumerator, m_dDenominator, m_dExponent);
}

bool CKrukJaroniecSayariThickness::WriteData(std::ostream &os) {
    return WriteRecord(os, m_dNumerator, m_dDenominator, m_dExponent);
}

CStr CKrukJaroniecSayariThickness::GetName() const { return CStr(32045u); }

void CKrukJaroniecSayariThickness::Print(CReportOptionsTable &rTable) const {
    PrintRows(rTable, 32052, {{32053, 4, m_dNumerator}, {32054, 3, m_dDenominator}, {32055, 3, m_dExponent}});
}

CStr CKrukJaroniecSayariThickness::ToString() const {
    return "t = [ " + FormatG(m_dNumerator, 4) + " / ( " + FormatG(m_dDenominator, 5) + " - log(" +
           RelativePressureText() + ") ) ] ^ " + FormatG(m_dExponent, 4);
}

double CKrukJaroniecSayariThickness::EvalAt(double dPressRel) const {
    // At P = 1 the logarithm is 0, so the defaults give (60.65 / 0.03071)^0.3968, about 20.3
    // ångströms.
    return HarkinsForm(m_dNumerator, m_dDenominator, m_dExponent, dPressRel);
}
