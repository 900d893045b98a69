#pragma once
// CEventWait: the event loop of one process. Descriptors are registered with the readiness they
// wait for and a handler; one wait runs the handlers of the ready ones or times out. Handlers may
// wait again on the same object (nested waits) and register further handlers, which take part
// from the next pass on; their exceptions leave the wait at once. In a child with a stop grace, a
// stop ends a wait at once, also one that came just before it (CProcess::WaitUnlessStopped).
//
// A process may also give the waits a task that falls due now and then (SetDueTask): every wait,
// nested ones included, wakes when it is due and runs it between two passes, then waits on for
// the rest of its time. The task never runs inside itself: the waits that it makes leave it out.

#include "base/timeinterval.h"

#include <deque>
#include <functional>

class CEventWait {
public:
    enum EEventType { ceRead = 0, ceWrite = 1, ceError = 2, ceEventTypeNum = 3 };

    struct SEntry {
        int iFileID;
        EEventType eType;
        std::function<void()> fcnHandler;
    };

    CEventWait() = default;
    CEventWait(const CEventWait &) = delete;
    CEventWait &operator=(const CEventWait &) = delete;

    // A descriptor outside 0..1023 cannot be waited for: it is refused with a syslog line.
    void AddReadEventHandler(int iFileID, std::function<void()> fcnHandler);
    void AddWriteEventHandler(int iFileID, std::function<void()> fcnHandler);
    void AddErrorEventHandler(int iFileID, std::function<void()> fcnHandler);

    // fcnUntilDue tells whether the task is pending, and then the time until it is due (0 once it
    // is); fcnRun runs it. A run that leaves the task due at once has made progress: a wait with
    // time left runs it again straight after a pass that finds nothing ready; a wait whose time is
    // spent leaves it to the next. A task must not wait long: each wait lasts its own time and the
    // task's runs.
    void SetDueTask(std::function<bool(CTimeInterval &)> fcnUntilDue, std::function<void()> fcnRun);

    // One wait of at most waittime: true when it timed out with nothing ready, false when
    // handlers ran or the wait failed (for example interrupted by a signal). The due task runs
    // meanwhile as often as it falls due.
    bool WaitTimeOrEvent(CTimeInterval waittime);
    // A wait without a time limit, for a loop with nothing due: it ends once handlers have run or
    // the wait failed (a signal). A test clock that passes waits cannot pass it while no task is
    // pending: it blocks for real and leaves the clock where it is.
    void WaitForEvent();
    // Waits the whole interval on the monotonic clock, serving events meanwhile.
    void WaitTime(CTimeInterval waittime);

private:
    void AddEventHandler(int iFileID, EEventType eType, std::function<void()> fcnHandler);
    // One wait of at most *pWaittime, or without a limit when it is null: true when it timed out.
    bool Wait(const CTimeInterval *pWaittime);
    // Whether the due task is pending and falls due within *pWaittime (any time when it is null);
    // rUntil: the time until then. Never while the task runs.
    bool DueWithin(const CTimeInterval *pWaittime, CTimeInterval &rUntil) const;
    void RunDueTask();

    // A deque: entries added while a handler runs never move the entry being run.
    std::deque<SEntry> m_vsEventHandler;
    std::function<bool(CTimeInterval &)> m_fcnUntilDue;
    std::function<void()> m_fcnRunDue;
    bool m_fInDueTask = false;
};
