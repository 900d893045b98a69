/*
 * Brings the shared program back to rest in steps that wait for one another: the board's answers
 * first, then the operation's end and the idle status, last the hardware step and the valves.
 */
#include "boardprogramsuite.h"

#include "operations/udpclientfunctions.h"
#include "records/operstatus.h"
#include "stopthentell.h"
#include "testsupport.h"

using NTest::WaitFor;

void LeaveAtRest(CBoardProgram &rRig, uint32_t uiOperID) {
    rRig.Board().Command("transducer ok");
    rRig.Board().AnswerOneIn(1);
    if (UDPGetOperationStatus().eOperation != NOperation::ceIdle)
        UDPCancelOperation();
    // With uiOperID 0 no end is waited for; the idle status below is checked in either case.
    EXPECT_TRUE(uiOperID == 0 || WaitFor([&] { return HasEnded(rRig.Web(), uiOperID); }, 180000))
        << "the operation did not end";
    EXPECT_TRUE(WaitFor([] { return UDPGetOperationStatus().eOperation == NOperation::ceIdle; }, 30000));
    // A step of the hardware process is replaced by one of 0 ms that closes every valve.
    if (UDPHWIsOperationActive())
        UDPSetValvesAndWaitTime(CHWProcess::SWaitTime{});
    EXPECT_TRUE(
        WaitFor([&] { return !UDPHWIsOperationActive() && rRig.Board().Outputs().iValveMask == 0; }, 30000))
        << "not at rest";
}
