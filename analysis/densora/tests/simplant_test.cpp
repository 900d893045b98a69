// The 10 cm3 plumbing model on its own: what the simulator's process runs step by step.
#include "hardware/simplant.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

constexpr float cflRoom = 298.15f; // 25 C

// Runs the plant with these valves open (the others closed) for flSeconds, in steps of 10 ms.
void RunOpen(CSimPlant &r, const TValveVector &cvOpen, float flSeconds) {
    TValveStates af = {};
    for (EValve e : cvOpen)
        af[e] = true;
    r.SetValves(af);
    for (int i = 0; i < static_cast<int>(flSeconds * 100.0f + 0.5f); ++i)
        r.Advance(0.01f);
}

// Sample chamber at the gas supply's 1900 mmHg, reference chamber vented to 760 mmHg, all at 25 C.
void Prepare(CSimPlant &r) {
    r.SetTemperature(cflRoom);
    RunOpen(r, {ceInletValve, ceSampleValve}, 120.0f);
    RunOpen(r, {ceVentValve}, 5.0f);
}

} // namespace

TEST(SimPlant, ClosedVolumesStartWithOneAtmosphereAt300K) {
    CSimPlant plant;
    for (ESimVolume e : {ceVolumePressureXDucer, ceVolumeSample, ceVolumeReference})
        EXPECT_FLOAT_EQ(plant.Pressure(e), 760.0f) << e;
    plant.SetTemperature(cflRoom);
    // 760 mmHg * 298.15 K / 300 K, the gas kept.
    EXPECT_NEAR(plant.Pressure(ceVolumeSample), 755.3133f, 0.0005f);
    EXPECT_NEAR(NSimPlant::MmHgToPsia(plant.Pressure(ceVolumePressureXDucer)), 14.60935f, 0.00001f);
    EXPECT_NEAR(NSimPlant::PsiaToMmHg(36.75f), 1900.0f, 0.0005f);
}

TEST(SimPlant, EachValveJoinsItsTwoRegions) {
    struct SCase {
        TValveVector vOpen;
        float aflExpected[ceVolumeNum]; // transducer, sample, reference after 200 s, mmHg
    };
    const float cflStart = 755.3133f;
    const SCase acCases[] = {
        {{}, {cflStart, cflStart, cflStart}},
        {{ceInletValve}, {1900.0f, cflStart, cflStart}},
        {{ceVacuumValve}, {cflStart, cflStart, 0.0f}},
        {{ceVentValve}, {cflStart, cflStart, 760.0f}},
        {{ceInletValve, ceSampleValve, ceReferenceValve}, {1900.0f, 1900.0f, 1900.0f}},
        // Supply to vent through resistances that stand 100 : 10 : 1: 760 + 1140 * 11/111 and
        // 760 + 1140/111 in the steady flow.
        {{ceInletValve, ceSampleValve, ceReferenceValve, ceVentValve}, {872.973f, 872.973f, 770.270f}},
        {{ceVentValve, ceReferenceValve, ceSampleValve}, {760.0f, 760.0f, 760.0f}},
        {{ceVacuumValve, ceExpansionValve}, {cflStart, 0.0f, 0.0f}},
    };
    for (const SCase &c : acCases) {
        CSimPlant plant;
        plant.SetTemperature(cflRoom);
        RunOpen(plant, c.vOpen, 200.0f);
        for (int e = 0; e < ceVolumeNum; ++e) {
            // Single precision: the last flows into a large amount of gas are lost to rounding.
            EXPECT_NEAR(plant.Pressure(static_cast<ESimVolume>(e)), c.aflExpected[e], 0.15f)
                << c.vOpen.size() << " open, volume " << e;
        }
    }
}

TEST(SimPlant, TheExpansionValveEqualisesTheChambersAtTheirMean) {
    CSimPlant plant;
    Prepare(plant);
    const float flSample = plant.Pressure(ceVolumeSample), flReference = plant.Pressure(ceVolumeReference);
    ASSERT_NEAR(flSample, 1900.0f, 0.5f);
    ASSERT_NEAR(flReference, 760.0f, 0.01f);
    RunOpen(plant, {ceExpansionValve}, 20.0f);
    EXPECT_NEAR(plant.Pressure(ceVolumeSample), (flSample + flReference) / 2.0f, 0.01f);
    EXPECT_NEAR(plant.Pressure(ceVolumeReference), (flSample + flReference) / 2.0f, 0.01f);
    EXPECT_NEAR(plant.Pressure(ceVolumePressureXDucer), 1900.0f, 0.5f) << "the transducer is shut off";
}

TEST(SimPlant, ASampleLeavesLessRoomForTheGasExpandingIntoItsChamber) {
    // Gas at 1900 mmHg in the reference chamber expands into the sample chamber at 760 mmHg: the
    // two end at (10 p_ref + V p_sample) / (10 + V), V = 10 - sample, the sample held to 0..9.5.
    const float cflNaN = std::numeric_limits<float>::quiet_NaN();
    const struct {
        float flSample;
        float flRoom; // left for gas
    } acCases[] = {{0.0f, 10.0f}, {1.0f, 9.0f},   {6.0f, 4.0f},   {9.5f, 0.5f},
                   {12.0f, 0.5f}, {-3.0f, 10.0f}, {cflNaN, 10.0f}};
    for (const auto &c : acCases) {
        CSimPlant plant;
        plant.SetTemperature(cflRoom);
        RunOpen(plant, {ceInletValve, ceReferenceValve}, 200.0f);
        RunOpen(plant, {ceVentValve, ceExpansionValve}, 20.0f);
        RunOpen(plant, {ceInletValve, ceReferenceValve}, 200.0f);
        const float flSample = plant.Pressure(ceVolumeSample);
        ASSERT_NEAR(flSample, 760.0f, 0.01f);
        EXPECT_EQ(plant.SetSampleVolume(c.flSample), !std::isnan(c.flSample));
        EXPECT_NEAR(plant.Pressure(ceVolumeSample), flSample, 0.0005f) << c.flSample;
        const float flReference = plant.Pressure(ceVolumeReference);
        ASSERT_NEAR(flReference, 1900.0f, 0.15f);
        RunOpen(plant, {ceExpansionValve}, 60.0f);
        const float flEnd = (10.0f * flReference + c.flRoom * flSample) / (10.0f + c.flRoom);
        EXPECT_NEAR(plant.Pressure(ceVolumeSample), flEnd, 0.01f) << c.flSample;
        EXPECT_NEAR(plant.Pressure(ceVolumeReference), flEnd, 0.01f) << c.flSample;
    }
}

TEST(SimPlant, ALongStepIsCutIntoShortOnes) {
    // Reference at 1900 mmHg vented: one 0.5 s or 5 s step of the plain model would overshoot
    // 760 mmHg by far (to a negative pressure); cut into 10 ms steps it settles as in real time.
    for (float flSeconds : {0.05f, 0.5f, 5.0f, 60.0f}) {
        CSimPlant stepped, oneCall;
        for (CSimPlant *p : {&stepped, &oneCall}) {
            p->SetTemperature(cflRoom);
            RunOpen(*p, {ceInletValve, ceReferenceValve}, 200.0f);
            p->SetValves({false, false, false, false, true, false});
        }
        oneCall.Advance(flSeconds);
        RunOpen(stepped, {ceVentValve}, flSeconds);
        const float fl = oneCall.Pressure(ceVolumeReference);
        EXPECT_GE(fl, 760.0f) << flSeconds;
        EXPECT_LT(fl, 1900.0f) << flSeconds;
        EXPECT_NEAR(fl, stepped.Pressure(ceVolumeReference), 0.01f) << flSeconds;
    }
}

TEST(SimPlant, TheGasSupplyTakesOnlyAPressure) {
    const float cflInf = std::numeric_limits<float>::infinity();
    const struct {
        float flMmHg;
        float flFilled; // the transducer volume after filling from the supply
    } acCases[] = {{1000.0f, 1000.0f}, {0.0f, 0.0f},
                   {-5.0f, 1900.0f},   {cflInf, 1900.0f},
                   {-cflInf, 1900.0f}, {std::numeric_limits<float>::quiet_NaN(), 1900.0f}};
    for (const auto &c : acCases) {
        CSimPlant plant;
        plant.SetTemperature(cflRoom);
        EXPECT_EQ(plant.SetInletPressure(c.flMmHg), c.flFilled == c.flMmHg) << c.flMmHg;
        RunOpen(plant, {ceInletValve}, 20.0f);
        EXPECT_NEAR(plant.Pressure(ceVolumePressureXDucer), c.flFilled, 0.01f) << c.flMmHg;
    }
}

// Temperatures beyond 200 to 400 K and times that are no finite number of seconds change nothing:
// the plant's pressures stay numbers whatever it is asked.
TEST(SimPlant, RefusesWhatWouldMakeItsPressuresNoNumbers) {
    CSimPlant plant;
    Prepare(plant);
    const float flSample = plant.Pressure(ceVolumeSample);
    const float flInf = std::numeric_limits<float>::infinity();
    for (const float fl :
         {std::numeric_limits<float>::quiet_NaN(), flInf, -flInf, 3e38f, 0.0f, -1.0f, 199.9f, 400.1f})
        EXPECT_FALSE(plant.SetTemperature(fl)) << fl;
    EXPECT_EQ(plant.Pressure(ceVolumeSample), flSample);
    RunOpen(plant, {ceExpansionValve}, 0.0f);
    for (const float fl : {std::numeric_limits<float>::quiet_NaN(), flInf, -1.0f})
        plant.Advance(fl);
    EXPECT_EQ(plant.Pressure(ceVolumeSample), flSample);
    EXPECT_TRUE(plant.SetTemperature(400.0f));
    EXPECT_NEAR(plant.Pressure(ceVolumeSample), flSample * 400.0f / cflRoom, 0.01f);
    EXPECT_TRUE(plant.SetTemperature(200.0f));
    RunOpen(plant, {ceExpansionValve}, 5.0f);
    for (ESimVolume e : {ceVolumePressureXDucer, ceVolumeSample, ceVolumeReference})
        EXPECT_TRUE(std::isfinite(plant.Pressure(e))) << e;
}
