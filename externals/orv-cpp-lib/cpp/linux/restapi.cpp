#include "linux/restapi.h"

#include "base/oserror.h"
#include "linux/filedesc.h"

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace NRestAPI {
namespace {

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
    const pid_t pid = fork();
    if (pid < 0)
        ReportOsError("fork", "curl");
    if (pid != 0)
        return pid;
    // Only the other end is open here besides rfdChild: the pipe's ends close on exec.
    MoveTo(rfdChild, fChildReads ? STDIN_FILENO : STDOUT_FILENO);
    execlp("curl", "curl", args..., static_cast<char *>(nullptr));
    _exit(127);
}

bool WaitSucceeded(pid_t pid) {
    int iStatus = 0;
    if (RetryInterrupted([&] { return waitpid(pid, &iStatus, 0); }) < 0)
        return false;
    return WIFEXITED(iStatus) && WEXITSTATUS(iStatus) == 0;
}

} // namespace

bool RestAPICall(const char *url, const void *pData, size_t uiLen) {
    SPipe sBody = MakePipe("the body of a REST post");
    if (!sBody.IsOpen())
        return false;
    const pid_t pid = StartCurl(sBody.fdRead, true, "--data-binary", "@-", "-H",
                                "Content-Type: application/json", "-XPOST", "-s", "-o", "/dev/null", url);
    if (pid < 0)
        return false;
    sBody.fdRead.Reset();
    // A curl that ends before taking the whole body fails the write (SIGPIPE is ignored by
    // the program): the post was not delivered.
    const bool fWritten = WriteAll(sBody.fdWrite.Get(), pData, uiLen);
    sBody.fdWrite.Reset();
    const bool fCurlOk = WaitSucceeded(pid);
    return fWritten && fCurlOk;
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
            WaitSucceeded(pid);
            return std::string();
        }
        szBody.append(ach, static_cast<size_t>(n));
    }
    sAnswer.fdRead.Reset();
    return WaitSucceeded(pid) ? szBody : std::string();
}

} // namespace NRestAPI
