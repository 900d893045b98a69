/*
 * Offers a thickness curve whose three coefficients can be edited in place, kept as a record and
 * evaluated through the base interface.
 */
#pragma once
// CCarbonThickness: the carbon black STSA curve, t = a2 P² + a1 P + a0 ångströms at every P.

#include "sorption/thicknessfunction.h"

class CCarbonThickness : public CThicknessFunction {
public:
    // The coefficients have no initializers, so this call gives them their first values.
    CCarbonThickness() { CCarbonThickness::SetDefaults(); }

    // 0.88, 6.45, 2.98.
    void SetDefaults() override;
    uint_8 GetVersion() const override { return cubVersion; }
    bool ReadData(std::istream &is) override;
    bool WriteData(std::ostream &os) override;

    CStr GetName() const override;
    void Print(CReportOptionsTable &rTable) const override;
    CStr ToString() const override;
    bool OK() const override { return true; }
    double EvalAt(double dPressRel) const override;

    // Assigning through this reference changes what the next EvalAt returns.
    double &Get2Order() { return m_d2Order; }
    double &Get1Order() { return m_d1Order; }
    double &Get0Order() { return m_d0Order; }

private:
    double m_d2Order;
    double m_d1Order;
    double m_d0Order;
};
