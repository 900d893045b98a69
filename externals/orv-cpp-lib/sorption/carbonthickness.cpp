/*
 * Evaluates a quadratic in relative pressure as a film thickness, and stores, prints and formats
 * its three coefficients.
 */
#include "sorption/carbonthickness.h"

#include "sorption/thicknessequation.h"

using namespace NThicknessEquation;

void CCarbonThickness::SetDefaults() {
    m_d2Order = 0.88;
    m_d1Order = 6.45;
    m_d0Order = 2.98;
}

bool CCarbonThickness::ReadData(std::istream &is) {
    // The coefficients come highest order first, as WriteData puts them; reordering one side alone
    // would swap them on reading.
    return ReadRecord(is, GetDiskVersion(), m_d2Order, m_d1Order, m_d0Order);
}

bool CCarbonThickness::WriteData(std::ostream &os) {
    return WriteRecord(os, m_d2Order, m_d1Order, m_d0Order);
}

CStr CCarbonThickness::GetName() const { return CStr(32042u); }

void CCarbonThickness::Print(CReportOptionsTable &rTable) const {
    PrintRows(rTable, 32049, {{32059, 3, m_d0Order}, {32058, 4, m_d1Order}, {32057, 4, m_d2Order}});
}

CStr CCarbonThickness::ToString() const {
    const CStr szUnit = RelativePressureText();
    return "t = " + FormatG(m_d0Order, 4) + " + " + FormatG(m_d1Order, 4) + " (" + szUnit + ") + " +
           FormatG(m_d2Order, 4) + " (" + szUnit + ")\u00B2";
}

double CCarbonThickness::EvalAt(double dPressRel) const {
    // At a relative pressure of 0.5 the default coefficients give 0.22 + 3.225 + 2.98 = 6.425.
    return m_d2Order * dPressRel * dPressRel + m_d1Order * dPressRel + m_d0Order;
}
