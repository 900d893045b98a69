#include "linux/instancelock.h"

#include "base/oserror.h"
#include "base/timetimer.h"

#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// The process id in the file, 0 when there is none.
pid_t ReadHolder(int fd) {
    char ach[32] = {};
    const ssize_t n = RetryInterrupted([&] { return pread(fd, ach, sizeof ach - 1, 0); });
    if (n <= 0)
        return 0;
    const long l = strtol(ach, nullptr, 10);
    return l > 0 ? static_cast<pid_t>(l) : 0;
}

} // namespace

CInstanceLock::CInstanceLock(const std::string &cszPath)
    : m_fd(open(cszPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600)) {
    if (!m_fd.IsOpen()) {
        m_szRefusal = OsErrorText("open", "the lock " + cszPath);
        return;
    }
    if (RetryInterrupted([&] { return flock(m_fd.Get(), LOCK_EX | LOCK_NB); }) != 0) {
        if (errno != EWOULDBLOCK) {
            m_szRefusal = OsErrorText("flock", "the lock " + cszPath);
            return;
        }
        // The holder writes its id right after it took the lock: give it a moment.
        for (int i = 0; i < 20 && (m_pidHolder = ReadHolder(m_fd.Get())) == 0; ++i)
            CTimeTimer::Sleep(CTimeInterval::MilliSec(10u));
        m_szRefusal = "already running, process " + std::to_string(m_pidHolder);
        return;
    }
    m_fHeld = true;
    const std::string cszPid = std::to_string(getpid()) + "\n";
    if (ftruncate(m_fd.Get(), 0) != 0 || RetryInterrupted([&] {
                                             return pwrite(m_fd.Get(), cszPid.data(), cszPid.size(), 0);
                                         }) != static_cast<ssize_t>(cszPid.size()))
        ReportOsError("write", "the process id into the lock " + cszPath);
}
