// The demo as ./run.sh runs it, read as a newcomer reads it; and its start when the instrument's
// ports are taken: a message and status 1, nothing started.
#include "base/filedesc.h"
#include "runprogram.h"
#include "testsupport.h"

#include <arpa/inet.h>
#include <cstdlib>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <regex>
#include <sys/socket.h>
#include <unistd.h>

namespace {

CFileDesc Bound(int iPort, int iType) {
    CFileDesc fd(socket(AF_INET, iType | SOCK_CLOEXEC, 0));
    // Connections of an earlier test in TIME_WAIT do not hold the port.
    const int iOn = 1;
    setsockopt(fd.Get(), SOL_SOCKET, SO_REUSEADDR, &iOn, sizeof iOn);
    sockaddr_in sAddr{};
    sAddr.sin_family = AF_INET;
    sAddr.sin_port = htons(static_cast<uint16_t>(iPort));
    sAddr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(bind(fd.Get(), reinterpret_cast<const sockaddr *>(&sAddr), sizeof sAddr), 0);
    if (iType == SOCK_STREAM)
        listen(fd.Get(), 1);
    return fd;
}

// The demo, run as ./run.sh runs it, into a work folder below cszWork.
NTest::SChildResult RunDemo(const std::string &cszWork) {
    return NTest::RunInChild(
        [&] {
            setenv("LSAN_OPTIONS",
                   ("suppressions=" + NTest::FixturesDir() + "/lsan-suppressions.txt:print_suppressions=0")
                       .c_str(),
                   1);
            const std::string szStandin = NTest::FixturesDir() + "/webapp_standin.py";
            execl(ORV_DEMO_PROGRAM, ORV_DEMO_PROGRAM, "--program", ORV_ANALYSIS_PROGRAM, "--standin",
                  szStandin.c_str(), "--work", cszWork.c_str(), static_cast<char *>(nullptr));
            _exit(127);
        },
        9 * 60 * 1000);
}

} // namespace

// What a newcomer reads: the start-up's atmospheric pressure, one line a step of the analysis (a
// count-down is no new step), why the start-up wait is skipped, the end state the instrument
// posted, the cycles, what the volume means, and a clean stop.
TEST(FixedPortSlowDemo, TellsWhatItShowsFromStartToStop) {
    NTest::CTempDir work("orvdemo");
    const NTest::SChildResult r = RunDemo(work.File("demo"));
    ASSERT_TRUE(r.fExited && r.iExitStatus == 0) << r.iExitStatus << " " << r.iSignal << "\n"
                                                 << r.szStdout << r.szStderr;
    const std::vector<std::string> v = NTest::Lines(r.szStdout);

    const std::regex reP0(R"(Atmospheric pressure: 14\.\d{3} psia\.)");
    const std::regex reStatus(R"( *\d+ %  (cycle \d of 3  )?(.*))");
    const std::regex reDigits(R"(\b\d+)");
    size_t uiP0 = v.size(), uiEnd = v.size(), uiStatusLines = 0, uiSkipNotes = 0;
    std::string szStepBefore;
    for (size_t i = 0; i < v.size(); ++i) {
        std::smatch m;
        if (std::regex_match(v[i], reP0))
            uiP0 = i;
        if (std::regex_match(v[i], m, reStatus)) {
            ++uiStatusLines;
            const std::string szStep = m.str(1) + std::regex_replace(m.str(2), reDigits, "#");
            EXPECT_NE(szStep, szStepBefore) << "line " << i << " repeats the step: " << v[i];
            szStepBefore = szStep;
        }
        if (v[i].find("the instrument waits until 30 min after its start") != std::string::npos) {
            ++uiSkipNotes;
            ASSERT_GT(i, 0u);
            EXPECT_NE(v[i - 1].find("  Waiting for stability for "), std::string::npos) << v[i - 1];
        }
        if (v[i] ==
            R"(The instrument posted the end of analysis 4242: state "C", complete ({"anl_id":4242,"state":"C"}).)")
            uiEnd = i;
    }
    EXPECT_LT(uiP0, v.size()) << r.szStdout;
    EXPECT_GE(uiStatusLines, 10u) << r.szStdout;
    EXPECT_LE(uiStatusLines, 60u) << r.szStdout;
    EXPECT_EQ(uiSkipNotes, 1u) << r.szStdout;
    ASSERT_LT(uiEnd, v.size()) << r.szStdout;

    // After the end: the three cycles, the means, what the volume means, and the stop.
    const std::regex reCycle(R"( +[123] +14\.\d{4} +3\d\.\d{4} +2\d\.\d{4} +0\.99\d{3} +(0\.99|1\.00)\d{3})");
    size_t uiCycles = 0;
    for (size_t i = uiEnd; i < v.size(); ++i)
        uiCycles += std::regex_match(v[i], reCycle) ? 1 : 0;
    EXPECT_EQ(uiCycles, 3u) << r.szStdout;
    const std::string szAfterEnd = r.szStdout.substr(r.szStdout.find(v[uiEnd]));
    for (const char *csz : {"Sample volume (helium, real gas): mean 0.99",
                            "The sample volume is the volume of the solid itself",
                            "The sample's mass divided by this\nvolume is its density.",
                            "Everything stopped; nothing is left running."})
        EXPECT_NE(szAfterEnd.find(csz), std::string::npos) << csz << "\n" << r.szStdout;
    EXPECT_EQ(r.szStderr, "");
}

TEST(FixedPortDemo, APortInUseEndsItWithAMessage) {
    const struct {
        int iPort;
        int iType;
        const char *cszMessage;
    } acCases[] = {
        {8000, SOCK_STREAM,
         "Port 8000 (TCP) of 127.0.0.1, the web application's, is in use: another instrument "
         "program or web application is running. Stop it and try again.\n"},
        {1337, SOCK_DGRAM,
         "Port 1337 (UDP) of 127.0.0.1, the UDP request server's, is in use: another instrument "
         "program or web application is running. Stop it and try again.\n"},
    };
    for (const auto &c : acCases) {
        NTest::CTempDir work("orvdemo");
        const CFileDesc fd = Bound(c.iPort, c.iType);
        const NTest::SChildResult r =
            NTest::RunProgram({ORV_DEMO_PROGRAM, "--program", ORV_ANALYSIS_PROGRAM, "--standin",
                               NTest::FixturesDir() + "/webapp_standin.py", "--work", work.Path()},
                              10000);
        EXPECT_EQ(r.iSignal, 0);
        EXPECT_EQ(r.iExitStatus, 1);
        EXPECT_EQ(r.szStderr.substr(0, std::string(c.cszMessage).size()), c.cszMessage);
        EXPECT_FALSE(NTest::Exists(work.File("webapp.log")));
        EXPECT_FALSE(NTest::Exists(work.File("4720analysis.log")));
    }
}
