#include "linux/restapi.h"

#include "linux/filedesc.h"

#include <cerrno>
#include <cstdio>
#include <sys/wait.h>
#include <unistd.h>

namespace NRestAPI {
namespace {

// A pipe whose ends close themselves.
class CPipe {
public:
    CPipe() {
        if (pipe(m_aiFd) != 0)
            m_aiFd[0] = m_aiFd[1] = -1;
    }
    ~CPipe() {
        CloseRead();
        CloseWrite();
    }
    CPipe(const CPipe&) = delete;
    CPipe& operator=(const CPipe&) = delete;
    bool IsOpen() const { return m_aiFd[0] >= 0; }
    int Read() const { return m_aiFd[0]; }
    int Write() const { return m_aiFd[1]; }
    void CloseRead() { Close(m_aiFd[0]); }
    void CloseWrite() { Close(m_aiFd[1]); }

private:
    static void Close(int& rfd) {
        if (rfd >= 0)
            close(rfd);
        rfd = -1;
    }
    int m_aiFd[2];
};

// Forks a child running curl with the given arguments, its standard input (fChildReads) or
// output connected to the pipe. Returns the child's pid, or -1.
template <typename... TArgs> pid_t StartCurl(CPipe& rPipe, bool fChildReads, TArgs... args) {
    fflush(stdout);
    fflush(stderr);
    pid_t pid = fork();
    if (pid != 0)
        return pid;
    if (fChildReads) {
        rPipe.CloseWrite();
        dup2(rPipe.Read(), STDIN_FILENO);
        rPipe.CloseRead();
    } else {
        rPipe.CloseRead();
        dup2(rPipe.Write(), STDOUT_FILENO);
        rPipe.CloseWrite();
    }
    execlp("curl", "curl", args..., static_cast<char*>(nullptr));
    _exit(127);
}

bool WaitSucceeded(pid_t pid) {
    int iStatus = 0;
    while (waitpid(pid, &iStatus, 0) < 0) {
        if (errno != EINTR)
            return false;
    }
    return WIFEXITED(iStatus) && WEXITSTATUS(iStatus) == 0;
}

} // namespace

bool RestAPICall(const char* url, const void* pData, size_t uiLen) {
    CPipe pipeBody;
    if (!pipeBody.IsOpen())
        return false;
    pid_t pid = StartCurl(pipeBody, true, "--data-binary", "@-", "-H", "Content-Type: application/json", "-XPOST",
                          "-s", "-o", "/dev/null", url);
    if (pid < 0)
        return false;
    pipeBody.CloseRead();
    // A curl that ends before taking the whole body fails the write (SIGPIPE is ignored by
    // the program): the post was not delivered.
    bool fWritten = WriteAll(pipeBody.Write(), static_cast<const char*>(pData), uiLen);
    pipeBody.CloseWrite();
    bool fCurlOk = WaitSucceeded(pid);
    return fWritten && fCurlOk;
}

std::string RestAPIJson(const char* url) {
    CPipe pipeAnswer;
    if (!pipeAnswer.IsOpen())
        return std::string();
    pid_t pid = StartCurl(pipeAnswer, false, "--silent", url);
    if (pid < 0)
        return std::string();
    pipeAnswer.CloseWrite();
    std::string szBody;
    char ach[4096];
    for (;;) {
        ssize_t n = read(pipeAnswer.Read(), ach, sizeof ach);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        szBody.append(ach, static_cast<size_t>(n));
    }
    pipeAnswer.CloseRead();
    return WaitSucceeded(pid) ? szBody : std::string();
}

} // namespace NRestAPI
