#include "linux/queueprocess.h"

#include "base/timedate.h"
#include "base/unitselection.h"
#include "linux/eventwait.h"
#include "linux/translationlocale.h"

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
    m_idCallbackMap.emplace(ceUpdateUnitSelections, MakeReq(this, &CQueueProcess::DoUpdateUnitSelections));
    m_idCallbackMap.emplace(ceUpdateTranslationLocale,
                            MakeReq(this, &CQueueProcess::DoUpdateTranslationLocale));
    m_idCallbackMap.emplace(ceUpdateTimeZone, MakeReq(this, &CQueueProcess::DoUpdateTimeZone));
}

bool CQueueProcess::SendReq(int iID) {
    std::ostringstream os;
    return SendRequest(iID, os);
}

bool CQueueProcess::SendRequest(int iID, std::ostringstream &rOs) {
    if (!m_pipe.IsBlocking())
        return m_pipe.Write(iID, rOs.str());
    // Writers keep each other out so that requests never interleave; the reader does not take
    // this lock, or a writer waiting for room in a full pipe would wait for ever.
    CProcessLock lock = LockMessageQueue();
    return m_pipe.Write(iID, rOs.str());
}

void CQueueProcess::OnReadReq() {
    // A nested wait may have served the request that made the descriptor ready.
    if (!m_pipe.IsReadable())
        return;
    CRequestPipe::SRequest sReq = m_pipe.Read();
    auto it = m_idCallbackMap.find(sReq.iID);
    if (it == m_idCallbackMap.end())
        return;
    std::istringstream is(sReq.szPayload);
    CDataArchive ar(is);
    it->second(ar);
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
