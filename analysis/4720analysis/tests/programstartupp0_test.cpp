// The atmospheric pressure the program measures at its start, on the board emulator without noise,
// with status replies lost or the board silent for a moment in the last 10 s of that P0 (the
// bypass open), or one frame in two answered from the start (a reading every 4 s): the stored
// P0 is the undisturbed program's. Before, the smoothing window emptied at the second without a
// reading and the part-full window's value was stored: 12.66, 5.47 psia; and the late board's vent
// did not end: "Pressure equilibration for venting was not achieved after 999 s.".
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
        int iAfterMs; // after the board took the P0 step's valves (its last 10 s begin about 9 s
                      // in); -1 from the program's start
        const char *cszFault;
        int iTimeoutMs; // for the measurement
    } aCases[] = {
        {"undisturbed", -1, "", 60000},
        {"two status replies lost 3 s into the 10 s", 12000, "fault drop 2 64", 60000},
        {"silent 1.2 s at 4 s", 13000, "deaf 1.2", 60000},
        {"one frame in two answered", -1, "sparse 2", 240000},
    };
    std::optional<float> oflRoom;
    for (const auto &c : aCases) {
        SCOPED_TRACE(c.cszCase);
        CBoardProgram rig;
        ASSERT_TRUE(rig.IsUp());
        if (c.iAfterMs < 0 && *c.cszFault)
            rig.Board().Command(c.cszFault);
        // The P0 step: the vent closed, the sample chamber joined to the reference chamber.
        ASSERT_TRUE(WaitFor(
            [&] {
                return rig.Board().Outputs().iValveMask ==
                       (ciBoardSample | ciBoardExpansion | ciBoardReference);
            },
            c.iTimeoutMs))
            << rig.Program().Output();
        if (c.iAfterMs >= 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(c.iAfterMs));
            rig.Board().Command(c.cszFault);
        }
        ASSERT_TRUE(WaitForInitialisedMessage(rig.Web(), c.iTimeoutMs)) << rig.Program().Output();
        // The hardware process stores it once the line lets it (a late board's answers first).
        float flP0 = 0.0f;
        EXPECT_TRUE(WaitFor([&] { return (flP0 = UDPGetHWState().flLastP0) != 0.0f; }, 30000));
        printf("%s: P0 %.4f psia\n", c.cszCase, flP0);
        if (!oflRoom)
            oflRoom = flP0;
        EXPECT_NEAR(flP0, *oflRoom, 0.001);
    }
}
