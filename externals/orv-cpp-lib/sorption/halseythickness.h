/*
 * Keeps three editable constants behind the common thickness function interface, through which
 * they are reset, streamed, printed and evaluated.
 */
#pragma once
// CHalseyThickness: t = multiplier × (numerator / ln P)^exponent ångströms, 0 below P = 1e-10
// (and +∞ at P = 1).

#include "sorption/thicknessfunction.h"

class CHalseyThickness : public CThicknessFunction {
public:
    // The members have no initialisers, so SetDefaults must set all three. The qualified name
    // makes plain that this class's own version runs during construction.
    CHalseyThickness() { CHalseyThickness::SetDefaults(); }

    // -5.0, 3.54, 0.333.
    void SetDefaults() override;
    uint_8 GetVersion() const override { return cubVersion; }
    bool ReadData(std::istream &is) override;
    bool WriteData(std::ostream &os) override;

    CStr GetName() const override;
    void Print(CReportOptionsTable &rTable) const override;
    CStr ToString() const override;
    bool OK() const override { return true; }
    double EvalAt(double dPressRel) const override;

    // These references write straight into the members; no value is checked, and the next EvalAt
    // uses it.
    double &GetNumerator() { return m_dNumerator; }
    double &GetMultiplier() { return m_dMultiplier; }
    double &GetExponent() { return m_dExponent; }

private:
    double m_dNumerator;
    double m_dMultiplier;
    double m_dExponent;
};
