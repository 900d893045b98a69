#pragma once
// The parameter variances of a least-squares line after a fit, and whether its points spread
// along x at all (not installed).

#include "num/numlinefit.h"

#include <limits>

// Scales the fit's variances by the scatter of its points (CNumLineFit::CalculateVariance) and
// tells whether there was any. Points exactly on the line leave the variances of unit weights,
// as if every point were off by 1: a caller reads the parameters' deviations as 0 then.
inline bool ScaleVariancesByScatter(CNumLineFit &rFit) {
    const bool fScatter = rFit.RMSError() != 0;
    rFit.CalculateVariance();
    return fScatter;
}

// Whether the points spread along x enough to carry a line. Points at one x leave a determinant
// S·Sxx − Sx² that is rounding noise rather than 0; summing n points errs by at most about
// 3·n·ε of S·Sxx, so a determinant within 4·n·ε of it has no spread to fit. Call it before
// CalculateVariance; a fit whose sums overflowed is left to its caller's finiteness test.
inline bool SpreadsAlongX(const CNumLineFit &rFit) {
    const double dDet = rFit.m_dS * rFit.m_dSXX - rFit.m_dSX * rFit.m_dSX;
    const double dNoise = 4 * rFit.m_dN * std::numeric_limits<double>::epsilon() * rFit.m_dS * rFit.m_dSXX;
    return !(dDet <= dNoise);
}
