// A board that restarts (every valve closed) and is silent for a moment, shorter than the loss,
// while an analysis's end vents its chambers: at its first answer the board is set again to the
// end's vent, so the end leaves the chambers at the room's pressure and every valve closed, whether
// the analysis completed or was canceled.
#include "analysisrun.h"
#include "boardprogramsuite.h"
#include "operations/udpclientfunctions.h"
#include "stopthentell.h"
#include "testsupport.h"

#include <cstdint>
#include <cstdio>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace {

using NTest::WaitFor;

// The end's vent: the chambers open to the vent through the reference chamber.
constexpr int ciEndVent = ciBoardSample | ciBoardExpansion | ciBoardVent;
// The cycle's P2: the sample chamber expanded into the reference chamber.
constexpr int ciExpanded = ciBoardSample | ciBoardExpansion;
// The emulator's vent, psia.
constexpr double cdRoomPsia = 14.7;

struct SResetCase {
    const char *cszName;
    uint32_t uiID;
    bool fUsersCancel; // at the cycle's P2
    const char *cszState;
};

const SResetCase cvCases[] = {
    {"CompletedAnalysis", 4731, false, "C"},
    {"CanceledAnalysis", 4732, true, "X"},
};

// Failed cases are named by their name alone.
void PrintTo(const SResetCase &c, std::ostream *pos) { *pos << c.cszName; }

// The first valve command of mask iMask the board received from dFromMs on; 0 when none came.
double FirstValveFrameOf(const NTest::CBoardEmulator &cBoard, double dFromMs, int iMask) {
    for (const SValveFrame &c : BoardValveFrames(cBoard, dFromMs))
        if (c.iMask == iMask)
            return c.dMs;
    return 0.0;
}

// The board's first answer from dFromMs on, on the frame log's clock; 0 when none came.
double FirstAnswerFrom(const NTest::CBoardEmulator &cBoard, double dFromMs) {
    for (const NTest::SBoardFrame &c : cBoard.Frames("tx"))
        if (c.dTimeMs >= dFromMs)
            return c.dTimeMs;
    return 0.0;
}

} // namespace

class FixedPortSlowProgramResetBoard
    : public TBoardProgramSuite<FixedPortSlowProgramResetBoard, ::testing::TestWithParam<SResetCase>> {
public:
    static std::vector<std::string> WebArgs() { return {}; }
};

TEST_P(FixedPortSlowProgramResetBoard, AnEndsVentTakenAgainAfterAResetLeavesTheChambersAtTheRoomsPressure) {
    const SResetCase &c = GetParam();
    NTest::CBoardEmulator &rBoard = Rig().Board();
    const uint32_t cuiID = Started(c.uiID);
    // Without temperature control the analysis starts its cycle at once.
    UDPSetTempControl(0.0f, 0);
    const SMoment cStart = Moment(Rig().Web());
    UDPStartAnalysis(NLauncher::ShortAnalysis(cuiID, 1));
    ASSERT_TRUE(WaitFor([&] { return rBoard.Outputs().iValveMask == ciExpanded; }, 180000))
        << Rig().Program().Output();
    const double cdExpandedMs = NTest::BoardClockMs();
    if (c.fUsersCancel)
        UDPCancelOperation();

    // After the expansion the next vent is the end's.
    double dVentMs = 0.0;
    ASSERT_TRUE(WaitFor([&] { return (dVentMs = FirstValveFrameOf(rBoard, cdExpandedMs, ciEndVent)) > 0.0; },
                        120000));
    ASSERT_TRUE(WaitFor([&] { return NTest::BoardClockMs() >= dVentMs + 1000.0; }, 5000));
    const double cdSilencedMs = NTest::BoardClockMs();
    rBoard.Command("deaf 3");
    rBoard.Command("reset");

    // No answer comes in the middle of the silence: the first one after it is the board's return.
    double dAnswerMs = 0.0;
    ASSERT_TRUE(
        WaitFor([&] { return (dAnswerMs = FirstAnswerFrom(rBoard, cdSilencedMs + 1500.0)) > 0.0; }, 15000));
    printf("The board answered %.2f s after the reset.\n", (dAnswerMs - cdSilencedMs) / 1000.0);
    ASSERT_TRUE(WaitFor([&] { return HasEnded(Rig().Web(), cuiID, cStart); }, 120000));
    const std::vector<SValveFrame> cvAfter = BoardValveFrames(rBoard, dAnswerMs);
    for (const SValveFrame &cFrame : cvAfter)
        printf("Valve frame %.2f s after the answer: 0x%02x\n", (cFrame.dMs - dAnswerMs) / 1000.0,
               cFrame.iMask);
    ASSERT_FALSE(cvAfter.empty()) << "no valve frame once the board answered";
    EXPECT_EQ(cvAfter.front().iMask, ciEndVent) << "the board was not set to the end's vent again";
    EXPECT_LE(cvAfter.front().dMs - dAnswerMs, 3000.0) << "ms from the answer until the vent was restored";
    EXPECT_EQ(Told(Rig().Web(), cStart).back(), AnalysisEndNotice(cuiID, c.cszState));

    EXPECT_TRUE(WaitFor([&] { return rBoard.Outputs().iValveMask == 0; }, 10000))
        << "the board holds " << rBoard.Outputs().iValveMask;
    const NTest::SBoardOutputs cAfter = rBoard.Outputs();
    printf("After the end: %.3f psia at the transducer, %.3f in the sample chamber, %.3f in the "
           "reference chamber.\n",
           cAfter.dPressure, cAfter.dSamplePressure, cAfter.dReferencePressure);
    EXPECT_NEAR(cAfter.dPressure, cdRoomPsia, 0.05);
    EXPECT_NEAR(cAfter.dSamplePressure, cdRoomPsia, 0.05);
    EXPECT_NEAR(cAfter.dReferencePressure, cdRoomPsia, 0.05);
}

INSTANTIATE_TEST_SUITE_P(, FixedPortSlowProgramResetBoard, ::testing::ValuesIn(cvCases),
                         [](const ::testing::TestParamInfo<SResetCase> &c) {
                             return std::string(c.param.cszName);
                         });
