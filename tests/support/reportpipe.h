#pragma once
// CReportPipe: a pipe through which forked children report lines to the test; CSyslogToReport
// sends syslog lines through it.

#include "linux/filedesc.h"

#include <string>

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

} // namespace NTest
