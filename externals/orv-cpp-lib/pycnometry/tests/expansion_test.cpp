#include "pycnometry/samplevolume.h"
#include "pycnometry/volumecalibration.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace NPyc::NP1P2P0;

namespace {

constexpr double cdNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double cdInf = std::numeric_limits<double>::infinity();

SChamberCalibration Chambers(double dFSSample, double dFSReference, double dFRSample, double dFRReference,
                             double dTemperature = 20, double dExpansion = 0) {
    SChamberCalibration s;
    s.dFSVolumeSample = dFSSample;
    s.dFSVolumeReference = dFSReference;
    s.dFRVolumeSample = dFRSample;
    s.dFRVolumeReference = dFRReference;
    s.dTemperature = dTemperature;
    s.dThermalExpansion = dExpansion;
    return s;
}

SInsertCalibration Body(double dVolume, double dTemperature, double dExpansion) {
    SInsertCalibration s;
    s.dVolume = dVolume;
    s.dTemperature = dTemperature;
    s.dThermalExpansion = dExpansion;
    return s;
}

} // namespace

// One expansion of an ideal gas from 14.7 to 34.2 psia: the sample chamber filled first (cell 11,
// reference 10) settles at 24.45; the reference chamber filled first (filled side 11, cell 10)
// at 25.425. Both leave 1 cm3 for the sample.
TEST(SampleVolume, IdealGasInBothDirections) {
    const SChamberCalibration sCal = Chambers(11, 10, 10, 11);
    const CCalcSampleVolume cFS("Air", ceFillSample, sCal), cFR("Air", ceFillReference, sCal);
    EXPECT_NEAR(cFS.CalcVolume(14.7, 34.2, 24.45, 20), 1.0, 1e-12);
    EXPECT_NEAR(cFR.CalcVolume(14.7, 34.2, 25.425, 20), 1.0, 1e-12);
    EXPECT_NEAR(CalcVolumeRatio(14.7, 34.2, 24.45, 20, "Air"), 1.0, 1e-14);
    EXPECT_NEAR(CalcVolumeRatio(14.7, 34.2, 25.425, 20, "Air"), 0.8181818181818182, 1e-14);
    EXPECT_EQ(cFS.NominalCellVolume(), 11);
    EXPECT_EQ(cFR.NominalCellVolume(), 10);
    // Inserts take their room: one, two or a list.
    const SInsertCalibration sHalf = Body(0.5, 20, 0), sQuarter = Body(0.25, 20, 0);
    EXPECT_NEAR(CCalcSampleVolume("Air", ceFillSample, sCal, sHalf).CalcVolume(14.7, 34.2, 24.45, 20), 0.5,
                1e-12);
    EXPECT_NEAR(
        CCalcSampleVolume("Air", ceFillSample, sCal, sHalf, sQuarter).CalcVolume(14.7, 34.2, 24.45, 20), 0.25,
        1e-12);
    EXPECT_NEAR(CCalcSampleVolume("Air", ceFillSample, sCal, {sHalf, sQuarter, sQuarter})
                    .CalcVolume(14.7, 34.2, 24.45, 20),
                0.0, 1e-12);
}

// The pressure P2 of an expansion with the sample's volume known, from an independent forward
// model: the gas amount P V / Z(P) of both chambers before equals that after, solved once for P2
// with scipy.optimize.brentq in /usr/bin/python3 (Z as in the compressibility tests, T in kelvin
// = C + 273.15). Chambers at 20 C with expansion 1.5e-5 (sample first: cell 11, reference 10;
// reference first: filled side 11, cell 10), an insert of 2 cm3 at 20 C with 2e-5, a sample of
// 1.5 cm3, all at 25 C; P0 14.7, P1 34.2.
TEST(SampleVolume, RealGasesGiveTheVolumeOfTheirForwardModelBack) {
    const struct {
        const char *cszGas;
        EFillDirection eDirection;
        double dP2;
    } aCases[] = {
        {"Helium", ceFillSample, 23.054182707058295},   {"Helium", ceFillReference, 26.95407537236245},
        {"Nitrogen", ceFillSample, 23.058664775008598}, {"Nitrogen", ceFillReference, 26.958348593697774},
        {"Argon", ceFillSample, 23.06123244307365},     {"Argon", ceFillReference, 26.960795896001603},
        {"Air", ceFillSample, 23.057262216763192},      {"Air", ceFillReference, 26.957011561560492},
    };
    const SChamberCalibration sCal = Chambers(11, 10, 10, 11, 20, 1.5e-5);
    for (const auto &c : aCases) {
        SCOPED_TRACE(::testing::Message() << c.cszGas << " direction " << c.eDirection);
        const CCalcSampleVolume cCalc(c.cszGas, c.eDirection, sCal, Body(2, 20, 2e-5));
        EXPECT_NEAR(cCalc.CalcVolume(14.7, 34.2, c.dP2, 25), 1.5, 1e-9);
    }
    // The gas matters: helium's pressures read as nitrogen miss by far more than that.
    const CCalcSampleVolume cWrongGas("Nitrogen", ceFillSample, sCal, Body(2, 20, 2e-5));
    EXPECT_GT(std::fabs(cWrongGas.CalcVolume(14.7, 34.2, 23.054182707058295, 25) - 1.5), 1e-4);
}

// Pressures that describe no expansion, and values that are not finite, give NaN.
TEST(SampleVolume, DegeneratePressuresGiveNaN) {
    const struct {
        double dP0, dP1, dP2, dT;
    } aCases[] = {
        {14.7, 34.2, 34.2, 20}, // P1 = P2
        {14.7, 34.2, 14.7, 20}, // P2 = P0
        {14.7, 14.7, 14.7, 20},    {cdNaN, 34.2, 24.45, 20},   {14.7, cdNaN, 24.45, 20},
        {14.7, 34.2, cdNaN, 20},   {14.7, 34.2, 24.45, cdNaN}, {14.7, cdInf, 24.45, 20},
        {-cdInf, 34.2, 24.45, 20},
    };
    const SChamberCalibration sCal = Chambers(11, 10, 10, 11);
    for (const char *cszGas : {"Air", "Helium"}) {
        for (const auto &c : aCases) {
            SCOPED_TRACE(::testing::Message() << cszGas << ' ' << c.dP0 << ' ' << c.dP1 << ' ' << c.dP2);
            EXPECT_TRUE(std::isnan(CalcVolumeRatio(c.dP0, c.dP1, c.dP2, c.dT, cszGas)));
            for (EFillDirection e : {ceFillSample, ceFillReference})
                EXPECT_TRUE(
                    std::isnan(CCalcSampleVolume(cszGas, e, sCal).CalcVolume(c.dP0, c.dP1, c.dP2, c.dT)));
        }
    }
    // A chamber volume that is not finite spoils the volume alone.
    const CCalcSampleVolume cBad("Air", ceFillSample, Chambers(cdInf, 10, 10, 11));
    EXPECT_TRUE(std::isnan(cBad.CalcVolume(14.7, 34.2, 24.45, 20)));
}

// Ideal pressures of an empty chamber and of a 6 cm3 standard (P0 14.7, P1 34.2; worked out by
// hand: P2 = P0 + (P1 - P0) V_filled / (V_free + V_other)) give the chambers back: sample chamber
// filled first 11 and 10, reference chamber first 10 and 11 (sample, reference).
TEST(VolumeCalibration, AnEmptyChamberAndAStandardGiveTheChambers) {
    const SInsertCalibration sStandard = Body(6, 20, 0), sNoCup;
    const struct {
        EFillDirection eDirection;
        double dP2Empty, dP2Standard, dSample, dReference;
    } aCases[] = {
        {ceFillSample, 24.914285714285715, 21.2, 11, 10},
        {ceFillReference, 24.914285714285715, 29.0, 10, 11},
    };
    for (const auto &c : aCases) {
        SCOPED_TRACE(c.eDirection);
        const CCalcVolumeCalibration cCal(c.eDirection, 0, 20, sStandard, false, sNoCup);
        const SChamberVolumes s = cCal.CalcVolumes(CalcVolumeRatio(14.7, 34.2, c.dP2Empty, 20, "Air"), 20,
                                                   CalcVolumeRatio(14.7, 34.2, c.dP2Standard, 20, "Air"), 20);
        EXPECT_NEAR(s.dSampleVolume, c.dSample, 1e-12);
        EXPECT_NEAR(s.dReferenceVolume, c.dReference, 1e-12);
    }
}

// A cup in both runs and the chambers, the cup and the standard expanding: the empty run at 25 C,
// the standard's at 23 C, the chambers (11 and 10 cm3 at 20 C, 1.5e-5), a cup of 1.2 cm3 (20 C,
// 3e-5), a standard of 6 cm3 (20 C, 1e-5). The ratios follow from the geometry in closed form
// (evaluated once in /usr/bin/python3): sample first R = Vref(T) / (Vcell(T) - bodies(T)),
// reference first the inverse. The calibration gives the volumes at 20 C back.
TEST(VolumeCalibration, CupAndThermalExpansion) {
    const struct {
        EFillDirection eDirection;
        double dRatioEmpty, dRatioStandard, dSample, dReference;
    } aCases[] = {
        {ceFillSample, 1.0204362710015933, 2.631504167345283, 11, 10},
        {ceFillReference, 0.7999754600669395, 0.2545552714019972, 10, 11},
    };
    for (const auto &c : aCases) {
        SCOPED_TRACE(c.eDirection);
        const CCalcVolumeCalibration cCal(c.eDirection, 1.5e-5, 20, Body(6, 20, 1e-5), true,
                                          Body(1.2, 20, 3e-5));
        const SChamberVolumes s = cCal.CalcVolumes(c.dRatioEmpty, 25, c.dRatioStandard, 23);
        EXPECT_NEAR(s.dSampleVolume, c.dSample, 1e-9);
        EXPECT_NEAR(s.dReferenceVolume, c.dReference, 1e-9);
        // The cup left out moves the sample chamber by the cup's volume.
        const CCalcVolumeCalibration cNoCup(c.eDirection, 1.5e-5, 20, Body(6, 20, 1e-5), false,
                                            Body(1.2, 20, 3e-5));
        EXPECT_GT(
            std::fabs(cNoCup.CalcVolumes(c.dRatioEmpty, 25, c.dRatioStandard, 23).dSampleVolume - c.dSample),
            1);
    }
}

TEST(VolumeCalibration, RatiosThatGiveNoVolumesGiveNaN) {
    const struct {
        double dEmpty, dStandard;
    } aCases[] = {{1.1, 1.1}, {cdNaN, 2.0}, {1.1, cdNaN}, {0.0, 2.0}, {cdInf, 2.0}};
    for (EFillDirection e : {ceFillSample, ceFillReference}) {
        const CCalcVolumeCalibration cCal(e, 0, 20, Body(6, 20, 0), false, SInsertCalibration());
        for (const auto &c : aCases) {
            SCOPED_TRACE(::testing::Message() << e << ' ' << c.dEmpty << ' ' << c.dStandard);
            const SChamberVolumes s = cCal.CalcVolumes(c.dEmpty, 20, c.dStandard, 20);
            EXPECT_TRUE(std::isnan(s.dSampleVolume));
            EXPECT_TRUE(std::isnan(s.dReferenceVolume));
        }
    }
}
