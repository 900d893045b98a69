#include "operations/endofoperation.h"

#include "base/orvsyslog.h"
#include "linux/restapi.h"
#include "operations/collecteddata.h"
#include "operations/webappendpoints.h"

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

void CEndOfOperationPosts::Post(EOperation eOperation, uint32_t uiOperID, const char *cszState) {
    const EAnalysisContext eContext = ContextOf(eOperation);
    SPost sPost;
    if (eContext == ceOtherOper) {
        sPost.szUrl = NWebApp::Url(NWebApp::cszOtherOperDone);
        sPost.szBody = CCollectedData::OtherOperationEndBody(uiOperID, cszState);
    } else {
        sPost.szUrl = NWebApp::Url(CCollectedData::EndPath(eContext));
        sPost.szBody = CCollectedData::EndBody(eContext, uiOperID, cszState);
    }
    if (!m_deKept.empty()) {
        m_deKept.push_back(std::move(sPost));
        RetryDue();
        return;
    }
    if (NRestAPI::RestAPICall(sPost.szUrl.c_str(), sPost.szBody.data(), sPost.szBody.size()))
        return;
    m_deKept.push_back(std::move(sPost));
    m_sinceTry.Reset();
}

void CEndOfOperationPosts::RetryDue() {
    if (!m_deKept.empty() && m_sinceTry.Elapsed() >= NRestAPI::PostLimits().total)
        TryKept();
}

bool CEndOfOperationPosts::UntilRetry(CTimeInterval &rWait) const {
    if (m_deKept.empty())
        return false;
    rWait = m_sinceTry.Remaining(NRestAPI::PostLimits().total);
    return true;
}

void CEndOfOperationPosts::TryKept() {
    while (!m_deKept.empty()) {
        const SPost &c = m_deKept.front();
        // A try may last the whole post limit (a web application that takes the connection and
        // never answers): the next is due a whole limit after this one ended.
        if (!NRestAPI::RestAPIAttempt(c.szUrl.c_str(), c.szBody.data(), c.szBody.size())) {
            m_sinceTry.Reset();
            return;
        }
        WriteSyslogNotice(("Post to " + c.szUrl + " delivered late: " + c.szBody).c_str());
        m_deKept.pop_front();
    }
}

} // namespace NOperation
