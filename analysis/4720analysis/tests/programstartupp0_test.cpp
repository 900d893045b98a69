// The atmospheric pressure the program measures at its start, on the board emulator without noise,
// with status replies lost or the board silent for a moment in the last 10 s of that P0 (the
// bypass open): the stored P0 is the undisturbed program's. Before, the smoothing window emptied
// at the second without a reading and the part-full window's value was stored: 12.66, 5.47 psia.
// On a board that misses the first try of every frame from power-on, it is the room's within the
// four minutes.
#include "boardprogramsuite.h"
#include "operations/udpclientfunctions.h"
#include "stopthentell.h"
#include "testsupport.h"

#include <chrono>
#include <cstdio>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <thread>

using NTest::WaitFor;

TEST(FixedPortSlowProgramStartupP0, ALostReplyOrAShortSilenceLeavesTheRoomsPressure) {
    if (!CRunningProgram::CanRunOnBoard())
        GTEST_SKIP() << "the program runs on the board emulator only as root";
    const struct {
        const char *cszCase;
        int iAfterMs; // after the board took the P0 step's valves; its last 10 s begin about 9 s in
        const char *cszFault;
    } aCases[] = {
        {"undisturbed", -1, ""},
        {"two status replies lost 3 s into the 10 s", 12000, "fault drop 2 64"},
        {"silent 1.2 s at 4 s", 13000, "deaf 1.2"},
    };
    std::optional<float> oflRoom;
    for (const auto &c : aCases) {
        SCOPED_TRACE(c.cszCase);
        CBoardProgram rig;
        ASSERT_TRUE(rig.IsUp());
        // The P0 step: the vent closed, the sample chamber joined to the reference chamber.
        ASSERT_TRUE(WaitFor(
            [&] {
                return rig.Board().Outputs().iValveMask ==
                       (ciBoardSample | ciBoardExpansion | ciBoardReference);
            },
            60000))
            << rig.Program().Output();
        if (c.iAfterMs >= 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(c.iAfterMs));
            rig.Board().Command(c.cszFault);
        }
        ASSERT_TRUE(WaitForInitialisedMessage(rig.Web(), 60000)) << rig.Program().Output();
        const float flP0 = UDPGetHWState().flLastP0;
        printf("%s: P0 %.4f psia\n", c.cszCase, flP0);
        if (!oflRoom)
            oflRoom = flP0;
        EXPECT_NEAR(flP0, *oflRoom, 0.001);
    }
}

// A board that answers one frame in two from power-on, its temperature under control (a TEC
// command a second): the start-up P0 is the room's. Before, each reply after a missed poll set the
// board's valves again and sent the held LED and TEC commands, each missing its first try (a
// second each): a reading every 5 s, and no P0 within the 240 s.
TEST(FixedPortSlowProgramStartupP0, OnABoardAnsweringOneFrameInTwoFromPowerOnItIsTheRooms) {
    if (!CRunningProgram::CanRunOnBoard())
        GTEST_SKIP() << "the program runs on the board emulator only as root";
    CBoardProgram rig({}, {"--sparse", "2"});
    ASSERT_TRUE(rig.IsUp());
    const double cdFromMs = NTest::BoardClockMs();
    const bool cfInitialised = WaitForInitialisedMessage(rig.Web(), 240000);
    const double cdSeconds = (NTest::BoardClockMs() - cdFromMs) / 1000.0;
    // Told once measured; the hardware state has it once the interface process has served it.
    EXPECT_TRUE(WaitFor([] { return UDPGetHWState().flLastP0 != 0.0f; }, 15000));
    printf("P0 %.4f psia after %.0f s\n", UDPGetHWState().flLastP0, cdSeconds);
    ASSERT_TRUE(cfInitialised) << rig.Program().Output();
    EXPECT_NEAR(UDPGetHWState().flLastP0, 14.7f, 0.01f);
}
