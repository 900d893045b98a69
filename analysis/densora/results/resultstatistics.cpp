/*
 * Computes the result numbers of a run, the chamber volumes of a calibration and the arrays for
 * the Cellumet methods. For the statistics, CycleVolumes yields a volume per stored cycle,
 * IncludedVolumes drops the excluded ones, Densities converts where needed, and a distribution
 * gives the figures. The public overloads for the two record kinds share these templates and
 * differ mainly in how CycleVolumes gets its values. Calibration takes its own path and ignores
 * the exclusion flags.
 */
#include "results/resultstatistics.h"

#include "num/numdistribution.h"
#include "pycnometry/densoracore.h"
#include "pycnometry/samplevolume.h"
#include "pycnometry/volumecalibration.h"

#include <algorithm>
#include <limits>
#include <type_traits>

namespace {

using NPyc::NP1P2P0::CCalcSampleVolume;
using NPyc::NP1P2P0::CCalcVolumeCalibration;
using TPair = std::pair<double, double>;

// Chamber volumes are given at this temperature.
constexpr double cdVolumeTemperatureC = 20.0;
constexpr double cdNaN = std::numeric_limits<double>::quiet_NaN();

// The volumes of the cycles that count, in stored order.
template <typename T> std::vector<double> IncludedVolumes(const T &csData) {
    // Volumes are taken for all cycles first, so that index i still matches the stored cycle whose
    // flag is tested.
    const std::vector<double> vdAll = CycleVolumes(csData);
    std::vector<double> vd;
    for (size_t i = 0; i < vdAll.size(); ++i)
        if (!Cycles(csData)[i].fExclude)
            vd.push_back(vdAll[i]);
    return vd;
}

// The list is taken by value and overwritten in place, so the caller's volumes stay as they were.
std::vector<double> Densities(std::vector<double> vdVolumes, double dMass) {
    const CCalcDensoraCore cCore(dMass);
    for (double &d : vdVolumes)
        d = cCore.Density(d);
    return vdVolumes;
}

// An empty list adds nothing, so the caller then gets the figures of a fresh distribution.
CNumDistribution Distribution(const std::vector<double> &cvd) {
    CNumDistribution c;
    for (double d : cvd)
        c.Add(d);
    return c;
}

// Volumes 2 and 4 give mean 3 and deviation 1, the divisor being the count and not the count less
// one.
TPair MeanAndDeviation(const std::vector<double> &cvd) {
    const CNumDistribution c = Distribution(cvd);
    return {c.Ave(), c.StdDev()};
}

TPair MinAndMax(const std::vector<double> &cvd) {
    const CNumDistribution c = Distribution(cvd);
    return {c.Min(), c.Max()};
}

// Takes the last counting cycle, not the last stored one: if the third of three is excluded, the
// second supplies the value.
template <typename T> double LastVolume(const T &csData) {
    const std::vector<double> vd = IncludedVolumes(csData);
    return vd.empty() ? cdNaN : vd.back();
}

// All five arrays have one entry per stored cycle and share its index. Excluded cycles must stay
// in, because method E picks its cycles by position and the others rely on the flags.
template <typename T> NPyc::SCellumetRaw CellumetRaw(const T &csData) {
    const auto &cCycles = Cycles(csData);
    const size_t uiCount = cCycles.size();
    NPyc::SCellumetRaw s;
    s.adVol = CNumVector<double>(CycleVolumes(csData));
    s.adP1.SetDim(uiCount);
    s.adP2.SetDim(uiCount);
    s.aulTime.SetDim(uiCount);
    s.afExclude.SetDim(uiCount);
    for (size_t i = 0; i < uiCount; ++i) {
        const auto &c = cCycles[i];
        if constexpr (std::is_same_v<T, SSampleVolData>) {
            // Gauge pressures as the instrument forms them, in single precision.
            const float flP1 = c.flP1 - c.flP0, flP2 = c.flP2 - c.flP0;
            // The difference is already rounded to float here; subtracting in double instead would
            // change the last digits of the results.
            s.adP1[i] = flP1;
            s.adP2[i] = flP2;
        } else {
            // These pressures are taken as stored, with no P0 subtracted.
            s.adP1[i] = c.flP1;
            s.adP2[i] = c.flP2;
        }
        // The division drops the remainder: 12999 ms becomes 12 s.
        s.aulTime[i] = c.time.MilliSeconds() / 1000u;
        s.afExclude[i] = c.fExclude ? 1 : 0;
    }
    return s;
}

} // namespace

// One calculator, set up from the record's gas, direction, calibration and inserts, serves all
// cycles; only pressures and temperature change between them. Callers match the result to Cycles()
// by index, so no cycle may be skipped here.
std::vector<double> CycleVolumes(const SSampleVolData &csData) {
    const CCalcSampleVolume cCalc(csData.szGas, csData.eFillDirection, csData.sChamberCal, csData.vsInserts);
    std::vector<double> vd;
    vd.reserve(csData.sExpansion.size());
    for (const SExpansionPoint &s : csData.sExpansion)
        vd.push_back(cCalc.CalcVolume(s.flP0, s.flP1, s.flP2, s.flAnlBlockTemp));
    return vd;
}

std::vector<double> CycleVolumes(const SSampleVolDataVolume &csData) {
    std::vector<double> vd;
    vd.reserve(csData.vsExpansion.size());
    for (const SExpansionPointVolume &s : csData.vsExpansion)
        vd.push_back(s.flVolume);
    return vd;
}

TPair CalcSampleVolume(const SSampleVolData &csData) { return MeanAndDeviation(IncludedVolumes(csData)); }
TPair CalcSampleVolume(const SSampleVolDataVolume &csData) {
    return MeanAndDeviation(IncludedVolumes(csData));
}

// Each cycle is converted before averaging, which differs from mass over mean volume: mass 10 with
// volumes 4 and 5 gives densities 2.5 and 2, mean 2.25, whereas 10 / 4.5 is 2.22.
TPair CalcSampleDensity(const SSampleVolData &csData, double dMass) {
    return MeanAndDeviation(Densities(IncludedVolumes(csData), dMass));
}
TPair CalcSampleDensity(const SSampleVolDataVolume &csData, double dMass) {
    return MeanAndDeviation(Densities(IncludedVolumes(csData), dMass));
}

TPair CalcSampleVolumeMinMax(const SSampleVolData &csData) { return MinAndMax(IncludedVolumes(csData)); }
TPair CalcSampleVolumeMinMax(const SSampleVolDataVolume &csData) {
    return MinAndMax(IncludedVolumes(csData));
}

// The smallest density belongs to the largest volume, so the extremes are taken from the converted
// values.
TPair CalcSampleDensityMinMax(const SSampleVolData &csData, double dMass) {
    return MinAndMax(Densities(IncludedVolumes(csData), dMass));
}
TPair CalcSampleDensityMinMax(const SSampleVolDataVolume &csData, double dMass) {
    return MinAndMax(Densities(IncludedVolumes(csData), dMass));
}

double CalcLastSampleVolume(const SSampleVolData &csData) { return LastVolume(csData); }
double CalcLastSampleVolume(const SSampleVolDataVolume &csData) { return LastVolume(csData); }

// Without a counting cycle the volume is NaN, which is not above 0, so the density becomes 0
// rather than NaN.
double CalcLastSampleDensity(const SSampleVolData &csData, double dMass) {
    return CCalcDensoraCore(dMass).Density(LastVolume(csData));
}
double CalcLastSampleDensity(const SSampleVolDataVolume &csData, double dMass) {
    return CCalcDensoraCore(dMass).Density(LastVolume(csData));
}

SChamberVolumesStdDev CalcVolumes(NPyc::NP1P2P0::EFillDirection eDir, const TExpansionData &csEmpty,
                                  const TExpansionData &csRef, double dExpansion,
                                  const NPyc::NP1P2P0::SInsertCalibration &csRefVol, bool fHasCup,
                                  const NPyc::NP1P2P0::SInsertCalibration &csCupVol, const CStr &szGas) {
    // This also protects the remainder operations below from a zero divisor.
    if (csEmpty.empty() || csRef.empty())
        return {cdNaN, cdNaN, cdNaN, cdNaN};
    const CCalcVolumeCalibration cCal(eDir, dExpansion, cdVolumeTemperatureC, csRefVol, fHasCup, csCupVol);
    auto Ratio = [&](const SExpansionPoint &s) {
        return NPyc::NP1P2P0::CalcVolumeRatio(s.flP0, s.flP1, s.flP2, s.flAnlBlockTemp, szGas);
    };
    CNumDistribution cSample, cReference;
    // Three empty-chamber cycles and two standard cycles form the pairs (0,0), (1,1) and (2,0). A
    // reused cycle thus weighs more than once in means and deviations.
    for (size_t i = 0; i < std::max(csEmpty.size(), csRef.size()); ++i) {
        const SExpansionPoint &e = csEmpty[i % csEmpty.size()], &s = csRef[i % csRef.size()];
        // Each pair yields both chamber volumes at once; each ratio goes in with the block
        // temperature of its own cycle.
        const NPyc::NP1P2P0::SChamberVolumes sVolumes =
            cCal.CalcVolumes(Ratio(e), e.flAnlBlockTemp, Ratio(s), s.flAnlBlockTemp);
        cSample.Add(sVolumes.dSampleVolume);
        cReference.Add(sVolumes.dReferenceVolume);
    }
    return {cSample.Ave(), cSample.StdDev(), cReference.Ave(), cReference.StdDev()};
}

// The two directions are worked out independently: an empty list in one turns its four values into
// NaN and leaves the other's untouched.
SCalcChamberCalibration CalcChamberVolume(const SVolumeCalData &csData) {
    auto Direction = [&](NPyc::NP1P2P0::EFillDirection eDir, const TExpansionData &csEmpty,
                         const TExpansionData &csRef) {
        return CalcVolumes(eDir, csEmpty, csRef, csData.dChamberThermalExpansion, csData.sReference,
                           csData.fHasCup, csData.sCupData, csData.szGas);
    };
    const SChamberVolumesStdDev sFS =
        Direction(NPyc::NP1P2P0::ceFillSample, csData.sExpansionFSEmpty, csData.sExpansionFSRef);
    const SChamberVolumesStdDev sFR =
        Direction(NPyc::NP1P2P0::ceFillReference, csData.sExpansionFREmpty, csData.sExpansionFRRef);
    SCalcChamberCalibration s;
    s.dFSVolumeSample = sFS.dSampleVolume;
    s.dFSVolumeSampleStdDev = sFS.dSampleVolumeStdDev;
    s.dFSVolumeReference = sFS.dReferenceVolume;
    s.dFSVolumeReferenceStdDev = sFS.dReferenceVolumeStdDev;
    s.dFRVolumeSample = sFR.dSampleVolume;
    s.dFRVolumeSampleStdDev = sFR.dSampleVolumeStdDev;
    s.dFRVolumeReference = sFR.dReferenceVolume;
    s.dFRVolumeReferenceStdDev = sFR.dReferenceVolumeStdDev;
    // Must be the temperature CalcVolumes hands to the calibration, since the stored volumes hold
    // for it; both use the same constant.
    s.dTemperature = cdVolumeTemperatureC;
    s.dThermalExpansion = csData.dChamberThermalExpansion;
    return s;
}

NPyc::SCellumetRaw CellumetRawFromSampleVolume(const SSampleVolData &csData, double) {
    return CellumetRaw(csData);
}

NPyc::SCellumetRaw CellumetRawFromSampleVolume(const SSampleVolDataVolume &csData, double) {
    return CellumetRaw(csData);
}
