#pragma once
// CBroekhoffDeBoerThickness: t is the root of log P = numerator / t² + multiplier × exp(exponent × t),
// found by Newton's method; -1 where there is none.

#include "sorption/thicknessfunction.h"

class CBroekhoffDeBoerThickness : public CThicknessFunction {
public:
    CBroekhoffDeBoerThickness() { CBroekhoffDeBoerThickness::SetDefaults(); }

    // -16.11, 0.1682, -0.1137.
    void SetDefaults() override;
    uint_8 GetVersion() const override { return cubVersion; }
    bool ReadData(std::istream &is) override;
    bool WriteData(std::ostream &os) override;

    CStr GetName() const override;
    void Print(CReportOptionsTable &rTable) const override;
    CStr ToString() const override;
    bool OK() const override { return true; }
    // Newton's method from t = 5, then from t = 1000; -1 when both fail or when the numerator is
    // positive. log P is taken as -10 for P <= 1e-10.
    double EvalAt(double dPressRel) const override;

    double &GetNumerator() { return m_dNumerator; }
    double &GetMultiplier() { return m_dMultiplier; }
    double &GetExponent() { return m_dExponent; }

    // f(t) = t² (q - multiplier × exp(exponent × t)) - numerator, with q = log P, and its derivative.
    double BDBFunc(double q, double t) const;
    double BDBDeriv(double q, double t) const;
    // One Newton pass from dGuess; *pfError tells whether it failed. A pass ends at |f| < 1e-6, at a
    // zero derivative, after 10,000 steps, or after the step at which |t| exceeded 1e6.
    double BDBSolve(double dGuess, double q, bool *pfError) const;

private:
    double m_dNumerator;
    double m_dMultiplier;
    double m_dExponent;
};
