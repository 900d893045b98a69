#pragma once
// CPointSlopeCal: a straight-line calibration through one reference point with a slope, raw
// readings to calibrated values and back. All arithmetic is single precision; CalFromRaw is one
// fused multiply-add.

#include <utility>

class CPointSlopeCal {
public:
    CPointSlopeCal(float flSlope, float flRaw, float flCal)
        : m_flSlope(flSlope), m_flRaw(flRaw), m_flCal(flCal) {}

    // The line through both points; equal raw values give slope 0 through the first point.
    static CPointSlopeCal FromTwoPoints(float flRaw1, float flCal1, float flRaw2, float flCal2);

    float CalFromRaw(float flRaw) const;
    // With a slope of exactly 0 this is the reference point's calibrated value.
    float RawFromCal(float flCal) const;
    // Re-zeroing: a new reference point, the same slope.
    void SetZero(float flRaw, float flCal);

    float Slope() const { return m_flSlope; }
    std::pair<float, float> Point() const { return {m_flRaw, m_flCal}; }

private:
    float m_flSlope;
    float m_flRaw;
    float m_flCal;
};
