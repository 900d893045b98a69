// A board that misses a try now and then and answers the next, on the board emulator without
// noise: a valve frame that repeats the states, its acknowledgement garbled 5 s into a
// fixed-interval P2, or every other LED acknowledgement garbled all through the step. The board
// takes what it lacks and nothing more, so the step's readings go on standing for it: P2 is taken
// at the undisturbed cycles' moment after the expansion, with their (P2 - P0) / (P1 - P0). Before,
// every other LED acknowledgement garbled set the board's valves again after each LED refresh,
// and P2 was taken 0.66 s late (10810 ms against 10149 ms).
#include "boardprogramsuite.h"
#include "fixedintervalrun.h"
#include "hardware/boardprotocol.h"
#include "operations/udpclientfunctions.h"
#include "stopthentell.h"
#include "testsupport.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

class FixedPortSlowProgramMissedTries : public TBoardProgramSuite<FixedPortSlowProgramMissedTries> {
public:
    static std::vector<std::string> WebArgs() { return {}; }
};

TEST_F(FixedPortSlowProgramMissedTries, AFixedIntervalP2IsTakenAtItsMomentWithTheUndisturbedRatio) {
    const struct {
        const char *cszCase;
        int iAfterMs; // after the board took the expansion; -1: undisturbed
        const char *cszFault;
        bool fAskValves; // for the frame that repeats them
    } aCycles[] = {
        {"undisturbed", -1, "", false},
        {"a valve acknowledgement garbled at 5 s", 5000, "fault crc 1 36", true},
        {"every other LED acknowledgement garbled", 0, "every 2 crc 38", false},
        {"undisturbed", -1, "", false},
    };
    constexpr size_t cuiCycles = sizeof(aCycles) / sizeof(aCycles[0]);
    NTest::CBoardEmulator &rBoard = Rig().Board();
    SMoment cStart;
    std::vector<SCyclePressures> vCycles;
    ASSERT_NO_FATAL_FAILURE(RunFixedIntervalCycles(
        Rig(), Started(4713), cuiCycles, 10,
        [&](size_t i, bool fExpansion) {
            if (!fExpansion) {
                rBoard.Command("clear");
                return;
            }
            if (aCycles[i].iAfterMs < 0)
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(aCycles[i].iAfterMs));
            rBoard.Command(aCycles[i].cszFault);
            if (aCycles[i].fAskValves)
                UDPOpenValve(ceExpansionValve);
        },
        cStart, vCycles));
    // Each P2 step's length on the board's clock: from the frame of the expansion to the next
    // frame that changes the valves.
    std::vector<double> vdStepMs;
    double dExpansionMs = -1.0;
    int iMask = -1;
    for (const NTest::SBoardFrame &f : rBoard.Frames("rx")) {
        if (f.dTimeMs < cStart.dMs || f.szBytes.size() < 3 ||
            static_cast<uint8_t>(f.szBytes[1]) != NBoardProtocol::ceSetValves)
            continue;
        const int ciMask = static_cast<uint8_t>(f.szBytes[2]);
        if (ciMask == iMask)
            continue;
        if (dExpansionMs >= 0.0)
            vdStepMs.push_back(f.dTimeMs - dExpansionMs);
        dExpansionMs =
            iMask == ciBoardSample && ciMask == (ciBoardSample | ciBoardExpansion) ? f.dTimeMs : -1.0;
        iMask = ciMask;
    }
    ASSERT_EQ(vdStepMs.size(), cuiCycles);
    for (size_t i = 0; i < cuiCycles; ++i)
        printf("Cycle %zu (%s): P2 after %.0f ms, (P2 - P0) / (P1 - P0) = %.5f\n", i + 1, aCycles[i].cszCase,
               vdStepMs[i], vCycles[i].Ratio());
    const double cdUndisturbed = (vCycles[0].Ratio() + vCycles[cuiCycles - 1].Ratio()) / 2.0;
    const double cdUndisturbedMs = (vdStepMs[0] + vdStepMs[cuiCycles - 1]) / 2.0;
    for (size_t i = 1; i + 1 < cuiCycles; ++i) {
        SCOPED_TRACE(aCycles[i].cszCase);
        EXPECT_NEAR(vCycles[i].Ratio(), cdUndisturbed, 0.0005);
        // Within the look at the record (every 100 ms) and a loaded machine's lateness.
        EXPECT_NEAR(vdStepMs[i], cdUndisturbedMs, 500.0);
    }
}
