#pragma once
// CPrePurge: the purges that flush the chambers every two minutes while a temperature wait runs.
// It lives for one wait; the wait calls DoPurge once a second with its status prefix, and the
// object logs when its purges started and, when destroyed (also by a cancel or a failure), that
// they finished.

#include "base/timetimer.h"
#include "operations/analysis.h"

namespace NOperation {

class CPrePurge {
public:
    static const int ciPurgeInterval = 120; // s

    // rTimer: the wait's stopwatch; rAnl: the object whose purges run. Both outlive this object.
    CPrePurge(bool fDoPrePurges, CTimeTimer &rTimer, CAnalysis &rAnl);
    ~CPrePurge();
    CPrePurge(const CPrePurge &) = delete;
    CPrePurge &operator=(const CPrePurge &) = delete;

    // One purge when one is due: at the next multiple of two minutes of the stopwatch after the
    // last purge ended.
    void DoPurge(const fcnStatusPrefix &fcnPrefix);

private:
    CTimeTimer &m_rTimer;
    CAnalysis &m_rAnl;
    bool m_fPrePurge;
    bool m_fPrePurgesStarted = false;
    int m_iNextPurge = ciPurgeInterval;
};

} // namespace NOperation
