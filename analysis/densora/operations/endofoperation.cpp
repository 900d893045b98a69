#include "operations/endofoperation.h"

#include "base/orvsyslog.h"
#include "base/utf8convert.h"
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

// Into a field of the shared record, cut to uiMax bytes at a character's boundary and ended by 0.
void CopyCut(volatile char *p, size_t uiMax, const std::string &cszFrom) {
    const size_t cuiLen = NUtf8::BoundaryAtOrBefore(cszFrom, uiMax);
    for (size_t i = 0; i < cuiLen; ++i)
        p[i] = cszFrom[i];
    p[cuiLen] = 0;
}

// Out of such a field.
std::string CopyOut(const volatile char *p, size_t uiMax) {
    std::string sz;
    for (size_t i = 0; i < uiMax && p[i] != 0; ++i)
        sz += p[i];
    return sz;
}

} // namespace

CEndOfOperationPosts::CEndOfOperationPosts()
    : m_pRecord(new (m_block.Address()) SRecord{ceIdle, 0, 0, false, false, 0, {}, {}}) {}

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
    // Behind kept posts the waits' tries take these in turn: a post is never tried twice at once.
    if (cfQueued)
        return;
    while (!m_deKept.empty()) {
        const SPost &c = m_deKept.front();
        bool fDelivered = false;
        try {
            fDelivered = NRestAPI::RestAPICall(c.szUrl.c_str(), c.szBody.data(), c.szBody.size());
        } catch (...) {
            // Else the waits would try the failed post again at once.
            m_sinceTry.Reset();
            throw;
        }
        if (!fDelivered) {
            m_sinceTry.Reset();
            return;
        }
        Delivered(false);
    }
}

void CEndOfOperationPosts::RetryDue() {
    CTimeInterval until;
    if (!UntilRetry(until) || until != CTimeInterval())
        return;
    const SPost &c = m_deKept.front();
    NoteTry(c);
    // A try may last the whole post limit (a web application that takes the connection and never
    // answers): the next is due a whole limit after this one ended, so that a process at rest is
    // free at least half of the time.
    if (!m_pTry->Start(c.szUrl.c_str(), c.szBody.data(), c.szBody.size(), NRestAPI::PostLimits().total))
        TryEnded(-2);
}

void CEndOfOperationPosts::RetryInWaits(CEventWait &rWait) {
    m_pTry = std::make_unique<CPostAttemptWatch>(rWait, [this](int iStatus) { TryEnded(iStatus); });
    // Run inside an operation's waits, a try must not end the operation.
    rWait.SetDueTask([this](CTimeInterval &rUntil) { return UntilRetry(rUntil); },
                     [this] { EndStep("the retry of the kept posts", [this] { RetryDue(); }); });
}

bool CEndOfOperationPosts::UntilRetry(CTimeInterval &rWait) const {
    if (!m_pTry || m_pTry->IsUnderWay() || m_deKept.empty())
        return false;
    rWait = m_sinceTry.Remaining(NRestAPI::PostLimits().total);
    return true;
}

void CEndOfOperationPosts::TryEnded(int iStatus) noexcept {
    m_pRecord->fTryUnderWay = false;
    if (iStatus != 0) {
        // Nothing to syslog: the post stays kept, and a later try may deliver it.
        m_sinceTry.Reset();
        return;
    }
    EndStep("the end of a kept post's try", [this] {
        // The address took it: the process's next posts to it are tried again.
        NRestAPI::PostDelivered(m_deKept.front().szUrl.c_str());
        Delivered(true);
    });
}

void CEndOfOperationPosts::Delivered(bool fRetry) {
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
}

void CEndOfOperationPosts::NoteTry(const SPost &c) {
    m_pRecord->uiTryLen = c.szBody.size();
    CopyCut(m_pRecord->achTryUrl, cuiUrlMax, c.szUrl);
    CopyCut(m_pRecord->achTryTold, cuiToldMax, c.fEnd ? c.szBody : std::string());
    m_pRecord->fTryUnderWay = true;
}

bool CEndOfOperationPosts::TakeTryCut(STryCut &r) {
    if (!m_pRecord->fTryUnderWay)
        return false;
    m_pRecord->fTryUnderWay = false;
    r.szUrl = CopyOut(m_pRecord->achTryUrl, cuiUrlMax);
    r.uiLen = m_pRecord->uiTryLen;
    r.szTold = CopyOut(m_pRecord->achTryTold, cuiToldMax);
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
