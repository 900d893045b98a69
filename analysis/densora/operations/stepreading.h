#pragma once
// The reading that stands for a step (pressurereading.h): an operation notes the step's moment when
// it sends the step's valves or when a hold ends, and takes as its result only a reading that the
// board gave after that moment with the step's valves taken. A board that falls silent for a moment
// leaves its last reading in the record; the wait for a new one is bounded by the clock, so that a
// board that answers some frames but gives no usable reading ends the step instead of holding it.

#include "base/timeinterval.h"
#include "hardware/hwstate.h"
#include "hardware/pressurereading.h"
#include "operations/hwport.h"
#include "operations/sharedstatusprocess.h"

#include <optional>

namespace NOperation {

// The longest a step waits for its reading.
inline const CTimeInterval cStepReadingWait = CTimeInterval::Sec(30u);

// A step that begins now, with the valves it opened and closed (the others as they were).
SStepMark MarkStep(CHWPort &rHW, TValveVector vOpen = {}, TValveVector vClosed = {});

// Waits on the process's event loop (requests served) for the first reading that stands for the
// step: the state it came in, looked at every 100 ms, so seen within 100 ms of its coming. Nothing
// when none came within cStepReadingWait.
std::optional<SHWState> WaitForStepReading(CHWPort &rHW, CSharedStatusProcess &rStatus,
                                           const SStepMark &cStep);

} // namespace NOperation
