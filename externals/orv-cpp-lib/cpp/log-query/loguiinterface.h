#pragma once
// CLogUIInterface: what the log and query front end hands entries, questions and forms to.

#include "log-query/logquery.h"

#include <cstdint>
#include <vector>

class CLogUIInput;

class CLogUIInterface {
public:
    virtual ~CLogUIInterface() = default;
    // False makes the log's initialisation fail.
    virtual bool CreateDB() = 0;
    // True when the log is ready.
    virtual bool OpenDB() = 0;
    // The entries of the log between two time stamps with one of the severities.
    virtual NLogQuery::VLogEntry GetData(const CStr &szLogFile, int64_t iFrom, int64_t iTo,
                                         std::vector<NLogQuery::ESeverity> &veSeverities) = 0;
    // True when the previous run of the application crashed.
    virtual bool DidAppCrash() = 0;
    virtual void AddLogEntry(const NLogQuery::SLogEntry &cLogEntry) = 0;
    // Blocks until the user has answered the modal entry.
    virtual NLogQuery::EUserResponse ShowModal(const NLogQuery::SLogEntry &cLogEntry,
                                               NLogQuery::CModalContext iContext) = 0;
    // Blocks until the form is answered; on ceRespOK the user's values are in the form.
    virtual NLogQuery::EUserResponse GetUserData(CLogUIInput &rInput, int iInputContext) = 0;
};
