/*
 * Turns the three pressures of a gas expansion into a sample volume. CalcVolumeRatio corrects each
 * pressure for the real gas and forms the ratio; CalcVolume applies it to the chamber volumes that
 * match the fill direction, then subtracts the free space and the inserts. NaN passes from the
 * first step to the result.
 */
#include "pycnometry/samplevolume.h"

#include "pycnometry/gascompressibility.h"

#include <cmath>
#include <limits>

namespace NPyc {
namespace NP1P2P0 {
namespace {

constexpr double cdZeroCelsiusK = 273.15;
constexpr double cdNaN = std::numeric_limits<double>::quiet_NaN();

} // namespace

double CalcVolumeRatio(double dP0, double dP1, double dP2, double dTempC, const CStr &cszGas) {
    // Needed up front: for a gas taken as ideal, Z is 1 whatever the temperature, so a NaN
    // temperature would otherwise go unnoticed.
    if (!std::isfinite(dTempC))
        return cdNaN;
    const double dKelvin = dTempC + cdZeroCelsiusK;
    const double dN0 = dP0 / GasCompressibilityPsiaKelvin(dP0, dKelvin, cszGas);
    const double dN1 = dP1 / GasCompressibilityPsiaKelvin(dP1, dKelvin, cszGas);
    const double dN2 = dP2 / GasCompressibilityPsiaKelvin(dP2, dKelvin, cszGas);
    const double dFilledLoss = dN1 - dN2, dOtherGain = dN2 - dN0;
    // A zero gain would divide by zero here, and a zero loss would give a ratio of 0, by which
    // CalcVolume divides when the sample chamber is filled first.
    if (!std::isfinite(dFilledLoss) || !std::isfinite(dOtherGain) || dFilledLoss == 0 || dOtherGain == 0)
        return cdNaN;
    const double dRatio = dFilledLoss / dOtherGain;
    // Two finite differences can still overflow when divided.
    return std::isfinite(dRatio) ? dRatio : cdNaN;
}

// The other two constructors delegate here, so one or two inserts end up in the same list.
CCalcSampleVolume::CCalcSampleVolume(const CStr &cszGas, EFillDirection eDirection,
                                     const SChamberCalibration &csCal,
                                     std::vector<SInsertCalibration> vsInserts)
    : m_szGas(cszGas), m_eDirection(eDirection), m_sCal(csCal), m_vsInserts(std::move(vsInserts)) {}

CCalcSampleVolume::CCalcSampleVolume(const CStr &cszGas, EFillDirection eDirection,
                                     const SChamberCalibration &csCal, const SInsertCalibration &csInsert)
    : CCalcSampleVolume(cszGas, eDirection, csCal, std::vector<SInsertCalibration>{csInsert}) {}

CCalcSampleVolume::CCalcSampleVolume(const CStr &cszGas, EFillDirection eDirection,
                                     const SChamberCalibration &csCal, const SInsertCalibration &csInsert1,
                                     const SInsertCalibration &csInsert2)
    : CCalcSampleVolume(cszGas, eDirection, csCal, std::vector<SInsertCalibration>{csInsert1, csInsert2}) {}

double CCalcSampleVolume::CalcVolume(double dP0, double dP1, double dP2, double dTempC) const {
    const double dRatio = CalcVolumeRatio(dP0, dP1, dP2, dTempC, m_szGas);
    if (std::isnan(dRatio))
        return cdNaN;
    const bool fSampleFirst = m_eDirection == ceFillSample;
    // Both chambers scale from the same calibration temperature with the same expansion
    // coefficient.
    auto AtTemperature = [&](double dVolume) {
        return VolumeAtTemperature(dVolume, m_sCal.dThermalExpansion, m_sCal.dTemperature, dTempC);
    };
    const double dCell = AtTemperature(fSampleFirst ? m_sCal.dFSVolumeSample : m_sCal.dFRVolumeSample);
    const double dOther = AtTemperature(fSampleFirst ? m_sCal.dFSVolumeReference : m_sCal.dFRVolumeReference);
    // For an ideal gas at 10, 30 and 15 psia the ratio is 15 / 5 = 3. With 60 cm3 in the other
    // chamber, the free volume is 60 / 3 = 20 cm3 if the sample chamber was filled first, and 60 *
    // 3 = 180 cm3 if not.
    const double dFree = fSampleFirst ? dOther / dRatio : dOther * dRatio;
    double dInserts = 0;
    for (const SInsertCalibration &c : m_vsInserts)
        dInserts += VolumeAtTemperature(c, dTempC);
    const double dVolume = dCell - dFree - dInserts;
    return std::isfinite(dVolume) ? dVolume : cdNaN;
}

// Must pick the same field as CalcVolume does for the cell, but without the temperature
// correction.
double CCalcSampleVolume::NominalCellVolume() const {
    return m_eDirection == ceFillSample ? m_sCal.dFSVolumeSample : m_sCal.dFRVolumeSample;
}

} // namespace NP1P2P0
} // namespace NPyc
