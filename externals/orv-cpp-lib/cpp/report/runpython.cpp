#include "report/runpython.h"

#include "base/baseplatformpaths.h"
#include "base/orvsyslog.h"
#include "base/retryinterrupted.h"
#include "base/timetimer.h"
#include "report/renderfolder.h"

#include <algorithm>
#include <boost/process/args.hpp>
#include <boost/process/exception.hpp>
#include <boost/process/exe.hpp>
#include <boost/process/io.hpp>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <pthread.h>
#include <stdlib.h>
#include <system_error>
#include <unistd.h>
#include <utility>
#include <vector>

namespace bp = boost::process;

const char *const CRunPython::cszBootstrap = "import sys, struct\n"
                                             "while True:\n"
                                             "    try:\n"
                                             "        len_buf = sys.stdin.buffer.read(4)\n"
                                             "        len = struct.unpack('I', len_buf)[0]\n"
                                             "        cmd = sys.stdin.buffer.read(len)\n"
                                             "        exec(cmd)\n"
                                             "        print('DONE: OK')\n"
                                             "    except:\n"
                                             "        print('DONE: FAIL')\n";

namespace {

[[noreturn]] void ThrowProcessError(const char *cszWhat, int iErr = errno) {
    throw bp::process_error(std::error_code(iErr, std::system_category()), cszWhat);
}

// Both ends closed on exec: the child gets only the ends made its standard input and output, and
// no program started later holds the child's pipes open.
bp::pipe MakePipe() {
    int afd[2];
    if (pipe2(afd, O_CLOEXEC) != 0)
        ThrowProcessError("pipe(2) failed");
    return bp::pipe(afd[0], afd[1]);
}

// Writes the bootstrap script to a new file made by mkstemps in the rendering folder, through the
// descriptor mkstemps returned; gives the file's path. The file is gone again when this fails.
std::string WriteScriptFile() {
    const std::string szFolder = NRenderFolder::Path();
    if (szFolder.empty())
        ThrowProcessError("mkdtemp failed");
    std::string szPath = szFolder + "/orv-run-pythonXXXXXX.py";
    const int fd = mkostemps(szPath.data(), 3, O_CLOEXEC);
    if (fd < 0)
        ThrowProcessError("mkstemps failed");
    FILE *pFile = fdopen(fd, "w");
    if (!pFile) {
        const int iErr = errno;
        close(fd);
        unlink(szPath.c_str());
        ThrowProcessError("fdopen failed", iErr);
    }
    const bool fWritten = fputs(CRunPython::cszBootstrap, pFile) >= 0;
    const int iErr = errno;
    if (fclose(pFile) != 0 || !fWritten) {
        unlink(szPath.c_str());
        ThrowProcessError("writing the python3 script failed", fWritten ? errno : iErr);
    }
    return szPath;
}

// Holds SIGPIPE back from this thread while it lives, so that a write to a child that has ended
// fails with EPIPE instead of ending the process whatever SIGPIPE's disposition; a SIGPIPE raised
// meanwhile is taken away again.
class CSigPipeHold {
public:
    CSigPipeHold() {
        sigemptyset(&m_set);
        sigaddset(&m_set, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &m_set, &m_old);
        sigset_t pending;
        sigpending(&pending);
        m_fWasPending = sigismember(&pending, SIGPIPE) == 1;
    }
    ~CSigPipeHold() {
        sigset_t pending;
        sigpending(&pending);
        if (!m_fWasPending && sigismember(&pending, SIGPIPE) == 1) {
            const timespec sZero{0, 0};
            while (sigtimedwait(&m_set, nullptr, &sZero) < 0 && errno == EINTR) {
            }
        }
        pthread_sigmask(SIG_SETMASK, &m_old, nullptr);
    }
    CSigPipeHold(const CSigPipeHold &) = delete;
    CSigPipeHold &operator=(const CSigPipeHold &) = delete;

private:
    sigset_t m_set;
    sigset_t m_old;
    bool m_fWasPending = false;
};

CTimeInterval &TimeLimitSetting() {
    static CTimeInterval s_limit = CTimeInterval::Sec(20u);
    return s_limit;
}

// Waits until fd is ready for iEvents (or has an error or hang-up to report): false when the
// time limit, counted from cStarted, passes first. Asks CTimeTimer how long it may block, so that
// a test clock can pass the wait.
bool WaitReady(int fd, short iEvents, const CTimeTimer &cStarted) {
    const CTimeInterval limit = CRunPython::TimeLimit();
    for (;;) {
        const CTimeInterval elapsed = cStarted.Elapsed();
        if (elapsed.MilliSeconds() >= limit.MilliSeconds())
            return false;
        const CTimeInterval left(limit.MilliSeconds() - elapsed.MilliSeconds());
        pollfd sPoll{fd, iEvents, 0};
        const uint32_t uiMs = CTimeTimer::RealWaitTime(left).MilliSeconds();
        const int iReady = poll(&sPoll, 1, static_cast<int>(std::min<uint32_t>(uiMs, INT32_MAX)));
        if (iReady > 0)
            return true;
        if (iReady == 0)
            CTimeTimer::PassIdleWait(left);
        else if (errno != EINTR)
            ThrowProcessError("poll failed");
    }
}

} // namespace

CRunPython::CRunPython()
    : m_pin(MakePipe()), m_pout(MakePipe()), m_szTmpNamePy(WriteScriptFile()),
      m_szPython3(BasePlatformPaths().szPython3), m_pidOwner(getpid()) {
    try {
        // Only this process's end: a child that stops reading cannot block a write past the
        // time limit.
        if (fcntl(m_pin.native_sink(), F_SETFL, fcntl(m_pin.native_sink(), F_GETFL) | O_NONBLOCK) != 0)
            ThrowProcessError("fcntl failed");
        m_processPython =
            bp::child(bp::exe = m_szPython3, bp::args = std::vector<std::string>{"-u", m_szTmpNamePy},
                      bp::std_in<m_pin, bp::std_out> m_pout);
    } catch (...) {
        unlink(m_szTmpNamePy.c_str());
        throw;
    }
    m_pid = m_processPython.id();
    m_fRunning = true;
}

CRunPython::~CRunPython() {
    if (getpid() != m_pidOwner) {
        m_processPython.detach();
        return;
    }
    EndChild();
    unlink(m_szTmpNamePy.c_str());
}

bool CRunPython::IsUsable() const { return m_fRunning && getpid() == m_pidOwner; }

CTimeInterval CRunPython::TimeLimit() { return TimeLimitSetting(); }

void CRunPython::SetTimeLimit(CTimeInterval limit) { TimeLimitSetting() = limit; }

void CRunPython::EndChild() {
    if (!m_fRunning)
        return;
    m_fRunning = false;
    kill(m_pid, SIGKILL);
    std::error_code ec;
    m_processPython.wait(ec);
}

bool CRunPython::ChildRuns() {
    std::error_code ec;
    if (m_fRunning && !m_processPython.running(ec))
        m_fRunning = false; // reaped by running()
    return m_fRunning;
}

bool CRunPython::Execute(const std::string &szCmd) { return ExecuteBlock(szCmd) == ceOk; }

CRunPython::EOutcome CRunPython::ExecuteBlock(const std::string &szCmd) {
    if (!IsUsable() || szCmd.size() > UINT32_MAX)
        return ceFailed;
    if (!ChildRuns())
        return ceEnded;
    const CTimeTimer started;
    EOutcome eOutcome = WriteFrame(szCmd, started);
    if (eOutcome == ceOk)
        eOutcome = ReadAnswer(started);
    if (eOutcome == ceTimedOut) {
        const std::string szText = "python3 child " + std::to_string(m_pid) + " gave no answer within " +
                                   std::to_string(TimeLimit().MilliSeconds()) + " ms: killed";
        WriteSyslogErr(szText.c_str());
    }
    if (eOutcome == ceTimedOut || eOutcome == ceEnded)
        EndChild();
    return eOutcome;
}

CRunPython::EOutcome CRunPython::WriteFrame(const std::string &szCmd, const CTimeTimer &cStarted) {
    const uint32_t uiLen = static_cast<uint32_t>(szCmd.size());
    const std::pair<const char *, size_t> aParts[] = {{reinterpret_cast<const char *>(&uiLen), sizeof uiLen},
                                                      {szCmd.data(), szCmd.size()}};
    const int fd = m_pin.native_sink();
    const CSigPipeHold hold;
    for (auto [p, uiLeft] : aParts) {
        while (uiLeft > 0) {
            const ssize_t iWritten = write(fd, p, uiLeft);
            if (iWritten > 0) {
                p += iWritten;
                uiLeft -= static_cast<size_t>(iWritten);
            } else if (errno == EPIPE) {
                return ceEnded;
            } else if (errno == EAGAIN) {
                if (!WaitReady(fd, POLLOUT, cStarted))
                    return ceTimedOut;
            } else if (errno != EINTR) {
                ThrowProcessError("write failed");
            }
        }
    }
    return ceOk;
}

namespace {

constexpr const char *cszOk = "DONE: OK";
constexpr const char *cszFail = "DONE: FAIL";

bool EndsWith(const std::string &csz, const char *cszEnd) {
    const size_t uiLen = std::strlen(cszEnd);
    return csz.size() >= uiLen && csz.compare(csz.size() - uiLen, uiLen, cszEnd) == 0;
}

} // namespace

CRunPython::EOutcome CRunPython::ReadAnswer(const CTimeTimer &cStarted) {
    const int fd = m_pout.native_source();
    for (;;) {
        size_t uiEnd;
        while ((uiEnd = m_szPending.find('\n')) != std::string::npos) {
            const std::string szLine = m_szPending.substr(0, uiEnd);
            m_szPending.erase(0, uiEnd + 1);
            // The answer follows whatever the block printed without a line end.
            if (EndsWith(szLine, cszOk))
                return ceOk;
            if (EndsWith(szLine, cszFail))
                return ceFailed;
        }
        // Of a long unfinished line only the end can matter.
        if (m_szPending.size() > 4096)
            m_szPending.erase(0, m_szPending.size() - 16);
        if (!WaitReady(fd, POLLIN, cStarted))
            return ceTimedOut;
        char acBuf[4096];
        const ssize_t iRead = RetryInterrupted([&] { return read(fd, acBuf, sizeof acBuf); });
        if (iRead <= 0)
            return ceEnded;
        m_szPending.append(acBuf, static_cast<size_t>(iRead));
    }
}

bool CRunPython::Run(const std::string &szCmd) {
    static std::unique_ptr<CRunPython> s_pInstance;
    for (int iTry = 0;; ++iTry) {
        if (s_pInstance && (!s_pInstance->IsUsable() || !s_pInstance->ChildRuns() ||
                            s_pInstance->GetPython3() != BasePlatformPaths().szPython3))
            s_pInstance.reset();
        if (!s_pInstance)
            s_pInstance = std::make_unique<CRunPython>();
        // A child killed just before the block came may have read it and ended without running
        // it: the block goes to a new child once.
        const EOutcome eOutcome = s_pInstance->ExecuteBlock(szCmd);
        if (eOutcome != ceEnded || iTry > 0)
            return eOutcome == ceOk;
    }
}
