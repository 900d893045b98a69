#pragma once
// An analysis at a fixed interval on the board emulator, driven cycle by cycle: the test acts at
// each cycle's P1 and at its expansion, and reads each cycle's pressures back from the run data.

#include "programrigs.h"
#include "stopthentell.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// One cycle's pressures (psia) out of the last /rest/anldata/ post.
struct SCyclePressures {
    double dP0 = 0.0;
    double dP1 = 0.0;
    double dP2 = 0.0;
    // (P2 - P0) / (P1 - P0): the board's volumes alone set it.
    double Ratio() const { return (dP2 - dP0) / (dP1 - dP0); }
};

// How such an analysis ended.
struct SFixedIntervalEnd {
    SMoment cStart;                       // taken just before the analysis was started
    std::string szState;                  // "C", "E", or the whole end notice where it is another
    std::vector<std::string> vszTold;     // what the web application was told from cStart on
    size_t uiCyclesBegun = 0;             // cycles whose P1 the board took
    std::vector<SCyclePressures> vCycles; // the pressures of the cycles done, by the last run data
};

// Analysis uiAnlID with uiCycles cycles, P1 and P2 at a fixed iIntervalSec, the temperature
// control off. fcnAt(i, false) is called once the board has taken cycle i's P1 valves (only the
// sample valve open), fcnAt(i, true) once it has taken its expansion. The test fails fatally where
// a step did not come and the analysis had not ended, or where it did not end.
void RunFixedIntervalAnalysis(CBoardProgram &rRig, uint32_t uiAnlID, size_t uiCycles, int iIntervalSec,
                              const std::function<void(size_t, bool)> &fcnAt, SFixedIntervalEnd &rEnd);

// The same analysis, which must end "C": rvCycles gets its cycles' pressures, rStart the moment
// before it was started.
void RunFixedIntervalCycles(CBoardProgram &rRig, uint32_t uiAnlID, size_t uiCycles, int iIntervalSec,
                            const std::function<void(size_t, bool)> &fcnAt, SMoment &rStart,
                            std::vector<SCyclePressures> &rvCycles);
