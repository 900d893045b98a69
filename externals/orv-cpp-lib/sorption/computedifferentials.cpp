/*
 * Differentiates sampled data by resampling it evenly in log10 of the size, where a fixed-weight
 * formula applies. The points are first put in walking order, then pass through one curve onto the
 * grid, and the grid derivatives pass through a second curve to the requested sizes.
 */
#include "sorption/computedifferentials.h"

#include "num/numinterpolate.h"
#include "num/numutil.h"

#include <cmath>
#include <utility>

namespace {

constexpr size_t cuiGrid = 200;
constexpr double cdLn10 = 2.302585092994046;

// The 9-point least-squares derivative per grid step, with the samples beyond either end taken
// as odd reflections about the end samples (exact for straight lines).
CNumVector<double> GridDerivative(const CNumVector<double> &s) {
    // The reflection reaches four samples inward, so at least five are needed; the caller passes
    // 200.
    const size_t uiLast = s.Dim() - 1;
    auto Sample = [&](size_t k, size_t j, bool fUp) {
        if (fUp)
            return k + j <= uiLast ? s[k + j] : 2.0 * s[uiLast] - s[2 * uiLast - k - j];
        return j <= k ? s[k - j] : 2.0 * s[0] - s[j - k];
    };
    CNumVector<double> vdD(s.Dim());
    for (size_t k = 0; k <= uiLast; ++k) {
        double dSum = 0;
        for (size_t j = 1; j <= 4; ++j)
            dSum += static_cast<double>(j) * (Sample(k, j, true) - Sample(k, j, false));
        // The divisor is 2 * (1 + 4 + 9 + 16) = 60: samples rising by 1 per step sum to 60 and
        // give a derivative of 1.
        vdD[k] = dSum / 60.0;
    }
    return vdD;
}

} // namespace

bool NGasAds::ComputeDifferentials(const CNumVector<double> &crvdX, const CNumVector<double> &crvdY,
                                   const CNumVector<double> &crvdXEval, CNumVector<double> &rvdDeriv,
                                   bool fXAscending, bool fLogResult) {
    const size_t n = crvdX.Dim();
    if (n < 2 || crvdY.Dim() != n)
        return false;
    CNumVector<double> vdU(n), vdW(n);
    for (size_t j = 0; j < n; ++j) {
        const size_t i = fXAscending ? j : n - 1 - j;
        vdU[j] = NNumUtil::SafeLog10(crvdX[i]);
        vdW[j] = crvdY[i];
    }
    // 200 samples span 199 steps, so sizes from 10 to 1000 give h = 2 / 199, about 0.01005.
    const double h = (vdU[n - 1] - vdU[0]) / static_cast<double>(cuiGrid - 1);
    if (h == 0 || !std::isfinite(h))
        return false;

    const CNumInterpolate cCurve(vdU, vdW, CNumInterpolate::ceAkima);
    CNumVector<double> vdG(cuiGrid), vdS(cuiGrid);
    for (size_t k = 0; k < cuiGrid; ++k) {
        vdG[k] = vdU[0] + static_cast<double>(k) * h;
        vdS[k] = cCurve(vdG[k]);
    }
    CNumVector<double> vdD = GridDerivative(vdS);
    // Dividing by h turns a change per step into one per decade; dividing also by X ln 10 gives
    // dY/dX, so at size 10 the extra divisor is about 23.03.
    for (size_t k = 0; k < cuiGrid; ++k)
        vdD[k] /= fLogResult ? h : h * cdLn10 * std::pow(10.0, vdG[k]);

    const CNumInterpolate cDeriv(vdG, vdD, CNumInterpolate::ceAkima);
    CNumVector<double> vdResult(crvdXEval.Dim());
    for (size_t j = 0; j < crvdXEval.Dim(); ++j) {
        const double d = cDeriv(NNumUtil::SafeLog10(crvdXEval[j]));
        vdResult[j] = fXAscending ? d : -d;
    }
    // The output is replaced only after the last read of the inputs, so it may be the same vector
    // as one of them.
    rvdDeriv = std::move(vdResult);
    return true;
}
