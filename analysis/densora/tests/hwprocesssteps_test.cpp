// Valve-and-wait steps across processes: the test's process sends them as the operation process
// does, the hardware process carries them out on the simulator, whose process moves the gas. The
// simulator tells the test every valve state it sets, whoever commanded it.
#include "children.h"
#include "hardware/hwsimulate.h"
#include "hardwarerig.h"
#include "hwprocessfixture.h"
#include "hwtestsupport.h"
#include "reportpipe.h"

#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

const char *const caszValve[ceValveNum] = {"inlet", "sample", "reference", "expansion", "vent", "vacuum"};

std::string Names(const TValveStates &caf) {
    std::string sz;
    for (int e = 0; e < ceValveNum; ++e)
        if (caf[e])
            sz += std::string(sz.empty() ? "" : " ") + caszValve[e];
    return sz.empty() ? "none" : sz;
}

// The simulator, reporting each valve state its process sets, in that order.
class CReportingSimulate : public CHWSimulate {
public:
    explicit CReportingSimulate(NTest::CReportPipe &rReport) : m_rReport(rReport) {}

protected:
    void DoSetAllValves(const TValveStates &cafStates) override {
        CHWSimulate::DoSetAllValves(cafStates);
        m_rReport.Send("valves " + Names(cafStates));
    }

private:
    NTest::CReportPipe &m_rReport;
};

class SimulatedSteps : public ::testing::Test {
protected:
    void SetUp() override {
        rig.Start();
        ASSERT_TRUE(NTest::WaitForState(HW(), [](const SHWState &s) { return s.ulSysTick > 0; }));
    }
    CHWInterface &HW() { return rig.HW().GetHW(); }
    std::vector<std::string> Commands(size_t n) {
        std::vector<std::string> v;
        for (size_t i = 0; i < n; ++i)
            v.push_back(valves.Next(5000));
        return v;
    }
    bool Quiet(int iMs) { return valves.Next(iMs) == "<timeout>"; }
    bool ValvesShow(const std::string &cszNames) {
        return NTest::WaitForState(HW(), [&](const SHWState &s) { return Names(s.afValveOpen) == cszNames; });
    }

    NTest::CReportPipe valves;
    // Made before the rig forks its processes, whose syslog lines it then carries.
    NTest::CReportPipe log;
    NTest::CSyslogToReport syslog{log};
    NTest::CHardwareRig rig{[this](CDiagLogController *p) {
        return std::make_unique<NTest::CTestHWProcess>(std::make_unique<CReportingSimulate>(valves), p);
    }};
};

using Clock = std::chrono::steady_clock;
long MsSince(Clock::time_point t) {
    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count());
}

} // namespace

TEST_F(SimulatedSteps, ATimedStepSetsItsPostStatesOnceItsTimeHasPassed) {
    CHWProcess &hw = rig.HW();
    // 0 ms: the pre and the post states in the same pass.
    hw.SetValvesAndWaitTime({ceInletValve}, CTimeInterval::MilliSec(0u), {ceSampleValve});
    EXPECT_TRUE(hw.IsOperationActive()) << "from the moment the sender returns";
    EXPECT_EQ(Commands(2), (std::vector<std::string>{"valves inlet", "valves sample"}));
    EXPECT_TRUE(rig.WaitForStep(1000));
    EXPECT_TRUE(ValvesShow("sample"));

    const Clock::time_point t = Clock::now();
    hw.SetValvesAndWaitTime({ceReferenceValve, ceVentValve}, CTimeInterval::MilliSec(300u), {});
    EXPECT_EQ(Commands(1), std::vector<std::string>{"valves reference vent"});
    EXPECT_TRUE(ValvesShow("reference vent")) << "the valves really open";
    ASSERT_TRUE(rig.WaitForStep());
    // The step's stopwatch reads whole milliseconds at both ends, so 300 on it can be 299.x real.
    EXPECT_GE(MsSince(t), 299);
    EXPECT_EQ(Commands(1), std::vector<std::string>{"valves none"});
    EXPECT_TRUE(ValvesShow("none"));
    EXPECT_TRUE(Quiet(200)) << "the post states once";
}

TEST_F(SimulatedSteps, PressureAndEvacuationStepsEndOnTheGasPressure) {
    CHWProcess &hw = rig.HW();
    // Filling the transducer volume and the sample chamber from the supply up to 20 psia.
    hw.SetValvesAndWaitPressure({ceInletValve, ceSampleValve}, 20.0f, {});
    EXPECT_EQ(Commands(1), std::vector<std::string>{"valves inlet sample"});
    EXPECT_TRUE(hw.IsOperationActive());
    ASSERT_TRUE(rig.WaitForStep());
    EXPECT_EQ(Commands(1), std::vector<std::string>{"valves none"});
    ASSERT_TRUE(ValvesShow("none"));
    // The gas stays where the step ended it (the simulator's noise is half a thousandth).
    float flPressure = HW().GetPressure();
    EXPECT_GE(flPressure, 20.0f - 0.001f);
    EXPECT_LT(flPressure, 23.0f) << "ended soon after the pressure was reached";

    // Venting through the reference chamber down to 16 psia, then all closed.
    hw.SetValvesAndWaitEvac({ceSampleValve, ceReferenceValve, ceVentValve}, 16.0f, {});
    EXPECT_EQ(Commands(1), std::vector<std::string>{"valves sample reference vent"});
    ASSERT_TRUE(rig.WaitForStep());
    EXPECT_EQ(Commands(1), std::vector<std::string>{"valves none"});
    ASSERT_TRUE(ValvesShow("none"));
    flPressure = HW().GetPressure();
    EXPECT_LE(flPressure, 16.0f + 0.001f);
    EXPECT_GT(flPressure, 14.6f) << "no lower than the vent";

    // A minimum that the pressure already exceeds ends the step at once.
    hw.SetValvesAndWaitPressure({ceExpansionValve}, 10.0f, {ceVacuumValve});
    EXPECT_EQ(Commands(2), (std::vector<std::string>{"valves expansion", "valves vacuum"}));
    EXPECT_TRUE(rig.WaitForStep(1000));
    EXPECT_TRUE(Quiet(200));
}

TEST_F(SimulatedSteps, ACancelLeavesTheValvesAndANewStepReplacesTheRunningOne) {
    CHWProcess &hw = rig.HW();
    hw.SetValvesAndWaitPressure({ceInletValve}, 1000.0f, {ceVentValve});
    EXPECT_EQ(Commands(1), std::vector<std::string>{"valves inlet"});
    EXPECT_FALSE(rig.WaitForStep(300)) << "a pressure never reached keeps the step going";
    hw.CancelSetValvesAndWait();
    EXPECT_TRUE(rig.WaitForStep(1000));
    EXPECT_TRUE(Quiet(300)) << "no post states";
    EXPECT_TRUE(ValvesShow("inlet")) << "the valves as the step left them";

    // Replaced while it runs: its post states never come.
    hw.SetValvesAndWaitPressure({ceInletValve}, 1000.0f, {ceVentValve});
    hw.SetValvesAndWaitTime({ceSampleValve}, CTimeInterval::MilliSec(100u), {ceReferenceValve});
    EXPECT_EQ(Commands(3), (std::vector<std::string>{"valves inlet", "valves sample", "valves reference"}));
    EXPECT_TRUE(rig.WaitForStep(1000));
    EXPECT_TRUE(Quiet(300));
    EXPECT_TRUE(ValvesShow("reference"));
}

// A simulator that gives no reading (its process stopped, as a silent board): a step whose condition
// the last reading already meets does not end on it, only on the first reading after the step began.
TEST_F(SimulatedSteps, AStepIsJudgedOnlyOnAReadingTakenAfterItBegan) {
    CHWProcess &hw = rig.HW();
    ASSERT_TRUE(ValvesShow("none"));
    const float flAtRest = HW().GetPressure();
    const struct {
        const char *cszCase;
        std::function<void()> fcnStep;
    } aCases[] = {
        {"a pressure to reach below the reading",
         [&] { hw.SetValvesAndWaitPressure({ceExpansionValve}, flAtRest - 4.0f, {ceVacuumValve}); }},
        {"a pressure to fall to above the reading",
         [&] { hw.SetValvesAndWaitEvac({ceExpansionValve}, flAtRest + 4.0f, {ceVacuumValve}); }},
    };
    for (const auto &c : aCases) {
        SCOPED_TRACE(c.cszCase);
        NTest::CStoppedProcess silent(HW().GetProcess().PID());
        ASSERT_TRUE(silent.IsStopped());
        const uint16_t cuiReading = HW().GetState().uiStatusReplies;
        c.fcnStep();
        EXPECT_FALSE(rig.WaitForStep(500)) << "ended on the reading from before the step";
        EXPECT_EQ(HW().GetState().uiStatusReplies, cuiReading);
        silent.Continue();
        EXPECT_TRUE(rig.WaitForStep(2000));
        EXPECT_EQ(Commands(2), (std::vector<std::string>{"valves expansion", "valves vacuum"}));
        hw.SetValvesAndWaitTime({}, CTimeInterval::MilliSec(0u), {});
        EXPECT_EQ(Commands(2), (std::vector<std::string>{"valves none", "valves none"}));
        ASSERT_TRUE(rig.WaitForStep(1000));
    }
}

// A hardware process that stalls past the stop of its step (stopped here with SIGSTOP): the step's
// start and its cancel still wait in its pipe when the stop, the step not over within its wait,
// closes every valve straight through the interface. Taken up then, the step opens nothing.
TEST_F(SimulatedSteps, AStepTakenUpAfterItsStopOpensNothing) {
    CHWProcess &hw = rig.HW();
    NTest::CStoppedProcess stalled(hw.GetProcess().PID());
    ASSERT_TRUE(stalled.IsStopped());
    hw.SetValvesAndWaitPressure({ceInletValve, ceSampleValve}, 1000.0f, {ceVentValve});
    hw.CancelSetValvesAndWait();
    EXPECT_TRUE(hw.IsOperationActive());
    HW().SetValves(
        {}, {ceInletValve, ceSampleValve, ceReferenceValve, ceExpansionValve, ceVentValve, ceVacuumValve});
    EXPECT_EQ(Commands(1), std::vector<std::string>{"valves none"});
    stalled.Continue();
    EXPECT_TRUE(rig.WaitForStep(5000));
    EXPECT_EQ(valves.Next(500), "<timeout>") << "a valve command after the stop's close";
    EXPECT_TRUE(ValvesShow("none"));
    EXPECT_EQ(NTest::SyslogLinesUntilQuiet(log, 200, "Valve-and-wait"),
              std::vector<std::string>{"Valve-and-wait step taken up after its stop: nothing opened"});
}

// A step sent after a cancel that the hardware process has not handled yet runs as sent, and is
// active until it really ends: the late cancel does not end it.
TEST_F(SimulatedSteps, AStepSentAfterALateCancelIsActiveUntilItEnds) {
    CHWProcess &hw = rig.HW();
    {
        const NTest::CStoppedProcess stalled(hw.GetProcess().PID());
        ASSERT_TRUE(stalled.IsStopped());
        hw.CancelSetValvesAndWait();
        hw.SetValvesAndWaitPressure({ceSampleValve}, 1000.0f, {ceVentValve});
    }
    // Handled: the cancel, then the step.
    EXPECT_EQ(Commands(1), std::vector<std::string>{"valves sample"});
    EXPECT_FALSE(rig.WaitForStep(300)) << "the step runs";
    hw.SetValvesAndWaitTime({ceReferenceValve}, CTimeInterval::MilliSec(200u), {});
    EXPECT_EQ(Commands(1), std::vector<std::string>{"valves reference"});
    EXPECT_TRUE(hw.IsOperationActive());
    EXPECT_EQ(Commands(1), std::vector<std::string>{"valves none"});
    EXPECT_TRUE(rig.WaitForStep(1000));
}

// A record as it arrives from outside: valve bytes 2 and 255 open their valves.
TEST_F(SimulatedSteps, ValveBytesOtherThanOneOpenTheirValves) {
    CHWProcess::SWaitTime sWait;
    sWait.uiWaitTimeMS = 50;
    sWait.afPreValveState = {0, 2, 0, 0, 0, 0x80};
    sWait.afPostValveState = {0, 0, 0, 0, 0xFF, 0};
    rig.HW().SetValvesAndWaitTime(sWait);
    EXPECT_EQ(Commands(2), (std::vector<std::string>{"valves sample vacuum", "valves vent"}));
    EXPECT_TRUE(rig.WaitForStep(1000));
    EXPECT_TRUE(ValvesShow("vent"));
}

// The simulator takes targets directly; there is no controller, so the block never counts as
// stable, and the hardware process only marks the target handled.
TEST_F(SimulatedSteps, ATargetMovesTheSimulatedBlockAndIsHandled) {
    auto &hw = static_cast<NTest::CTestHWProcess &>(rig.HW());
    hw.GetHW().SetConfig(false, 25.0f);
    hw.SetTempTarget(30.0f);
    EXPECT_TRUE(NTest::WaitForState(
        HW(),
        [](const SHWState &s) {
            return s.flBlockTemp > 29.99f && s.flBlockTemp < 30.01f && s.fIsTempControlActive &&
                   s.flTempControlTarget == 30.0f;
        },
        20000));
    const Clock::time_point t = Clock::now();
    while (!hw.Shared().fTempStableValid && MsSince(t) < 20000)
        usleep(5000);
    EXPECT_TRUE(hw.Shared().fTempStableValid);
    usleep(1500 * 1000); // a temperature cycle or more
    EXPECT_FALSE(hw.IsTemperatureStable());
    EXPECT_TRUE(NTest::WaitForState(HW(), [](const SHWState &s) { return s.fIsTempControlActive; }))
        << "without a controller nothing marks control inactive";
}
