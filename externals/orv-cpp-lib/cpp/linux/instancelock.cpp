#include "linux/instancelock.h"

#include "base/oserror.h"
#include "base/regularfile.h"
#include "base/timetimer.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr mode_t cmodeLock = 0644;

// Opens the lock for writing, or only for reading where another user's copy left it; creates it
// when it is missing. An existing file is opened without O_CREAT, which a folder like /tmp may
// refuse for a file of another user. A link is not followed and nothing is waited on: a FIFO, a
// folder or a device at the path is no lock.
SRegularFile OpenLock(const std::string &cszPath, bool &rfWritable) {
    SRegularFile s;
    for (int i = 0; i < 3; ++i) {
        rfWritable = true;
        s = OpenRegularFile(cszPath, O_RDWR | O_NOFOLLOW);
        if (s.eResult == SRegularFile::ceCannotOpen && s.iError == EACCES) {
            rfWritable = false;
            s = OpenRegularFile(cszPath, O_RDONLY | O_NOFOLLOW);
        }
        if (s.eResult != SRegularFile::ceCannotOpen || s.iError != ENOENT)
            return s;
        rfWritable = true;
        s = OpenRegularFile(cszPath, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW, cmodeLock);
        if (s.eResult != SRegularFile::ceCannotOpen || s.iError != EEXIST)
            return s;
    }
    return s;
}

// Why what OpenLock gave cannot be the lock.
std::string OpenRefusal(const SRegularFile &cs, const std::string &cszPath) {
    switch (cs.eResult) {
    case SRegularFile::ceCannotOpen:
        return OsErrorText("open", "the lock " + cszPath, cs.iError);
    case SRegularFile::ceCannotStat:
        return OsErrorText("fstat", "the lock " + cszPath, cs.iError);
    case SRegularFile::ceNotRegularFile:
        return "the lock " + cszPath + " is not a regular file";
    case SRegularFile::ceOpened:
        break;
    }
    return "";
}

// The whole file as the records that the holder's read lock covers.
struct flock WholeFile(short iType) {
    struct flock s {};
    s.l_type = iType;
    s.l_whence = SEEK_SET;
    return s;
}

// The process that holds the read lock on the file's records (0 when none, or when it is not in
// this process's view): the process that took the lock, for as long as it runs.
pid_t RecordLockOwner(int fd) {
    struct flock s = WholeFile(F_WRLCK);
    if (fcntl(fd, F_GETLK, &s) != 0 || s.l_type == F_UNLCK)
        return 0;
    return s.l_pid > 0 ? s.l_pid : 0;
}

} // namespace

CInstanceLock::CInstanceLock(const std::string &cszPath) {
    bool fWritable = false;
    SRegularFile sFile = OpenLock(cszPath, fWritable);
    if (sFile.eResult != SRegularFile::ceOpened) {
        m_szRefusal = OpenRefusal(sFile, cszPath);
        return;
    }
    m_fd = std::move(sFile.fd);
    if (RetryInterrupted([&] { return flock(m_fd.Get(), LOCK_EX | LOCK_NB); }) != 0) {
        if (errno != EWOULDBLOCK) {
            m_szRefusal = OsErrorText("flock", "the lock " + cszPath);
            return;
        }
        // The holder takes its read lock right after the lock: give it a moment.
        for (int i = 0; i < 20 && (m_pidHolder = RecordLockOwner(m_fd.Get())) == 0; ++i)
            CTimeTimer::Sleep(CTimeInterval::MilliSec(10u));
        m_szRefusal = "already running";
        if (m_pidHolder != 0)
            m_szRefusal += ", process " + std::to_string(m_pidHolder);
        return;
    }
    m_fHeld = true;
    // Not inherited by children and dropped when this process ends: it names this process only.
    struct flock sRead = WholeFile(F_RDLCK);
    if (fcntl(m_fd.Get(), F_SETLK, &sRead) != 0)
        ReportOsError("fcntl", "a read lock on the lock " + cszPath);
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
