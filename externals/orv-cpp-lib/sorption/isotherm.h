#pragma once
// NIsotherm: the columns of a volumetric analysis turned into an isotherm, point by point:
// measured into absolute pressures (thermal transpiration), absolute into relative pressures and
// back through a P0 source, quantities dosed into quantities adsorbed and back through the free
// space, and a primary and a repeat chemisorption isotherm into their difference.
//
// Units: absolute pressures in mmHg, temperatures in K, quantities dosed in cm³ STP, quantities
// adsorbed in cm³ STP per gram, the sample mass in grams. Free spaces are taken with the port's
// free space included.
//
// Every operation writes its first column (or first two) and reads point i of every input
// column for each point of its driving column (the first input column). It checks first that
// every other input column and per-point record vector is at least as long as the driving
// column, and the forms that divide by the sample mass that it is positive and finite; when a
// check fails it returns false and leaves the output as it was. Otherwise the output is resized
// to the driving column (entries kept until overwritten, new ones 0) and the result is true, but
// for the two pressure conversions, which stop with false at the first point whose P0 is not
// above 0, earlier points written.

#include "base/timeinterval.h"

#include <vector>

class CChemiTemperatureInfo;
class CFreeSpace;
class CGasCalculationHTP;
class CGasCompressibilityBase;
class CPoInfo;
class CTemperatureInfo;

namespace NIsotherm {

using CColumn = std::vector<double>;
using CTimes = std::vector<CTimeInterval>;

// Thermal transpiration between the bath (analysis temperature) and the transducer (ambient
// temperature), from the first point up, switched off for good at the first point whose ratio
// reaches dCorrectionRatioLimit: that point and every later one take the measured pressure. A
// limit of 0 or less corrects nothing.
bool MeasuredToAbsolutePressure(CColumn &adAbsolutePressure, const CColumn &adMeasuredPressure,
                                double dOrificeDiameter, double dMolecularHardSphereDiameter,
                                const CTemperatureInfo &crT, double dCorrectionRatioLimit);
// With each point's own temperatures; the transducer at 298 K where the ambient temperature is
// not above 0. A pressure or analysis temperature not above 0 is copied.
bool MeasuredToAbsolutePressure(CColumn &adAbsolutePressure, const CColumn &adMeasuredPressure,
                                double dOrificeDiameter, double dMolecularHardSphereDiameter,
                                std::vector<CChemiTemperatureInfo> cvT);

// Divided or multiplied by P0 at each point's elapsed time.
bool AbsoluteToRelativePressure(CColumn &adRelativePressure, const CColumn &adAbsolutePressure,
                                const CTimes &aElapsedTime, const CPoInfo &crPo);
bool RelativeToAbsolutePressure(CColumn &adAbsolutePressure, const CColumn &adRelativePressure,
                                const CTimes &aElapsedTime, const CPoInfo &crPo);

// With a non-ideality factor, at the analysis temperature of crT.
bool QuantityAdsorbed(CColumn &adQuantityAdsorbed, const CColumn &adQuantityDosed,
                      const CColumn &adAbsolutePressure, double dSampleMass, const CFreeSpace &crFreeSpace,
                      const CTemperatureInfo &crT, double dNonIdealityFactor, double dNonidealityCorrection);
// With the gas table, corrected for the adsorbed phase's volume by the liquid molar volume
// (cm³/mol; 0 leaves that out). From the first point at which the table has no Z at the ambient
// temperature on, the ambient part is taken at the analysis temperature.
bool QuantityAdsorbed(CColumn &adQuantityAdsorbed, const CColumn &adQuantityDosed,
                      const CColumn &adAbsolutePressure, double dSampleMass, const CFreeSpace &crFreeSpace,
                      const CTemperatureInfo &crT, const CGasCompressibilityBase &crAnlZ,
                      double dLiquidMolarVolume);
// The inverses: total quantities dosed.
bool QuantityDosed(CColumn &adQuantityDosed, const CColumn &adQuantityAdsorbed,
                   const CColumn &adAbsolutePressure, double dSampleMass, const CFreeSpace &crFreeSpace,
                   const CTemperatureInfo &crT, double dNonIdealityFactor, double dNonIdealityCorrection);
bool QuantityDosed(CColumn &adQuantityDosed, const CColumn &adQuantityAdsorbed,
                   const CColumn &adAbsolutePressure, double dSampleMass, const CFreeSpace &crFreeSpace,
                   const CTemperatureInfo &crT, const CGasCompressibilityBase &crAnlZ);

// A single free space, the analysis free space.
bool ZephraQuantityAdsorbed(CColumn &adQuantityAdsorbed, const CColumn &adQuantityDosed,
                            const CColumn &adAbsolutePressure, double dSampleMass,
                            const CFreeSpace &crFreeSpace, double dNonIdealityFactor);
bool ZephraQuantityDosed(CColumn &adQuantityDosed, const CColumn &adQuantityAdsorbed,
                         const CColumn &adAbsolutePressure, double dSampleMass, const CFreeSpace &crFreeSpace,
                         double dNonIdealityFactor);

// Chemisorption with each point's temperatures and the gas table, without the adsorbed phase's
// volume; the ambient part at the analysis temperature where the table has no Z at ambient.
bool ChemiQuantityAdsorbed(CColumn &adQuantityAdsorbed, const CColumn &adQuantityDosed,
                           const CColumn &adAbsolutePressure, double dSampleMass,
                           const CFreeSpace &crFreeSpace, const std::vector<CChemiTemperatureInfo> &crvT,
                           const CGasCompressibilityBase &crAnlZ);
// Through a sample port: the sample at each point's analysis temperature, the port at its
// ambient temperature.
bool HTPChemiQuantityAdsorbed(const CGasCalculationHTP &crGasCalc, CColumn &adQuantityAdsorbed,
                              const CColumn &adQuantityDosed, const CColumn &adAbsolutePressure,
                              double dSampleMass, const CFreeSpace &crFreeSpace,
                              const std::vector<CChemiTemperatureInfo> &crvT,
                              const CGasCompressibilityBase &crAnlZ);
// A single free space of ideal gas.
bool Old7360ChemiQuantityAdsorbed(CColumn &adQuantityAdsorbed, const CColumn &adQuantityDosed,
                                  const CColumn &adAbsolutePressure, double dSampleMass,
                                  const CFreeSpace &crFreeSpace);

// The repeat point whose non-zero pressure is nearest to primary point iPrimaryRow while that
// point is, of the non-zero primary pressures, the nearest to it (first on ties); -1 otherwise.
int FindMatchingRow(const CColumn &rcvdPrimaryAbsPress, const CColumn &rcvdRepeatAbsPress, int iPrimaryRow);

// The primary isotherm less the repeat isotherm interpolated linearly at each primary pressure,
// the repeat's points at (0, 0) left out. A primary point outside the repeat's pressure range
// counts only when it matches a repeat point (FindMatchingRow); otherwise its entries are 0.
// Each quantity column must be as long as its pressure column.
bool DifferentialIsotherm(CColumn &adQDiff, CColumn &adPDiff, const CColumn &adQPrimary,
                          const CColumn &adPPrimary, const CColumn &adQRepeat, const CColumn &adPRepeat);

} // namespace NIsotherm
