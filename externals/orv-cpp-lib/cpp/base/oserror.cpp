/*
 * Words operating system failures and sends them to syslog, with EndProcess also printing its text
 * before it exits.
 */
#include "base/oserror.h"

#include "base/orvsyslog.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

std::string OsErrorText(const char *cszCall, const std::string &cszObject, int iErr) {
    return std::string(cszCall) + " failed for " + cszObject + ": " + strerror(iErr) + " (errno " +
           std::to_string(iErr) + ")";
}

void ReportOsError(const char *cszCall, const std::string &cszObject) {
    // Taken first and put back last, because building and logging the text can change errno.
    const int iErr = errno;
    WriteSyslogErr(OsErrorText(cszCall, cszObject, iErr).c_str());
    errno = iErr;
}

void EndProcess(const std::string &cszText) {
    fprintf(stderr, "%s\n", cszText.c_str());
    fflush(stderr);
    WriteSyslogErr(cszText.c_str());
    exit(1);
}
