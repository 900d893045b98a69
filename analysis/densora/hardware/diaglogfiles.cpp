/*
 * Names, checks, rotates and appends to the diagnostic log files. The hardware process uses the
 * naming and checking functions when a log is switched on; the logger process rotates when an
 * automatic log begins and then appends each text. Rotation reports a failure and carries on,
 * while AppendToFile returns the error text, empty on success, and leaves the reporting to its
 * caller.
 */
#include "hardware/diaglogfiles.h"

#include "base/filedesc.h"
#include "base/oserror.h"
#include "base/regularfile.h"
#include "linux/platformpaths.h"

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace NDiagLogFile {

namespace {

constexpr size_t cuiMaxNameBytes = 255;

// A regular file itself, not a link to one.
bool IsRegularFile(const std::string &cszPath) {
    struct stat st;
    return lstat(cszPath.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace

std::string AutoLogFullPath(int iN) {
    return PlatformPaths().szDiagLogFolder + "diagnostic-log." + std::to_string(iN) + ".txt";
}

bool IsPlainFileName(const std::string &cszName) {
    if (cszName.empty() || cszName.size() > cuiMaxNameBytes || cszName == "." || cszName == "..")
        return false;
    return std::none_of(cszName.begin(), cszName.end(), [](char ch) {
        // Plain char may be signed, and a UTF-8 byte such as 0xC3 would then be negative and count
        // as a control character.
        const unsigned char ub = static_cast<unsigned char>(ch);
        return ub == '/' || ub < 0x20 || ub == 0x7F;
    });
}

void RotateAutoLogs() {
    const std::string szOldest = AutoLogFullPath(ciAutoLogs);
    if (IsRegularFile(szOldest) && unlink(szOldest.c_str()) != 0)
        ReportOsError("unlink", szOldest);
    // Runs from the top down so that each target is already free: 19 becomes 20, then 18 becomes
    // 19, until 1 becomes 2. Upwards, each rename would replace the next older log. A missing
    // number is skipped.
    for (int iN = ciAutoLogs - 1; iN >= 1; --iN) {
        const std::string szPath = AutoLogFullPath(iN);
        if (IsRegularFile(szPath) && rename(szPath.c_str(), AutoLogFullPath(iN + 1).c_str()) != 0)
            ReportOsError("rename", szPath);
    }
}

std::string AppendToFile(const std::string &cszPath, const std::string &cszText) {
    // A FIFO at the path must not hold the logger until somebody reads it.
    const SRegularFile sFile = OpenRegularFile(cszPath, O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW, 0644);
    switch (sFile.eResult) {
    case SRegularFile::ceCannotOpen:
        return OsErrorText("open", cszPath, sFile.iError);
    case SRegularFile::ceCannotStat:
        return OsErrorText("fstat", cszPath, sFile.iError);
    case SRegularFile::ceNotRegularFile:
        return cszPath + " is not a regular file: nothing written";
    case SRegularFile::ceOpened:
        break;
    }
    if (!WriteAll(sFile.fd.Get(), cszText.data(), cszText.size()))
        return OsErrorText("write", cszPath);
    return "";
}

} // namespace NDiagLogFile
