// A board that reports an error while an operation's end vents, on the board emulator: once the
// program has read the error no frame opens a valve, every valve closes once the cancel that
// follows the error is served, and the user reads each message once, then the end. A cancel of
// the hardware process for a reason of its own (over-temperature) in an end's vent lets the vent
// run to its end.
#include "analysisrun.h"
#include "boardprogramsuite.h"
#include "hardware/boardprotocol.h"
#include "operations/udpclientfunctions.h"
#include "records/operenums.h"
#include "stopthentell.h"
#include "testsupport.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using NTest::WaitFor;

const std::string cszLowVoltage = "post: Hardware PCB Error: Voltage input is less than 23 V.";

// Waits up to 60 s for the first valve frame from dFromMs on whose mask fcnMask accepts; its time,
// or -1.
double FirstValveFrame(const NTest::CBoardEmulator &cBoard, double dFromMs,
                       const std::function<bool(int)> &fcnMask) {
    double dMs = -1.0;
    WaitFor(
        [&] {
            for (const SValveFrame &c : BoardValveFrames(cBoard, dFromMs))
                if (fcnMask(c.iMask)) {
                    dMs = c.dMs;
                    return true;
                }
            return false;
        },
        60000);
    return dMs;
}

// Gives the board emulator a command when the test leaves, also when it failed, then waits until
// fcnTaken (when given) says the program has taken it.
class CSetBack {
public:
    CSetBack(NTest::CBoardEmulator &rBoard, std::string szCommand, std::function<bool()> fcnTaken = nullptr)
        : m_rBoard(rBoard), m_szCommand(std::move(szCommand)), m_fcnTaken(std::move(fcnTaken)) {}
    ~CSetBack() {
        try {
            m_rBoard.Command(m_szCommand);
        } catch (...) {
            ADD_FAILURE() << "the board emulator did not take " << m_szCommand;
        }
        EXPECT_TRUE(!m_fcnTaken || WaitFor(m_fcnTaken, 10000)) << "the program did not take " << m_szCommand;
    }
    CSetBack(const CSetBack &) = delete;
    CSetBack &operator=(const CSetBack &) = delete;

private:
    NTest::CBoardEmulator &m_rBoard;
    std::string m_szCommand;
    std::function<bool()> m_fcnTaken;
};

} // namespace

class FixedPortSlowProgramBoardErrorInEnd : public TBoardProgramSuite<FixedPortSlowProgramBoardErrorInEnd> {
public:
    static std::vector<std::string> WebArgs() { return {}; }
};

// An analysis canceled in its first fill; 0.3 s after its end's vent opened, the board reports that
// its voltage input is below 23 V.
TEST_F(FixedPortSlowProgramBoardErrorInEnd, ABoardErrorStopsTheEndsVent) {
    NTest::CBoardEmulator &rBoard = Rig().Board();
    // Without temperature control the analysis starts its cycles at once.
    UDPSetTempControl(0.0f, 0);
    const uint32_t cuiAnlID = Started(91);
    UDPStartAnalysis(NLauncher::ShortAnalysis(cuiAnlID, 3));
    ASSERT_TRUE(WaitFor([&] { return (rBoard.Outputs().iValveMask & ciBoardInlet) != 0; }, 120000));
    const SMoment cCanceled = Moment(Rig().Web());
    UDPCancelOperation();
    const double cdVentMs =
        FirstValveFrame(rBoard, cCanceled.dMs, [](int iMask) { return (iMask & ciBoardVent) != 0; });
    ASSERT_GE(cdVentMs, 0.0) << "the end did not vent";
    std::this_thread::sleep_for(std::chrono::milliseconds(300));

    // The next test's temperature target is refused while the record shows the error.
    const CSetBack noErrors(rBoard, "errors 0 0 0", [] { return !UDPGetHWState().fIsHardwareError; });
    const SMoment cError = Moment(Rig().Web());
    const int ciMaskAtError = rBoard.Outputs().iValveMask;
    rBoard.Command("errors 4 0 0");
    const double cdErrorSetMs = NTest::BoardClockMs();
    const SValvesClosed cClosed = BoardValvesClosed(rBoard, cError, 40000);
    printf("Every valve closed %.2f s after the error.\n", cClosed.dAll);
    EXPECT_GE(cClosed.dAll, 0.0) << "a valve stayed open";
    EXPECT_LE(cClosed.dAll, 5.0) << "seconds until every valve closed";
    ASSERT_TRUE(WaitFor([&] { return HasEnded(Rig().Web(), cuiAnlID, cCanceled); }, 60000)) << "no end";
    // The board's own message goes out from the interface process at the error, beside the
    // operation's: it comes once, before the end.
    std::vector<std::string> vszTold = Told(Rig().Web(), cCanceled);
    for (const std::string &csz : vszTold)
        printf("Told: %s\n", csz.c_str());
    const auto itLowVoltage = std::find(vszTold.begin(), vszTold.end(), cszLowVoltage);
    EXPECT_EQ(std::count(vszTold.begin(), vszTold.end(), cszLowVoltage), 1);
    if (itLowVoltage != vszTold.end())
        vszTold.erase(itLowVoltage);
    EXPECT_EQ(vszTold, (std::vector<std::string>{"post: Operation canceled.", "log: Analysis canceled.",
                                                 AnalysisEndNotice(cuiAnlID, "X")}));
    // Nothing opened once the program had read the error, also after the end: it sends nothing
    // between a poll and its reply, so a valve frame after the first reply that carries the error
    // was sent knowing it. One sent before (a loaded machine's step still under way) was not.
    double dReadMs = -1.0;
    for (const NTest::SBoardFrame &f : rBoard.Frames("tx"))
        if (f.dTimeMs > cdErrorSetMs && static_cast<uint8_t>(f.szBytes[1]) == NBoardProtocol::ceGetStatus) {
            dReadMs = f.dTimeMs;
            break;
        }
    ASSERT_GE(dReadMs, 0.0) << "no status reply after the error";
    int iMask = ciMaskAtError;
    for (const SValveFrame &c : BoardValveFrames(rBoard, cError.dMs)) {
        if (c.dMs > dReadMs) {
            EXPECT_EQ(c.iMask & ~iMask, 0) << "opened at " << (c.dMs - cError.dMs) / 1000.0 << " s";
        }
        iMask = c.iMask;
    }
    EXPECT_EQ(rBoard.Outputs().iValveMask, 0);
}

// Set Regulator Pressure canceled by the user while gas flows, with temperature control running;
// 0.3 s after its end's vent opened the board's air reading goes over 70 °C. The hardware process
// cuts the current and cancels with its reason, and the vent runs its 5 s: the board works.
TEST_F(FixedPortSlowProgramBoardErrorInEnd, OverTemperatureLetsTheEndsVentRunOn) {
    NTest::CBoardEmulator &rBoard = Rig().Board();
    const CSetBack airBack(rBoard, "set air_rise 0.5");
    UDPSetTempTarget(25.0f);
    ASSERT_TRUE(WaitFor(
        [&] { return UDPGetHWState().fIsTempControlActive && rBoard.Outputs().dCurrent != 0.0; }, 30000));
    const uint32_t cuiOperID = Started(92);
    UDPOtherOperation(cuiOperID, NOperation::ceOtherOpSetRegulatorPressure);
    ASSERT_TRUE(WaitFor(
        [&] { return rBoard.Outputs().iValveMask == (ciBoardInlet | ciBoardReference | ciBoardVent); },
        30000));
    const SMoment cCanceled = Moment(Rig().Web());
    UDPCancelOperation();
    // The end closes every valve, then opens the reference chamber's vent path.
    const double cdVentMs = FirstValveFrame(
        rBoard, cCanceled.dMs, [](int iMask) { return iMask == (ciBoardReference | ciBoardVent); });
    ASSERT_GE(cdVentMs, 0.0) << "the end did not vent";
    std::this_thread::sleep_for(std::chrono::milliseconds(300));

    const SMoment cHot = Moment(Rig().Web());
    rBoard.Command("set air_rise 50");
    EXPECT_TRUE(WaitFor([&] { return rBoard.Outputs().dCurrent == 0.0; }, 10000));
    const SValvesClosed cClosed = BoardValvesClosed(rBoard, cHot, 40000);
    const double cdVentSec = (cClosed.dAll * 1000.0 + cHot.dMs - cdVentMs) / 1000.0;
    printf("The vent was open %.2f s.\n", cdVentSec);
    EXPECT_GE(cClosed.dAll, 0.0) << "a valve stayed open";
    EXPECT_GE(cdVentSec, 4.5) << "the vent was cut short";
    ASSERT_TRUE(WaitFor([&] { return HasEnded(Rig().Web(), cuiOperID, cCanceled); }, 60000)) << "no end";
    for (const std::string &csz : Told(Rig().Web(), cCanceled))
        printf("Told: %s\n", csz.c_str());
    EXPECT_EQ(Told(Rig().Web(), cCanceled),
              (std::vector<std::string>{"post: Operation canceled.",
                                        "post: Board temperature too high, above 70.00 °C.",
                                        "log: Set Regulator Pressure canceled.", EndNotice(cuiOperID, "X")}));
}
