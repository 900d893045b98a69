/*
 * Turns a series of cumulative curves into throat-size distributions, one set for each
 * neighbouring pair. The constructor checks that a pair is ordered before building its set, and
 * the set then walks down the high curve's own diameters, interpolating the low curve at each.
 * Both curves are measured from their values at the cavity dimension, so only the difference in
 * their change below it counts.
 */
#include "sorption/reverbericalc.h"

#include <algorithm>
#include <cmath>

namespace {

// Needs at least one point: with Dim() of 0 the unsigned index would wrap round.
double LargestX(const CNumInterpolate &rCurve) { return rCurve.X(rCurve.Dim() - 1); }

} // namespace

CReverberiCalc::SSet::SSet(const CNumInterpolate &rHigh, const CNumInterpolate &rLow)
    : cdCavityDimension(rHigh.Dim() > 0 ? LargestX(rHigh) : 0.0) {
    if (rHigh.Dim() == 0 || rLow.Dim() == 0)
        return;
    const double D = cdCavityDimension, cdStop = rLow.X(0);
    const double cdLowAtD = rLow.Interpolate(D), cdHighAtD = rHigh.Y(rHigh.Dim() - 1);
    double dPrevD = D, dPrevCumulative = 0;
    // The test runs before the decrement, so the unsigned index covers 0 and still ends the loop.
    for (size_t i = rHigh.Dim(); i-- > 0;) {
        const double d = rHigh.X(i);
        if (d < cdStop)
            break;
        // If the low curve goes from 5 at D to 4.5 at d while the high one goes from 3 to 2, the
        // result is -0.5 - (-1) = 0.5.
        const double dCumulative = rLow.Interpolate(d) - cdLowAtD - (rHigh.Y(i) - cdHighAtD);
        const double dIncrement = dCumulative - dPrevCumulative;
        // On the first pass dPrevD equals d, and a repeated diameter does the same later; the
        // width test avoids dividing by zero. An increment of 0.5 between diameters 10 and 1 gives
        // 0.5 / 9, about 0.056, here and 0.5 per decade below.
        const double dDifferential = dPrevD - d > 1e-9 ? dIncrement / (dPrevD - d) : 0.0;
        double dLogDifferential = 0;
        if (d > 1e-9 && dPrevD > 1e-9) {
            const double cdDecades = std::log10(dPrevD) - std::log10(d);
            if (cdDecades > 1e-9)
                dLogDifferential = dIncrement / cdDecades;
        }
        vPoint.push_back({d, d > 0 ? D / d : 0.0, std::max(0.0, dCumulative), std::max(0.0, dIncrement),
                          std::max(0.0, dDifferential), std::max(0.0, dLogDifferential)});
        dPrevD = d;
        dPrevCumulative = dCumulative;
    }
}

CReverberiCalc::CReverberiCalc(const std::vector<CNumInterpolate> &vCurves) {
    if (vCurves.size() < 2) {
        m_eStatus = ceCalcFailFewerThanTwoInterps;
        return;
    }
    for (size_t k = 1; k < vCurves.size(); ++k) {
        // A middle curve serves twice, as the low curve of one pair and the high curve of the
        // next; three curves give two sets.
        const CNumInterpolate &rHigh = vCurves[k - 1], &rLow = vCurves[k];
        // A curve without points has no largest diameter to order by.
        if (rHigh.Dim() == 0 || rLow.Dim() == 0 || LargestX(rHigh) >= LargestX(rLow)) {
            m_eStatus = ceCalcFailUnordered;
            return;
        }
        m_vSet.emplace_back(rHigh, rLow);
    }
    m_eStatus = ceCalcSuccess;
}
