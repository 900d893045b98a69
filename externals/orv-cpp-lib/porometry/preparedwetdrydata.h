#pragma once
// CPreparedWetDryData: the wet and dry curves of one analysis made ready for the later
// calculations (each starting at 0 psig with strictly increasing pressures), and the bubble-point
// pressure with how it was found. Everything is fixed by the constructor.

#include "porometry/cfprecords.h"

#include <cstdint>
#include <vector>

namespace NCfp {

enum EBubblePointStatus : uint16_t {
    ceBPUninitialized = 0,
    ceBPCalculated = 1,
    ceBPBelowRange = 2,
    ceBPAboveRange = 3,
    ceBPUseDefault = 4,
    ceBPErrorUnavailable = 5, // the wet curve has no points
    ceBPErrorNotFinite = 6    // the pressure found is no finite number (a reading that is none)
};

class CPreparedWetDryData {
public:
    // Step analysis: the metered flow is the flow through the sample.
    explicit CPreparedWetDryData(const SWetDryData &cData);
    // Ramp analysis: part of the metered flow fills the chamber of this volume while the pressure
    // rises, and is taken off.
    CPreparedWetDryData(const SWetDryData &cData, TVolume dChamberVolume);

    // More than 4 prepared wet points.
    bool HasWetCurve() const;
    bool IsRampAnalysis() const { return m_cfRampAnalysis; }
    // Also true when there is a wet curve but no dry curve to use.
    bool UseCalculatedDry() const;
    bool HasBubblePoint() const;

    TPressure GetBubblePointPressure() const { return m_dBubblePointPressure; }
    EBubblePointStatus GetBubblePointStatus() const { return m_eBPStatus; }

    const std::vector<TPressure> &GetWetPressure() const { return m_vdWetPressure; }
    const std::vector<TFlow> &GetWetFlow() const { return m_vdWetFlow; }
    const std::vector<TPressure> &GetDryPressure() const { return m_vdDryPressure; }
    const std::vector<TFlow> &GetDryFlow() const { return m_vdDryFlow; }
    // Half the dry flow: where it crosses the wet curve lies the mean flow point.
    std::vector<TFlow> GetHalfDryFlow() const;

private:
    // Sets the bubble-point pressure and status; false when the wet curve has no points.
    bool InitializeBubblePoint(const SWetDryData &cData);

    TPressure m_dBubblePointPressure;
    EBubblePointStatus m_eBPStatus = ceBPUninitialized;
    std::vector<TPressure> m_vdWetPressure;
    std::vector<TFlow> m_vdWetFlow;
    std::vector<TPressure> m_vdDryPressure;
    std::vector<TFlow> m_vdDryFlow;
    const bool m_cfRampAnalysis;
    const bool m_cfUseCalculatedDry;
};

} // namespace NCfp
