#include "pulsechem/peaktrace.h"

#include "num/numlinefit.h"
#include "num/numsmoothsg.h"

#include <algorithm>
#include <cmath>

namespace NPeakTrace {

void Smooth(const std::vector<double> &vdScaled, int ciWidth, double cdSecPerPt,
            std::vector<double> &rvdSmooth, std::vector<double> &rvdSlope) {
    const int n = int(vdScaled.size());
    const int h = ciWidth / 2;
    rvdSmooth.assign(n, 0);
    rvdSlope.assign(n, 0);
    CNumSmoothSG sSG{size_t(h), size_t(h), 1};
    for (int i = 0; i < ciWidth - 1; ++i)
        sSG.AddPoint(vdScaled[i]);
    double dS = 0, dD = 0;
    for (int i = h; i <= n - h - 1; ++i) {
        sSG.AddPoint(vdScaled[i + h]);
        dS = sSG.Smooth();
        dD = sSG.Deriv1();
        rvdSmooth[i] = dS;
        rvdSlope[i] = dD / cdSecPerPt;
        if (i == h) {
            for (int j = 0; j < h; ++j) {
                rvdSmooth[j] = dS - (h - j) * dD;
                rvdSlope[j] = dD / cdSecPerPt;
            }
        }
    }
    const int iLast = n - h - 1;
    for (int i = std::max(n - h, 0); i < n; ++i) {
        rvdSmooth[i] = dS + (i - iLast) * dD;
        rvdSlope[i] = dD / cdSecPerPt;
    }
}

namespace {

// Slope and intercept of the baseline over a flat end.
struct SLine {
    double dSlope = 0;
    double dIntercept = 0;
};

// A fit steeper than this is no baseline.
bool IsTooSteep(double cdSlope, double cdTime) {
    return std::fabs(cdSlope * cdTime) > 5 || std::fabs(cdSlope) > 0.5;
}

} // namespace

bool EstimateBaseline(const double *cadTim, const std::vector<double> &cvdScaled,
                      const std::vector<double> &cvdSmooth, const std::vector<double> &cvdSlope,
                      double cdMaxSlope, SBaseline &rsBaseline) {
    const int n = int(cvdScaled.size());
    const auto IsFlat = [&](int i) { return std::fabs(cvdSlope[i]) <= cdMaxSlope; };

    int iBeg = 0;
    if (IsFlat(0)) {
        while (iBeg + 1 < n - 1 && IsFlat(iBeg + 1))
            ++iBeg;
    }
    SLine sBeg{0, cvdSmooth[0]};
    if (iBeg > 0) {
        const CNumLineFit fit(size_t(iBeg) + 1, cadTim, cvdScaled.data());
        if (IsTooSteep(fit.Slope(), cadTim[iBeg]))
            iBeg = 0;
        else
            sBeg = {fit.Slope(), fit.YIntercept()};
    }

    int iEnd = n - 1;
    if (IsFlat(n - 1)) {
        while (iEnd - 1 >= 1 && IsFlat(iEnd - 1))
            --iEnd;
    }
    SLine sEnd{0, cvdSmooth[n - 1]};
    if (iEnd < n - 1) {
        const int iCount = n - iEnd;
        const CNumLineFit fit(size_t(iCount), cadTim + iEnd, cvdScaled.data() + iEnd);
        // Judged at the time whose index is the number of fitted points, not at the last fitted time.
        if (IsTooSteep(fit.Slope(), cadTim[iCount]))
            iEnd = n - 1;
        else
            sEnd = {fit.Slope(), fit.YIntercept()};
    }

    std::vector<double> &rvdBase = rsBaseline.vdBase;
    rvdBase.assign(n, 0);
    for (int i = 0; i <= iBeg; ++i)
        rvdBase[i] = sBeg.dIntercept + sBeg.dSlope * cadTim[i];
    for (int i = iEnd; i < n; ++i)
        rvdBase[i] = sEnd.dIntercept + sEnd.dSlope * cadTim[i];
    rsBaseline.iBegBase = iBeg;
    rsBaseline.iEndBase = iEnd;
    if (std::fabs(cadTim[iEnd] - cadTim[iBeg]) <= 1e-5)
        return false;
    const double dSlope = iEnd == iBeg ? 0 : (rvdBase[iEnd] - rvdBase[iBeg]) / (cadTim[iEnd] - cadTim[iBeg]);
    for (int i = iBeg + 1; i < iEnd; ++i)
        rvdBase[i] = rvdBase[iBeg] + dSlope * (cadTim[i] - cadTim[iBeg]);
    return true;
}

} // namespace NPeakTrace
