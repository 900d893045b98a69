#pragma once
// GetModifiedSGDeriv1: the first derivative of a cumulative percentage along evenly spaced
// points, by a Savitzky-Golay window of h points each side and order 2. Before the first point
// the curve counts as 0; past the last it goes on rising by its last step (never falling),
// up to 100.

#include "num/numsmoothsg.h"

#include <algorithm>
#include <vector>

namespace NCfp {

template <typename TQ>
std::vector<double> GetModifiedSGDeriv1(const std::vector<TQ> &vValues, double dSpacing, size_t uiSG) {
    const size_t n = vValues.size(), nWindow = 2 * uiSG + 1;
    std::vector<double> vdValue(vValues.begin(), vValues.end());
    if (n < nWindow || n <= 2)
        return vdValue;
    const double *pdCoef = CNumSmoothSG::FindSmooth(uiSG, uiSG, 2, 1);
    const double dLast = vdValue[n - 1];
    const double dStep = std::max(dLast - vdValue[n - 2], 0.0);
    const auto Value = [&](size_t k) { // k counts from uiSG places before the first point
        if (k < uiSG)
            return 0.0;
        if (k - uiSG < n)
            return vdValue[k - uiSG];
        return std::min(dLast + dStep * double(k - uiSG - n + 1), 100.0);
    };
    const double dDivisor = dSpacing == 0 ? 1 : dSpacing;
    std::vector<double> vdDeriv(n);
    for (size_t i = 0; i < n; ++i) {
        double dSum = 0;
        for (size_t w = 0; w < nWindow; ++w)
            dSum += pdCoef[w] * Value(i + w);
        vdDeriv[i] = dSum / dDivisor;
    }
    return vdDeriv;
}

} // namespace NCfp
