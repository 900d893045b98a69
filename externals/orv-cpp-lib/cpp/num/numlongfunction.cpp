/*
 * Steps a computation through its states: InitExec takes one IsDone call, each NextStep another,
 * and StopExec runs in the call whose NextStep returns false.
 */
#include "num/numlongfunction.h"

bool CNumLongFunction::IsDone() {
    switch (m_eState) {
    case ceWaiting:
        InitExec();
        m_eState = ceRunning;
        return false;
    case ceRunning:
        if (NextStep())
            return m_eState == ceDone;
        // Set before StopExec, which can thus tell finishing from Cancel, and read again
        // afterwards in case StopExec changed it.
        m_eState = ceDone;
        StopExec();
        return m_eState == ceDone;
    case ceDone:
        break;
    }
    return true;
}

void CNumLongFunction::Run() {
    while (!IsDone()) {
    }
}

void CNumLongFunction::Cancel() {
    if (m_eState != ceRunning)
        return;
    StopExec();
    m_eState = ceWaiting;
}

void CNumLongFunction::Reset() {
    if (m_eState == ceRunning)
        Cancel();
    else
        m_eState = ceWaiting;
}
