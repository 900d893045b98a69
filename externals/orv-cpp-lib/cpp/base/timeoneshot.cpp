/*
 * Keeps the running timers in a doubly linked list sorted by expiry, so that a check need only
 * look at the head. Start inserts, Stop and Suspend unlink, and CheckTimers fires the due heads
 * through OnTimer. The list has no lock, so its users must serialise their calls.
 */
#include "base/timeoneshot.h"

CTimeOneShot *CTimeOneShot::ms_pcHead = nullptr;

namespace {
// cT1 lies before cT2 on the wrapping clock.
bool s_IsBefore(CTimeInterval cT1, CTimeInterval cT2) {
    return ((cT1 - cT2).MilliSeconds() & 0x80000000u) != 0;
}
} // namespace

void CTimeOneShot::Start(CTimeInterval uiTime) {
    Stop();
    m_eState = ceRunning;
    m_cTotalTime = uiTime;
    m_cElapsed.Reset();
    m_cExpireTime = CTimeTimer::Unsafe_Now() + uiTime;

    CTimeOneShot *pcPrev = nullptr;
    CTimeOneShot *pcNext = ms_pcHead;
    // A timer of equal expiry ends the search, so the newest one goes in front of it and fires
    // first.
    while (pcNext && s_IsBefore(pcNext->m_cExpireTime, m_cExpireTime)) {
        pcPrev = pcNext;
        pcNext = pcNext->m_pcNext;
    }
    m_pcPrev = pcPrev;
    m_pcNext = pcNext;
    if (pcNext)
        pcNext->m_pcPrev = this;
    if (pcPrev)
        pcPrev->m_pcNext = this;
    else
        ms_pcHead = this;
}

void CTimeOneShot::Unlink() {
    // A null m_pcPrev means head or not linked; the head test tells them apart, so Stop may be
    // repeated.
    if (m_pcPrev)
        m_pcPrev->m_pcNext = m_pcNext;
    else if (ms_pcHead == this)
        ms_pcHead = m_pcNext;
    if (m_pcNext)
        m_pcNext->m_pcPrev = m_pcPrev;
    m_pcPrev = m_pcNext = nullptr;
}

void CTimeOneShot::Stop() {
    m_eState = ceIdle;
    Unlink();
}

void CTimeOneShot::Suspend() {
    if (m_eState != ceRunning)
        return;
    const CTimeInterval cElapsed = m_cElapsed.Elapsed();
    // With 100 ms set and 30 ms elapsed, 70 ms remain for Resume; an overdue timer keeps 0.
    m_cTotalTime = cElapsed > m_cTotalTime ? CTimeInterval() : m_cTotalTime - cElapsed;
    Unlink();
    m_eState = ceSuspended;
}

void CTimeOneShot::Resume() {
    if (m_eState == ceSuspended)
        Start(m_cTotalTime);
}

void CTimeOneShot::OnTimer() {
    Stop();
    // A copy: the handler may replace itself or restart this timer.
    if (std::function<void()> fn = m_fnHandler)
        fn();
}

void CTimeOneShot::CheckTimers() {
    const CTimeInterval cNow = CTimeTimer::Unsafe_Now();
    while (ms_pcHead && !s_IsBefore(cNow, ms_pcHead->m_cExpireTime))
        ms_pcHead->OnTimer();
}
