// A board that stops answering and keeps its valves, then answers again, while an operation has
// valves open: the operation ends, canceled, while the board is silent; once it answers, it is set
// at once to the newest valve states the program holds, every valve closed, or the one opened by
// hand meanwhile; no valve command of the ended operation reaches it after the end notice. A
// silence shorter than the loss is met the same way: what waited behind it is not replayed, and
// the end's vent, which reached the board when it answered, is open 5 s from then.
#include "analysisrun.h"
#include "boardprogramsuite.h"
#include "hardware/boardprotocol.h"
#include "operations/udpclientfunctions.h"
#include "records/operenums.h"
#include "records/operstatus.h"
#include "stopthentell.h"
#include "testsupport.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace {

using NTest::WaitFor;

const std::string cszLoss = "post: Cannot communicate with the instrument hardware.";
const std::string cszBack = "post: Communication with the instrument hardware is restored.";

struct SSilenceCase {
    const char *cszName;
    uint32_t uiID;
    bool fAnalysis; // an analysis silenced while its P0 is measured, else Set Regulator Pressure flowing gas
    int iDeafSec;   // the board hears nothing for this long
    bool fUsersCancel; // the user cancels 0.3 s into the silence
    bool fVentByHand;  // the vent opened by hand over UDP once the operation has ended
    bool fLost;        // the silence outlasts the five tries of the loss
};

const SSilenceCase cvCases[] = {
    // Longer than every try of the stop's and the end's closes.
    {"SetRegulatorPressureLongSilence", 4711, false, 30, false, false, true},
    {"ValveOpenedByHandWhileSilent", 4712, false, 30, false, true, true},
    {"SetRegulatorPressureCanceledInShortSilence", 4713, false, 12, true, false, true},
    {"AnalysisSilentInP0", 4714, true, 12, false, false, true},
    // Four tries fail, the fifth is answered: the end's vent and closes wait behind the silent board.
    {"SetRegulatorPressureCanceledInASilenceShorterThanTheLoss", 4715, false, 4, true, false, false},
};

// Failed cases are named by their name alone.
void PrintTo(const SSilenceCase &c, std::ostream *pos) { *pos << c.cszName; }

// The board's first answer after dFromMs, on the frame log's clock; 0 when none came.
double FirstAnswerAfter(const NTest::CBoardEmulator &cBoard, double dFromMs) {
    for (const NTest::SBoardFrame &c : cBoard.Frames("tx"))
        if (c.dTimeMs > dFromMs)
            return c.dTimeMs;
    return 0.0;
}

} // namespace

class FixedPortSlowProgramSilentBoard
    : public TBoardProgramSuite<FixedPortSlowProgramSilentBoard, ::testing::TestWithParam<SSilenceCase>> {
public:
    static std::vector<std::string> WebArgs() { return {}; }
};

TEST_P(FixedPortSlowProgramSilentBoard, TheBoardGetsOnlyTheNewestValveStatesOnceItAnswers) {
    const SSilenceCase &c = GetParam();
    NTest::CBoardEmulator &rBoard = Rig().Board();
    const uint32_t cuiID = Started(c.uiID);
    std::string szEnd;
    int iValvesWhenSilenced;
    if (c.fAnalysis) {
        // Without temperature control the analysis starts its cycle at once; its P0 is measured
        // with the chambers open to the transducer and the vent closed.
        UDPSetTempControl(0.0f, 0);
        UDPStartAnalysis(NLauncher::ShortAnalysis(cuiID, 1));
        iValvesWhenSilenced = ciBoardSample | ciBoardReference | ciBoardExpansion;
        szEnd = AnalysisEndNotice(cuiID, "X");
    } else {
        UDPOtherOperation(cuiID, NOperation::ceOtherOpSetRegulatorPressure);
        iValvesWhenSilenced = ciBoardInlet | ciBoardReference | ciBoardVent;
        szEnd = EndNotice(cuiID, "X");
    }
    ASSERT_TRUE(WaitFor([&] { return rBoard.Outputs().iValveMask == iValvesWhenSilenced; }, 120000));

    const SMoment cSilenced = Moment(Rig().Web());
    rBoard.Command("deaf " + std::to_string(c.iDeafSec));
    if (c.fUsersCancel) {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        UDPCancelOperation();
    }
    const double cdAnswersMs = cSilenced.dMs + 1000.0 * c.iDeafSec;
    EXPECT_TRUE(WaitFor([&] { return HasEnded(Rig().Web(), cuiID, cSilenced); }, 1000 * c.iDeafSec + 60000))
        << "no end";
    const double cdEndSec = SecondsUntilTold(Rig().Web(), cSilenced, szEnd);
    printf("The end notice came %.2f s into the silence of %d s.\n", cdEndSec, c.iDeafSec);
    ASSERT_GE(cdEndSec, 0.0) << "no end notice " << szEnd;
    const double cdEndMs = cSilenced.dMs + 1000.0 * cdEndSec;
    if (c.fLost) {
        EXPECT_LT(cdEndMs, cdAnswersMs) << "the operation ended only once the board answered";
    }
    int iNewest = 0;
    if (c.fVentByHand) {
        // Once the operation's own close of every valve has been sent.
        EXPECT_TRUE(WaitFor([] { return UDPGetOperationStatus().eOperation == NOperation::ceIdle; }, 10000));
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        ASSERT_LT(NTest::BoardClockMs(), cdAnswersMs - 2000.0)
            << "the board answers before the vent is opened";
        UDPOpenValve(ceVentValve);
        iNewest = ciBoardVent;
    }

    // Answering again: set to the newest states within seconds, and so is the record.
    double dFirstAnswerMs = 0.0;
    ASSERT_TRUE(
        WaitFor([&] { return (dFirstAnswerMs = FirstAnswerAfter(rBoard, cdAnswersMs - 500.0)) > 0.0; },
                1000 * c.iDeafSec + 10000));
    EXPECT_TRUE(WaitFor([&] { return rBoard.Outputs().iValveMask == iNewest; }, 5000))
        << "the board holds " << rBoard.Outputs().iValveMask;
    const std::vector<SValveFrame> cvAfterAnswer = BoardValveFrames(rBoard, dFirstAnswerMs - 1.0);
    ASSERT_FALSE(cvAfterAnswer.empty()) << "no valve frame once the board answered";
    const double cdSetSec = (cvAfterAnswer.front().dMs - dFirstAnswerMs) / 1000.0;
    printf("The board was set %.2f s after its first answer.\n", cdSetSec);
    EXPECT_LE(cdSetSec, 3.0);
    EXPECT_TRUE(WaitFor(
        [&] { return UDPGetHWState().afValveOpen == NBoardProtocol::ValvesFromMask(iNewest); }, 5000));

    // Nothing of the ended operation after its end notice: only the newest states. Nor are the
    // commands that waited replayed one by one: only the first frame after the answer, the newest
    // states then, may open a valve.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const std::vector<SValveFrame> cvSinceAnswer = BoardValveFrames(rBoard, dFirstAnswerMs - 1.0);
    for (size_t i = 0; i < cvSinceAnswer.size(); ++i) {
        printf("Valve frame %.2f s after the answer: 0x%02x\n",
               (cvSinceAnswer[i].dMs - dFirstAnswerMs) / 1000.0, cvSinceAnswer[i].iMask);
        if (i > 0) {
            EXPECT_EQ(cvSinceAnswer[i].iMask, 0) << "frame " << i << " after the answer opens a valve";
        }
    }
    if (!c.fLost) {
        // The end's vent reached the board only when it answered: it stays open 5 s from then.
        ASSERT_GE(cvSinceAnswer.size(), 2u);
        EXPECT_NE(cvSinceAnswer[0].iMask, 0) << "the end's vent";
        EXPECT_GE(cvSinceAnswer[1].dMs - cvSinceAnswer[0].dMs, 4500.0) << "ms the vent was open";
    }
    for (const SValveFrame &cFrame : BoardValveFrames(rBoard, cdEndMs))
        EXPECT_EQ(cFrame.iMask, iNewest) << (cFrame.dMs - cdEndMs) / 1000.0 << " s after the end notice";
    const std::vector<std::string> cvTold = Told(Rig().Web(), cSilenced);
    for (const std::string &csz : cvTold)
        printf("Told: %s\n", csz.c_str());
    EXPECT_EQ(std::count(cvTold.begin(), cvTold.end(), cszLoss), c.fLost ? 1 : 0);
    EXPECT_EQ(std::count(cvTold.begin(), cvTold.end(), cszBack), c.fLost ? 1 : 0);
    EXPECT_EQ(std::count(cvTold.begin(), cvTold.end(), szEnd), 1);
    if (c.fVentByHand)
        UDPCloseValve(ceVentValve);
}

INSTANTIATE_TEST_SUITE_P(, FixedPortSlowProgramSilentBoard, ::testing::ValuesIn(cvCases),
                         [](const ::testing::TestParamInfo<SSilenceCase> &c) {
                             return std::string(c.param.cszName);
                         });
