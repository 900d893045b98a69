// The hardware process while the web application holds its answer to one of its messages for
// 40 s: on the simulator and on the board emulator a fill to a pressure still ends at that
// pressure within seconds, and on the board a manual TEC current is still cut within a second or
// two once a reading goes over its safe limit.
#include "hardware/diaglogcontroller.h"
#include "operations/udpclientfunctions.h"
#include "programrigs.h"
#include "testsupport.h"

#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace {

using TClock = std::chrono::steady_clock;

using NTest::WaitFor;

const char *const cszBoardTooHot = "Board temperature too high, above 70.00 °C.";

std::vector<std::string> HoldFor40s(const std::string &cszText) {
    return {"--hold-message", cszText + "=40"};
}

double SecondsSince(TClock::time_point t) { return std::chrono::duration<double>(TClock::now() - t).count(); }

// What a fill is judged by: every valve closed, and the pressure, psia.
struct SFillState {
    bool fAllClosed = false;
    double dPressure = 0.0;
};

// Request 14: inlet and sample open until the pressure is at least 25 psia, then every valve
// closed; 0.3 s later request 33 with a name the diagnostic log refuses, whose message the web
// application holds. Expects the fill over within seconds, at its pressure.
void ExpectTheFillToEndAtItsPressure(const NTest::CWebAppStandin &cWeb,
                                     const std::function<SFillState()> &fcnState) {
    ASSERT_LT(fcnState().dPressure, 20.0);
    CHWProcess::SWaitPressure sWait;
    sWait.flPressureMin = 25.0f;
    sWait.afPreValveState[ceInletValve] = 1;
    sWait.afPreValveState[ceSampleValve] = 1;
    const TClock::time_point tStart = TClock::now();
    UDPSetValvesAndWaitPressure(sWait);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    UDPSetDiagnosticLog(true, "bad/name.txt");
    EXPECT_TRUE(WaitFor([&] { return HasMessage(cWeb, CDiagLogController::cszRefusedName); }, 10000));

    // Once filled, closed: the supply is at 36.5 psia or more.
    EXPECT_TRUE(WaitFor(
        [&] {
            const SFillState s = fcnState();
            return s.fAllClosed && s.dPressure > 24.0;
        },
        15000))
        << "the fill waited for the message";
    EXPECT_LT(SecondsSince(tStart), 12.0);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const SFillState s = fcnState();
    EXPECT_TRUE(s.fAllClosed);
    EXPECT_GE(s.dPressure, 24.9);
    EXPECT_LT(s.dPressure, 26.0) << "the fill ran on past its pressure";
}

} // namespace

TEST(FixedPortSlowProgramHWPosts, AFillEndsAtItsPressureOnTheSimulator) {
    SInitialisedProgram s(HoldFor40s(CDiagLogController::cszRefusedName));
    ASSERT_TRUE(s.fReady);
    ExpectTheFillToEndAtItsPressure(*s.pWeb, [] {
        const SHWState c = UDPGetHWState();
        return SFillState{c.afValveOpen == TValveStates{}, c.flPressure};
    });
}

TEST(FixedPortSlowProgramHWPosts, AFillEndsAtItsPressureOnTheBoard) {
    if (!CRunningProgram::CanRunOnBoard())
        GTEST_SKIP() << "the program runs on the board emulator only as root";
    CBoardProgram rig(HoldFor40s(CDiagLogController::cszRefusedName));
    ASSERT_TRUE(rig.IsUp());
    // The valves are the test's once the program has measured it.
    ASSERT_TRUE(WaitForInitialisedMessage(rig.Web(), 60000)) << rig.Program().Output();
    ExpectTheFillToEndAtItsPressure(rig.Web(), [&rig] {
        const NTest::SBoardOutputs c = rig.Board().Outputs();
        return SFillState{c.iValveMask == 0, c.dPressure};
    });
}

// A manual current of 5 A, then the board's air reading at 72 °C: the current is cut although the
// web application holds the message that tells why.
TEST(FixedPortSlowProgramHWPosts, AManualCurrentIsCutAtOnceOverTheLimit) {
    if (!CRunningProgram::CanRunOnBoard())
        GTEST_SKIP() << "the program runs on the board emulator only as root";
    CBoardProgram rig(HoldFor40s(cszBoardTooHot));
    ASSERT_TRUE(rig.IsUp());
    UDPSetTempControl(5.0f, 500);
    ASSERT_TRUE(WaitFor([&] { return rig.Board().Outputs().dCurrent == 5.0; }, 10000));

    const TClock::time_point tHot = TClock::now();
    rig.Board().Command("set air_rise 50");
    EXPECT_TRUE(WaitFor([&] { return rig.Board().Outputs().dCurrent == 0.0; }, 10000))
        << "the cut waited for the message";
    EXPECT_LT(SecondsSince(tHot), 3.0);
    EXPECT_TRUE(WaitFor([&] { return HasMessage(rig.Web(), cszBoardTooHot); }, 10000));
}
