// P1 and P2 at a fixed interval shorter than the smoothing window, on the board emulator without
// noise, its status replies a little late: every cycle's P1 and P2 stand for the same second after
// their valves, whether or not the program's first look at the board's acknowledgement also caught
// a reading, and cycles measure alike however late the board's replies come.
#include "boardprogramsuite.h"
#include "fixedintervalrun.h"
#include "stopthentell.h"
#include "testsupport.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <vector>

class FixedPortSlowProgramShortInterval : public TBoardProgramSuite<FixedPortSlowProgramShortInterval> {
public:
    static std::vector<std::string> WebArgs() { return {}; }
};

// P1 and P2 at a fixed 5 s over three cycles, the board's status replies 10, 120 and 10 ms late (its
// other answers prompt): each cycle's P1 and P2 take as long, from the valve command that begins
// them to the next, as the first cycle's, within half a second (the program's 0.1 s looks, a loaded
// machine's late looks), and later by up to four times the replies' extra lag (the middle cycle's P2
// took 0.4 s longer, 0.53 s on a busy machine); the fault was a whole second shorter. At 5 s the ratio
// (P2 - P0) / (P1 - P0) still moves about 0.02 a second. Each reading is timed when the board made
// it (its tick), so neither the replies' lag nor the looks' lateness moves it. What timing error is
// left lies in the grid's second 0, the moment the board took the valves: its first reading with
// them, which the hardware process asks for once the acknowledgement has come, less the valve
// command's round trip as the record, looked at every 10 ms until then, shows it, within 10 ms
// either way; and in the tick's rate, learned over the minute before, less than 3 ms over the
// window. So each cycle lies within 0.02 * 0.014 s of its ratio without a timing error, and two
// cycles within twice that of each other, the one whose replies came 110 ms later too: +0.00007 and
// -0.00001 from the first on a loaded machine, +0.00002 to +0.00010 and -0.00013 to +0.00003 in
// three runs under taskset -c 0,1 beside two busy loops. Before, a reading was timed when the
// program saw it: the middle cycle lay the lag's share below the others (0.0011 to 0.0032 in five
// runs, 0.0023 under taskset beside the busy loops), and on a busy machine the looks' lateness moved
// its cycles as much (0.000006 from the first cycle in one run); and before that, a P2 whose first
// reading came with the board's acknowledgement of the expansion ended a second earlier: P2 took
// 8.18, 9.37 and 8.16 s, and the volumes were 0.464, 0.500 and 0.433 cm3.
TEST_F(FixedPortSlowProgramShortInterval, EveryCycleTakesItsP1AndP2AsLongAsTheOthers) {
    const int aiLagMs[] = {10, 120, 10};
    constexpr size_t cuiCycles = sizeof(aiLagMs) / sizeof(aiLagMs[0]);
    NTest::CBoardEmulator &rBoard = Rig().Board();
    SMoment cStart;
    std::vector<SCyclePressures> vCycles;
    ASSERT_NO_FATAL_FAILURE(RunFixedIntervalCycles(
        Rig(), Started(4713), cuiCycles, 5,
        [&](size_t i, bool fExpanded) {
            // From the cycle's settle (only the sample valve open) until after its expansion.
            if (fExpanded)
                return;
            rBoard.Command("clear");
            rBoard.Command("fault late 1000000 64 " + std::to_string(aiLagMs[i]));
        },
        cStart, vCycles));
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
    ASSERT_EQ(vdP2.size(), cuiCycles);
    for (size_t i = 0; i < cuiCycles; ++i) {
        SCOPED_TRACE(i + 1);
        printf("Cycle %zu, status replies %d ms late: P1 %.2f s, P2 %.2f s, ratio %.5f\n", i + 1, aiLagMs[i],
               vdP1[i], vdP2[i], vCycles[i].Ratio());
        // Later replies end a step later by their lag four times over at most: the reading after
        // its last second, and the three after a gap before it that bound the gap, each asked for
        // once the one before came.
        const double cdLaterSec = 4.0 * (aiLagMs[i] - aiLagMs[0]) / 1000.0;
        EXPECT_GE(vdP1[i], vdP1[0] - 0.5);
        EXPECT_LE(vdP1[i], vdP1[0] + 0.5 + cdLaterSec);
        EXPECT_GE(vdP2[i], vdP2[0] - 0.5);
        EXPECT_LE(vdP2[i], vdP2[0] + 0.5 + cdLaterSec);
    }
    constexpr double cdValveMomentShare = 2 * 0.02 * 0.014;
    EXPECT_NEAR(vCycles[2].Ratio() - vCycles[0].Ratio(), 0.0, cdValveMomentShare) << "replies as late";
    EXPECT_NEAR(vCycles[1].Ratio() - vCycles[0].Ratio(), 0.0, cdValveMomentShare) << "replies 110 ms later";
}
