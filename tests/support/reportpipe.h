#pragma once
// CReportPipe: a pipe through which forked children report lines to the test; CSyslogToReport
// sends syslog lines through it.

#include "linux/filedesc.h"

#include <string>
#include <vector>

namespace NTest {

class CReportPipe {
public:
    CReportPipe();
    // One line, written at once (lines up to 4096 bytes never interleave).
    void Send(const std::string &cszLine) const;
    // The next line, "<timeout>" when none comes within iTimeoutMs, "<closed>" at the end.
    std::string Next(int iTimeoutMs = 10000);

private:
    SPipe m_pipe;
    std::string m_szBuffer;
};

// While it lives, every syslog line of this process, and of the children it forks meanwhile, goes
// to rReport as "syslog <text>".
class CSyslogToReport {
public:
    explicit CSyslogToReport(CReportPipe &rReport);
    ~CSyslogToReport();
    CSyslogToReport(const CSyslogToReport &) = delete;
    CSyslogToReport &operator=(const CSyslogToReport &) = delete;
};

// The texts of the syslog lines that reach rReport until no line comes for iQuietMs, those that
// begin with cszPrefix.
std::vector<std::string> SyslogLinesUntilQuiet(CReportPipe &rReport, int iQuietMs,
                                               const std::string &cszPrefix = "");

} // namespace NTest
