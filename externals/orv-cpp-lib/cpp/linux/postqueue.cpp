/*
 * Sends posts one by one from the front of a deque, where a post stays through its attempts and
 * pauses. Add starts an idle queue; after that AttemptEnded either begins a pause, which Advance
 * ends with a new attempt, or lets Done remove the post and start the next.
 */
#include "linux/postqueue.h"

#include "linux/restapi.h"

#include <string>
#include <utility>

CPostQueue::CPostQueue(CEventWait &rEventWait)
    : m_attempt(rEventWait, [this](int iStatus) { AttemptEnded(iStatus); }) {}

void CPostQueue::Add(std::string szUrl, std::string szBody, std::string szText) {
    // The count includes the post under way or pausing: with 1000 held, the next one is refused.
    if (m_dqPosts.size() >= cuiMaxWaiting) {
        NRestAPI::LogUndelivered(szUrl.c_str(), szBody.size(),
                                 std::to_string(cuiMaxWaiting) + " posts waiting; it told: " + szText);
        return;
    }
    m_dqPosts.push_back({std::move(szUrl), std::move(szBody), std::move(szText)});
    if (m_dqPosts.size() == 1)
        StartNext();
}

void CPostQueue::Advance() {
    // Also seen here when the process has not waited in its event wait since curl ended.
    m_attempt.Poll();
    if (m_fPausing && m_sinceAttemptEnded.Elapsed() >= NRestAPI::PostLimits().pause) {
        // Cleared before the attempt, because one that fails to start may set it again at once.
        m_fPausing = false;
        Attempt();
    }
}

void CPostQueue::Stop() {
    m_attempt.Kill();
    // A pause left set would make Advance call Attempt on an empty deque.
    m_fPausing = false;
    for (const SPost &c : m_dqPosts)
        NRestAPI::LogUndelivered(c.szUrl.c_str(), c.szBody.size(),
                                 "the process stopped; it told: " + c.szText);
    m_dqPosts.clear();
}

void CPostQueue::StartNext() {
    while (!m_dqPosts.empty()) {
        const SPost &c = m_dqPosts.front();
        if (!NRestAPI::SkipWhileUnreachable(c.szUrl.c_str(), c.szBody.size())) {
            m_iAttempts = 0;
            m_sinceFirstAttempt.Reset();
            Attempt();
            return;
        }
        m_dqPosts.pop_front();
    }
}

void CPostQueue::Attempt() {
    const SPost &c = m_dqPosts.front();
    ++m_iAttempts;
    const CTimeInterval cLeft = NRestAPI::PostLimits().total - m_sinceFirstAttempt.Elapsed();
    // A failed start brings no callback, so its end is reported here; being nonzero, -2 takes the
    // same retry-or-give-up path as a failed curl.
    if (!m_attempt.Start(c.szUrl.c_str(), c.szBody.data(), c.szBody.size(), cLeft))
        AttemptEnded(-2);
}

void CPostQueue::AttemptEnded(int iStatus) {
    const SPost &c = m_dqPosts.front();
    if (iStatus == 0) {
        NRestAPI::PostDelivered(c.szUrl.c_str());
        Done();
        return;
    }
    if (NRestAPI::MayTryAgain(m_iAttempts, m_sinceFirstAttempt.Elapsed())) {
        m_fPausing = true;
        m_sinceAttemptEnded.Reset();
        return;
    }
    NRestAPI::PostNotDelivered(c.szUrl.c_str(), c.szBody.size(), m_iAttempts, m_sinceFirstAttempt.Elapsed(),
                               iStatus);
    Done();
}

void CPostQueue::Done() {
    m_dqPosts.pop_front();
    StartNext();
}
