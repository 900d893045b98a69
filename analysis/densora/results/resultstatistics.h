#pragma once
// The numbers every result shows, over the cycles of one run: the sample volume and density
// (mean and population deviation), their extremes, the values of the last cycle; the chamber
// volumes of a calibration; the per-cycle arrays of the Cellumet methods. Pure functions of their
// arguments.
//
// Only cycles whose fExclude is false count, in stored order; nothing else leaves a cycle out.
// A cycle's density is dMass / v for a volume v above 0, else 0; the mean density is the mean of
// the cycle densities. Without a cycle that counts: mean and deviation 0, minimum the largest
// double and maximum its negative, last volume NaN and last density 0. The volumes of an
// SSampleVolData are computed per cycle from its pressures and the analysis block temperature
// (widened to double) with the record's gas, fill direction, chamber calibration and inserts.

#include "pycnometry/calibrationtypes.h"
#include "pycnometry/cellumet.h"
#include "records/resultrecords.h"

#include <utility>
#include <vector>

// The stored cycles of a record, excluded ones included.
inline const TExpansionData &Cycles(const SSampleVolData &csData) { return csData.sExpansion; }
inline const TExpansionDataVolume &Cycles(const SSampleVolDataVolume &csData) { return csData.vsExpansion; }

// The volume of every stored cycle, in stored order.
std::vector<double> CycleVolumes(const SSampleVolData &csData);
std::vector<double> CycleVolumes(const SSampleVolDataVolume &csData);

// (mean, deviation) of the cycle volumes and densities.
std::pair<double, double> CalcSampleVolume(const SSampleVolData &csData);
std::pair<double, double> CalcSampleVolume(const SSampleVolDataVolume &csData);
std::pair<double, double> CalcSampleDensity(const SSampleVolData &csData, double dMass);
std::pair<double, double> CalcSampleDensity(const SSampleVolDataVolume &csData, double dMass);
// (minimum, maximum).
std::pair<double, double> CalcSampleVolumeMinMax(const SSampleVolData &csData);
std::pair<double, double> CalcSampleVolumeMinMax(const SSampleVolDataVolume &csData);
std::pair<double, double> CalcSampleDensityMinMax(const SSampleVolData &csData, double dMass);
std::pair<double, double> CalcSampleDensityMinMax(const SSampleVolDataVolume &csData, double dMass);
// The volume of the last cycle that counts, and the density from it.
double CalcLastSampleVolume(const SSampleVolData &csData);
double CalcLastSampleVolume(const SSampleVolDataVolume &csData);
double CalcLastSampleDensity(const SSampleVolData &csData, double dMass);
double CalcLastSampleDensity(const SSampleVolDataVolume &csData, double dMass);

// The chamber volumes of one fill direction with their population deviations (cm3).
struct SChamberVolumesStdDev {
    double dSampleVolume = 0.0;
    double dSampleVolumeStdDev = 0.0;
    double dReferenceVolume = 0.0;
    double dReferenceVolumeStdDev = 0.0;
};

// The chamber volumes at 20 degrees C from the empty-chamber and standard cycles of one fill
// direction. The lists are paired by index for as many pairs as the longer one has, the shorter
// one reused from its start; every cycle counts, excluded or not. Either list empty: all NaN.
SChamberVolumesStdDev CalcVolumes(NPyc::NP1P2P0::EFillDirection eDir, const TExpansionData &csEmpty,
                                  const TExpansionData &csRef, double dExpansion,
                                  const NPyc::NP1P2P0::SInsertCalibration &csRefVol, bool fHasCup,
                                  const NPyc::NP1P2P0::SInsertCalibration &csCupVol, const CStr &szGas);
// Both fill directions of a calibration, at 20 degrees C with its thermal expansion.
SCalcChamberCalibration CalcChamberVolume(const SVolumeCalData &csData);

// One entry per stored cycle, excluded ones included: volume, P1 and P2 relative to the cycle's P0
// (for an SSampleVolData subtracted in single precision, then widened), the elapsed time in whole
// seconds, the exclusion flag as 1 or 0. dMass is not used.
NPyc::SCellumetRaw CellumetRawFromSampleVolume(const SSampleVolData &csData, double dMass);
NPyc::SCellumetRaw CellumetRawFromSampleVolume(const SSampleVolDataVolume &csData, double dMass);
