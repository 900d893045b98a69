/*
 * Chains a straight line between raw readings and ohms with a table between ohms and degrees, and
 * runs the two in opposite order for the inverse. FromTwoPoints turns its temperatures into ohms
 * first, because the line is fitted in ohms.
 */
#include "num/rtdcal.h"

#include "num/numinterpolate.h"
#include "num/pt1000table.h"

namespace {

// Swapping the table's columns gives the inverse lookup.
const CNumInterpolate c1kRfromT(ciNum1kRTD, cad1kRTDTempC, cad1kRTDResist, CNumInterpolate::ceLinear);
const CNumInterpolate c1kTfromR(ciNum1kRTD, cad1kRTDResist, cad1kRTDTempC, CNumInterpolate::ceLinear);

float ResistanceFromTemp(float flTempC) { return static_cast<float>(c1kRfromT.Interpolate(flTempC)); }

} // namespace

CRTDCal CRTDCal::FromTwoPoints(float flRaw1, float flTempC1, float flRaw2, float flTempC2) {
    return CRTDCal(CPointSlopeCal::FromTwoPoints(flRaw1, ResistanceFromTemp(flTempC1), flRaw2,
                                                 ResistanceFromTemp(flTempC2)));
}

float CRTDCal::CalFromRaw(float flRaw) const {
    float flOhm = m_resistanceCal.CalFromRaw(flRaw);
    return static_cast<float>(c1kTfromR.Interpolate(flOhm));
}

float CRTDCal::RawFromCal(float flTempC) const {
    return m_resistanceCal.RawFromCal(ResistanceFromTemp(flTempC));
}
