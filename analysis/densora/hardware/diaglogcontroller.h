#pragma once
// CDiagLogController: the diagnostic data log, a tab-separated table of what the instrument does,
// one line about once a second. Logging runs manually, into a file the user names in the manual
// log folder, or automatically, into "diagnostic-log.1.txt" of the automatic log folder after
// the earlier automatic logs moved one number up (twenty are kept).
//
// Two processes share the work so that file input and output never delays instrument control.
// The hardware process composes the lines from the registered column sources (SetLog,
// AddLogLine); the logger process, forked by the constructor before any other process object
// exists, only sets the file and appends to it. Between them runs a non-blocking pipe: a request
// that does not fit at once is not sent, and a lost data line is counted and reported on the
// next line that gets through. A lost header line is not sent again.

#include "base/cstr.h"
#include "base/timetimer.h"
#include "hardware/diaglogrequests.h"
#include "linux/queueprocess.h"

#include <cstdint>
#include <string>
#include <vector>

class CDiagLogger;

class CDiagLogController {
public:
    // Sent to the hardware process with these values, two bytes.
    enum EDiagLogState : uint16_t { ceManualOn = 0, ceManualOff = 1, ceAutoOn = 2, ceAutoOff = 3 };

    enum EReqID {
        ceSetLogPath = NDiagLogRequest::TSetLogPath::ciID,
        ceLogToFile = NDiagLogRequest::TLogToFile::ciID
    };

    // The text posted when a manual log's name is refused.
    static const char *const cszRefusedName;

    // Logging off (ceAutoOff); makes the automatic log folder (mode 0755) when it is missing and
    // forks the logger process.
    CDiagLogController();
    // Detaches every source still registered.
    ~CDiagLogController();
    CDiagLogController(const CDiagLogController &) = delete;
    CDiagLogController &operator=(const CDiagLogController &) = delete;

    // Switches logging; cszName, the manual log's file name, counts only for ceManualOn. An
    // automatic request never overrides a manual log that runs. Switching on starts the elapsed
    // time and sends the file and the header line. A manual name that is not a plain file name
    // is refused with a message to the user, and nothing changes.
    void SetLog(EDiagLogState eState, const CStr &cszName);
    // Composes and sends one data line while logging is on.
    void AddLogLine();

    // Adds a source at the end (a null pointer is ignored); removes every occurrence of one.
    void Register(CDiagLogger *pLogger);
    void Unregister(CDiagLogger *pLogger);

    EDiagLogState GetState() const { return m_eState; }
    // Data lines lost since the last one sent.
    int LinesSkipped() const { return m_iLinesSkipped; }
    // The logger process.
    CQueueProcess &GetProcess() { return m_process; }

private:
    bool IsOn() const { return m_eState == ceManualOn || m_eState == ceAutoOn; }
    // Send requests 0 and 1; false when the request could not be written at once.
    bool SetLogPath();
    bool LogToFile(const std::string &cszText);
    // In the logger process.
    void DoSetLogPath(const std::string &cszPath);
    void DoLogToFile(const std::string &cszText);

    // The file: in the hardware process the one lines are composed for, in the logger process
    // the one they are written to.
    std::string m_szLogPath;
    EDiagLogState m_eState = ceAutoOff;
    bool m_fSetLogPathDone = true;
    int m_iLinesSkipped = 0;
    CTimeTimer m_LogTimer;
    std::vector<CDiagLogger *> m_vpLoggers;
    // In the logger process: the file whose failure was last reported, so that a file that
    // cannot be written is reported once, not once a line.
    std::string m_szFailedPath;
    CQueueProcess m_process;
};
