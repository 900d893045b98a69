/*
 * Keeps one descriptor registered with the event wait and uses dup3 to change what it refers to:
 * the end of a running attempt, or an idle pipe. Start and Kill make that switch. When the
 * attempt's end reaches end-of-file, OnEndReadable finishes the attempt and passes its status to
 * the callback.
 */
#include "linux/postattemptwatch.h"

#include "base/oserror.h"
#include "linux/eventwait.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

CPostAttemptWatch::CPostAttemptWatch(CEventWait &rEventWait, TOnEnd fcnOnEnd)
    : m_fcnOnEnd(std::move(fcnOnEnd)), m_idle(MakePipe("the idle end of a post attempt")) {
    if (m_idle.IsOpen())
        m_fdWatched = CFileDesc(fcntl(m_idle.fdRead.Get(), F_DUPFD_CLOEXEC, 0));
    // Without this descriptor no handler is registered and Watch does nothing, so an end is seen
    // only through Poll.
    if (!m_fdWatched.IsOpen()) {
        ReportOsError("fcntl", "the watched end of a post attempt");
        return;
    }
    rEventWait.AddReadEventHandler(m_fdWatched.Get(), [this] { OnEndReadable(); });
}

bool CPostAttemptWatch::Start(const char *url, const void *pData, size_t uiLen, CTimeInterval maxTime) {
    if (!m_attempt.Start(url, pData, uiLen, maxTime)) {
        Watch(m_idle.fdRead.Get());
        return false;
    }
    Watch(m_attempt.EndID());
    return true;
}

void CPostAttemptWatch::Poll() {
    pollfd sPoll = {m_attempt.EndID(), POLLIN, 0};
    if (m_attempt.IsUnderWay() && poll(&sPoll, 1, 0) == 1)
        OnEndReadable();
}

void CPostAttemptWatch::Kill() {
    m_attempt.Kill();
    Watch(m_idle.fdRead.Get());
}

void CPostAttemptWatch::OnEndReadable() {
    if (!m_attempt.IsUnderWay())
        return;
    // curl writes nothing there (its body goes to /dev/null); whatever comes is dropped.
    char ach[256];
    if (RetryInterrupted([&] { return read(m_attempt.EndID(), ach, sizeof ach); }) > 0)
        return;
    // Back to the idle pipe before the callback runs: the callback may start the next attempt,
    // whose end must then stay watched.
    Watch(m_idle.fdRead.Get());
    m_fcnOnEnd(m_attempt.Finish());
}

void CPostAttemptWatch::Watch(int iFileID) {
    if (iFileID >= 0 && m_fdWatched.IsOpen() &&
        RetryInterrupted([&] { return dup3(iFileID, m_fdWatched.Get(), O_CLOEXEC); }) < 0)
        ReportOsError("dup3", "the watched end of a post attempt");
}
