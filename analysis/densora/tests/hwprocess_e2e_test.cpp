// The hardware side of the instrument program end to end: the test's process plays the operation
// process; the diagnostic log controller and the hardware process object are built and started
// as the program does, on the simulator or on the board emulator; a short sequence of
// valve-and-wait steps runs; at the end no process and no System V object is left. And while the
// web application holds its answer to a message of the hardware process, steps still end and
// currents are still cut on time.
#include "boardemulator.h"
#include "hardware/boardprotocol.h"
#include "hardwarerig.h"
#include "hwtestsupport.h"
#include "testsupport.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

const std::string cszLogTitles = "Local Time\tElapsed Time (min)";
const size_t cuiTempCtrlColumns = 25;

std::vector<std::string> Split(const std::string &csz) {
    std::vector<std::string> v(1);
    for (char c : csz)
        if (c == '\t')
            v.emplace_back();
        else
            v.back().push_back(c);
    return v;
}

size_t Columns(const std::string &csz) {
    size_t n = 1;
    for (char c : csz)
        n += c == '\t';
    return n;
}

// The sequence of an analysis step by step: fill, expand, vent; the LED through it.
void RunSteps(NTest::CHardwareRig &rig) {
    CHWProcess &hw = rig.HW();
    hw.SetLEDState(CHWProcess::ceLEDAnalysis);
    ASSERT_TRUE(NTest::WaitForState(hw.GetHW(), [](const SHWState &s) {
        return s.ubLEDRed == 127 && s.ubLEDGreen == 127 && s.ubLEDBlue == 255;
    }));

    hw.SetValvesAndWaitPressure({ceInletValve, ceSampleValve}, 20.0f, {});
    ASSERT_TRUE(rig.WaitForStep());
    EXPECT_GE(hw.GetHW().GetPressure(), 20.0f - 0.001f);
    hw.SetValvesAndWaitTime({ceExpansionValve}, CTimeInterval::MilliSec(300u), {});
    ASSERT_TRUE(rig.WaitForStep());
    hw.SetValvesAndWaitEvac({ceSampleValve, ceReferenceValve, ceVentValve}, 16.0f, {});
    ASSERT_TRUE(rig.WaitForStep());
    EXPECT_LE(hw.GetHW().GetPressure(), 16.0f + 0.001f);
    EXPECT_TRUE(
        NTest::WaitForState(hw.GetHW(), [](const SHWState &s) { return s.afValveOpen == TValveStates{}; }));

    hw.SetLEDState(CHWProcess::ceLEDAnalysisComplete);
}

// Stops the rig and checks that nothing of it is left.
void StopAndCheckNothingIsLeft(NTest::CHardwareRig &rig) {
    const std::vector<pid_t> vPids = rig.Pids();
    const std::vector<int> viSems = rig.SemIDs();
    ASSERT_EQ(vPids.size(), 3u);
    for (pid_t pid : vPids)
        EXPECT_TRUE(NTest::ProcessExists(pid));
    EXPECT_EQ(NTest::SharedMemoryBlocksOf(getpid()).size(), 2u) << "the hardware state and the process state";
    rig.Stop();
    for (pid_t pid : vPids)
        EXPECT_FALSE(NTest::ProcessExists(pid)) << pid;
    for (int i : viSems)
        EXPECT_FALSE(NTest::SemaphoreSetExists(i)) << i;
    EXPECT_TRUE(NTest::SharedMemoryBlocksOf(getpid()).empty());
}

// Configures the board at 25 °C and waits until temperature control holds it there: control starts
// in the hardware process at its cycle after the configuration.
bool ConfiguredUnderControl(CHWProcess &hw) {
    hw.GetHW().SetConfig(false, 25.0f);
    return NTest::WaitForState(
        hw.GetHW(),
        [](const SHWState &s) { return s.fIsTempControlActive && s.flTempControlTarget == 25.0f; }, 10000);
}

} // namespace

TEST(SlowHardwareEndToEnd, OnTheSimulator) {
    NTest::CHardwareRig rig(NTest::CHardwareRig::Simulator());
    rig.Start();
    CHWProcess &hw = rig.HW();
    hw.SetDiagnosticLog(CDiagLogController::ceAutoOn, "");
    hw.GetHW().SetConfig(false, 25.0f);
    ASSERT_TRUE(NTest::WaitForState(hw.GetHW(), [](const SHWState &s) { return s.fIsInit; }));
    RunSteps(rig);
    usleep(1500 * 1000); // a line at least once a second
    hw.SetDiagnosticLog(CDiagLogController::ceAutoOff, "");
    usleep(1500 * 1000); // a temperature cycle

    // Without temperature control the hardware state is logged all the same, without the
    // controller's columns.
    const std::vector<std::string> vszLog = NTest::Lines(rig.AutoLog());
    ASSERT_GE(vszLog.size(), 3u);
    EXPECT_EQ(vszLog[0], cszLogTitles + NTest::cszHWStateTitles);
    for (size_t i = 1; i < vszLog.size(); ++i) {
        const std::vector<std::string> vszColumns = Split(vszLog[i]);
        ASSERT_EQ(vszColumns.size(), 2u + 31u) << vszLog[i];
        EXPECT_EQ(vszColumns[2 + 16].size(), 6u) << "the valve states, O or X each";
        EXPECT_EQ(vszColumns[2 + 26], "true") << "HW Is Init";
    }
    EXPECT_EQ(rig.Cancels().Next(100), "<timeout>");
    EXPECT_TRUE(NTest::LogEntries(rig.Web()).empty());
    StopAndCheckNothingIsLeft(rig);
}

TEST(SlowHardwareEndToEnd, OnTheBoardEmulator) {
    NTest::CBoardEmulator board;
    NTest::CHardwareRig rig(NTest::CHardwareRig::Board(), board.SlavePath());
    rig.Start();
    CHWProcess &hw = rig.HW();
    ASSERT_TRUE(ConfiguredUnderControl(hw));
    hw.SetDiagnosticLog(CDiagLogController::ceAutoOn, "");
    const size_t uiFramesBefore = board.Frames("rx").size();
    RunSteps(rig);

    // The valve commands of the configuration and the steps, in order, on the line.
    std::vector<std::string> vszValves;
    size_t uiLED = 0;
    size_t uiTEC = 0;
    const std::vector<NTest::SBoardFrame> vs = board.Frames("rx");
    for (size_t i = 0; i < vs.size(); ++i) {
        const uint8_t ubID = static_cast<uint8_t>(vs[i].szBytes[1]);
        if (ubID == NBoardProtocol::ceSetValves)
            vszValves.push_back(NTest::Hex(vs[i].szBytes.substr(2, 1)));
        uiLED += i >= uiFramesBefore && ubID == NBoardProtocol::ceSetLED;
        uiTEC += ubID == NBoardProtocol::ceSetTempControl;
    }
    // inlet 0x80, sample 0x08, reference 0x10, expansion 0x40, vent 0x20
    EXPECT_EQ(vszValves, (std::vector<std::string>{"00", "88", "00", "40", "00", "38", "00"}));
    EXPECT_GE(uiLED, 5u) << "the LED refreshed about ten times a second";
    EXPECT_GE(uiTEC, 1u);

    usleep(2500 * 1000); // two lines or more
    hw.SetDiagnosticLog(CDiagLogController::ceAutoOff, "");
    usleep(1500 * 1000);
    const std::vector<std::string> vszLog = NTest::Lines(rig.AutoLog());
    ASSERT_GE(vszLog.size(), 3u);
    EXPECT_EQ(vszLog[0].substr(0, cszLogTitles.size() + NTest::cszHWStateTitles.size()),
              cszLogTitles + NTest::cszHWStateTitles);
    EXPECT_EQ(Columns(vszLog[0]), 2 + 31 + cuiTempCtrlColumns)
        << "the controller's columns after the state's";
    for (size_t i = 1; i < vszLog.size(); ++i)
        EXPECT_EQ(Columns(vszLog[i]), 2 + 31 + cuiTempCtrlColumns) << vszLog[i];

    EXPECT_EQ(rig.Cancels().Next(100), "<timeout>");
    EXPECT_TRUE(NTest::LogEntries(rig.Web()).empty());
    StopAndCheckNothingIsLeft(rig);
}

// A board that cannot be reached at all gets no LED commands: the interface process would tell
// the user that it cannot actuate the hardware for each of them.
TEST(SlowHardwareEndToEnd, AnUnreachableBoardGetsNoLEDCommands) {
    NTest::CHardwareRig rig(NTest::CHardwareRig::Board(), "/nonexistent/ttyACM0");
    rig.Start();
    CHWProcess &hw = rig.HW();
    ASSERT_TRUE(NTest::WaitForState(hw.GetHW(), [](const SHWState &s) { return s.fIsHardwareFatalError; }));
    // The post follows the flag: on a loaded machine it can arrive a while later.
    ASSERT_EQ(NTest::WaitForLogEntries(rig.Web(), 1).size(), 1u);
    hw.SetLEDState(CHWProcess::ceLEDAnalysis);
    hw.SetLEDColor(10, 20, 30);
    usleep(1000 * 1000); // ten refreshes
    EXPECT_EQ(NTest::LogEntries(rig.Web()),
              std::vector<std::string>{"Post: Cannot connect to instrument hardware."});
    const SHWState s = hw.GetHW().GetState();
    EXPECT_EQ(s.ubLEDRed + s.ubLEDGreen + s.ubLEDBlue, 0);
    StopAndCheckNothingIsLeft(rig);
}

// A board that is silent for a long while holds up neither the hardware process nor, once it
// answers again, the next valve step: no LED frames pile up for it meanwhile. A timed step waits for
// the board to take its valves, and its time runs from then: its open and close both reach the board,
// its time apart, also when the board misses a try once it is back.
TEST(SlowHardwareEndToEnd, ASilentBoardDelaysNoValveStepOnceItAnswersAgain) {
    NTest::CBoardEmulator board;
    NTest::CHardwareRig rig(NTest::CHardwareRig::Board(), board.SlavePath());
    rig.Start();
    CHWProcess &hw = rig.HW();
    hw.SetLEDState(CHWProcess::ceLEDWaitingForUser); // a new colour at every refresh
    ASSERT_TRUE(NTest::WaitForState(hw.GetHW(), [](const SHWState &s) { return s.ulSysTick != 0; }));
    board.Command("silent on");
    ASSERT_EQ(NTest::WaitForLogEntries(rig.Web(), 2, 15000).size(), 2u);
    const double dLost = NTest::BoardClockMs();
    usleep(15 * 1000 * 1000); // a hundred and fifty LED refreshes

    // The hardware process goes on, and a timed step does not end on a valve the board never got.
    hw.SetValvesAndWaitTime({ceVentValve}, CTimeInterval::MilliSec(300u), {});
    EXPECT_FALSE(rig.WaitForStep(1000));
    size_t uiLEDFrames = 0;
    for (const NTest::SBoardFrame &c : board.Frames("rx"))
        uiLEDFrames += c.dTimeMs > dLost && static_cast<uint8_t>(c.szBytes[1]) == NBoardProtocol::ceSetLED;
    EXPECT_EQ(uiLEDFrames, 0u);

    board.Command("silent off");
    ASSERT_TRUE(rig.WaitForStep(15000)) << "the step once the board took its valves";
    const uint32_t ulTick = hw.GetHW().GetState().ulSysTick;
    ASSERT_TRUE(NTest::WaitForState(
        hw.GetHW(), [ulTick](const SHWState &s) { return s.ulSysTick != ulTick && !s.fIsHardwareError; },
        15000));
    // Back, it loses the next step's first valve frame: the command is tried again a second later,
    // long after the step's time, and its close must not replace the open on the way.
    board.Command("fault ignore 1 " + std::to_string(NBoardProtocol::ceSetValves));
    const double dAsked = NTest::BoardClockMs();
    hw.SetValvesAndWaitTime({ceSampleValve}, CTimeInterval::MilliSec(100u), {});
    ASSERT_TRUE(rig.WaitForStep());

    // Each step's open, then its close no sooner than its time after.
    const auto ValveFrames = [&](double dAfter) {
        std::vector<std::pair<std::string, double>> v;
        for (const NTest::SBoardFrame &c : board.Frames("rx"))
            if (c.dTimeMs > dAfter && static_cast<uint8_t>(c.szBytes[1]) == NBoardProtocol::ceSetValves)
                v.emplace_back(NTest::Hex(c.szBytes.substr(2, 1)), c.dTimeMs);
        return v;
    };
    const std::vector<std::pair<std::string, double>> vVent = ValveFrames(dLost);
    const auto itVent =
        std::find_if(vVent.begin(), vVent.end(), [](const auto &c) { return c.first == "20"; });
    ASSERT_NE(itVent, vVent.end()) << "the vent valve never opened";
    ASSERT_NE(itVent + 1, vVent.end());
    EXPECT_EQ(itVent[1].first, "00");
    EXPECT_GE(itVent[1].second - itVent->second, 300.0);
    const std::vector<std::pair<std::string, double>> vSample = ValveFrames(dAsked);
    ASSERT_EQ(vSample.size(), 3u);
    EXPECT_EQ(vSample[0].first, "08");
    EXPECT_LT(vSample[0].second - dAsked, 1000.0) << "the valve command waited behind a backlog";
    EXPECT_EQ(vSample[1].first, "08") << "the open lost, then its close sent in its place";
    EXPECT_EQ(vSample[2].first, "00");
    EXPECT_GE(vSample[2].second - vSample[1].second, 100.0);
    StopAndCheckNothingIsLeft(rig);
}

// The web application holds its answer to the refusal of a diagnostic log's name for 30 s, made
// while a fill runs: the fill still ends at its pressure, within seconds, every valve closed.
TEST(SlowHardwareEndToEnd, AFillEndsAtItsPressureWhileAMessageIsHeld) {
    NTest::CHardwareRig rig(NTest::CHardwareRig::Simulator(), "",
                            {"--hold-message", std::string(CDiagLogController::cszRefusedName) + "=30"});
    rig.Start();
    CHWProcess &hw = rig.HW();
    hw.GetHW().SetConfig(false, 25.0f);
    ASSERT_TRUE(NTest::WaitForState(hw.GetHW(), [](const SHWState &s) { return s.fIsInit; }));
    ASSERT_LT(hw.GetHW().GetPressure(), 20.0f);

    hw.SetValvesAndWaitPressure({ceInletValve, ceSampleValve}, 25.0f, {});
    usleep(300 * 1000);
    hw.SetDiagnosticLog(CDiagLogController::ceManualOn, "bad/name.txt");
    EXPECT_EQ(NTest::WaitForLogEntries(rig.Web(), 1),
              std::vector<std::string>{std::string("Post: ") + CDiagLogController::cszRefusedName});
    EXPECT_TRUE(rig.WaitForStep(10000)) << "the step waited for the message";
    const float flPressure = hw.GetHW().GetPressure();
    EXPECT_GE(flPressure, 25.0f - 0.001f);
    EXPECT_LT(flPressure, 26.0f) << "the fill ran on past its pressure";
    EXPECT_TRUE(
        NTest::WaitForState(hw.GetHW(), [](const SHWState &s) { return s.afValveOpen == TValveStates{}; }));
    StopAndCheckNothingIsLeft(rig);
}

// A manual current of 5 A while the board's air reading goes over 70 °C, and the web application
// holds its answer to the message for 30 s: the board's current is 0 A within a few seconds.
TEST(SlowHardwareEndToEnd, AManualCurrentOverItsLimitIsCutWhileItsMessageIsHeld) {
    const char *const cszTooHot = "Board temperature too high, above 70.00 °C.";
    NTest::CBoardEmulator board;
    NTest::CHardwareRig rig(NTest::CHardwareRig::Board(), board.SlavePath(),
                            {"--hold-message", std::string(cszTooHot) + "=30"});
    rig.Start();
    CHWProcess &hw = rig.HW();
    ASSERT_TRUE(ConfiguredUnderControl(hw));
    hw.SetTempControl(5.0f, 500);
    ASSERT_TRUE(NTest::WaitFor([&] { return board.Outputs().dCurrent == 5.0; }, 5000));

    board.Command("set air_rise 50"); // the air reading 72 °C
    ASSERT_EQ(NTest::WaitForLogEntries(rig.Web(), 1),
              std::vector<std::string>{std::string("Post: ") + cszTooHot});
    EXPECT_TRUE(NTest::WaitFor([&] { return board.Outputs().dCurrent == 0.0; }, 5000))
        << "the current waited for its message";
    StopAndCheckNothingIsLeft(rig);
}

// The cancel across the processes: a failure of temperature control reaches the callback in the
// hardware process, once, with its reason, which no one else tells, and the board has the error
// mode's 0 A; a board error cancels from the interface process without a cause, as that process
// tells it itself.
TEST(SlowHardwareEndToEnd, AControlFailureCancelsWithItsReasonAndABoardErrorWithout) {
    const char *const cszFan = "Hardware PCB Error: Fan is not spinning.";
    NTest::CBoardEmulator board;
    NTest::CHardwareRig rig(NTest::CHardwareRig::Board(), board.SlavePath());
    rig.Start();
    CHWProcess &hw = rig.HW();
    ASSERT_TRUE(ConfiguredUnderControl(hw));
    const std::vector<pid_t> vPids = rig.Pids(); // the logger, the interface, the hardware process

    board.Command("set block_temp 71");
    EXPECT_EQ(rig.Cancels().Next(10000),
              std::to_string(vPids[2]) + " Sample block temperature too high, above 70.00 °C.");
    EXPECT_TRUE(NTest::WaitFor(
        [&] {
            const NTest::SBoardOutputs s = board.Outputs();
            return s.dCurrent == 0.0 && s.iFan == 1000;
        },
        5000));
    EXPECT_EQ(rig.Cancels().Next(2500), "<timeout>") << "once for the failure";

    board.Command("errors 0x08 0 0");
    EXPECT_EQ(rig.Cancels().Next(10000), std::to_string(vPids[1]));
    EXPECT_EQ(
        NTest::WaitForLogEntries(rig.Web(), 2),
        (std::vector<std::string>{std::string("Post: ") + cszFan, std::string("SampleLog: ") + cszFan}));
    StopAndCheckNothingIsLeft(rig);
}
