#pragma once
// MakePipe, the one way to make a pipe, and the read and write loops that move a whole buffer
// through a descriptor (CFileDesc, the owner of one descriptor, comes with them).

#include "base/filedesc.h"

#include <cstddef>
#include <string>

// The two ends of a pipe.
struct SPipe {
    CFileDesc fdRead;
    CFileDesc fdWrite;
    bool IsOpen() const { return fdRead.IsOpen(); }
};

// A pipe whose ends are closed on exec, so that a program a child runs (curl, python3) gets none
// of them; iFlags may add O_NONBLOCK for both ends. A failure is reported to syslog with
// cszObject, what the pipe is for, and gives two closed ends.
SPipe MakePipe(const std::string &cszObject, int iFlags = 0);

// Reads exactly uiLen bytes, retrying interrupted and short reads. False at end of file, on an
// error, or (on a non-blocking descriptor) when the data runs out before uiLen bytes.
bool ReadExactly(int fd, void *pData, size_t uiLen);

// Writes all uiLen bytes, retrying interrupted and short writes; false on an error.
bool WriteAll(int fd, const void *pData, size_t uiLen);
