/*
 * Subtracts a repeat isotherm from a primary one at the primary's pressures. DifferentialIsotherm
 * lays a linear interpolation through the repeat points and evaluates it at each primary pressure
 * that lies in the repeat's range or that FindMatchingRow pairs with a repeat row. The remaining
 * rows become (0, 0), so the output keeps the primary's row numbering.
 */
#include "sorption/isotherm.h"

#include "num/numinterpolate.h"

#include <cmath>
#include <limits>
#include <vector>

namespace NIsotherm {

namespace {

// The index of the non-zero value nearest to dTarget, the first on ties; -1 when there is none.
long Nearest(const CColumn &adValues, double dTarget) {
    long iBest = -1;
    double dBest = 0;
    for (size_t i = 0; i < adValues.size(); ++i) {
        if (adValues[i] == 0)
            continue;
        const double d = std::fabs(adValues[i] - dTarget);
        if (iBest < 0 || d < dBest) {
            iBest = static_cast<long>(i);
            dBest = d;
        }
    }
    return iBest;
}

} // namespace

// Two rows match when each is the other's nearest. With primary pressures 0.10 and 0.12 and a
// single repeat at 0.13, row 1 matches repeat row 0, but row 0 gets -1 because 0.13 is nearer to
// 0.12.
int FindMatchingRow(const CColumn &rcvdPrimaryAbsPress, const CColumn &rcvdRepeatAbsPress, int iPrimaryRow) {
    if (iPrimaryRow < 0 || static_cast<size_t>(iPrimaryRow) >= rcvdPrimaryAbsPress.size() ||
        rcvdRepeatAbsPress.empty())
        return -1;
    const long iRepeat = Nearest(rcvdRepeatAbsPress, rcvdPrimaryAbsPress[iPrimaryRow]);
    if (iRepeat < 0)
        return -1;
    return Nearest(rcvdPrimaryAbsPress, rcvdRepeatAbsPress[iRepeat]) == iPrimaryRow
               ? static_cast<int>(iRepeat)
               : -1;
}

bool DifferentialIsotherm(CColumn &adQDiff, CColumn &adPDiff, const CColumn &adQPrimary,
                          const CColumn &adPPrimary, const CColumn &adQRepeat, const CColumn &adPRepeat) {
    // Quantity columns may be longer than their pressure columns; a shorter one fails before the
    // outputs are touched.
    if (adQPrimary.size() < adPPrimary.size() || adQRepeat.size() < adPRepeat.size())
        return false;

    // The repeat points but those at (0, 0), and their pressure range (empty: max 0 <= min).
    std::vector<double> vdP, vdQ;
    double dMin = std::numeric_limits<double>::max(), dMax = -dMin;
    for (size_t i = 0; i < adPRepeat.size(); ++i) {
        if (adPRepeat[i] == 0 && adQRepeat[i] == 0)
            continue;
        vdP.push_back(adPRepeat[i]);
        vdQ.push_back(adQRepeat[i]);
        dMin = std::fmin(dMin, adPRepeat[i]);
        dMax = std::fmax(dMax, adPRepeat[i]);
    }
    if (dMin < 0)
        dMin = 0;
    if (dMax < 0)
        dMax = 0;
    const CNumInterpolate cRepeat(CNumVector<double>(vdP), CNumVector<double>(vdQ),
                                  CNumInterpolate::ceLinear);

    const size_t n = adPPrimary.size();
    adPDiff.resize(n);
    adQDiff.resize(n);
    for (size_t i = 0; i < n; ++i) {
        const double P = adPPrimary[i];
        // Without repeat points dMin is still the largest double and dMax is 0, so the second half
        // accepts any finite pressure from 0 up.
        const bool fInRange = (dMin <= P && P <= dMax) || (dMax <= P && P <= dMin);
        // A paired row may lie just outside the range, where cRepeat is evaluated beyond its end
        // points.
        if (fInRange || FindMatchingRow(adPPrimary, adPRepeat, static_cast<int>(i)) >= 0) {
            adPDiff[i] = P;
            adQDiff[i] = adQPrimary[i] - cRepeat(P);
        } else {
            adPDiff[i] = 0;
            adQDiff[i] = 0;
        }
    }
    return true;
}

} // namespace NIsotherm
