#pragma once
// OpenRegularFile: the one way to open a file that a host, a user or a stored setting names. The
// open never blocks (a FIFO in the file's place would wait for its other end) and only a regular
// file is kept open: a FIFO, a device or a folder is refused before anything moves through it.

#include "base/filedesc.h"

#include <cstdint>
#include <string>
#include <sys/types.h>

struct SRegularFile {
    enum EOpen { ceOpened, ceCannotOpen, ceCannotStat, ceNotRegularFile };
    EOpen eResult = ceCannotOpen;
    // Open only for ceOpened.
    CFileDesc fd;
    // errno of the open or fstat that failed.
    int iError = 0;
    // The size the file had when it was opened.
    uint64_t uiSize = 0;
};

// Opens cszPath with iFlags (O_RDONLY, or O_WRONLY | O_APPEND | O_CREAT, ...) and O_NONBLOCK,
// O_NOCTTY and O_CLOEXEC; iMode is for O_CREAT. The descriptor stays non-blocking, which a
// regular file ignores.
SRegularFile OpenRegularFile(const std::string &cszPath, int iFlags, mode_t iMode = 0);
