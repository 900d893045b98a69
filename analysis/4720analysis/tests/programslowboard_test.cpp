// A board whose readings come more than a second apart, or that misses a try now and then, on the
// board emulator: a one-cycle analysis ended by the rate on a board that answers every frame 0.6 s
// late, on one that answers one frame in two, and on one that garbles every other LED
// acknowledgement, ends "C" within a few minutes with the prompt board's sample volume; so does
// one at a fixed 20 s on a board that answers every frame 0.9 s late (a reading about every 2 s),
// and a three-cycle one at a fixed 20 s on a board that answers every frame 0.6 s late (a reading
// about every 1.2 s), each cycle within 0.01 cm3 of the prompt board's volume. That analysis takes
// about 340 s (its prompt one 104 s), so it runs as a CTest test of its own.
// Before, a second without a new reading emptied the equilibration's window, which never filled:
// "P0 equilibration was not achieved after 999 s.", "E"; a missed try set the board's valves again
// at the next reply, so that no reading stood for the step: "E" after 56 s in one run of two (with
// every other answer of any kind garbled: "No pressure reading came from the instrument within
// 30 s. Analysis canceled."); and a window spanning fewer than five readings failed the fixed
// interval: "E" after 109 s.
#include "analysisrun.h"
#include "boardprogramsuite.h"
#include "operations/udpclientfunctions.h"
#include "readingspacing.h"
#include "stopthentell.h"
#include "testsupport.h"

#include <cstddef>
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
    int iCycles = 1;      // of the analysis
};

void PrintTo(const SBoardCase &c, std::ostream *pos) { *pos << c.cszName; }

std::string NameOf(const ::testing::TestParamInfo<SBoardCase> &c) { return c.param.cszName; }

} // namespace

// Each suite's cases on its own program; iInterval: P1 and P2 at a fixed interval of so many
// seconds, 0 by the rate. The prompt board's volume, a one-cycle analysis uiPromptID, is measured
// by whichever case needs it first, so that a case run alone or in another order still has it.
template <class TSuite, int iInterval, uint32_t uiPromptID>
class TSlowBoardSuite : public TBoardProgramSuite<TSuite, ::testing::TestWithParam<SBoardCase>> {
public:
    static std::vector<std::string> WebArgs() { return {}; }

protected:
    using TBase = TBoardProgramSuite<TSuite, ::testing::TestWithParam<SBoardCase>>;

    // The case's analysis ends "C", each cycle within 0.01 cm3 of the prompt board's volume.
    void ExpectThePromptBoardsVolume() {
        const SBoardCase &c = this->GetParam();
        if (!ms_oPromptVolume) {
            std::vector<double> vdPrompt;
            ASSERT_NO_FATAL_FAILURE(Analyse({"Prompt", uiPromptID, ""}, vdPrompt));
            ms_oPromptVolume = vdPrompt[0];
        }
        std::vector<double> vdVolumes;
        ASSERT_NO_FATAL_FAILURE(Analyse(c, vdVolumes));
        for (size_t i = 0; i < vdVolumes.size(); ++i)
            EXPECT_NEAR(vdVolumes[i], *ms_oPromptVolume, 0.01) << "cycle " << i + 1;
    }

private:
    // Analysis c.uiAnlID of c.iCycles cycles, the board given c.cszFault from its start to its end:
    // it ends "C", and rvdVolumes gets its cycles' volumes.
    void Analyse(const SBoardCase &c, std::vector<double> &rvdVolumes) {
        NTest::CBoardEmulator &rBoard = TBase::Rig().Board();
        UDPSetTempControl(0.0f, 0);
        const uint32_t cuiAnlID = this->Started(c.uiAnlID);
        NOperation::SAnalysisParameters s = NLauncher::ShortAnalysis(cuiAnlID, c.iCycles);
        if (iInterval) {
            s.eP1_P2_EndBy = NOperation::ceEndByFixedInterval;
            s.iIntervalTime = iInterval;
        }
        const SMoment cStart = Moment(TBase::Rig().Web());
        if (*c.cszFault)
            rBoard.Command(c.cszFault);
        UDPStartAnalysis(s);
        const bool cfEnded =
            WaitFor([&] { return HasEnded(TBase::Rig().Web(), cuiAnlID, cStart); }, 300000 * c.iCycles);
        rBoard.Command("clear");
        rBoard.Command("sparse 1");
        const double cdSec = (NTest::BoardClockMs() - cStart.dMs) / 1000.0;
        const double cdGapSec = MedianReadingGapSec(rBoard, cStart.dMs);
        ASSERT_TRUE(cfEnded) << TBase::Rig().Program().Output();
        const std::vector<std::string> cvszTold = Told(TBase::Rig().Web(), cStart);
        ASSERT_EQ(cvszTold.back(), AnalysisEndNotice(cuiAnlID, "C"))
            << c.cszName << " after " << cdSec << " s, readings " << cdGapSec
            << " s apart: " << ::testing::PrintToString(cvszTold);
        const std::optional<NTest::SWebPost> coRunData = LastRunData(TBase::Rig().Web(), cuiAnlID);
        ASSERT_TRUE(coRunData) << "no run data of this analysis";
        const std::vector<NLauncher::SCycleVolume> v = NLauncher::CycleVolumes(coRunData->szBody, s);
        ASSERT_EQ(v.size(), static_cast<size_t>(c.iCycles)) << coRunData->szBody;
        rvdVolumes.clear();
        printf("%s:", c.cszName);
        for (const NLauncher::SCycleVolume &cCycle : v) {
            rvdVolumes.push_back(cCycle.dVolume);
            printf(" %.4f", cCycle.dVolume);
        }
        printf(" cm3, C after %.0f s, readings %.2f s apart\n", cdSec, cdGapSec);
        fflush(stdout); // seen also when a later case runs out of the test's time
    }

    static inline std::optional<double> ms_oPromptVolume;
};

class FixedPortSlowProgramSlowBoard : public TSlowBoardSuite<FixedPortSlowProgramSlowBoard, 0, 4901> {};

TEST_P(FixedPortSlowProgramSlowBoard, AOneCycleAnalysisCompletesWithThePromptBoardsVolume) {
    ExpectThePromptBoardsVolume();
}

INSTANTIATE_TEST_SUITE_P(, FixedPortSlowProgramSlowBoard,
                         ::testing::Values(SBoardCase{"EveryAnswerLate", 4902, "fault late 1000000 any 600"},
                                           SBoardCase{"OneFrameInTwo", 4903, "sparse 2"},
                                           SBoardCase{"EveryOtherLEDAcknowledgementGarbled", 4904,
                                                      "every 2 crc 38"}),
                         NameOf);

// A case of several cycles looks at several windows, each P1 and P2 one of its own, its readings at
// another phase of the seconds' grid.
class FixedPortSlowProgramSlowBoardAtAnInterval
    : public TSlowBoardSuite<FixedPortSlowProgramSlowBoardAtAnInterval, 20, 4905> {};

TEST_P(FixedPortSlowProgramSlowBoardAtAnInterval, EveryCycleMeasuresThePromptBoardsVolume) {
    ExpectThePromptBoardsVolume();
}

INSTANTIATE_TEST_SUITE_P(
    , FixedPortSlowProgramSlowBoardAtAnInterval,
    ::testing::Values(SBoardCase{"EveryAnswerLate", 4907, "fault late 1000000 any 600", 3},
                      SBoardCase{"EveryAnswerLater", 4906, "fault late 1000000 any 900"}),
    NameOf);
