#pragma once
// CInstanceLock: one running copy of a program. The lock is an exclusive flock on a file, taken
// without waiting; the holder writes its process id into the file, so that a second copy can say
// which process runs. Children forked while the lock is held hold it too (they share the open
// file), so it stays taken until the last process of the copy has ended, however the copy ends.
// The file stays behind, readable by all: in a folder that several users share, a copy of another
// user takes the lock through a read-only descriptor, and cannot write its id.

#include "linux/filedesc.h"

#include <string>
#include <sys/types.h>

class CInstanceLock {
public:
    // Opens (creating it 0644 when missing, whatever the umask; a symbolic link is refused) and
    // locks cszPath.
    explicit CInstanceLock(const std::string &cszPath);
    CInstanceLock(const CInstanceLock &) = delete;
    CInstanceLock &operator=(const CInstanceLock &) = delete;

    bool IsHeld() const { return m_fHeld; }
    // When another process holds the lock: the id it wrote; 0 when none is known (it wrote none
    // yet, or the id there is of a process that is gone).
    pid_t Holder() const { return m_pidHolder; }
    // Why the lock is not held: "already running, process N" ("already running" without a known
    // id), or the failure to open the file.
    const std::string &Refusal() const { return m_szRefusal; }

private:
    CFileDesc m_fd;
    bool m_fHeld = false;
    pid_t m_pidHolder = 0;
    std::string m_szRefusal;
};
