#pragma once
// Helpers for tests with forked processes: a pipe through which children report lines to the
// test, and a guard that ends a started child by its pid.

#include "linux/filedesc.h"

#include <poll.h>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace NTest {

class CReportPipe {
public:
    CReportPipe() {
        int aiFd[2];
        if (pipe(aiFd) == 0) {
            m_fdRead.Reset(aiFd[0]);
            m_fdWrite.Reset(aiFd[1]);
        }
    }
    // One line, written at once (short lines never interleave).
    void Send(const std::string &cszLine) const {
        WriteAll(m_fdWrite.Get(), (cszLine + "\n").data(), cszLine.size() + 1);
    }
    // The next line, or "<timeout>" when none comes within iTimeoutMs.
    std::string Next(int iTimeoutMs = 10000) {
        for (;;) {
            size_t uiEnd = m_szBuffer.find('\n');
            if (uiEnd != std::string::npos) {
                std::string sz = m_szBuffer.substr(0, uiEnd);
                m_szBuffer.erase(0, uiEnd + 1);
                return sz;
            }
            pollfd pfd = {m_fdRead.Get(), POLLIN, 0};
            if (poll(&pfd, 1, iTimeoutMs) <= 0)
                return "<timeout>";
            char ach[4096];
            ssize_t n = read(m_fdRead.Get(), ach, sizeof ach);
            if (n <= 0)
                return "<closed>";
            m_szBuffer.append(ach, static_cast<size_t>(n));
        }
    }

private:
    CFileDesc m_fdRead, m_fdWrite;
    std::string m_szBuffer;
};

// Kills and reaps the child iPID on destruction (when it is still running).
class CChildGuard {
public:
    explicit CChildGuard(pid_t pid) : m_pid(pid) {}
    ~CChildGuard() {
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
    }
    CChildGuard(const CChildGuard &) = delete;
    CChildGuard &operator=(const CChildGuard &) = delete;

private:
    pid_t m_pid;
};

} // namespace NTest
