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
#include "analysisrun.h"
#include "boardprogramsuite.h"
#include "operations/udpclientfunctions.h"
#include "readingspacing.h"
#include "stopthentell.h"
#include "testsupport.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using NTest::WaitFor;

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

// What an analysis ended with: its end state, the volumes it posted, what the web application was
// told (Told), how long it took and how far apart the board's readings came (median, s).
struct SAnalysisEnd {
    std::string szState;
    std::vector<double> vdVolumes;
    std::vector<std::string> vszTold;
    double dSec = 0.0;
    double dReadingGapSec = 0.0;
};

std::string Joined(const std::vector<double> &cvd) {
    std::string sz;
    for (const double d : cvd) {
        char ach[16];
        snprintf(ach, sizeof ach, " %.4f", d);
        sz += ach;
    }
    return sz.empty() ? " none" : sz;
}

} // namespace

class FixedPortSlowProgramSlowCadence
    : public TBoardProgramSuite<FixedPortSlowProgramSlowCadence, ::testing::TestWithParam<SCadenceCase>> {
public:
    static std::vector<std::string> WebArgs() { return {}; }

protected:
    // Analysis uiAnlID of ciCycles cycles at a fixed iInterval, the temperature control off, the
    // board given cszFault ("" for none) from its start (after the start-up P0) to its end.
    void Analyse(uint32_t uiAnlID, int iInterval, const char *cszFault, SAnalysisEnd &rEnd) {
        NTest::CBoardEmulator &rBoard = Rig().Board();
        UDPSetTempControl(0.0f, 0);
        Started(uiAnlID);
        NOperation::SAnalysisParameters s = NLauncher::ShortAnalysis(uiAnlID, ciCycles);
        s.eP1_P2_EndBy = NOperation::ceEndByFixedInterval;
        s.iIntervalTime = iInterval;
        const SMoment cStart = Moment(Rig().Web());
        if (*cszFault)
            rBoard.Command(cszFault);
        UDPStartAnalysis(s);
        const bool cfEnded = WaitFor([&] { return HasEnded(Rig().Web(), uiAnlID, cStart); }, 300000);
        rBoard.Command("clear");
        rBoard.Command("sparse 1");
        ASSERT_TRUE(cfEnded) << Rig().Program().Output();
        rEnd.dSec = (NTest::BoardClockMs() - cStart.dMs) / 1000.0;
        rEnd.dReadingGapSec = MedianReadingGapSec(rBoard, cStart.dMs);
        rEnd.vszTold = Told(Rig().Web(), cStart);
        rEnd.szState = AnalysisEndState(uiAnlID, rEnd.vszTold);
        rEnd.vdVolumes.clear();
        const std::optional<NTest::SWebPost> coRunData = LastRunData(Rig().Web(), uiAnlID);
        if (!coRunData)
            return;
        for (const NLauncher::SCycleVolume &c : NLauncher::CycleVolumes(coRunData->szBody, s))
            rEnd.vdVolumes.push_back(c.dVolume);
    }

    // The prompt board's mean volume at iInterval, measured once by whichever case needs it first.
    void PromptMean(int iInterval, double &rdMean) {
        const auto cit = ms_mapPromptMean.find(iInterval);
        if (cit != ms_mapPromptMean.end()) {
            rdMean = cit->second;
            return;
        }
        SAnalysisEnd end;
        ASSERT_NO_FATAL_FAILURE(Analyse(4750u + static_cast<uint32_t>(iInterval), iInterval, "", end));
        ASSERT_EQ(end.szState, "C") << ::testing::PrintToString(end.vszTold);
        ASSERT_EQ(end.vdVolumes.size(), static_cast<size_t>(ciCycles));
        rdMean = NLauncher::MeanAndSD(end.vdVolumes).dMean;
        printf("Prompt at %d s:%s cm3, mean %.4f, C after %.0f s, readings %.2f s apart\n", iInterval,
               Joined(end.vdVolumes).c_str(), rdMean, end.dSec, end.dReadingGapSec);
        fflush(stdout); // seen also when a later case runs out of the test's time
        ms_mapPromptMean[iInterval] = rdMean;
    }

private:
    static inline std::map<int, double> ms_mapPromptMean;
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
           Joined(end.vdVolumes).c_str(), dPrompt, end.szState.c_str(), end.dSec, end.dReadingGapSec,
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
