#include "num/pointslopecal.h"

#include <cmath>

CPointSlopeCal CPointSlopeCal::FromTwoPoints(float flRaw1, float flCal1, float flRaw2, float flCal2) {
    float flSlope = flRaw1 == flRaw2 ? 0.0f : (flCal2 - flCal1) / (flRaw2 - flRaw1);
    return CPointSlopeCal(flSlope, flRaw1, flCal1);
}

// One fused multiply-add: the product and the sum rounded once, the same on every target.
float CPointSlopeCal::CalFromRaw(float flRaw) const { return std::fmaf(m_flSlope, flRaw - m_flRaw, m_flCal); }

float CPointSlopeCal::RawFromCal(float flCal) const {
    if (m_flSlope == 0.0f)
        return m_flCal;
    return (flCal - m_flCal) / m_flSlope + m_flRaw;
}

void CPointSlopeCal::SetZero(float flRaw, float flCal) {
    m_flRaw = flRaw;
    m_flCal = flCal;
}
