// A board that answers only some frames (a bad cable) while a service operation's end vents, on the
// board emulator: such a board is never declared lost. One that answers one frame in three or four
// reads seconds apart, so the end's vent ends by its time bound: every valve closes, the user is
// told why, and the operation ends. A board that answers every frame gets its 5 s vent: the vent,
// then every valve closed at least 4.5 s after the board took it, nothing else, and only the
// cancel's messages told. One that answers one frame in two gets either end, as its answers fall
// among the program's polls and other frames: a vent counted, its frame tried again where the
// board missed it, or one ended by its bound. Nothing opens after the end notice.
#include "boardprogramsuite.h"
#include "operations/udpclientfunctions.h"
#include "records/operenums.h"
#include "stopthentell.h"
#include "testsupport.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace {

using NTest::WaitFor;

const std::string cszTooSeldom =
    "post: Venting stopped after 30 s: the instrument hardware answered too seldom to count the vent.";

struct SFlakyCase {
    const char *cszName;
    uint32_t uiID;
    NOperation::EOtherOperation eOperation;
    const char *cszCanceledLine;
    int iAnswerOneIn; // during the end
    // How the end's vent ends: counted (the board reads often enough), by its time bound, or either.
    enum EVentEnd { ceCounted, ceByItsBound, ceEither } eVentEnd;
};

const SFlakyCase cvCases[] = {
    {"SetRegulatorPressureOneFrameInFour", 4801, NOperation::ceOtherOpSetRegulatorPressure,
     "log: Set Regulator Pressure canceled.", 4, SFlakyCase::ceByItsBound},
    {"PurgeGasLineOneFrameInThree", 4802, NOperation::ceOtherOpPurgeGasLine, "log: Purge Gas Line canceled.",
     3, SFlakyCase::ceByItsBound},
    {"PurgeGasLineOneFrameInTwo", 4804, NOperation::ceOtherOpPurgeGasLine, "log: Purge Gas Line canceled.", 2,
     SFlakyCase::ceEither},
    {"SetRegulatorPressureEveryFrame", 4803, NOperation::ceOtherOpSetRegulatorPressure,
     "log: Set Regulator Pressure canceled.", 1, SFlakyCase::ceCounted},
};

// Failed cases are named by their name alone.
void PrintTo(const SFlakyCase &c, std::ostream *pos) { *pos << c.cszName; }

} // namespace

class FixedPortSlowProgramFlakyBoard
    : public TBoardProgramSuite<FixedPortSlowProgramFlakyBoard, ::testing::TestWithParam<SFlakyCase>> {
public:
    static std::vector<std::string> WebArgs() { return {}; }
};

TEST_P(FixedPortSlowProgramFlakyBoard, AServiceEndVentsWithinItsBoundThenClosesEveryValve) {
    const SFlakyCase &c = GetParam();
    NTest::CBoardEmulator &rBoard = Rig().Board();
    const uint32_t cuiID = Started(c.uiID);
    const int ciVentRef = ciBoardReference | ciBoardVent;
    UDPOtherOperation(cuiID, c.eOperation);
    // Gas flows through the reference chamber to the vent.
    ASSERT_TRUE(WaitFor([&] { return rBoard.Outputs().iValveMask == (ciBoardInlet | ciVentRef); }, 60000));
    rBoard.AnswerOneIn(c.iAnswerOneIn);
    const SMoment cCanceled = Moment(Rig().Web());
    UDPCancelOperation();

    // Meanwhile: how long the board held the end's vent open.
    double dVentFromMs = 0.0, dVentUntilMs = 0.0;
    const bool cfEnded = WaitFor(
        [&] {
            const double cdNowMs = NTest::BoardClockMs();
            if (rBoard.Outputs().iValveMask == ciVentRef) {
                dVentFromMs = dVentFromMs > 0.0 ? dVentFromMs : cdNowMs;
                dVentUntilMs = cdNowMs;
            }
            return HasEnded(Rig().Web(), cuiID, cCanceled);
        },
        60000);
    const std::string cszEnd = EndNotice(cuiID, "X");
    const double cdEndSec = SecondsUntilTold(Rig().Web(), cCanceled, cszEnd);
    printf("The end notice came %.2f s after the cancel; the board held the vent open %.2f s.\n", cdEndSec,
           (dVentUntilMs - dVentFromMs) / 1000.0);
    ASSERT_TRUE(cfEnded) << "no end within 60 s of the cancel";
    ASSERT_GE(cdEndSec, 0.0) << "no end notice " << cszEnd;
    EXPECT_LE(cdEndSec, 45.0) << "s from the cancel until the end";
    EXPECT_GT(dVentFromMs, 0.0) << "the end's vent never opened on the board";

    // Every valve closed after the end, and nothing opened after the end notice.
    EXPECT_TRUE(WaitFor([&] { return rBoard.Outputs().iValveMask == 0; }, 15000))
        << "the board holds " << rBoard.Outputs().iValveMask;
    const double cdEndMs = cCanceled.dMs + 1000.0 * cdEndSec;
    for (const int ciMask : BoardOpeningMasks(rBoard, cdEndMs))
        ADD_FAILURE() << "opened after the end notice: " << ciMask;

    const std::vector<std::string> cvTold = Told(Rig().Web(), cCanceled);
    for (const std::string &csz : cvTold)
        printf("Told: %s\n", csz.c_str());
    const bool cfCounted = std::find(cvTold.begin(), cvTold.end(), cszTooSeldom) == cvTold.end();
    if (c.eVentEnd != SFlakyCase::ceEither) {
        EXPECT_EQ(cfCounted, c.eVentEnd == SFlakyCase::ceCounted) << "the vent counted";
    }
    std::vector<std::string> vszExpected = {"post: Operation canceled."};
    if (!cfCounted)
        vszExpected.push_back(cszTooSeldom);
    vszExpected.push_back(c.cszCanceledLine);
    vszExpected.push_back(cszEnd);
    EXPECT_EQ(cvTold, vszExpected);

    if (cfCounted) {
        // The end's vent, tried again where the board missed it, then every valve closed, as the
        // board received them.
        const std::vector<SValveFrame> cv = BoardValveFrames(rBoard, cCanceled.dMs);
        size_t i = 0;
        while (i < cv.size() && cv[i].iMask != ciVentRef)
            ++i;
        while (i < cv.size() && cv[i].iMask == ciVentRef)
            ++i;
        ASSERT_LT(i, cv.size()) << "no vent and close after the cancel";
        printf("Every valve closed %.2f s after the board took the vent.\n",
               (cv[i].dMs - dVentFromMs) / 1000.0);
        EXPECT_GE(cv[i].dMs - dVentFromMs, 4500.0) << "ms the vent was open";
        for (; i < cv.size(); ++i)
            EXPECT_EQ(cv[i].iMask, 0) << "at " << cv[i].dMs - cCanceled.dMs << " ms after the cancel";
    }
}

INSTANTIATE_TEST_SUITE_P(, FixedPortSlowProgramFlakyBoard, ::testing::ValuesIn(cvCases),
                         [](const ::testing::TestParamInfo<SFlakyCase> &c) {
                             return std::string(c.param.cszName);
                         });
