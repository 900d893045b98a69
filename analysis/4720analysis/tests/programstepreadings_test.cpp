// Short silences of the board emulator (shorter than the loss, so nothing is canceled) where an
// operation takes a result: the result is still the board's. A P2 ended at a fixed interval after
// a silence at its start has the undisturbed cycles' (P2 - P0) / (P1 - P0) on a board without
// noise; a leaking chamber whose hold ends while the board is silent fails the leak test with the
// board's rate.
#include "boardprogramsuite.h"
#include "fixedintervalrun.h"
#include "operations/udpclientfunctions.h"
#include "stopthentell.h"
#include "testsupport.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

using NTest::WaitFor;

class FixedPortSlowProgramStepReadings : public TBoardProgramSuite<FixedPortSlowProgramStepReadings> {
public:
    static std::vector<std::string> WebArgs() { return {}; }
};

// P2 at a fixed 10 s on the board without noise, in cycles after an undisturbed one: the board deaf
// for 0.5 s from 6.5 s, which stops its readings for about 1.4 s inside the window (its polls
// resume some way after it hears again), or for 2 s from the expansion (twice), so that the
// window's second 2 lies before or at the step's first reading. The silenced cycles'
// (P2 - P0) / (P1 - P0) is the undisturbed cycles' mean within the spread of this board's
// undisturbed cycles on a loaded machine. Before, the window started again after the silence and
// P2 was taken seconds later: 0.52372 against 0.52077; and then, with each check of a fit about the
// silence refusing the value outright, a cycle deaf from the expansion ended the analysis "E".
// A reading's time is the program's look that saw it: on a busy machine (two cores, every test at
// once) looks come some tens of ms late, and the first readings after a silence from the expansion,
// where the gas still moves about 1 psi/s, miss the approach by some hundredths of a psi; those do
// not bound the second before them, and such a cycle may end the analysis "E" with its message.
// Longer silences count only where the readings about them bound the gas, which the sampler's own
// tests judge: deaf 1.2 s from 6.5 s left a gap of 2.1 s, and the cycle failed.
TEST_F(FixedPortSlowProgramStepReadings, AFixedIntervalP2AfterAShortSilenceHasTheUndisturbedRatio) {
    const struct {
        const char *cszCase;
        int iDeafAfterMs; // after the board took the expansion; -1: undisturbed
        const char *cszDeaf;
    } aCycles[] = {
        {"undisturbed", -1, ""},
        {"deaf 0.5 s from 6.5 s", 6500, "deaf 0.5"},
        {"deaf 2 s from the expansion", 0, "deaf 2.0"},
        {"deaf 2 s from the expansion", 0, "deaf 2.0"},
        {"undisturbed", -1, ""},
    };
    constexpr size_t cuiCycles = sizeof(aCycles) / sizeof(aCycles[0]);
    SFixedIntervalEnd end;
    ASSERT_NO_FATAL_FAILURE(RunFixedIntervalAnalysis(
        Rig(), Started(4711), cuiCycles, 10,
        [&](size_t i, bool fExpansion) {
            if (!fExpansion || aCycles[i].iDeafAfterMs < 0)
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(aCycles[i].iDeafAfterMs));
            Rig().Board().Command(aCycles[i].cszDeaf);
        },
        end));
    const std::vector<SCyclePressures> &cv = end.vCycles;
    for (size_t i = 0; i < cv.size(); ++i)
        printf("Cycle %zu (%s): P0 %.4f, P1 %.4f, P2 %.4f psia, (P2 - P0) / (P1 - P0) = %.5f\n", i + 1,
               aCycles[i].cszCase, cv[i].dP0, cv[i].dP1, cv[i].dP2, cv[i].Ratio());
    ASSERT_FALSE(cv.empty()) << ::testing::PrintToString(end.vszTold);
    double dUndisturbed = cv[0].Ratio();
    if (end.szState == "C") {
        ASSERT_EQ(cv.size(), cuiCycles);
        dUndisturbed = (cv[0].Ratio() + cv[cuiCycles - 1].Ratio()) / 2.0;
    } else {
        // The cycle that the analysis ended in: one deaf from its expansion, refused with the message.
        const size_t cuiRefused = end.uiCyclesBegun - 1;
        printf("Cycle %zu (%s) ended the analysis %s\n", cuiRefused + 1, aCycles[cuiRefused].cszCase,
               end.szState.c_str());
        EXPECT_EQ(end.szState, "E");
        EXPECT_EQ(cv.size(), cuiRefused);
        EXPECT_EQ(aCycles[cuiRefused].iDeafAfterMs, 0) << aCycles[cuiRefused].cszCase;
        EXPECT_NE(std::find(end.vszTold.begin(), end.vszTold.end(),
                            "post: P2 at 10 s had too few pressure readings from the instrument. Analysis "
                            "canceled."),
                  end.vszTold.end())
            << ::testing::PrintToString(end.vszTold);
    }
    for (size_t i = 1; i < cv.size() && i + 1 < cuiCycles; ++i) {
        SCOPED_TRACE(aCycles[i].cszCase);
        EXPECT_NEAR(cv[i].Ratio(), dUndisturbed, 0.0005);
    }
}

// The board leaking 0.0042 psi/min (the limit is 0.004), deaf 3.95 s from 57 s into the first
// sub-test's hold. Before, the reading from 3 s before the hold's end was taken over the full
// 60 s: "-0.0040 psi/min", the reference chamber passed.
TEST_F(FixedPortSlowProgramStepReadings, ALeakingChamberWhoseHoldEndsInASilenceFails) {
    UDPSetTempControl(0.0f, 0);
    NTest::CBoardEmulator &rBoard = Rig().Board();
    ASSERT_TRUE(WaitFor(
        [&] { return !UDPGetHWState().fIsTempControlActive && rBoard.Outputs().dCurrent == 0.0; }, 10000));
    rBoard.Command("set block_temp 22");
    rBoard.Command("set leak 0.0042");
    const SMoment cStart = Moment(Rig().Web());
    UDPOtherOperation(Started(41), NOperation::ceOtherOpLeakTest);
    ASSERT_TRUE(WaitFor([] { return LeakHoldSeconds() >= 57; }, 240000)) << Rig().Program().Output();
    rBoard.Command("deaf 3.95");
    ASSERT_TRUE(WaitFor([&] { return HasEnded(Rig().Web(), 41, cStart); }, 120000));
    rBoard.Command("set leak 0");
    const std::vector<std::string> vszTold = Told(Rig().Web(), cStart);
    const std::string cszFailed = "post: Leak Test failed during Reference Chamber sub-test. Leak rate: ";
    std::vector<std::string> vszFailed;
    for (const std::string &csz : vszTold)
        if (csz.rfind(cszFailed, 0) == 0)
            vszFailed.push_back(csz);
    ASSERT_EQ(vszFailed.size(), 1u) << ::testing::PrintToString(vszTold);
    EXPECT_NEAR(std::strtod(vszFailed[0].c_str() + cszFailed.size(), nullptr), -0.0042, 0.0001)
        << vszFailed[0];
    EXPECT_EQ(vszTold.back(), EndNotice(41, "C"));
}
