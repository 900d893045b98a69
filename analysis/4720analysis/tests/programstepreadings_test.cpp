// Short silences of the board emulator (shorter than the loss, so nothing is canceled) where an
// operation takes a result: the result is still the board's, or none. A P2 ended at a fixed interval
// around a silence has the undisturbed cycles' (P2 - P0) / (P1 - P0) on a board without noise, or
// is refused with its message where the readings about the silence cannot bound the gas; a leaking
// chamber whose hold ends while the board is silent fails the leak test with the board's rate.
#include "boardprogramsuite.h"
#include "fixedintervalrun.h"
#include "operations/gridsampler.h"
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

namespace {

// A cycle at a fixed 10 s (its window is seconds 2 to 10): the board deaf for a while from some
// time after it took the expansion, or undisturbed.
struct SSilentCycle {
    const char *cszCase;
    int iDeafAfterMs;    // after the board took the expansion; -1: undisturbed
    const char *cszDeaf; // the emulator's command
    bool fMayBeRefused;  // the readings about the silence need not bound the window's seconds
};

const SSilentCycle csUndisturbed = {"undisturbed", -1, "", false};

// What a refused P2 tells before the analysis ends "E".
constexpr char cszRefused[] =
    "post: P2 at 10 s had too few pressure readings from the instrument. Analysis canceled.";

} // namespace

class FixedPortSlowProgramStepReadings : public TBoardProgramSuite<FixedPortSlowProgramStepReadings> {
public:
    static std::vector<std::string> WebArgs() { return {}; }

protected:
    // Analysis uiAnlID of the cycles at a fixed 10 s, each silenced as it says. Every cycle measures
    // with the undisturbed cycles' ratio within what the seconds in gaps may move P2,
    // CGridSampler::cdPinnedPsi, or is one that may be refused and is refused with the message. A
    // refused cycle ends the analysis: one that may be refused comes last.
    void JudgeSilences(uint32_t uiAnlID, const std::vector<SSilentCycle> &cvCycles) {
        for (size_t i = 0; i + 1 < cvCycles.size(); ++i)
            ASSERT_FALSE(cvCycles[i].fMayBeRefused) << cvCycles[i].cszCase << " would end the analysis";
        SFixedIntervalEnd end;
        ASSERT_NO_FATAL_FAILURE(RunFixedIntervalAnalysis(
            Rig(), Started(uiAnlID), cvCycles.size(), 10,
            [&](size_t i, bool fExpansion) {
                if (!fExpansion || cvCycles[i].iDeafAfterMs < 0)
                    return;
                std::this_thread::sleep_for(std::chrono::milliseconds(cvCycles[i].iDeafAfterMs));
                Rig().Board().Command(cvCycles[i].cszDeaf);
            },
            end));
        const std::vector<SCyclePressures> &cv = end.vCycles;
        ASSERT_LE(cv.size(), end.uiCyclesBegun);
        for (size_t i = 0; i < cv.size(); ++i)
            if (cvCycles[i].iDeafAfterMs < 0)
                ms_vdUndisturbed.push_back(cv[i].Ratio());
        bool fSilencedMeasured = false;
        for (size_t i = 0; i < cv.size(); ++i)
            fSilencedMeasured = fSilencedMeasured || cvCycles[i].iDeafAfterMs >= 0;
        double dUndisturbed = 0.0;
        if (fSilencedMeasured) {
            ASSERT_NO_FATAL_FAILURE(UndisturbedRatio(dUndisturbed));
        }
        printf("Analysis %u ended %s after %.0f s\n", uiAnlID, end.szState.c_str(),
               (end.dEndedMs - end.cStart.dMs) / 1000.0);
        for (size_t i = 0; i < end.uiCyclesBegun; ++i) {
            const SP2OnBoard &c = end.vP2[i];
            printf("  Cycle %zu (%s): P2 %.2f s on the board, its readings' longest gap %.2f-%.2f s: ", i + 1,
                   cvCycles[i].cszCase, c.Sec(c.dEndMs), c.Sec(c.dGapFromMs), c.Sec(c.dGapToMs));
            if (i < cv.size())
                printf("P0 %.4f, P1 %.4f, P2 %.4f psia, (P2 - P0) / (P1 - P0) = %.6f\n", cv[i].dP0, cv[i].dP1,
                       cv[i].dP2, cv[i].Ratio());
            else
                printf("refused\n");
        }
        if (fSilencedMeasured)
            printf("  Undisturbed cycles' mean %.6f (of %zu)\n", dUndisturbed, ms_vdUndisturbed.size());
        fflush(stdout);
        for (size_t i = 0; i < cv.size(); ++i) {
            if (cvCycles[i].iDeafAfterMs < 0)
                continue;
            SCOPED_TRACE(cvCycles[i].cszCase);
            EXPECT_NEAR(cv[i].Ratio(), dUndisturbed,
                        NOperation::CGridSampler::cdPinnedPsi / (cv[i].dP1 - cv[i].dP0));
        }
        if (end.szState == "C") {
            EXPECT_EQ(cv.size(), cvCycles.size());
            return;
        }
        ASSERT_EQ(end.szState, "E") << ::testing::PrintToString(end.vszTold);
        // The cycle that ended the analysis.
        ASSERT_GE(end.uiCyclesBegun, 1u);
        const SSilentCycle &cRefused = cvCycles[end.uiCyclesBegun - 1];
        EXPECT_TRUE(cRefused.fMayBeRefused) << cRefused.cszCase << " was refused";
        EXPECT_EQ(cv.size(), end.uiCyclesBegun - 1);
        EXPECT_NE(std::find(end.vszTold.begin(), end.vszTold.end(), cszRefused), end.vszTold.end())
            << ::testing::PrintToString(end.vszTold);
    }

private:
    // The undisturbed cycles' mean ratio; where no analysis has measured one yet, a cycle of its own.
    void UndisturbedRatio(double &rd) {
        if (ms_vdUndisturbed.empty()) {
            SMoment cStart;
            std::vector<SCyclePressures> v;
            ASSERT_NO_FATAL_FAILURE(RunFixedIntervalCycles(
                Rig(), Started(4719), 1, 10, [](size_t, bool) {}, cStart, v));
            ms_vdUndisturbed.push_back(v[0].Ratio());
        }
        rd = 0.0;
        for (const double cd : ms_vdUndisturbed)
            rd += cd;
        rd /= static_cast<double>(ms_vdUndisturbed.size());
    }

    static inline std::vector<double> ms_vdUndisturbed;
};

// The board without noise deaf for 0.5 s from 6.5 s, which stops its readings for about 1.05 s
// inside the window (its polls resume some way after it hears again), beside two undisturbed
// cycles; then deaf for 2 s from 6 s, its readings stopped about 2.05 s. On a noiseless board a
// cycle's (P2 - P0) / (P1 - P0) repeats within 0.00002 (the valves' moment, within 10 ms, at the
// window's centre, where P2 moves 0.02 psi/s); the seconds in gaps may move P2 by cdPinnedPsi, in
// the ratio cdPinnedPsi / (P1 - P0), about 0.0001. Before, the window started again after the
// silence and P2 was taken seconds later: 0.52372 against 0.52077.
// The rule bounds a gap by the polynomials through the readings as far again on either side of it,
// where they follow them within their noise (never counted below 0.0003 psi). The 2 s silence's
// sides reach from about 4 s to 10.2 s, where the board's approach (0.9 s, seen through the
// channel's 0.3 s) is no such curve: on that curve with that gap, the fits miss the noiseless
// readings by 0.003 to 0.01 psi, the premise does not hold, and nothing bounds the gap's seconds.
// So that cycle may be refused, and it is: its P2 waits for the readings after the gap (about
// 10.3 s after the expansion), and is refused with its message; it comes last.
TEST_F(FixedPortSlowProgramStepReadings,
       AFixedIntervalP2AroundASilenceInItsWindowHasTheUndisturbedRatioOrIsRefused) {
    JudgeSilences(4711, {csUndisturbed,
                         {"deaf 0.5 s from 6.5 s", 6500, "deaf 0.5", false},
                         csUndisturbed,
                         {"deaf 2 s from 6 s", 6000, "deaf 2.0", true}});
}

// Deaf for 3.5 s from 7 s: the readings stop until after the interval's second 10, so the value
// waits for the readings after the gap (as far beyond it as it is long). Its sides reach back to
// about 3.1 s, into the approach's faster part: the fits miss the noiseless readings by 0.01 to
// 0.05 psi, and the gap may be refused as the one above.
TEST_F(FixedPortSlowProgramStepReadings,
       AFixedIntervalP2AroundASilenceAcrossItsSecondHasTheUndisturbedRatioOrIsRefused) {
    JudgeSilences(4712, {{"deaf 3.5 s from 7 s", 7000, "deaf 3.5", true}});
}

// Deaf for 2 s from the expansion (twice, at two phases of the board's polls): the window's second
// 2 lies before the step's first reading, or in a gap whose only readings before it are in the
// step's first half second, where the gauge's small volume still follows the chamber's. Nothing
// the readings show bounds the gas there (an approach fitted to the later readings and carried back
// has no bound), so the cycle may be refused, and it is. Before, with each check of a fit about the
// silence refusing the value outright, such a cycle ended the analysis "E" on a busy machine and
// measured on an idle one.
TEST_F(FixedPortSlowProgramStepReadings,
       AFixedIntervalP2DeafFromTheExpansionHasTheUndisturbedRatioOrIsRefused) {
    const SSilentCycle csFromTheExpansion = {"deaf 2 s from the expansion", 0, "deaf 2.0", true};
    ASSERT_NO_FATAL_FAILURE(JudgeSilences(4713, {csFromTheExpansion}));
    JudgeSilences(4714, {csFromTheExpansion});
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
