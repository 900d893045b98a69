// The leak test on the board emulator with a leaking chamber, over the fixed ports: the operation's
// process is held up across the end of a hold, and the leak rate it reports is still the board's.
#include "children.h"
#include "operations/udpclientfunctions.h"
#include "programrigs.h"
#include "records/operstatus.h"
#include "runningprogram.h"
#include "testsupport.h"
#include "webappstandin.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <string>
#include <thread>
#include <vector>

namespace {

using NTest::WaitFor;

constexpr double cdBoardLeak = 0.01; // psi/min

// Stops a process (SIGSTOP) for as long as it lives.
class CStopped {
public:
    explicit CStopped(pid_t pid) : m_pid(pid), m_fStopped(kill(pid, SIGSTOP) == 0) {}
    ~CStopped() {
        if (m_fStopped)
            kill(m_pid, SIGCONT);
    }
    CStopped(const CStopped &) = delete;
    CStopped &operator=(const CStopped &) = delete;
    bool IsStopped() const { return m_fStopped; }

private:
    pid_t m_pid;
    bool m_fStopped;
};

} // namespace

// A board that leaks 0.01 psi/min, temperature control off so that the block stays at its
// temperature. The operation's process is stopped for 35 s from the 55th second of the first
// sub-test's one-minute hold, so that it notices the hold's end about 30 s late; the failure it
// posts gives the board's 0.01 psi/min (not 0.015 over 1.5 minutes), and the operation ends
// normally.
TEST(FixedPortSlowProgramLeakTest, ALateEndOfTheHoldLeavesTheLeakRateTheBoards) {
    if (!CRunningProgram::CanRunOnBoard())
        GTEST_SKIP() << "the program runs on the board emulator only as root";
    CBoardProgram rig;
    ASSERT_TRUE(rig.IsUp());
    // Control starts at the configured temperature once the controller is there; then it is
    // switched off, and the block, at the ambient temperature with no current, stays there.
    ASSERT_TRUE(WaitFor([] { return UDPGetHWState().fIsTempControlActive; }, 10000));
    UDPSetTempControl(0.0f, 0);
    ASSERT_TRUE(WaitFor(
        [&] { return !UDPGetHWState().fIsTempControlActive && rig.Board().Outputs().dCurrent == 0.0; },
        10000));
    rig.Board().Command("set block_temp 22");
    rig.Board().Command("set leak " + std::to_string(cdBoardLeak));

    UDPOtherOperation(31, NOperation::ceOtherOpLeakTest);
    const std::vector<NTest::SWebPost> vQuestions =
        rig.Web().WaitForPosts("/rest/log_query/show_modal/", 1, 60000);
    ASSERT_EQ(vQuestions.size(), 1u) << rig.Program().Output();
    const rapidjson::Document doc = vQuestions[0].Json();
    ASSERT_TRUE(doc.IsObject() && doc.HasMember("message") && doc.HasMember("modal_context"));
    ASSERT_EQ(std::string(doc["message"].GetString()), "Make sure the sample chamber is empty.");
    const pid_t pidOperation = doc["modal_context"].GetInt();
    ASSERT_TRUE(NTest::ProcessRuns(pidOperation));

    ASSERT_TRUE(WaitFor([] { return LeakHoldSeconds() >= 55; }, 240000)) << rig.Program().Output();
    {
        const CStopped stopped(pidOperation);
        ASSERT_TRUE(stopped.IsStopped());
        std::this_thread::sleep_for(std::chrono::seconds(35));
        EXPECT_FALSE(UDPHWIsOperationActive()) << "the hold ended while the operation was stopped";
    }

    ASSERT_EQ(rig.Web().WaitForPosts("/rest/otheroper_done/", 1, 60000).size(), 1u) << rig.Program().Output();
    EXPECT_EQ(Count(rig.Web(), "/rest/otheroper_done/", R"({"operID":31,"state":"C"})"), 1u);
    EXPECT_TRUE(HasMessage(rig.Web(), "Warning: temperature control is disabled."));
    const std::string cszFailed = "Leak Test failed during Reference Chamber sub-test. Leak rate: ";
    std::vector<std::string> vszFailed;
    for (const std::string &csz : LogMessages(rig.Web()))
        if (csz.rfind(cszFailed, 0) == 0)
            vszFailed.push_back(csz);
    ASSERT_EQ(vszFailed.size(), 1u) << ::testing::PrintToString(LogMessages(rig.Web()));
    const double cdRate = std::strtod(vszFailed[0].c_str() + cszFailed.size(), nullptr);
    EXPECT_NEAR(cdRate, -cdBoardLeak, 0.03 * cdBoardLeak) << vszFailed[0];
}
