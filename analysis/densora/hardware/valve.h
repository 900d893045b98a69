#pragma once
// The six valves of the instrument and the forms in which their states travel.

#include <array>
#include <cstdint>
#include <vector>

// The order is the index of every valve-state array of the system.
enum EValve : int32_t {
    ceInletValve = 0,
    ceSampleValve = 1,
    ceReferenceValve = 2,
    ceExpansionValve = 3,
    ceVentValve = 4,
    ceVacuumValve = 5,
    ceValveNum = 6 // the number of valves; not a valve
};

// Open flag of each valve, indexed by EValve; six bytes in shared records and on the wire.
using TValveStates = std::array<bool, ceValveNum>;

// A list of valves; each call says what it means (to open, to close, or the only ones open).
using TValveVector = std::vector<EValve>;

// Open and close flags of one open-and-close request: element 2v opens valve v, 2v+1 closes it.
using TOpenCloseFlags = std::array<bool, 2 * ceValveNum>;

// Valve states as the bytes of a record that may come from outside, indexed by EValve: any byte
// other than 0 means open. Such bytes are never read as a bool, which may only hold 0 or 1.
using TValveBytes = std::array<uint8_t, ceValveNum>;

// The open flags of valve bytes.
TValveStates ValveStatesOf(const TValveBytes &cab);
// The bytes of a list of the valves that are open (1) while all others are closed (0). A value
// that names no valve is left out, with a syslog line naming cszCaller.
TValveBytes ValveBytesOf(const TValveVector &cv, const char *cszCaller);
// Whether e names one of the six valves; otherwise a syslog line naming cszCaller.
bool IsValveOrTell(EValve e, const char *cszCaller);
