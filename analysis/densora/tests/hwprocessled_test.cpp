// The front LED as the hardware process drives it, on a test clock: the colour of each state at
// each moment of its pattern (fade values worked out with python3's struct in single precision), the pattern
// clock's restarts, the end of the completion pattern and the silence while the board cannot be reached.
#include "hwprocessfixture.h"
#include "recordinghw.h"

#include <array>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using TBytes = std::array<uint8_t, 3>;

class HWProcessLED : public ::testing::Test {
protected:
    // The colour commanded by a refresh at uiMs after the pattern clock last began.
    TBytes At(uint32_t uiMs) {
        clock.Set(uiStart + uiMs);
        return Refresh();
    }
    TBytes Refresh() {
        const size_t n = pHW->vLEDCommands.size();
        hw.CheckLED();
        EXPECT_EQ(pHW->vLEDCommands.size(), n + 1) << "one command a refresh";
        return pHW->vLEDCommands.empty() ? TBytes{} : pHW->vLEDCommands.back();
    }
    // A refresh now restarts the clock when the requests changed the pattern.
    void RestartAt(uint64_t uiNow) {
        clock.Set(uiNow);
        uiStart = uiNow;
        Refresh();
    }

    CTimeTestClock clock{5000};
    uint64_t uiStart = 5000;
    NTest::CRecordingHW *pHW = new NTest::CRecordingHW;
    NTest::CTestHWProcess hw{std::unique_ptr<CHWInterface>(pHW)};
};

} // namespace

TEST_F(HWProcessLED, EachStateShowsItsPattern) {
    struct SCase {
        const char *szName;
        std::function<void(NTest::CTestHWProcess &)> fcnRequest;
        std::vector<std::pair<uint32_t, TBytes>> vAt;
    };
    const SCase acCases[] = {
        {"idle",
         [](auto &r) { r.DoSetLEDState(CHWProcess::ceLEDIdle); },
         {{0, {0, 0, 0}}, {50000, {0, 0, 0}}}},
        {"analysis",
         [](auto &r) { r.DoSetLEDState(CHWProcess::ceLEDAnalysis); },
         {{0, {127, 127, 255}}, {50000, {127, 127, 255}}}},
        // Fading in over 4 s from dark, out over the next 4 s.
        {"waiting for the user",
         [](auto &r) { r.DoSetLEDState(CHWProcess::ceLEDWaitingForUser); },
         {{0, {0, 0, 0}},
          {1000, {63, 31, 0}},
          {2000, {127, 63, 0}},
          {3999, {254, 127, 0}},
          {4000, {255, 127, 0}},
          {6000, {127, 63, 0}},
          {7999, {0, 0, 0}},
          {8000, {0, 0, 0}},
          {10000, {127, 63, 0}}}},
        {"analysis complete",
         [](auto &r) { r.DoSetLEDState(CHWProcess::ceLEDAnalysisComplete); },
         {{0, {0, 0, 0}}, {2000, {63, 63, 127}}, {4000, {127, 127, 255}}, {359900, {3, 3, 6}}}},
        {"a colour of the user's", [](auto &r) { r.DoSetLEDColor(10, 20, 30); }, {{0, {10, 20, 30}}}},
        {"white", [](auto &r) { r.DoSetLEDColor(255, 255, 255); }, {{0, {255, 255, 255}}}},
        {"a state value of no pattern",
         [](auto &r) { r.DoSetLEDState(static_cast<CHWProcess::ELEDState>(7)); },
         {{0, {255, 127, 127}}, {1500, {255, 127, 127}}}},
        // The overlay flashes over any state: dark first, then the colour, a second each.
        {"error overlay",
         [](auto &r) {
             r.DoSetLEDState(CHWProcess::ceLEDAnalysis);
             r.DoSetLEDError(true);
         },
         {{0, {0, 0, 0}},
          {999, {0, 0, 0}},
          {1000, {255, 127, 127}},
          {1999, {255, 127, 127}},
          {2000, {0, 0, 0}}}},
    };
    for (const SCase &c : acCases) {
        hw.DoSetLEDError(false);
        hw.DoSetLEDState(static_cast<CHWProcess::ELEDState>(100)); // a change for every case
        c.fcnRequest(hw);
        RestartAt(clock.Now() + 1);
        for (const auto &[uiMs, ab] : c.vAt)
            EXPECT_EQ(At(uiMs), ab) << c.szName << " at " << uiMs << " ms";
    }
}

TEST_F(HWProcessLED, TheClockRestartsOnlyWhenTheStateOrTheOverlayChanges) {
    hw.DoSetLEDState(CHWProcess::ceLEDWaitingForUser);
    RestartAt(10000);
    EXPECT_EQ(At(2000), (TBytes{127, 63, 0}));
    // The same state again: the fade goes on.
    hw.DoSetLEDState(CHWProcess::ceLEDWaitingForUser);
    EXPECT_EQ(At(2000), (TBytes{127, 63, 0}));
    // The overlay off while it is off changes nothing either.
    hw.DoSetLEDError(false);
    EXPECT_EQ(At(3000), (TBytes{191, 95, 0}));
    // A second request that changes nothing replaces the first one's change.
    hw.DoSetLEDState(CHWProcess::ceLEDAnalysisComplete);
    hw.DoSetLEDState(CHWProcess::ceLEDAnalysisComplete);
    EXPECT_EQ(At(4000), (TBytes{127, 127, 255}));

    // The overlay on and off restarts it, and the state stays.
    hw.DoSetLEDError(true);
    RestartAt(clock.Now());
    EXPECT_EQ(At(1000), (TBytes{255, 127, 127}));
    hw.DoSetLEDError(false);
    RestartAt(clock.Now());
    EXPECT_EQ(At(2000), (TBytes{63, 63, 127}));

    // A colour of the user's ends the overlay.
    hw.DoSetLEDError(true);
    hw.DoSetLEDColor(10, 20, 30);
    RestartAt(clock.Now());
    EXPECT_EQ(At(1500), (TBytes{10, 20, 30}));
    // From the colour back to a state.
    hw.DoSetLEDState(CHWProcess::ceLEDWaitingForUser);
    RestartAt(clock.Now());
    EXPECT_EQ(At(1000), (TBytes{63, 31, 0}));
}

TEST_F(HWProcessLED, TheCompletionPatternLastsSixMinutesThenTheLEDIsIdle) {
    hw.DoSetLEDState(CHWProcess::ceLEDAnalysisComplete);
    RestartAt(1000);
    EXPECT_EQ(At(359900), (TBytes{3, 3, 6}));
    // At six minutes the pattern's own colour once more, then idle from a restarted clock.
    EXPECT_EQ(At(360000), (TBytes{0, 0, 0}));
    clock.Advance(CTimeInterval::MilliSec(2000u));
    EXPECT_EQ(Refresh(), (TBytes{0, 0, 0})) << "idle is dark, where the completion pattern would show";
    // The idle state's clock began at that refresh: a fading state set now starts from dark.
    hw.DoSetLEDState(CHWProcess::ceLEDWaitingForUser);
    RestartAt(clock.Now());
    EXPECT_EQ(At(0), (TBytes{0, 0, 0}));
    // Any other state lasts as long as it is set.
    EXPECT_EQ(At(3600000 + 2000), (TBytes{127, 63, 0}));
}

TEST_F(HWProcessLED, NothingIsCommandedWhileTheBoardHasAFatalErrorAndThePatternGoesOn) {
    hw.DoSetLEDState(CHWProcess::ceLEDWaitingForUser);
    RestartAt(1000);
    pHW->sState.fIsHardwareFatalError = true;
    for (uint32_t uiMs : {100u, 1000u, 2000u}) {
        clock.Set(uiStart + uiMs);
        hw.CheckLED();
    }
    EXPECT_EQ(pHW->vLEDCommands.size(), 1u) << "only the refresh before the error";
    // An error only: the board is still reached.
    pHW->sState.fIsHardwareFatalError = false;
    pHW->sState.fIsHardwareError = true;
    EXPECT_EQ(At(2000), (TBytes{127, 63, 0})) << "the clock kept running";
}
