// The script operation: a service script run by python3 while the instrument counts as busy.
#include "operations/hwoperation.h"

#include "base/fmt.h"
#include "base/jsonhelpers.h"
#include "base/oserror.h"
#include "hardware/translatedtext.h"
#include "linux/filedesc.h"
#include "linux/platformpaths.h"
#include "linux/restapi.h"
#include "log-query/logquery.h"
#include "operations/operexceptions.h"
#include "operations/scriptfiles.h"
#include "operations/stopandclosevalves.h"
#include "operations/webappendpoints.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace NOperation {

namespace {

constexpr int ciSigtermSeconds = 5; // SIGKILL once the count of seconds is above this

// errno of the call that failed, with what it was for.
[[noreturn]] void ThrowSystemError(const std::string &cszCall, const std::string &cszObject) {
    const int iErr = errno;
    throw std::system_error(iErr, std::system_category(), cszCall + " " + cszObject);
}

// A new file for the script's error output, whose name is gone again before anyone can use it:
// the output is written and read through this descriptor alone.
CFileDesc MakeErrorFile() {
    std::string szName = BasePlatformPaths().szTempFolder + "/orv-scriptXXXXXX.err";
    CFileDesc fd(mkostemps(szName.data(), 4, O_CLOEXEC));
    if (!fd.IsOpen())
        ThrowSystemError("mkstemps", szName);
    if (unlink(szName.c_str()) != 0)
        ThrowSystemError("unlink", szName);
    return fd;
}

// Ends a process group when this process ends first, however it ends (a SIGKILL of the program
// leaves no process to do it): a forked watcher waits on a pipe whose write end only this process
// holds; the end of the file kills the group, a byte from Release lets it end without.
class CGroupWatch {
public:
    explicit CGroupWatch(pid_t pgid) : m_pipe(MakePipe("the watch of a script's processes")) {
        if (!m_pipe.IsOpen())
            return;
        m_pid = fork();
        if (m_pid != 0)
            return;
        m_pipe.fdWrite.Reset();
        char ch = 0;
        if (RetryInterrupted([&] { return read(m_pipe.fdRead.Get(), &ch, 1); }) <= 0)
            kill(-pgid, SIGKILL);
        _exit(0);
    }
    ~CGroupWatch() { Release(); }
    CGroupWatch(const CGroupWatch &) = delete;
    CGroupWatch &operator=(const CGroupWatch &) = delete;

    // The group is gone: the watcher ends without a kill, and is reaped.
    void Release() {
        if (m_pid <= 0)
            return;
        (void)!write(m_pipe.fdWrite.Get(), "", 1);
        m_pipe.fdWrite.Reset();
        RetryInterrupted([&] { return waitpid(m_pid, nullptr, 0); });
        m_pid = -1;
    }

private:
    SPipe m_pipe;
    pid_t m_pid = -1;
};

// The python3 child that runs one script, its standard error the error file, in a process group
// of its own that whatever the script starts joins. Signals go to the whole group; once the
// interpreter has ended, what it left running in the group is killed. Leaving its scope while the
// child still runs kills the group (SIGKILL) and reaps the child, so no script or process of it
// outlives the operation and no zombie is left; a watcher kills the group when the operation's
// process dies first.
class CScriptChild {
public:
    // Starts the interpreter on the script, never through a shell; an interpreter that cannot be
    // started throws std::system_error (the child is reaped by then).
    CScriptChild(const std::string &cszPython, const std::string &cszScript, int fdStderr) {
        std::vector<std::string> vszArgs = {cszPython, cszScript};
        char *apArgv[] = {vszArgs[0].data(), vszArgs[1].data(), nullptr};
        SPipe sExec = MakePipe("the start of " + cszPython);
        if (!sExec.IsOpen())
            ThrowSystemError("pipe for", cszPython);
        m_pid = fork();
        if (m_pid < 0)
            ThrowSystemError("fork for", cszPython);
        if (m_pid == 0)
            Exec(fdStderr, sExec.fdWrite.Get(), apArgv);
        // Here too, so that the group exists before any signal to it (after the exec: EACCES).
        setpgid(m_pid, m_pid);
        sExec.fdWrite.Reset();
        // The pipe's write end closes with a successful exec; before that, the child writes errno.
        int iErr = 0;
        if (ReadExactly(sExec.fdRead.Get(), &iErr, sizeof iErr)) {
            Reap();
            errno = iErr;
            ThrowSystemError("execve", cszPython);
        }
        // Only now: a watcher forked earlier would hold the pipe's write end open.
        m_pWatch = std::make_unique<CGroupWatch>(m_pid);
    }
    ~CScriptChild() {
        if (m_pid <= 0)
            return;
        kill(-m_pid, SIGKILL);
        kill(m_pid, SIGKILL);
        Reap();
    }
    CScriptChild(const CScriptChild &) = delete;
    CScriptChild &operator=(const CScriptChild &) = delete;

    // True once the interpreter has ended (it is reaped then, and the rest of its group killed);
    // does not wait.
    bool HasEnded() {
        if (m_pid <= 0)
            return true;
        siginfo_t sInfo{};
        // Looked at without reaping: the group keeps its id while its leader is not reaped.
        if (RetryInterrupted([&] {
                return waitid(P_PID, static_cast<id_t>(m_pid), &sInfo, WEXITED | WNOHANG | WNOWAIT);
            }) == 0 &&
            sInfo.si_pid == 0)
            return false;
        kill(-m_pid, SIGKILL);
        Reap();
        return true;
    }
    void Signal(int iSignal) const {
        if (m_pid > 0)
            kill(-m_pid, iSignal);
    }
    // The script ended with an exit code other than 0, or by a signal.
    bool Failed() const { return !WIFEXITED(m_iStatus) || WEXITSTATUS(m_iStatus) != 0; }

private:
    [[noreturn]] static void Exec(int fdStderr, int fdExecError, char *const *ppArgv) {
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        if (setpgid(0, 0) == 0 && dup2(fdStderr, STDERR_FILENO) >= 0)
            execve(ppArgv[0], ppArgv, environ);
        const int iErr = errno;
        (void)!write(fdExecError, &iErr, sizeof iErr);
        _exit(127);
    }
    // Also when the group is gone: it is killed before the interpreter is reaped.
    void Reap() {
        if (RetryInterrupted([&] { return waitpid(m_pid, &m_iStatus, 0); }) < 0)
            m_iStatus = W_EXITCODE(127, 0); // not ours to wait for any more: taken as failed
        m_pid = -1;
        m_pWatch.reset();
    }

    pid_t m_pid = -1;
    int m_iStatus = 0;
    std::unique_ptr<CGroupWatch> m_pWatch;
};

void PostErrorText(const std::string &cszText) {
    rapidjson::Document doc(rapidjson::kObjectType);
    doc.AddMember("error", ToJson(doc.GetAllocator(), cszText), doc.GetAllocator());
    const std::string szBody = ToStdString(doc);
    NRestAPI::RestAPICall(NWebApp::Url(NWebApp::cszScriptSetError).c_str(), szBody.data(), szBody.size());
}

} // namespace

void CHWOperation::ScriptOperation(const CStr &cszScriptPath) {
    volatile SStatus &rBlock = m_rStatusProcess.GetData();
    RunThenEnd(
        m_rStatusProcess, {"Script completed.", "Script canceled.", "Script error."},
        [&] { RunPython(cszScriptPath); },
        [&] {
            if (rBlock.fNeedsTermination)
                Terminate(true);
        });
}

void CHWOperation::RunPython(const CStr &cszScriptPath) {
    const std::string &cszPath = cszScriptPath;
    const std::string cszShown = cszPath.substr(0, cszPath.find('\0'));
    std::string szScript;
    switch (CheckScriptPath(cszPath, PlatformPaths().szScriptsFolder, szScript)) {
    case EScriptPath::ceAllowed:
        break;
    case EScriptPath::ceMissing:
        NLogQuery::Post(CStr(Fmt(TranslatedText("The script (%s) does not exist.")) % cszShown),
                        NLogQuery::ceDefaultError);
        throw error_exception(ceScriptError);
    case EScriptPath::ceRefused:
        NLogQuery::Post(
            CStr(Fmt(TranslatedText("The script (%s) is not an allowed script file.")) % cszShown),
            NLogQuery::ceDefaultError);
        throw error_exception(ceScriptError);
    }
    const CFileDesc fdError = MakeErrorFile();
    CScriptChild child(PlatformPaths().szPython3, szScript, fdError.Get());
    try {
        do
            WaitMs(1000u);
        while (!child.HasEnded());
    } catch (const cancel_exception &) {
        child.Signal(SIGTERM);
        for (int c = 0; !child.HasEnded(); ++c) {
            SetStatus(CStr(Fmt(TranslatedText("Waiting for Python to cancel %d sec.")) % c));
            WaitMs(1000u);
            if (c > ciSigtermSeconds)
                child.Signal(SIGKILL);
        }
        throw;
    }
    if (!child.Failed())
        return;
    // The script may have left valves open: they close before its error goes out.
    StopAndCloseValves(m_rHW);
    PostErrorText(ReadScriptErrorText(fdError.Get()));
    throw error_exception(ceScriptError);
}

} // namespace NOperation
