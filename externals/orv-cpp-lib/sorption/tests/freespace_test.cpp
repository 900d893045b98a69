// Free spaces and the dosing equations: the cold part of the free space at its limits, the
// factor form's ideal-gas switch above 170 K, the transducer deflection, the gas in a volume with
// the nitrogen table and through a sample port, thermal transpiration at its two limits, and the
// finite values that stand in for divisions by a zero pressure or temperature.
#include "sorption/freespace.h"
#include "sorption/gascalculation.h"

#include "gastablefixture.h"
#include "sorption/gasconstants.h"
#include "sorption/poandt.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

constexpr double cdTstd = 273.1499938964844;
constexpr double cdTamb = 298.15, cdTanl = 77.35;

void ExpectRel(double dActual, double dExpected, double dRel, const char *cszWhat) {
    EXPECT_NEAR(dActual, dExpected, std::fabs(dExpected) * dRel) << cszWhat;
}

} // namespace

TEST(GasConstants, StandardConditionsAsTheLibraryUsesThem) {
    EXPECT_EQ(NGas::cdStandardTemperature, cdTstd);
    EXPECT_EQ(NGas::cdStandardPressure, 760.0);
    EXPECT_EQ(NGas::cdMolarVolume, 22414.0);
    EXPECT_EQ(NGas::cdAvogadro, 6.02214129e23);
    EXPECT_EQ(CGasCalculation::cm3_STP(760.0), cdTstd);
    EXPECT_EQ(CGasCalculation::cm3(cdTstd), 760.0);
}

TEST(FreeSpace, SourcesAndThePortFreeSpace) {
    const CEnteredFreeSpace cEntered(30, 50, 0.01, 2);
    EXPECT_EQ(cEntered.GetAmbientFS(false), 30);
    EXPECT_EQ(cEntered.GetAmbientFS(true), 32);
    EXPECT_EQ(cEntered.GetAnalysisFS(false), 50);
    EXPECT_EQ(cEntered.GetAnalysisFS(true), 52);
    EXPECT_EQ(cEntered.GetFSFactor(), 0.01);
    const CMeasuredFreeSpace cMeasured(31, 51, 0.02, 3);
    EXPECT_EQ(cMeasured.GetAnalysisFS(true), 54);

    // Blank 30 and 50, sample 2.5 g at 2.2 g/cm³: 30 − Vs·Tstd/298.15 and 50 − Vs·Tstd/77.35
    // (/usr/bin/python3); a temperature of 0 or a density of 0 takes nothing off.
    struct SCase {
        const char *cszWhat;
        double dTanl, dTamb, dDensity;
        double dAmbientFS, dAnalysisFS;
    } const acCases[] = {
        {"both temperatures", cdTanl, cdTamb, 2.2, 28.95892094470262, 45.98710122382787},
        {"no ambient temperature", cdTanl, 0, 2.2, 30, 45.98710122382787},
        {"no analysis temperature", -1, cdTamb, 2.2, 28.95892094470262, 50},
        {"no density", cdTanl, cdTamb, 0, 30, 50},
        {"negative density", cdTanl, cdTamb, -2.2, 30, 50},
    };
    for (const SCase &c : acCases) {
        const CEnteredPo cPoAndT(760, c.dTanl, c.dTamb);
        const CCalculatedFreeSpace cFS(cPoAndT, 30, 50, 2.5, c.dDensity, 0.01, 2);
        ExpectRel(cFS.GetAmbientFS(false), c.dAmbientFS, 1e-14, c.cszWhat);
        ExpectRel(cFS.GetAnalysisFS(false), c.dAnalysisFS, 1e-14, c.cszWhat);
        EXPECT_EQ(cFS.GetAnalysisFS(true), cFS.GetAnalysisFS(false) + 2) << c.cszWhat;
        EXPECT_EQ(cFS.GetFSFactor(), 0.01) << c.cszWhat;
    }
}

TEST(GasCalculation, ColdFreeVolume) {
    // A tube of 10 cm³ at 298.15 K and 5 cm³ at 77.35 K: warm 15·Tstd/298.15, cold
    // 10·Tstd/298.15 + 5·Tstd/77.35; the cold part is 5·Tstd/77.35 (/usr/bin/python3).
    const double dWarm = 13.742243529925426, dCold = 26.818250301774313;
    struct SCase {
        const char *cszWhat;
        double dWarm, dCold, dTamb, dTanl;
        double dExpected;
    } const acCases[] = {
        {"two temperatures", dWarm, dCold, cdTamb, cdTanl, 17.65675461515736},
        {"temperatures within 1e-6 K", 10, 30, 77.3500005, cdTanl, 30},
        {"above the cold free space", 1, 30, cdTamb, cdTanl, 30},
        {"below 0", 40, 30, cdTamb, cdTanl, 0},
        {"a negative cold free space", 1, -3, cdTamb, cdTanl, 0},
        {"ambient temperature 0", 10, 30, 0, cdTanl, 30},
        {"negative ambient temperature", 10, 30, -5, cdTanl, 30},
    };
    for (const SCase &c : acCases)
        ExpectRel(CGasCalculation::ColdFreeVolume(c.dWarm, c.dCold, c.dTamb, c.dTanl), c.dExpected, 1e-14,
                  c.cszWhat);
}

TEST(GasCalculation, FactorFormCountsTheGasIdealAbove170K) {
    // Warm 40, cold 60, 400 mmHg, α 6.6e-5, c 0.25, f 0.01; part = ColdFreeVolume(…, 298, T);
    // P/Tstd (cold − f part + P part α (1 − c)) Tstd/760, with c and f 0 above 170 K
    // (/usr/bin/python3).
    struct SCase {
        double dBathT;
        double dExpected;
    } const acCases[] = {{170.0, 31.81911184210526}, {170.01, 32.225971601399785}};
    for (const SCase &c : acCases) {
        const double dInFS = CGasCalculation::VolumeInFreeSpace(40, 60, 400, c.dBathT, 6.6e-5, 0.25, 0.01);
        ExpectRel(dInFS, c.dExpected, 1e-14, "in the free space");
        EXPECT_EQ(CGasCalculation::QuantityDosed(5, 40, 60, 400, c.dBathT, 6.6e-5, 0.25, 0.01), dInFS + 5);
        EXPECT_EQ(CGasCalculation::VolumeAdsorbed(50, 40, 60, 400, c.dBathT, 6.6e-5, 0.25, 0.01), 50 - dInFS);
    }
    // Free space 25 at 300 mmHg: 25·300·(1 + 300·6.6e-5)/760, and 25·300/760 without α.
    const double dZephra = 10.063815789473685, dIdeal = 9.868421052631579;
    ExpectRel(ZephraFreeSpaceQuantity(25, 300, 6.6e-5), dZephra, 1e-15, "single free space");
    ExpectRel(CGasCalculation::ZephraQuantityDosed(2, 25, 300, 6.6e-5), dZephra + 2, 1e-15, "dosed");
    ExpectRel(CGasCalculation::ZephraQuantityAdsorbed(12, 25, 300, 6.6e-5), 12 - dZephra, 1e-14, "adsorbed");
    ExpectRel(CGasCalculation::Chemi7360QuantityAdsorbed(12, 25, 300), 12 - dIdeal, 1e-14, "ideal");
}

TEST(GasCalculation, TransducerDeflection) {
    CGasCalculation cCalc(0.5, 1000);
    struct SCase {
        double dPressure;
        double dExpected;
    } const acCases[] = {
        {-5, 9.5}, {0, 9.5}, {500, 10 - 0.5 / 8}, {750, 10 - 0.5 / 64}, {1000, 10}, {2000, 10},
    };
    for (const SCase &c : acCases)
        EXPECT_EQ(cCalc.AdjustedVolume(10, c.dPressure), c.dExpected) << c.dPressure;
    double dDeflection = 0, dThreshold = 0;
    cCalc.GetTransducerDeflection(&dDeflection, &dThreshold);
    EXPECT_EQ(dDeflection, 0.5);
    EXPECT_EQ(dThreshold, 1000);
    cCalc.SetTransducerDeflection(0.25, 400);
    cCalc.GetTransducerDeflection(nullptr, &dThreshold);
    EXPECT_EQ(dThreshold, 400);
    EXPECT_EQ(cCalc.AdjustedVolume(10, 200), 10 - 0.25 / 8);
    // Without a threshold there is nothing in between to divide by.
    cCalc.SetTransducerDeflection(0.25, 0);
    EXPECT_EQ(cCalc.AdjustedVolume(10, 0), 9.75);
    EXPECT_EQ(cCalc.AdjustedVolume(10, 1e-300), 10);
}

TEST(GasCalculation, GasInAVolume) {
    const CGasCompressibilityTable cN2 = NN2Fixture::Table();
    const CGasCompressibilityTable cIdeal;
    // 500 mmHg, 10 cm³ at 77.35 K, Z = 1 + (40 − 20000/T)/(62363.59 T)·P: 0.9773452577610791, so
    // 500·10/(77.35·Z)·Tstd/760 cm³ STP (/usr/bin/python3).
    EXPECT_NEAR(cN2(500, cdTanl), 0.9773452577610791, 1e-15);
    ExpectRel(CGasCalculation::GasQuantity(500, 10, cdTanl, cN2), 23.771100005407277, 1e-14, "N2 at 77.35 K");
    ExpectRel(CGasCalculation::GasQuantity(760, 100, cdTstd, cIdeal), 100, 1e-15,
              "ideal at standard conditions");

    struct SPoint {
        double dP, dV, dT;
    } const asPoints[] = {{500, 12.5, cdTanl},
                          {100, 3, cdTamb},
                          {750, 20, 90},
                          {1, 0.5, 50},
                          // Condensed in the grid: Z is missing and the gas counts as ideal.
                          {900, 7, 60}};
    for (const SPoint &s : asPoints) {
        const double q = CGasCalculation::GasQuantity(s.dP, s.dV, s.dT, cN2);
        EXPECT_NEAR(CGasCalculation::GasVolume(q, s.dP, s.dT, cN2), s.dV, s.dV * 1e-12)
            << s.dP << " " << s.dT;
    }
    EXPECT_LE(cN2(900, 60), 0);
    EXPECT_EQ(CGasCalculation::GasQuantity(900, 7, 60, cN2),
              CGasCalculation::GasQuantity(900, 7, 60, cIdeal));

    const CGasCalculation cCalc(0.5, 1000);
    EXPECT_EQ(cCalc.AdjustedGasQuantity(500, 10 + 0.5 / 8, cdTanl, cN2),
              CGasCalculation::GasQuantity(500, 10, cdTanl, cN2));
}

TEST(GasCalculation, GuardsGiveFiniteValues) {
    const CGasCompressibilityTable cN2 = NN2Fixture::Table();
    const CGasCalculation cCalc(0.5, 1000);
    for (double dT : {0.0, -10.0, std::numeric_limits<double>::quiet_NaN()}) {
        EXPECT_EQ(CGasCalculation::GasQuantity(500, 10, dT, cN2), 0) << dT;
        EXPECT_EQ(cCalc.AdjustedGasQuantity(500, 10, dT, cN2), 0) << dT;
    }
    for (double dP : {0.0, -1.0})
        EXPECT_EQ(CGasCalculation::GasVolume(5, dP, cdTanl, cN2), 0) << dP;

    // The adsorbed phase's correction is skipped where its divisor is not positive (a molar volume
    // far too large), Z at the analysis temperature is missing (500 mmHg at 50 K, no vapour
    // within 5 K), or the analysis temperature is not above 0.
    const auto Adsorbed = [&](double dTanl, double dVm) {
        return CGasCalculation::VolumeAdsorbed(40, 18, 39, 500, cdTamb, dTanl, cN2, dVm);
    };
    EXPECT_GT(Adsorbed(cdTanl, 34), Adsorbed(cdTanl, 0));
    EXPECT_EQ(Adsorbed(cdTanl, 1e6), Adsorbed(cdTanl, 0));
    EXPECT_LE(cN2(500, 50), 0);
    EXPECT_EQ(Adsorbed(50, 34), Adsorbed(50, 0));
    EXPECT_EQ(Adsorbed(0, 34), Adsorbed(0, 0));
    EXPECT_TRUE(std::isfinite(Adsorbed(0, 34)));
}

TEST(GasCalculation, SamplePortWorkedByHand) {
    // Ideal gas; port 2 cm³ at 298.15 K less the deflection 0.5·(1/2)³ at 500 mmHg; the rest of
    // the free space 12 − (2 − 0.5·(240/1000)³) = 12 − 1.993088 at 77.35 K; each P V/T·Tstd/760
    // (/usr/bin/python3).
    const CGasCompressibilityTable cIdeal;
    CGasCalculationHTP cPort(2, 0.5, 1000);
    const double dPort = 1.1677893350539699, dSample = 23.248630215720212;
    ExpectRel(cPort.QuantityInFreeSpace(12, 500, cdTanl, cdTamb, cIdeal), dPort + dSample, 1e-14,
              "in the tube");
    ExpectRel(cPort.QuantityAdsorbed(30, 12, 500, cdTanl, cdTamb, cIdeal), 30 - dPort - dSample, 1e-14,
              "adsorbed");
    // A dose into the empty tube gives its free space back, with the table too.
    const CGasCompressibilityTable cN2 = NN2Fixture::Table();
    for (const CGasCompressibilityTable *p : {&cIdeal, &cN2}) {
        const double q = cPort.QuantityInFreeSpace(12, 500, cdTanl, cdTamb, *p);
        EXPECT_NEAR(cPort.FreeSpace(q, 500, cdTanl, cdTamb, *p), 12, 1e-12);
    }

    EXPECT_EQ(cPort.GetPortVolume(), 2);
    // Without a port or a deflection the whole free space is at the sample temperature.
    cPort.SetPortVolume(0);
    cPort.SetTransducerDeflection(0, 1000);
    EXPECT_EQ(cPort.QuantityInFreeSpace(12, 500, cdTanl, cdTamb, cIdeal),
              CGasCalculation::GasQuantity(500, 12, cdTanl, cIdeal));
    const CGasCalculationHTP cNone;
    double dDeflection = 1, dThreshold = 1;
    cNone.GetTransducerDeflection(&dDeflection, &dThreshold);
    EXPECT_EQ(cNone.GetPortVolume(), 0);
    EXPECT_EQ(dDeflection, 0);
    EXPECT_EQ(dThreshold, 0);
}

TEST(ThermalTranspiration, RatioBetweenItsLimits) {
    // Orifice 0.4, hard-sphere diameter 0.3681, sample 77.35 K, transducer 298.15 K; values from
    // the correction's formula with /usr/bin/python3. The free-molecular limit is √(77.35/298.15).
    const double dFreeMolecular = 0.5093458267449916;
    struct SCase {
        const char *cszWhat;
        double dP, dTs, dTx;
        double dExpectedP, dExpectedRatio, dRel;
    } const acCases[] = {
        {"equal temperatures", 100, cdTanl, cdTanl, 100, 1, 0},
        {"pressure 0", 0, cdTanl, cdTamb, 0, 1, 0},
        {"negative pressure", -3, cdTanl, cdTamb, -3, 1, 0},
        {"sample temperature 0", 100, 0, cdTamb, 100, 1, 0},
        {"transducer temperature 0", 100, cdTanl, 0, 100, 1, 0},
        {"free-molecular", 1e-12, cdTanl, cdTamb, 1e-12 * dFreeMolecular, dFreeMolecular, 1e-12},
        {"0.05 mmHg", 0.05, cdTanl, cdTamb, 0.02557910170034268, 0.5115820340068535, 1e-14},
        {"1 mmHg", 1, cdTanl, cdTamb, 0.5459037205380279, 0.5459037205380279, 1e-14},
        {"10 mmHg", 10, cdTanl, cdTamb, 6.797959657857988, 0.6797959657857988, 1e-14},
        {"continuum", 1e9, cdTanl, cdTamb, 1e9, 1, 1e-14},
    };
    for (const SCase &c : acCases) {
        double dRatio = -1;
        const double P =
            CGasCalculation::ThermalTranspirationPressure(c.dP, 0.4, 0.3681, c.dTs, c.dTx, &dRatio);
        if (c.dRel == 0) {
            EXPECT_EQ(P, c.dExpectedP) << c.cszWhat;
            EXPECT_EQ(dRatio, c.dExpectedRatio) << c.cszWhat;
        } else {
            ExpectRel(P, c.dExpectedP, c.dRel, c.cszWhat);
            ExpectRel(dRatio, c.dExpectedRatio, c.dRel, c.cszWhat);
        }
        EXPECT_EQ(CGasCalculation::ThermalTranspirationPressure(c.dP, 0.4, 0.3681, c.dTs, c.dTx), P)
            << c.cszWhat;
    }
}
