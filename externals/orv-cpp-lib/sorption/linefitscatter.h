#pragma once
// The parameter variances of a least-squares line after a fit (not installed).

#include "num/numlinefit.h"

// Scales the fit's variances by the scatter of its points (CNumLineFit::CalculateVariance) and
// tells whether there was any. Points exactly on the line leave the variances of unit weights,
// as if every point were off by 1: a caller reads the parameters' deviations as 0 then.
inline bool ScaleVariancesByScatter(CNumLineFit &rFit) {
    const bool fScatter = rFit.RMSError() != 0;
    rFit.CalculateVariance();
    return fScatter;
}
