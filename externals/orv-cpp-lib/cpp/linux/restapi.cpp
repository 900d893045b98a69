#include "linux/restapi.h"

#include "base/orvsyslog.h"
#include "base/oserror.h"
#include "base/timetimer.h"
#include "linux/filedesc.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace NRestAPI {
namespace {

SPostLimits s_sLimits;
// The address (host:port) whose last post was not delivered, and since when; empty when none.
std::string s_szUnreachable;
CTimeTimer s_sinceUnreachable;

// In the child: makes rfd the descriptor iTarget, kept open across exec.
void MoveTo(CFileDesc &rfd, int iTarget) {
    if (rfd.Get() == iTarget) {
        fcntl(iTarget, F_SETFD, 0);
        rfd.Release();
    } else {
        dup2(rfd.Get(), iTarget); // the copy does not inherit close-on-exec
        rfd.Reset();
    }
}

// Forks a child running curl with the given arguments, with *pfdIn as its standard input and
// *pfdOut as its standard output where given. Returns the child's pid, or -1.
template <typename... TArgs> pid_t StartCurl(CFileDesc *pfdIn, CFileDesc *pfdOut, TArgs... args) {
    fflush(stdout);
    fflush(stderr);
    const pid_t pidParent = getpid();
    const pid_t pid = fork();
    if (pid < 0)
        ReportOsError("fork", "curl");
    if (pid != 0)
        return pid;
    // A post ends with the process that made it.
    prctl(PR_SET_PDEATHSIG, SIGKILL, 0L, 0L, 0L);
    if (getppid() != pidParent)
        _exit(127);
    // Only the other ends are open here besides these: the pipes' ends close on exec.
    if (pfdIn)
        MoveTo(*pfdIn, STDIN_FILENO);
    if (pfdOut)
        MoveTo(*pfdOut, STDOUT_FILENO);
    execlp("curl", "curl", args..., static_cast<char *>(nullptr));
    _exit(127);
}

// curl's exit status; -1 when it was killed or could not be waited for.
int WaitForCurl(pid_t pid) {
    int iStatus = 0;
    if (RetryInterrupted([&] { return waitpid(pid, &iStatus, 0); }) < 0)
        return -1;
    return WIFEXITED(iStatus) ? WEXITSTATUS(iStatus) : -1;
}

std::string Seconds(CTimeInterval c) {
    char ach[32];
    snprintf(ach, sizeof ach, "%u.%03u", c.Seconds(), c.MilliSeconds() % 1000u);
    return ach;
}

std::string AddressOf(const char *url) {
    const std::string sz(url);
    return sz.substr(0, sz.find('/'));
}

} // namespace

const SPostLimits &PostLimits() { return s_sLimits; }

void SetPostLimits(const SPostLimits &cLimits) { s_sLimits = cLimits; }

bool CPostAttempt::Start(const char *url, const void *pData, size_t uiLen, CTimeInterval maxTime) {
    Kill();
    // curl takes a limit of 0 for none at all; the time left may have wrapped below 0.
    if (maxTime > s_sLimits.total || maxTime == CTimeInterval())
        maxTime = CTimeInterval(1u);
    // The body's pipe first: with no standard input it takes descriptor 0, where curl wants it.
    SPipe sBody = MakePipe("the body of a REST post");
    SPipe sEnd = MakePipe("the end of a REST post");
    if (!sBody.IsOpen() || !sEnd.IsOpen())
        return false;
    const std::string cszConnect = Seconds(std::min(s_sLimits.connect, maxTime));
    const std::string cszMax = Seconds(maxTime);
    const pid_t pid = StartCurl(&sBody.fdRead, &sEnd.fdWrite, "--connect-timeout", cszConnect.c_str(),
                                "--max-time", cszMax.c_str(), "--data-binary", "@-", "-H",
                                "Content-Type: application/json", "-XPOST", "-s", "-o", "/dev/null", url);
    if (pid < 0)
        return false;
    m_pid = pid;
    m_pidOwner = getpid();
    m_fdEnd = std::move(sEnd.fdRead);
    sBody.fdRead.Reset();
    sEnd.fdWrite.Reset();
    // A curl that ends before taking the whole body fails the write (SIGPIPE is ignored by
    // the program): the post was not delivered.
    m_fWritten = WriteAll(sBody.fdWrite.Get(), pData, uiLen);
    return true;
}

int CPostAttempt::Finish() {
    if (!IsUnderWay())
        return -2;
    const int iStatus = WaitForCurl(m_pid);
    m_pid = -1;
    m_fdEnd.Reset();
    return m_fWritten || iStatus != 0 ? iStatus : -2;
}

void CPostAttempt::Kill() {
    // A forked copy of the process that started curl must not end it.
    if (!IsUnderWay() || m_pidOwner != getpid())
        return;
    kill(m_pid, SIGKILL);
    Finish();
}

bool SkipWhileUnreachable(const char *url, size_t uiLen) {
    if (!s_szUnreachable.empty() && s_sinceUnreachable.Elapsed() >= s_sLimits.total)
        s_szUnreachable.clear();
    const std::string cszAddress = AddressOf(url);
    if (s_szUnreachable != cszAddress)
        return false;
    LogUndelivered(url, uiLen,
                   "not tried, " + cszAddress + " did not take a post " +
                       Seconds(s_sinceUnreachable.Elapsed()) + " s ago");
    return true;
}

bool MayTryAgain(int iAttempts, CTimeInterval elapsed) {
    return iAttempts < s_sLimits.iAttempts && elapsed + s_sLimits.pause < s_sLimits.total;
}

void PostDelivered(const char *url) {
    if (s_szUnreachable == AddressOf(url))
        s_szUnreachable.clear();
}

void PostNotDelivered(const char *url, size_t uiLen, int iAttempts, CTimeInterval elapsed, int iStatus) {
    LogUndelivered(url, uiLen,
                   std::to_string(iAttempts) + (iAttempts == 1 ? " attempt in " : " attempts in ") +
                       Seconds(elapsed) + " s, " +
                       (iStatus >= 0    ? "curl status " + std::to_string(iStatus)
                        : iStatus == -1 ? std::string("curl killed")
                                        : std::string("curl not run")));
    s_szUnreachable = AddressOf(url);
    s_sinceUnreachable.Reset();
}

void LogUndelivered(const char *url, size_t uiLen, const std::string &cszWhy) {
    WriteSyslogWarning(
        ("Post to " + std::string(url) + " (" + std::to_string(uiLen) + " bytes) not delivered: " + cszWhy)
            .c_str());
}

bool RestAPIAttempt(const char *url, const void *pData, size_t uiLen) {
    CPostAttempt c;
    return c.Start(url, pData, uiLen, s_sLimits.total) && c.Finish() == 0;
}

bool RestAPICall(const char *url, const void *pData, size_t uiLen, EUnreachable e) {
    if (e == EUnreachable::ceSkip && SkipWhileUnreachable(url, uiLen))
        return false;
    const CTimeTimer timer;
    int iStatus = -2;
    int iAttempts = 0;
    for (;;) {
        ++iAttempts;
        CPostAttempt c;
        iStatus = c.Start(url, pData, uiLen, s_sLimits.total - timer.Elapsed()) ? c.Finish() : -2;
        if (iStatus == 0) {
            PostDelivered(url);
            return true;
        }
        if (!MayTryAgain(iAttempts, timer.Elapsed()))
            break;
        CTimeTimer::Sleep(s_sLimits.pause);
    }
    PostNotDelivered(url, uiLen, iAttempts, timer.Elapsed(), iStatus);
    return false;
}

std::string RestAPIJson(const char *url) {
    SPipe sAnswer = MakePipe("the answer of a REST request");
    if (!sAnswer.IsOpen())
        return std::string();
    const pid_t pid = StartCurl(nullptr, &sAnswer.fdWrite, "--silent", url);
    if (pid < 0)
        return std::string();
    sAnswer.fdWrite.Reset();
    std::string szBody;
    char ach[4096];
    ssize_t n;
    while ((n = RetryInterrupted([&] { return read(sAnswer.fdRead.Get(), ach, sizeof ach); })) > 0) {
        if (szBody.size() + static_cast<size_t>(n) > cuiMaxBody) {
            kill(pid, SIGKILL); // our own child: nothing it still sends is taken
            WaitForCurl(pid);
            return std::string();
        }
        szBody.append(ach, static_cast<size_t>(n));
    }
    sAnswer.fdRead.Reset();
    return WaitForCurl(pid) == 0 ? szBody : std::string();
}

} // namespace NRestAPI
