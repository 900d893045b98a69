#pragma once
// CRTDCal: a Pt1000 resistance thermometer's calibration: raw readings to ohms by a point-slope
// calibration, then ohms to degrees Celsius by the Pt1000 table (linear between whole degrees,
// the end segments extended outside it).
//
// The two table interpolators are shared by the process and move their search position on each
// lookup: a threaded user must serialise the conversions.

#include "num/pointslopecal.h"

class CRTDCal {
public:
    CRTDCal(float flSlope, float flRaw, float flCal) : m_resistanceCal(flSlope, flRaw, flCal) {}

    // The calibration through two readings of known temperature.
    static CRTDCal FromTwoPoints(float flRaw1, float flTempC1, float flRaw2, float flTempC2);

    float CalFromRaw(float flRaw) const;
    float RawFromCal(float flTempC) const;

    // Of the resistance calibration: ohms per raw unit, and the reference point in raw and ohms.
    float Slope() const { return m_resistanceCal.Slope(); }
    std::pair<float, float> Point() const { return m_resistanceCal.Point(); }

private:
    explicit CRTDCal(const CPointSlopeCal &rResistanceCal) : m_resistanceCal(rResistanceCal) {}

    CPointSlopeCal m_resistanceCal;
};
