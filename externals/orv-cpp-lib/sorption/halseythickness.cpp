/*
 * Evaluates, stores and prints a three-parameter film thickness curve. The constants set by
 * SetDefaults or ReadData feed the value, the report rows and the formula text alike, so these
 * agree.
 */
#include "sorption/halseythickness.h"

#include "sorption/thicknessequation.h"

#include <cmath>

using namespace NThicknessEquation;

void CHalseyThickness::SetDefaults() {
    m_dNumerator = -5.0;
    m_dMultiplier = 3.54;
    m_dExponent = 0.333;
}

bool CHalseyThickness::ReadData(std::istream &is) {
    // The record is positional: this order must stay the same as in WriteData, or the constants
    // change places.
    return ReadRecord(is, GetDiskVersion(), m_dNumerator, m_dMultiplier, m_dExponent);
}

bool CHalseyThickness::WriteData(std::ostream &os) {
    return WriteRecord(os, m_dNumerator, m_dMultiplier, m_dExponent);
}

CStr CHalseyThickness::GetName() const { return CStr(32041u); }

void CHalseyThickness::Print(CReportOptionsTable &rTable) const {
    PrintRows(rTable, 32048, {{32053, 3, m_dNumerator}, {32056, 3, m_dMultiplier}, {32055, 3, m_dExponent}});
}

CStr CHalseyThickness::ToString() const {
    return "t = " + FormatG(m_dMultiplier, 3) + " [ " + FormatG(m_dNumerator, 3) + " / ln(" +
           RelativePressureText() + ") ] ^ " + FormatG(m_dExponent, 3);
}

double CHalseyThickness::EvalAt(double dPressRel) const {
    if (dPressRel < cdLowestPressure)
        return 0;
    // Below P = 1 the logarithm is negative, so a negative numerator keeps the base of the power
    // positive. With the defaults, P = 0.5 gives -5 / -0.693 = 7.21, and 3.54 × 7.21^0.333 is
    // about 6.8.
    return m_dMultiplier * std::pow(m_dNumerator / std::log(dPressRel), m_dExponent);
}
