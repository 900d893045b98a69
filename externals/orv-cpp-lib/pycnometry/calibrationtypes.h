#pragma once
// The calibration records of a gas expansion: which chamber is filled first, the volumes of the
// two chambers, and solid bodies of known volume (inserts, the sample cup, calibration
// standards). The instrument's operation records carry them as raw bytes, so their layouts are a
// wire format: little-endian doubles, pinned below.

#include <cstddef>
#include <cstdint>

namespace NPyc {
namespace NP1P2P0 {

enum EFillDirection : std::uint16_t {
    ceFillSample,   // the gas is dosed into the sample chamber first and expands into the other
    ceFillReference // dosed into the reference chamber first and expands into the sample chamber
};

// A solid body: its volume (cm3) at dTemperature (degrees C) and its linear thermal expansion
// coefficient (per degree C).
struct SInsertCalibration {
    double dVolume = 0.0;
    double dTemperature = 20.0;
    double dThermalExpansion = 0.0;
};

// The chamber volumes (cm3) that hold for each fill direction at dTemperature (degrees C), with
// the chambers' linear thermal expansion coefficient (per degree C). "Sample" is the chamber that
// holds the sample; "reference" is the other.
struct SChamberCalibration {
    double dFSVolumeSample = 10.0;
    double dFSVolumeReference = 10.0;
    double dFRVolumeSample = 10.0;
    double dFRVolumeReference = 10.0;
    double dTemperature = 20.0;
    double dThermalExpansion = 0.0;
};

// The two chamber volumes of one fill direction (cm3).
struct SChamberVolumes {
    double dSampleVolume = 0.0;
    double dReferenceVolume = 0.0;
};

// A volume of dVolume at dReferenceC, at dTemperatureC: solids grow by three times their linear
// coefficient.
double VolumeAtTemperature(double dVolume, double dThermalExpansion, double dReferenceC,
                           double dTemperatureC);
// The body's volume at dTemperatureC.
double VolumeAtTemperature(const SInsertCalibration &csBody, double dTemperatureC);

static_assert(sizeof(EFillDirection) == 2);
static_assert(sizeof(SInsertCalibration) == 24);
static_assert(offsetof(SInsertCalibration, dVolume) == 0);
static_assert(offsetof(SInsertCalibration, dTemperature) == 8);
static_assert(offsetof(SInsertCalibration, dThermalExpansion) == 16);
static_assert(sizeof(SChamberCalibration) == 48);
static_assert(offsetof(SChamberCalibration, dFSVolumeSample) == 0);
static_assert(offsetof(SChamberCalibration, dFSVolumeReference) == 8);
static_assert(offsetof(SChamberCalibration, dFRVolumeSample) == 16);
static_assert(offsetof(SChamberCalibration, dFRVolumeReference) == 24);
static_assert(offsetof(SChamberCalibration, dTemperature) == 32);
static_assert(offsetof(SChamberCalibration, dThermalExpansion) == 40);

} // namespace NP1P2P0
} // namespace NPyc
