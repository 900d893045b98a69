#pragma once
// CKrukJaroniecSayariThickness: the form of Harkins and Jura with the constants of Kruk, Jaroniec
// and Sayari, t = (numerator / (denominator - log P))^exponent ångströms, 0 below P = 1e-10.

#include "sorption/thicknessfunction.h"

class CKrukJaroniecSayariThickness : public CThicknessFunction {
public:
    CKrukJaroniecSayariThickness() { CKrukJaroniecSayariThickness::SetDefaults(); }

    // 60.65, 0.03071, 0.3968.
    void SetDefaults() override;
    uint_8 GetVersion() const override { return cubVersion; }
    bool ReadData(std::istream &is) override;
    bool WriteData(std::ostream &os) override;

    CStr GetName() const override;
    void Print(CReportOptionsTable &rTable) const override;
    CStr ToString() const override;
    bool OK() const override { return true; }
    double EvalAt(double dPressRel) const override;

    double &GetNumerator() { return m_dNumerator; }
    double &GetDenominator() { return m_dDenominator; }
    double &GetExponent() { return m_dExponent; }

private:
    double m_dNumerator;
    double m_dDenominator;
    double m_dExponent;
};
