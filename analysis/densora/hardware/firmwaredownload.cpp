#include "hardware/firmwaredownload.h"

#include "base/orvsyslog.h"
#include "base/oserror.h"
#include "base/timetimer.h"
#include "hardware/translatedtext.h"
#include "linux/filedesc.h"
#include "linux/platformpaths.h"
#include "log-query/logquery.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace NFirmwareDownload {
namespace {

// In the child: standard input from fdNull, then the program. If exec fails, errno goes to the
// parent through fdExecError, which closes on a successful exec.
[[noreturn]] void ExecChild(int fdNull, int fdExecError, const char *cszPath, char *const *ppArgv) {
    dup2(fdNull, STDIN_FILENO);
    execv(cszPath, ppArgv);
    const int iErr = errno;
    (void)!write(fdExecError, &iErr, sizeof iErr);
    _exit(127);
}

// How the program ended, as waitpid gave it; also to syslog unless it succeeded.
EProgramEnd EndOf(int iStatus, const std::string &cszPath) {
    if (WIFEXITED(iStatus) && WEXITSTATUS(iStatus) == 0)
        return EProgramEnd::ceSucceeded;
    WriteSyslogWarning(
        (cszPath + (WIFEXITED(iStatus) ? " ended with status " + std::to_string(WEXITSTATUS(iStatus))
                                       : " was ended by signal " + std::to_string(WTERMSIG(iStatus))))
            .c_str());
    return EProgramEnd::ceFailed;
}

// Waits for the program's end, at most limit; past it the program is killed. Its end wakes the
// wait through a descriptor of the process (without one, it is looked for every 100 ms).
EProgramEnd WaitForProgram(pid_t pid, const std::string &cszPath, CTimeInterval limit,
                           CQueueProcess &rProcess) {
    // A glibc call only from 2.36 on, and that one without C linkage.
    const CFileDesc fdProgram(static_cast<int>(syscall(SYS_pidfd_open, pid, 0)));
    const CTimeTimer timer;
    for (;;) {
        int iStatus = 0;
        const pid_t pidEnded = RetryInterrupted([&] { return waitpid(pid, &iStatus, WNOHANG); });
        if (pidEnded < 0) {
            ReportOsError("waitpid", cszPath);
            return EProgramEnd::ceNotStarted;
        }
        if (pidEnded == pid)
            return EndOf(iStatus, cszPath);
        const CTimeInterval elapsed = timer.Elapsed();
        if (elapsed >= limit)
            break;
        const CTimeInterval remaining = limit - elapsed;
        rProcess.ReadAheadFor(fdProgram.IsOpen() ? remaining
                                                 : std::min(remaining, CTimeInterval::MilliSec(100u)),
                              fdProgram.Get());
    }
    kill(pid, SIGKILL);
    RetryInterrupted([&] { return waitpid(pid, nullptr, 0); });
    WriteSyslogWarning(
        (cszPath + " did not end within " + std::to_string(limit.MilliSeconds()) + " ms and was killed")
            .c_str());
    return EProgramEnd::ceTimedOut;
}

// A path as a syslog line shows it.
std::string Quoted(const std::string &csz) { return '"' + csz + '"'; }

} // namespace

std::string RefusalOf(const CStr &cszFilename) {
    const std::string &csz = cszFilename;
    if (csz.empty())
        return "no path given";
    // A zero byte would end the path early, so the file checked would not be the one named.
    const size_t uiZero = csz.find('\0');
    if (uiZero != std::string::npos)
        return Quoted(csz.substr(0, uiZero)) + " holds a zero byte";
    if (csz[0] == '-')
        return Quoted(csz) + " begins with \"-\"";
    struct stat s;
    if (stat(csz.c_str(), &s) != 0)
        return Quoted(csz) + ": " + std::strerror(errno);
    if (!S_ISREG(s.st_mode))
        return Quoted(csz) + " is not a regular file";
    return std::string();
}

void SetStatus(TSharedMemQueueProcess<SHWState> &rProcess, const char *cszText) {
    const CStr szText = TranslatedText(cszText);
    const CProcessLock lock = rProcess.Lock();
    SetHWText(rProcess.GetData().szPCBDownloadStatus, szText);
}

EProgramEnd RunProgram(const std::string &cszPath, const std::vector<std::string> &vszArgs,
                       CTimeInterval limit, CQueueProcess &rProcess) {
    std::vector<std::string> vszArgv = {cszPath};
    vszArgv.insert(vszArgv.end(), vszArgs.begin(), vszArgs.end());
    std::vector<char *> vpArgv;
    for (std::string &sz : vszArgv)
        vpArgv.push_back(sz.data());
    vpArgv.push_back(nullptr);

    const CFileDesc fdNull(open("/dev/null", O_RDONLY | O_CLOEXEC));
    if (!fdNull.IsOpen()) {
        ReportOsError("open", "/dev/null");
        return EProgramEnd::ceNotStarted;
    }
    SPipe sExecError = MakePipe("the start of " + cszPath);
    if (!sExecError.IsOpen())
        return EProgramEnd::ceNotStarted;
    const pid_t pid = fork();
    if (pid < 0) {
        ReportOsError("fork", cszPath);
        return EProgramEnd::ceNotStarted;
    }
    if (pid == 0)
        ExecChild(fdNull.Get(), sExecError.fdWrite.Get(), vpArgv[0], vpArgv.data());
    sExecError.fdWrite.Reset();
    int iExecErr = 0;
    // Returns at once: the write end closes when the program starts, or carries exec's error.
    if (ReadExactly(sExecError.fdRead.Get(), &iExecErr, sizeof iExecErr)) {
        RetryInterrupted([&] { return waitpid(pid, nullptr, 0); });
        errno = iExecErr;
        ReportOsError("execv", cszPath);
        return EProgramEnd::ceNotStarted;
    }
    return WaitForProgram(pid, cszPath, limit, rProcess);
}

void Run(CBoardLink &rLink, TSharedMemQueueProcess<SHWState> &rProcess, const CStr &cszFilename,
         const STimes &csTimes) {
    SHWState &rState = rProcess.GetData();
    SetStatus(rProcess, "Resetting to program mode.");
    // A single byte: written without the lock.
    rState.fPCBDownloadInProgress = true;
    // The loader answers nothing; no spacing is due, the line is closed next.
    rLink.SendMessage(NBoardProtocol::ceResetToProgram);
    rProcess.ReadAheadFor(csTimes.pause);
    rLink.Close();

    SetStatus(rProcess, "Programming.");
    const std::string &cszFile = cszFilename;
    const EProgramEnd eProgrammed = RunProgram(
        PlatformPaths().szDfuUtil, {"-a", "0", "--dfuse-address", "0x8000000", "-R", "-D", cszFile},
        csTimes.dfuUtilLimit, rProcess);
    rProcess.ReadAheadFor(csTimes.pause);

    SetStatus(rProcess, "Resetting to running mode.");
    const EProgramEnd eRestarted =
        RunProgram(PlatformPaths().szFirmwareResetPython, {"-m", "orv_python_lib.pydfu", "-x"},
                   csTimes.resetLimit, rProcess);
    rProcess.ReadAheadFor(csTimes.pause);

    // Whether the restart worked shows when the line is set up again; a reset program that could
    // not run or hung is told all the same.
    if (eProgrammed != EProgramEnd::ceSucceeded || eRestarted == EProgramEnd::ceNotStarted ||
        eRestarted == EProgramEnd::ceTimedOut)
        NLogQuery::Post(TranslatedText("Cannot program PCB."), NLogQuery::ceDefaultError);
    rState.fPCBDownloadInProgress = false;
}

} // namespace NFirmwareDownload
