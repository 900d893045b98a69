// A board whose readings come more than a second apart, or that misses a try now and then, on the
// board emulator: a one-cycle analysis ended by the rate on a board that answers every frame 0.6 s
// late, on one that answers one frame in two, and on one that garbles every other LED
// acknowledgement, ends "C" within a few minutes with the prompt board's sample volume. Before, a
// second without a new reading emptied the equilibration's window, which never filled: "P0
// equilibration was not achieved after 999 s.", "E"; and a missed try set the board's valves
// again at the next reply, so that no reading stood for the step: "E" after 56 s in one run of two
// (with every other answer of any kind garbled: "No pressure reading came from the instrument
// within 30 s. Analysis canceled.").
#include "analysisrun.h"
#include "boardprogramsuite.h"
#include "operations/udpclientfunctions.h"
#include "stopthentell.h"
#include "testsupport.h"

#include <cstdint>
#include <cstdio>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using NTest::WaitFor;

struct SBoardCase {
    const char *cszName;
    uint32_t uiAnlID;
    const char *cszFault; // the board's fault for the analysis; "" for a prompt board
};

const SBoardCase cvCases[] = {
    {"Prompt", 4901, ""},
    {"EveryAnswerLate", 4902, "fault late 1000000 any 600"},
    {"OneFrameInTwo", 4903, "sparse 2"},
    {"EveryOtherLEDAcknowledgementGarbled", 4904, "every 2 crc 38"},
};

void PrintTo(const SBoardCase &c, std::ostream *pos) { *pos << c.cszName; }

// The prompt board's volume, from its case (the first).
std::optional<double> oPromptVolume;

} // namespace

class FixedPortSlowProgramSlowBoard
    : public TBoardProgramSuite<FixedPortSlowProgramSlowBoard, ::testing::TestWithParam<SBoardCase>> {
public:
    static std::vector<std::string> WebArgs() { return {}; }
};

TEST_P(FixedPortSlowProgramSlowBoard, AOneCycleAnalysisCompletesWithThePromptBoardsVolume) {
    const SBoardCase &c = GetParam();
    NTest::CBoardEmulator &rBoard = Rig().Board();
    UDPSetTempControl(0.0f, 0);
    const uint32_t cuiAnlID = Started(c.uiAnlID);
    const NOperation::SAnalysisParameters s = NLauncher::ShortAnalysis(cuiAnlID, 1);
    const SMoment cStart = Moment(Rig().Web());
    if (*c.cszFault)
        rBoard.Command(c.cszFault);
    UDPStartAnalysis(s);
    const bool cfEnded = WaitFor([&] { return HasEnded(Rig().Web(), cuiAnlID, cStart); }, 300000);
    rBoard.Command("clear");
    rBoard.Command("sparse 1");
    ASSERT_TRUE(cfEnded) << Rig().Program().Output();
    const std::vector<std::string> cvszTold = Told(Rig().Web(), cStart);
    EXPECT_EQ(cvszTold.back(), AnalysisEndNotice(cuiAnlID, "C")) << ::testing::PrintToString(cvszTold);
    const std::vector<NTest::SWebPost> vPosts = Rig().Web().Posts("/rest/anldata/");
    ASSERT_FALSE(vPosts.empty());
    const std::vector<NLauncher::SCycleVolume> v = NLauncher::CycleVolumes(vPosts.back().szBody, s);
    ASSERT_EQ(v.size(), 1u) << vPosts.back().szBody;
    printf("%s: %.4f cm3 after %.0f s\n", c.cszName, v[0].dVolume,
           (NTest::BoardClockMs() - cStart.dMs) / 1000.0);
    if (!oPromptVolume) {
        oPromptVolume = v[0].dVolume;
        return;
    }
    EXPECT_NEAR(v[0].dVolume, *oPromptVolume, 0.01);
}

INSTANTIATE_TEST_SUITE_P(, FixedPortSlowProgramSlowBoard, ::testing::ValuesIn(cvCases),
                         [](const ::testing::TestParamInfo<SBoardCase> &c) { return c.param.cszName; });
