// The program as a whole: how it waits for the web application, what it tells it, and how it
// ends when a child dies or it is asked to stop.
#include "operations/udpclientfunctions.h"
#include "operations/uirequestprotocol.h"
#include "runningprogram.h"
#include "testsupport.h"
#include "webappstandin.h"

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

using TClock = std::chrono::steady_clock;

// Listens on 127.0.0.1:iPort and closes every connection without an answer, so that each post
// to it fails; notes when each came and its request line.
class CRefusingListener {
public:
    struct SAttempt {
        TClock::time_point t;
        std::string szRequestLine;
    };

    explicit CRefusingListener(int iPort) : m_fd(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        const int iOn = 1;
        setsockopt(m_fd.Get(), SOL_SOCKET, SO_REUSEADDR, &iOn, sizeof iOn);
        sockaddr_in sAddr{};
        sAddr.sin_family = AF_INET;
        sAddr.sin_port = htons(static_cast<uint16_t>(iPort));
        sAddr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        m_fListening = bind(m_fd.Get(), reinterpret_cast<const sockaddr *>(&sAddr), sizeof sAddr) == 0 &&
                       listen(m_fd.Get(), 8) == 0;
        m_thread = std::thread([this] { Serve(); });
    }
    ~CRefusingListener() { Stop(); }

    bool IsListening() const { return m_fListening; }
    void Stop() {
        m_fStop = true;
        if (m_thread.joinable())
            m_thread.join();
        m_fd.Reset();
    }
    std::vector<SAttempt> Attempts() {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_vAttempts;
    }

private:
    void Serve() {
        while (!m_fStop) {
            pollfd sPoll{m_fd.Get(), POLLIN, 0};
            if (poll(&sPoll, 1, 50) <= 0)
                continue;
            const CFileDesc fdConn(accept4(m_fd.Get(), nullptr, nullptr, SOCK_CLOEXEC));
            if (!fdConn.IsOpen())
                continue;
            SAttempt sAttempt{TClock::now(), ""};
            pollfd sRead{fdConn.Get(), POLLIN, 0};
            char ach[2048];
            if (poll(&sRead, 1, 1000) > 0) {
                const ssize_t n = recv(fdConn.Get(), ach, sizeof ach, 0);
                const std::string sz(ach, n > 0 ? static_cast<size_t>(n) : 0);
                sAttempt.szRequestLine = sz.substr(0, sz.find("\r\n"));
            }
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_vAttempts.push_back(sAttempt);
        }
    }

    CFileDesc m_fd;
    bool m_fListening = false;
    std::atomic<bool> m_fStop{false};
    std::mutex m_mutex;
    std::vector<SAttempt> m_vAttempts;
    std::thread m_thread;
};

double Seconds(TClock::duration d) { return std::chrono::duration<double>(d).count(); }

// UDPIsReady() turns true within iTimeoutMs.
bool WaitReady(int iTimeoutMs) {
    const auto tEnd = TClock::now() + std::chrono::milliseconds(iTimeoutMs);
    while (TClock::now() < tEnd)
        if (UDPIsReady())
            return true;
    return false;
}

// The program and the objects it made, once it answers on the UDP port.
bool HoldAndCheckObjects(CRunningProgram &rProgram) {
    const bool fOwnIpc = rProgram.Ipc().Hold(rProgram.Pid());
    if (fOwnIpc) {
        EXPECT_GE(rProgram.Ipc().Objects().size(), 4u);
    }
    EXPECT_TRUE(rProgram.Fifos().size() >= 1u);
    return fOwnIpc;
}

} // namespace

// Until the web application answers, the log channel asks about once a second; once it answers,
// "Running Simulator." has been printed first, the processes start and about 3 s later the empty
// /rest/init_anal/ is posted; the server then answers. SIGTERM ends the program with status 0 and
// leaves nothing behind.
TEST(FixedPortAnalysisProgramSupervision, WaitsForTheWebApplicationThenEndsCleanlyOnSIGTERM) {
    CRefusingListener refusing(8000);
    ASSERT_TRUE(refusing.IsListening());
    CRunningProgram program;
    // A sanitized program on a loaded machine may take seconds to its first question: the asking
    // is timed from that one.
    ASSERT_TRUE(NTest::WaitFor([&] { return !refusing.Attempts().empty(); }, 20000)) << program.Output();
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    refusing.Stop();
    NTest::CWebAppStandin web(8000);
    const auto vInit = web.WaitForPosts("/rest/init_anal/", 1, 20000);
    ASSERT_EQ(vInit.size(), 1u) << program.Output();

    const std::vector<CRefusingListener::SAttempt> vAttempts = refusing.Attempts();
    EXPECT_GE(vAttempts.size(), 2u);
    EXPECT_LE(vAttempts.size(), 4u);
    for (size_t i = 0; i < vAttempts.size(); ++i) {
        EXPECT_EQ(vAttempts[i].szRequestLine, "POST /rest/log_query/get_log_to_show/ HTTP/1.1");
        if (i > 0) {
            EXPECT_GE(Seconds(vAttempts[i].t - vAttempts[i - 1].t), 0.9);
            EXPECT_LE(Seconds(vAttempts[i].t - vAttempts[i - 1].t), 2.0);
        }
    }
    const std::vector<NTest::SWebPost> vPosts = web.Posts();
    ASSERT_GE(vPosts.size(), 2u);
    EXPECT_EQ(vPosts[0].szPath, "/rest/log_query/get_log_to_show/");
    EXPECT_EQ(web.Posts("/rest/log_query/get_log_to_show/").size(), 1u);
    EXPECT_EQ(vInit[0].szBody, "");
    EXPECT_GE(vInit[0].dTime - vPosts[0].dTime, 2.0);
    EXPECT_LE(vInit[0].dTime - vPosts[0].dTime, 6.0);
    for (const NTest::SWebPost &c : vPosts)
        EXPECT_TRUE(c.fKnown && c.fJson) << c.szPath << " " << c.szBody;
    EXPECT_EQ(program.Output().rfind("Running Simulator.\n", 0), 0u) << program.Output();
    EXPECT_TRUE(WaitReady(10000));
    const bool fOwnIpc = HoldAndCheckObjects(program);

    ASSERT_TRUE(program.Process().Signal(SIGTERM));
    ExpectCleanEnd(program, fOwnIpc);
}

// A child that dies (here the UDP request server, killed from outside) ends the supervision: the
// others are killed, the program ends with status 2 (a failure) and leaves nothing behind.
TEST(FixedPortAnalysisProgramSupervision, TheServerChildKilledEndsTheProgramCleanly) {
    NTest::CWebAppStandin web(8000);
    CRunningProgram program;
    ASSERT_EQ(web.WaitForPosts("/rest/init_anal/", 1, 20000).size(), 1u) << program.Output();
    ASSERT_TRUE(WaitReady(10000));
    const bool fOwnIpc = HoldAndCheckObjects(program);
    const pid_t pidServer = program.UdpServerPid(NUIRequest::ciPort);
    ASSERT_GT(pidServer, 0);
    ASSERT_NE(pidServer, program.Pid());

    ASSERT_EQ(kill(pidServer, SIGKILL), 0);
    ExpectCleanEnd(program, fOwnIpc, 2);
    EXPECT_FALSE(UDPIsReady());
}

// A stop while the program builds and starts its processes (after the web application answered,
// before init_anal) is taken once supervision begins: status 0, nothing left behind.
TEST(FixedPortAnalysisProgramSupervision, SIGTERMDuringTheStartEndsCleanly) {
    NTest::CWebAppStandin web(8000);
    CRunningProgram program;
    ASSERT_EQ(web.WaitForPosts("/rest/log_query/get_log_to_show/", 1, 20000).size(), 1u) << program.Output();
    const bool fOwnIpc = program.Ipc().Hold(program.Pid());
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_TRUE(program.Process().Signal(SIGTERM));
    ExpectCleanEnd(program, fOwnIpc);
}
