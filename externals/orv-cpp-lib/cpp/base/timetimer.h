#pragma once
// CTimeTimer: a stopwatch on the monotonic clock that can be suspended and resumed, and
// CTimeTestClock, the one seam through which tests replace that clock.

#include "base/timeinterval.h"

#include <cstddef>
#include <cstdint>

class CTimeTimer {
public:
    CTimeTimer() { Reset(); }

    CTimeTimer &Reset();
    CTimeTimer &Suspend();
    CTimeTimer &Resume();
    CTimeInterval Elapsed() const;
    // The time until Elapsed() reaches mark; 0 once it has. A loop sleeps this long for what is
    // due next.
    CTimeInterval Remaining(CTimeInterval mark) const;
    bool IsSuspended() const { return m_fSuspended; }

    // The monotonic clock in milliseconds, modulo 0xFFFFFFFF. Every reading of the clock in the
    // system goes through here.
    static CTimeInterval Unsafe_Now();

    // Waits that block in the kernel (select) ask these, so that a test clock can pass them
    // without sleeping: the real time a wait of waittime may block (waittime, or 0 under a test
    // clock that passes waits), and the report that such a wait ended with nothing to do.
    static CTimeInterval RealWaitTime(CTimeInterval waittime);
    static void PassIdleWait(CTimeInterval waittime);
    // Sleeps waittime (its real wait time, also across signals), then reports the idle wait.
    static void Sleep(CTimeInterval waittime);

private:
    CTimeInterval m_ulStart;
    CTimeInterval m_ulSuspended;
    bool m_fSuspended = false;
};

// Replaces the monotonic clock for as long as it lives, with a reading the test sets; the real
// clock is back when it is destroyed. It lives only on the stack (no new, no copy, no move), so it
// cannot outlive the test that made it. Test clocks nest; the innermost one is read.
class CTimeTestClock {
public:
    explicit CTimeTestClock(uint64_t uiNowMs = 0);
    ~CTimeTestClock();
    CTimeTestClock(const CTimeTestClock &) = delete;
    CTimeTestClock &operator=(const CTimeTestClock &) = delete;
    static void *operator new(size_t) = delete;
    static void *operator new[](size_t) = delete;

    // The clock's reading in milliseconds, before the modulo of Unsafe_Now.
    void Set(uint64_t uiNowMs) { m_uiNowMs = uiNowMs; }
    void Advance(CTimeInterval c) { m_uiNowMs += c.MilliSeconds(); }
    uint64_t Now() const { return m_uiNowMs; }

    // When on, an event wait that finds nothing ready returns at once and advances this clock by
    // its time-out, so that long waits of a process run without sleeping. Off by default.
    void SetPassWaits(bool fPass) {
        m_fPassWaits = fPass;
        m_maxPassed = CTimeInterval(0xFFFFFFFFu);
    }
    // Passes only the waits of at most maxPassed; a longer one (a wait for the user's answer)
    // blocks for real and leaves the clock where it is. Switches passing on.
    void SetPassWaitsUpTo(CTimeInterval maxPassed) {
        m_fPassWaits = true;
        m_maxPassed = maxPassed;
    }

private:
    friend class CTimeTimer;
    uint64_t m_uiNowMs;
    bool Passes(CTimeInterval waittime) const { return m_fPassWaits && waittime <= m_maxPassed; }

    bool m_fPassWaits = false;
    CTimeInterval m_maxPassed = CTimeInterval(0xFFFFFFFFu);
    CTimeTestClock *m_pPrevious;
};
