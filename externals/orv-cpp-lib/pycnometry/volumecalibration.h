#pragma once
// The chamber volumes of one fill direction from two expansions: one with the sample chamber
// empty (or holding only the sample cup) and one with a calibration standard of known volume
// added. Each expansion gives its volume ratio (CalcVolumeRatio); the standard's volume is what
// the free sample-chamber volume lost between them. Volumes in cm3, temperatures in degrees C.
//
// With k(T) = 1 + 3 alpha (T - Tv) for the chambers and the cup's and the standard's own volumes
// at each run's temperature, the volumes at Tv are
//     D  = (Vcup(Ts) + Vstd(Ts)) / k(Ts) - Vcup(Te) / k(Te)
//     sample chamber filled first:     Vref = D / (1/Re - 1/Rs),  Vcell = Vref / Re + Vcup(Te) / k(Te)
//     reference chamber filled first:  Vref = D / (Re - Rs),      Vcell = Re Vref + Vcup(Te) / k(Te)
// for the ratios Re (empty) and Rs (standard) taken at Te and Ts. Ratios that cannot give volumes
// (not finite, 0, or equal) give NaN for both; nothing here throws.

#include "pycnometry/calibrationtypes.h"

namespace NPyc {
namespace NP1P2P0 {

class CCalcVolumeCalibration {
public:
    // dChamberExpansion: the chambers' linear expansion coefficient; dVolumeTempC: the temperature
    // at which the volumes are given (Tv).
    CCalcVolumeCalibration(EFillDirection eDirection, double dChamberExpansion, double dVolumeTempC,
                           const SInsertCalibration &csStandard, bool fHasCup,
                           const SInsertCalibration &csCup);

    SChamberVolumes CalcVolumes(double dRatioEmpty, double dTempEmptyC, double dRatioStandard,
                                double dTempStandardC) const;

private:
    // The cup's volume at dTempC referred to Tv by the chambers' expansion (0 without a cup).
    double CupAtVolumeTemperature(double dTempC) const;
    double ChamberFactor(double dTempC) const;

    EFillDirection m_eDirection;
    double m_dChamberExpansion;
    double m_dVolumeTempC;
    SInsertCalibration m_sStandard;
    bool m_fHasCup;
    SInsertCalibration m_sCup;
};

} // namespace NP1P2P0
} // namespace NPyc
