// The program under faults, on the simulator over the fixed ports: a second copy, a web
// application that stops answering or goes away, values no instrument can reach, scripts that
// start processes of their own, a child that dies, a stop while the end of an operation is posted.
// Each suite runs one program from its start.
#include "analysisrun.h"
#include "operations/udpclientfunctions.h"
#include "operations/uirequestprotocol.h"
#include "programrigs.h"
#include "runningprogram.h"
#include "runprogram.h"
#include "testsupport.h"
#include "webappstandin.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace NLauncher;

namespace {

using TClock = std::chrono::steady_clock;

using NTest::WaitFor;

bool HasRunData(const NTest::CWebAppStandin &cWeb, uint32_t uiAnlID) {
    for (const NTest::SWebPost &c : cWeb.Posts("/rest/anldata/")) {
        const rapidjson::Document doc = c.Json();
        if (doc.IsObject() && doc.HasMember("anl_id") && doc["anl_id"].GetUint() == uiAnlID)
            return true;
    }
    return false;
}

std::string DoneBody(uint32_t uiAnlID, const char *cszState) {
    return "{\"anl_id\":" + std::to_string(uiAnlID) + ",\"state\":\"" + cszState + "\"}";
}

// Polls the hardware state until told to stop; notes any open valve.
class CValveWatch {
public:
    CValveWatch()
        : m_thread([this] {
              while (!m_fStop) {
                  const SHWState s = UDPGetHWState();
                  for (const bool f : s.afValveOpen)
                      m_fOpened = m_fOpened || f;
                  std::this_thread::sleep_for(std::chrono::milliseconds(20));
              }
          }) {}
    ~CValveWatch() { Stop(); }
    bool Stop() {
        m_fStop = true;
        if (m_thread.joinable())
            m_thread.join();
        return m_fOpened;
    }

private:
    std::atomic<bool> m_fStop{false};
    std::atomic<bool> m_fOpened{false};
    std::thread m_thread;
};

// A script that starts a shell, deaf to SIGTERM, which waits on "sleep <cszMark>", and then
// sleeps for an hour; its path.
std::string SpawnerScript(const CRunningProgram &cProgram, const std::string &cszMark) {
    const std::string cszScript = cProgram.Root() + "/var/lib/orv-instrument/scripts/spawner.py";
    std::ofstream(cszScript) << "import subprocess, time\n"
                                "subprocess.Popen(['/bin/sh', '-c', 'trap \"\" TERM; sleep "
                             << cszMark
                             << " & wait'])\n"
                                "time.sleep(3600)\n";
    return cszScript;
}

} // namespace

// A second copy on the same folders says that the first runs and ends with status 1 having
// touched nothing: the first copy's answer FIFOs are all there, the web application heard nothing
// from the second, and the first copy's next question is answered. A child of the first copy
// killed later (here the UDP request server) ends it with a status other than 0, and the analysis
// that ran is reported as ended with an error.
TEST(FixedPortSlowProgramOneCopy, ASecondCopyLeavesTheFirstAsItIsAndAFailedChildEndsItAsFailed) {
    SInitialisedProgram s({"--answer", "Make sure the sample chamber is empty.=2"});
    ASSERT_TRUE(s.fReady);
    const std::vector<std::string> vszFifos = s.program.Fifos();
    ASSERT_GE(vszFifos.size(), 4u);

    setenv("ORV_SIMULATOR_ROOT", s.program.Root().c_str(), 1);
    setenv("LSAN_OPTIONS",
           "suppressions=" ORV_TEST_FIXTURES_DIR "/lsan-suppressions.txt:print_suppressions=0", 1);
    const NTest::SChildResult r = NTest::RunProgram({ORV_ANALYSIS_PROGRAM, "--simulate"}, 10000);
    unsetenv("ORV_SIMULATOR_ROOT");
    unsetenv("LSAN_OPTIONS");
    EXPECT_EQ(r.iSignal, 0);
    EXPECT_EQ(r.iExitStatus, 1);
    EXPECT_EQ(r.szStdout, "Running Simulator.\n");
    const std::string cszRunning = "already running, process " + std::to_string(s.program.Pid());
    EXPECT_EQ(r.szStderr.substr(0, r.szStderr.find('\n') + 1), "4720analysis: " + cszRunning + "\n");
    EXPECT_EQ(SyslogLines(s.program, {"err: " + cszRunning}).size(), 1u);
    EXPECT_EQ(s.program.Fifos(), vszFifos);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    EXPECT_EQ(s.pWeb->Posts("/rest/log_query/get_log_to_show/").size(), 1u);
    EXPECT_EQ(s.pWeb->Posts("/rest/init_anal/").size(), 1u);
    EXPECT_FALSE(HasMessage(*s.pWeb, "bind failed"));

    // The leak test asks first; the stand-in answers Cancel through the first copy's FIFO.
    UDPOtherOperation(5, NOperation::ceOtherOpLeakTest);
    EXPECT_EQ(s.pWeb->WaitForPosts("/rest/otheroper_done/", 1, 60000).size(), 1u);
    EXPECT_EQ(Count(*s.pWeb, "/rest/otheroper_done/", R"({"operID":5,"state":"X"})"), 1u);

    UDPStartAnalysis(ShortAnalysis(4405, 10));
    ASSERT_TRUE(WaitFor([&] { return HasRunData(*s.pWeb, 4405); }, 240000)) << s.program.Output();
    const pid_t pidServer = s.program.UdpServerPid(NUIRequest::ciPort);
    ASSERT_GT(pidServer, 0);
    ASSERT_EQ(kill(pidServer, SIGKILL), 0);
    const SEnd sEnd = s.program.Process().Wait(60000);
    EXPECT_TRUE(sEnd.fExited) << s.program.Output();
    EXPECT_EQ(sEnd.iExitStatus, 2) << s.program.Output();
    EXPECT_TRUE(s.program.Process().WaitGroupGone(5000));
    EXPECT_EQ(Count(*s.pWeb, "/rest/anldone/", DoneBody(4405, "E")), 1u);
    EXPECT_TRUE(HasMessage(*s.pWeb, "A process of the instrument program failed. The operation has ended."));
    EXPECT_EQ(SyslogLines(s.program, {"Process " + std::to_string(pidServer) + " ended by signal 9"}).size(),
              1u);
}

// A script that starts processes of its own: none of them outlives a cancel, nor a stop of the
// program during the script; the program then reports the script operation as ended.
TEST(FixedPortSlowProgramScripts, NoProcessOfAScriptOutlivesACancelOrTheProgram) {
    SInitialisedProgram s;
    ASSERT_TRUE(s.fReady);
    const std::string cszMark = "9718";
    const std::string cszScript = SpawnerScript(s.program, cszMark);
    const auto Started = [&] { return !NTest::ProcessesWithCommandLine("sleep " + cszMark).empty(); };
    const auto Gone = [&] { return NTest::ProcessesWithCommandLine(cszMark).empty(); };

    UDPScriptOperation(41, cszScript);
    ASSERT_TRUE(WaitFor(Started, 60000));
    UDPCancelOperation();
    ASSERT_EQ(s.pWeb->WaitForPosts("/rest/otheroper_done/", 1, 60000).size(), 1u);
    EXPECT_EQ(Count(*s.pWeb, "/rest/otheroper_done/", R"({"operID":41,"state":"X"})"), 1u);
    EXPECT_TRUE(WaitFor(Gone, 5000)) << ::testing::PrintToString(NTest::ProcessesWithCommandLine(cszMark));

    ASSERT_TRUE(WaitFor([] { return UDPGetOperationStatus().eOperation == NOperation::ceIdle; }, 30000));
    UDPScriptOperation(42, cszScript);
    ASSERT_TRUE(WaitFor(Started, 60000));
    ASSERT_TRUE(s.program.Process().Signal(SIGTERM));
    const SEnd sEnd = s.program.Process().Wait(30000);
    EXPECT_TRUE(sEnd.fExited) << s.program.Output();
    EXPECT_EQ(sEnd.iExitStatus, 0) << s.program.Output();
    EXPECT_TRUE(WaitFor(Gone, 5000)) << ::testing::PrintToString(NTest::ProcessesWithCommandLine(cszMark));
    EXPECT_TRUE(s.program.Process().WaitGroupGone(5000));
    EXPECT_EQ(Count(*s.pWeb, "/rest/otheroper_done/", R"({"operID":42,"state":"E"})"), 1u);
    EXPECT_TRUE(HasMessage(*s.pWeb, "The instrument program was stopped. The operation has ended."));
}

// A SIGKILL of the main process during a script: no process of the program, nor of the script, runs
// on for more than a few seconds, and a new copy starts on the same folders (the one-copy lock
// went with the children).
TEST(FixedPortSlowProgramScripts, NoProcessOutlivesASIGKILLOfTheMainProcessAndANewCopyStarts) {
    SInitialisedProgram s;
    ASSERT_TRUE(s.fReady);
    const std::string cszMark = "9719";
    const std::string cszScript = SpawnerScript(s.program, cszMark);
    UDPScriptOperation(43, cszScript);
    ASSERT_TRUE(WaitFor([&] { return !NTest::ProcessesWithCommandLine("sleep " + cszMark).empty(); }, 60000));
    const std::vector<pid_t> vpid = s.program.Process().GroupPids();
    ASSERT_GE(vpid.size(), 7u) << "the main process and its six children";

    ASSERT_TRUE(s.program.Process().Signal(SIGKILL));
    EXPECT_EQ(s.program.Process().Wait(5000).iSignal, SIGKILL);
    const auto NoneRuns = [&] {
        return std::none_of(vpid.begin(), vpid.end(), NTest::ProcessRuns) &&
               NTest::ProcessesWithCommandLine(cszMark).empty();
    };
    EXPECT_TRUE(WaitFor(NoneRuns, 5000))
        << ::testing::PrintToString(NTest::ProcessesWithCommandLine(cszMark));

    const std::unique_ptr<CRunningProgram> pAgain = s.program.NewCopy();
    EXPECT_EQ(s.pWeb->WaitForPosts("/rest/init_anal/", 2, 30000).size(), 2u) << pAgain->Output();
    EXPECT_TRUE(WaitFor(UDPIsReady, 20000));
    ASSERT_TRUE(pAgain->Process().Signal(SIGTERM));
    const SEnd sEnd = pAgain->Process().Wait(30000);
    EXPECT_TRUE(sEnd.fExited) << pAgain->Output();
    EXPECT_EQ(sEnd.iExitStatus, 0) << pAgain->Output();
}

// An operation completes and the web application holds its answer to the end's post; the program
// is stopped meanwhile. The operation is reported as it ended, at most once more, and never as
// ended by the stop.
TEST(FixedPortSlowProgramStopAfterEnd, AStopWhileTheEndIsPostedReportsNoOtherState) {
    SInitialisedProgram s({"--hold", "/rest/otheroper_done/=5"});
    ASSERT_TRUE(s.fReady);
    const std::string cszScript = s.program.Root() + "/var/lib/orv-instrument/scripts/done.py";
    std::ofstream(cszScript) << "pass\n";
    UDPScriptOperation(777, cszScript);
    ASSERT_EQ(s.pWeb->WaitForPosts("/rest/otheroper_done/", 1, 60000).size(), 1u) << s.program.Output();
    ASSERT_TRUE(s.program.Process().Signal(SIGTERM));
    const SEnd sEnd = s.program.Process().Wait(60000);
    EXPECT_TRUE(sEnd.fExited) << s.program.Output();
    EXPECT_EQ(sEnd.iExitStatus, 0) << s.program.Output();
    const std::vector<NTest::SWebPost> v = s.pWeb->Posts("/rest/otheroper_done/");
    EXPECT_LE(v.size(), 2u);
    for (const NTest::SWebPost &c : v)
        EXPECT_EQ(c.szBody, R"({"operID":777,"state":"C"})");
    EXPECT_FALSE(HasMessage(*s.pWeb, "The instrument program was stopped. The operation has ended."));
}

// The web application goes away during an analysis: the analysis goes on, each post it loses is
// written to syslog with its endpoint, and once the web application is back the whole run reaches
// it, unchanged, and then the end of the analysis.
TEST(FixedPortSlowProgramLostPosts, LostPostsAreInSyslogAndTheRunGoesBeforeTheEndOnceTheWebAppIsBack) {
    SInitialisedProgram s;
    ASSERT_TRUE(s.fReady);
    UDPStartAnalysis(ShortAnalysis(4301, 3));
    ASSERT_TRUE(WaitFor([&] { return HasRunData(*s.pWeb, 4301); }, 240000)) << s.program.Output();
    // The stand-in records a post before it answers it: the first cycle's post is delivered once
    // its answer has gone out, long before the next cycle's.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    s.pWeb.reset();
    ASSERT_TRUE(FollowOperation(8 * 60 * 1000, {}, {}));
    EXPECT_EQ(UDPGetOperationStatus().eError, NOperation::ceNoError);
    const std::string cszPost = "Post to 127.0.0.1:8000/rest/";
    // Cycles 2 and 3, each after its equilibration curves (when recorded), then the run once more
    // at the end, before the end: the status is idle before that is posted, which may take up to
    // its post's limit. The end waits behind the run.
    const auto RunLines = [&] {
        return SyslogLines(s.program, {cszPost + "anldata/ (", " not delivered: "}).size();
    };
    EXPECT_TRUE(WaitFor([&] { return RunLines() >= 3; }, 60000));
    EXPECT_EQ(RunLines(), 3u);
    EXPECT_EQ(SyslogLines(s.program, {cszPost + "anldone/ (", " not delivered: "}).size(), 0u);

    NTest::CWebAppStandin back(8000);
    ASSERT_EQ(back.WaitForPosts("/rest/anldone/", 1, 90000).size(), 1u);
    std::vector<NTest::SWebPost> v;
    for (const NTest::SWebPost &c : back.Posts())
        if (c.szPath == "/rest/anldata/" || c.szPath == "/rest/anldone/")
            v.push_back(c);
    ASSERT_EQ(v.size(), 2u);
    const rapidjson::Document doc = v[0].Json();
    ASSERT_TRUE(doc.IsObject() && doc.HasMember("cycles") && doc["cycles"].IsUint()) << v[0].szBody;
    EXPECT_EQ(doc["cycles"].GetUint(), 3u);
    EXPECT_EQ(v[1].szBody, DoneBody(4301, "C"));
}

// The web application refuses the end of a script operation and its attempts, so that the end is
// kept; it takes posts again at once, and an analysis starts at once. The kept end reaches it one
// post limit (30 s) after its last try, while the analysis still runs, and once.
TEST(FixedPortSlowProgramKeptEnd, AKeptEndIsDeliveredWhileTheNextAnalysisRuns) {
    SInitialisedProgram s({"--refuse", "/rest/otheroper_done/=1:3"});
    ASSERT_TRUE(s.fReady);
    const std::string cszScript = s.program.Root() + "/var/lib/orv-instrument/scripts/done.py";
    std::ofstream(cszScript) << "pass\n";
    UDPScriptOperation(778, cszScript);
    ASSERT_TRUE(WaitFor([&] { return s.pWeb->Refused("/rest/otheroper_done/").size() == 3; }, 60000))
        << s.program.Output();
    ASSERT_TRUE(WaitFor([] { return UDPGetOperationStatus().eOperation == NOperation::ceIdle; }, 30000));
    UDPStartAnalysis(ShortAnalysis(4501, 100));
    ASSERT_TRUE(WaitFor([] { return UDPGetOperationStatus().eOperation == NOperation::ceAnalyze; }, 30000));

    ASSERT_TRUE(WaitFor([&] { return !s.pWeb->Posts("/rest/otheroper_done/").empty(); }, 120000))
        << s.program.Output();
    EXPECT_EQ(UDPGetOperationStatus().eOperation, NOperation::ceAnalyze);
    EXPECT_TRUE(s.pWeb->Posts("/rest/anldone/").empty());
    const std::vector<NTest::SWebPost> v = s.pWeb->Posts("/rest/otheroper_done/");
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0].szBody, R"({"operID":778,"state":"C"})");
    // Written once the operation process has seen the try's end, a moment after the stand-in
    // recorded the post.
    const std::string cszLate = "Post to 127.0.0.1:8000/rest/otheroper_done/ delivered late: " + v[0].szBody;
    EXPECT_TRUE(WaitFor([&] { return !SyslogLines(s.program, {cszLate}).empty(); }, 5000));
    EXPECT_EQ(SyslogLines(s.program, {cszLate}).size(), 1u);

    UDPCancelOperation();
    EXPECT_TRUE(WaitFor([&] { return Count(*s.pWeb, "/rest/anldone/", DoneBody(4501, "X")) == 1; }, 120000))
        << s.program.Output();
    EXPECT_EQ(s.pWeb->Posts("/rest/otheroper_done/").size(), 1u);
}

// A web application that accepts connections but does not answer (stopped) holds no post longer
// than its limit of 30 s: a cancel sent meanwhile is taken within that (the analysis then vents its
// chambers and ends canceled), and the end reaches the web application once it answers again.
TEST(FixedPortSlowProgramStalledPosts, ACancelIsTakenWithinThePostLimit) {
    SInitialisedProgram s;
    ASSERT_TRUE(s.fReady);
    UDPStartAnalysis(ShortAnalysis(4302, 10));
    ASSERT_TRUE(WaitFor([&] { return HasRunData(*s.pWeb, 4302); }, 240000)) << s.program.Output();
    s.pWeb->Pause();
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const auto t = TClock::now();
    UDPCancelOperation();
    ASSERT_TRUE(WaitFor(
        [] {
            const NOperation::SStatus c = UDPGetOperationStatus();
            return c.fIsTerminating || c.eOperation == NOperation::ceIdle;
        },
        120000));
    const double dSeconds = std::chrono::duration<double>(TClock::now() - t).count();
    EXPECT_LE(dSeconds, 30.0 + 5.0) << "the post limit of 30 s, and the time to serve the cancel";
    // The state goes idle as the operation unwinds, a moment before its error is recorded.
    EXPECT_TRUE(WaitFor(
        [] {
            const NOperation::SStatus c = UDPGetOperationStatus();
            return c.eOperation == NOperation::ceIdle && c.eError == NOperation::ceCanceled;
        },
        120000));
    s.pWeb->Resume();
    EXPECT_TRUE(WaitFor([&] { return Count(*s.pWeb, "/rest/anldone/", DoneBody(4302, "X")) == 1; }, 90000));
}

// Temperatures the block cannot reach are dropped with a syslog line; analyses whose parameters
// lie outside what their fields mean end at once as failed, with a message, and no valve moves;
// the simulator is not upset by any of it: the next sound analysis measures its 1.000 cm3.
TEST(FixedPortSlowProgramValues, ValuesNoInstrumentReachesAreRefusedBeforeAnythingMoves) {
    SInitialisedProgram s;
    ASSERT_TRUE(s.fReady);
    CValveWatch watch;
    UDPSetTempTarget(3e38f);
    UDPSetConfig(false, 3e38f);
    UDPSetTempTarget(std::numeric_limits<float>::quiet_NaN());
    NOperation::SAnalysisParameters sHot = ShortAnalysis(4401, 3), sNaN = ShortAnalysis(4402, 3),
                                    sMinus = ShortAnalysis(4403, 3);
    sHot.flAnalysisTemperatureC = 3e38f;
    sNaN.flCycleFillPressureGauge = std::numeric_limits<float>::quiet_NaN();
    sMinus.iNumberOfCycles = -1;
    const struct {
        const NOperation::SAnalysisParameters &c;
        const char *cszFault;
    } ac[] = {{sHot, "analysis temperature is 3e+38, allowed 4 to 60 °C"},
              {sNaN, "cycle fill pressure is nan, allowed above 0 up to 22 psig"},
              {sMinus, "number of cycles is -1, allowed 1 to 1000"}};
    for (const auto &c : ac) {
        UDPStartAnalysis(c.c);
        EXPECT_TRUE(
            WaitFor([&] { return Count(*s.pWeb, "/rest/anldone/", DoneBody(c.c.uiAnlID, "E")) == 1; }, 30000))
            << c.cszFault;
        EXPECT_TRUE(HasMessage(*s.pWeb, std::string("The operation cannot start: ") + c.cszFault + "."));
        ASSERT_TRUE(WaitFor([] { return UDPGetOperationStatus().eOperation == NOperation::ceIdle; }, 10000));
        EXPECT_EQ(UDPGetOperationStatus().eError, NOperation::ceParameterError);
    }
    EXPECT_FALSE(watch.Stop());
    EXPECT_EQ(SyslogLines(s.program, {"UI request SetTempTarget dropped: target 3e+38 °C outside 4 to 60 °C"})
                  .size(),
              1u);
    EXPECT_EQ(SyslogLines(s.program, {"UI request SetConfig dropped: default temperature 3e+38 °C"}).size(),
              1u);
    EXPECT_NEAR(UDPGetHWState().flBlockTemp, 20.0f, 0.01f);
    const std::vector<std::string> v = LogMessages(*s.pWeb);
    EXPECT_EQ(std::count(v.begin(), v.end(), "Analysis started."), 0);

    const NOperation::SAnalysisParameters sSound = ShortAnalysis(4404, 3);
    UDPStartAnalysis(sSound);
    ASSERT_TRUE(FollowOperation(8 * 60 * 1000, {}, {})) << s.program.Output();
    ASSERT_TRUE(WaitFor([&] { return Count(*s.pWeb, "/rest/anldone/", DoneBody(4404, "C")) == 1; }, 30000));
    const std::vector<NTest::SWebPost> vData = s.pWeb->Posts("/rest/anldata/");
    ASSERT_FALSE(vData.empty());
    const std::vector<SCycleVolume> vCycles = CycleVolumes(vData.back().szBody, sSound);
    ASSERT_EQ(vCycles.size(), 3u);
    for (const SCycleVolume &c : vCycles)
        EXPECT_NEAR(c.dIdealGasVolume, 1.0, 0.005);
}

// A stop signal to the program's whole process group (Ctrl-C at a terminal, a service manager's
// stop) is a requested stop, during an analysis and at rest, whichever of its processes ends of it
// first: status 0, no process reported as ended, and a running analysis ends "E" with the stop's
// message, never the failure's.
TEST(FixedPortSlowProgramGroupStop, AStopSignalToTheWholeGroupIsARequestedStop) {
    struct SCase {
        const char *cszHow;
        int iSignal;
        uint32_t uiAnalysis; // 0: at rest
    };
    const SCase asCases[] = {{"SIGINT during an analysis", SIGINT, 4601},
                             {"SIGTERM during an analysis", SIGTERM, 4602},
                             {"SIGINT at rest", SIGINT, 0},
                             {"SIGTERM at rest", SIGTERM, 0}};
    for (const SCase &c : asCases) {
        SCOPED_TRACE(c.cszHow);
        SInitialisedProgram s;
        ASSERT_TRUE(s.fReady);
        if (c.uiAnalysis != 0) {
            UDPStartAnalysis(ShortAnalysis(c.uiAnalysis, 10));
            ASSERT_TRUE(
                WaitFor([] { return UDPGetOperationStatus().eOperation != NOperation::ceIdle; }, 30000));
        }
        ASSERT_EQ(kill(-s.program.Pid(), c.iSignal), 0);
        const SEnd sEnd = s.program.Process().Wait(60000);
        EXPECT_TRUE(sEnd.fExited) << s.program.Output();
        EXPECT_EQ(sEnd.iExitStatus, 0) << s.program.Output();
        EXPECT_TRUE(s.program.Process().WaitGroupGone(5000));
        EXPECT_EQ(SyslogLines(s.program, {"ended by signal"}), std::vector<std::string>());
        EXPECT_FALSE(
            HasMessage(*s.pWeb, "A process of the instrument program failed. The operation has ended."));
        if (c.uiAnalysis != 0) {
            EXPECT_EQ(Count(*s.pWeb, "/rest/anldone/", DoneBody(c.uiAnalysis, "E")), 1u);
            EXPECT_TRUE(HasMessage(*s.pWeb, "The instrument program was stopped. The operation has ended."));
        }
    }
}
