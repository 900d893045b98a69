#include "linux/eventwait.h"

#include "base/orvsyslog.h"
#include "base/timetimer.h"
#include "linux/process.h"

#include <poll.h>
#include <string>
#include <sys/select.h>

namespace {

// Still ready now? A nested wait inside an earlier handler of the same pass may have drained
// the descriptor, and the handlers read with blocking reads.
bool IsStillReady(int iFileID, CEventWait::EEventType eType) {
    static const short caiEvents[] = {POLLIN, POLLOUT, POLLPRI};
    static const short caiReady[] = {POLLIN | POLLHUP | POLLERR, POLLOUT | POLLHUP | POLLERR, POLLPRI};
    pollfd sPoll = {iFileID, caiEvents[eType], 0};
    return poll(&sPoll, 1, 0) == 1 && (sPoll.revents & caiReady[eType]) != 0;
}

} // namespace

void CEventWait::AddReadEventHandler(int iFileID, std::function<void()> fcnHandler) {
    AddEventHandler(iFileID, ceRead, std::move(fcnHandler));
}

void CEventWait::AddWriteEventHandler(int iFileID, std::function<void()> fcnHandler) {
    AddEventHandler(iFileID, ceWrite, std::move(fcnHandler));
}

void CEventWait::AddErrorEventHandler(int iFileID, std::function<void()> fcnHandler) {
    AddEventHandler(iFileID, ceError, std::move(fcnHandler));
}

void CEventWait::AddEventHandler(int iFileID, EEventType eType, std::function<void()> fcnHandler) {
    if (iFileID < 0 || iFileID >= FD_SETSIZE) {
        WriteSyslogErr(("CEventWait: descriptor " + std::to_string(iFileID) + " refused").c_str());
        return;
    }
    m_vsEventHandler.push_back({iFileID, eType, std::move(fcnHandler)});
}

void CEventWait::SetDueTask(std::function<bool(CTimeInterval &)> fcnUntilDue, std::function<void()> fcnRun) {
    m_fcnUntilDue = std::move(fcnUntilDue);
    m_fcnRunDue = std::move(fcnRun);
}

bool CEventWait::WaitTimeOrEvent(CTimeInterval waittime) {
    const CTimeTimer timer;
    CTimeInterval left = waittime;
    CTimeInterval until;
    while (DueWithin(&left, until)) {
        if (!Wait(&until))
            return false;
        RunDueTask();
        left = timer.Remaining(waittime);
        // Its time is spent: a task due again waits for the next wait, which never outlasts its own.
        if (left == CTimeInterval())
            return true;
    }
    return Wait(&left);
}

void CEventWait::WaitForEvent() {
    CTimeInterval until;
    while (DueWithin(nullptr, until)) {
        if (!Wait(&until))
            return;
        RunDueTask();
    }
    Wait(nullptr);
}

bool CEventWait::DueWithin(const CTimeInterval *pWaittime, CTimeInterval &rUntil) const {
    return !m_fInDueTask && m_fcnUntilDue && m_fcnUntilDue(rUntil) && (!pWaittime || rUntil <= *pWaittime);
}

void CEventWait::RunDueTask() {
    m_fInDueTask = true;
    // Cleared also when the task throws: its exception leaves the wait as a handler's does.
    struct SRunning {
        bool &rf;
        ~SRunning() { rf = false; }
    } const running{m_fInDueTask};
    m_fcnRunDue();
}

bool CEventWait::Wait(const CTimeInterval *pWaittime) {
    fd_set asSet[ceEventTypeNum];
    // Kinds without entries go to select as null sets: it then has nothing to copy or scan.
    fd_set *apSet[ceEventTypeNum] = {};
    int nMax = 0;
    for (const SEntry &r : m_vsEventHandler) {
        if (!apSet[r.eType]) {
            apSet[r.eType] = &asSet[r.eType];
            FD_ZERO(apSet[r.eType]);
        }
        FD_SET(r.iFileID, apSet[r.eType]);
        if (r.iFileID > nMax)
            nMax = r.iFileID;
    }
    timespec sTimeout = {};
    if (pWaittime) {
        const uint32_t uiMs = CTimeTimer::RealWaitTime(*pWaittime).MilliSeconds();
        sTimeout = {static_cast<time_t>(uiMs / 1000), static_cast<long>(uiMs % 1000) * 1000 * 1000};
    }
    const int iReady = CProcess::WaitUnlessStopped([&](const sigset_t *pMask) {
        return pselect(nMax + 1, apSet[ceRead], apSet[ceWrite], apSet[ceError],
                       pWaittime ? &sTimeout : nullptr, pMask);
    });
    if (iReady == 0) {
        CTimeTimer::PassIdleWait(*pWaittime);
        return true;
    }
    if (iReady < 0)
        return false;
    // Over the entries as they were when the pass began. Once a handler has run, later entries
    // are checked again: it may have read their data, itself or in a nested wait.
    const size_t uiCount = m_vsEventHandler.size();
    bool fHandlerRan = false;
    for (size_t i = 0; i < uiCount; ++i) {
        const SEntry &r = m_vsEventHandler[i];
        if (!FD_ISSET(r.iFileID, apSet[r.eType]) || (fHandlerRan && !IsStillReady(r.iFileID, r.eType)))
            continue;
        fHandlerRan = true;
        r.fcnHandler();
    }
    return false;
}

void CEventWait::WaitTime(CTimeInterval waittime) {
    const CTimeTimer timer;
    CTimeInterval remaining = waittime;
    for (;;) {
        WaitTimeOrEvent(remaining);
        const CTimeInterval elapsed = timer.Elapsed();
        if (elapsed >= waittime)
            return;
        remaining = waittime - elapsed;
    }
}
