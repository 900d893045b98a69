#pragma once
// NLogQuery: the one way a process tells the user something or asks the user something. Entries
// made before a user interface is installed are queued and replayed when the log is initialised;
// the queue keeps the first 1000, and the replay counts the dropped ones in one syslog line.
// All state is per process; a forked child continues from a copy of its parent's.

#include "base/cstr.h"

#include <cstdint>
#include <memory>
#include <vector>

class CLogUIInterface;
class CLogUIInput;

namespace NLogQuery {

enum EUserAction : int32_t {
    ceUActNone = 0,
    ceUActPostOnce = 1,
    ceUActPost = 2,
    ceUActInformWait = 3,
    ceUActYesno = 4,
    ceUActYesnocancel = 5,
    ceUActOkcancel = 6,
    ceUActPostUpdate = 7,
    ceUActInputForm = 8,
    ceUActSampleLog = 9
};

enum ESeverity : int32_t { ceImported = 0, ceVerbose = 1, ceDefaultError = 2, ceDefaultInfo = 3 };

enum EUserResponse : int32_t {
    ceRespOK = 0,
    ceRespYes = 0,
    ceRespNo = 1,
    ceRespCancel = 2,
    ceRespNone = 3,
    ceRespNum = 4
};

enum EInitState { ceNoInit = 0, ceUnableToOpenDb = 1, ceIniNotSelected = 2, ceSuccess = 3 };

enum EFSError {
    ceFSErrorBase = 1000,
    ceFSErrorCouldNotRegister = 1001,
    ceFSErrorSubsetNotFound = 1002,
    ceFSErrorSeekFailed = 1003,
    ceFSErrorBadHeader = 1004,
    ceFSErrorOwnerDeny = 1005,
    ceFSErrorNotOurFile = 1006,
    ceFSErrorBadWriteLen = 1007,
    ceFSErrorReadError = 1008,
    ceFSErrorWriteError = 1009,
    ceFSErrorSeqsegCopy = 1010
};

// Passed through unchanged to the interface's ShowModal.
using CModalContext = int;

// Modal actions wait for the user: InformWait, the three questions and input forms.
bool IsModal(EUserAction eAction);

struct SLogEntry {
    SLogEntry(int64_t iTimeStamp, const CStr &szUserName, const CStr &szAccountType, EUserAction eUserAction,
              ESeverity eSeverity, const CStr &szMessage, int32_t iPostID);
    // Stamped now, for the logged-in user, post id 0 or the given one.
    SLogEntry(const CStr &szMessage, EUserAction eUserAction, ESeverity eSeverity);
    SLogEntry(const CStr &szMessage, EUserAction eUserAction, int32_t iPostID, ESeverity eSeverity);

    int64_t iTimeStamp;
    CStr szUserName;
    CStr szAccountType;
    EUserAction eUserAction;
    ESeverity eSeverity;
    CStr szMessage;
    int32_t iPostID;
};
using VLogEntry = std::vector<SLogEntry>;

class CQueryResponse {
public:
    CQueryResponse(EUserResponse eUserResponse) : m_eUserResponse(eUserResponse) {}
    EUserResponse Response() const { return m_eUserResponse; }
    bool IsOK() const { return m_eUserResponse == ceRespOK; }
    bool IsYes() const { return m_eUserResponse == ceRespYes; }
    bool IsNo() const { return m_eUserResponse == ceRespNo; }
    bool IsCancel() const { return m_eUserResponse == ceRespCancel; }

private:
    EUserResponse m_eUserResponse;
};

// Set-up and state.
EInitState InitializeLog(std::unique_ptr<CLogUIInterface> &&pInterface);
bool IsInitialized();
CLogUIInterface *GetUIInterface();
void CloseLog();
void SetCfrParameters(const CStr &szLoggedInUser, const CStr &szAccountType);
// 1, 2, 3 ... counted per process.
int GetNextPostID();
// For tests only: the state of a process that has not used the front end yet (no interface, an
// empty queue, no user, post ids from 1). The interface is destroyed without a logged-off entry.
void ResetForTests();

// Log entries. Texts are trimmed, bytes that are not UTF-8 become U+FFFD; the text forms drop an
// empty text, the string-id forms keep it.
void LogToFileOnly(const CStr &szText, ESeverity eSeverity);
void LogToFileOnly(unsigned int uiId, ESeverity eSeverity);
void SampleLog(const CStr &szText, ESeverity eSeverity);
void PostOnce(const CStr &szText, ESeverity eSeverity);
void PostOnce(unsigned int uiId, ESeverity eSeverity);
void PostOnce(const CStr &szText, int iPostID, ESeverity eSeverity);
void Post(const CStr &szText, ESeverity eSeverity);
void Post(unsigned int uiId, ESeverity eSeverity);
void Post(const CStr &szText, int iPostID, ESeverity eSeverity);
void PostUpdate(const CStr &szText, int iPostID);
// Codes from 1000 take their text from the string table, smaller ones from strerror.
void PostFileError(int iErrCode, const CStr &szFileName, ESeverity eSeverity);

// Modal messages and questions; before initialisation they are queued and answered at once.
void InformWait(const CStr &szText, CModalContext iContext, ESeverity eSeverity);
void InformWait(unsigned int uiId, CModalContext iContext, ESeverity eSeverity);
CQueryResponse YesNo(const CStr &szText, CModalContext iContext, ESeverity eSeverity);
CQueryResponse YesNo(unsigned int uiId, CModalContext iContext, ESeverity eSeverity);
CQueryResponse YesNoCancel(const CStr &szText, CModalContext iContext, ESeverity eSeverity);
CQueryResponse YesNoCancel(unsigned int uiId, CModalContext iContext, ESeverity eSeverity);
CQueryResponse OKCancel(const CStr &szText, CModalContext iContext, ESeverity eSeverity);
CQueryResponse OKCancel(unsigned int uiId, CModalContext iContext, ESeverity eSeverity);

// An input form: never queued; cancelled when no interface is installed. The answers are the
// user's: check them (InRange, limits) before use.
CQueryResponse GetUserData(CLogUIInput &rInput, int iInputContext);

// Reading the log; empty without an interface.
VLogEntry GetAuditTrailData(const CStr &szLogFile, int64_t iFrom, int64_t iTo);
VLogEntry GetAllData(const CStr &szLogFile);

} // namespace NLogQuery
