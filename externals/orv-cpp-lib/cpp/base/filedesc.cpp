#include "base/filedesc.h"

#include <unistd.h>

void CFileDesc::Reset(int fd) {
    if (m_fd >= 0)
        close(m_fd);
    m_fd = fd;
}
