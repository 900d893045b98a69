/*
 * Works on raw POSIX descriptors: it swaps the one a CFileDesc holds, moves whole buffers, and
 * flags inherited descriptors close-on-exec. ReadExactly and WriteAll share one loop and differ
 * only in the system call they hand it.
 */
#include "base/filedesc.h"

#include "base/retryinterrupted.h"

#include <algorithm>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

void CFileDesc::Reset(int fd) {
    if (m_fd >= 0)
        close(m_fd);
    m_fd = fd;
}

namespace {

// Moves all uiLen bytes through fnIo (read or write), retrying interrupted and short transfers.
template <typename TChar, typename FnIo> bool TransferAll(int fd, TChar *pch, size_t uiLen, FnIo fnIo) {
    while (uiLen > 0) {
        const ssize_t n = RetryInterrupted([&] { return fnIo(fd, pch, uiLen); });
        // Zero ends the loop too: for read it means end of file, where retrying would make no
        // progress.
        if (n <= 0)
            return false;
        pch += n;
        uiLen -= static_cast<size_t>(n);
    }
    return true;
}

} // namespace

bool ReadExactly(int fd, void *pData, size_t uiLen) {
    return TransferAll(fd, static_cast<char *>(pData), uiLen, read);
}

bool WriteAll(int fd, const void *pData, size_t uiLen) {
    return TransferAll(fd, static_cast<const char *>(pData), uiLen, write);
}

bool CloseOnExecAboveStdio() {
    if (close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) == 0)
        return true;
    // A kernel before 5.11: each descriptor below the limit in turn.
    rlimit sLimit;
    if (getrlimit(RLIMIT_NOFILE, &sLimit) != 0)
        return false;
    // The cap of 1048576 bounds the loop when the limit is huge or unlimited.
    const rlim_t uEnd = std::min<rlim_t>(sLimit.rlim_cur, rlim_t(1) << 20);
    for (int fd = 3; rlim_t(fd) < uEnd; ++fd) {
        const int iFlags = fcntl(fd, F_GETFD);
        // A number with no open descriptor gives -1 and is passed over.
        if (iFlags >= 0 && !(iFlags & FD_CLOEXEC) && fcntl(fd, F_SETFD, iFlags | FD_CLOEXEC) != 0)
            return false;
    }
    return true;
}
