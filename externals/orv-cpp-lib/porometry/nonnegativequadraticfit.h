#pragma once
// CNonNegativeQuadraticFit: the least-squares curve y = a·x + b·x² through the origin with a and
// b not negative, the form a measured dry curve takes.

#include <vector>

class CNonNegativeQuadraticFit {
public:
    // Points whose x or y is no finite number are left out, and the residual is over the others.
    // No points left, x and y of different lengths, or a fit that is no finite number (values
    // too large or too small for the solver) leave the fit invalid and all zero.
    CNonNegativeQuadraticFit(std::vector<double> vdX, std::vector<double> vdY);

    bool IsValid() const { return m_fValid; }
    double GetLinearCoef() const { return m_dLinear; }
    double GetQuadraticCoef() const { return m_dQuadratic; }
    double GetRMSResidual() const { return m_dRMSResidual; }

private:
    double m_dLinear = 0;
    double m_dQuadratic = 0;
    double m_dRMSResidual = 0;
    bool m_fValid = false;
};
