// The hardware process cancels an operation for a reason of its own, on the board emulator: with
// temperature control running and Set Regulator Pressure flowing gas, the board's air reading goes
// over 70 °C. The current is cut and every valve closed within seconds, and the web application
// reads the reason before "Operation canceled.", the operation's log line and its end, also while
// it holds its answer to an earlier message of the hardware process for 20 s. The board's device
// going away ends the operation too; once it is back, the board holds the program's valve states.
#include "boardprogramsuite.h"
#include "hardware/diaglogcontroller.h"
#include "operations/udpclientfunctions.h"
#include "programrigs.h"
#include "records/operenums.h"
#include "stopthentell.h"
#include "testsupport.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace {

using NTest::WaitFor;

constexpr double cdBoundSec = 4.0; // a temperature cycle a second, then the cancel

} // namespace

class FixedPortSlowProgramCauseFirst : public TBoardProgramSuite<FixedPortSlowProgramCauseFirst> {
public:
    static std::vector<std::string> WebArgs() {
        return {"--hold-message", std::string(CDiagLogController::cszRefusedName) + "=20"};
    }

protected:
    // Temperature control at 25 °C with a current flowing, Set Regulator Pressure flowing gas; the
    // diagnostic log's refusal of a name first when fEarlierMessage, then the air reading at 72.5 °C.
    void ExpectTheCauseFirst(uint32_t uiOperID, bool fEarlierMessage) {
        NTest::CBoardEmulator &rBoard = Rig().Board();
        const SMoment cStart = Moment(Rig().Web());
        rBoard.Command("set air_rise 0.5");
        // A target set while the program still holds the last test's hot air reading would fail
        // at once, for that reading.
        ASSERT_TRUE(WaitFor([] { return UDPGetHWState().flAirTemp < 70.0f; }, 10000));
        UDPSetTempTarget(25.0f);
        ASSERT_TRUE(WaitFor(
            [&] { return UDPGetHWState().fIsTempControlActive && rBoard.Outputs().dCurrent != 0.0; }, 30000))
            << ::testing::PrintToString(Told(Rig().Web(), cStart));
        UDPOtherOperation(Started(uiOperID), NOperation::ceOtherOpSetRegulatorPressure);
        ASSERT_TRUE(WaitFor(
            [&] { return rBoard.Outputs().iValveMask == (ciBoardInlet | ciBoardReference | ciBoardVent); },
            30000));
        if (fEarlierMessage) {
            UDPSetDiagnosticLog(true, "bad/name.txt");
            ASSERT_TRUE(
                WaitFor([&] { return HasMessage(Rig().Web(), CDiagLogController::cszRefusedName); }, 10000));
        }

        const SMoment cNow = Moment(Rig().Web());
        rBoard.Command("set air_rise 50");
        EXPECT_TRUE(WaitFor([&] { return rBoard.Outputs().dCurrent == 0.0; }, 10000));
        const double cdCut = (NTest::BoardClockMs() - cNow.dMs) / 1000.0;
        printf("The current was cut at %.2f s.\n", cdCut);
        EXPECT_LE(cdCut, cdBoundSec);
        std::vector<std::string> vszTold = {"post: Board temperature too high, above 70.00 °C.",
                                            "post: Operation canceled.",
                                            "log: Set Regulator Pressure canceled."};
        ExpectStoppedThenTold(BoardValvesClosed(rBoard, cNow, 40000), cdBoundSec, Rig().Web(), cNow, vszTold,
                              uiOperID, "X");
        if (!fEarlierMessage)
            return;
        // Nothing more once the earlier message is answered: the reason is not told twice.
        const double cdLeftMs = 22000.0 - (NTest::BoardClockMs() - cNow.dMs);
        if (cdLeftMs > 0.0)
            std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<int>(cdLeftMs)));
        vszTold.push_back(EndNotice(uiOperID, "X"));
        EXPECT_EQ(Told(Rig().Web(), cNow), vszTold);
    }
};

TEST_F(FixedPortSlowProgramCauseFirst, TheReasonComesFirst) { ExpectTheCauseFirst(81, false); }

TEST_F(FixedPortSlowProgramCauseFirst, TheReasonComesFirstWhileAnEarlierMessageIsHeld) {
    ExpectTheCauseFirst(82, true);
}

// The board's device goes away while Set Regulator Pressure flows gas (a USB link that drops while
// the board keeps its power): the operation ends while it is gone. Plugged in again with the valves
// it had, the board is set to what the program holds, every valve closed, and so is the record.
TEST_F(FixedPortSlowProgramCauseFirst, TheBoardsValvesCloseOnceItsDeviceIsBack) {
    NTest::CBoardEmulator &rBoard = Rig().Board();
    rBoard.Command("set air_rise 0.5");
    const uint32_t cuiOperID = Started(83);
    UDPOtherOperation(cuiOperID, NOperation::ceOtherOpSetRegulatorPressure);
    ASSERT_TRUE(WaitFor(
        [&] { return rBoard.Outputs().iValveMask == (ciBoardInlet | ciBoardReference | ciBoardVent); },
        30000));

    const SMoment cUnplugged = Moment(Rig().Web());
    rBoard.Command("unplug");
    EXPECT_TRUE(WaitFor([&] { return HasEnded(Rig().Web(), cuiOperID, cUnplugged); }, 30000))
        << "no end while the device was gone";
    const SMoment cPlugged = Moment(Rig().Web());
    rBoard.Command("plug");
    const SValvesClosed cClosed = BoardValvesClosed(rBoard, cPlugged, 15000);
    printf("Every valve closed %.2f s after the device was back.\n", cClosed.dAll);
    for (const std::string &csz : Told(Rig().Web(), cUnplugged))
        printf("Told: %s\n", csz.c_str());
    EXPECT_GE(cClosed.dAll, 0.0) << "the board kept its valves open";
    EXPECT_EQ(rBoard.Outputs().iValveMask, 0);
    EXPECT_TRUE(WaitFor([] { return UDPGetHWState().afValveOpen == TValveStates{}; }, 5000));
}
