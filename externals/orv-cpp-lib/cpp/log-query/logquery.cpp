/*
 * Passes messages and questions to the one installed CLogUIInterface, or into a bounded queue
 * while there is none. The public functions differ mainly in the EUserAction they attach: messages
 * run through LogText or LogId to LogMessage, questions through AskText or AskId to QueryUser,
 * which also logs the answer. InitializeLog installs the interface and, once its database is open,
 * replays the queue. CloseLog removes the interface, after which entries are queued again.
 */
#include "log-query/logquery.h"

#include "base/fmt.h"
#include "base/orvsyslog.h"
#include "base/utf8convert.h"
#include "log-query/loguiinterface.h"

#include <cstring>
#include <ctime>

namespace NLogQuery {

namespace {

// Null before InitializeLog and again after CloseLog. This pointer, not s_eInitState, decides
// whether an entry is queued.
std::unique_ptr<CLogUIInterface> s_pLogUI;
EInitState s_eInitState = ceNoInit;
VLogEntry s_vPreInitMsgs;
size_t s_uiDroppedPreInitMsgs = 0;
CStr s_szCfrLoggedInUser;
CStr s_szCfrAccountType;
int s_iLastPostID = 0;

// String ids of this module's texts.
enum : unsigned int {
    ciYes = 10348,
    ciNo = 10349,
    ciCancel = 10350,
    ciOK = 10351,
    ciLoggedOff = 10360,
    ciLoggedOffCrash = 10361,
    ciFileError = 10363,
    ciFSErrorTextOffset = 9364,
    ciLoggerFailed = 10374
};

// Messages carry texts from outside (file names, gas names, board texts): a log call never throws
// on one that is not UTF-8.
CStr Trimmed(const CStr &sz) { return CStr(NUtf8::ReplaceInvalid(sz)).Trim(); }

// Entries kept until the log is initialised; beyond them entries are counted, not kept, so that a
// process that logs without a log does not fill its memory.
constexpr size_t cuiMaxPreInitMsgs = 1000;

// A full queue keeps its oldest entries: of 1003 entries the first 1000 stay and the counter ends
// at 3.
void Queue(const SLogEntry &cEntry) {
    if (s_vPreInitMsgs.size() < cuiMaxPreInitMsgs)
        s_vPreInitMsgs.push_back(cEntry);
    else
        ++s_uiDroppedPreInitMsgs;
}

// An empty text that gets this far is queued while there is no interface, and dropped at the
// replay, which comes through here again.
void LogMessage(const SLogEntry &cEntry) {
    if (!s_pLogUI)
        Queue(cEntry);
    else if (!cEntry.szMessage.IsEmpty())
        s_pLogUI->AddLogEntry(cEntry);
}

void LogText(const CStr &szText, EUserAction eAction, int iPostID, ESeverity eSeverity) {
    const CStr sz = Trimmed(szText);
    if (!sz.IsEmpty())
        LogMessage(SLogEntry(sz, eAction, iPostID, eSeverity));
}

void LogId(unsigned int uiId, EUserAction eAction, ESeverity eSeverity) {
    LogMessage(SLogEntry(Trimmed(CStr(uiId)), eAction, eSeverity));
}

// The text of an answer in the log: "Yes", "No", "Cancel" or "OK".
unsigned int AnswerTextId(EUserAction eAction, EUserResponse eResp) {
    // Yes and OK are both 0, and with two choices anything else counts as the refusal:
    // ceRespCancel (2) is logged as "No" for a yes/no question, but as "Cancel" for the other two
    // kinds.
    switch (eAction) {
    case ceUActYesno:
        return eResp == 0 ? ciYes : ciNo;
    case ceUActYesnocancel:
        return eResp == 0 ? ciYes : eResp == 1 ? ciNo : ciCancel;
    default:
        return eResp == 0 ? ciOK : ciCancel;
    }
}

// Without an interface the caller gets an answer that agrees to nothing, No or Cancel, so no
// question counts as accepted unseen. InformWait asks nothing and gets OK.
EUserResponse QueryUser(const SLogEntry &cEntry, CModalContext iContext) {
    if (!s_pLogUI) {
        Queue(cEntry);
        switch (cEntry.eUserAction) {
        case ceUActInformWait:
            return ceRespOK;
        case ceUActYesno:
            return ceRespNo;
        default:
            return ceRespCancel;
        }
    }
    // The user is shown the bare question, while the log gets question and answer in one entry,
    // such as "Save? - No". Its time stamp is from before the user answered.
    SLogEntry cLogged = cEntry;
    const EUserResponse eResp = s_pLogUI->ShowModal(cEntry, iContext);
    if (cEntry.eUserAction != ceUActInformWait)
        cLogged.szMessage =
            CStr(Fmt("%s - %s") % cEntry.szMessage % CStr(AnswerTextId(cEntry.eUserAction, eResp)));
    // The interface may have been closed while the user was asked.
    if (!cLogged.szMessage.IsEmpty() && s_pLogUI)
        s_pLogUI->AddLogEntry(cLogged);
    return eResp;
}

// An empty text is not shown and yields ceRespNone (3), for which IsOK, IsYes, IsNo and IsCancel
// are all false.
EUserResponse AskText(const CStr &szText, EUserAction eAction, CModalContext iContext, ESeverity eSeverity) {
    const CStr sz = Trimmed(szText);
    if (sz.IsEmpty())
        return ceRespNone;
    return QueryUser(SLogEntry(sz, eAction, eSeverity), iContext);
}

// Unlike AskText, this asks even when the text is empty.
EUserResponse AskId(unsigned int uiId, EUserAction eAction, CModalContext iContext, ESeverity eSeverity) {
    return QueryUser(SLogEntry(Trimmed(CStr(uiId)), eAction, eSeverity), iContext);
}

// Never queues, so a CloseLog without an interface leaves no logged-off entry behind for a later
// replay.
void AddInfo(unsigned int uiId) {
    const SLogEntry cEntry(CStr(uiId), ceUActNone, ceDefaultInfo);
    if (s_pLogUI && !cEntry.szMessage.IsEmpty())
        s_pLogUI->AddLogEntry(cEntry);
}

} // namespace

// InitializeLog relies on this list to turn queued questions into plain entries, so a new action
// that waits for the user belongs here too.
bool IsModal(EUserAction eAction) {
    return eAction == ceUActInformWait || eAction == ceUActYesno || eAction == ceUActYesnocancel ||
           eAction == ceUActOkcancel || eAction == ceUActInputForm;
}

SLogEntry::SLogEntry(int64_t iTimeStamp, const CStr &szUserName, const CStr &szAccountType,
                     EUserAction eUserAction, ESeverity eSeverity, const CStr &szMessage, int32_t iPostID)
    : iTimeStamp(iTimeStamp), szUserName(szUserName), szAccountType(szAccountType), eUserAction(eUserAction),
      eSeverity(eSeverity), szMessage(szMessage), iPostID(iPostID) {}

SLogEntry::SLogEntry(const CStr &szMessage, EUserAction eUserAction, ESeverity eSeverity)
    : SLogEntry(szMessage, eUserAction, 0, eSeverity) {}

// Time and user are fixed when the entry is made, so a replayed entry still shows when and for
// whom it was logged.
SLogEntry::SLogEntry(const CStr &szMessage, EUserAction eUserAction, int32_t iPostID, ESeverity eSeverity)
    : SLogEntry(time(nullptr), s_szCfrLoggedInUser, s_szCfrAccountType, eUserAction, eSeverity, szMessage,
                iPostID) {}

// Takes ownership and destroys any former interface; pInterface must not be null. The new
// interface stays installed even when its database cannot be created or opened.
EInitState InitializeLog(std::unique_ptr<CLogUIInterface> &&pInterface) {
    s_pLogUI = std::move(pInterface);
    if (!s_pLogUI->CreateDB())
        return s_eInitState = ceUnableToOpenDb;
    s_eInitState = s_pLogUI->OpenDB() ? ceSuccess : ceUnableToOpenDb;
    if (s_eInitState == ceSuccess) {
        // Done before the replay, so that the crash entry is added ahead of the queued ones.
        if (s_pLogUI->DidAppCrash())
            AddInfo(ciLoggedOffCrash);
        VLogEntry vQueued;
        // Emptying the queue first keeps the loop valid: an entry queued during the replay goes
        // into the fresh vector, not into the one being walked.
        vQueued.swap(s_vPreInitMsgs);
        for (SLogEntry cEntry : vQueued) {
            // The caller got its default answer when the question was queued, so the replay only
            // records it.
            if (IsModal(cEntry.eUserAction))
                cEntry.eUserAction = ceUActNone;
            LogMessage(cEntry);
        }
        if (s_uiDroppedPreInitMsgs > 0) {
            WriteSyslogWarning(CStr(Fmt("%u log entries made before the log was set up were dropped") %
                                    s_uiDroppedPreInitMsgs));
            s_uiDroppedPreInitMsgs = 0;
        }
    } else {
        // Goes straight to the interface, which is installed although its database is not open.
        // The queued entries are kept for a later call that succeeds.
        LogMessage(SLogEntry(CStr(Fmt(ciLoggerFailed) % 0), ceUActPost, ceDefaultError));
    }
    return s_eInitState;
}

// Tells how the last InitializeLog ended. CloseLog does not change it, so GetUIInterface is the
// test for an installed interface.
bool IsInitialized() { return s_eInitState == ceSuccess; }

CLogUIInterface *GetUIInterface() { return s_pLogUI.get(); }

// The entry must come before the reset, as AddInfo does nothing without an interface.
void CloseLog() {
    AddInfo(ciLoggedOff);
    s_pLogUI.reset();
}

// Affects entries made from now on; those already queued keep the former user and account type.
void SetCfrParameters(const CStr &szLoggedInUser, const CStr &szAccountType) {
    s_szCfrLoggedInUser = szLoggedInUser;
    s_szCfrAccountType = szAccountType;
}

// Counting starts at 1, which keeps the first ids apart from the 0 that entries without a post id
// carry.
int GetNextPostID() { return ++s_iLastPostID; }

// A new file-level state variable must be reset here as well, or it carries over from one test to
// the next.
void ResetForTests() {
    s_pLogUI.reset();
    s_eInitState = ceNoInit;
    s_vPreInitMsgs.clear();
    s_uiDroppedPreInitMsgs = 0;
    s_szCfrLoggedInUser = CStr();
    s_szCfrAccountType = CStr();
    s_iLastPostID = 0;
}

// From here to PostUpdate the functions differ only in action, post id and severity; the interface
// receives the action with the entry.
void LogToFileOnly(const CStr &szText, ESeverity eSeverity) { LogText(szText, ceUActNone, 0, eSeverity); }
void LogToFileOnly(unsigned int uiId, ESeverity eSeverity) { LogId(uiId, ceUActNone, eSeverity); }
void SampleLog(const CStr &szText, ESeverity eSeverity) { LogText(szText, ceUActSampleLog, 0, eSeverity); }
void PostOnce(const CStr &szText, ESeverity eSeverity) { LogText(szText, ceUActPostOnce, 0, eSeverity); }
void PostOnce(unsigned int uiId, ESeverity eSeverity) { LogId(uiId, ceUActPostOnce, eSeverity); }
void PostOnce(const CStr &szText, int iPostID, ESeverity eSeverity) {
    LogText(szText, ceUActPostOnce, iPostID, eSeverity);
}
void Post(const CStr &szText, ESeverity eSeverity) { LogText(szText, ceUActPost, 0, eSeverity); }
void Post(unsigned int uiId, ESeverity eSeverity) { LogId(uiId, ceUActPost, eSeverity); }
void Post(const CStr &szText, int iPostID, ESeverity eSeverity) {
    LogText(szText, ceUActPost, iPostID, eSeverity);
}
// Takes no severity: an update is logged as ceDefaultError.
void PostUpdate(const CStr &szText, int iPostID) {
    LogText(szText, ceUActPostUpdate, iPostID, ceDefaultError);
}

// Does nothing without a file name.
void PostFileError(int iErrCode, const CStr &szFileName, ESeverity eSeverity) {
    if (szFileName.IsEmpty())
        return;
    // Code 1002 takes string 1002 + 9364 = 10366, while code 2 is an errno value and takes the
    // text of strerror. New codes from ceFSErrorBase up need a string at the matching id.
    const CStr szError = iErrCode >= ceFSErrorBase
                             ? CStr(static_cast<unsigned int>(iErrCode) + ciFSErrorTextOffset)
                             : CStr(strerror(iErrCode));
    const CStr szMessage = Trimmed(CStr(Fmt(ciFileError) % szFileName % iErrCode % szError));
    LogMessage(SLogEntry(szMessage, ceUActPost, eSeverity));
}

// The answer is dropped, so the caller cannot tell a message that was shown from one that was only
// queued.
void InformWait(const CStr &szText, CModalContext iContext, ESeverity eSeverity) {
    AskText(szText, ceUActInformWait, iContext, eSeverity);
}
void InformWait(unsigned int uiId, CModalContext iContext, ESeverity eSeverity) {
    AskId(uiId, ceUActInformWait, iContext, eSeverity);
}
// The EUserResponse converts to a CQueryResponse on return. For an empty text neither IsYes nor
// IsNo holds, so "not No" does not mean Yes.
CQueryResponse YesNo(const CStr &szText, CModalContext iContext, ESeverity eSeverity) {
    return AskText(szText, ceUActYesno, iContext, eSeverity);
}
CQueryResponse YesNo(unsigned int uiId, CModalContext iContext, ESeverity eSeverity) {
    return AskId(uiId, ceUActYesno, iContext, eSeverity);
}
CQueryResponse YesNoCancel(const CStr &szText, CModalContext iContext, ESeverity eSeverity) {
    return AskText(szText, ceUActYesnocancel, iContext, eSeverity);
}
CQueryResponse YesNoCancel(unsigned int uiId, CModalContext iContext, ESeverity eSeverity) {
    return AskId(uiId, ceUActYesnocancel, iContext, eSeverity);
}
// IsOK and IsYes both test for 0 and are interchangeable on the result.
CQueryResponse OKCancel(const CStr &szText, CModalContext iContext, ESeverity eSeverity) {
    return AskText(szText, ceUActOkcancel, iContext, eSeverity);
}
CQueryResponse OKCancel(unsigned int uiId, CModalContext iContext, ESeverity eSeverity) {
    return AskId(uiId, ceUActOkcancel, iContext, eSeverity);
}

// Without an interface rInput is left untouched, so its contents are no answers after a cancel.
CQueryResponse GetUserData(CLogUIInput &rInput, int iInputContext) {
    return s_pLogUI ? s_pLogUI->GetUserData(rInput, iInputContext) : ceRespCancel;
}

// Leaves out ceVerbose entries; GetAllData includes them.
VLogEntry GetAuditTrailData(const CStr &szLogFile, int64_t iFrom, int64_t iTo) {
    std::vector<ESeverity> veSeverities{ceImported, ceDefaultError, ceDefaultInfo};
    return s_pLogUI ? s_pLogUI->GetData(szLogFile, iFrom, iTo, veSeverities) : VLogEntry();
}

// The time range runs from 0, the start of Unix time, to the moment of the call.
VLogEntry GetAllData(const CStr &szLogFile) {
    std::vector<ESeverity> veSeverities{ceImported, ceVerbose, ceDefaultError, ceDefaultInfo};
    return s_pLogUI ? s_pLogUI->GetData(szLogFile, 0, time(nullptr), veSeverities) : VLogEntry();
}

} // namespace NLogQuery
