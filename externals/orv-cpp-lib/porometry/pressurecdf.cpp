/*
 * Turns the prepared wet and dry curves into a never-decreasing percentage of wet flow over dry
 * flow, and finds the pressure that belongs to a percentage. The constructor does the whole
 * calculation: it settles the minimum pressure, gets a dry flow for the wet pressures it keeps,
 * then fills in the percentages, so one index serves all the vectors. The lookup walks
 * neighbouring points and interpolates linearly between them.
 */
#include "porometry/pressurecdf.h"

#include "porometry/cfpinterpolate.h"

#include <algorithm>

namespace NCfp {

namespace {

// Below a bubble point found under the range, flow counts from two thirds of its pressure.
constexpr double cdBelowRangeShare = 0.6666666666666666;

TPressure MinimumPressure(const CPreparedWetDryData &cData) {
    const TPressure dFirst = cData.GetWetPressure().front();
    TPressure dMin = dFirst;
    if (cData.GetBubblePointStatus() == ceBPBelowRange)
        dMin = cData.GetBubblePointPressure() * cdBelowRangeShare;
    else if (cData.HasBubblePoint())
        dMin = cData.GetBubblePointPressure();
    // Never below the first wet reading: a bubble point of 6 found below the range gives 4, but
    // with a first wet pressure of 5 the result is 5.
    return std::max(dMin, dFirst);
}

} // namespace

CPressureCDF::CPressureCDF(const CPreparedWetDryData &cData) {
    if (!cData.HasWetCurve())
        return;
    const std::vector<TPressure> &vdWetP = cData.GetWetPressure();
    const std::vector<TFlow> &vdWetF = cData.GetWetFlow();
    m_dPressureMin = MinimumPressure(cData);
    if (cData.UseCalculatedDry())
        m_calculatedDryCurve = CCalculatedDryCurve(cData);

    std::vector<TFlow> vdDryAtWet;
    if (m_calculatedDryCurve.IsAvailable()) {
        m_vdPressure = vdWetP;
        m_vdWetFlow = vdWetF;
        vdDryAtWet = m_calculatedDryCurve.GetFlow(vdWetP);
    } else {
        const std::vector<TPressure> &vdDryP = cData.GetDryPressure();
        const size_t nDry = std::min(vdDryP.size(), cData.GetDryFlow().size());
        // Without a modelled or a measured dry curve the vectors stay empty, which HasDistribution
        // reports as false.
        if (nDry == 0)
            return;
        const auto cDry = LinearAlong(vdDryP, cData.GetDryFlow());
        for (size_t i = 0; i < vdWetP.size(); ++i) {
            // Wet points outside the measured dry range are dropped, so the dry flow is
            // interpolated and not extended past its ends.
            if (vdWetP[i] >= vdDryP.front() && vdWetP[i] <= vdDryP[nDry - 1]) {
                m_vdPressure.push_back(vdWetP[i]);
                m_vdWetFlow.push_back(vdWetF[i]);
                vdDryAtWet.push_back(cDry(vdWetP[i]));
            }
        }
    }
    m_vdDryFlow = vdDryAtWet;
    double dPrevious = 0;
    for (size_t i = 0; i < m_vdPressure.size(); ++i) {
        const double dWet = m_vdWetFlow[i].Value(), dDry = m_vdDryFlow[i].Value();
        double dPercent = dDry > 0 && m_vdPressure[i] >= m_dPressureMin ? 100 * dWet / dDry : 0;
        // A running maximum: 10, 30, 25, 40 become 10, 30, 30, 40.
        if (i > 0 && dPercent < dPrevious)
            dPercent = dPrevious;
        m_vdFilterFlowPercent.emplace_back(dPercent);
        dPrevious = dPercent;
    }
}

std::pair<TPressure, TFlow> CPressureCDF::GetPressureFlowAt(TPercent dPercent) const {
    const double dTarget = dPercent.Value();
    for (size_t i = 1; i < m_vdFilterFlowPercent.size(); ++i) {
        const double F0 = m_vdFilterFlowPercent[i - 1].Value(), F1 = m_vdFilterFlowPercent[i].Value();
        const double P0 = m_vdPressure[i - 1].Value(), P1 = m_vdPressure[i].Value();
        // A point exactly on the target is the target's point (quantised readings often land there).
        if (P0 < m_dPressureMin || !(F0 < dTarget && dTarget <= F1))
            continue;
        // F0 < dTarget <= F1 rules out a zero divisor. From 40 % at 10 psig to 60 % at 12, a
        // target of 50 gives (50 - 60) * 2 / 20 + 12 = 11, and a target of 60 gives exactly 12.
        const double dPressure = (dTarget - F1) * (P1 - P0) / (F1 - F0) + P1;
        const double W0 = m_vdWetFlow[i - 1].Value(), W1 = m_vdWetFlow[i].Value();
        const double dWetFlow = P1 == P0 ? W0 : W0 + (W1 - W0) * (dPressure - P0) / (P1 - P0);
        return {TPressure(dPressure), TFlow(dWetFlow)};
    }
    return {TPressure(0), TFlow(0)};
}

} // namespace NCfp
