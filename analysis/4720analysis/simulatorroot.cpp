#include "simulatorroot.h"

#include "base/orvsyslog.h"
#include "linux/platformpaths.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <syslog.h>
#include <unistd.h>

namespace {

// The simulator root's syslog file, for the life of the program.
int s_fdSyslogFile = -1;
const char *s_cszIdent = "";

const char *LevelName(int iPriority) {
    static const char *const acsz[] = {"emerg", "alert", "crit", "err", "warning", "notice", "info", "debug"};
    return acsz[LOG_PRI(iPriority)];
}

// The C library's syslog, and the same line into the file.
void SetLogMaskToo(int iMask) { setlogmask(iMask); }
void OpenLogToo(const char *cszIdent, int iOption, int iFacility) {
    s_cszIdent = cszIdent;
    openlog(cszIdent, iOption, iFacility);
}
void SyslogToo(int iPriority, const char *cszFormat, const char *cszText) {
    syslog(iPriority, cszFormat, cszText);
    const std::string cszLine = std::string(s_cszIdent) + "[" + std::to_string(getpid()) + "] " +
                                LevelName(iPriority) + ": " + cszText + "\n";
    (void)!write(s_fdSyslogFile, cszLine.data(), cszLine.size()); // one write: lines never mix
}

} // namespace

bool UseSimulatorRoot(bool fSimulate, const char *cszRoot, std::ostream &rErr) {
    if (!fSimulate || cszRoot == nullptr || *cszRoot == '\0')
        return true;
    // Absolute and without links, so that the moved paths do not depend on the working folder.
    char achReal[PATH_MAX];
    struct stat st;
    if (realpath(cszRoot, achReal) == nullptr || stat(achReal, &st) != 0 || !S_ISDIR(st.st_mode)) {
        rErr << cszSimulatorRootVariable << " (" << cszRoot << ") is not an existing folder.\n";
        return false;
    }
    SPlatformPaths sPaths = PlatformPaths();
    const std::string szError = MoveWrittenFoldersUnder(sPaths, achReal);
    if (!szError.empty()) {
        rErr << szError << "\n";
        return false;
    }
    SetPlatformPaths(sPaths);
    const std::string cszSyslog = std::string(achReal) + "/var/log/syslog";
    s_fdSyslogFile = open(cszSyslog.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (s_fdSyslogFile >= 0)
        SetSyslogCalls({SetLogMaskToo, OpenLogToo, SyslogToo});
    return true;
}
