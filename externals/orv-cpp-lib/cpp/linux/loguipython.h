#pragma once
// CLogUIPython: the log user interface of the instrument. Entries, modal messages, questions and
// input forms of every process are posted as JSON to the local web application; a process that
// asks waits in its own event loop for the answer, which the UDP request server writes into the
// process's answer FIFO. A question or form that cannot be delivered is answered Cancel at once:
// nobody could answer it.
//
// Entries are posted as they are made, the caller waiting for each post (NRestAPI::RestAPICall),
// unless the process has chosen to post them without waiting (PostWithoutWaiting).

#include "base/cstr.h"
#include "log-query/loguiinterface.h"

#include <string>

class CEventWait;

class CLogUIPython : public CLogUIInterface {
public:
    // Installs the channel for the root URL of the web application's log service (no trailing
    // slash); returns once the web application accepts posts. fClearPipes removes the answer
    // FIFOs of an earlier run.
    static void Init(const CStr &cszRootUrl, bool fClearPipes);
    // Lets the calling process wait for answers in rEventWait. A process that never calls it gets
    // OK to every question and Cancel to every form at once, nothing shown; so does a child forked
    // after its parent called it, until it calls it itself. When the FIFO cannot be made, the
    // process gets Cancel to every question (InformWait included) and form at once, nothing shown,
    // each with a syslog line, until a later call makes it or the process leaves.
    static void SetEventWait(CEventWait &rEventWait);
    // The calling process stops waiting for answers (its FIFO is closed): questions are answered
    // OK at once again, also after a call that found no FIFO. Before the event wait given to
    // SetEventWait goes.
    static void LeaveEventWait();
    // The calling process's own entries are posted from now on without waiting for the web
    // application: one at a time and in order, each post's end seen in rEventWait (CPostQueue).
    // The process calls AdvancePosts on each pass of its loop and EndPosts when it stops. Its
    // questions and forms are posted as before; so are the entries of every other process, also
    // of a child forked after the call.
    static void PostWithoutWaiting(CEventWait &rEventWait);
    static void AdvancePosts();
    // Ends the post under way (curl killed) and drops the waiting ones, each with a syslog line
    // that holds its text.
    static void EndPosts();
    // Deliver an answer to the waiting process iPID (in the UDP request server's process); an
    // answer for a process that has ended is dropped.
    static void UserResponded(NLogQuery::CModalContext iPID, NLogQuery::EUserResponse eResp);
    static void UserInputResponded(NLogQuery::CModalContext iPID, NLogQuery::EUserResponse eResp,
                                   const std::string &cszDataJson);

    ~CLogUIPython() override = default;
    CLogUIPython(const CLogUIPython &) = delete;
    CLogUIPython &operator=(const CLogUIPython &) = delete;

    bool CreateDB() override { return true; }
    bool OpenDB() override;
    NLogQuery::VLogEntry GetData(const CStr &szLogFile, int64_t iFrom, int64_t iTo,
                                 std::vector<NLogQuery::ESeverity> &veSeverities) override;
    bool DidAppCrash() override { return false; }
    void AddLogEntry(const NLogQuery::SLogEntry &cLogEntry) override;
    NLogQuery::EUserResponse ShowModal(const NLogQuery::SLogEntry &cLogEntry,
                                       NLogQuery::CModalContext) override;
    NLogQuery::EUserResponse GetUserData(CLogUIInput &rInput, int iInputContext) override;

private:
    explicit CLogUIPython(const CStr &cszRootUrl) : m_cszRootURL(cszRootUrl) {}
    std::string Url(const char *cszPath) const;
    // Posts a question or form, tried even while the web application counts as unreachable;
    // false when it could not be delivered (nobody will answer it).
    bool PostQuestion(const char *cszPath, const std::string &cszBody) const;

    const CStr m_cszRootURL;
};

// For a process that hosts Python itself: the channel with an event loop of its own, and
// questions whose cancel ends the process.
namespace NLogQuery {
void InitPythonWithEvent(const CStr &cszRootUrl);
void PythonOKCancel(const CStr &cszMessage);
CQueryResponse PythonYesNoCancel(const CStr &cszMessage);
void PythonGetUserData(CLogUIInput &rInput, int iContext);
} // namespace NLogQuery
