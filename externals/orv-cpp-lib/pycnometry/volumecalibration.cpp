/*
 * Solves two expansion ratios, one without and one with the standard, for the two chamber volumes.
 * CalcVolumes first refers cup and standard to the temperature of the result, then applies the
 * formula of the fill direction. It keeps no state between calls, and a failure shows as NaN in
 * both volumes.
 */
#include "pycnometry/volumecalibration.h"

#include <cmath>
#include <limits>

namespace NPyc {
namespace NP1P2P0 {

CCalcVolumeCalibration::CCalcVolumeCalibration(EFillDirection eDirection, double dChamberExpansion,
                                               double dVolumeTempC, const SInsertCalibration &csStandard,
                                               bool fHasCup, const SInsertCalibration &csCup)
    : m_eDirection(eDirection), m_dChamberExpansion(dChamberExpansion), m_dVolumeTempC(dVolumeTempC),
      m_sStandard(csStandard), m_fHasCup(fHasCup), m_sCup(csCup) {}

// Growth of a unit volume: 1.5e-5 from 20 to 25 °C gives 1 + 3 × 1.5e-5 × 5 = 1.000225.
double CCalcVolumeCalibration::ChamberFactor(double dTempC) const {
    return VolumeAtTemperature(1.0, m_dChamberExpansion, m_dVolumeTempC, dTempC);
}

double CCalcVolumeCalibration::CupAtVolumeTemperature(double dTempC) const {
    return m_fHasCup ? VolumeAtTemperature(m_sCup, dTempC) / ChamberFactor(dTempC) : 0.0;
}

SChamberVolumes CCalcVolumeCalibration::CalcVolumes(double dRatioEmpty, double dTempEmptyC,
                                                    double dRatioStandard, double dTempStandardC) const {
    const double dCupEmpty = CupAtVolumeTemperature(dTempEmptyC);
    // With both runs at one temperature the cup cancels out and only the standard remains.
    const double dTaken = CupAtVolumeTemperature(dTempStandardC) +
                          VolumeAtTemperature(m_sStandard, dTempStandardC) / ChamberFactor(dTempStandardC) -
                          dCupEmpty;
    SChamberVolumes s;
    auto IsRatio = [](double d) { return std::isfinite(d) && d != 0; };
    if (!IsRatio(dRatioEmpty) || !IsRatio(dRatioStandard)) {
        s.dSampleVolume = s.dReferenceVolume = std::numeric_limits<double>::quiet_NaN();
        return s;
    }
    if (m_eDirection == ceFillSample) {
        // Ratios 10/11 and 2 with a 6 cm³ standard: 6 / (1.1 - 0.5) = 10, then 10 / (10/11) = 11.
        s.dReferenceVolume = dTaken / (1 / dRatioEmpty - 1 / dRatioStandard);
        s.dSampleVolume = s.dReferenceVolume / dRatioEmpty + dCupEmpty;
    } else {
        // Ratios 10/11 and 4/11: 6 / (6/11) = 11, then 10/11 × 11 = 10.
        s.dReferenceVolume = dTaken / (dRatioEmpty - dRatioStandard);
        s.dSampleVolume = dRatioEmpty * s.dReferenceVolume + dCupEmpty;
    }
    // Equal ratios pass the first check but divide by zero above, and are caught here.
    if (!std::isfinite(s.dSampleVolume) || !std::isfinite(s.dReferenceVolume))
        s.dSampleVolume = s.dReferenceVolume = std::numeric_limits<double>::quiet_NaN();
    return s;
}

} // namespace NP1P2P0
} // namespace NPyc
