/*
 * Converts whole isotherm columns point by point: measured to absolute pressure, absolute to
 * relative pressure and back, and quantity dosed to quantity adsorbed and back. The functions
 * share no state; each checks its inputs where it has something to check, resizes the output and
 * leaves the gas arithmetic of a single point to CGasCalculation or CGasCalculationHTP. Quantities
 * adsorbed are per unit of sample mass, while the gas calculations work on the whole sample, so
 * the mass is divided out after them or multiplied in before them. A false return means the output
 * must not be used. Pressures have to be made absolute before they go into the quantity functions.
 */
#include "sorption/isotherm.h"

#include "sorption/freespace.h"
#include "sorption/gascalculation.h"
#include "sorption/gascompressibilitytable.h"
#include "sorption/poandt.h"

#include <cmath>

namespace NIsotherm {

namespace {

// The transducer's temperature where a point's ambient temperature is missing.
constexpr double cdDefaultTransducerT = 298.0;

// Whether every other input holds a value for each of the n points of the driving column.
template <typename... TColumns> bool Cover(size_t n, const TColumns &...crColumns) {
    // A longer column passes too; its surplus values are never read, since the driving column
    // alone sets n.
    return ((crColumns.size() >= n) && ...);
}

// The mass is a divisor wherever this is asked. NaN fails the first comparison, infinity the
// second test.
bool UsableMass(double dSampleMass) { return dSampleMass > 0 && std::isfinite(dSampleMass); }

// The output resized to n points, point i set to fnPoint(i).
template <typename Fn> bool Fill(CColumn &rOut, size_t n, Fn fnPoint) {
    // Points are computed in rising order, one call each, which matters to a functor that changes
    // its captured variables. The constant true lets callers return the result directly.
    rOut.resize(n);
    for (size_t i = 0; i < n; ++i)
        rOut[i] = fnPoint(i);
    return true;
}

// Point i of the output set to fnPoint(i, P0) while P0 at its time is above 0.
template <typename Fn>
bool ByPo(CColumn &rOut, const CColumn &adIn, const CTimes &aElapsedTime, const CPoInfo &crPo, Fn fnPoint) {
    // The times are checked before the output is touched, so a false from here leaves rOut as it
    // was.
    if (!Cover(adIn.size(), aElapsedTime))
        return false;
    rOut.resize(adIn.size());
    for (size_t i = 0; i < adIn.size(); ++i) {
        const double dPo = crPo.GetPo(aElapsedTime[i]);
        // Written as a negation so that a NaN P0 fails as well. By now rOut has its new size and
        // holds the points before i, so a failure here leaves it partly filled.
        if (!(dPo > 0))
            return false;
        rOut[i] = fnPoint(adIn[i], dPo);
    }
    return true;
}

// The ambient temperature to take at a pressure: the analysis temperature where the table has
// no Z at the ambient one.
double AmbientWithZ(const CGasCompressibilityBase &crZ, double dP, double dTamb, double dTanl) {
    // A Z of 0 or below, or NaN, selects the analysis temperature. No check is made that the table
    // has a Z there.
    return crZ(dP, dTamb) > 0 ? dTamb : dTanl;
}

} // namespace

// Corrects for thermal transpiration from the first point on until the ratio reported for a point
// reaches dCorrectionRatioLimit; that point and the ones after it keep their measured pressure.
// This suits pressures in rising order: the switch happens once, and a later low pressure is not
// corrected again. With a limit of 0.99 and ratios 0.95, 0.98 and 0.995, points 0 and 1 are
// corrected and point 2 onwards is copied.
bool MeasuredToAbsolutePressure(CColumn &adAbsolutePressure, const CColumn &adMeasuredPressure,
                                double dOrificeDiameter, double dMolecularHardSphereDiameter,
                                const CTemperatureInfo &crT, double dCorrectionRatioLimit) {
    const size_t n = adMeasuredPressure.size();
    adAbsolutePressure.resize(n);
    size_t i = 0;
    // dRatio starts at 0 so that the first point is tried; a limit of 0 or below, or NaN, skips
    // the loop and every pressure is copied.
    for (double dRatio = 0; i < n && dRatio < dCorrectionRatioLimit; ++i) {
        adAbsolutePressure[i] = CGasCalculation::ThermalTranspirationPressure(
            adMeasuredPressure[i], dOrificeDiameter, dMolecularHardSphereDiameter,
            crT.GetAnalysisTemperature(), crT.GetAmbientTemperature(), &dRatio);
        // Breaking here skips the ++i, so the copy loop below starts at this very point and
        // overwrites the corrected value just stored. A NaN ratio ends the correction too.
        if (!(dRatio < dCorrectionRatioLimit))
            break;
    }
    for (; i < n; ++i)
        adAbsolutePressure[i] = adMeasuredPressure[i];
    return true;
}

// Here each point has its own pair of temperatures, and no ratio limit ends the correction: every
// point is judged by itself, so the order of the pressures does not matter.
bool MeasuredToAbsolutePressure(CColumn &adAbsolutePressure, const CColumn &adMeasuredPressure,
                                double dOrificeDiameter, double dMolecularHardSphereDiameter,
                                std::vector<CChemiTemperatureInfo> cvT) {
    if (!Cover(adMeasuredPressure.size(), cvT))
        return false;
    return Fill(adAbsolutePressure, adMeasuredPressure.size(), [&](size_t i) {
        const double P = adMeasuredPressure[i];
        const double dTanl = cvT[i].GetAnalysisTemperature(), dTamb = cvT[i].GetAmbientTemperature();
        // A missing ambient temperature is one that is 0, negative or NaN.
        const double dTx = dTamb > 0 ? dTamb : cdDefaultTransducerT;
        // Without a positive pressure and a positive analysis temperature the point is passed
        // through as measured, so a zero or slightly negative reading stays what it is.
        if (P > 0 && dTanl > 0)
            return CGasCalculation::ThermalTranspirationPressure(P, dOrificeDiameter,
                                                                 dMolecularHardSphereDiameter, dTanl, dTx);
        return P;
    });
}

bool AbsoluteToRelativePressure(CColumn &adRelativePressure, const CColumn &adAbsolutePressure,
                                const CTimes &aElapsedTime, const CPoInfo &crPo) {
    // P0 is looked up at the time of each point, so a drifting saturation pressure is followed. P
    // = 190 at P0 = 760 gives 0.25.
    return ByPo(adRelativePressure, adAbsolutePressure, aElapsedTime, crPo,
                [](double P, double dPo) { return P / dPo; });
}

bool RelativeToAbsolutePressure(CColumn &adAbsolutePressure, const CColumn &adRelativePressure,
                                const CTimes &aElapsedTime, const CPoInfo &crPo) {
    // Undoes AbsoluteToRelativePressure when given the same times and P0 source: 0.25 at P0 = 760
    // gives 190 again.
    return ByPo(adAbsolutePressure, adRelativePressure, aElapsedTime, crPo,
                [](double x, double dPo) { return x * dPo; });
}

bool QuantityAdsorbed(CColumn &adQuantityAdsorbed, const CColumn &adQuantityDosed,
                      const CColumn &adAbsolutePressure, double dSampleMass, const CFreeSpace &crFreeSpace,
                      const CTemperatureInfo &crT, double dNonIdealityFactor, double dNonidealityCorrection) {
    const size_t n = adQuantityDosed.size();
    if (!Cover(n, adAbsolutePressure) || !UsableMass(dSampleMass))
        return false;
    const double dTanl = crT.GetAnalysisTemperature();
    // Gas non-ideality enters through one factor and one correction for all points; the overload
    // below takes it from a compressibility table instead. The free space belongs to the whole
    // sample tube, so the division by mass comes last: 12 adsorbed on a mass of 0.5 becomes 24.
    return Fill(adQuantityAdsorbed, n, [&](size_t i) {
        return CGasCalculation::VolumeAdsorbed(adQuantityDosed[i], crFreeSpace.GetAmbientFS(true),
                                               crFreeSpace.GetAnalysisFS(true), adAbsolutePressure[i], dTanl,
                                               dNonIdealityFactor, dNonidealityCorrection,
                                               crFreeSpace.GetFSFactor()) /
               dSampleMass;
    });
}

bool QuantityAdsorbed(CColumn &adQuantityAdsorbed, const CColumn &adQuantityDosed,
                      const CColumn &adAbsolutePressure, double dSampleMass, const CFreeSpace &crFreeSpace,
                      const CTemperatureInfo &crT, const CGasCompressibilityBase &crAnlZ,
                      double dLiquidMolarVolume) {
    const size_t n = adQuantityDosed.size();
    if (!Cover(n, adAbsolutePressure) || !UsableMass(dSampleMass))
        return false;
    const double dTanl = crT.GetAnalysisTemperature();
    double dTamb = crT.GetAmbientTemperature();
    return Fill(adQuantityAdsorbed, n, [&](size_t i) {
        const double P = adAbsolutePressure[i];
        // dTamb is captured by reference, so a switch to the analysis temperature lasts: from that
        // point on, the remaining points use dTanl as well.
        dTamb = AmbientWithZ(crAnlZ, P, dTamb, dTanl);
        return CGasCalculation::VolumeAdsorbed(adQuantityDosed[i], crFreeSpace.GetAmbientFS(true),
                                               crFreeSpace.GetAnalysisFS(true), P, dTamb, dTanl, crAnlZ,
                                               dLiquidMolarVolume) /
               dSampleMass;
    });
}

bool QuantityDosed(CColumn &adQuantityDosed, const CColumn &adQuantityAdsorbed,
                   const CColumn &adAbsolutePressure, double dSampleMass, const CFreeSpace &crFreeSpace,
                   const CTemperatureInfo &crT, double dNonIdealityFactor, double dNonIdealityCorrection) {
    const size_t n = adQuantityAdsorbed.size();
    if (!Cover(n, adAbsolutePressure))
        return false;
    const double dTanl = crT.GetAnalysisTemperature();
    // The reverse of the factor-based QuantityAdsorbed: the mass is multiplied in first, so 24 per
    // unit mass on 0.5 goes in as 12. Nothing is divided by the mass, which is why it is not
    // tested here.
    return Fill(adQuantityDosed, n, [&](size_t i) {
        return CGasCalculation::QuantityDosed(dSampleMass * adQuantityAdsorbed[i],
                                              crFreeSpace.GetAmbientFS(true), crFreeSpace.GetAnalysisFS(true),
                                              adAbsolutePressure[i], dTanl, dNonIdealityFactor,
                                              dNonIdealityCorrection, crFreeSpace.GetFSFactor());
    });
}

bool QuantityDosed(CColumn &adQuantityDosed, const CColumn &adQuantityAdsorbed,
                   const CColumn &adAbsolutePressure, double dSampleMass, const CFreeSpace &crFreeSpace,
                   const CTemperatureInfo &crT, const CGasCompressibilityBase &crAnlZ) {
    const size_t n = adQuantityAdsorbed.size();
    if (!Cover(n, adAbsolutePressure))
        return false;
    const double dTanl = crT.GetAnalysisTemperature(), dTamb = crT.GetAmbientTemperature();
    // The ambient temperature goes in as given for all points; the switch to the analysis
    // temperature made in QuantityAdsorbed does not take place here.
    return Fill(adQuantityDosed, n, [&](size_t i) {
        return CGasCalculation::VolumeDosed(dSampleMass * adQuantityAdsorbed[i],
                                            crFreeSpace.GetAmbientFS(true), crFreeSpace.GetAnalysisFS(true),
                                            adAbsolutePressure[i], dTamb, dTanl, crAnlZ);
    });
}

bool ZephraQuantityAdsorbed(CColumn &adQuantityAdsorbed, const CColumn &adQuantityDosed,
                            const CColumn &adAbsolutePressure, double dSampleMass,
                            const CFreeSpace &crFreeSpace, double dNonIdealityFactor) {
    const size_t n = adQuantityDosed.size();
    if (!Cover(n, adAbsolutePressure) || !UsableMass(dSampleMass))
        return false;
    // Needs only the analysis free space and one non-ideality factor; neither a temperature nor
    // the ambient free space takes part.
    return Fill(adQuantityAdsorbed, n, [&](size_t i) {
        return CGasCalculation::ZephraQuantityAdsorbed(adQuantityDosed[i], crFreeSpace.GetAnalysisFS(true),
                                                       adAbsolutePressure[i], dNonIdealityFactor) /
               dSampleMass;
    });
}

bool ZephraQuantityDosed(CColumn &adQuantityDosed, const CColumn &adQuantityAdsorbed,
                         const CColumn &adAbsolutePressure, double dSampleMass, const CFreeSpace &crFreeSpace,
                         double dNonIdealityFactor) {
    const size_t n = adQuantityAdsorbed.size();
    if (!Cover(n, adAbsolutePressure))
        return false;
    // Takes the same free space and factor as ZephraQuantityAdsorbed, which must match for a round
    // trip.
    return Fill(adQuantityDosed, n, [&](size_t i) {
        return CGasCalculation::ZephraQuantityDosed(dSampleMass * adQuantityAdsorbed[i],
                                                    crFreeSpace.GetAnalysisFS(true), adAbsolutePressure[i],
                                                    dNonIdealityFactor);
    });
}

bool ChemiQuantityAdsorbed(CColumn &adQuantityAdsorbed, const CColumn &adQuantityDosed,
                           const CColumn &adAbsolutePressure, double dSampleMass,
                           const CFreeSpace &crFreeSpace, const std::vector<CChemiTemperatureInfo> &crvT,
                           const CGasCompressibilityBase &crAnlZ) {
    const size_t n = adQuantityDosed.size();
    // The temperatures are a driving input here, one entry per point, so their count is checked
    // with the pressures.
    if (!Cover(n, adAbsolutePressure, crvT) || !UsableMass(dSampleMass))
        return false;
    return Fill(adQuantityAdsorbed, n, [&](size_t i) {
        const double P = adAbsolutePressure[i];
        const double dTanl = crvT[i].GetAnalysisTemperature();
        // Chosen afresh for each point, so a point without a Z at its ambient temperature does not
        // affect the next one.
        const double dTamb = AmbientWithZ(crAnlZ, P, crvT[i].GetAmbientTemperature(), dTanl);
        // The closing 0.0 stands where QuantityAdsorbed passes its liquid molar volume.
        return CGasCalculation::VolumeAdsorbed(adQuantityDosed[i], crFreeSpace.GetAmbientFS(true),
                                               crFreeSpace.GetAnalysisFS(true), P, dTamb, dTanl, crAnlZ,
                                               0.0) /
               dSampleMass;
    });
}

bool HTPChemiQuantityAdsorbed(const CGasCalculationHTP &crGasCalc, CColumn &adQuantityAdsorbed,
                              const CColumn &adQuantityDosed, const CColumn &adAbsolutePressure,
                              double dSampleMass, const CFreeSpace &crFreeSpace,
                              const std::vector<CChemiTemperatureInfo> &crvT,
                              const CGasCompressibilityBase &crAnlZ) {
    const size_t n = adQuantityDosed.size();
    if (!Cover(n, adAbsolutePressure, crvT) || !UsableMass(dSampleMass))
        return false;
    // Calls a member of the object passed in rather than a static function, so the result also
    // depends on how crGasCalc was set up. The ambient temperature is handed over unchanged, and
    // only the analysis free space is used.
    return Fill(adQuantityAdsorbed, n, [&](size_t i) {
        return crGasCalc.QuantityAdsorbed(adQuantityDosed[i], crFreeSpace.GetAnalysisFS(true),
                                          adAbsolutePressure[i], crvT[i].GetAnalysisTemperature(),
                                          crvT[i].GetAmbientTemperature(), crAnlZ) /
               dSampleMass;
    });
}

bool Old7360ChemiQuantityAdsorbed(CColumn &adQuantityAdsorbed, const CColumn &adQuantityDosed,
                                  const CColumn &adAbsolutePressure, double dSampleMass,
                                  const CFreeSpace &crFreeSpace) {
    const size_t n = adQuantityDosed.size();
    if (!Cover(n, adAbsolutePressure) || !UsableMass(dSampleMass))
        return false;
    // The plainest of the chemisorption variants: dosed quantity, analysis free space and pressure
    // decide the result, with no temperature and no compressibility table from the caller.
    return Fill(adQuantityAdsorbed, n, [&](size_t i) {
        return CGasCalculation::Chemi7360QuantityAdsorbed(adQuantityDosed[i], crFreeSpace.GetAnalysisFS(true),
                                                          adAbsolutePressure[i]) /
               dSampleMass;
    });
}

} // namespace NIsotherm
