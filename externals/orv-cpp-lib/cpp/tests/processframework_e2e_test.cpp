// The process framework end to end: a main process with a shared-state queue process, a UDP
// request server and a client process; a question answered by the stand-in web application
// through UDP and the answer FIFO; supervision by Monitor; no System V object left behind.
#include "linux/loguipython.h"
#include "linux/platformpaths.h"
#include "linux/sharedmemqueueprocess.h"
#include "linux/udpprocess.h"
#include "linux/udprequestresponse.h"
#include "log-query/logquery.h"
#include "reportpipe.h"
#include "testsupport.h"
#include "udppeer.h"
#include "webappstandin.h"

#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <sys/shm.h>
#include <vector>

namespace {

struct SState {
    int32_t iValue = 5;
    int32_t iAnswer = -1;
};

// The instrument-like program: built, started and supervised in its own main process.
class CProgram {
public:
    explicit CProgram(int iUdpPort) : m_server(iUdpPort) {
        m_shared.SetProcessFcn([this] {
            CLogUIPython::SetEventWait(m_shared.Wait());
            for (;;)
                m_shared.Wait().WaitTimeOrEvent(CTimeInterval::MilliSec(100u));
        });
        m_shared.SetRequestMap({{1, CQueueProcess::MakeReq(this, &CProgram::DoSetValue)},
                                {2, CQueueProcess::MakeReq(this, &CProgram::DoAsk)}});
        m_server.SetRequestMap({{7, m_server.MakeReq(this, &CProgram::GetState)},
                                {8, m_server.MakeReq(this, &CProgram::OnSetValue)},
                                {9, m_server.MakeReq(this, &CProgram::OnAsk)}},
                               {&m_shared});
    }

    TSharedMemQueueProcess<SState> m_shared{nullptr};
    CUDPProcess m_server;

private:
    // In the shared-state process.
    void DoSetValue(const int32_t &i) {
        CProcessLock lock = m_shared.Lock();
        m_shared.GetData().iValue = i;
    }
    void DoAsk() {
        const NLogQuery::EUserResponse eResp =
            NLogQuery::OKCancel("Continue?", 0, NLogQuery::ceDefaultError).Response();
        CProcessLock lock = m_shared.Lock();
        m_shared.GetData().iAnswer = eResp;
    }
    // In the UDP request server.
    SState GetState() {
        CProcessLock lock = m_shared.Lock();
        return m_shared.GetData();
    }
    void OnSetValue(int32_t i) { m_shared.SendReq(1, i); }
    void OnAsk() { m_shared.SendReq(2); }
};

// Queries the state until fnDone accepts it (at most ten seconds).
SState QueryUntil(int iPort, const std::function<bool(const SState &)> &fnDone) {
    SState s;
    for (int i = 0; i < 100; ++i) {
        auto [fOK, sState] = ProcessUDPClient(iPort).SendReq<SState>(7);
        s = sState;
        if (fOK && fnDone(s))
            break;
        usleep(100000);
    }
    return s;
}

} // namespace

TEST(SlowProcessFramework, ClientQueriesAndChangesSharedStateAndAQuestionIsAnsweredThroughUdp) {
    NTest::CTempDir dir;
    const int iUdpPort = NTest::FreeUdpPort();
    NTest::CWebAppStandin web(0, {"--udp-port", std::to_string(iUdpPort)});
    NTest::CReportPipe report;

    NTest::SChildResult r = NTest::RunInChild(
        [&] {
            SPlatformPaths sPaths;
            sPaths.szRootFifoFolder = sPaths.szUserFifoFolder = dir.Path();
            SetPlatformPaths(sPaths);
            CLogUIPython::Init(web.Address() + "/rest/log_query", true);
            std::vector<int> viSem;
            int iShm = -1;
            {
                CProgram program(iUdpPort);
                CProcess client([&] {
                    SState s = QueryUntil(iUdpPort, [](const SState &) { return true; });
                    report.Send("initial " + std::to_string(s.iValue) + " " + std::to_string(s.iAnswer));
                    ProcessUDPClient(iUdpPort).SendReq(8, int32_t(41));
                    s = QueryUntil(iUdpPort, [](const SState &c) { return c.iValue == 41; });
                    report.Send("value " + std::to_string(s.iValue));
                    ProcessUDPClient(iUdpPort).SendReq(9);
                    s = QueryUntil(iUdpPort, [](const SState &c) { return c.iAnswer != -1; });
                    report.Send("answer " + std::to_string(s.iAnswer));
                    // One process of the program ends: the main process stops the others.
                    kill(program.m_shared.PID(), SIGKILL);
                    for (;;)
                        pause();
                });
                viSem = {program.m_shared.SemID(), program.m_server.SemID(), client.SemID()};
                struct shmid_ds ds;
                for (int i = 0; i < 1 << 16 && iShm < 0; ++i)
                    if (shmctl(i, SHM_STAT, &ds) >= 0 && ds.shm_cpid == getpid())
                        iShm = shmctl(i, SHM_STAT, &ds);
                program.m_shared.RunProcess("shared");
                program.m_server.RunProcess("udp");
                client.RunProcess("client");
                report.Send("started " + std::to_string(program.m_server.PID()) + " " +
                            std::to_string(client.PID()));
                CProcess::Monitor();
            }
            std::ostringstream os;
            for (int i : viSem)
                os << i << " ";
            os << iShm;
            report.Send("ids " + os.str());
        },
        30000);
    EXPECT_EQ(r.iExitStatus, 0) << r.szStderr;

    // The main process and the client report at the same time: only each one's order is fixed.
    std::string szStarted, szIds;
    std::vector<std::string> vszClient;
    while (szIds.empty()) {
        const std::string sz = report.Next();
        if (sz == "<timeout>")
            break;
        if (sz.rfind("started ", 0) == 0)
            szStarted = sz;
        else if (sz.rfind("ids ", 0) == 0)
            szIds = sz;
        else
            vszClient.push_back(sz);
    }
    ASSERT_FALSE(szStarted.empty());
    ASSERT_FALSE(szIds.empty());
    EXPECT_EQ(vszClient, (std::vector<std::string>{"initial 5 -1", "value 41", "answer 0"}));

    // The stand-in saw the question of the shared-state process.
    bool fAsked = false;
    for (const std::string &csz : web.Requests())
        fAsked |= csz.find("/rest/log_query/show_modal/") != std::string::npos &&
                  csz.find("Continue?") != std::string::npos;
    EXPECT_TRUE(fAsked);

    // Monitor killed the server and the client.
    std::istringstream isStarted(szStarted.substr(8));
    pid_t pidServer, pidClient;
    isStarted >> pidServer >> pidClient;
    for (pid_t pid : {pidServer, pidClient}) {
        bool fGone = false;
        for (int i = 0; i < 200 && !fGone; ++i, usleep(10000))
            fGone =
                kill(pid, 0) != 0 ||
                NTest::ReadFile("/proc/" + std::to_string(pid) + "/stat").find(") Z") != std::string::npos;
        EXPECT_TRUE(fGone) << pid;
    }

    // Nothing of System V is left.
    std::istringstream isIds(szIds.substr(4));
    int iSem1, iSem2, iSem3, iShm;
    isIds >> iSem1 >> iSem2 >> iSem3 >> iShm;
    ASSERT_GE(iShm, 0);
    for (int iSem : {iSem1, iSem2, iSem3})
        EXPECT_FALSE(NTest::SemaphoreSetExists(iSem)) << iSem;
    bool fShmGone = false;
    for (int i = 0; i < 200 && !fShmGone; ++i, usleep(10000))
        fShmGone = !NTest::SharedMemoryExists(iShm);
    EXPECT_TRUE(fShmGone) << iShm;
}
