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
