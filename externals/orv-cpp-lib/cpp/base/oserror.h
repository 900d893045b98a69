#pragma once
// Calls into the operating system: a call interrupted by a signal is retried (RetryInterrupted),
// a failed call is reported with the call, the object it was for and errno.

#include "base/retryinterrupted.h"

#include <cerrno>
#include <string>

// "<call> failed for <object>: <text of iErr> (errno <iErr>)".
std::string OsErrorText(const char *cszCall, const std::string &cszObject, int iErr = errno);

// Writes OsErrorText to syslog; errno is kept.
void ReportOsError(const char *cszCall, const std::string &cszObject);

// Writes the text to standard error and to syslog, then ends this process with status 1. For the
// places where a process cannot go on (a broken request stream, shared memory that cannot be had).
[[noreturn]] void EndProcess(const std::string &cszText);
