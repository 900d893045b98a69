// The analysis control program at rest: `4720analysis --simulate` with the stand-in web application
// on 127.0.0.1:8000, the program's files under a temporary folder (ORV_SIMULATOR_ROOT).
//   - The status query's round trip (request 18, 8 bytes out, 236 bytes back) through the client
//     function, against a raw loopback UDP echo of the same sizes served by a process of its own;
//     the two are sampled in alternating blocks, p50 and p99 of each.
//   - Processor time of all the program's processes (its process group) over a window after the
//     initial atmospheric pressure has been measured, as a share of one core.
//   - Their proportional set size together.
// Every process of the run is kept on one processor. Each figure is printed beside its anchor,
// measured in the same run, and its target. "quick" measures a few seconds and fewer samples
// (for CI, which checks only that the figures come).
// Binds 127.0.0.1:1337 and :8000: run it where no other program uses them.
#include "base/filedesc.h"
#include "base/oserror.h"
#include "launcher.h"
#include "linux/udprequestresponse.h"
#include "operations/udpclientfunctions.h"
#include "operations/uirequestprotocol.h"
#include "procfigures.h"

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <stdexcept>
#include <string>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using TClock = std::chrono::steady_clock;

constexpr size_t cuiQueryBytes = 8;    // id and payload length, no payload
constexpr size_t cuiStatusBytes = 236; // the status record
constexpr int ciBlock = 100;           // samples of one kind in a row
constexpr double cdRoundTripTarget = 1.5;
constexpr double cdCpuTargetPercent = 1.0;
constexpr double cdPssTargetMB = 25.0;

struct SMode {
    int iSamples;     // round trips of each kind
    int iIdleSeconds; // the processor time window
};
constexpr SMode csFull = {20000, 60};
constexpr SMode csQuick = {500, 3};

void SleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

std::string ReadFile(const std::string &cszPath) {
    std::ifstream is(cszPath);
    return std::string((std::istreambuf_iterator<char>(is)), std::istreambuf_iterator<char>());
}

// Waits up to iSeconds for fnDone; false when it never held.
bool WaitFor(int iSeconds, const std::function<bool()> &fnDone) {
    const auto tEnd = TClock::now() + std::chrono::seconds(iSeconds);
    while (!fnDone()) {
        if (TClock::now() >= tEnd)
            return false;
        SleepMs(50);
    }
    return true;
}

// A temporary folder, removed with what it holds.
class CTempFolder {
public:
    CTempFolder() {
        char ach[] = "/tmp/orv-bench-XXXXXX";
        if (mkdtemp(ach) == nullptr)
            throw std::runtime_error(OsErrorText("mkdtemp", ach));
        m_sz = ach;
    }
    ~CTempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(m_sz, ec);
    }
    CTempFolder(const CTempFolder &) = delete;
    CTempFolder &operator=(const CTempFolder &) = delete;
    const std::string &Path() const { return m_sz; }

private:
    std::string m_sz;
};

// A process of its own that answers every datagram of cuiQueryBytes with cuiStatusBytes.
class CEchoServer {
public:
    CEchoServer() : m_fd(socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0)) {
        sockaddr_in sAddr{};
        sAddr.sin_family = AF_INET;
        sAddr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t uiLen = sizeof sAddr;
        if (!m_fd.IsOpen() || bind(m_fd.Get(), reinterpret_cast<sockaddr *>(&sAddr), sizeof sAddr) != 0 ||
            getsockname(m_fd.Get(), reinterpret_cast<sockaddr *>(&m_sAddr), &uiLen) != 0)
            throw std::runtime_error(OsErrorText("bind", "the echo socket"));
        fflush(stdout);
        m_pid = fork();
        if (m_pid < 0)
            throw std::runtime_error(OsErrorText("fork", "the echo server"));
        if (m_pid == 0)
            Serve();
    }
    ~CEchoServer() {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
    CEchoServer(const CEchoServer &) = delete;
    CEchoServer &operator=(const CEchoServer &) = delete;
    const sockaddr_in &Address() const { return m_sAddr; }

private:
    [[noreturn]] void Serve() {
        // Not left behind by a benchmark that is killed.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() == 1)
            _exit(0);
        char achIn[4096], achOut[cuiStatusBytes] = {};
        for (;;) {
            sockaddr_in sFrom{};
            socklen_t uiLen = sizeof sFrom;
            const ssize_t n =
                recvfrom(m_fd.Get(), achIn, sizeof achIn, 0, reinterpret_cast<sockaddr *>(&sFrom), &uiLen);
            if (n == static_cast<ssize_t>(cuiQueryBytes))
                sendto(m_fd.Get(), achOut, sizeof achOut, 0, reinterpret_cast<sockaddr *>(&sFrom), uiLen);
        }
    }

    CFileDesc m_fd;
    sockaddr_in m_sAddr{};
    pid_t m_pid = -1;
};

// The client side of the echo: send, wait, receive, as a query does.
class CEchoClient {
public:
    explicit CEchoClient(const sockaddr_in &csServer) : m_fd(socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0)) {
        if (!m_fd.IsOpen() ||
            connect(m_fd.Get(), reinterpret_cast<const sockaddr *>(&csServer), sizeof csServer) != 0)
            throw std::runtime_error(OsErrorText("connect", "the echo client"));
    }
    bool RoundTrip() {
        char achOut[cuiQueryBytes] = {18}, achIn[cuiStatusBytes];
        if (send(m_fd.Get(), achOut, sizeof achOut, 0) != static_cast<ssize_t>(sizeof achOut))
            return false;
        pollfd sPoll = {m_fd.Get(), POLLIN, 0};
        return poll(&sPoll, 1, 2000) == 1 &&
               recv(m_fd.Get(), achIn, sizeof achIn, 0) == static_cast<ssize_t>(sizeof achIn);
    }

private:
    CFileDesc m_fd;
};

double Percentile(std::vector<double> v, double dShare) {
    std::sort(v.begin(), v.end());
    const size_t ui = static_cast<size_t>(dShare * static_cast<double>(v.size()) + 0.999999);
    return v[std::min(v.size(), std::max<size_t>(ui, 1)) - 1];
}

double MicrosecondsOf(const std::function<void()> &fn) {
    const auto t = TClock::now();
    fn();
    return std::chrono::duration<double, std::micro>(TClock::now() - t).count();
}

// A query that took longer than this had no reply (the client gives up after two seconds).
constexpr double cdLostUs = 1.5e6;

// How many of iQueries status queries the server answered (UDPGetOperationStatus cannot tell a
// reply from its default value).
int StatusReplies(int iQueries) {
    using NUIRequest::TGetOperationStatus;
    int iReplies = 0;
    for (int i = 0; i < iQueries; ++i)
        iReplies += ProcessUDPClient(NUIRequest::ciPort)
                        .SendReq<TGetOperationStatus::TReply>(TGetOperationStatus::ciID)
                        .first;
    return iReplies;
}

bool MeasureRoundTrips(int iSamples) {
    CEchoServer echo;
    CEchoClient client(echo.Address());
    std::vector<double> vdStatus, vdEcho;
    int iLost = 0;
    const int ciReplies = StatusReplies(ciBlock);
    if (ciReplies != ciBlock) {
        fprintf(stderr, "bench-analysisprogram: %d of %d status queries had a reply\n", ciReplies, ciBlock);
        return false;
    }
    for (int i = 0; i < ciBlock; ++i) { // warm-up
        UDPGetOperationStatus();
        client.RoundTrip();
    }
    while (static_cast<int>(vdStatus.size()) < iSamples) {
        for (int i = 0; i < ciBlock; ++i) {
            const double d = MicrosecondsOf([] { UDPGetOperationStatus(); });
            if (d > cdLostUs)
                ++iLost;
            else
                vdStatus.push_back(d);
        }
        for (int i = 0; i < ciBlock; ++i) {
            bool f = false;
            const double d = MicrosecondsOf([&] { f = client.RoundTrip(); });
            if (f)
                vdEcho.push_back(d);
            else
                ++iLost;
        }
        if (iLost > iSamples / 100) {
            fprintf(stderr, "bench-analysisprogram: %d round trips had no reply\n", iLost);
            return false;
        }
    }
    const double dP50 = Percentile(vdStatus, 0.50), dP99 = Percentile(vdStatus, 0.99);
    const double dEchoP50 = Percentile(vdEcho, 0.50), dEchoP99 = Percentile(vdEcho, 0.99);
    printf("status query round trip (id 18, 8 -> 236 bytes), %zu samples: p50 %.1f us, p99 %.1f us\n",
           vdStatus.size(), dP50, dP99);
    printf("raw loopback UDP echo anchor (8 -> 236 bytes), %zu samples: p50 %.1f us, p99 %.1f us\n",
           vdEcho.size(), dEchoP50, dEchoP99);
    printf("ratio status query/raw echo: p50 %.2f, p99 %.2f (target below %.1f); no reply: %d\n",
           dP50 / dEchoP50, dP99 / dEchoP99, cdRoundTripTarget, iLost);
    return true;
}

double CpuPercent(uint64_t uiTicks, double dSeconds) {
    return 100.0 * static_cast<double>(uiTicks) / static_cast<double>(sysconf(_SC_CLK_TCK)) / dSeconds;
}

// Clock ticks each process of the group used since cvStart (all of them for one that came later).
std::vector<std::pair<SGroupMember, uint64_t>> TicksSince(const std::vector<SGroupMember> &cvStart,
                                                          pid_t pgid) {
    std::vector<std::pair<SGroupMember, uint64_t>> v;
    for (const SGroupMember &c : GroupMembers(pgid)) {
        uint64_t uiStart = 0;
        for (const SGroupMember &cStart : cvStart)
            if (cStart.pid == c.pid)
                uiStart = std::min(cStart.uiTicks, c.uiTicks);
        v.emplace_back(c, c.uiTicks - uiStart);
    }
    return v;
}

uint64_t TotalTicks(const std::vector<std::pair<SGroupMember, uint64_t>> &cv) {
    uint64_t ui = 0;
    for (const auto &c : cv)
        ui += c.second;
    return ui;
}

// Processor time of the program's group and of the stand-in's (the anchor) over one window.
void MeasureIdle(pid_t pgidProgram, pid_t pgidStandin, int iSeconds) {
    const std::vector<SGroupMember> cvProgram0 = GroupMembers(pgidProgram),
                                    cvStandin0 = GroupMembers(pgidStandin);
    const auto t0 = TClock::now();
    SleepMs(iSeconds * 1000);
    const auto cvProgram = TicksSince(cvProgram0, pgidProgram),
               cvStandin = TicksSince(cvStandin0, pgidStandin);
    const double dSeconds = std::chrono::duration<double>(TClock::now() - t0).count();
    const double dProgram = CpuPercent(TotalTicks(cvProgram), dSeconds);
    printf("idle CPU of 4720analysis --simulate, %zu processes, %.1f s after the initial P0: %.3f %% of one "
           "core "
           "(one clock tick is %.3f %%)\n",
           cvProgram.size(), dSeconds, dProgram, CpuPercent(1, dSeconds));
    for (const auto &c : cvProgram)
        printf("  process %d (%s%s): %.3f %%\n", static_cast<int>(c.first.pid), c.first.szName.c_str(),
               c.first.pid == pgidProgram ? ", the supervisor" : "", CpuPercent(c.second, dSeconds));
    printf("anchor, the idle stand-in web application over the same window: %.3f %% of one core\n",
           CpuPercent(TotalTicks(cvStandin), dSeconds));
    printf("ratio idle CPU/target %.1f %%: %.3f\n", cdCpuTargetPercent, dProgram / cdCpuTargetPercent);
}

double GroupPssMB(pid_t pgid, bool fEach) {
    uint64_t uiKB = 0;
    for (const SGroupMember &c : GroupMembers(pgid)) {
        const uint64_t cuiKB = PssKB(c.pid);
        if (fEach)
            printf("  process %d (%s%s): %.2f MB\n", static_cast<int>(c.pid), c.szName.c_str(),
                   c.pid == pgid ? ", the supervisor" : "", static_cast<double>(cuiKB) / 1024.0);
        uiKB += cuiKB;
    }
    return static_cast<double>(uiKB) / 1024.0;
}

void MeasurePss(pid_t pgidProgram, pid_t pgidStandin) {
    printf("PSS of 4720analysis --simulate, each process:\n");
    const double dProgramMB = GroupPssMB(pgidProgram, true);
    const double dStandinMB = GroupPssMB(pgidStandin, false);
    printf("PSS of 4720analysis --simulate, all processes together: %.2f MB\n", dProgramMB);
    printf("anchor, PSS of the stand-in web application (one python3): %.2f MB\n", dStandinMB);
    printf("ratio PSS/target %.0f MB: %.3f; PSS/anchor: %.2f\n", cdPssTargetMB, dProgramMB / cdPssTargetMB,
           dProgramMB / dStandinMB);
}

// The idle process logs this once it has measured the atmospheric pressure after start-up.
bool InitialP0Logged(const NLauncher::CSimulatedInstrument &cInstrument) {
    for (const NLauncher::SRecordedRequest &c : cInstrument.Requests())
        if (c.szBody.find("Instrument initialized.") != std::string::npos)
            return true;
    return false;
}

// What went wrong at the stop ("" when the program ended with 0 and nothing is left).
std::string StopFault(NLauncher::CSimulatedInstrument &rInstrument) {
    const NLauncher::SStopResult cs = rInstrument.Stop();
    std::string sz;
    if (!cs.sProgramEnd.fEnded)
        sz = "4720analysis did not end on SIGTERM";
    else if (!cs.sProgramEnd.fExited || cs.sProgramEnd.iExitStatus != 0)
        sz = "4720analysis ended with status " + std::to_string(cs.sProgramEnd.iExitStatus) + ", signal " +
             std::to_string(cs.sProgramEnd.iSignal);
    if (!cs.szLeft.empty())
        sz += (sz.empty() ? "" : "; ") + ("left running: " + cs.szLeft);
    return sz;
}

int Run(const SMode &csMode) {
    // Every process of the run on the processor the benchmark started on: a round trip then
    // costs the same wake-ups on either path, wherever the scheduler would have put the servers.
    cpu_set_t sCpu;
    CPU_ZERO(&sCpu);
    CPU_SET(sched_getcpu(), &sCpu);
    sched_setaffinity(0, sizeof sCpu, &sCpu);
    CTempFolder temp;
    NLauncher::SLaunchOptions sOptions;
    sOptions.szAnalysisProgram = ORV_ANALYSIS_PROGRAM;
    sOptions.szStandinScript = ORV_WEBAPP_STANDIN;
    sOptions.szWorkFolder = temp.Path();
    NLauncher::CSimulatedInstrument instrument(sOptions);
    const pid_t cpgidProgram = instrument.Program().Pid(), cpgidStandin = instrument.Standin().Pid();
    const auto cfnRunning = [&] { return !instrument.Program().Wait(0).fEnded; };
    std::string szFault;
    if (!instrument.WaitReady(30000))
        szFault = "4720analysis did not answer on port 1337";
    if (szFault.empty()) {
        UDPSetConfig(false, 20.0f);
        if (!WaitFor(180, [&] { return InitialP0Logged(instrument) || !cfnRunning(); }) || !cfnRunning())
            szFault = "4720analysis did not log the initial P0";
    }
    bool fMeasured = false;
    if (szFault.empty()) {
        MeasureIdle(cpgidProgram, cpgidStandin, csMode.iIdleSeconds);
        MeasurePss(cpgidProgram, cpgidStandin);
        fMeasured = MeasureRoundTrips(csMode.iSamples);
    }
    const std::string cszStop = StopFault(instrument);
    szFault += (szFault.empty() || cszStop.empty() ? "" : "; ") + cszStop;
    if (!szFault.empty()) {
        fprintf(stderr, "bench-analysisprogram: %s. Its output:\n%s", szFault.c_str(),
                ReadFile(instrument.ProgramLog()).c_str());
        return 1;
    }
    return fMeasured ? 0 : 1;
}

} // namespace

int main(int argc, char *argv[]) {
    signal(SIGPIPE, SIG_IGN);
    const bool cfQuick = argc > 1 && strcmp(argv[1], "quick") == 0;
    try {
        return Run(cfQuick ? csQuick : csFull);
    } catch (const std::exception &e) { // a start that failed: CLaunchError says why
        fprintf(stderr, "bench-analysisprogram: %s\n", e.what());
        return 1;
    }
}
