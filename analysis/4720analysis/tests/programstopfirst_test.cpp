// An operation stops the instrument first and tells the user then: after the user's cancel, or a
// pressure reading that is not a number, every valve is closed within seconds while the web
// application holds its answer to the very message that tells of it for 25 s; that message reaches
// it once, before the operation's own log line and its end, and the operation is idle again. On
// the simulator and on the board emulator.
#include "boardprogramsuite.h"
#include "operations/udpclientfunctions.h"
#include "programrigs.h"
#include "records/operenums.h"
#include "stopthentell.h"
#include "testsupport.h"

#include <chrono>
#include <cstdint>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace {

using NTest::WaitFor;

constexpr double cdBoundSec = 3.0; // against the 25 s of the held message

const std::string cszCanceled = "Operation canceled.";
const std::string cszNotANumber = "Pressure reading is not a number. Operation canceled.";

std::vector<std::string> HoldingBoth25s() {
    return {"--hold-message", cszCanceled + "=25", "--hold-message", cszNotANumber + "=25"};
}

// An operation, what stops it once the board's valves are as given, and what the web application
// is told from then on, before the operation's end.
struct SStopCase {
    const char *cszName;
    uint32_t uiOperID;
    NOperation::EOtherOperation eOperation;
    int iValvesWhenProvoked;
    bool fTransducerFails; // else the user cancels
    std::vector<std::string> vszTold;
    const char *cszEndState;
};

void PrintTo(const SStopCase &c, std::ostream *pOut) { *pOut << c.cszName; }

const SStopCase ccUsersCancel = {"TheUsersCancelOfSetRegulatorPressure",
                                 61,
                                 NOperation::ceOtherOpSetRegulatorPressure,
                                 ciBoardInlet | ciBoardReference | ciBoardVent,
                                 false,
                                 {"post: " + cszCanceled, "log: Set Regulator Pressure canceled."},
                                 "X"};

const std::vector<SStopCase> cvBoardCases = {
    ccUsersCancel,
    // A timed step: the operation's own check of the reading finds it.
    {"ATransducerFailingInThePurgeGasLinesFlow",
     62,
     NOperation::ceOtherOpPurgeGasLine,
     ciBoardInlet | ciBoardReference | ciBoardVent,
     true,
     {"post: " + cszNotANumber, "log: Purge Gas Line error."},
     "E"},
    // A step to a pressure, which the hardware process ends.
    {"ATransducerFailingInAReferencePurgeFill",
     63,
     NOperation::ceOtherOpPurgeGasLine,
     ciBoardInlet | ciBoardReference,
     true,
     {"post: " + cszNotANumber, "log: Purge Gas Line error."},
     "E"},
};

} // namespace

TEST(FixedPortSlowProgramStopFirst, TheUsersCancelOfSetRegulatorPressureOnTheSimulator) {
    SInitialisedProgram s(HoldingBoth25s());
    ASSERT_TRUE(s.fReady);
    const SStopCase &c = ccUsersCancel;
    UDPOtherOperation(c.uiOperID, c.eOperation);
    ASSERT_TRUE(WaitFor([] { return UDPGetHWState().afValveOpen[ceInletValve]; }, 30000))
        << s.program.Output();
    std::this_thread::sleep_for(std::chrono::seconds(1));

    const SMoment cNow = Moment(*s.pWeb);
    UDPCancelOperation();
    ExpectStoppedThenTold(SimulatorValvesClosed(cNow, 40000), cdBoundSec, *s.pWeb, cNow, c.vszTold,
                          c.uiOperID, c.cszEndState);
}

class FixedPortSlowProgramStopFirstOnBoard
    : public TBoardProgramSuite<FixedPortSlowProgramStopFirstOnBoard, ::testing::TestWithParam<SStopCase>> {
public:
    static std::vector<std::string> WebArgs() { return HoldingBoth25s(); }
};

TEST_P(FixedPortSlowProgramStopFirstOnBoard, StopsThenTells) {
    const SStopCase &c = GetParam();
    UDPOtherOperation(Started(c.uiOperID), c.eOperation);
    NTest::CBoardEmulator &rBoard = Rig().Board();
    ASSERT_TRUE(WaitFor([&] { return rBoard.Outputs().iValveMask == c.iValvesWhenProvoked; }, 60000));
    std::this_thread::sleep_for(std::chrono::seconds(1));
    ASSERT_EQ(rBoard.Outputs().iValveMask, c.iValvesWhenProvoked);

    const SMoment cNow = Moment(Rig().Web());
    if (c.fTransducerFails)
        rBoard.Command("transducer nan");
    else
        UDPCancelOperation();
    ExpectStoppedThenTold(BoardValvesClosed(rBoard, cNow, 40000), cdBoundSec, Rig().Web(), cNow, c.vszTold,
                          c.uiOperID, c.cszEndState);
}

INSTANTIATE_TEST_SUITE_P(, FixedPortSlowProgramStopFirstOnBoard, ::testing::ValuesIn(cvBoardCases),
                         [](const ::testing::TestParamInfo<SStopCase> &c) {
                             return std::string(c.param.cszName);
                         });
