#include "linux/instancelock.h"

#include "base/oserror.h"
#include "base/timetimer.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr mode_t cmodeLock = 0644;

// The process id in the file, 0 when there is none.
pid_t ReadHolder(int fd) {
    char ach[32] = {};
    const ssize_t n = RetryInterrupted([&] { return pread(fd, ach, sizeof ach - 1, 0); });
    if (n <= 0)
        return 0;
    const long l = strtol(ach, nullptr, 10);
    return l > 0 ? static_cast<pid_t>(l) : 0;
}

// Opens the lock for writing, or only for reading where another user's copy left it; creates it
// when it is missing. An existing file is opened without O_CREAT, which a folder like /tmp may
// refuse for a file of another user. A link is refused.
CFileDesc OpenLock(const std::string &cszPath, bool &rfWritable) {
    for (int i = 0; i < 3; ++i) {
        rfWritable = true;
        CFileDesc fd(open(cszPath.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC));
        if (!fd.IsOpen() && errno == EACCES) {
            rfWritable = false;
            fd.Reset(open(cszPath.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
        }
        if (fd.IsOpen() || errno != ENOENT)
            return fd;
        rfWritable = true;
        fd.Reset(open(cszPath.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, cmodeLock));
        if (fd.IsOpen() || errno != EEXIST)
            return fd;
    }
    return CFileDesc();
}

} // namespace

CInstanceLock::CInstanceLock(const std::string &cszPath) {
    bool fWritable = false;
    m_fd = OpenLock(cszPath, fWritable);
    if (!m_fd.IsOpen()) {
        m_szRefusal = OsErrorText("open", "the lock " + cszPath);
        return;
    }
    if (RetryInterrupted([&] { return flock(m_fd.Get(), LOCK_EX | LOCK_NB); }) != 0) {
        if (errno != EWOULDBLOCK) {
            m_szRefusal = OsErrorText("flock", "the lock " + cszPath);
            return;
        }
        // The holder writes its id right after it took the lock: give it a moment. A holder that
        // may only read the file leaves the id of an earlier copy there, whose process is gone.
        for (int i = 0; i < 20 && (m_pidHolder = ReadHolder(m_fd.Get())) == 0; ++i)
            CTimeTimer::Sleep(CTimeInterval::MilliSec(10u));
        if (m_pidHolder != 0 && kill(m_pidHolder, 0) != 0 && errno == ESRCH)
            m_pidHolder = 0;
        m_szRefusal = "already running";
        if (m_pidHolder != 0)
            m_szRefusal += ", process " + std::to_string(m_pidHolder);
        return;
    }
    m_fHeld = true;
    if (!fWritable)
        return;
    // Readable by all whatever the umask, also a file that an earlier version left 0600: a copy of
    // another user must be able to take the lock once no process holds it.
    struct stat st;
    if (fstat(m_fd.Get(), &st) == 0 && st.st_uid == geteuid() && (st.st_mode & 07777) != cmodeLock &&
        fchmod(m_fd.Get(), cmodeLock) != 0)
        ReportOsError("fchmod", "the lock " + cszPath);
    const std::string cszPid = std::to_string(getpid()) + "\n";
    if (ftruncate(m_fd.Get(), 0) != 0 || RetryInterrupted([&] {
                                             return pwrite(m_fd.Get(), cszPid.data(), cszPid.size(), 0);
                                         }) != static_cast<ssize_t>(cszPid.size()))
        ReportOsError("write", "the process id into the lock " + cszPath);
}
