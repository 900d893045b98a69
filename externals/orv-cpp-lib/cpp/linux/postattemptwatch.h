#pragma once
// CPostAttemptWatch: one post attempt at a time (NRestAPI::CPostAttempt), made while the process
// goes on; its end is seen in the process's event wait, in whichever wait the process is (nested
// ones included), or at the next Poll. The callback given at construction then runs with curl's
// status as CPostAttempt::Finish gives it; it may start the next attempt.
//
// The watch registers a handler with the event wait it is given: it must live as long as that
// wait is waited on, and stay where it is. It belongs to the process that made it: a forked copy
// never ends its curl.

#include "base/filedesc.h"
#include "base/timeinterval.h"
#include "linux/filedesc.h"
#include "linux/restapi.h"

#include <cstddef>
#include <functional>

class CEventWait;

class CPostAttemptWatch {
public:
    using TOnEnd = std::function<void(int iStatus)>;

    CPostAttemptWatch(CEventWait &rEventWait, TOnEnd fcnOnEnd);
    CPostAttemptWatch(const CPostAttemptWatch &) = delete;
    CPostAttemptWatch &operator=(const CPostAttemptWatch &) = delete;

    // Starts curl for url within maxTime (NRestAPI::CPostAttempt::Start); false, and no callback,
    // when it could not be started. An attempt still under way is killed first.
    bool Start(const char *url, const void *pData, size_t uiLen, CTimeInterval maxTime);
    bool IsUnderWay() const { return m_attempt.IsUnderWay(); }
    // Runs the callback of an attempt that has ended while the process did not wait in its event
    // wait.
    void Poll();
    // Ends the attempt under way (curl killed and reaped); no callback.
    void Kill();

private:
    void OnEndReadable();
    // The event wait watches one descriptor for good: the end of the attempt under way is moved
    // onto it, and between attempts the read end of a pipe that never becomes readable.
    void Watch(int iFileID);

    TOnEnd m_fcnOnEnd;
    NRestAPI::CPostAttempt m_attempt;
    SPipe m_idle;
    CFileDesc m_fdWatched;
};
