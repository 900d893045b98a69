// A stop of the simulator's process leaves the simulated instrument as a stop leaves the board:
// every valve closed and no TEC current, in the record that the other processes read, also while
// the web application holds the answer to one of its posts.
#include "hardware/hwsimulate.h"
#include "hwtestsupport.h"
#include "linux/loguipython.h"
#include "log-query/logquery.h"
#include "testsupport.h"
#include "webappstandin.h"

#include <chrono>
#include <csignal>
#include <gtest/gtest.h>

namespace {

// SIGTERM to the simulator's process: it ends with status 0 long before the stop limit, and the
// record shows every valve closed and no TEC current.
void StopAndExpectSafe(CHWSimulate &rSim, NTest::CChildGuard &rGuard) {
    const auto t0 = std::chrono::steady_clock::now();
    ASSERT_EQ(kill(rGuard.Pid(), SIGTERM), 0);
    const NTest::SChildEnd sEnd = rGuard.Wait();
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(2000))
        << "long before the stop limit";
    EXPECT_TRUE(sEnd.fExited);
    EXPECT_EQ(sEnd.iExitStatus, 0);
    const SHWState s = rSim.GetState();
    EXPECT_EQ(s.afValveOpen, TValveStates{});
    EXPECT_EQ(s.flHeaterCurrent, 0.0f);
    EXPECT_EQ(s.uiFanSpeedSet, 0u);
}

} // namespace

TEST(HWSimulateStop, AStopClosesEveryValveTakesTheTECCurrentOffAndEndsTheProcess) {
    CHWSimulate sim;
    sim.Start(nullptr);
    NTest::CChildGuard guard(sim.GetProcess().PID());
    sim.SetValves({ceInletValve, ceSampleValve}, {});
    sim.SetTempControl(-1.0f, 500);
    ASSERT_TRUE(NTest::WaitForState(sim, [](const SHWState &s) {
        return s.afValveOpen[ceInletValve] && s.afValveOpen[ceSampleValve] && s.flHeaterCurrent == -1.0f &&
               s.uiFanSpeedSet == 500;
    }));

    StopAndExpectSafe(sim, guard);
}

// The web application holds its answer to the simulator's warning about a 100 cm3 configuration:
// the simulator goes on serving, and a stop ends it at once, without waiting for the post.
TEST(HWSimulateStop, AStopWhileTheWebApplicationHoldsItsPostEndsTheProcessAtOnce) {
    NTest::CWebAppStandin web(0, {"--hold-message", std::string(CHWSimulate::cszOnly10cm3) + "=30"});
    NTest::RunIsolated([&] {
        CLogUIPython::Init(NTest::LogRoot(web), true);
        CHWSimulate sim;
        sim.Start(nullptr);
        NTest::CChildGuard guard(sim.GetProcess().PID());
        sim.SetConfig(true, 25.0f);
        ASSERT_EQ(web.WaitForPosts("/rest/log_query/add_log_entry/", 1).size(), 1u);
        sim.SetValves({ceInletValve}, {});
        ASSERT_TRUE(NTest::WaitForState(sim, [](const SHWState &s) { return s.afValveOpen[ceInletValve]; }))
            << "requests are served while the post is held";

        StopAndExpectSafe(sim, guard);
        NLogQuery::ResetForTests();
    });
}
