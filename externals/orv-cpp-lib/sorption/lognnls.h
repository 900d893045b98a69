#pragma once
// CLogNNLS: the least-squares fit of ln Psat(T) = c0 + c1/T + c2 ln T + c3 T + c4 T² over the
// pairs of a CPsatVsT list, cut to n = min(5, pairs) terms (one pair: c0 alone; two: the
// Clausius-Clapeyron line). The solve is Householder triangularisation with column interchanges
// and a pseudo-rank, so that a rank-deficient list (pairs sharing a temperature) still gets the
// solution of minimal length on that rank. A fit with no usable pivot keeps all coefficients 0.

#include "base/orvtypes.h"
#include "sorption/psatvst.h"

#include <vector>

// A uiRows × uiCols matrix of zeros as uiRows row pointers followed by a null pointer; null when
// it cannot be allocated. DeleteMatrix frees it and ignores null.
double **NewMatrix(uint_16 uiRows, uint_16 uiCols);
void DeleteMatrix(double **ptr);

// Non-zero makes every CPsatVsT conversion also check that its fit rises over the stored range,
// with a syslog debug line when it does not; the results stay the same.
extern int debugNNLS;

class CLogNNLS {
public:
    // The list must outlive the fit, which takes at most its first 65,535 pairs.
    explicit CLogNNLS(const NPsatVsT::VData &cvData);

    // Psat at temperature dY.
    double GetX(double dY) const;
    // The temperature at which the fit gives Psat = dX: a step search from the first pair whose
    // fitted Psat exceeds dX back towards the pair before it, until within 1e-5 · dX or after
    // 10,000 steps. The first pair's temperature when that pair is already above dX, the last
    // pair's when none is; 0 with no pair.
    double GetY(double dX) const;
    // Whether the fitted slope d(ln Psat)/dT is not negative at 99 % of the stored range.
    bool Check1stDeriv() const;

    const std::vector<double> &GetCoefficients() const { return m_adCoeff; }

private:
    // Builds the design matrix and solves it; false when the matrix cannot be allocated.
    bool CalcCoefficients();
    // Solves min ‖e c − b‖ over the first ciNumPoints rows into m_adCoeff; returns the pseudo-rank.
    int LeastSquares5d(uint_16 ciNumPoints, double **e, double *b);

    std::vector<double> m_adCoeff;
    const NPsatVsT::VData &m_cvData;
};
