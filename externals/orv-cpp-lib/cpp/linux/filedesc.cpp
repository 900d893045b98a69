#include "linux/filedesc.h"

#include <cerrno>
#include <unistd.h>

void CFileDesc::Reset(int fd) {
    if (m_fd >= 0)
        close(m_fd);
    m_fd = fd;
}

bool ReadExactly(int fd, void *pData, size_t uiLen) {
    char *pch = static_cast<char *>(pData);
    while (uiLen > 0) {
        ssize_t n = read(fd, pch, uiLen);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        pch += n;
        uiLen -= static_cast<size_t>(n);
    }
    return true;
}

bool WriteAll(int fd, const void *pData, size_t uiLen) {
    const char *pch = static_cast<const char *>(pData);
    while (uiLen > 0) {
        ssize_t n = write(fd, pch, uiLen);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        pch += n;
        uiLen -= static_cast<size_t>(n);
    }
    return true;
}
