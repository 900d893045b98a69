// P1 and P2 at a fixed interval shorter than the smoothing window, on the board emulator without
// noise, its status replies a little late: every cycle's P1 and P2 stand for the same second after
// their valves, whether or not the program's first look at the board's acknowledgement also caught
// a reading.
#include "analysisrun.h"
#include "boardprogramsuite.h"
#include "operations/udpclientfunctions.h"
#include "stopthentell.h"
#include "testsupport.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using NTest::WaitFor;

class FixedPortSlowProgramShortInterval : public TBoardProgramSuite<FixedPortSlowProgramShortInterval> {
public:
    static std::vector<std::string> WebArgs() { return {}; }
};

// P1 and P2 at a fixed 5 s over three cycles, the board's status replies 10, 120 and 10 ms late (its
// other answers prompt): each cycle's P1 and P2 take as long, from the valve command that begins
// them to the next, as the first cycle's, within half a second (the program's 0.1 s looks, the
// replies' lag, a loaded machine's late looks); the fault was a whole second. Before, a P2 whose
// first reading came with the board's acknowledgement of the expansion ended a second earlier:
// P2 took 8.18, 9.37 and 8.16 s, and the volumes were 0.464, 0.500 and 0.433 cm3.
TEST_F(FixedPortSlowProgramShortInterval, EveryCycleTakesItsP1AndP2AsLongAsTheOthers) {
    const int aiLagMs[] = {10, 120, 10};
    constexpr size_t cuiCycles = sizeof(aiLagMs) / sizeof(aiLagMs[0]);
    UDPSetTempControl(0.0f, 0);
    const uint32_t cuiAnlID = Started(4713);
    NOperation::SAnalysisParameters s = NLauncher::ShortAnalysis(cuiAnlID, static_cast<int32_t>(cuiCycles));
    s.eP1_P2_EndBy = NOperation::ceEndByFixedInterval;
    s.iIntervalTime = 5;
    NTest::CBoardEmulator &rBoard = Rig().Board();
    const SMoment cStart = Moment(Rig().Web());
    UDPStartAnalysis(s);
    for (const int ciLagMs : aiLagMs) {
        // From the cycle's settle (only the sample valve open) until after its expansion.
        ASSERT_TRUE(WaitFor([&] { return rBoard.Outputs().iValveMask == ciBoardSample; }, 180000))
            << Rig().Program().Output();
        rBoard.Command("clear");
        rBoard.Command("fault late 1000000 64 " + std::to_string(ciLagMs));
        ASSERT_TRUE(WaitFor([&] { return rBoard.Outputs().iValveMask == (ciBoardSample | ciBoardExpansion); },
                            60000));
    }
    const bool cfEnded = WaitFor([&] { return HasEnded(Rig().Web(), cuiAnlID, cStart); }, 180000);
    rBoard.Command("clear");
    ASSERT_TRUE(cfEnded) << Rig().Program().Output();
    EXPECT_EQ(Told(Rig().Web(), cStart).back(), AnalysisEndNotice(cuiAnlID, "C"));
    // P1 from the settle's last command (only the sample valve open) to the expansion, P2 from the
    // expansion to the next command.
    std::vector<double> vdP1;
    std::vector<double> vdP2;
    const std::vector<SValveFrame> cv = BoardValveFrames(rBoard, cStart.dMs);
    for (size_t i = 1; i + 1 < cv.size(); ++i) {
        if (cv[i].iMask == (ciBoardSample | ciBoardExpansion) && cv[i - 1].iMask == ciBoardSample) {
            vdP1.push_back((cv[i].dMs - cv[i - 1].dMs) / 1000.0);
            vdP2.push_back((cv[i + 1].dMs - cv[i].dMs) / 1000.0);
        }
    }
    const std::vector<NTest::SWebPost> vPosts = Rig().Web().Posts("/rest/anldata/");
    ASSERT_FALSE(vPosts.empty());
    const std::vector<NLauncher::SCycleVolume> vVolumes = NLauncher::CycleVolumes(vPosts.back().szBody, s);
    ASSERT_EQ(vVolumes.size(), cuiCycles) << vPosts.back().szBody;
    ASSERT_EQ(vdP2.size(), cuiCycles);
    for (size_t i = 0; i < cuiCycles; ++i) {
        SCOPED_TRACE(i + 1);
        printf("Cycle %zu, status replies %d ms late: P1 %.2f s, P2 %.2f s, %.4f cm3\n", i + 1, aiLagMs[i],
               vdP1[i], vdP2[i], vVolumes[i].dVolume);
        EXPECT_NEAR(vdP1[i], vdP1[0], 0.5);
        EXPECT_NEAR(vdP2[i], vdP2[0], 0.5);
    }
}
