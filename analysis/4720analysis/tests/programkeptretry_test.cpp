// The retry of a kept end on the simulator over the fixed ports, while the web application holds
// its answer: the running operation still takes the user's cancel at once, and a stop ends the
// retry under way with its syslog line. The program waits on its real post limit of 30 s.
#include "operations/udpclientfunctions.h"
#include "programrigs.h"
#include "runningprogram.h"
#include "testsupport.h"
#include "webappstandin.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace {

using TClock = std::chrono::steady_clock;

using NTest::WaitFor;

double Seconds(TClock::duration d) { return std::chrono::duration<double>(d).count(); }

bool AnyValveOpen() {
    const SHWState s = UDPGetHWState();
    return std::any_of(std::begin(s.afValveOpen), std::end(s.afValveOpen), [](bool f) { return f; });
}

} // namespace

// The web application holds its answer to every end of a service operation for 100 s. The first
// operation ends at once (the simulator has no flow switch for Set Dry Air Flow); its end's post
// runs out of its limit, so the end is kept. Set Regulator Pressure then flows gas until Next;
// the kept end's retry reaches the web application and is held there too. The user's cancel 2 s
// later closes every valve within 3 s (not once the retry gives up, 30 s on), and the operation
// is idle soon after. A stop while the retry is held ends it with its syslog line, leaves no curl
// behind, and the program ends cleanly.
TEST(FixedPortSlowProgramKeptRetry, ARetryHeldByTheWebApplicationHoldsUpNeitherACancelNorAStop) {
    const std::string cszPath = "/rest/otheroper_done/";
    SInitialisedProgram s({"--hold", cszPath + "=100"});
    ASSERT_TRUE(s.fReady);
    const bool cfOwnIpc = s.program.Ipc().Hold(s.program.Pid());
    UDPOtherOperation(1, NOperation::ceOtherOpSetPurgeFlow);
    const std::vector<NTest::SWebPost> vEnd = s.pWeb->WaitForPosts(cszPath, 1, 60000);
    ASSERT_EQ(vEnd.size(), 1u) << s.program.Output();
    const std::string cszEnd = R"({"operID":1,"state":"X"})";
    EXPECT_EQ(vEnd[0].szBody, cszEnd);

    // Taken once the end's own post has given up.
    UDPOtherOperation(2, NOperation::ceOtherOpSetRegulatorPressure);
    ASSERT_TRUE(WaitFor(AnyValveOpen, 90000)) << s.program.Output();
    ASSERT_EQ(s.pWeb->WaitForPosts(cszPath, 2, 90000).size(), 2u) << s.program.Output();
    std::this_thread::sleep_for(std::chrono::seconds(2));
    ASSERT_EQ(UDPGetOperationStatus().eOperation, NOperation::ceOtherOperation);
    ASSERT_TRUE(AnyValveOpen());

    const TClock::time_point tCancel = TClock::now();
    UDPCancelOperation();
    EXPECT_TRUE(WaitFor([] { return !AnyValveOpen(); }, 60000));
    EXPECT_LE(Seconds(TClock::now() - tCancel), 3.0) << "from the cancel until every valve was closed";
    EXPECT_TRUE(WaitFor(
        [] {
            const NOperation::SStatus c = UDPGetOperationStatus();
            return c.eOperation == NOperation::ceIdle && c.eError == NOperation::ceCanceled;
        },
        60000));
    EXPECT_LE(Seconds(TClock::now() - tCancel), 15.0) << "from the cancel until the operation was idle";

    // The retry is still held (it started about 5 s ago, its limit is 30 s), and the end of the
    // second operation waits behind it.
    std::vector<pid_t> vpidCurl;
    for (const pid_t pid : NTest::ProcessesWithCommandLine("/dev/null 127.0.0.1:8000" + cszPath)) {
        const std::vector<pid_t> vpidGroup = s.program.Process().GroupPids();
        if (std::find(vpidGroup.begin(), vpidGroup.end(), pid) != vpidGroup.end())
            vpidCurl.push_back(pid);
    }
    ASSERT_EQ(vpidCurl.size(), 1u);
    EXPECT_EQ(s.pWeb->Posts(cszPath).size(), 2u);
    ASSERT_TRUE(s.program.Process().Signal(SIGTERM));
    // The supervisor posts the second operation's end once more, and the web application holds that
    // too for the whole limit.
    s.program.Process().Wait(60000);
    EXPECT_FALSE(NTest::ProcessRuns(vpidCurl[0]));
    ExpectCleanEnd(s.program, cfOwnIpc, 0);
    const std::string cszLine = "Post to 127.0.0.1:8000" + cszPath + " (" + std::to_string(cszEnd.size()) +
                                " bytes) not delivered: the process stopped; it told: " + cszEnd;
    EXPECT_EQ(SyslogLines(s.program, {cszLine}).size(), 1u) << Syslog(s.program);
    EXPECT_EQ(SyslogLines(s.program, {"delivered late"}).size(), 0u);
    const std::vector<NTest::SWebPost> v = s.pWeb->Posts(cszPath);
    ASSERT_EQ(v.size(), 3u);
    EXPECT_EQ(v[2].szBody, R"({"operID":2,"state":"X"})");
}
