#include "operations/endofoperation.h"

#include "base/orvsyslog.h"
#include "linux/eventwait.h"
#include "linux/restapi.h"
#include "operations/collecteddata.h"
#include "operations/endsteps.h"
#include "operations/webappendpoints.h"

#include <algorithm>
#include <new>

namespace NOperation {

namespace {

EAnalysisContext ContextOf(EOperation eOperation) {
    switch (eOperation) {
    case ceAnalyze:
        return ceAnalysis;
    case ceCalibrateVolume:
        return ceCalibration;
    case ceInsertMeasurement:
        return ceMeasureInsert;
    default:
        return ceOtherOper;
    }
}

} // namespace

CEndOfOperationPosts::CEndOfOperationPosts()
    : m_pRecord(new (m_block.Address()) SRecord{ceIdle, 0, 0, false}) {}

void CEndOfOperationPosts::Started(EOperation eOperation, uint32_t uiOperID) {
    m_eOperation = eOperation;
    m_uiOperID = uiOperID;
    ++m_uiOperation;
    // Nothing to report until the new operation is recorded whole.
    m_pRecord->eOperation = ceIdle;
    m_pRecord->uiOperID = uiOperID;
    m_pRecord->cState = 0;
    m_pRecord->fBehindRunData = false;
    m_pRecord->eOperation = eOperation;
}

void CEndOfOperationPosts::PostRunData(size_t uiRun, std::string szUrl, std::string szBody) {
    // A later post of a run holds all that an earlier one did.
    m_vRunsKept.erase(std::remove_if(m_vRunsKept.begin(), m_vRunsKept.end(),
                                     [uiRun](const SRunPost &c) { return c.uiRun == uiRun; }),
                      m_vRunsKept.end());
    if (!NRestAPI::RestAPICall(szUrl.c_str(), szBody.data(), szBody.size()))
        m_vRunsKept.push_back({uiRun, std::move(szUrl), std::move(szBody)});
}

void CEndOfOperationPosts::PostEnd(const char *cszState) {
    const bool cfQueued = !m_deKept.empty();
    for (SRunPost &r : m_vRunsKept)
        m_deKept.push_back({std::move(r.szUrl), std::move(r.szBody), false, m_uiOperation});
    m_pRecord->fBehindRunData = !m_vRunsKept.empty();
    m_vRunsKept.clear();
    SPost sEnd = EndPost(m_eOperation, m_uiOperID, cszState);
    sEnd.uiOperation = m_uiOperation;
    m_deKept.push_back(std::move(sEnd));
    m_pRecord->cState = *cszState;
    if (cfQueued) {
        RetryDue();
        return;
    }
    bool fDelivered = true;
    while (fDelivered && !m_deKept.empty())
        fDelivered = DeliverOldest(false, [](const SPost &c) {
            return NRestAPI::RestAPICall(c.szUrl.c_str(), c.szBody.data(), c.szBody.size());
        });
}

void CEndOfOperationPosts::RetryDue() {
    if (!m_deKept.empty() && m_sinceTry.Elapsed() >= NRestAPI::PostLimits().total)
        // A try may last the whole post limit (a web application that takes the connection and
        // never answers): the next is due a whole limit after this one ended.
        DeliverOldest(true, [](const SPost &c) {
            return NRestAPI::RestAPIAttempt(c.szUrl.c_str(), c.szBody.data(), c.szBody.size());
        });
}

void CEndOfOperationPosts::RetryInWaits(CEventWait &rWait) {
    // Run inside an operation's waits, a try must not end the operation.
    rWait.SetDueTask([this](CTimeInterval &rUntil) { return UntilRetry(rUntil); },
                     [this] { EndStep("the retry of the kept posts", [this] { RetryDue(); }); });
}

bool CEndOfOperationPosts::UntilRetry(CTimeInterval &rWait) const {
    if (m_deKept.empty())
        return false;
    rWait = m_sinceTry.Remaining(NRestAPI::PostLimits().total);
    return true;
}

template <class F> bool CEndOfOperationPosts::DeliverOldest(bool fRetry, F fcnPost) {
    bool fDelivered = false;
    try {
        fDelivered = fcnPost(m_deKept.front());
    } catch (...) {
        // Else the waits would make the failed try again at once.
        m_sinceTry.Reset();
        throw;
    }
    if (!fDelivered) {
        m_sinceTry.Reset();
        return false;
    }
    const SPost c = std::move(m_deKept.front());
    m_deKept.pop_front();
    if (c.uiOperation == m_uiOperation) {
        if (c.fEnd)
            m_pRecord->eOperation = ceIdle;
        else if (!m_deKept.empty() && m_deKept.front().fEnd) // an operation's posts are kept together
            m_pRecord->fBehindRunData = false;
    }
    // Run data is always late here; its whole run is not written to syslog.
    if (!c.fEnd)
        WriteSyslogNotice(
            ("Post to " + c.szUrl + " (" + std::to_string(c.szBody.size()) + " bytes) delivered late")
                .c_str());
    else if (fRetry)
        WriteSyslogNotice(("Post to " + c.szUrl + " delivered late: " + c.szBody).c_str());
    return true;
}

bool CEndOfOperationPosts::TakeOutstanding(SOutstanding &r) {
    r.eOperation = m_pRecord->eOperation;
    r.uiOperID = m_pRecord->uiOperID;
    const char cchState = m_pRecord->cState;
    r.szState = cchState ? std::string(1, cchState) : std::string();
    const bool cfLost = cchState && m_pRecord->fBehindRunData;
    m_pRecord->eOperation = ceIdle;
    return r.eOperation != ceIdle && !cfLost;
}

bool CEndOfOperationPosts::PostOnce(EOperation eOperation, uint32_t uiOperID, const char *cszState) {
    const SPost c = EndPost(eOperation, uiOperID, cszState);
    return NRestAPI::RestAPICall(c.szUrl.c_str(), c.szBody.data(), c.szBody.size());
}

CEndOfOperationPosts::SPost CEndOfOperationPosts::EndPost(EOperation eOperation, uint32_t uiOperID,
                                                          const char *cszState) {
    const EAnalysisContext eContext = ContextOf(eOperation);
    if (eContext == ceOtherOper)
        return {NWebApp::Url(NWebApp::cszOtherOperDone),
                CCollectedData::OtherOperationEndBody(uiOperID, cszState), true, 0};
    return {NWebApp::Url(CCollectedData::EndPath(eContext)),
            CCollectedData::EndBody(eContext, uiOperID, cszState), true, 0};
}

} // namespace NOperation
