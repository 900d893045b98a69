// How the program's end leaves the instrument: on the board (without --simulate, on the board
// emulator) a stop, by a signal or by a child that ended, closes every valve and takes the TEC
// current off before the processes go, within a bounded time, also when the board has gone
// silent or briefly deaf, or while the web application holds its answer to a message of the
// hardware interface process; a SIGKILL of the main process ends every child within seconds,
// leaves the board safe as well, and a new copy starts.
#include "boardemulator.h"
#include "children.h"
#include "operations/udpclientfunctions.h"
#include "operations/uirequestprotocol.h"
#include "runningprogram.h"
#include "testsupport.h"
#include "webappstandin.h"

#include <chrono>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using TClock = std::chrono::steady_clock;

double Seconds(TClock::duration d) { return std::chrono::duration<double>(d).count(); }

using NTest::WaitFor;

// The valves, TEC current and fan setting as the board holds them.
struct SBoardOutputs {
    int iValveMask = -1;
    double dCurrent = 0.0;
    int iFan = -1;
};

SBoardOutputs Outputs(NTest::CBoardEmulator &rBoard) {
    rapidjson::Document doc;
    doc.Parse(rBoard.Command("state").c_str());
    SBoardOutputs s;
    if (doc.IsObject()) {
        s.iValveMask = doc["valves"].GetInt();
        s.dCurrent = doc["current"].GetDouble();
        s.iFan = doc["fan"].GetInt();
    }
    return s;
}

constexpr int ciInletAndSample = 0x80 | 0x08;

const char *const cszLoss = "Cannot communicate with the instrument hardware.";
const char *const cszFan = "Hardware PCB Error: Fan is not spinning.";
const char *const cszSafe = "Stopped: every valve closed, no TEC current";

// The web application has received the message cszText (its answer may still be held).
bool HasMessage(const NTest::CWebAppStandin &cWeb, const std::string &cszText) {
    for (const NTest::SWebPost &c : cWeb.Posts("/rest/log_query/add_log_entry/")) {
        const rapidjson::Document doc = c.Json();
        if (doc.IsObject() && doc.HasMember("message") && doc["message"].IsString() &&
            doc["message"].GetString() == cszText)
            return true;
    }
    return false;
}

// The program's syslog lines so far.
std::string Syslog(const CRunningProgram &cProgram) {
    return NTest::ReadFile(cProgram.Root() + "/var/log/syslog");
}

// Whether the program's syslog holds cszText, waiting for it a little.
bool SyslogHolds(const CRunningProgram &cProgram, const std::string &cszText) {
    return WaitFor([&] { return Syslog(cProgram).find(cszText) != std::string::npos; }, 5000);
}

// The program on the board emulator, started with the stand-in on 8000 and answering on the UDP
// port, configured, with the inlet and sample valves open for a minute (request 13) and a manual
// TEC current of -1 A with the fan at 500, as the board shows them. vszWebArgs go to the stand-in.
class CProgramOnBoard {
public:
    explicit CProgramOnBoard(const std::vector<std::string> &vszWebArgs = {})
        : m_web(8000, vszWebArgs), m_program(m_board.SlavePath()) {
        if (m_web.WaitForPosts("/rest/init_anal/", 1, 30000).size() != 1 || !WaitFor(UDPIsReady, 20000)) {
            ADD_FAILURE() << "the program did not start: " << m_program.Output();
            return;
        }
        m_fOwnIpc = m_program.Ipc().Hold(m_program.Pid());
        m_pidInterface = m_program.PidWithOpen(m_board.SlavePath());
        if (m_pidInterface <= 0) {
            ADD_FAILURE() << "no process holds the serial line: " << m_program.Output();
            return;
        }
        UDPSetConfig(false, 25.0f);
        if (!WaitFor([] { return UDPGetHWState().fIsInit; }, 10000)) {
            ADD_FAILURE() << "not configured: " << m_program.Output();
            return;
        }
        UDPSetTempControl(-1.0f, 500);
        CHWProcess::SWaitTime sWait;
        sWait.uiWaitTimeMS = 60000;
        sWait.afPreValveState[ceInletValve] = 1;
        sWait.afPreValveState[ceSampleValve] = 1;
        UDPSetValvesAndWaitTime(sWait);
        m_fReady = WaitFor(
            [this] {
                const SBoardOutputs s = Outputs(m_board);
                return s.iValveMask == ciInletAndSample && s.dCurrent == -1.0 && s.iFan == 500;
            },
            10000);
        EXPECT_TRUE(m_fReady) << m_program.Output();
    }

    NTest::CBoardEmulator &Board() { return m_board; }
    NTest::CWebAppStandin &Web() { return m_web; }
    CRunningProgram &Program() { return m_program; }
    bool IsReady() const { return m_fReady; }

    // The program's end after a stop at tStop: returns the seconds until the hardware interface
    // process had ended, and expects a clean end with iExitStatus.
    double ExpectEnd(TClock::time_point tStop, int iExitStatus) {
        EXPECT_TRUE(WaitFor([this] { return !NTest::ProcessRuns(m_pidInterface); }, 10000));
        const double cdSeconds = Seconds(TClock::now() - tStop);
        ExpectCleanEnd(m_program, m_fOwnIpc, iExitStatus);
        return cdSeconds;
    }

    // Every valve closed, no TEC current, the fan off.
    void ExpectBoardSafe() {
        const SBoardOutputs s = Outputs(m_board);
        EXPECT_EQ(s.iValveMask, 0);
        EXPECT_EQ(s.dCurrent, 0.0);
        EXPECT_EQ(s.iFan, 0);
    }

private:
    NTest::CBoardEmulator m_board;
    NTest::CWebAppStandin m_web;
    CRunningProgram m_program;
    pid_t m_pidInterface = -1;
    bool m_fOwnIpc = false;
    bool m_fReady = false;
};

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
    EXPECT_TRUE(WaitFor([&] { return Outputs(s.Board()).dCurrent == 0.0; }, 5000));
}
