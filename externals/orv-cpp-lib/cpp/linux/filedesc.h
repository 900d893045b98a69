#pragma once
// MakePipe, the one way to make a pipe (CFileDesc, the owner of one descriptor, and the loops that
// move a whole buffer through it come with it from base/filedesc.h).

#include "base/filedesc.h"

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
