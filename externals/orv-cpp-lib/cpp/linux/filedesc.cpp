#include "linux/filedesc.h"

#include "linux/oserror.h"

#include <fcntl.h>
#include <unistd.h>

SPipe MakePipe(const std::string &cszObject, int iFlags) {
    int aiFd[2];
    SPipe sPipe;
    if (pipe2(aiFd, O_CLOEXEC | iFlags) != 0) {
        ReportOsError("pipe", cszObject);
        return sPipe;
    }
    sPipe.fdRead.Reset(aiFd[0]);
    sPipe.fdWrite.Reset(aiFd[1]);
    return sPipe;
}

namespace {

// Moves all uiLen bytes through fnIo (read or write), retrying interrupted and short transfers.
template <typename TChar, typename FnIo> bool TransferAll(int fd, TChar *pch, size_t uiLen, FnIo fnIo) {
    while (uiLen > 0) {
        const ssize_t n = RetryInterrupted([&] { return fnIo(fd, pch, uiLen); });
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
