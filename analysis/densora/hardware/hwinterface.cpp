/*
 * Builds the fixed reference calibrations from constants on each call, without reading any
 * instrument state.
 */
#include "hardware/hwinterface.h"

#include <cmath>

CRTDCal CHWInterface::NominalTempCal() { return CRTDCal(1.0f, 0.0f, 0.0f); }

CPointSlopeCal CHWInterface::NominalPressureCal() {
    // The single-precision value next above 20.
    return CPointSlopeCal(std::nextafter(20.0f, 21.0f), 0.725f, 14.5f);
}
