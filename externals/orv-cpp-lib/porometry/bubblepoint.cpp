// The bubble point of CPreparedWetDryData, from the separate bubble-point trace: below 5 psig as
// the highest pressure peak, from 5 psig as the end of the linear pressure rise.

#include "porometry/preparedwetdrydata.h"

#include "num/numlinefit.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace NCfp {

namespace {

// A first wet pressure at or above this takes the high-pressure method, psig.
constexpr double cdHighPressureMethodPsig = 5;
// A peak stands above the points this far before and after it.
constexpr size_t ciPeakReach = 10;
// The high-pressure method needs quarters of at least this many points.
constexpr size_t ciMinQuarterPoints = 20;
// Slopes that differ by less than this ratio count as equal.
constexpr double cdSlopeTolerance = 0.01;
// The rise has ended where the pressure falls this far (relative) below the first quarter's line.
constexpr double cdDeparture = 0.01;
// A first quarter this well correlated is a trustworthy line.
constexpr double cdVeryLinear = 0.999;

struct SMethodResult {
    EBubblePointStatus eStatus;
    std::optional<TPressure> odPressure;
};

SMethodResult LowPressureMethod(const SBubblePointData &cBP) {
    const std::vector<TPressure> &vdP = cBP.vdPressure;
    if (vdP.size() <= 2 * ciPeakReach)
        return {ceBPUseDefault, std::nullopt};
    std::optional<size_t> oiPeak;
    for (size_t i = ciPeakReach; i + ciPeakReach < vdP.size(); ++i) {
        const bool fPeak = vdP[i - ciPeakReach] < vdP[i] && vdP[i] > vdP[i + ciPeakReach];
        if (fPeak && (!oiPeak || vdP[i] > vdP[*oiPeak]))
            oiPeak = i;
    }
    if (!oiPeak)
        return {ceBPAboveRange, std::nullopt};
    return {ceBPCalculated, vdP[*oiPeak]};
}

SMethodResult HighPressureMethod(const SBubblePointData &cBP) {
    const std::vector<TPressure> &vdP = cBP.vdPressure;
    const std::vector<TTime> &vdT = cBP.vdTime;
    const size_t iEnd = vdP.size();
    // Against time when every point has one and they never go back, else against the point index.
    const bool fUseTime = vdT.size() == iEnd && std::is_sorted(vdT.begin(), vdT.end());
    auto x = [&](size_t i) { return fUseTime ? vdT[i].Value() : double(i); };

    const auto it0 =
        std::find_if(vdP.begin(), vdP.end(), [](TPressure d) { return d >= cdHighPressureMethodPsig; });
    if (it0 == vdP.end())
        return {ceBPUseDefault, std::nullopt};
    const size_t i0 = size_t(it0 - vdP.begin());
    const size_t n = iEnd - i0, q = n / 4;
    if (q < ciMinQuarterPoints)
        return {ceBPUseDefault, std::nullopt};
    const size_t i1 = i0 + q, i2 = i0 + n / 2, i3 = i0 + 3 * n / 4;

    auto Fit = [&](size_t iFrom, size_t iTo) {
        CNumLineFit cFit(CNumLineFit::ceGeneral);
        for (size_t i = iFrom; i < iTo; ++i)
            cFit.AddPoint(x(i), vdP[i]);
        return cFit;
    };
    const CNumLineFit cFirst = Fit(i0, i1);
    const double dS1 = cFirst.Slope(), dS2 = Fit(i1, i2).Slope(), dS3 = Fit(i2, i3).Slope(),
                 dS4 = Fit(i3, iEnd).Slope();

    if (dS1 < 0 || dS2 < 0)
        return {ceBPBelowRange, vdP[i1]};
    // A rise that grows steeper has not reached its end within the trace.
    if (dS1 / dS2 + cdSlopeTolerance < 1)
        return {ceBPAboveRange, vdP[i2]};
    if (dS3 > 0 && dS2 / dS3 + cdSlopeTolerance < 1)
        return {ceBPAboveRange, vdP[i3]};
    if (dS3 > 0 && dS4 > 0 && dS3 / dS4 + cdSlopeTolerance < 1)
        return {ceBPAboveRange, vdP.back()};

    const bool fLocalMaximum = dS4 < 0 || 2 * dS4 < dS1;
    const EBubblePointStatus eByFirstLine =
        cFirst.Correlation() > cdVeryLinear ? ceBPCalculated : ceBPBelowRange;
    const size_t iSearchEnd = dS4 < 0 ? i3 : iEnd;
    for (size_t i = i0 + q / 2; i < iSearchEnd; ++i) {
        if (!(vdP[i] > 0))
            continue;
        const double dPredicted = vdP[i0] + dS1 * (x(i) - x(i0));
        if ((dPredicted - vdP[i]) / dPredicted > cdDeparture)
            return {i > i2 ? ceBPCalculated : eByFirstLine, vdP[i]};
    }
    return {fLocalMaximum ? eByFirstLine : ceBPAboveRange, vdP.back()};
}

} // namespace

bool CPreparedWetDryData::InitializeBubblePoint(const SWetDryData &cData) {
    const std::vector<TPressure> &vdWet = cData.sWetCurve.vdPressure;
    if (vdWet.empty()) {
        m_eBPStatus = ceBPErrorUnavailable;
        return false;
    }
    m_dBubblePointPressure = vdWet.front();
    const SMethodResult cResult = vdWet.front() < cdHighPressureMethodPsig
                                      ? LowPressureMethod(cData.sBPData)
                                      : HighPressureMethod(cData.sBPData);
    m_eBPStatus = cResult.eStatus;
    if (cResult.odPressure)
        m_dBubblePointPressure = *cResult.odPressure;
    // A reading that is no number (the first wet pressure, or the trace) gives no bubble point.
    if (!std::isfinite(m_dBubblePointPressure.Value())) {
        m_eBPStatus = ceBPErrorNotFinite;
        m_dBubblePointPressure = TPressure(0);
    }
    return true;
}

} // namespace NCfp
