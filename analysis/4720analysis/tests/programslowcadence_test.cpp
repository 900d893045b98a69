// P1 and P2 at a fixed interval on a board whose readings come far apart, on the board emulator
// (its empty sample chamber): on one that answers one frame in two or one in three, or every
// answer 0.3 s late (a reading about every 0.6 s), from the analysis's start, at a fixed 10 s and
// 5 s, every cycle measures the prompt board's volume at that interval within 0.015 cm3 (the
// prompt board's cycles at 10 s spread up to 0.006 cm3), or the analysis ends "E" telling that the
// step's second had too few readings, having posted no volume that is off; the board's status
// replies came more than 0.5 s apart (median). Each interval's cases on a board that misses frames
// run as a CTest test of their own, and so does each interval's late board.
// Before, seconds of the window filled across a gap were bridged by a line or a clamped fit: one
// frame in two at a fixed 10 s ended "C" with 0.0989 and 0.0989 cm3 against the prompt board's
// 0.1247 and 0.1309 (0.0983 to 0.0992 over three cycles in another run, against 0.1224 to 0.1254).
// Later, every answer 0.3 s late gave volumes high at a fixed 5 s: "C" with 0.3832 and 0.3802 cm3
// against the prompt board's 0.3696 and 0.3657 (0.3803 and 0.3789 against 0.3688 and 0.3730 in
// another run; at 10 s, 0.1266 and 0.1268 against 0.1214 and 0.1235), while one frame in two or
// three ended "E" at both intervals.
#include "boardprogramsuite.h"
#include "fixedintervalrun.h"
#include "readingspacing.h"
#include "testsupport.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace {

constexpr int ciCycles = 2;
constexpr double cdToleranceCm3 = 0.015;

struct SCadenceCase {
    const char *cszName;
    uint32_t uiAnlID;
    const char *cszFault; // the board emulator's command that makes its readings come far apart
    int iInterval;        // P1 and P2 at a fixed interval of so many seconds
};

void PrintTo(const SCadenceCase &c, std::ostream *pos) { *pos << c.cszName; }

std::string NameOf(const ::testing::TestParamInfo<SCadenceCase> &c) { return c.param.cszName; }

// What an analysis ended with, and how far apart the board's readings came (median, s).
struct SAnalysisEnd : SFixedIntervalEnd {
    double dReadingGapSec = 0.0;
};

} // namespace

class FixedPortSlowProgramSlowCadence
    : public TBoardProgramSuite<FixedPortSlowProgramSlowCadence, ::testing::TestWithParam<SCadenceCase>> {
public:
    static std::vector<std::string> WebArgs() { return {}; }

protected:
    // Analysis uiAnlID of ciCycles cycles at a fixed iInterval, the board given cszFault ("" for
    // none) from its start to its end.
    void Analyse(uint32_t uiAnlID, int iInterval, const char *cszFault, SAnalysisEnd &rEnd) {
        NTest::CBoardEmulator &rBoard = Rig().Board();
        Started(uiAnlID);
        if (*cszFault)
            rBoard.Command(cszFault);
        RunFixedIntervalAnalysis(Rig(), uiAnlID, ciCycles, iInterval, [](size_t, bool) {}, rEnd);
        rBoard.Command("sparse 1");
        if (::testing::Test::HasFatalFailure())
            return;
        rEnd.dReadingGapSec = MedianReadingGapSec(rBoard, rEnd.cStart.dMs);
    }

    // The prompt board's mean volume at iInterval.
    void PromptMean(int iInterval, double &rdMean) {
        ms_cPromptMeans.Mean(
            iInterval, ciCycles,
            [&](SFixedIntervalEnd &rEnd) {
                SAnalysisEnd end;
                Analyse(4750u + static_cast<uint32_t>(iInterval), iInterval, "", end);
                rEnd = end;
            },
            rdMean);
    }

private:
    static inline CPromptMeans ms_cPromptMeans;
};

TEST_P(FixedPortSlowProgramSlowCadence, EveryCycleMeasuresThePromptBoardsVolumeOrTheAnalysisSaysWhyNot) {
    const SCadenceCase &c = GetParam();
    double dPrompt = 0.0;
    ASSERT_NO_FATAL_FAILURE(PromptMean(c.iInterval, dPrompt));
    SAnalysisEnd end;
    ASSERT_NO_FATAL_FAILURE(Analyse(c.uiAnlID, c.iInterval, c.cszFault, end));
    const std::string cszSecond = std::to_string(std::max(c.iInterval, 9));
    const std::string cszTail =
        " at " + cszSecond + " s had too few pressure readings from the instrument. Analysis canceled.";
    const auto citTooFew = std::find_if(end.vszTold.begin(), end.vszTold.end(), [&](const std::string &csz) {
        return csz == "post: P1" + cszTail || csz == "post: P2" + cszTail;
    });
    printf("%s:%s cm3 (prompt %.4f), %s after %.0f s, readings %.2f s apart%s%s\n", c.cszName,
           JoinedValues(end.vdVolumes).c_str(), dPrompt, end.szState.c_str(), end.Sec(), end.dReadingGapSec,
           citTooFew == end.vszTold.end() ? "" : ", ",
           citTooFew == end.vszTold.end() ? "" : citTooFew->c_str());
    fflush(stdout);
    EXPECT_GT(end.dReadingGapSec, 0.5) << "the board's readings came as often as a prompt board's";
    for (size_t i = 0; i < end.vdVolumes.size(); ++i)
        EXPECT_NEAR(end.vdVolumes[i], dPrompt, cdToleranceCm3) << "cycle " << i + 1;
    if (end.szState == "C") {
        EXPECT_EQ(end.vdVolumes.size(), static_cast<size_t>(ciCycles));
    } else {
        EXPECT_EQ(end.szState, "E");
        EXPECT_NE(citTooFew, end.vszTold.end()) << ::testing::PrintToString(end.vszTold);
    }
}

INSTANTIATE_TEST_SUITE_P(
    , FixedPortSlowProgramSlowCadence,
    ::testing::Values(SCadenceCase{"OneFrameInTwoAt10s", 4741, "sparse 2", 10},
                      SCadenceCase{"OneFrameInThreeAt10s", 4742, "sparse 3", 10},
                      SCadenceCase{"EveryAnswerLateAt10s", 4745, "fault late 1000000 any 300", 10},
                      SCadenceCase{"OneFrameInTwoAt5s", 4743, "sparse 2", 5},
                      SCadenceCase{"OneFrameInThreeAt5s", 4744, "sparse 3", 5},
                      SCadenceCase{"EveryAnswerLateAt5s", 4746, "fault late 1000000 any 300", 5}),
    NameOf);
