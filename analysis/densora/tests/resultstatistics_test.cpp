#include "results/resultstatistics.h"

#include "results/resulttexts.h"
#include "resultsfixture.h"

#include <cfloat>
#include <cmath>
#include <gtest/gtest.h>

using namespace NResultsTest;

namespace {

// Equal, NaN included.
void ExpectSame(double dActual, double dExpected, double dTolerance, const char *cszWhat) {
    if (std::isnan(dExpected))
        EXPECT_TRUE(std::isnan(dActual)) << cszWhat << ": " << dActual;
    else
        EXPECT_NEAR(dActual, dExpected, dTolerance) << cszWhat;
}

} // namespace

// Hand-computed statistics over stored volumes. The volumes are single precision: 10.2 is held as
// 10.19999980926513671875, hence the tolerance.
TEST(SampleStatistics, OverStoredVolumes) {
    const double cdNaN = NAN;
    const struct {
        const char *cszCase;
        std::vector<SCycle> vCycles;
        double dMass;
        double dMean, dDev, dMin, dMax, dLast;
        double dDensity, dDensityDev, dDensityMin, dDensityMax, dLastDensity;
    } acCases[] = {
        {"an excluded cycle is left out",
         {{10.0}, {10.2}, {50.0, true}},
         2.0,
         10.1,
         0.1,
         10.0,
         10.2,
         10.2,
         // 2/10 and 2/10.2: mean 0.1980392156862745, deviation half their difference
         0.19803921568627450,
         0.0019607843137254832,
         2.0 / 10.2,
         0.2,
         2.0 / 10.2},
        {"a volume that is not above 0 has density 0",
         {{1.0}, {0.0}},
         2.0,
         0.5,
         0.5,
         0.0,
         1.0,
         0.0,
         1.0,
         1.0,
         0.0,
         2.0,
         0.0},
        {"a negative volume too", {{-1.0}, {2.0}}, 4.0, 0.5, 1.5, -1.0, 2.0, 2.0, 1.0, 1.0, 0.0, 2.0, 2.0},
        {"an excluded last cycle reports the one before",
         {{1.0}, {2.0}, {4.0, true}},
         4.0,
         1.5,
         0.5,
         1.0,
         2.0,
         2.0,
         3.0,
         1.0,
         2.0,
         4.0,
         2.0},
        {"all excluded",
         {{1.0, true}, {2.0, true}},
         2.0,
         0.0,
         0.0,
         DBL_MAX,
         -DBL_MAX,
         cdNaN,
         0.0,
         0.0,
         DBL_MAX,
         -DBL_MAX,
         0.0},
        {"no cycles", {}, 2.0, 0.0, 0.0, DBL_MAX, -DBL_MAX, cdNaN, 0.0, 0.0, DBL_MAX, -DBL_MAX, 0.0},
    };
    for (const auto &c : acCases) {
        SCOPED_TRACE(c.cszCase);
        const SSampleVolDataVolume sData = VolumeRecord(c.vCycles);
        const double d = 1e-6;
        const auto pVolume = CalcSampleVolume(sData), pVolumeRange = CalcSampleVolumeMinMax(sData);
        ExpectSame(pVolume.first, c.dMean, d, "mean volume");
        ExpectSame(pVolume.second, c.dDev, d, "volume deviation");
        ExpectSame(pVolumeRange.first, c.dMin, d, "minimum volume");
        ExpectSame(pVolumeRange.second, c.dMax, d, "maximum volume");
        ExpectSame(CalcLastSampleVolume(sData), c.dLast, d, "last volume");
        const auto pDensity = CalcSampleDensity(sData, c.dMass);
        const auto pDensityRange = CalcSampleDensityMinMax(sData, c.dMass);
        ExpectSame(pDensity.first, c.dDensity, d, "mean density");
        ExpectSame(pDensity.second, c.dDensityDev, d, "density deviation");
        ExpectSame(pDensityRange.first, c.dDensityMin, d, "minimum density");
        ExpectSame(pDensityRange.second, c.dDensityMax, d, "maximum density");
        ExpectSame(CalcLastSampleDensity(sData, c.dMass), c.dLastDensity, d, "last density");
    }
}

// Volumes computed from the pressures of each cycle. Chambers of 11 and 10 cm3, an ideal gas, the
// sample chamber filled first: V = 11 - 10 (P2 - P0) / (P1 - P2) with the pressures in single
// precision. Reference values computed once with /usr/bin/python3 and numpy from that closed form
// (float32 pressures widened to float64; mean, numpy.std with ddof 0, min, max), mass 2.5 g.
TEST(SampleStatistics, OverPressures) {
    SSampleVolData sData = PressureRecord({});
    for (const auto &[flP2, fExclude] : std::vector<std::pair<float, bool>>{
             {24.45f, false}, {24.46f, false}, {24.44f, false}, {24.9f, true}, {24.47f, false}})
        sData.sExpansion.emplace_back(14.7f, 34.2f, flP2, 20.0f, 21.0f, 0u, fExclude);

    const std::vector<double> vdVolumes = CycleVolumes(sData);
    const std::vector<double> cvdExpected = {0.9999990218724957, 0.9794685900466185, 1.0204912946929774,
                                             0.03225961923993559, 0.9588920364383906};
    ASSERT_EQ(vdVolumes.size(), cvdExpected.size());
    for (size_t i = 0; i < vdVolumes.size(); ++i)
        EXPECT_NEAR(vdVolumes[i], cvdExpected[i], 1e-13) << i;

    const double d = 1e-12;
    EXPECT_NEAR(CalcSampleVolume(sData).first, 0.9897127357626205, d);
    EXPECT_NEAR(CalcSampleVolume(sData).second, 0.022956401068378134, d);
    EXPECT_NEAR(CalcSampleVolumeMinMax(sData).first, 0.9588920364383906, d);
    EXPECT_NEAR(CalcSampleVolumeMinMax(sData).second, 1.0204912946929774, d);
    EXPECT_NEAR(CalcLastSampleVolume(sData), 0.9588920364383906, d);
    EXPECT_NEAR(CalcSampleDensity(sData, 2.5).first, 2.5273457520953793, d);
    EXPECT_NEAR(CalcSampleDensity(sData, 2.5).second, 0.05865511942071262, d);
    EXPECT_NEAR(CalcSampleDensityMinMax(sData, 2.5).first, 2.4498004177018915, d);
    EXPECT_NEAR(CalcSampleDensityMinMax(sData, 2.5).second, 2.607175682974427, d);
    EXPECT_NEAR(CalcLastSampleDensity(sData, 2.5), 2.607175682974427, d);
}

// The record's gas, fill direction, chamber calibration and inserts all reach the volume.
TEST(SampleStatistics, PressureRecordTakesItsCalibrationAndInserts) {
    SSampleVolData sData = PressureRecord({{3.0}});
    EXPECT_EQ(CycleVolumes(sData), std::vector<double>{3.0});
    // An insert of 0.5 cm3 takes its share of the chamber.
    sData.vsInserts.push_back({0.5, 20.0, 0.0});
    EXPECT_EQ(CycleVolumes(sData), std::vector<double>{2.5});
    // Filled reference first, the same pressures say the 10 cm3 reference chamber lost 10 psi
    // into a free sample chamber that gained 8: free 12.5 cm3 of 11, so -1.5 cm3. Pressures of a
    // fill of the reference chamber into a free 8 cm3 give 3 cm3 again.
    sData.vsInserts.clear();
    sData.eFillDirection = NPyc::NP1P2P0::ceFillReference;
    sData.sChamberCal = {99.0, 99.0, 11.0, 10.0, 20.0, 0.0};
    EXPECT_EQ(CycleVolumes(sData), std::vector<double>{-1.5});
    sData.sExpansion = {SExpansionPoint(14.5f, 32.5f, 24.5f, 20.0f, 21.0f, 0u, false)};
    EXPECT_EQ(CycleVolumes(sData), std::vector<double>{3.0});
}

namespace {

SVolumeCalData Calibration() {
    SVolumeCalData s;
    s.szGas = cszIdealGas;
    s.sReference = {6.0, 20.0, 0.0};
    return s;
}

} // namespace

// Chambers of 11 cm3 (sample) and 10 cm3 filled sample first, 10 and 11 cm3 filled reference
// first, a 6 cm3 standard: the volumes come back, excluded cycles counting as well.
TEST(ChamberVolume, RecoversTheChambersOfSyntheticRuns) {
    SVolumeCalData sCal = Calibration();
    sCal.sExpansionFSEmpty = {Expansion(11, 10)};
    sCal.sExpansionFSRef = {Expansion(5, 10, true)};
    // Reference filled first: the 11 cm3 reference chamber expands into the free sample chamber.
    sCal.sExpansionFREmpty = {Expansion(11, 10), Expansion(11, 10, true)};
    sCal.sExpansionFRRef = {Expansion(11, 4)};
    sCal.dChamberThermalExpansion = 0.0;
    const SCalcChamberCalibration s = CalcChamberVolume(sCal);
    const double d = 1e-12;
    EXPECT_NEAR(s.dFSVolumeSample, 11.0, d);
    EXPECT_NEAR(s.dFSVolumeReference, 10.0, d);
    EXPECT_NEAR(s.dFRVolumeSample, 10.0, d);
    EXPECT_NEAR(s.dFRVolumeReference, 11.0, d);
    EXPECT_NEAR(s.dFSVolumeSampleStdDev, 0.0, 1e-6);
    EXPECT_NEAR(s.dFRVolumeReferenceStdDev, 0.0, 1e-6);
    EXPECT_EQ(s.dTemperature, 20.0);
}

// Three empty-chamber cycles and two standard cycles give the pairs (e0, s0), (e1, s1), (e2, s0).
// Each pair was made to give round volumes (sample, reference): (11, 10), (13, 12) and (12, 12);
// any other pairing gives other numbers. Sample: mean 12, deviation sqrt(2/3); reference: mean
// 34/3, deviation sqrt(8/9).
TEST(ChamberVolume, PairsTheShorterListFromItsStart) {
    SVolumeCalData sCal = Calibration();
    sCal.sExpansionFSEmpty = {Expansion(11, 10), Expansion(13, 12), Expansion(10, 10)};
    sCal.sExpansionFSRef = {Expansion(5, 10), Expansion(7, 12)};
    const SCalcChamberCalibration s = CalcChamberVolume(sCal);
    const double d = 1e-9;
    EXPECT_NEAR(s.dFSVolumeSample, 12.0, d);
    EXPECT_NEAR(s.dFSVolumeSampleStdDev, 0.816496580927726, d);
    EXPECT_NEAR(s.dFSVolumeReference, 34.0 / 3.0, d);
    EXPECT_NEAR(s.dFSVolumeReferenceStdDev, 0.9428090415820634, d);

    // One empty-chamber cycle reused against two standards.
    const SChamberVolumesStdDev sSwapped =
        CalcVolumes(NPyc::NP1P2P0::ceFillSample, {Expansion(11, 10)}, {Expansion(5, 10), Expansion(5, 10)},
                    0.0, sCal.sReference, false, {}, cszIdealGas);
    EXPECT_NEAR(sSwapped.dSampleVolume, 11.0, d);
    EXPECT_NEAR(sSwapped.dReferenceVolume, 10.0, d);
}

TEST(ChamberVolume, AnEmptyListGivesNaN) {
    SVolumeCalData sCal = Calibration();
    sCal.dChamberThermalExpansion = 2.5e-5;
    sCal.sExpansionFSEmpty = {Expansion(11, 10)};
    sCal.sExpansionFREmpty = {Expansion(11, 10)};
    sCal.sExpansionFRRef = {Expansion(11, 4)};
    const SCalcChamberCalibration s = CalcChamberVolume(sCal);
    for (double dField :
         {s.dFSVolumeSample, s.dFSVolumeSampleStdDev, s.dFSVolumeReference, s.dFSVolumeReferenceStdDev})
        EXPECT_TRUE(std::isnan(dField));
    EXPECT_FALSE(std::isnan(s.dFRVolumeSample));
    EXPECT_EQ(s.dTemperature, 20.0);
    EXPECT_EQ(s.dThermalExpansion, 2.5e-5);
}

// One entry per stored cycle, the excluded one included. P1 - P0 in single precision: 34.2f -
// 14.7f is 19.5 in float, 19.500000953674316 when the floats are widened first (both computed
// once with /usr/bin/python3 and numpy float32); the volume of that cycle from the closed form
// likewise.
TEST(CellumetRaw, HoldsEveryCycle) {
    SSampleVolData sData = PressureRecord({{1.0, false, 12999}, {3.0, true, 60000}});
    sData.sExpansion.emplace_back(14.7f, 34.2f, 24.45f, 20.0f, 21.0f, 999u, false);
    const NPyc::SCellumetRaw s = CellumetRawFromSampleVolume(sData, 2.0);
    ASSERT_EQ(s.adVol.Dim(), 3u);
    EXPECT_EQ(s.adVol[0], 1.0);
    EXPECT_EQ(s.adVol[1], 3.0);
    EXPECT_NEAR(s.adVol[2], 0.9999990218724957, 1e-13);
    EXPECT_EQ(std::vector<double>(s.adP1), (std::vector<double>{20.0, 18.0, 19.5}));
    EXPECT_EQ(std::vector<double>(s.adP2), (std::vector<double>{10.0, 8.0, 9.750000953674316}));
    EXPECT_EQ(std::vector<unsigned int>(s.aulTime), (std::vector<unsigned int>{12, 60, 0}));
    EXPECT_EQ(std::vector<unsigned char>(s.afExclude), (std::vector<unsigned char>{0, 1, 0}));

    SSampleVolDataVolume sVolumes;
    sVolumes.vsExpansion = {SExpansionPointVolume(1.5f, 20.0f, 19.5f, 9.75f, 12999u, true),
                            SExpansionPointVolume(2.5f, 20.0f, 4294967295u, false)};
    const NPyc::SCellumetRaw sV = CellumetRawFromSampleVolume(sVolumes, 2.0);
    EXPECT_EQ(std::vector<double>(sV.adVol), (std::vector<double>{1.5, 2.5}));
    EXPECT_EQ(std::vector<double>(sV.adP1), (std::vector<double>{19.5, 0.0}));
    EXPECT_EQ(std::vector<double>(sV.adP2), (std::vector<double>{9.75, 0.0}));
    EXPECT_EQ(std::vector<unsigned int>(sV.aulTime), (std::vector<unsigned int>{12, 4294967}));
    EXPECT_EQ(std::vector<unsigned char>(sV.afExclude), (std::vector<unsigned char>{1, 0}));

    const NPyc::SCellumetRaw sEmpty = CellumetRawFromSampleVolume(SSampleVolData(), 2.0);
    EXPECT_EQ(sEmpty.adVol.Dim() + sEmpty.adP1.Dim() + sEmpty.adP2.Dim() + sEmpty.aulTime.Dim() +
                  sEmpty.afExclude.Dim(),
              0u);
}

TEST(ResultTexts, TechniqueNames) {
    const struct {
        uint16_t uiType;
        const char *cszName;
    } acCases[] = {
        {0, "Gas Pycnometry"},
        {1, "Correction using Cell Dimensions"},
        {2, "Correction by Recutting Sample"},
        {3, "No Correction"},
        {4, "Compressibility Test"},
        {5, "Cell Fracture Test"},
        {6, ""},
        {9, ""},
    };
    for (const auto &c : acCases)
        EXPECT_STREQ(TechniqueName(static_cast<NOperation::EAnalysisType>(c.uiType)), c.cszName) << c.uiType;
}

TEST(ResultTexts, MinutesAndSeconds) {
    const struct {
        uint32_t uiMilliSeconds;
        const char *cszText;
    } acCases[] = {
        {0, "00:00"},       {999, "00:00"},      {59999, "00:59"},
        {60000, "01:00"},   {90500, "01:30"},    {3599999, "59:59"},
        {3600000, "60:00"}, {6000000, "100:00"}, {4294967295u, "71582:47"},
    };
    for (const auto &c : acCases)
        EXPECT_STREQ(ToMinSec(CTimeInterval(c.uiMilliSeconds)), c.cszText) << c.uiMilliSeconds;
}
