/*
 * Measures elapsed time as the difference between a clock reading and a stored start. During a
 * suspension the stored suspend reading takes the place of now, which freezes the elapsed time.
 * Clock readings and waits consult the innermost test clock first, which may replace the reading
 * or skip the wait.
 */
#include "base/timetimer.h"

#include <chrono>
#include <thread>

namespace {
// The installed test clock; null in production.
CTimeTestClock *s_pTestClock = nullptr;
} // namespace

CTimeTimer &CTimeTimer::Reset() {
    m_ulStart = Unsafe_Now();
    m_fSuspended = false;
    return *this;
}

CTimeTimer &CTimeTimer::Suspend() {
    if (!m_fSuspended) {
        m_ulSuspended = Unsafe_Now();
        m_fSuspended = true;
    }
    return *this;
}

CTimeTimer &CTimeTimer::Resume() {
    if (m_fSuspended) {
        // Start 100, suspended at 150, resumed at 400: the start becomes 350, and Elapsed still
        // gives 50.
        m_ulStart += Unsafe_Now() - m_ulSuspended;
        m_fSuspended = false;
    }
    return *this;
}

CTimeInterval CTimeTimer::Elapsed() const {
    return (m_fSuspended ? m_ulSuspended : Unsafe_Now()) - m_ulStart;
}

CTimeInterval CTimeTimer::Remaining(CTimeInterval mark) const {
    const CTimeInterval elapsed = Elapsed();
    return elapsed >= mark ? CTimeInterval() : mark - elapsed;
}

CTimeInterval CTimeTimer::Unsafe_Now() {
    uint64_t uiMs;
    if (s_pTestClock)
        uiMs = s_pTestClock->m_uiNowMs;
    else
        uiMs = static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                         std::chrono::steady_clock::now().time_since_epoch())
                                         .count());
    return CTimeInterval(static_cast<uint32_t>(uiMs % 0xFFFFFFFFu));
}

CTimeInterval CTimeTimer::RealWaitTime(CTimeInterval waittime) {
    return s_pTestClock && s_pTestClock->Passes(waittime) ? CTimeInterval() : waittime;
}

void CTimeTimer::PassIdleWait(CTimeInterval waittime) {
    if (s_pTestClock && s_pTestClock->Passes(waittime))
        s_pTestClock->Advance(waittime);
}

void CTimeTimer::Sleep(CTimeInterval waittime) {
    // sleep_for resumes a sleep that a signal interrupted.
    std::this_thread::sleep_for(std::chrono::milliseconds(RealWaitTime(waittime).MilliSeconds()));
    // Moves a passing test clock by the whole waittime, although the real sleep was 0; without a
    // test clock it does nothing.
    PassIdleWait(waittime);
}

// m_pPrevious takes the outer clock before the body installs this one, so clocks must be destroyed
// in reverse order.
CTimeTestClock::CTimeTestClock(uint64_t uiNowMs) : m_uiNowMs(uiNowMs), m_pPrevious(s_pTestClock) {
    s_pTestClock = this;
}

CTimeTestClock::~CTimeTestClock() { s_pTestClock = m_pPrevious; }
