#include "sorption/spreadingintegral.h"

#include <cmath>

namespace NIsothermModel {

namespace {
constexpr double cdRelTol = 1e-6;
constexpr int ciMaxRefinements = 14;
// A model that gives 0 everywhere is taken as 0 only after this many rounds.
constexpr int ciRoundsBeforeZeroCounts = 6;
} // namespace

double SpreadingPressureIntegral(const std::function<double(double)> &fnQ, double dHenry, double dP) {
    if (!(dP > 0))
        return 0;
    double s = 0.5 * (dHenry + fnQ(dP) / dP) * dP;
    double dPrevious = -1e30;
    // Each refinement adds every midpoint of the current intervals.
    for (int iRound = 1, n = 1;; ++iRound, n *= 2) {
        const double h = dP / n;
        double dSum = 0;
        for (int i = 0; i < n; ++i) {
            const double p = (i + 0.5) * h;
            dSum += fnQ(p) / p;
        }
        s = 0.5 * (s + h * dSum);
        const bool fAgrees = std::fabs(s - dPrevious) < cdRelTol * std::fabs(dPrevious);
        const bool fStaysZero = dPrevious == 0 && s == 0 && iRound >= ciRoundsBeforeZeroCounts;
        if (fAgrees || fStaysZero || iRound == ciMaxRefinements)
            return s;
        dPrevious = s;
    }
}

} // namespace NIsothermModel
