/*
 * Runs the diagnostic log across two processes that each hold their own copy of the controller.
 * SetLog and AddLogLine compose text in the hardware process; SetLogPath and LogToFile send it as
 * requests, which DoSetLogPath and DoLogToFile carry out in the logger process. After the fork a
 * member changed on one side is not seen on the other, so the path must travel as a request before
 * the lines meant for its file. A send can fail, and m_fSetLogPathDone and m_iLinesSkipped keep
 * what is still to be retried or reported.
 */
#include "hardware/diaglogcontroller.h"

#include "base/orvsyslog.h"
#include "base/oserror.h"
#include "base/timedate.h"
#include "hardware/diaglogfiles.h"
#include "hardware/diaglogger.h"
#include "linux/platformpaths.h"
#include "log-query/logquery.h"

#include <algorithm>
#include <iomanip>
#include <sstream>
#include <sys/stat.h>

const char *const CDiagLogController::cszRefusedName =
    "The diagnostic log was not started: its name must be a plain file name (no \"/\", not \".\" or "
    "\"..\", no control characters, at most 255 bytes).";

namespace {

bool IsDirectory(const std::string &cszPath) {
    struct stat st;
    return stat(cszPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

CDiagLogController::CDiagLogController() : m_process(nullptr, false) {
    const std::string &cszFolder = PlatformPaths().szDiagLogFolder;
    if (!IsDirectory(cszFolder) && mkdir(cszFolder.c_str(), 0755) != 0)
        ReportOsError("mkdir", cszFolder);
    // The handlers and the process function are set before RunProcess, so that the forked copy has
    // them.
    m_process.SetRequestMap(
        {CQueueProcess::Handle<NDiagLogRequest::TSetLogPath>(this, &CDiagLogController::DoSetLogPath),
         CQueueProcess::Handle<NDiagLogRequest::TLogToFile>(this, &CDiagLogController::DoLogToFile)});
    m_process.SetProcessFcn([this] {
        for (;;)
            m_process.Wait().WaitTimeOrEvent(CTimeInterval::MilliSec(100000u));
    });
    m_process.RunProcess("DBG_4720_DIAGLOG");
}

CDiagLogController::~CDiagLogController() {
    // The loop walks the list itself, so UnregisterController must not call Unregister, which
    // would erase from the vector during the walk.
    for (CDiagLogger *p : m_vpLoggers)
        p->UnregisterController();
}

void CDiagLogController::SetLog(EDiagLogState eState, const CStr &cszName) {
    // The state arrives as a bare 16-bit number, so values above 3 are possible; they change
    // nothing.
    if (eState > ceAutoOff) {
        WriteSyslogWarning(("Diagnostic log: state " + std::to_string(eState) + " refused").c_str());
        return;
    }
    // Only ceManualOff, or another manual start, gets past a running manual log.
    if (m_eState == ceManualOn && (eState == ceAutoOn || eState == ceAutoOff))
        return;
    if (eState == ceManualOn && !NDiagLogFile::IsPlainFileName(cszName)) {
        NLogQuery::Post(cszRefusedName, NLogQuery::ceDefaultError);
        return;
    }
    m_eState = eState;
    if (!IsOn())
        return;
    m_LogTimer.Reset();
    // A new automatic log is always number 1; the logger process moves the older ones up when the
    // path reaches it. The folder and the name are joined as they are, so the folder must end in a
    // slash.
    m_szLogPath = eState == ceAutoOn ? NDiagLogFile::AutoLogFullPath(1)
                                     : PlatformPaths().szManualDiagLogFolder + cszName.GetStringPtr();
    // If this send fails, the state is already on, and AddLogLine repeats the path request.
    m_fSetLogPathDone = SetLogPath();
    if (!m_fSetLogPathDone)
        return;
    std::ostringstream os;
    os << "Local Time\tElapsed Time (min)";
    // Header and data lines walk the sources in the same order, which keeps columns under their
    // titles as long as the list stays the same while a log runs.
    for (CDiagLogger *p : m_vpLoggers)
        p->LogHeader(os);
    os << '\n';
    LogToFile(os.str());
}

void CDiagLogController::AddLogLine() {
    // No data line goes out while the path is pending, since the logger would append it to the
    // previous file. A pending path is sent even if logging has been switched off since.
    if (!m_fSetLogPathDone) {
        m_fSetLogPathDone = SetLogPath();
        if (!IsOn())
            return;
        if (!m_fSetLogPathDone) {
            ++m_iLinesSkipped;
            return;
        }
    } else if (!IsOn()) {
        return;
    }
    std::ostringstream os;
    os << CTimeDate::Now().GetBoth();
    if (m_iLinesSkipped > 0)
        os << " (" << m_iLinesSkipped << " lines skipped)";
    // Minutes with four decimals: 90000 ms prints as 1.5000. Fixed notation stays on for the
    // sources, which start with six decimals.
    os << '\t' << std::fixed << std::setprecision(4) << m_LogTimer.Elapsed().MilliSeconds() / 60000.0
       << std::setprecision(6);
    for (CDiagLogger *p : m_vpLoggers)
        p->LogLine(os);
    os << '\n';
    // The count is cleared only once the line that reports it is sent: if a line saying 3 skipped
    // fails too, the next one says 4.
    if (LogToFile(os.str()))
        m_iLinesSkipped = 0;
    else
        ++m_iLinesSkipped;
}

void CDiagLogController::Register(CDiagLogger *pLogger) {
    if (pLogger)
        m_vpLoggers.push_back(pLogger);
}

void CDiagLogController::Unregister(CDiagLogger *pLogger) {
    m_vpLoggers.erase(std::remove(m_vpLoggers.begin(), m_vpLoggers.end(), pLogger), m_vpLoggers.end());
}

bool CDiagLogController::SetLogPath() { return m_process.Send<NDiagLogRequest::TSetLogPath>(m_szLogPath); }

bool CDiagLogController::LogToFile(const std::string &cszText) {
    return m_process.Send<NDiagLogRequest::TLogToFile>(cszText);
}

void CDiagLogController::DoSetLogPath(const std::string &cszPath) {
    const SPlatformPaths &c = PlatformPaths();
    // With either folder missing the request is dropped and the earlier path stays.
    if (!IsDirectory(c.szManualDiagLogFolder) || !IsDirectory(c.szDiagLogFolder))
        return;
    m_szLogPath = cszPath;
    // A path that begins with the automatic folder marks an automatic log; rotating here frees
    // number 1 before its first line is appended.
    if (m_szLogPath.compare(0, c.szDiagLogFolder.size(), c.szDiagLogFolder) == 0)
        NDiagLogFile::RotateAutoLogs();
}

void CDiagLogController::DoLogToFile(const std::string &cszText) {
    if (m_szLogPath.empty())
        return;
    const std::string szError = NDiagLogFile::AppendToFile(m_szLogPath, cszText);
    if (szError.empty())
        m_szFailedPath.clear();
    else if (m_szLogPath != m_szFailedPath) {
        // A success clears m_szFailedPath, so a file that works again and then fails is reported
        // once more.
        WriteSyslogWarning(("Diagnostic log: " + szError).c_str());
        m_szFailedPath = m_szLogPath;
    }
}
