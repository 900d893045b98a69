/*
 * Opens a file without blocking and hands over its descriptor only once it has proved to be a
 * regular file.
 */
#include "base/regularfile.h"

#include "base/retryinterrupted.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

SRegularFile OpenRegularFile(const std::string &cszPath, int iFlags, mode_t iMode) {
    SRegularFile s;
    // Without O_NONBLOCK, opening a FIFO would wait for a writer or a reader.
    CFileDesc fd(RetryInterrupted(
        [&] { return open(cszPath.c_str(), iFlags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, iMode); }));
    if (!fd.IsOpen()) {
        s.iError = errno;
        return s;
    }
    struct stat st {};
    // Asking the descriptor, not the path, checks the very file that was opened, even if the path
    // is replaced meanwhile.
    if (fstat(fd.Get(), &st) != 0) {
        s.eResult = SRegularFile::ceCannotStat;
        s.iError = errno;
        return s;
    }
    if (!S_ISREG(st.st_mode)) {
        s.eResult = SRegularFile::ceNotRegularFile;
        return s;
    }
    s.eResult = SRegularFile::ceOpened;
    s.fd = std::move(fd);
    s.uiSize = static_cast<uint64_t>(st.st_size);
    return s;
}
