#pragma once
// SPressureReading: the hardware state's pressure with the count of the instrument's readings it
// came from (SHWState::uiStatusReplies). While the board does not answer, the record keeps its last
// reading and the count stands: such a reading says nothing of the gas since. A reading is new
// only when its count has moved on from the one noted; the count wraps, and only "another count"
// means newer.

#include "hardware/hwstate.h"

#include <cstdint>

struct SPressureReading {
    float flPressure = 0.0f; // the selected channel, psia
    uint16_t uiReading = 0;  // the count of the reading it came from
};

inline SPressureReading PressureReadingOf(const SHWState &cs) { return {cs.flPressure, cs.uiStatusReplies}; }

// Whether c came from a later reading than the one counted uiSince.
inline bool IsNewSince(const SPressureReading &c, uint16_t uiSince) { return c.uiReading != uiSince; }
