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

// Forks a child running curl with the given arguments, with rfdChild as its standard input
// (fChildReads) or output. Returns the child's pid, or -1.
template <typename... TArgs> pid_t StartCurl(CFileDesc &rfdChild, bool fChildReads, TArgs... args) {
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
    // Only the other end is open here besides rfdChild: the pipe's ends close on exec.
    MoveTo(rfdChild, fChildReads ? STDIN_FILENO : STDOUT_FILENO);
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

// One run of curl within maxTime: its exit status, -1 when it was killed, -2 when it could not
// be started or did not take the whole body.
int Attempt(const char *url, const void *pData, size_t uiLen, CTimeInterval maxTime) {
    // curl takes a limit of 0 for none at all; the time left may have wrapped below 0.
    if (maxTime > s_sLimits.total || maxTime == CTimeInterval())
        maxTime = CTimeInterval(1u);
    SPipe sBody = MakePipe("the body of a REST post");
    if (!sBody.IsOpen())
        return -2;
    const std::string cszConnect = Seconds(std::min(s_sLimits.connect, maxTime));
    const std::string cszMax = Seconds(maxTime);
    const pid_t pid = StartCurl(sBody.fdRead, true, "--connect-timeout", cszConnect.c_str(), "--max-time",
                                cszMax.c_str(), "--data-binary", "@-", "-H", "Content-Type: application/json",
                                "-XPOST", "-s", "-o", "/dev/null", url);
    if (pid < 0)
        return -2;
    sBody.fdRead.Reset();
    // A curl that ends before taking the whole body fails the write (SIGPIPE is ignored by
    // the program): the post was not delivered.
    const bool fWritten = WriteAll(sBody.fdWrite.Get(), pData, uiLen);
    sBody.fdWrite.Reset();
    const int iStatus = WaitForCurl(pid);
    return fWritten || iStatus != 0 ? iStatus : -2;
}

std::string AddressOf(const char *url) {
    const std::string sz(url);
    return sz.substr(0, sz.find('/'));
}

void LogUndelivered(const char *url, size_t uiLen, const std::string &cszWhy) {
    WriteSyslogWarning(
        ("Post to " + std::string(url) + " (" + std::to_string(uiLen) + " bytes) not delivered: " + cszWhy)
            .c_str());
}

} // namespace

const SPostLimits &PostLimits() { return s_sLimits; }

void SetPostLimits(const SPostLimits &cLimits) { s_sLimits = cLimits; }

bool RestAPIAttempt(const char *url, const void *pData, size_t uiLen) {
    return Attempt(url, pData, uiLen, s_sLimits.total) == 0;
}

bool RestAPICall(const char *url, const void *pData, size_t uiLen, EUnreachable e) {
    const std::string cszAddress = AddressOf(url);
    if (!s_szUnreachable.empty() && s_sinceUnreachable.Elapsed() >= s_sLimits.total)
        s_szUnreachable.clear();
    if (e == EUnreachable::ceSkip && s_szUnreachable == cszAddress) {
        LogUndelivered(url, uiLen,
                       "not tried, " + cszAddress + " did not take a post " +
                           Seconds(s_sinceUnreachable.Elapsed()) + " s ago");
        return false;
    }
    const CTimeTimer timer;
    int iStatus = -2;
    int iAttempts = 0;
    for (;;) {
        ++iAttempts;
        iStatus = Attempt(url, pData, uiLen, s_sLimits.total - timer.Elapsed());
        if (iStatus == 0) {
            if (s_szUnreachable == cszAddress)
                s_szUnreachable.clear();
            return true;
        }
        // Another attempt only with time left for it after the pause.
        if (iAttempts >= s_sLimits.iAttempts || timer.Elapsed() + s_sLimits.pause >= s_sLimits.total)
            break;
        CTimeTimer::Sleep(s_sLimits.pause);
    }
    LogUndelivered(url, uiLen,
                   std::to_string(iAttempts) + (iAttempts == 1 ? " attempt in " : " attempts in ") +
                       Seconds(timer.Elapsed()) + " s, " +
                       (iStatus >= 0    ? "curl status " + std::to_string(iStatus)
                        : iStatus == -1 ? std::string("curl killed")
                                        : std::string("curl not run")));
    s_szUnreachable = cszAddress;
    s_sinceUnreachable.Reset();
    return false;
}

std::string RestAPIJson(const char *url) {
    SPipe sAnswer = MakePipe("the answer of a REST request");
    if (!sAnswer.IsOpen())
        return std::string();
    const pid_t pid = StartCurl(sAnswer.fdWrite, false, "--silent", url);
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
