#include "base/timetimer.h"
#include "hardware/channelspacing.h"

#include <gtest/gtest.h>

namespace {

// How long the spacing of eChannel slept: under a test clock that passes waits, a sleep advances
// the clock by exactly its length.
uint64_t SleptMs(CTimeTestClock &rClock, CChannelSpacing &rSpacing, EChannel eChannel) {
    const uint64_t uiBefore = rClock.Now();
    rSpacing.WaitRemainderIfNotFirst(eChannel);
    return rClock.Now() - uiBefore;
}

} // namespace

TEST(ChannelSpacing, SleepsTheRemainderOfTheChannelsSpacing) {
    struct SCase {
        EChannel eChannel;
        uint32_t uiGapMs; // since the previous check of the channel
        uint64_t uiSleptMs;
    };
    const SCase acCases[] = {
        {ceChannelValves, 10, 20},    {ceChannelValves, 30, 0},          {ceChannelValves, 29, 1},
        {ceChannelGetStatus, 5, 5},   {ceChannelGetStatus, 0, 10},       {ceChannelSetLED, 3, 7},
        {ceChannelInitStatus, 99, 1}, {ceChannelSetTempControl, 150, 0}, {ceChannelSetTempControl, 40, 60},
    };
    for (const SCase &c : acCases) {
        CTimeTestClock clock(5000);
        clock.SetPassWaits(true);
        CChannelSpacing spacing;
        EXPECT_EQ(SleptMs(clock, spacing, c.eChannel), 0u) << "the first message of a channel goes at once";
        clock.Advance(c.uiGapMs);
        EXPECT_EQ(SleptMs(clock, spacing, c.eChannel), c.uiSleptMs) << c.eChannel << " after " << c.uiGapMs;
    }
}

TEST(ChannelSpacing, MeasuresFromThePreviousCheckOfTheSameChannelOnly) {
    CTimeTestClock clock(5000);
    clock.SetPassWaits(true);
    CChannelSpacing spacing;
    EXPECT_EQ(SleptMs(clock, spacing, ceChannelValves), 0u);
    // Other channels neither wait for the valves nor restart their stopwatch.
    EXPECT_EQ(SleptMs(clock, spacing, ceChannelSetLED), 0u);
    EXPECT_EQ(SleptMs(clock, spacing, ceChannelSetTempControl), 0u);
    clock.Advance(12);
    EXPECT_EQ(SleptMs(clock, spacing, ceChannelValves), 18u);
    // The stopwatch restarts after the sleep: a message right after waits the whole spacing.
    EXPECT_EQ(SleptMs(clock, spacing, ceChannelValves), 30u);
    EXPECT_EQ(SleptMs(clock, spacing, ceChannelSetLED), 0u); // 30 ms and more since its last
}
