#pragma once
// Diagnostic text for the system log: ident "orv.log", facility LOG_LOCAL4, format "%s".

void InitSyslog();
void WriteSyslog(int iLevel, const char* cszStr);
void WriteSyslogEmerg(const char* cszStr);
void WriteSyslogAlert(const char* cszStr);
void WriteSyslogCrit(const char* cszStr);
void WriteSyslogErr(const char* cszStr);
void WriteSyslogWarning(const char* cszStr);
void WriteSyslogNotice(const char* cszStr);
void WriteSyslogInfo(const char* cszStr);
void WriteSyslogDebug(const char* cszStr);

// The calls that reach the C library's syslog; a test replaces them to see what is logged.
struct SSyslogCalls {
    void (*pfnSetLogMask)(int iMask);
    void (*pfnOpenLog)(const char* cszIdent, int iOption, int iFacility);
    void (*pfnSyslog)(int iPriority, const char* cszFormat, const char* cszText);
};
// Installs other calls (or the C library's again with ResetSyslogCalls) and marks the log not
// yet opened, so that the next write opens it through the new calls.
void SetSyslogCalls(const SSyslogCalls& cCalls);
void ResetSyslogCalls();
