/*
 * Writes text to the system log through a replaceable table of three calls. The level-specific
 * functions go through WriteSyslog, which opens the log on first use. Swapping the table clears
 * the opened flag, so the following write sets the mask and opens the log again.
 */
#include "base/orvsyslog.h"

#include <syslog.h>

namespace {

void RealSetLogMask(int iMask) { setlogmask(iMask); }
void RealOpenLog(const char* cszIdent, int iOption, int iFacility) { openlog(cszIdent, iOption, iFacility); }
void RealSyslog(int iPriority, const char* cszFormat, const char* cszText) {
    syslog(iPriority, cszFormat, cszText);
}

const SSyslogCalls s_realCalls = {RealSetLogMask, RealOpenLog, RealSyslog};
SSyslogCalls s_calls = s_realCalls;
bool s_fInit = false;

} // namespace

void SetSyslogCalls(const SSyslogCalls& cCalls) {
    s_calls = cCalls;
    s_fInit = false;
}

void ResetSyslogCalls() { SetSyslogCalls(s_realCalls); }

void InitSyslog() {
    if (s_fInit)
        return;
    // LOG_UPTO(LOG_DEBUG) covers all eight priorities, so the process mask drops nothing.
    s_calls.pfnSetLogMask(LOG_UPTO(LOG_DEBUG));
    s_calls.pfnOpenLog("orv.log", LOG_NDELAY | LOG_NOWAIT, LOG_LOCAL4);
    s_fInit = true;
}

void WriteSyslog(int iLevel, const char* cszStr) {
    InitSyslog();
    // The fixed format keeps percent signs in the text from being read as conversions.
    s_calls.pfnSyslog(iLevel, "%s", cszStr);
}

void WriteSyslogEmerg(const char* cszStr) { WriteSyslog(LOG_EMERG, cszStr); }
void WriteSyslogAlert(const char* cszStr) { WriteSyslog(LOG_ALERT, cszStr); }
void WriteSyslogCrit(const char* cszStr) { WriteSyslog(LOG_CRIT, cszStr); }
void WriteSyslogErr(const char* cszStr) { WriteSyslog(LOG_ERR, cszStr); }
void WriteSyslogWarning(const char* cszStr) { WriteSyslog(LOG_WARNING, cszStr); }
void WriteSyslogNotice(const char* cszStr) { WriteSyslog(LOG_NOTICE, cszStr); }
void WriteSyslogInfo(const char* cszStr) { WriteSyslog(LOG_INFO, cszStr); }
void WriteSyslogDebug(const char* cszStr) { WriteSyslog(LOG_DEBUG, cszStr); }
