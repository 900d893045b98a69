// The program on a simulator root of its own: every folder it writes in lies under that root.
#include "runningprogram.h"
#include "runprogram.h"
#include "webappstandin.h"

#include <csignal>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

std::string FifoName(pid_t pid) { return "/orv-" + std::to_string(pid) + ".logquery.fifo"; }

} // namespace

// The program's answer FIFOs and log folders are made under the root, none in the instrument's
// folders; after SIGTERM the FIFOs are gone.
TEST(FixedPortAnalysisProgramRoot, WritesOnlyUnderTheSimulatorRoot) {
    const bool fHadDiagLogFolder = NTest::Exists("/var/log/orv-instrument");
    NTest::CWebAppStandin web(8000);
    CRunningProgram program;
    ASSERT_EQ(web.WaitForPosts("/rest/init_anal/", 1, 20000).size(), 1u) << program.Output();
    const std::vector<pid_t> vpid = program.Process().GroupPids();
    EXPECT_GE(vpid.size(), 4u);
    const std::string szFifoFolder = program.FifoFolder();
    const std::vector<std::string> vszFifos = program.Fifos();
    EXPECT_FALSE(vszFifos.empty());
    for (const std::string &csz : vszFifos) {
        bool fOwn = false;
        for (const pid_t pid : vpid)
            fOwn = fOwn || csz == szFifoFolder + FifoName(pid);
        EXPECT_TRUE(fOwn) << csz;
    }
    for (const pid_t pid : vpid)
        for (const char *cszFolder : {"/var/orv-log", "/tmp"})
            EXPECT_FALSE(NTest::Exists(cszFolder + FifoName(pid))) << cszFolder << FifoName(pid);
    EXPECT_TRUE(NTest::Exists(program.Root() + "/var/log/orv-instrument"));
    EXPECT_TRUE(NTest::Exists(program.Root() + "/var/lib/orv-instrument/scripts"));
    EXPECT_EQ(NTest::Exists("/var/log/orv-instrument"), fHadDiagLogFolder);

    ASSERT_EQ(kill(program.Pid(), SIGTERM), 0);
    const NLauncher::SEnd sEnd = program.Process().Wait(10000);
    EXPECT_TRUE(sEnd.fExited) << program.Output();
    EXPECT_EQ(sEnd.iExitStatus, 0) << program.Output();
    EXPECT_EQ(program.Fifos(), std::vector<std::string>());
}

// A root that names no folder ends the program before it builds anything.
TEST(AnalysisProgramRoot, ARootThatIsNoFolderEndsTheProgram) {
    setenv("ORV_SIMULATOR_ROOT", "/nonexistent/orv", 1);
    const NTest::SChildResult r = NTest::RunProgram({ORV_ANALYSIS_PROGRAM, "--simulate"}, 5000);
    unsetenv("ORV_SIMULATOR_ROOT");
    EXPECT_EQ(r.iSignal, 0);
    EXPECT_EQ(r.iExitStatus, 1);
    EXPECT_EQ(r.szStdout, "Running Simulator.\n");
    const std::string cszMessage = "ORV_SIMULATOR_ROOT (/nonexistent/orv) is not an existing folder.\n";
    EXPECT_EQ(r.szStderr.substr(0, cszMessage.size()), cszMessage);
}
