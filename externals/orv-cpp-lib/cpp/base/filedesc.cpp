#include "base/filedesc.h"

#include <algorithm>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

void CFileDesc::Reset(int fd) {
    if (m_fd >= 0)
        close(m_fd);
    m_fd = fd;
}

bool CloseOnExecAboveStdio() {
    if (close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) == 0)
        return true;
    // A kernel before 5.11: each descriptor below the limit in turn.
    rlimit sLimit;
    if (getrlimit(RLIMIT_NOFILE, &sLimit) != 0)
        return false;
    const rlim_t uEnd = std::min<rlim_t>(sLimit.rlim_cur, rlim_t(1) << 20);
    for (int fd = 3; rlim_t(fd) < uEnd; ++fd) {
        const int iFlags = fcntl(fd, F_GETFD);
        if (iFlags >= 0 && !(iFlags & FD_CLOEXEC) && fcntl(fd, F_SETFD, iFlags | FD_CLOEXEC) != 0)
            return false;
    }
    return true;
}
