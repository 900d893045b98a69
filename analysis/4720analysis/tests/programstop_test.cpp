// How the program's end leaves the instrument: on the board (without --simulate, on the board
// emulator) a stop, by a signal or by a child that ended, closes every valve and takes the TEC
// current off before the processes go, within a bounded time, also when the board has gone
// silent or briefly deaf, while the web application holds its answer to a message of the
// hardware interface process, or while another process keeps the lock of the hardware record; a
// SIGKILL of the main process ends every child within seconds, leaves the board safe as well, and
// a new copy starts.
#include "base/filedesc.h"
#include "boardemulator.h"
#include "children.h"
#include "operations/udpclientfunctions.h"
#include "operations/uirequestprotocol.h"
#include "programrigs.h"
#include "reportpipe.h"
#include "runningprogram.h"
#include "testsupport.h"
#include "webappstandin.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <sched.h>
#include <sstream>
#include <string>
#include <sys/sem.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using TClock = std::chrono::steady_clock;

double Seconds(TClock::duration d) { return std::chrono::duration<double>(d).count(); }

using NTest::WaitFor;

constexpr int ciInletAndSample = 0x80 | 0x08;

const char *const cszLoss = "Cannot communicate with the instrument hardware.";
const char *const cszFan = "Hardware PCB Error: Fan is not spinning.";
const char *const cszSafe = "Stopped: every valve closed, no TEC current";

// The program on the board emulator, configured, with the inlet and sample valves open for a
// minute (request 13) and a manual TEC current of -1 A with the fan at 500, as the board shows
// them. vszWebArgs go to the stand-in.
class CProgramOnBoard {
public:
    explicit CProgramOnBoard(const std::vector<std::string> &vszWebArgs = {}) : m_rig(vszWebArgs) {
        if (!m_rig.IsUp())
            return;
        UDPSetTempControl(-1.0f, 500);
        CHWProcess::SWaitTime sWait;
        sWait.uiWaitTimeMS = 60000;
        sWait.afPreValveState[ceInletValve] = 1;
        sWait.afPreValveState[ceSampleValve] = 1;
        UDPSetValvesAndWaitTime(sWait);
        m_fReady = WaitFor(
            [this] {
                const NTest::SBoardOutputs s = Board().Outputs();
                return s.iValveMask == ciInletAndSample && s.dCurrent == -1.0 && s.iFan == 500;
            },
            10000);
        EXPECT_TRUE(m_fReady) << Program().Output();
    }

    NTest::CBoardEmulator &Board() { return m_rig.Board(); }
    NTest::CWebAppStandin &Web() { return m_rig.Web(); }
    CRunningProgram &Program() { return m_rig.Program(); }
    bool IsReady() const { return m_fReady; }

    pid_t InterfacePid() const { return m_rig.InterfacePid(); }

    // The seconds from tStop until the hardware interface process had ended.
    double InterfaceEnd(TClock::time_point tStop) const {
        EXPECT_TRUE(WaitFor([this] { return !NTest::ProcessRuns(InterfacePid()); }, 10000));
        return Seconds(TClock::now() - tStop);
    }

    // The program's end after a stop at tStop: returns the seconds until the hardware interface
    // process had ended, and expects a clean end with iExitStatus.
    double ExpectEnd(TClock::time_point tStop, int iExitStatus) {
        const double cdSeconds = InterfaceEnd(tStop);
        ExpectCleanEnd(Program(), m_rig.OwnsIpc(), iExitStatus);
        return cdSeconds;
    }

    // Every valve closed, no TEC current, the fan off.
    void ExpectBoardSafe() {
        const NTest::SBoardOutputs s = Board().Outputs();
        EXPECT_EQ(s.iValveMask, 0);
        EXPECT_EQ(s.dCurrent, 0.0);
        EXPECT_EQ(s.iFan, 0);
    }

private:
    CBoardProgram m_rig;
    bool m_fReady = false;
};

// The semaphore sets of the caller's IPC namespace that have two semaphores, as a process
// object's.
std::vector<int> ProcessSemaphoreSets() {
    std::istringstream is(NTest::ReadFile("/proc/sysvipc/sem"));
    std::vector<int> v;
    std::string szLine;
    std::getline(is, szLine);
    while (std::getline(is, szLine)) {
        std::istringstream fields(szLine);
        long lKey = 0;
        int iSemID = -1, iPerms = 0, iNSems = 0;
        if (fields >> lKey >> iSemID >> iPerms >> iNSems && iNSems == 2)
            v.push_back(iSemID);
    }
    return v;
}

// In the caller's IPC namespace: the set whose semaphore 0 pidInterface took last most often over
// a few seconds, the lock of its record; -1 if none.
int RecordSetOf(pid_t pidInterface) {
    std::map<int, int> mapCount;
    for (int iSample = 0; iSample < 300; ++iSample) {
        for (const int iSemID : ProcessSemaphoreSets())
            if (semctl(iSemID, 0, GETPID) == pidInterface)
                ++mapCount[iSemID];
        usleep(10000);
    }
    const auto it = std::max_element(mapCount.begin(), mapCount.end(),
                                     [](const auto &a, const auto &b) { return a.second < b.second; });
    return it == mapCount.end() ? -1 : it->first;
}

// A process of the test that takes the lock of the hardware interface process's record (semaphore
// 0 of its set, in the program's IPC namespace) as a reader would, without giving it back: it
// keeps it until it is killed, or leaves it taken and ends, as a reader killed inside it by a
// stop or a crash does. Ready once the interface process waits for it.
class CRecordLockTaker {
public:
    CRecordLockTaker(pid_t pidProgram, pid_t pidInterface, bool fKeep)
        : m_taker(NTest::ForkChild([this, pidProgram, pidInterface, fKeep] {
              const std::string cszNs = "/proc/" + std::to_string(pidProgram) + "/ns/ipc";
              const CFileDesc fd(open(cszNs.c_str(), O_RDONLY | O_CLOEXEC));
              if (!fd.IsOpen() || setns(fd.Get(), CLONE_NEWIPC) != 0) {
                  m_report.Send("no namespace");
                  return;
              }
              const int iSemID = RecordSetOf(pidInterface);
              sembuf sOp = {0, -1, 0}; // no undo: the kernel does not give it back
              if (iSemID < 0 || semop(iSemID, &sOp, 1) != 0) {
                  m_report.Send("no set");
                  return;
              }
              const bool cfWaited = WaitFor([&] { return semctl(iSemID, 0, GETNCNT) > 0; }, 10000);
              m_report.Send(cfWaited ? "waited for" : "not waited for");
              if (fKeep)
                  for (;;)
                      pause();
          })) {
        m_szState = m_report.Next(20000);
    }

    bool IsReady() const { return m_szState == "waited for"; }
    const std::string &State() const { return m_szState; }

private:
    NTest::CReportPipe m_report;
    NTest::CChildGuard m_taker;
    std::string m_szState;
};

// The process of the program's group, other than the main one, that catches SIGTERM: the one
// with a stop grace, the hardware interface process; -1 if none.
pid_t GracefulChildPid(CRunningProgram &rProgram) {
    for (const pid_t pid : rProgram.Process().GroupPids()) {
        if (pid == rProgram.Pid())
            continue;
        std::istringstream is(NTest::ReadFile("/proc/" + std::to_string(pid) + "/status"));
        for (std::string sz; std::getline(is, sz);)
            if (sz.rfind("SigCgt:", 0) == 0 &&
                (std::stoull(sz.substr(7), nullptr, 16) & (1ull << (SIGTERM - 1))) != 0)
                return pid;
    }
    return -1;
}

} // namespace

// SIGTERM, SIGINT and SIGHUP (status 0) and a child that was killed (status 2) all leave the board
// with every valve closed and no TEC current; with a board that answers, the hardware interface
// process has done so and ended within about two seconds (a loaded machine may add some).
TEST(FixedPortSlowProgramStop, AStopLeavesTheBoardSafe) {
    if (!CRunningProgram::CanRunOnBoard())
        GTEST_SKIP() << "the program runs on the board emulator only as root";
    struct SCase {
        const char *cszHow;
        int iSignal;
        bool fKillServer;
        int iExitStatus;
    };
    const SCase asCases[] = {{"SIGTERM", SIGTERM, false, 0},
                             {"SIGINT", SIGINT, false, 0},
                             {"SIGHUP", SIGHUP, false, 0},
                             {"the UDP request server killed", SIGKILL, true, 2}};
    for (const SCase &c : asCases) {
        SCOPED_TRACE(c.cszHow);
        CProgramOnBoard s;
        ASSERT_TRUE(s.IsReady());
        const pid_t pid = c.fKillServer ? s.Program().UdpServerPid(NUIRequest::ciPort) : s.Program().Pid();
        ASSERT_GT(pid, 0);
        const TClock::time_point tStop = TClock::now();
        ASSERT_EQ(kill(pid, c.iSignal), 0);
        EXPECT_LT(s.ExpectEnd(tStop, c.iExitStatus), 3.0);
        s.ExpectBoardSafe();
    }
}

// A board that no longer answers holds the stop up for about four seconds at most; what it was
// sent still closes its valves.
TEST(FixedPortSlowProgramStop, ASilentBoardHoldsTheStopUpForAFewSecondsAtMost) {
    if (!CRunningProgram::CanRunOnBoard())
        GTEST_SKIP() << "the program runs on the board emulator only as root";
    CProgramOnBoard s;
    ASSERT_TRUE(s.IsReady());
    s.Board().Command("silent on");
    // The interface process is now in the middle of its tries of a status poll.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    const TClock::time_point tStop = TClock::now();
    ASSERT_TRUE(s.Program().Process().Signal(SIGTERM));
    EXPECT_LT(s.ExpectEnd(tStop, 0), 5.5);
    s.ExpectBoardSafe();
}

// A SIGKILL of the main process: every child ends within seconds, the board is left safe, and a
// new copy starts on the same folders (the one-copy lock went with the children).
TEST(FixedPortSlowProgramStop, AfterASIGKILLOfTheMainProcessNoChildRunsOnAndANewCopyStarts) {
    if (!CRunningProgram::CanRunOnBoard())
        GTEST_SKIP() << "the program runs on the board emulator only as root";
    CProgramOnBoard s;
    ASSERT_TRUE(s.IsReady());
    const std::vector<pid_t> vpid = s.Program().Process().GroupPids();
    ASSERT_GE(vpid.size(), 7u) << "the main process and its six children";
    ASSERT_TRUE(s.Program().Process().Signal(SIGKILL));
    EXPECT_EQ(s.Program().Process().Wait(5000).iSignal, SIGKILL);
    const auto NoneRuns = [&] {
        for (const pid_t pid : vpid)
            if (NTest::ProcessRuns(pid))
                return false;
        return true;
    };
    EXPECT_TRUE(WaitFor(NoneRuns, 5000));
    s.ExpectBoardSafe();

    const std::unique_ptr<CRunningProgram> pAgain = s.Program().NewCopy();
    EXPECT_EQ(s.Web().WaitForPosts("/rest/init_anal/", 2, 30000).size(), 2u) << pAgain->Output();
    EXPECT_TRUE(WaitFor(UDPIsReady, 20000));
    ASSERT_TRUE(pAgain->Process().Signal(SIGTERM));
    const NLauncher::SEnd sEnd = pAgain->Process().Wait(20000);
    EXPECT_TRUE(sEnd.fExited) << pAgain->Output();
    EXPECT_EQ(sEnd.iExitStatus, 0) << pAgain->Output();
}

// A board that hears nothing for 1.5 s from SIGTERM loses the first try of each command: the safe
// step tries again, and the board ends with every valve closed and no TEC current within the
// grace, syslog saying so.
TEST(FixedPortSlowProgramStop, ABoardDeafForASecondAndAHalfFromTheStopIsStillLeftSafe) {
    if (!CRunningProgram::CanRunOnBoard())
        GTEST_SKIP() << "the program runs on the board emulator only as root";
    CProgramOnBoard s;
    ASSERT_TRUE(s.IsReady());
    s.Board().Command("deaf 1.5");
    const TClock::time_point tStop = TClock::now();
    ASSERT_TRUE(s.Program().Process().Signal(SIGTERM));
    EXPECT_LT(s.ExpectEnd(tStop, 0), 5.0);
    s.ExpectBoardSafe();
    EXPECT_TRUE(SyslogHolds(s.Program(), cszSafe)) << Syslog(s.Program());
}

// The web application holds its answer to a message of the hardware interface process (the
// board's silence, which ends before the stop; a fan error) when SIGTERM comes 1 s later: the stop
// does not wait for the post. The board is left safe within the bound of a stop, and syslog says
// so and holds the message that was not delivered.
TEST(FixedPortSlowProgramStop, AStopWhileTheWebApplicationHoldsABoardMessageLeavesTheBoardSafe) {
    if (!CRunningProgram::CanRunOnBoard())
        GTEST_SKIP() << "the program runs on the board emulator only as root";
    struct SCase {
        const char *cszText;
        const char *cszOn;
        const char *cszOff;
    };
    const SCase asCases[] = {{cszLoss, "silent on", "silent off"}, {cszFan, "errors 0x08 0 0", nullptr}};
    for (const SCase &c : asCases) {
        SCOPED_TRACE(c.cszText);
        CProgramOnBoard s({"--hold-message", std::string(c.cszText) + "=60"});
        ASSERT_TRUE(s.IsReady());
        s.Board().Command(c.cszOn);
        ASSERT_TRUE(WaitFor([&] { return HasMessage(s.Web(), c.cszText); }, 20000));
        if (c.cszOff)
            s.Board().Command(c.cszOff);
        std::this_thread::sleep_for(std::chrono::seconds(1));
        const TClock::time_point tStop = TClock::now();
        ASSERT_TRUE(s.Program().Process().Signal(SIGTERM));
        EXPECT_LT(s.ExpectEnd(tStop, 0), 3.0);
        s.ExpectBoardSafe();
        EXPECT_TRUE(SyslogHolds(s.Program(), cszSafe)) << Syslog(s.Program());
        EXPECT_TRUE(SyslogHolds(s.Program(),
                                std::string("not delivered: the process stopped; it told: ") + c.cszText))
            << Syslog(s.Program());
    }
}

// A fan error while the web application holds its answer to the fan message: the TEC current is
// cut all the same, within a short bound, since the hardware interface process goes on polling
// and serving.
TEST(FixedPortSlowProgramStop, AFanErrorCutsTheTECCurrentWhileTheWebApplicationHoldsItsMessage) {
    if (!CRunningProgram::CanRunOnBoard())
        GTEST_SKIP() << "the program runs on the board emulator only as root";
    CProgramOnBoard s({"--hold-message", std::string(cszFan) + "=60"});
    ASSERT_TRUE(s.IsReady());
    s.Board().Command("errors 0x08 0 0");
    ASSERT_TRUE(WaitFor([&] { return HasMessage(s.Web(), cszFan); }, 10000));
    EXPECT_TRUE(WaitFor([&] { return s.Board().Outputs().dCurrent == 0.0; }, 5000));
}

// Another process holds the lock of the hardware record, or left it taken, while the hardware
// interface process waits for it: a stop by SIGTERM, a SIGKILL of the main process, or the end of
// a reader (here the UDP request server killed, status 2) still closes every valve and takes the
// TEC current off within about as long as a plain stop takes.
TEST(FixedPortSlowProgramStop, ALockOfTheRecordThatIsNeverGivenBackDoesNotHoldUpTheStop) {
    if (!CRunningProgram::CanRunOnBoard())
        GTEST_SKIP() << "the program runs on the board emulator only as root";
    struct SCase {
        const char *cszHow;
        bool fKeep;       // the lock's taker keeps it, or leaves it taken and ends
        bool fKillServer; // the signal goes to the UDP request server, else to the main process
        int iSignal;
        int iExitStatus; // -1: the main process is killed
    };
    const SCase asCases[] = {{"SIGTERM", true, false, SIGTERM, 0},
                             {"SIGKILL of the main process", true, false, SIGKILL, -1},
                             {"the UDP request server killed", false, true, SIGKILL, 2}};
    for (const SCase &c : asCases) {
        SCOPED_TRACE(c.cszHow);
        CProgramOnBoard s;
        ASSERT_TRUE(s.IsReady());
        const CRecordLockTaker taker(s.Program().Pid(), s.InterfacePid(), c.fKeep);
        ASSERT_TRUE(taker.IsReady()) << taker.State();
        const pid_t pid = c.fKillServer ? s.Program().UdpServerPid(NUIRequest::ciPort) : s.Program().Pid();
        ASSERT_GT(pid, 0);
        const TClock::time_point tStop = TClock::now();
        ASSERT_EQ(kill(pid, c.iSignal), 0);
        if (c.iExitStatus < 0) {
            EXPECT_EQ(s.Program().Process().Wait(5000).iSignal, SIGKILL);
            EXPECT_LT(s.InterfaceEnd(tStop), 3.0);
            EXPECT_TRUE(s.Program().Process().WaitGroupGone(10000));
        } else {
            EXPECT_LT(s.ExpectEnd(tStop, c.iExitStatus), 3.0);
        }
        s.ExpectBoardSafe();
        EXPECT_TRUE(SyslogHolds(s.Program(), cszSafe)) << Syslog(s.Program());
    }
}

// On the simulator, where its syslog lines can be read: with the record's lock kept by another
// process, a stop still ends with "Stopped: every valve closed, no TEC current" within about as
// long as a plain stop takes.
TEST(FixedPortSlowProgramStop, ALockOfTheRecordThatIsNeverGivenBackDoesNotHoldUpTheSimulatorsStop) {
    if (!CRunningProgram::CanRunOnBoard())
        GTEST_SKIP() << "the test enters the program's IPC namespace only as root";
    NTest::CWebAppStandin web(8000);
    CRunningProgram program;
    ASSERT_EQ(web.WaitForPosts("/rest/init_anal/", 1, 30000).size(), 1u) << program.Output();
    ASSERT_TRUE(WaitFor(UDPIsReady, 20000));
    const bool cfOwnIpc = program.Ipc().Hold(program.Pid());
    const pid_t pidInterface = GracefulChildPid(program);
    ASSERT_GT(pidInterface, 0);
    const CRecordLockTaker taker(program.Pid(), pidInterface, true);
    ASSERT_TRUE(taker.IsReady()) << taker.State();
    const TClock::time_point tStop = TClock::now();
    ASSERT_TRUE(program.Process().Signal(SIGTERM));
    EXPECT_TRUE(WaitFor([pidInterface] { return !NTest::ProcessRuns(pidInterface); }, 10000));
    EXPECT_LT(Seconds(TClock::now() - tStop), 3.0);
    ExpectCleanEnd(program, cfOwnIpc, 0);
    EXPECT_NE(NTest::ReadFile(program.Root() + "/var/log/syslog")
                  .find("Stopped: every valve closed, no TEC current"),
              std::string::npos);
}
