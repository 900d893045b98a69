#pragma once
// CTimeOneShot: a one-shot timer in the process-wide list of running timers, ordered by expiry
// and fired by the periodic call of CheckTimers.

#include "base/timetimer.h"

#include <functional>

class CTimeOneShot {
public:
    enum EState { ceIdle = 0, ceRunning = 1, ceSuspended = 2 };

    CTimeOneShot() = default;
    ~CTimeOneShot() { Stop(); }
    CTimeOneShot(const CTimeOneShot &) = delete;
    CTimeOneShot &operator=(const CTimeOneShot &) = delete;

    void SetHandler(std::function<void()> fnHandler) { m_fnHandler = std::move(fnHandler); }
    void Start(CTimeInterval uiTime);
    void Stop();
    void Suspend();
    void Resume();
    bool IsRunning() const { return m_eState == ceRunning; }
    void OnTimer();

    // Fires, in expiry order, every running timer whose expiry is not after now.
    static void CheckTimers();

private:
    void Unlink();

    std::function<void()> m_fnHandler;
    CTimeOneShot *m_pcPrev = nullptr;
    CTimeOneShot *m_pcNext = nullptr;
    CTimeInterval m_cExpireTime;
    EState m_eState = ceIdle;
    CTimeInterval m_cTotalTime;
    CTimeTimer m_cElapsed;

    static CTimeOneShot *ms_pcHead;
};
