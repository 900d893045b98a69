#include "report/runpython.h"

#include "base/baseplatformpaths.h"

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
#include <pthread.h>
#include <stdlib.h>
#include <system_error>
#include <unistd.h>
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

// Writes the bootstrap script to a new file made by mkstemps in szFolder, through the descriptor
// mkstemps returned; gives the file's path. The file is gone again when this fails.
std::string WriteScriptFile(const std::string &szFolder) {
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

// Writes all of it, continuing short writes; the process library retries interrupted ones.
void WriteAll(bp::pipe &rPipe, const char *pData, size_t uiLen) {
    constexpr size_t cuiChunk = 1 << 20;
    while (uiLen > 0) {
        const int iWritten = rPipe.write(pData, static_cast<int>(uiLen < cuiChunk ? uiLen : cuiChunk));
        pData += iWritten;
        uiLen -= static_cast<size_t>(iWritten);
    }
}

} // namespace

CRunPython::CRunPython()
    : m_pin(MakePipe()), m_pout(MakePipe()), m_szTmpNamePy(WriteScriptFile(BasePlatformPaths().szTempFolder)),
      m_szPython3(BasePlatformPaths().szPython3), m_pidOwner(getpid()) {
    try {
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

void CRunPython::EndChild() {
    if (!m_fRunning)
        return;
    m_fRunning = false;
    kill(m_pid, SIGKILL);
    std::error_code ec;
    m_processPython.wait(ec);
}

bool CRunPython::Execute(const std::string &szCmd) {
    if (!IsUsable() || szCmd.size() > UINT32_MAX)
        return false;
    const uint32_t uiLen = static_cast<uint32_t>(szCmd.size());
    try {
        CSigPipeHold hold;
        WriteAll(m_pin, reinterpret_cast<const char *>(&uiLen), sizeof uiLen);
        WriteAll(m_pin, szCmd.data(), szCmd.size());
    } catch (const bp::process_error &e) {
        if (e.code().value() != EPIPE)
            throw;
        EndChild();
        return false;
    }
    bool fOk = false;
    if (!ReadAnswer(fOk)) {
        EndChild();
        return false;
    }
    return fOk;
}

namespace {

constexpr const char *cszOk = "DONE: OK";
constexpr const char *cszFail = "DONE: FAIL";

bool EndsWith(const std::string &csz, const char *cszEnd) {
    const size_t uiLen = std::strlen(cszEnd);
    return csz.size() >= uiLen && csz.compare(csz.size() - uiLen, uiLen, cszEnd) == 0;
}

} // namespace

bool CRunPython::ReadAnswer(bool &rfOk) {
    for (;;) {
        size_t uiEnd;
        while ((uiEnd = m_szPending.find('\n')) != std::string::npos) {
            const std::string szLine = m_szPending.substr(0, uiEnd);
            m_szPending.erase(0, uiEnd + 1);
            // The answer follows whatever the block printed without a line end.
            if (EndsWith(szLine, cszOk) || EndsWith(szLine, cszFail)) {
                rfOk = EndsWith(szLine, cszOk);
                return true;
            }
        }
        // Of a long unfinished line only the end can matter.
        if (m_szPending.size() > 4096)
            m_szPending.erase(0, m_szPending.size() - 16);
        char acBuf[4096];
        const int iRead = m_pout.read(acBuf, sizeof acBuf);
        if (iRead <= 0)
            return false;
        m_szPending.append(acBuf, static_cast<size_t>(iRead));
    }
}

bool CRunPython::Run(const std::string &szCmd) {
    static std::unique_ptr<CRunPython> s_pInstance;
    if (s_pInstance &&
        (!s_pInstance->IsUsable() || s_pInstance->GetPython3() != BasePlatformPaths().szPython3))
        s_pInstance.reset();
    if (!s_pInstance)
        s_pInstance = std::make_unique<CRunPython>();
    return s_pInstance->Execute(szCmd);
}
