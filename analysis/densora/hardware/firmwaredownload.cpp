#include "hardware/firmwaredownload.h"

#include "base/oserror.h"
#include "base/timetimer.h"
#include "hardware/translatedtext.h"
#include "linux/filedesc.h"
#include "linux/platformpaths.h"
#include "log-query/logquery.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace NFirmwareDownload {
namespace {

// Each gives the board time to restart, or the loader time to settle.
const CTimeInterval cPause = CTimeInterval::Sec(10u);

// In the child: standard input from fdNull, then the program. If exec fails, errno goes to the
// parent through fdExecError, which closes on a successful exec.
[[noreturn]] void ExecChild(int fdNull, int fdExecError, const char *cszPath, char *const *ppArgv) {
    dup2(fdNull, STDIN_FILENO);
    execv(cszPath, ppArgv);
    const int iErr = errno;
    (void)!write(fdExecError, &iErr, sizeof iErr);
    _exit(127);
}

EProgramEnd WaitForProgram(pid_t pid, const std::string &cszPath) {
    int iStatus = 0;
    if (RetryInterrupted([&] { return waitpid(pid, &iStatus, 0); }) < 0) {
        ReportOsError("waitpid", cszPath);
        return EProgramEnd::ceNotStarted;
    }
    return WIFEXITED(iStatus) && WEXITSTATUS(iStatus) == 0 ? EProgramEnd::ceSucceeded : EProgramEnd::ceFailed;
}

} // namespace

bool IsAcceptableFile(const CStr &cszFilename) {
    const std::string &csz = cszFilename;
    // A zero byte would end the path early, so the file checked would not be the one named.
    if (csz.empty() || csz[0] == '-' || csz.find('\0') != std::string::npos)
        return false;
    struct stat s;
    return stat(csz.c_str(), &s) == 0 && S_ISREG(s.st_mode);
}

void SetStatus(TSharedMemQueueProcess<SHWState> &rProcess, const char *cszText) {
    const CStr szText = TranslatedText(cszText);
    const CProcessLock lock = rProcess.Lock();
    SetHWText(rProcess.GetData().szPCBDownloadStatus, szText);
}

EProgramEnd RunProgram(const std::string &cszPath, const std::vector<std::string> &vszArgs) {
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
    const bool fExecFailed = ReadExactly(sExecError.fdRead.Get(), &iExecErr, sizeof iExecErr);
    const EProgramEnd eEnd = WaitForProgram(pid, cszPath);
    if (fExecFailed) {
        errno = iExecErr;
        ReportOsError("execv", cszPath);
        return EProgramEnd::ceNotStarted;
    }
    return eEnd;
}

void Run(CBoardLink &rLink, TSharedMemQueueProcess<SHWState> &rProcess, const CStr &cszFilename) {
    SHWState &rState = rProcess.GetData();
    SetStatus(rProcess, "Resetting to program mode.");
    // A single byte: written without the lock.
    rState.fPCBDownloadInProgress = true;
    // The loader answers nothing; no spacing is due, the line is closed next.
    rLink.SendMessage(NBoardProtocol::ceResetToProgram);
    CTimeTimer::Sleep(cPause);
    rLink.Close();

    SetStatus(rProcess, "Programming.");
    const std::string &cszFile = cszFilename;
    const EProgramEnd eProgrammed = RunProgram(
        PlatformPaths().szDfuUtil, {"-a", "0", "--dfuse-address", "0x8000000", "-R", "-D", cszFile});
    CTimeTimer::Sleep(cPause);

    SetStatus(rProcess, "Resetting to running mode.");
    const EProgramEnd eRestarted =
        RunProgram(PlatformPaths().szFirmwareResetPython, {"-m", "orv_python_lib.pydfu", "-x"});
    CTimeTimer::Sleep(cPause);

    // Whether the restart worked shows when the line is set up again.
    if (eProgrammed != EProgramEnd::ceSucceeded || eRestarted == EProgramEnd::ceNotStarted)
        NLogQuery::Post(TranslatedText("Cannot program PCB."), NLogQuery::ceDefaultError);
    rState.fPCBDownloadInProgress = false;
}

} // namespace NFirmwareDownload
