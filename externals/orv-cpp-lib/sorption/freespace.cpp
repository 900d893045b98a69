/*
 * Derives a sample tube's free spaces from those of a blank tube by taking off the sample's
 * volume, reduced at each of the two temperatures.
 */
#include "sorption/freespace.h"

#include "sorption/gasconstants.h"
#include "sorption/poandt.h"

namespace {

// The sample volume reduced to standard temperature at dT; 0 where dT is not a temperature.
double ReducedVolume(double dVolume, double dT) {
    return dT > 0 ? dVolume * NGas::cdStandardTemperature / dT : 0.0;
}

} // namespace

CCalculatedFreeSpace::CCalculatedFreeSpace(const CPoAndT &crPoAndT, double dBlankAmbientFS,
                                           double dBlankAnalysisFS, double dSampleMass, double dSampleDensity,
                                           double dFSFactor, double dPortFS)
    : CFreeSpace(dBlankAmbientFS, dBlankAnalysisFS, dFSFactor, dPortFS) {
    // 2 g at 4 g/cm³ take up 0.5 cm³, which counts as 1 cm³ at half the standard temperature, so a
    // cold bath takes off more.
    const double dVs = dSampleDensity > 0 ? dSampleMass / dSampleDensity : 0.0;
    SetFreeSpace(dBlankAmbientFS - ReducedVolume(dVs, crPoAndT.GetAmbientTemperature()),
                 dBlankAnalysisFS - ReducedVolume(dVs, crPoAndT.GetAnalysisTemperature()));
}
