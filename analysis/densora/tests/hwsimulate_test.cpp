// The hardware simulator's process, driven as the hardware process drives it. Tests of the
// model's behaviour run it on a test clock that passes its 10 ms waits at once, so that each step
// covers exactly 10 ms and a minute of the plant takes a moment; tests of its timing run it on
// the real clock.
#include "base/jsonhelpers.h"
#include "base/timetimer.h"
#include "bytes.h"
#include "hardware/hwsimulate.h"
#include "hwtestsupport.h"
#include "linux/loguipython.h"
#include "testsupport.h"
#include "webappstandin.h"

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <thread>
#include <vector>

namespace {

using TClock = std::chrono::steady_clock;

// The Pt1000 table of the thermometer calibration: 1097.339 ohms at 25 C, 1101.218 at 26 C.
constexpr float cflOhmsAt25 = 1097.339f;
constexpr float cflOhmsAt25_02 = 1097.339f + 0.02f * (1101.218f - 1097.339f);
// 14.7 psia * 298.15 K / 300 K: one atmosphere of gas at 300 K, warmed to 25 C.
constexpr float cflRestPsia = 14.60935f;
// The noise on every simulated reading lies within +-0.0005; a pressure also carries the noise of
// the temperature the gas had (+-0.0005 K, +-0.00003 psia).
constexpr float cflNoise = 0.0005f;
constexpr float cflPressureNoise = 0.00055f;
const float cflNaN = std::numeric_limits<float>::quiet_NaN();

// The record once fcnDone accepts it (at most iTimeoutMs); the last one read otherwise.
SHWState WaitFor(const CHWInterface &c, const std::function<bool(const SHWState &)> &fcnDone,
                 int iTimeoutMs = 10000) {
    const auto deadline = TClock::now() + std::chrono::milliseconds(iTimeoutMs);
    SHWState s = c.GetState();
    while (!fcnDone(s) && TClock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        s = c.GetState();
    }
    return s;
}

// The record after at least n further steps (a reading each).
SHWState AfterSteps(const CHWInterface &c, uint32_t n) {
    const uint16_t uiFrom = c.GetState().uiStatusReplies;
    return WaitFor(c,
                   [&](const SHWState &s) { return static_cast<uint16_t>(s.uiStatusReplies - uiFrom) >= n; });
}

// The simulator's process on a test clock that passes its waits: 100 steps are a second of plant
// while the gas moves.
struct SimulatedTime : ::testing::Test {
    CTimeTestClock clock;
    CHWSimulate sim;
    std::unique_ptr<NTest::CChildGuard> pGuard;

    void SetUp() override {
        clock.SetPassWaits(true);
        sim.Start(nullptr);
        pGuard = std::make_unique<NTest::CChildGuard>(sim.GetProcess().PID());
    }
    void TearDown() override { pGuard.reset(); }
};

} // namespace

TEST_F(SimulatedTime, AtRestTheRecordCarriesThePlantInTheInstrumentsUnits) {
    const SHWState s = AfterSteps(sim, 3);
    EXPECT_NEAR(s.flPressure, cflRestPsia, cflPressureNoise);
    EXPECT_NEAR(s.flBlockTemp, 25.0f, cflNoise);
    // The volts the nominal calibration (20 + 2^-19 psia/V through 14.5 psia at 0.725 V) reads as
    // this pressure.
    EXPECT_NEAR(s.flPressureVolts, (s.flPressure - 14.5) / (20.0 + std::ldexp(1.0, -19)) + 0.725, 1e-6);
    EXPECT_NEAR(s.flBlockOhms, cflOhmsAt25, 0.003f);
    EXPECT_EQ(s.flInletTemp, static_cast<float>(static_cast<double>(s.flBlockTemp) + 0.02));
    EXPECT_NEAR(s.flInletOhms, cflOhmsAt25_02, 0.003f);
    EXPECT_GE(s.ulSysTick, 3u);

    // Nothing else differs from the record's defaults: no configuration, no error, gauge 0 while
    // there is no P0, every valve closed.
    SHWState sExpected;
    sExpected.flPressure = sExpected.flFastPressure = sExpected.flSmoothPressure = s.flPressure;
    sExpected.flPressureVolts = s.flPressureVolts;
    sExpected.flBlockTemp = s.flBlockTemp;
    sExpected.flBlockOhms = s.flBlockOhms;
    sExpected.flInletTemp = s.flInletTemp;
    sExpected.flInletOhms = s.flInletOhms;
    sExpected.ulSysTick = s.ulSysTick;
    sExpected.uiStatusReplies = s.uiStatusReplies;
    EXPECT_EQ(BytesOf(s), BytesOf(sExpected));
    EXPECT_FALSE(sim.IsInit());
    EXPECT_FALSE(sim.HasHWError());
    EXPECT_FALSE(sim.HasHWFatalError());

    // With a P0 the gauge pressure is the reported pressure less P0, from the next step on.
    sim.SetLastP0(14.0f);
    const SHWState sGauge = AfterSteps(sim, 2);
    EXPECT_EQ(sGauge.flLastP0, 14.0f);
    EXPECT_EQ(sGauge.flGaugePressure, sGauge.flPressure - 14.0f);
    EXPECT_EQ(sim.GetLastP0(), 14.0f);
}

TEST_F(SimulatedTime, ValveRequestsOpenAndCloseTheModelsValves) {
    sim.SetValves({ceInletValve}, {ceInletValve}); // closing wins
    SHWState s = AfterSteps(sim, 500);
    EXPECT_EQ(s.afValveOpen, TValveStates{});
    EXPECT_NEAR(s.flPressure, cflRestPsia, cflPressureNoise);

    // The transducer volume fills towards the supply's 1900 mmHg.
    sim.SetValves({ceInletValve}, {});
    s = AfterSteps(sim, 1500);
    EXPECT_NEAR(s.flPressure, 36.75f, 0.004f);
    EXPECT_EQ(s.afValveOpen, (TValveStates{true, false, false, false, false, false}));

    // Vent, reference and sample open: everything back at one atmosphere.
    sim.SetValves(TValveStates{false, true, true, false, true, false});
    s = AfterSteps(sim, 2500);
    EXPECT_NEAR(s.flPressure, 14.7f, cflPressureNoise + 0.0001f);
    EXPECT_EQ(s.afValveOpen, (TValveStates{false, true, true, false, true, false}));
}

TEST_F(SimulatedTime, TheBlockTemperatureFollowsItsTargetAndWarmsTheGas) {
    const struct {
        float flRequested;
        float flTarget; // afterwards
    } acCases[] = {{37.5f, 37.5f},
                   {cflNaN, 37.5f},
                   {-300.0f, 37.5f},
                   {-273.15f, 37.5f},
                   // Only what the board's control reaches: the gas stays a number.
                   {3e38f, 37.5f},
                   {60.5f, 37.5f},
                   {3.9f, 37.5f},
                   {60.0f, 60.0f},
                   {4.0f, 4.0f},
                   {20.0f, 20.0f}};
    for (const auto &c : acCases) {
        EXPECT_TRUE(sim.SetSimTargetTemp(c.flRequested));
        // The request, a step at the new temperature, a step with the gas warmed.
        const SHWState s = AfterSteps(sim, 3);
        EXPECT_NEAR(s.flBlockTemp, c.flTarget, cflNoise) << c.flRequested;
        EXPECT_NEAR(s.flPressure, 14.7f * (c.flTarget + 273.15f) / 300.0f, cflPressureNoise) << c.flRequested;
    }
}

// A temperature calibration's references may lie anywhere from the lowest its forms accept (3 C)
// to the highest (61 C); an ordinary target keeps the block's 4 to 60 C.
TEST_F(SimulatedTime, ACalibrationReferenceMayLieAnywhereItsFormsAccept) {
    const struct {
        bool fReference; // else an ordinary target
        float flRequested;
        float flTemp; // afterwards
    } acCases[] = {{true, 3.0f, 3.0f},   {true, 61.0f, 61.0f},  {true, 3.5f, 3.5f},    {true, 60.5f, 60.5f},
                   {true, 2.99f, 60.5f}, {true, 61.01f, 60.5f}, {true, cflNaN, 60.5f}, {true, 23.0f, 23.0f},
                   {false, 3.5f, 23.0f}, {false, 60.5f, 23.0f}, {false, 60.0f, 60.0f}};
    for (const auto &c : acCases) {
        EXPECT_TRUE(c.fReference ? sim.SetSimReferenceTemp(c.flRequested)
                                 : sim.SetSimTargetTemp(c.flRequested));
        const SHWState s = AfterSteps(sim, 3);
        EXPECT_NEAR(s.flBlockTemp, c.flTemp, cflNoise) << c.fReference << " " << c.flRequested;
        EXPECT_NEAR(s.flBlockOhms, CHWInterface::NominalTempCal().RawFromCal(c.flTemp), 0.003f)
            << c.fReference << " " << c.flRequested;
    }
}

TEST(HWSimulateModel, TheSupplyPressureAndTheSampleVolumeReachTheModel) {
    // The transducer volume (1 cm3) is filled from the supply, then shares its gas with the sample
    // chamber (10 cm3 less the sample) at rest: (p_fill + V p_rest) / (1 + V).
    const struct {
        float flInlet; // psia, when sent
        bool fSendInlet;
        float flSample;
        float flFill;
        float flRoom;
    } acCases[] = {
        {0.0f, false, 0.0f, 36.75f, 10.0f}, {0.0f, false, 6.0f, 36.75f, 4.0f},
        {0.0f, false, 12.0f, 36.75f, 0.5f}, {0.0f, false, cflNaN, 36.75f, 10.0f},
        {20.0f, true, 0.0f, 20.0f, 10.0f},  {cflNaN, true, 0.0f, 36.75f, 10.0f},
        {-1.0f, true, 1.0f, 36.75f, 9.0f},
    };
    for (const auto &c : acCases) {
        CTimeTestClock clock;
        clock.SetPassWaits(true);
        CHWSimulate sim;
        sim.Start(nullptr);
        const NTest::CChildGuard guard(sim.GetProcess().PID());
        if (c.fSendInlet) {
            EXPECT_TRUE(sim.SetSimInletPressure(c.flInlet));
        }
        EXPECT_TRUE(sim.SetSimSampleVolume(c.flSample));
        sim.SetValves({ceInletValve}, {});
        const float flFill = AfterSteps(sim, 1500).flPressure;
        EXPECT_NEAR(flFill, c.flFill, 0.004f) << c.flInlet << " " << c.flSample;
        sim.SetValves({ceSampleValve}, {ceInletValve});
        const float flEnd = AfterSteps(sim, 500).flPressure;
        EXPECT_NEAR(flEnd, (flFill + c.flRoom * cflRestPsia) / (1.0f + c.flRoom), 0.002f)
            << c.flInlet << " " << c.flSample;
    }
}

TEST(HWSimulate, AConfigurationIsAppliedAndA100cm3OneIsWarnedAboutOnce) {
    NTest::CWebAppStandin web;
    NTest::RunIsolated([&] {
        CLogUIPython::Init(web.Address() + "/rest/log_query", true);
        CHWSimulate sim;
        sim.Start(nullptr);
        const NTest::CChildGuard guard(sim.GetProcess().PID());
        CHWInterface &rHW = sim;
        rHW.SetConfig(true, 20.0f);
        SHWState s = WaitFor(sim, [](const SHWState &r) { return r.fIsInit; });
        ASSERT_TRUE(s.fIsInit);
        EXPECT_TRUE(s.fIs100cm3);
        EXPECT_EQ(s.ubConfigCount, 1);
        EXPECT_EQ(s.flDefaultTemp, 20.0f);
        EXPECT_TRUE(rHW.Is100cm3());
        // The block follows the default temperature from the next step on.
        s = AfterSteps(sim, 1);
        EXPECT_NEAR(s.flBlockTemp, 20.0f, cflNoise);
        EXPECT_NEAR(rHW.GetTemperature(), 20.0f, cflNoise);

        rHW.SetConfig(false, 21.0f);
        s = WaitFor(sim, [](const SHWState &r) { return r.ubConfigCount == 2; });
        EXPECT_FALSE(s.fIs100cm3);
        EXPECT_EQ(s.flDefaultTemp, 21.0f);
        EXPECT_NEAR(AfterSteps(sim, 1).flBlockTemp, 21.0f, cflNoise);
        // The simulator posts its warning while it goes on: it is not stopped before that is done.
        web.WaitForRequests(2);
    });
    // The start-up call of the log channel, then one warning, shown once by the user interface.
    const std::vector<std::string> vszRequests = web.WaitForRequests(2);
    ASSERT_EQ(vszRequests.size(), 2u);
    EXPECT_EQ(web.Requests().size(), 2u);
    const rapidjson::Document doc = ParseJson(vszRequests[1]);
    EXPECT_STREQ(doc["path"].GetString(), "/rest/log_query/add_log_entry/");
    const rapidjson::Document body = ParseJson(doc["body"].GetString());
    EXPECT_STREQ(body["message"].GetString(),
                 "The simulator only mimics 10cm3 plumbing. Expect odd behavior.");
    EXPECT_EQ(body["action"].GetInt(), NLogQuery::ceUActPostOnce);
    EXPECT_EQ(body["severity"].GetInt(), NLogQuery::ceDefaultError);
}

// A configuration restarts the block's control at its default temperature, as the board's does:
// the record shows control active at that target, whether a target or a manual current was set
// before. Whether control is allowed stays as it was.
TEST(HWSimulate, AConfigurationPublishesItsDefaultTemperatureAsTheControlTarget) {
    CHWSimulate sim;
    sim.Start(nullptr);
    const NTest::CChildGuard guard(sim.GetProcess().PID());
    CHWInterface &rHW = sim;
    const struct {
        bool fActiveBefore; // a target of 25 C, else a manual current
        bool fAllowed;
        float flDefault;
    } acCases[] = {{true, true, 30.0f}, {false, false, 31.0f}, {true, true, 4.0f}};
    uint8_t ubConfigs = 0;
    for (const auto &c : acCases) {
        // As the hardware process object sets a target or a manual current.
        rHW.AllowTempControl(c.fAllowed);
        if (c.fActiveBefore) {
            sim.SetSimTargetTemp(25.0f);
        }
        rHW.SetTempControlStatus(c.fActiveBefore, 25.0f);
        rHW.SetConfig(false, c.flDefault);
        ++ubConfigs;
        const SHWState s = WaitFor(sim, [&](const SHWState &r) { return r.ubConfigCount == ubConfigs; });
        ASSERT_EQ(s.ubConfigCount, ubConfigs);
        EXPECT_TRUE(s.fIsTempControlActive) << c.flDefault;
        EXPECT_EQ(s.flTempControlTarget, c.flDefault);
        EXPECT_EQ(s.fAllowTempCtrl, c.fAllowed) << c.flDefault;
        EXPECT_NEAR(AfterSteps(sim, 1).flBlockTemp, c.flDefault, cflNoise);
    }

    // A target set right after a configuration stands, in the record and in the block.
    rHW.SetConfig(false, 20.0f);
    sim.SetSimTargetTemp(35.0f);
    rHW.SetTempControlStatus(true, 35.0f);
    ++ubConfigs;
    const SHWState s = WaitFor(sim, [&](const SHWState &r) { return r.ubConfigCount == ubConfigs; });
    EXPECT_TRUE(s.fIsTempControlActive);
    EXPECT_EQ(s.flTempControlTarget, 35.0f);
    EXPECT_NEAR(AfterSteps(sim, 2).flBlockTemp, 35.0f, cflNoise);
}

TEST(HWSimulate, StepsFollowTheRealClockAtMostAHundredASecond) {
    CHWSimulate sim;
    sim.Start(nullptr);
    const NTest::CChildGuard guard(sim.GetProcess().PID());
    // The reference chamber (10 cm3) empties through the vacuum line for a minute: the gas moves.
    sim.SetValves({ceVacuumValve}, {});
    AfterSteps(sim, 1);
    const auto t0 = TClock::now();
    const SHWState s0 = sim.GetState();
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    const SHWState s1 = sim.GetState();
    const auto iMs = std::chrono::duration_cast<std::chrono::milliseconds>(TClock::now() - t0).count();
    // A step waits 10 ms unless a request comes; a loaded machine makes fewer.
    const uint16_t cuiSteps = static_cast<uint16_t>(s1.uiStatusReplies - s0.uiStatusReplies);
    EXPECT_LE(cuiSteps, iMs / 10 + 2);
    EXPECT_GE(cuiSteps, iMs / 50);
    // The tick counts 10 ms whatever the steps: as of each one's reading.
    EXPECT_LE(s1.ulSysTick - s0.ulSysTick, iMs / 10 + 2);
    EXPECT_GE(s1.ulSysTick - s0.ulSysTick, (iMs - 200) / 10);
}

// At rest the model steps for a request, or ten times a second without one: its process sleeps.
TEST(HWSimulate, AtRestTheModelStepsOnlyForARequestOrTenTimesASecond) {
    CHWSimulate sim;
    sim.Start(nullptr);
    const NTest::CChildGuard guard(sim.GetProcess().PID());
    AfterSteps(sim, 1); // all valves closed: nothing moves
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // Both readings fall inside the measured span: the first is a step made after it began, the
    // second is read before it ends (at rest a state read at once may be a tenth of a second old).
    const auto t0 = TClock::now();
    const SHWState s0 = AfterSteps(sim, 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    const SHWState s1 = sim.GetState();
    const auto iMs = std::chrono::duration_cast<std::chrono::milliseconds>(TClock::now() - t0).count();
    const uint16_t cuiSteps = static_cast<uint16_t>(s1.uiStatusReplies - s0.uiStatusReplies);
    EXPECT_LE(cuiSteps, iMs / 100 + 1);
    EXPECT_GE(cuiSteps, iMs / 400); // a loaded machine wakes it late
    // Its tick still counts about a hundred a second, as of each reading.
    EXPECT_LE(s1.ulSysTick - s0.ulSysTick, iMs / 10 + 2);
    EXPECT_GE(s1.ulSysTick - s0.ulSysTick, (iMs - 500) / 10);

    // A request is served at once and stepped after.
    sim.SetLEDColor(1, 2, 3);
    const SHWState s = WaitFor(
        sim, [](const SHWState &r) { return r.ubLEDRed == 1; }, 500);
    EXPECT_EQ(s.ubLEDRed, 1);
    // The step may fall in the same 10 ms period as the request's reply.
    EXPECT_GE(AfterSteps(sim, 1).ulSysTick, s.ulSysTick);
}

TEST(HWSimulate, AStoppedSimulatorResumesWithoutNegativeOrInvalidPressures) {
    CHWSimulate sim;
    sim.Start(nullptr);
    const NTest::CChildGuard guard(sim.GetProcess().PID());
    sim.SetSimInletPressure(200.0f);
    sim.SetValves({ceInletValve, ceReferenceValve}, {});
    ASSERT_GT(WaitFor(sim, [](const SHWState &r) { return r.flPressure > 25.0f; }).flPressure, 25.0f);

    // Half a second without a step, then the vent open on the reference chamber: the gas moves
    // over the whole pause in one go, with the valves as they were until the request is served.
    // (No record is read meanwhile: the stopped process may hold its lock.)
    ASSERT_EQ(kill(guard.Pid(), SIGSTOP), 0);
    sim.SetValves({ceVentValve}, {ceInletValve});
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_EQ(kill(guard.Pid(), SIGCONT), 0);

    // From the first step with the vent open.
    const uint32_t uiVentTick =
        WaitFor(sim, [](const SHWState &r) { return r.afValveOpen[ceVentValve]; }).ulSysTick;
    WaitFor(sim, [&](const SHWState &r) { return r.ulSysTick != uiVentTick; });
    std::vector<float> vfl;
    const auto end = TClock::now() + std::chrono::milliseconds(1500);
    while (TClock::now() < end) {
        vfl.push_back(sim.GetState().flPressure);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_FALSE(vfl.empty());
    for (size_t i = 0; i < vfl.size(); ++i) {
        ASSERT_TRUE(std::isfinite(vfl[i])) << i;
        ASSERT_GE(vfl[i], 14.7f - cflPressureNoise - 0.0001f) << i;
        if (i > 0) {
            ASSERT_LE(vfl[i], vfl[i - 1] + 2 * cflPressureNoise) << i;
        }
    }
    EXPECT_NEAR(vfl.back(), 14.7f, 0.002f);
}

TEST(SlowHWSimulate, ADownloadShowsProgressForFiveSecondsAndHoldsTheModel) {
    CHWSimulate sim;
    sim.Start(nullptr);
    const NTest::CChildGuard guard(sim.GetProcess().PID());
    sim.SetValves({ceInletValve}, {});
    ASSERT_GT(WaitFor(sim, [](const SHWState &r) { return r.flPressure > 15.0f; }).flPressure, 15.0f);

    sim.DownloadPCBSoftware("firmware.dfu");
    const SHWState sHeld = WaitFor(sim, [](const SHWState &r) { return r.fPCBDownloadInProgress; });
    const auto tSeen = TClock::now();
    ASSERT_TRUE(sHeld.fPCBDownloadInProgress);
    sim.SetLEDColor(9, 9, 9); // waits behind the download
    SHWState s = sHeld;
    while (s.fPCBDownloadInProgress && TClock::now() < tSeen + std::chrono::seconds(10)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        s = sim.GetState();
        if (s.fPCBDownloadInProgress) {
            ASSERT_EQ(BytesOf(s), BytesOf(sHeld)) << "the model moved during the download";
        }
    }
    const auto iMs = std::chrono::duration_cast<std::chrono::milliseconds>(TClock::now() - tSeen).count();
    EXPECT_GE(iMs, 4900);
    EXPECT_LE(iMs, 7000);

    // Afterwards the request that waited is served and the model goes on from where it was: the
    // five seconds are made up in short steps, so the volume approaches the supply's pressure.
    s = WaitFor(sim, [](const SHWState &r) { return r.ubLEDRed == 9; });
    EXPECT_EQ(s.ubLEDRed, 9);
    EXPECT_FALSE(s.fPCBDownloadInProgress);
    EXPECT_GT(s.ulSysTick, sHeld.ulSysTick);
    EXPECT_GT(s.flPressure, sHeld.flPressure);
    EXPECT_LT(s.flPressure, 36.75f + cflPressureNoise);
}

namespace {

// The simulator's steps in the test's own process, one at a time, on the test's clock.
class CSteppedSimulate : public CHWSimulate {
public:
    using CHWSimulate::DoSetAllValves;
    using CHWSimulate::Step;
    using CHWSimulate::StepWait;
};

const CTimeInterval cMovingWait = CTimeInterval::MilliSec(10u);
const CTimeInterval cRestWait = CTimeInterval::MilliSec(100u);

// psia in the transducer volume after flSeconds of filling from the supply through the inlet
// valve, from one atmosphere at 25 C: the plant on its own.
float FilledFor(float flSeconds) {
    CSimPlant plant;
    plant.SetTemperature(298.15f);
    plant.SetValves({true, false, false, false, false, false});
    plant.Advance(flSeconds);
    return NSimPlant::MmHgToPsia(plant.Pressure(ceVolumePressureXDucer));
}

} // namespace

TEST(HWSimulateSteps, ARequestMovesTheGasUpToItsArrivalWithTheValvesAsTheyWere) {
    CTimeTestClock clock(1000);
    CSteppedSimulate sim;
    clock.Advance(10);
    sim.Step(); // the gas takes the block's 25 C
    clock.Advance(800);
    sim.DoSetAllValves({true, false, false, false, false, false});
    EXPECT_EQ(sim.GetState().uiValvesTakenAt, 1u) << "the reading that stood, made before the valves";
    sim.Step();
    EXPECT_EQ(sim.GetState().uiStatusReplies, 2u);
    EXPECT_NEAR(sim.GetPressure(), cflRestPsia, cflPressureNoise) << "no gas came in before the inlet opened";
    clock.Advance(100);
    sim.Step();
    EXPECT_NEAR(sim.GetPressure(), FilledFor(0.1f), cflPressureNoise + 0.0001f);
}

// Each reading's tick is the whole 10 ms periods of the simulator's clock since it was made, at rest
// or moving, however many steps and requests came between: it tells when the reading was made.
TEST(HWSimulateSteps, EachReadingsTickCountsTheTenMillisecondPeriodsOfItsClock) {
    CTimeTestClock clock(1000);
    CSteppedSimulate sim;
    const struct {
        uint32_t uiAdvanceMs;
        bool fRequest; // a valve request first, then the step
        uint32_t uiTick;
    } aSteps[] = {{9, false, 0},    {1, false, 1}, {95, false, 10}, {3, true, 10},       {2, false, 11},
                  {100, false, 21}, {7, true, 21}, {6, false, 22},  {60000, false, 6022}};
    for (const auto &c : aSteps) {
        clock.Advance(c.uiAdvanceMs);
        if (c.fRequest)
            sim.DoSetAllValves({false, false, false, false, true, false});
        sim.Step();
        EXPECT_EQ(sim.GetState().ulSysTick, c.uiTick) << c.uiAdvanceMs;
    }
}

TEST(HWSimulateSteps, TheModelStepsEvery10msWhileTheGasMovesAndRestsOnceItStops) {
    CTimeTestClock clock(1000);
    CSteppedSimulate sim;
    // Steps until the model rests or uiMaxMs have passed; the time it took.
    const auto StepWhileMoving = [&](uint32_t uiMaxMs) {
        uint32_t uiMs = 0;
        while (sim.StepWait() == cMovingWait && uiMs < uiMaxMs) {
            clock.Advance(cMovingWait);
            uiMs += cMovingWait.MilliSeconds();
            sim.Step();
        }
        return uiMs;
    };
    EXPECT_EQ(sim.StepWait(), cMovingWait) << "until the first step has looked";
    EXPECT_EQ(StepWhileMoving(1000), 10u) << "every valve closed";
    EXPECT_EQ(sim.StepWait(), cRestWait);

    // The reference chamber (10 cm3) empties through the vacuum line: after ten seconds its gas
    // still moves.
    sim.DoSetAllValves({false, false, false, false, false, true});
    EXPECT_EQ(sim.StepWait(), cMovingWait);
    EXPECT_EQ(StepWhileMoving(10000), 10000u);

    // The transducer volume (1 cm3) fills from the supply within seconds, then rests full.
    sim.DoSetAllValves({true, false, false, false, false, false});
    const uint32_t uiFillMs = StepWhileMoving(60000);
    EXPECT_GT(uiFillMs, 2000u);
    EXPECT_LT(uiFillMs, 15000u);
    EXPECT_EQ(sim.StepWait(), cRestWait);
    EXPECT_NEAR(sim.GetPressure(), 36.75f, 0.002f);

    // A rest of a minute moves nothing more, and closing the inlet changes nothing that moves.
    clock.Advance(CTimeInterval::Min(1u));
    sim.Step();
    EXPECT_EQ(sim.StepWait(), cRestWait);
    EXPECT_NEAR(sim.GetPressure(), 36.75f, 0.002f);
    sim.DoSetAllValves({});
    EXPECT_EQ(StepWhileMoving(1000), 10u);
    EXPECT_EQ(sim.StepWait(), cRestWait);
}
