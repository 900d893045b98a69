#pragma once
// CPressureCDF: the cumulative filter flow over pressure. At each wet pressure the wet flow as a
// percentage of the dry flow there (measured and interpolated, or modelled), forced never to
// decrease; flow below the minimum pressure does not count.

#include "porometry/calculateddrycurve.h"
#include "porometry/preparedwetdrydata.h"

#include <utility>
#include <vector>

namespace NCfp {

class CPressureCDF {
public:
    explicit CPressureCDF(const CPreparedWetDryData &cData);

    bool HasDistribution() const { return !m_vdFilterFlowPercent.empty(); }
    // The pressure at which the cumulative filter flow reaches dPercent, with the wet flow there;
    // (0, 0) when it never does. Only pairs of points at or above the minimum pressure whose
    // percentages go from below dPercent to dPercent or above are looked at, so a point exactly on
    // dPercent is its own answer.
    std::pair<TPressure, TFlow> GetPressureFlowAt(TPercent dPercent) const;

    const std::vector<TPressure> &GetPressureVec() const { return m_vdPressure; }
    const std::vector<TFlow> &GetWetFlowVec() const { return m_vdWetFlow; }
    const std::vector<TFlow> &GetDryFlowVec() const { return m_vdDryFlow; }
    const std::vector<TPercent> &GetFilterFlowPercentVec() const { return m_vdFilterFlowPercent; }
    TPressure GetMinimumPressure() const { return m_dPressureMin; }
    CCalculatedDryCurve GetCalculatedDryCurve() const { return m_calculatedDryCurve; }

private:
    std::vector<TPressure> m_vdPressure;
    std::vector<TFlow> m_vdWetFlow;
    std::vector<TFlow> m_vdDryFlow;
    std::vector<TPercent> m_vdFilterFlowPercent;
    CCalculatedDryCurve m_calculatedDryCurve;
    TPressure m_dPressureMin;
};

} // namespace NCfp
