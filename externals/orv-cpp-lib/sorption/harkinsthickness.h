/*
 * Declares a thickness function that is fully described by three constants, changed through
 * defaults, a stream or the reference getters, and read by evaluation and printing.
 */
#pragma once
// CHarkinsThickness: the curve of Harkins and Jura, t = (numerator / (denominator - log P))^exponent
// ångströms, 0 below P = 1e-10.

#include "sorption/thicknessfunction.h"

class CHarkinsThickness : public CThicknessFunction {
public:
    // Construction relies on SetDefaults to give every constant a value, since none has an
    // initialiser; a constant added later belongs there too.
    CHarkinsThickness() { CHarkinsThickness::SetDefaults(); }

    // 13.99, 0.034, 0.5.
    void SetDefaults() override;
    uint_8 GetVersion() const override { return cubVersion; }
    bool ReadData(std::istream &is) override;
    bool WriteData(std::ostream &os) override;

    CStr GetName() const override;
    void Print(CReportOptionsTable &rTable) const override;
    CStr ToString() const override;
    bool OK() const override { return true; }
    double EvalAt(double dPressRel) const override;

    // Returned by reference so that callers can edit the constants in place, without a range
    // check.
    double &GetNumerator() { return m_dNumerator; }
    double &GetDenominator() { return m_dDenominator; }
    double &GetExponent() { return m_dExponent; }

private:
    double m_dNumerator;
    double m_dDenominator;
    double m_dExponent;
};
