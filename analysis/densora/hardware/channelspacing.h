#pragma once
// CChannelSpacing: the least time between two messages of one channel of the board link. The
// spacing is taken once per command or query, before its first try, and measured from the
// previous check of the same channel; the first message of a channel goes out at once.

#include "base/timeinterval.h"
#include "base/timetimer.h"

#include <cstdint>

enum EChannel : int32_t {
    ceChannelInitStatus = 0,     // 100 ms
    ceChannelGetStatus = 1,      // 10 ms
    ceChannelValves = 2,         // 30 ms: the valve and the configuration command
    ceChannelSetLED = 3,         // 10 ms
    ceChannelSetTempControl = 4, // 100 ms
    ceChannelNum = 5
};

class CChannelSpacing {
public:
    CChannelSpacing();

    // Sleeps whatever is left of the channel's spacing, then restarts its stopwatch.
    void WaitRemainderIfNotFirst(EChannel eChannel);

private:
    struct STimer {
        CTimeInterval wait;
        bool fRun = false; // a message of the channel has been sent
        CTimeTimer timer;
    };
    STimer m_asTimers[ceChannelNum];
};
