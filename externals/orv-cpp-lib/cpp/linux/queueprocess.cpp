#include "linux/queueprocess.h"

#include "base/bytestreambuf.h"
#include "base/orvsyslog.h"
#include "base/oserror.h"
#include "base/timedate.h"
#include "base/timetimer.h"
#include "base/unitselection.h"
#include "linux/eventwait.h"
#include "linux/translationlocale.h"

#include <algorithm>
#include <climits>
#include <poll.h>
#include <unistd.h>

const char *CQueueProcess::ms_cszGettextDomain = "";

CQueueProcess::CQueueProcess(FnProcess fcnProcess, bool fBlock)
    : CProcess(std::move(fcnProcess)), m_pipe(fBlock) {}

CQueueProcess::~CQueueProcess() = default;

void CQueueProcess::AddWaitHandler(CEventWait &rWait) {
    if (m_pipe.IsOpen())
        rWait.AddReadEventHandler(m_pipe.ReadID(), [this] { OnReadReq(); });
}

void CQueueProcess::SetRequestMap(CIDCallBackMap &&rIDMap) {
    std::swap(m_idCallbackMap, rIDMap);
    m_idCallbackMap.insert(
        Handle<NCommonRequest::TUpdateUnitSelections>(this, &CQueueProcess::DoUpdateUnitSelections));
    m_idCallbackMap.insert(
        Handle<NCommonRequest::TSetTranslationLocale>(this, &CQueueProcess::DoUpdateTranslationLocale));
    m_idCallbackMap.insert(Handle<NCommonRequest::TSetTimeZone>(this, &CQueueProcess::DoUpdateTimeZone));
}

bool CQueueProcess::SendReq(int iID) {
    CRequestPipe::CRequest request;
    return SendRequest(iID, request);
}

bool CQueueProcess::SendRequest(int iID, CRequestPipe::CRequest &rRequest) {
    if (!m_pipe.IsBlocking())
        return m_pipe.Write(iID, rRequest);
    // Writers keep each other out so that requests never interleave; the reader does not take
    // this lock, or a writer waiting for room in a full pipe would wait for ever.
    CProcessLock lock = LockMessageQueue();
    return m_pipe.Write(iID, rRequest);
}

bool CQueueProcess::SendRequestIf(int iID, CRequestPipe::CRequest &rRequest,
                                  const std::function<bool()> &fcnWanted) {
    const CProcessLock lock = LockMessageQueue();
    return fcnWanted() && m_pipe.Write(iID, rRequest);
}

namespace {

// Points the queue's request stream at one request's bytes (a stream is costly to make) and gives
// it back as it was when done: a handler that waits may serve another request of the same queue
// in between, and goes on reading its own afterwards.
class CLentStream {
public:
    CLentStream(std::istream &rIs, std::streambuf &rBuf)
        : m_rIs(rIs), m_eState(rIs.rdstate()), m_pPrevious(rIs.rdbuf(&rBuf)) {}
    ~CLentStream() {
        m_rIs.rdbuf(m_pPrevious);
        m_rIs.clear(m_eState);
    }
    CLentStream(const CLentStream &) = delete;
    CLentStream &operator=(const CLentStream &) = delete;

private:
    std::istream &m_rIs;
    std::ios::iostate m_eState; // before m_pPrevious: lending the stream clears its state
    std::streambuf *m_pPrevious;
};

} // namespace

void CQueueProcess::OnReadReq() {
    // The event wait calls this only while the pipe is readable: Read does not wait for a request.
    if (ReadsAhead())
        ServeReadAhead();
    else
        Serve(m_pipe.Read());
}

void CQueueProcess::ReadAhead() {
    if (!ReadsAhead())
        return;
    while (m_pipe.HasData()) {
        if (m_dqReadAhead.size() >= cuiReadAheadMax) {
            if (!m_fReadAheadFull)
                WriteSyslogWarning(("Queue of process " + std::to_string(getpid()) + ": " +
                                    std::to_string(m_dqReadAhead.size()) +
                                    " requests wait to be served; further ones wait in the pipe")
                                       .c_str());
            m_fReadAheadFull = true;
            return;
        }
        CRequestPipe::SRequest sReq = m_pipe.Read();
        if (m_setLatestValue.count(sReq.iID) != 0) {
            const auto it = std::find_if(m_dqReadAhead.begin(), m_dqReadAhead.end(),
                                         [&](const CRequestPipe::SRequest &c) { return c.iID == sReq.iID; });
            if (it != m_dqReadAhead.end())
                m_dqReadAhead.erase(it); // superseded
        }
        m_dqReadAhead.push_back(std::move(sReq));
    }
    m_fReadAheadFull = false;
}

bool CQueueProcess::ServeReadAhead() {
    ReadAhead();
    if (m_dqReadAhead.empty())
        return false;
    // Off the list before it is served: its handler may read ahead in turn.
    const CRequestPipe::SRequest sReq = std::move(m_dqReadAhead.front());
    m_dqReadAhead.pop_front();
    Serve(sReq);
    return true;
}

bool CQueueProcess::ServeReadAheadOf(const std::set<int> &csetIDs) {
    ReadAhead();
    const auto it = std::find_if(m_dqReadAhead.begin(), m_dqReadAhead.end(),
                                 [&](const CRequestPipe::SRequest &c) { return csetIDs.count(c.iID) != 0; });
    if (it == m_dqReadAhead.end())
        return false;
    const CRequestPipe::SRequest sReq = std::move(*it);
    m_dqReadAhead.erase(it);
    Serve(sReq);
    return true;
}

int CQueueProcess::ReadAheadID() const {
    return ReadsAhead() && m_dqReadAhead.size() < cuiReadAheadMax ? m_pipe.ReadID() : -1;
}

void CQueueProcess::ReadAheadFor(CTimeInterval interval, int fdWake) {
    const CTimeTimer timer;
    for (;;) {
        ReadAhead();
        const CTimeInterval elapsed = timer.Elapsed();
        if (elapsed >= interval)
            return;
        const CTimeInterval remaining = interval - elapsed;
        pollfd asPoll[2] = {{fdWake, POLLIN, 0}, {ReadAheadID(), POLLIN, 0}};
        const uint32_t uiMs = CTimeTimer::RealWaitTime(remaining).MilliSeconds();
        const int iReady = RetryInterrupted(
            [&] { return poll(asPoll, 2, static_cast<int>(std::min<uint32_t>(uiMs, INT_MAX))); });
        if (iReady < 0) {
            ReportOsError("poll", "the requests of process " + std::to_string(getpid()));
            return;
        }
        if (iReady == 0) {
            // The whole interval has passed, in real time or on a test clock.
            CTimeTimer::PassIdleWait(remaining);
            return;
        }
        if (asPoll[0].revents != 0)
            return;
    }
}

void CQueueProcess::Serve(const CRequestPipe::SRequest &sReq) {
    auto it = m_idCallbackMap.find(sReq.iID);
    if (it == m_idCallbackMap.end())
        return;
    CByteInBuf buf(sReq.szPayload.data(), sReq.szPayload.size());
    CLentStream lent(m_isRequest, buf);
    CDataArchive ar(m_isRequest);
    it->second(ar);
    if (!ar.IsValid())
        WriteSyslogWarning(("Queue request " + std::to_string(sReq.iID) + " dropped: its payload of " +
                            std::to_string(sReq.szPayload.size()) + " bytes does not hold its arguments")
                               .c_str());
}

void CQueueProcess::DoUpdateUnitSelections(const std::string &cszSelectionJson) {
    CUnitSelection::UpdateCurrentSelectionsJson(cszSelectionJson);
    for (CQueueProcess *p : m_SubprocessVect)
        p->UpdateUnitSelections(cszSelectionJson);
}

void CQueueProcess::DoUpdateTranslationLocale(const std::string &cszLocale) {
    if (!ApplyTranslationLocale(ms_cszGettextDomain, cszLocale))
        return;
    for (CQueueProcess *p : m_SubprocessVect)
        p->UpdateTranslationLocale(cszLocale);
}

void CQueueProcess::DoUpdateTimeZone(const std::string &cszTimeZone) {
    CTimeDate::SetTimeZone(cszTimeZone);
    for (CQueueProcess *p : m_SubprocessVect)
        p->UpdateTimeZone(cszTimeZone);
}
