#pragma once
// The volume of a sample from the pressures of one gas expansion. Pressures are absolute (psia),
// temperatures in degrees C, volumes in cm3.
//
// The chambers start at P0. The filled chamber is dosed to P1, then the valve between the
// chambers opens and both settle at P2. The gas amount P V / Z is the same before and after, with
// Z of the gas at each pressure, so the free volume of the sample chamber follows from the other
// chamber's volume and the ratio
//     R = (P1/Z1 - P2/Z2) / (P2/Z2 - P0/Z0)   (ideal gas: (P1 - P0) / (P2 - P0) - 1),
// which is (reference volume) / (free sample-chamber volume) when the sample chamber is filled
// first and (free sample-chamber volume) / (reference volume) when the reference chamber is. The
// sample is the chamber's volume less its free volume and the inserts, each volume taken at the
// temperature of the expansion.
//
// Pressures that describe no expansion (P1 = P2, P2 = P0) and values that are not finite give
// NaN; nothing here throws.

#include "base/cstr.h"
#include "pycnometry/calibrationtypes.h"

#include <vector>

namespace NPyc {
namespace NP1P2P0 {

// R above, for the named gas (see GasCompressibilityPsiaKelvin).
double CalcVolumeRatio(double dP0, double dP1, double dP2, double dTempC, const CStr &cszGas);

class CCalcSampleVolume {
public:
    CCalcSampleVolume(const CStr &cszGas, EFillDirection eDirection, const SChamberCalibration &csCal,
                      std::vector<SInsertCalibration> vsInserts = {});
    CCalcSampleVolume(const CStr &cszGas, EFillDirection eDirection, const SChamberCalibration &csCal,
                      const SInsertCalibration &csInsert);
    CCalcSampleVolume(const CStr &cszGas, EFillDirection eDirection, const SChamberCalibration &csCal,
                      const SInsertCalibration &csInsert1, const SInsertCalibration &csInsert2);

    // The sample's volume at dTempC.
    double CalcVolume(double dP0, double dP1, double dP2, double dTempC) const;
    // The sample chamber's volume for the fill direction, at the calibration's temperature.
    double NominalCellVolume() const;

private:
    CStr m_szGas;
    EFillDirection m_eDirection;
    SChamberCalibration m_sCal;
    std::vector<SInsertCalibration> m_vsInserts;
};

} // namespace NP1P2P0
} // namespace NPyc
