/*
 * Sends log entries, questions and input forms as JSON to a REST server and, for questions and
 * forms, waits for the user's answer on this process's own FIFO. ShowModal and GetUserData drop
 * old answers, post the question with the process id, then run the event loop until
 * OnReadUserResponse has stored a response. UserResponded and UserInputResponded are the other
 * end: they write an answer into the FIFO of the process with the given id. Fork copies the static
 * state, so the channel and the post queue each carry the id of the process that set them up.
 */
#include "linux/loguipython.h"

#include "base/filedesc.h"
#include "base/jsonhelpers.h"
#include "base/orvsyslog.h"
#include "linux/answerfifo.h"
#include "linux/eventwait.h"
#include "linux/postqueue.h"
#include "linux/restapi.h"
#include "log-query/loguiinput.h"

#include <csignal>
#include <cstdio>
#include <ctime>
#include <memory>
#include <optional>
#include <unistd.h>

using namespace NLogQuery;

namespace {

// The answer channel of this process (each process has its own copy from the fork on; one
// inherited from the parent belongs to the parent: s_pidChannel tells).
CEventWait *s_pEventWait = nullptr;
pid_t s_pidChannel = 0;
std::optional<CFileDesc> s_PipeID;
// ceRespNone stands for "no answer yet": WaitForAnswer loops for as long as it finds this value.
EUserResponse s_eLastResponse = ceRespNone;
EUserAction s_eModalAction = ceUActNone;
std::string s_szDataJson;
// The process that asked to wait for answers but could not make its answer FIFO: its questions
// and forms are taken as Cancel unasked, since no answer could reach it and an OK would go on as
// if the user had agreed. A child forked from it asks as one that never asked.
pid_t s_pidWithoutFifo = 0;
// The queue of the process that posts its entries without waiting (s_pidPosts tells which).
std::unique_ptr<CPostQueue> s_pPosts;
pid_t s_pidPosts = 0;

// Runs inside the event loop when the FIFO is readable. The action that BeginQuestion stored
// decides whether a form answer is kept or skipped. The result goes into the statics, from which
// the waiting call further up the stack picks it up.
void OnReadUserResponse() {
    if (!s_PipeID)
        return;
    std::optional<NAnswerFifo::SAnswer> sAnswer =
        NAnswerFifo::Read(s_PipeID->Get(), s_eModalAction == ceUActInputForm);
    // The range check comes before the cast to the enum. ceRespNone passes it, but leaves the wait
    // running.
    if (!sAnswer || sAnswer->iResp < ceRespOK || sAnswer->iResp > ceRespNone)
        return;
    s_eLastResponse = static_cast<EUserResponse>(sAnswer->iResp);
    s_szDataJson = sAnswer->szJson;
}

// False in a forked child until it calls SetEventWait itself: the pointer is copied, but the
// process id differs, so the child does not take answers meant for its parent.
bool HasAnswerChannel() { return s_pEventWait && s_pidChannel == getpid(); }

bool LacksItsFifo() { return s_pidWithoutFifo == getpid(); }

// A question or form of a process that lacks its FIFO: nobody is asked.
EUserResponse TakenAsCancel(const char *cszWhat, const CStr &szText) {
    WriteSyslogErr((std::string(cszWhat) +
                    " (no answer FIFO): taken as Cancel: " + static_cast<const std::string &>(szText))
                       .c_str());
    return ceRespCancel;
}

CPostQueue *OwnPostQueue() { return s_pPosts && s_pidPosts == getpid() ? s_pPosts.get() : nullptr; }

// Starts a question: answers to earlier questions still in the FIFO are not this one's.
void BeginQuestion(EUserAction eAction) {
    NAnswerFifo::Discard(s_PipeID->Get());
    s_eLastResponse = ceRespNone;
    s_eModalAction = eAction;
    s_szDataJson.clear();
}

// Serves the process's requests until the answer has come; a handler's exception ends the wait.
EUserResponse WaitForAnswer(EUserAction eAction) {
    // The hour is no limit on the user: when it passes, or when handlers for other events have
    // run, the loop simply waits again.
    while (s_eLastResponse == ceRespNone)
        s_pEventWait->WaitTimeOrEvent(CTimeInterval::Hour(1u));
    EUserResponse eResp = s_eLastResponse;
    s_eLastResponse = ceRespNone;
    s_eModalAction = eAction;
    return eResp;
}

rapidjson::Value Int(int64_t i) { return rapidjson::Value(i); }

rapidjson::Document EntryJson(const SLogEntry &cEntry) {
    rapidjson::Document doc(rapidjson::kObjectType);
    auto &rAlloc = doc.GetAllocator();
    doc.AddMember("time", Int(time(nullptr)), rAlloc);
    doc.AddMember("user", ToJson(rAlloc, cEntry.szUserName), rAlloc);
    doc.AddMember("account", ToJson(rAlloc, cEntry.szAccountType), rAlloc);
    doc.AddMember("action", Int(cEntry.eUserAction), rAlloc);
    doc.AddMember("severity", Int(cEntry.eSeverity), rAlloc);
    doc.AddMember("message", ToJson(rAlloc, cEntry.szMessage), rAlloc);
    doc.AddMember("post_id", Int(cEntry.iPostID), rAlloc);
    return doc;
}

} // namespace

void CLogUIPython::Init(const CStr &cszRootUrl, bool fClearPipes) {
    InitializeLog(std::unique_ptr<CLogUIInterface>(new CLogUIPython(cszRootUrl)));
    if (geteuid() == 0)
        NAnswerFifo::PrepareRootFolder();
    // Must run before SetEventWait, as it would also remove the FIFO made there. It takes the
    // FIFOs of all processes of this user, so only a caller that knows no other one is waiting may
    // ask for it.
    if (fClearPipes)
        NAnswerFifo::RemoveAll();
}

void CLogUIPython::SetEventWait(CEventWait &rEventWait) {
    CFileDesc fd = NAnswerFifo::OpenForReading(getpid());
    if (!fd.IsOpen()) {
        s_pidWithoutFifo = getpid();
        WriteSyslogErr(("No answer FIFO " + NAnswerFifo::Path(getpid(), geteuid()) +
                        " for this process: its questions and forms are taken as Cancel unasked")
                           .c_str());
        return;
    }
    s_pidWithoutFifo = 0;
    s_pEventWait = &rEventWait;
    s_pidChannel = getpid();
    // Stored before the handler is registered, since the descriptor has to stay open while the
    // event loop watches it. In a forked child this also replaces the copy inherited from the
    // parent.
    s_PipeID = std::move(fd);
    rEventWait.AddReadEventHandler(s_PipeID->Get(), OnReadUserResponse);
}

// Makes the process one that never asked for answers: ShowModal then gives OK and GetUserData
// gives Cancel. The missing-FIFO mark is cleared first, because a process with that mark may have
// no channel and would return early. A channel inherited from a parent is left as it is.
void CLogUIPython::LeaveEventWait() {
    s_pidWithoutFifo = 0;
    if (!HasAnswerChannel())
        return;
    s_pEventWait = nullptr;
    s_pidChannel = 0;
    s_PipeID.reset();
}

void CLogUIPython::PostWithoutWaiting(CEventWait &rEventWait) {
    s_pPosts = std::make_unique<CPostQueue>(rEventWait);
    // Ties the queue to this process: in a child forked later OwnPostQueue gives null, and the
    // child posts its entries directly.
    s_pidPosts = getpid();
}

void CLogUIPython::AdvancePosts() {
    if (CPostQueue *p = OwnPostQueue())
        p->Advance();
}

// The queue object stays in place after Stop, so AddLogEntry in this process still hands its
// entries to it.
void CLogUIPython::EndPosts() {
    if (CPostQueue *p = OwnPostQueue())
        p->Stop();
}

// iPID is the "modal_context" that the question carried, which is the id of the asking process and
// so names its FIFO. The result of the write is ignored: if that process has ended, the answer is
// lost without a report.
void CLogUIPython::UserResponded(CModalContext iPID, EUserResponse eResp) {
    NAnswerFifo::Write(iPID, NAnswerFifo::PlainAnswer(eResp));
}

void CLogUIPython::UserInputResponded(CModalContext iPID, EUserResponse eResp,
                                      const std::string &cszDataJson) {
    NAnswerFifo::Write(iPID, NAnswerFifo::FormAnswer(eResp, cszDataJson));
}

std::string CLogUIPython::Url(const char *cszPath) const {
    return static_cast<const std::string &>(m_cszRootURL) + cszPath;
}

// Blocks until the server responds, trying again after a one-second sleep; it has no limit and
// never returns false.
bool CLogUIPython::OpenDB() {
    const std::string cszUrl = Url("/get_log_to_show/");
    while (!NRestAPI::RestAPIAttempt(cszUrl.c_str(), "", 0))
        sleep(1);
    return true;
}

// Entries are only sent from here, not read back, so the result is always empty.
VLogEntry CLogUIPython::GetData(const CStr &, int64_t, int64_t, std::vector<ESeverity> &) { return {}; }

void CLogUIPython::AddLogEntry(const SLogEntry &cLogEntry) {
    std::string szBody = ToStdString(EntryJson(cLogEntry));
    std::string szUrl = Url("/add_log_entry/");
    if (CPostQueue *p = OwnPostQueue())
        p->Add(std::move(szUrl), std::move(szBody), static_cast<const std::string &>(cLogEntry.szMessage));
    else
        NRestAPI::RestAPICall(szUrl.c_str(), szBody.data(), szBody.size());
}

// False means that nobody will answer, so the callers must return Cancel instead of entering
// WaitForAnswer, which would not end.
bool CLogUIPython::PostQuestion(const char *cszPath, const std::string &cszBody) const {
    if (NRestAPI::RestAPICall(Url(cszPath).c_str(), cszBody.data(), cszBody.size(),
                              NRestAPI::EUnreachable::ceTry))
        return true;
    WriteSyslogErr("A question to the user could not be shown: taken as Cancel");
    return false;
}

EUserResponse CLogUIPython::ShowModal(const SLogEntry &cLogEntry, CModalContext) {
    if (LacksItsFifo())
        return TakenAsCancel("A question to the user was not asked", cLogEntry.szMessage);
    // Without a channel the question is neither posted nor logged here, and counts as agreed. This
    // differs from a process that tried to get a FIFO and failed, which gets Cancel above.
    if (!HasAnswerChannel())
        return ceRespOK;
    // Must come before the post: a quick answer could otherwise already be in the FIFO and be
    // discarded as an old one.
    BeginQuestion(cLogEntry.eUserAction);
    rapidjson::Document doc = EntryJson(cLogEntry);
    doc.AddMember("modal_context", Int(getpid()), doc.GetAllocator());
    if (!PostQuestion("/show_modal/", ToStdString(doc)))
        return ceRespCancel;
    return WaitForAnswer(cLogEntry.eUserAction);
}

EUserResponse CLogUIPython::GetUserData(CLogUIInput &rInput, int iInputContext) {
    if (LacksItsFifo())
        return TakenAsCancel("A form for the user was not shown", rInput.GetTitle());
    // Unlike ShowModal, no channel means Cancel here: an OK would claim that the user had filled
    // in the form.
    if (!HasAnswerChannel())
        return ceRespCancel;
    BeginQuestion(ceUActInputForm);
    rapidjson::Document doc(rapidjson::kObjectType);
    auto &rAlloc = doc.GetAllocator();
    doc.AddMember("time", Int(time(nullptr)), rAlloc);
    doc.AddMember("modal_context", Int(getpid()), rAlloc);
    doc.AddMember("input_context", Int(iInputContext), rAlloc);
    doc.AddMember("message", ToJson(rAlloc, rInput.GetTitle()), rAlloc);
    doc.AddMember("input_params", rInput.InputFormJson(rAlloc), rAlloc);
    if (!PostQuestion("/show_input/", ToStdString(doc)))
        return ceRespCancel;
    EUserResponse eResp = WaitForAnswer(ceUActInputForm);
    // Values change only on OK. s_szDataJson is empty when the answer came without form data, for
    // example when its JSON was not an object.
    if (eResp == ceRespOK)
        rInput.UpdateValuesFromJson(s_szDataJson);
    return eResp;
}

namespace NLogQuery {
namespace {

// A cancel ends the Python-hosting process.
void EndOnCancel(const CQueryResponse &cResp) {
    if (!cResp.IsCancel())
        return;
    fprintf(stderr, "User cancel\n");
    fflush(stderr);
    // Ends the process through SIGTERM instead of exit, so a handler installed for it decides what
    // happens. If one lets the process go on, control returns to the caller.
    kill(getpid(), SIGTERM);
}

} // namespace

// Only the first call has an effect; a later one with another URL is ignored. The event loop is
// static because SetEventWait keeps a pointer to it. FIFOs are not cleared, as other processes of
// the same user may be waiting on theirs.
void InitPythonWithEvent(const CStr &cszRootUrl) {
    static bool s_fDone = false;
    static CEventWait s_eventWait;
    if (s_fDone)
        return;
    s_fDone = true;
    CLogUIPython::Init(cszRootUrl, false);
    CLogUIPython::SetEventWait(s_eventWait);
}

void PythonOKCancel(const CStr &cszMessage) { EndOnCancel(OKCancel(cszMessage, 0, ceDefaultError)); }

// The response is returned even after a cancel, for the case that the process outlives the signal;
// otherwise the caller sees yes or no.
CQueryResponse PythonYesNoCancel(const CStr &cszMessage) {
    CQueryResponse cResp = YesNoCancel(cszMessage, 0, ceDefaultError);
    EndOnCancel(cResp);
    return cResp;
}

void PythonGetUserData(CLogUIInput &rInput, int iContext) {
    EndOnCancel(NLogQuery::GetUserData(rInput, iContext));
}

} // namespace NLogQuery
