/*
 * Scales a volume linearly from its reference temperature to another; the body overload supplies
 * its own calibration values. 10 cm3 at 20 degrees with coefficient 0.0001 becomes 10.03 at 30.
 */
#include "pycnometry/calibrationtypes.h"

namespace NPyc {
namespace NP1P2P0 {

double VolumeAtTemperature(double dVolume, double dThermalExpansion, double dReferenceC,
                           double dTemperatureC) {
    return dVolume * (1 + 3 * dThermalExpansion * (dTemperatureC - dReferenceC));
}

double VolumeAtTemperature(const SInsertCalibration &csBody, double dTemperatureC) {
    return VolumeAtTemperature(csBody.dVolume, csBody.dThermalExpansion, csBody.dTemperature, dTemperatureC);
}

} // namespace NP1P2P0
} // namespace NPyc
