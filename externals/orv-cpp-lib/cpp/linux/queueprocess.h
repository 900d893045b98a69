#pragma once
// CQueueProcess: a process object whose child serves requests that any process sends through
// the object's request pipe. Requests are one-way; their arguments travel as archive bytes.
//
// A queue may declare latest-value requests (a colour, a setting: only the newest counts). It
// then reads ahead: its process takes the requests from the pipe as soon as it looks, also while
// it waits for something else, into a list of its own that it serves in order, one request a
// pass, and a newer latest-value request replaces the one of its id still waiting there. So a
// process that is slow to serve (a device that does not answer) never holds up its senders, and
// its backlog holds at most one request of each such id.

#include "base/dataarchive.h"
#include "linux/commonrequests.h"
#include "linux/process.h"
#include "linux/requestpipe.h"

#include <deque>
#include <functional>
#include <istream>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

class CQueueProcess : public CProcess {
public:
    using FnReceiveReq = std::function<void(CDataArchive &)>;
    using CIDCallBackMap = std::map<int, FnReceiveReq>;

    // Requests that every queue serves and forwards to its sub-processes.
    enum EReqID {
        ceUpdateUnitSelections = NCommonRequest::TUpdateUnitSelections::ciID,
        ceUpdateTranslationLocale = NCommonRequest::TSetTranslationLocale::ciID,
        ceUpdateTimeZone = NCommonRequest::TSetTimeZone::ciID
    };

    // fBlock: requests are written whole under the pipe's lock, of any size up to the cap;
    // otherwise each is one non-blocking write of at most 4096 bytes, lost when the pipe is full.
    CQueueProcess(FnProcess fcnProcess, bool fBlock);
    ~CQueueProcess() override;
    CQueueProcess(const CQueueProcess &) = delete;
    CQueueProcess &operator=(const CQueueProcess &) = delete;

    // At most this many requests wait in the list of a queue that reads ahead; beyond, the rest
    // waits in the pipe (latest-value requests count once per id).
    static constexpr size_t cuiReadAheadMax = 1024;

    // Takes the owner's map; the common requests are added where the owner has none.
    void SetRequestMap(CIDCallBackMap &&rIDMap);
    // The latest-value requests, set before the process is started; the queue then reads ahead.
    void SetLatestValueRequests(std::set<int> setIDs) { m_setLatestValue = std::move(setIDs); }

    // In the owning process of a queue that reads ahead (in any other queue they read nothing):
    // Takes every request now in the pipe into the list, serving none.
    void ReadAhead();
    // Reads ahead, then serves the oldest request of the list; false when none was waiting. The
    // process's loop calls it before it waits for requests: the event wait sees only the pipe.
    bool ServeReadAhead();
    // Reads ahead, then serves the oldest request of the list whose id is one of csetIDs, the
    // others left waiting in their order; false when none of those was waiting. For a process in
    // the middle of something that only some requests may change.
    bool ServeReadAheadOf(const std::set<int> &csetIDs);
    // Waits for the interval, or until fdWake (unless -1) is readable, reading ahead meanwhile;
    // serves nothing. For a process that is busy with something else for a while.
    void ReadAheadFor(CTimeInterval interval, int fdWake = -1);
    // Whoever waits for something else wakes for this descriptor to read ahead: the request
    // pipe, or -1 while the list is full (the waiting requests would only wake the wait again and
    // again) and in a queue that does not read ahead.
    int ReadAheadID() const;
    // The read end of the request pipe: the requests not taken yet.
    int RequestReadID() const { return m_pipe.ReadID(); }
    void AddSubprocess(CQueueProcess *pProcess) { m_SubprocessVect.push_back(pProcess); }
    bool IsBlocking() const { return m_pipe.IsBlocking(); }

    static void SetGettextDomain(const char *cszGettextDomain) { ms_cszGettextDomain = cszGettextDomain; }
    static const char *GetGettextDomain() { return ms_cszGettextDomain; }

    static FnReceiveReq MakeReq(std::function<void()> fcn) {
        return [fcn = std::move(fcn)](CDataArchive &) { fcn(); };
    }
    // Reads value-initialised arguments from the payload in order, then calls pFcn with them. A
    // payload that does not hold them all is dropped (pFcn is not called; OnReadReq logs it).
    template <class T, class... A> static FnReceiveReq MakeReq(T *pC, void (T::*pFcn)(A...)) {
        return [pC, pFcn](CDataArchive &rAr) {
            std::tuple<std::decay_t<A>...> tArgs{};
            std::apply([&rAr](auto &...r) { (Serialize(rAr, r), ...); }, tArgs);
            if (rAr.IsValid())
                std::apply([pC, pFcn](auto &...r) { (pC->*pFcn)(r...); }, tArgs);
        };
    }
    // The request-map entry of the declared request TReq (requestprotocol.h): pFcn takes its
    // arguments.
    template <class TReq, class T, class... A>
    static std::pair<const int, FnReceiveReq> Handle(T *pC, void (T::*pFcn)(A...)) {
        static_assert(TReq::template Carries<A...>, "the handler does not take the request's arguments");
        return {TReq::ciID, MakeReq(pC, pFcn)};
    }

    bool SendReq(int iID);
    template <class... A> bool SendReq(int iID, const A &...cData) {
        CRequestPipe::CRequest request;
        WriteArguments(request, cData...);
        return SendRequest(iID, request);
    }
    // Sends the declared request TReq (requestprotocol.h) with its arguments.
    template <class TReq, class... A> bool Send(const A &...cData) {
        static_assert(TReq::template Carries<A...>, "these are not the request's arguments");
        return SendReq(TReq::ciID, cData...);
    }
    // Sends TReq only if fcnWanted, asked under the writers' lock, says so; true when it was sent.
    // Every writer of a blocking queue takes that lock: one that changes what fcnWanted reads
    // before it sends a request of its own finds this request ahead of its own in the pipe, or not
    // there at all. fcnWanted sends nothing itself (the lock is held).
    template <class TReq, class... A> bool SendIf(const std::function<bool()> &fcnWanted, const A &...cData) {
        static_assert(TReq::template Carries<A...>, "these are not the request's arguments");
        CRequestPipe::CRequest request;
        WriteArguments(request, cData...);
        return SendRequestIf(TReq::ciID, request, fcnWanted);
    }

    void UpdateUnitSelections(const std::string &cszSelectionJson) {
        Send<NCommonRequest::TUpdateUnitSelections>(cszSelectionJson);
    }
    void UpdateTranslationLocale(const std::string &cszLocale) {
        Send<NCommonRequest::TSetTranslationLocale>(cszLocale);
    }
    void UpdateTimeZone(const std::string &cszTimeZone) { Send<NCommonRequest::TSetTimeZone>(cszTimeZone); }

protected:
    void AddWaitHandler(CEventWait &rWait) override;

private:
    template <class... A> static void WriteArguments(CRequestPipe::CRequest &rRequest, const A &...cData) {
        CDataArchive ar(rRequest.Stream());
        // A writing archive only reads the values it is given.
        (Serialize(ar, const_cast<A &>(cData)), ...);
    }
    bool SendRequest(int iID, CRequestPipe::CRequest &rRequest);
    bool SendRequestIf(int iID, CRequestPipe::CRequest &rRequest, const std::function<bool()> &fcnWanted);
    void OnReadReq();
    bool ReadsAhead() const { return !m_setLatestValue.empty(); }
    // Calls the request's handler.
    void Serve(const CRequestPipe::SRequest &sReq);
    void DoUpdateUnitSelections(const std::string &cszSelectionJson);
    void DoUpdateTranslationLocale(const std::string &cszLocale);
    void DoUpdateTimeZone(const std::string &cszTimeZone);

    CIDCallBackMap m_idCallbackMap;
    CRequestPipe m_pipe;
    // The stream over the request being served (OnReadReq).
    std::istream m_isRequest{nullptr};
    std::vector<CQueueProcess *> m_SubprocessVect;
    std::set<int> m_setLatestValue;
    // In the owning process: the requests read ahead, oldest first.
    std::deque<CRequestPipe::SRequest> m_dqReadAhead;
    // The list was full when the pipe still held requests (told to syslog once).
    bool m_fReadAheadFull = false;

    static const char *ms_cszGettextDomain;
};
