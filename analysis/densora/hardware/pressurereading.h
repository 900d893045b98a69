#pragma once
// SPressureReading: the hardware state's pressure with the count of the instrument's readings it
// came from (SHWState::uiStatusReplies). While the board does not answer, the record keeps its last
// reading and the count stands: such a reading says nothing of the gas since. A reading is new
// only when its count has moved on from the one noted; the count wraps, and only "another count"
// means newer.
//
// It carries the board's tick counter of the reply it came from (SHWState::ulSysTick), which the
// board set when it made the reading: the operation learns from it when each reading was made
// (operations/boardclock.h).
//
// It also carries the valves the board has taken (the record changes them only once the board has
// acknowledged them) and the count that stood when it took them: that reading was made before.
// The tries of the valve command it took them by tell how sure that moment is: with more than one,
// the board may have taken them at any of the tries (SHWState::ubValveTries). The hardware process
// timed the query of the reading after them from the command's last try
// (SHWState::uiValvesLastTryBeforeMs).
// SStepMark and StandsFor tell whether a reading stands for a step: one the board gave after the
// step began and after it had the step's valves.

#include "hardware/hwstate.h"
#include "hardware/valve.h"

#include <cstdint>

struct SPressureReading {
    float flPressure = 0.0f;       // the selected channel, psia
    uint16_t uiReading = 0;        // the count of the reading it came from
    uint16_t uiValvesTakenAt = 0;  // the count that stood when the board last took its valves
    uint8_t ubValveTries = 0;      // the tries of the command it took them by; 0: none of ours
    TValveStates afValveOpen = {}; // the valves the board has taken
    uint32_t ulTick = 0;           // the board's tick counter with that reading
    uint16_t uiValvesLastTryBeforeMs = UINT16_MAX; // of the reading after them; UINT16_MAX: not timed
};

inline SPressureReading PressureReadingOf(const SHWState &cs) {
    return {cs.flPressure,  cs.uiStatusReplies, cs.uiValvesTakenAt, cs.ubValveTries,
            cs.afValveOpen, cs.ulSysTick,       cs.uiValvesLastTryBeforeMs};
}

// Whether c came from a later reading than the one counted uiSince.
inline bool IsNewSince(const SPressureReading &c, uint16_t uiSince) { return c.uiReading != uiSince; }

// The moment a step's readings stand for: the count that stood when it began (its valves sent, or
// its hold ended), and the valves it opened and closed (others as they were).
struct SStepMark {
    uint16_t uiSince = 0;
    TValveVector vOpen;
    TValveVector vClosed;
};

// Whether the board has taken the step's valves.
inline bool HasTakenValvesOf(const SPressureReading &c, const SStepMark &cs) {
    for (EValve e : cs.vOpen)
        if (e >= 0 && e < ceValveNum && !c.afValveOpen[e])
            return false;
    for (EValve e : cs.vClosed)
        if (e >= 0 && e < ceValveNum && c.afValveOpen[e])
            return false;
    return true;
}

// Whether the board gave c after the step began, with the step's valves taken before it.
inline bool StandsFor(const SPressureReading &c, const SStepMark &cs) {
    return IsNewSince(c, cs.uiSince) && c.uiReading != c.uiValvesTakenAt && HasTakenValvesOf(c, cs);
}

// The valves closed by a step that leaves only cvOpen open.
inline TValveVector AllValvesBut(const TValveVector &cvOpen) {
    TValveVector v;
    for (int e = 0; e < ceValveNum; ++e) {
        bool fOpen = false;
        for (EValve eOpen : cvOpen)
            fOpen = fOpen || eOpen == e;
        if (!fOpen)
            v.push_back(static_cast<EValve>(e));
    }
    return v;
}
