/*
 * Carries lines from forked children to the test through one pipe, and can turn the process's
 * syslog calls into such lines. Next cuts the byte stream back into lines and keeps the rest in
 * m_szBuffer for later calls.
 */
#include "reportpipe.h"

#include "base/orvsyslog.h"
#include "base/oserror.h"

#include <poll.h>
#include <stdexcept>
#include <unistd.h>

namespace NTest {

CReportPipe::CReportPipe() : m_pipe(MakePipe("a test's report pipe")) {
    if (!m_pipe.IsOpen())
        throw std::runtime_error("no report pipe");
}

void CReportPipe::Send(const std::string &cszLine) const {
    const std::string csz = cszLine + "\n";
    WriteAll(m_pipe.fdWrite.Get(), csz.data(), csz.size());
}

std::string CReportPipe::Next(int iTimeoutMs) {
    for (;;) {
        const size_t uiEnd = m_szBuffer.find('\n');
        if (uiEnd != std::string::npos) {
            std::string sz = m_szBuffer.substr(0, uiEnd);
            m_szBuffer.erase(0, uiEnd + 1);
            return sz;
        }
        pollfd pfd = {m_pipe.fdRead.Get(), POLLIN, 0};
        // The timeout starts afresh after each partial read, so it limits the silence, not the
        // whole wait.
        if (RetryInterrupted([&] { return poll(&pfd, 1, iTimeoutMs); }) <= 0)
            return "<timeout>";
        char ach[4096];
        const ssize_t n = RetryInterrupted([&] { return read(m_pipe.fdRead.Get(), ach, sizeof ach); });
        if (n <= 0)
            return "<closed>";
        m_szBuffer.append(ach, static_cast<size_t>(n));
    }
}

namespace {

// One pointer for the whole process: only one CSyslogToReport may live at a time, since the end of
// any clears it.
CReportPipe *s_pSyslogReport = nullptr;

} // namespace

CSyslogToReport::CSyslogToReport(CReportPipe &rReport) {
    s_pSyslogReport = &rReport;
    SetSyslogCalls({[](int) {}, [](const char *, int, int) {},
                    [](int, const char *, const char *cszText) {
                        s_pSyslogReport->Send(std::string("syslog ") + cszText);
                    }});
}

CSyslogToReport::~CSyslogToReport() {
    // Comes before the pointer is cleared, as the replaced call dereferences it.
    ResetSyslogCalls();
    s_pSyslogReport = nullptr;
}

std::vector<std::string> SyslogLinesUntilQuiet(CReportPipe &rReport, int iQuietMs,
                                               const std::string &cszPrefix) {
    // With the prefix "disk", the line "syslog disk full" yields "disk full". Lines that do not
    // match are dropped but still restart the quiet time.
    const std::string cszTag = "syslog ";
    std::vector<std::string> v;
    for (std::string sz = rReport.Next(iQuietMs); sz != "<timeout>" && sz != "<closed>";
         sz = rReport.Next(iQuietMs))
        if (sz.rfind(cszTag + cszPrefix, 0) == 0)
            v.push_back(sz.substr(cszTag.size()));
    return v;
}

} // namespace NTest
