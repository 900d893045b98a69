#include "base/timetimer.h"
#include "boardemulator.h"
#include "bytes.h"
#include "fakefirmwaretools.h"
#include "hardware/boardprotocol.h"
#include "hwtestsupport.h"
#include "linux/loguipython.h"
#include "log-query/logquery.h"
#include "reportpipe.h"
#include "testsupport.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

// The firmware download as the interface process runs it, on a board emulator, with fake dfu-util
// and reset programs. The three 10 s pauses pass on a test clock; so does the wait between two
// polls, so the process polls as fast as the board answers. The programs run in real time: the
// waits for them, as long as their time limits, do not pass.

namespace {

const char *const cszResetFrame = "01 55 FD 87";
const char *const cszCannotProgram = "Post: Cannot program PCB.";
// The waits that pass on the tests' clock: the pauses, not the programs' time limits.
const CTimeInterval cPauses = CTimeInterval::Sec(10u);

// The syslog lines reported so far (until none comes for 500 ms) that begin with cszPrefix.
std::vector<std::string> SyslogLines(NTest::CReportPipe &rReport, const std::string &cszPrefix) {
    return NTest::SyslogLinesUntilQuiet(rReport, 500, cszPrefix);
}

// Whether a process still runs a program of the folder.
bool AnyRunsFrom(const std::string &cszFolder) {
    std::error_code ec;
    for (const auto &r : std::filesystem::directory_iterator("/proc", ec)) {
        const std::string szCmdLine = NTest::ReadFile(r.path().string() + "/cmdline");
        if (szCmdLine.find(cszFolder) != std::string::npos)
            return true;
    }
    return false;
}

bool IsQuery(const NTest::SBoardFrame &c, NBoardProtocol::EMessageID eID) {
    return c.szBytes.size() > 1 && static_cast<uint8_t>(c.szBytes[1]) == eID;
}

// What the descriptors of process pid name.
std::vector<std::string> Descriptors(pid_t pid) {
    std::vector<std::string> v;
    for (const auto &r : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd")) {
        std::error_code ec;
        v.push_back(std::filesystem::read_symlink(r.path(), ec).string());
    }
    return v;
}

bool Holds(const std::vector<std::string> &cv, const std::string &csz) {
    return std::find(cv.begin(), cv.end(), csz) != cv.end();
}

class HWRealDownload : public ::testing::Test {
protected:
    void SetUp() override {
        tools.Paths().Change([this](SPlatformPaths &r) { r.szSerialDevice = board.SlavePath(); });
        CLogUIPython::Init(NTest::LogRoot(web), true);
        NTest::WriteFile(Firmware(), "firmware image");
    }
    void TearDown() override { NLogQuery::ResetForTests(); }

    std::string Firmware() const { return tools.Root() + "/tmp/board.dfu"; }

    void Start() {
        hw.Start([] {});
        pGuard = std::make_unique<NTest::CChildGuard>(hw.GetProcess().PID());
    }
    bool WaitForFirstPoll() {
        return NTest::WaitForState(hw, [](const SHWState &s) { return s.ulSysTick != 0; });
    }

    // The frames the board received from the reset frame on (the first after the n-th), once it
    // has seen that frame (and was let out of its loader), the line's set-up and uiPolls polls
    // after it. Empty when that does not come within 10 s.
    std::vector<NTest::SBoardFrame> DownloadFramesFrom(size_t n, size_t uiPolls = 3) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        bool fResumed = false;
        while (std::chrono::steady_clock::now() < deadline) {
            const std::vector<NTest::SBoardFrame> v = board.Frames("rx");
            const auto itReset = std::find_if(v.begin() + n, v.end(), [](const NTest::SBoardFrame &c) {
                return IsQuery(c, NBoardProtocol::ceResetToProgram);
            });
            if (itReset != v.end() && !fResumed) {
                board.Command("resume");
                fResumed = true;
            }
            const auto itInit = std::find_if(itReset, v.end(), [](const NTest::SBoardFrame &c) {
                return IsQuery(c, NBoardProtocol::ceGetInitStatus);
            });
            if (itInit != v.end() && static_cast<size_t>(std::count_if(itInit, v.end(), [](const auto &c) {
                                         return IsQuery(c, NBoardProtocol::ceGetStatus);
                                     })) >= uiPolls)
                return std::vector<NTest::SBoardFrame>(itReset, v.end());
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return {};
    }

    // A download of the firmware: what the board received from the reset frame on (as
    // DownloadFramesFrom) and the programs' runs since the request.
    struct SDownload {
        std::vector<NTest::SBoardFrame> vFrames;
        std::vector<NTest::SToolRun> vRuns;
    };
    SDownload Download() {
        const size_t n = board.Frames("rx").size();
        const size_t uiRuns = tools.Runs().size();
        hw.DownloadPCBSoftware(Firmware());
        SDownload s;
        s.vFrames = DownloadFramesFrom(n);
        const std::vector<NTest::SToolRun> v = tools.Runs();
        s.vRuns.assign(v.begin() + static_cast<long>(uiRuns), v.end());
        return s;
    }

    // The message ids in order, runs of the same message shown once: "85 65 64".
    static std::string Sequence(const std::vector<NTest::SBoardFrame> &cv) {
        std::string sz;
        for (const NTest::SBoardFrame &c : cv) {
            const std::string szID = std::to_string(static_cast<uint8_t>(c.szBytes.at(1)));
            if (sz.size() < szID.size() || sz.compare(sz.size() - szID.size(), szID.size(), szID) != 0)
                sz += (sz.empty() ? "" : " ") + szID;
        }
        return sz;
    }

    NTest::CBoardEmulator board;
    NTest::CWebAppStandin web;
    NTest::CFakeFirmwareTools tools;
    CHWReal hw;
    std::unique_ptr<NTest::CChildGuard> pGuard; // ends the interface process before hw goes
};

} // namespace

TEST_F(HWRealDownload, ProgramsTheBoardWithTheLineClosedThenSetsTheLineUpAgainAndPollsOn) {
    CTimeTestClock clock;
    clock.SetPassWaitsUpTo(cPauses);
    tools.SetEnd("dfu-util", "exit 0 400"); // long enough to look at the record meanwhile
    Start();
    ASSERT_TRUE(WaitForFirstPoll());
    const pid_t pid = hw.GetProcess().PID();
    EXPECT_TRUE(Holds(Descriptors(pid), board.SlavePath()));

    const size_t n = board.Frames("rx").size();
    hw.DownloadPCBSoftware(Firmware());
    EXPECT_TRUE(NTest::WaitForState(hw, [](const SHWState &s) {
        return s.fPCBDownloadInProgress && HWText(s.szPCBDownloadStatus) == "Programming.";
    }));
    const std::vector<NTest::SBoardFrame> v = DownloadFramesFrom(n);
    ASSERT_FALSE(v.empty());
    // The reset frame, nothing while the programs run, the line's set-up, polls.
    EXPECT_EQ(Sequence(v), "85 65 64");
    EXPECT_EQ(NTest::Hex(v[0].szBytes), cszResetFrame);

    const std::vector<NTest::SToolRun> vRuns = tools.Runs();
    ASSERT_EQ(vRuns.size(), 2u);
    EXPECT_EQ(vRuns[0].szName, "dfu-util");
    EXPECT_EQ(vRuns[0].vszArgs,
              (std::vector<std::string>{"-a", "0", "--dfuse-address", "0x8000000", "-R", "-D", Firmware()}));
    EXPECT_EQ(vRuns[1].szName, "python3");
    EXPECT_EQ(vRuns[1].vszArgs, (std::vector<std::string>{"-m", "orv_python_lib.pydfu", "-x"}));
    for (const NTest::SToolRun &r : vRuns) {
        SCOPED_TRACE(r.szName);
        EXPECT_EQ(r.szStdin, "/dev/null");
        // The line is closed while the programs run, and they never had it.
        EXPECT_FALSE(Holds(r.vszParentFds, board.SlavePath()));
        EXPECT_FALSE(Holds(r.vszOwnFds, board.SlavePath()));
        EXPECT_GT(r.dTimeMs, v[0].dTimeMs);
        EXPECT_LT(r.dTimeMs, v[1].dTimeMs) << "the line is set up again after both";
    }
    EXPECT_LT(vRuns[0].dTimeMs, vRuns[1].dTimeMs);

    EXPECT_TRUE(NTest::WaitForState(hw, [](const SHWState &s) {
        return !s.fPCBDownloadInProgress && HWText(s.szPCBDownloadStatus) == "Resetting to running mode." &&
               !s.fIsHardwareFatalError;
    }));
    EXPECT_TRUE(Holds(Descriptors(pid), board.SlavePath()));
    EXPECT_EQ(NTest::LogEntries(web), std::vector<std::string>{});
}

// A failing or missing program is told; the board is restarted and the line set up all the same.
// The reset program's own status is not looked at. One process serves all cases in turn.
TEST_F(HWRealDownload, AFailedProgramIsToldAndTheBoardStillRestarted) {
    CTimeTestClock clock;
    clock.SetPassWaitsUpTo(cPauses);
    NTest::CReportPipe report;
    const NTest::CSyslogToReport syslog(report);
    Start();
    ASSERT_TRUE(WaitForFirstPoll());
    const std::string cszDfuUtil = tools.Path("dfu-util");
    const std::string cszReset = tools.Path("python3");
    const struct {
        const char *cszProgram;
        const char *cszEnd; // nullptr: the program is not there
        std::vector<std::string> vszRuns;
        bool fTold;
        std::string szSyslog; // why, in the system log
    } aCases[] = {
        {"dfu-util", "exit 1", {"dfu-util", "python3"}, true, cszDfuUtil + " ended with status 1"},
        {"dfu-util", "kill", {"dfu-util", "python3"}, true, cszDfuUtil + " was ended by signal 9"},
        {"dfu-util",
         nullptr,
         {"python3"},
         true,
         "execv failed for " + cszDfuUtil + ": No such file or directory (errno 2)"},
        {"python3", "exit 2", {"dfu-util", "python3"}, false, cszReset + " ended with status 2"},
        {"python3",
         nullptr,
         {"dfu-util"},
         true,
         "execv failed for " + cszReset + ": No such file or directory (errno 2)"},
    };
    for (const auto &c : aCases) {
        SCOPED_TRACE(std::string(c.cszProgram) + " " + (c.cszEnd ? c.cszEnd : "missing"));
        if (c.cszEnd)
            tools.SetEnd(c.cszProgram, c.cszEnd);
        else
            tools.Remove(c.cszProgram);
        const size_t uiEntries = NTest::LogEntries(web).size();
        const SDownload sDownload = Download();
        ASSERT_FALSE(sDownload.vFrames.empty());
        EXPECT_EQ(Sequence(sDownload.vFrames), "85 65 64");
        std::vector<std::string> vszRuns;
        for (const NTest::SToolRun &r : sDownload.vRuns)
            vszRuns.push_back(r.szName);
        EXPECT_EQ(vszRuns, c.vszRuns);
        EXPECT_EQ(NTest::WaitForLogEntries(web, uiEntries + 1, c.fTold ? 10000 : 300).size() - uiEntries,
                  c.fTold ? 1u : 0u);
        if (c.fTold) {
            EXPECT_EQ(NTest::LogEntries(web).back(), cszCannotProgram);
        }
        const std::vector<std::string> vszLines = SyslogLines(report, "");
        EXPECT_TRUE(Holds(vszLines, c.szSyslog)) << ::testing::PrintToString(vszLines);
        EXPECT_TRUE(NTest::WaitForState(hw, [](const SHWState &s) {
            return !s.fPCBDownloadInProgress && HWText(s.szPCBDownloadStatus) == "Resetting to running mode.";
        }));

        if (c.cszEnd)
            tools.SetEnd(c.cszProgram, "exit 0");
        else
            tools.Install(c.cszProgram);
    }
    EXPECT_TRUE(pGuard->IsRunning());
}

// A path that is not a firmware file starts nothing: no reset frame, no program, the record as it
// was; the process polls on.
TEST_F(HWRealDownload, APathThatIsNoFirmwareFileIsRefused) {
    CTimeTestClock clock;
    clock.SetPassWaitsUpTo(cPauses);
    std::filesystem::create_directory(tools.Root() + "/tmp/folder.dfu");
    NTest::CReportPipe report;
    const NTest::CSyslogToReport syslog(report);
    Start();
    ASSERT_TRUE(WaitForFirstPoll());
    const SHWState sBefore = hw.GetState();
    const std::string aszPaths[] = {tools.Root() + "/tmp/missing.dfu", tools.Root() + "/tmp/folder.dfu", "-U",
                                    "--reset", ""};
    for (const std::string &csz : aszPaths) {
        SCOPED_TRACE('"' + csz + '"');
        const size_t n = board.Frames("rx").size();
        const size_t uiEntries = NTest::LogEntries(web).size();
        hw.DownloadPCBSoftware(csz);
        const std::vector<std::string> vszEntries = NTest::WaitForLogEntries(web, uiEntries + 1);
        ASSERT_EQ(vszEntries.size(), uiEntries + 1);
        EXPECT_EQ(vszEntries.back(), cszCannotProgram);
        // Polled on, and nothing else went to the board.
        const std::vector<NTest::SBoardFrame> v = board.WaitForFrames("rx", n + 3);
        EXPECT_EQ(Sequence(std::vector<NTest::SBoardFrame>(v.begin() + n, v.end())), "64");
    }
    // Why, for whoever looks into the system log.
    EXPECT_EQ(SyslogLines(report, "Firmware download refused"),
              (std::vector<std::string>{
                  "Firmware download refused: \"" + aszPaths[0] + "\": No such file or directory",
                  "Firmware download refused: \"" + aszPaths[1] + "\" is not a regular file",
                  "Firmware download refused: \"-U\" begins with \"-\"",
                  "Firmware download refused: \"--reset\" begins with \"-\"",
                  "Firmware download refused: no path given"}));
    EXPECT_EQ(tools.Runs().size(), 0u);
    const SHWState s = hw.GetState();
    EXPECT_EQ(s.fPCBDownloadInProgress, sBefore.fPCBDownloadInProgress);
    EXPECT_EQ(HWText(s.szPCBDownloadStatus), HWText(sBefore.szPCBDownloadStatus));
}

TEST_F(HWRealDownload, NothingHappensWhenTheLineCannotBeUsed) {
    tools.Paths().Change([this](SPlatformPaths &r) { r.szSerialDevice = tools.Root() + "/dev/ttyACM0"; });
    Start();
    ASSERT_TRUE(NTest::WaitForState(hw, [](const SHWState &s) { return s.fIsHardwareFatalError; }));
    const SHWState sBefore = hw.GetState();
    hw.DownloadPCBSoftware(Firmware());
    EXPECT_EQ(
        NTest::WaitForLogEntries(web, 2),
        (std::vector<std::string>{"Post: Cannot connect to instrument hardware.",
                                  "PostOnce: Cannot actuate hardware. No communications with the PCB."}));
    EXPECT_EQ(NTest::Hex(BytesOf(hw.GetState())), NTest::Hex(BytesOf(sBefore)));
    EXPECT_EQ(tools.Runs().size(), 0u);
    EXPECT_TRUE(pGuard->IsRunning());
}

// A program that does not end is killed at its time limit (a setting) and told like a failure; the
// board is restarted and the line set up again all the same. The pauses are shortened here instead
// of passed on a test clock: the limits are what is tested, in real time.
TEST_F(HWRealDownload, AProgramThatDoesNotEndIsKilledAtItsLimitAndTheLineSetUpAgain) {
    NTest::CReportPipe report;
    const NTest::CSyslogToReport syslog(report);
    NFirmwareDownload::STimes sTimes;
    sTimes.pause = CTimeInterval::MilliSec(50u);
    // Long enough for a program that ends at once to start and end on a loaded machine.
    sTimes.dfuUtilLimit = CTimeInterval::MilliSec(4000u);
    sTimes.resetLimit = CTimeInterval::MilliSec(3000u);
    hw.SetFirmwareDownloadTimes(sTimes);
    Start();
    ASSERT_TRUE(WaitForFirstPoll());
    const struct {
        const char *cszProgram;
        double dLimitMs;
        std::string szSyslog;
    } aCases[] = {
        {"dfu-util", 4000, tools.Path("dfu-util") + " did not end within 4000 ms and was killed"},
        {"python3", 3000, tools.Path("python3") + " did not end within 3000 ms and was killed"},
    };
    for (const auto &c : aCases) {
        SCOPED_TRACE(c.cszProgram);
        tools.SetEnd(c.cszProgram, "exit 0 600000"); // ten minutes
        const size_t uiEntries = NTest::LogEntries(web).size();
        const SDownload sDownload = Download();
        const std::vector<NTest::SBoardFrame> &v = sDownload.vFrames;
        ASSERT_FALSE(v.empty());
        EXPECT_EQ(Sequence(v), "85 65 64");
        const std::vector<NTest::SToolRun> &vRuns = sDownload.vRuns;
        ASSERT_EQ(vRuns.size(), 2u) << "the reset program runs after dfu-util all the same";
        const bool fDfuUtil = c.cszProgram == std::string("dfu-util");
        const NTest::SToolRun &rHung = vRuns[fDfuUtil ? 0 : 1];
        EXPECT_EQ(rHung.szName, c.cszProgram);
        // Killed at its limit, counted from its start (before python3 is ready to note the time):
        // what follows it comes not at once, and not much later.
        const double dAfter =
            fDfuUtil ? vRuns[1].dTimeMs : std::find_if(v.begin(), v.end(), [](const NTest::SBoardFrame &f) {
                                              return IsQuery(f, NBoardProtocol::ceGetInitStatus);
                                          })->dTimeMs;
        EXPECT_GE(dAfter - rHung.dTimeMs, c.dLimitMs / 2);
        EXPECT_LT(dAfter - rHung.dTimeMs, c.dLimitMs + 10000);
        EXPECT_FALSE(AnyRunsFrom(tools.Folder())) << "the program was left running";
        EXPECT_EQ(NTest::WaitForLogEntries(web, uiEntries + 1).size(), uiEntries + 1);
        EXPECT_EQ(NTest::LogEntries(web).back(), cszCannotProgram);
        const std::vector<std::string> vszLines = SyslogLines(report, "");
        EXPECT_TRUE(Holds(vszLines, c.szSyslog)) << ::testing::PrintToString(vszLines);
        EXPECT_TRUE(NTest::WaitForState(hw, [](const SHWState &s) {
            return !s.fPCBDownloadInProgress && !s.fIsHardwareFatalError && s.ulSysTick != 0;
        }));
        tools.SetEnd(c.cszProgram, "exit 0");
    }
    EXPECT_TRUE(pGuard->IsRunning());
}

// A download asked for while a valve command is in its tries (the board missed the first) waits
// until they have ended: the board takes the valves on the line it had, then gets the reset frame,
// and the line is set up again after the programs, with no valve try on it. Before, the download
// ran between the two tries and the second went out on the line set up again: "36 85 65 36 64".
TEST_F(HWRealDownload, ADownloadAskedForDuringAValveCommandsTriesWaitsUntilTheyHaveEnded) {
    CTimeTestClock clock;
    clock.SetPassWaitsUpTo(cPauses);
    Start();
    ASSERT_TRUE(WaitForFirstPoll());
    board.Command("fault ignore 1 36");
    const size_t n = board.Frames("rx").size();
    const TValveStates cafInletSample = {true, true, false, false, false, false};
    hw.SetValves(cafInletSample);
    const auto IsValves = [](const NTest::SBoardFrame &c) { return IsQuery(c, NBoardProtocol::ceSetValves); };
    ASSERT_TRUE(NTest::WaitFor(
        [&] {
            const std::vector<NTest::SBoardFrame> v = board.Frames("rx");
            return std::any_of(v.begin() + static_cast<long>(n), v.end(), IsValves);
        },
        5000));
    hw.DownloadPCBSoftware(Firmware());
    ASSERT_FALSE(DownloadFramesFrom(n).empty());
    const std::vector<NTest::SBoardFrame> v = board.Frames("rx");
    const auto itValves = std::find_if(v.begin() + static_cast<long>(n), v.end(), IsValves);
    const std::vector<NTest::SBoardFrame> vFromValves(itValves, v.end());
    std::printf("From the valve command on: %s\n", Sequence(vFromValves).c_str());
    EXPECT_EQ(Sequence(vFromValves), "36 85 65 64");
    EXPECT_EQ(std::count_if(vFromValves.begin(), vFromValves.end(), IsValves), 2);
    EXPECT_EQ(tools.Runs().size(), 2u);
    EXPECT_EQ(board.Outputs().iValveMask, NBoardProtocol::ValveMask(cafInletSample));
}
