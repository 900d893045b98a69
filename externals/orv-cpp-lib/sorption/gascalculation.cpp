/*
 * Works out how much gas a free space holds at a pressure, and from that how much of a dose was
 * adsorbed. The free spaces come in reduced to standard temperature: ColdFreeVolume finds the part
 * at bath temperature, MolesInFreeSpace weighs that part against the rest, and cm3_STP turns the
 * resulting P V / T into a volume at standard conditions. One set of overloads corrects for
 * non-ideality with a term linear in pressure, the other with Z from a compressibility table.
 * CGasCalculationHTP instead splits the gas between a port volume and a sample volume, each with
 * its own temperature.
 */
#include "sorption/gascalculation.h"

#include "sorption/gascompressibilitytable.h"
#include "sorption/gasconstants.h"

#include <cmath>

namespace {

using NGas::cdStandardPressure;
using NGas::cdStandardTemperature;

// Above this bath temperature the non-ideality correction and the free-space factor play no part.
constexpr double cdIdealAboveBathT = 170.0;
// The ambient temperature of the factor form's cold part.
constexpr double cdFactorFormAmbientT = 298.0;
// Temperatures closer than this are one.
constexpr double cdSameTemperature = 1e-6;

// Z at (P, T), the ideal gas where the table has none.
double ZOrIdeal(const CGasCompressibilityBase &z, double dP, double dT) {
    // The test also turns a NaN into 1, so callers can divide by the result.
    const double dZ = z(dP, dT);
    return dZ > 0 ? dZ : 1.0;
}

} // namespace

void CGasCalculation::GetTransducerDeflection(double *pdDeflection, double *pdThreshold) const {
    if (pdDeflection)
        *pdDeflection = m_dXDCRDeflection;
    if (pdThreshold)
        *pdThreshold = m_dXDCRDeflectionThreshold;
}

// x is a P V / T; cm3 is the inverse.
double CGasCalculation::cm3_STP(double x) { return x * cdStandardTemperature / cdStandardPressure; }

double CGasCalculation::cm3(double x) { return x * cdStandardPressure / cdStandardTemperature; }

// Both free spaces hold the same warm part, so their difference comes from the part that moves
// between the two temperatures. For warm 30, cold 90, ambient 300 K and bath 75 K this is 60 / (1
// - 0.25) = 80: of the 90, 80 are in the bath and 10 stay at ambient.
double CGasCalculation::ColdFreeVolume(double dWarmFS_STDT, double dColdFS_STDT, double dAmbientT,
                                       double dAnalysisT) {
    // Equal temperatures would divide by zero; the whole free space then counts as the cold part.
    if (!(dAmbientT > 0) || std::fabs(dAnalysisT - dAmbientT) < cdSameTemperature)
        return dColdFS_STDT;
    double v = (dColdFS_STDT - dWarmFS_STDT) / (1 - dAnalysisT / dAmbientT);
    // Keeps the warm remainder, cold free space less v, from going negative when the measured
    // values disagree.
    if (v > dColdFS_STDT)
        v = dColdFS_STDT;
    if (v < 0)
        v = 0;
    return v;
}

double CGasCalculation::MolesInFreeSpace(double dColdFS_STDT, double dColdPart, double dPressure,
                                         double dNonideality, double dNonidealityCorrection,
                                         double dFreeSpaceFactor) {
    // The factor scales down the cold part, and the last term adds the extra gas a non-ideal cold
    // part holds. With 90 in total, 80 of it cold, a factor and correction of 0, pressure 100 and
    // non-ideality 0.0001, the bracket is 90 + 0.8.
    return dPressure / cdStandardTemperature *
           (dColdFS_STDT - dFreeSpaceFactor * dColdPart +
            dPressure * dColdPart * dNonideality * (1 - dNonidealityCorrection));
}

double CGasCalculation::VolumeInFreeSpace(double dWarmFreeSpace, double dColdFreeSpace, double dPressure,
                                          double dBathTemperature, double dNonideality,
                                          double dNonidealityCorrection, double dFreeSpaceFactor) {
    // The split uses the fixed ambient temperature, as this form is not given a measured one.
    const double dPart =
        ColdFreeVolume(dWarmFreeSpace, dColdFreeSpace, cdFactorFormAmbientT, dBathTemperature);
    // With the correction at 0 its multiplier (1 - correction) is 1, so the dNonideality term
    // still counts in full. A bath at exactly 170 K keeps both inputs.
    if (dBathTemperature > cdIdealAboveBathT) {
        dNonidealityCorrection = 0;
        dFreeSpaceFactor = 0;
    }
    return cm3_STP(MolesInFreeSpace(dColdFreeSpace, dPart, dPressure, dNonideality, dNonidealityCorrection,
                                    dFreeSpaceFactor));
}

double CGasCalculation::QuantityDosed(double dQuantityAdsorbed, double dAmbientFreeSpace,
                                      double dAnalysisFreeSpace, double dAbsolutePressure,
                                      double dAnalysisTemperature, double dNonideality,
                                      double dNonidealityCorrection, double dFreeSpaceFactor) {
    return VolumeInFreeSpace(dAmbientFreeSpace, dAnalysisFreeSpace, dAbsolutePressure, dAnalysisTemperature,
                             dNonideality, dNonidealityCorrection, dFreeSpaceFactor) +
           dQuantityAdsorbed;
}

// The inverse of QuantityDosed for the same remaining arguments; both must go through the same
// VolumeInFreeSpace overload.
double CGasCalculation::VolumeAdsorbed(double dVolumeDosed, double dWarmFreeSpace, double dColdFreeSpace,
                                       double dPressure, double dBathTemperature, double dNonideality,
                                       double dNonidealityCorrection, double dFreeSpaceFactor) {
    return dVolumeDosed - VolumeInFreeSpace(dWarmFreeSpace, dColdFreeSpace, dPressure, dBathTemperature,
                                            dNonideality, dNonidealityCorrection, dFreeSpaceFactor);
}

// This and ZephraQuantityAdsorbed undo each other. They take the analysis free space as a whole,
// without a split into warm and cold parts.
double CGasCalculation::ZephraQuantityDosed(double dQuantityAdsorbed, double dAnalysisFreeSpace,
                                            double dAbsolutePressure, double dNonideality) {
    return dQuantityAdsorbed + ZephraFreeSpaceQuantity(dAnalysisFreeSpace, dAbsolutePressure, dNonideality);
}

double CGasCalculation::ZephraQuantityAdsorbed(double dQuantityDosed, double dAnalysisFreeSpace,
                                               double dAbsolutePressure, double dNonideality) {
    return dQuantityDosed - ZephraFreeSpaceQuantity(dAnalysisFreeSpace, dAbsolutePressure, dNonideality);
}

double CGasCalculation::Chemi7360QuantityAdsorbed(double dQuantityDosed, double dFreeSpace,
                                                  double dSamplePressure) {
    // No temperature appears because the free space is already reduced to standard temperature;
    // the gas counts as ideal.
    return dQuantityDosed - dFreeSpace * dSamplePressure / cdStandardPressure;
}

double CGasCalculation::MolesInFreeSpace(double dAnalysisFS_STDT, double dAnalysisPart, double dPressure,
                                         double dAmbientTemperature, double dAnalysisTemperature,
                                         const CGasCompressibilityBase &z) {
    const double dZamb = ZOrIdeal(z, dPressure, dAmbientTemperature);
    const double dZanl = ZOrIdeal(z, dPressure, dAnalysisTemperature);
    // Each part is divided by Z at its own temperature, so a lower Z means more gas. With 10 warm
    // at Z = 1 and 80 cold at Z = 0.8 the bracket is 10 + 100 = 110.
    return dPressure / cdStandardTemperature *
           ((dAnalysisFS_STDT - dAnalysisPart) / dZamb + dAnalysisPart / dZanl);
}

double CGasCalculation::VolumeInFreeSpace(double dAmbientFS_STDT, double dAnalysisFS_STDT, double dPressure,
                                          double dAmbientTemperature, double dAnalysisTemperature,
                                          const CGasCompressibilityBase &z) {
    const double dPart =
        ColdFreeVolume(dAmbientFS_STDT, dAnalysisFS_STDT, dAmbientTemperature, dAnalysisTemperature);
    return cm3_STP(
        MolesInFreeSpace(dAnalysisFS_STDT, dPart, dPressure, dAmbientTemperature, dAnalysisTemperature, z));
}

// Undoes the table form of VolumeAdsorbed when that is given a dMolarVolume of 0; the volume of
// the adsorbed phase is not considered here.
double CGasCalculation::VolumeDosed(double dVolumeAdsorbed, double dAmbientFreeSpace,
                                    double dAnalysisFreeSpace, double dPressure, double dAmbientTemperature,
                                    double dAnalysisTemperature, const CGasCompressibilityBase &z) {
    return VolumeInFreeSpace(dAmbientFreeSpace, dAnalysisFreeSpace, dPressure, dAmbientTemperature,
                             dAnalysisTemperature, z) +
           dVolumeAdsorbed;
}

double CGasCalculation::VolumeAdsorbed(double dVolumeDosed, double dAmbientFreeSpace,
                                       double dAnalysisFreeSpace, double dPressure,
                                       double dAmbientTemperature, double dAnalysisTemperature,
                                       const CGasCompressibilityBase &z, double dMolarVolume) {
    const double q = dVolumeDosed - VolumeInFreeSpace(dAmbientFreeSpace, dAnalysisFreeSpace, dPressure,
                                                      dAmbientTemperature, dAnalysisTemperature, z);
    // Read straight from the table rather than through ZOrIdeal, so that without a positive Z the
    // quantity is returned uncorrected.
    const double dZ = z(dPressure, dAnalysisTemperature);
    if (!(dZ > 0) || !(dAnalysisTemperature > 0))
        return q;
    // The adsorbed phase takes its liquid volume out of the free space.
    const double dDivisor = 1 - dPressure * dMolarVolume * cdStandardTemperature /
                                    (dZ * NGas::cdMolarVolume * dAnalysisTemperature * cdStandardPressure);
    // With k the term taken from 1, the corrected quantity is q plus k times itself, hence the
    // division: q = 98 and k = 0.02 give 100. At k >= 1 that has no usable solution and q stays as
    // it is.
    return dDivisor > 0 ? q / dDivisor : q;
}

double CGasCalculation::GasQuantity(double dPressure, double dVolume, double dTemperature,
                                    const CGasCompressibilityBase &z) {
    if (!(dTemperature > 0))
        return 0.0;
    return cm3_STP(dPressure * dVolume / (dTemperature * ZOrIdeal(z, dPressure, dTemperature)));
}

// The inverse of GasQuantity at the same pressure, temperature and table. The pressure is the
// divisor here, so it is the one that needs the guard.
double CGasCalculation::GasVolume(double dQuantity, double dPressure, double dTemperature,
                                  const CGasCompressibilityBase &z) {
    if (!(dPressure > 0))
        return 0.0;
    return dTemperature * (ZOrIdeal(z, dPressure, dTemperature) * dQuantity) / dPressure *
           cdStandardPressure / cdStandardTemperature;
}

// The deflection fades out with the cube of the distance to the threshold: with a deflection of
// 0.4 and a threshold of 800, a pressure of 400 takes off 0.4 * 0.125 = 0.05. The curve meets both
// early returns without a jump.
double CGasCalculation::AdjustedVolume(double dVolume, double dPressure) const {
    if (dPressure <= 0)
        return dVolume - m_dXDCRDeflection;
    // With the test before it, this also keeps a threshold of 0 from reaching the division.
    if (dPressure >= m_dXDCRDeflectionThreshold)
        return dVolume;
    const double dShare = (m_dXDCRDeflectionThreshold - dPressure) / m_dXDCRDeflectionThreshold;
    return dVolume - m_dXDCRDeflection * dShare * dShare * dShare;
}

double CGasCalculation::AdjustedGasQuantity(double dPressure, double dVolume, double dTemperature,
                                            const CGasCompressibilityBase &z) const {
    if (!(dTemperature > 0))
        return 0.0;
    return cm3_STP(dPressure * AdjustedVolume(dVolume, dPressure) /
                   (ZOrIdeal(z, dPressure, dTemperature) * dTemperature));
}

// Scales a pressure for the temperature difference between sample and transducer. At low pressure
// g tends to 1 and the ratio to sqrt(Tsample / Ttransducer), which is 0.5 for 75 K and 300 K; at
// high pressure g tends to 0 and the ratio to 1.
double CGasCalculation::ThermalTranspirationPressure(double dPressure, double dOrificeDiameter,
                                                     double dMolecularHardSphereDiameter,
                                                     double dSampleTemperature, double dXDCRTemperature,
                                                     double *pdCorrectionRatio) {
    double r = 1.0;
    if (dPressure > 0 && dSampleTemperature > 0 && dXDCRTemperature > 0) {
        // X is built from the uncorrected pressure, so dPressure must not be scaled before r is
        // known.
        const double X = dPressure * dOrificeDiameter * dMolecularHardSphereDiameter *
                         dMolecularHardSphereDiameter * 1000 /
                         (((dSampleTemperature + dXDCRTemperature) * 0.5) * 2.33);
        const double g = 1 / (0.033 * X * X + 0.245 * X + (1 + 2.5 * X) / (1 + 2 * X));
        r = 1 - g * (1 - std::sqrt(dSampleTemperature / dXDCRTemperature));
        dPressure *= r;
    }
    // Written in either case: 1 when an input is not positive and the pressure is returned
    // unchanged.
    if (pdCorrectionRatio)
        *pdCorrectionRatio = r;
    return dPressure;
}

// The port is taken at standard pressure whatever the sample pressure. FreeSpace adds back the
// same amount, and the two must change together.
double CGasCalculationHTP::SampleVolume(double dFreeSpace) const {
    return dFreeSpace - AdjustedVolume(m_dPortVolume, NGas::cdStandardPressure);
}

double CGasCalculationHTP::QuantityInFreeSpace(double dFreeSpace, double dSamplePressure,
                                               double dSampleTemperature, double dPortTemperature,
                                               const CGasCompressibilityBase &z) const {
    // The port's volume is adjusted at the actual sample pressure, while the sample's share is not
    // adjusted again.
    return AdjustedGasQuantity(dSamplePressure, m_dPortVolume, dPortTemperature, z) +
           GasQuantity(dSamplePressure, SampleVolume(dFreeSpace), dSampleTemperature, z);
}

double CGasCalculationHTP::QuantityAdsorbed(double dQuantityDosed, double dFreeSpace, double dSamplePressure,
                                            double dSampleTemperature, double dPortTemperature,
                                            const CGasCompressibilityBase &z) const {
    return dQuantityDosed -
           QuantityInFreeSpace(dFreeSpace, dSamplePressure, dSampleTemperature, dPortTemperature, z);
}

// Solves QuantityInFreeSpace for the free space, taking the whole dose as gas: with the result,
// QuantityAdsorbed at the same positive pressure and temperatures comes to 0, apart from rounding.
// A pressure not above 0 leaves just the adjusted port volume.
double CGasCalculationHTP::FreeSpace(double dQuantityDosed, double dSamplePressure, double dSampleTemperature,
                                     double dPortTemperature, const CGasCompressibilityBase &z) const {
    const double dInSample =
        dQuantityDosed - AdjustedGasQuantity(dSamplePressure, m_dPortVolume, dPortTemperature, z);
    return GasVolume(dInSample, dSamplePressure, dSampleTemperature, z) +
           AdjustedVolume(m_dPortVolume, NGas::cdStandardPressure);
}

// At standard pressure a free space of 50 holds 50 as an ideal gas, and 52.5 when pressure times
// non-ideality is 0.05.
double ZephraFreeSpaceQuantity(double dAnalysisFreeSpace, double dAbsolutePressure, double dNonideality) {
    return dAnalysisFreeSpace * dAbsolutePressure * (1 + dAbsolutePressure * dNonideality) /
           NGas::cdStandardPressure;
}
