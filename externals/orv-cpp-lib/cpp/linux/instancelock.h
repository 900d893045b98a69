#pragma once
// CInstanceLock: one running copy of a program. The lock is an exclusive flock on a file, taken
// without waiting. Children forked while the lock is held hold it too (they share the open file),
// so it stays taken until the last process of the copy has ended, however the copy ends. The
// process that took it also holds a read lock on the file's records (fcntl), which the kernel
// drops when that process ends and names to anyone who asks: so a second copy can say which
// process runs, and names none that does not hold the lock. That process must not open the file
// again: closing any descriptor of it drops the read lock (not the lock). The holder also writes
// its id into the file when it may, for a person who looks.
// The file stays behind, readable by all: in a folder that several users share, a copy of another
// user takes the lock through a read-only descriptor. Anything else at the path (a link, a FIFO, a
// folder, a socket, a device) is refused at once, never waited on or followed.

#include "linux/filedesc.h"

#include <string>
#include <sys/types.h>

class CInstanceLock {
public:
    // Opens (creating it 0644 when missing, whatever the umask) and locks cszPath.
    explicit CInstanceLock(const std::string &cszPath);
    CInstanceLock(const CInstanceLock &) = delete;
    CInstanceLock &operator=(const CInstanceLock &) = delete;

    bool IsHeld() const { return m_fHeld; }
    // When another copy holds the lock: the id of its process that took it, while that process
    // runs; 0 when none is known (it has ended and its children hold the lock, or it is not in
    // this process's view).
    pid_t Holder() const { return m_pidHolder; }
    // Why the lock is not held: "already running, process N" ("already running" without a known
    // holder), or why the file cannot be the lock.
    const std::string &Refusal() const { return m_szRefusal; }

private:
    CFileDesc m_fd;
    bool m_fHeld = false;
    pid_t m_pidHolder = 0;
    std::string m_szRefusal;
};
