/*
 * Keeps messages of a channel apart with one stopwatch per channel: a call 12 ms after the
 * previous one on a 30 ms channel sleeps the remaining 18 ms.
 */
#include "hardware/channelspacing.h"

namespace {

constexpr uint32_t caiSpacingMs[ceChannelNum] = {100, 10, 30, 10, 100};

} // namespace

CChannelSpacing::CChannelSpacing() {
    for (int i = 0; i < ceChannelNum; ++i)
        m_asTimers[i].wait = CTimeInterval::MilliSec(caiSpacingMs[i]);
}

void CChannelSpacing::WaitRemainderIfNotFirst(EChannel eChannel) {
    STimer &r = m_asTimers[eChannel];
    const CTimeInterval elapsed = r.timer.Elapsed();
    if (r.fRun && elapsed < r.wait)
        CTimeTimer::Sleep(r.wait - elapsed);
    // Restarted after the sleep, so the next spacing counts from the end of this wait.
    r.timer.Reset();
    r.fRun = true;
}
