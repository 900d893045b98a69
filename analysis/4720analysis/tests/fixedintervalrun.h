#pragma once
// An analysis at a fixed interval on the board emulator, driven cycle by cycle: the test acts at
// each cycle's P1 and at its expansion, and reads each cycle's pressures back from the run data.

#include "programrigs.h"
#include "stopthentell.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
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

// A cycle's P2 as the board's frame log shows it (ms, its clock): when the board took the expansion,
// when the next valve command ended the step, and the longest stretch between two readings the
// board made in between (the status queries it answered).
struct SP2OnBoard {
    double dExpansionMs = -1.0;
    double dEndMs = -1.0; // -1 where no valve command ended it
    double dGapFromMs = -1.0;
    double dGapToMs = -1.0;
    // Seconds after the expansion.
    double Sec(double dMs) const { return (dMs - dExpansionMs) / 1000.0; }
};

// How such an analysis ended.
struct SFixedIntervalEnd {
    SMoment cStart;                       // taken just before the analysis was started
    double dEndedMs = 0.0;                // NTest::BoardClockMs() once its end was seen
    std::string szState;                  // "C", "E", or the whole end notice where it is another
    std::vector<std::string> vszTold;     // what the web application was told from cStart on
    size_t uiCyclesBegun = 0;             // cycles whose P1 the board took
    std::vector<SCyclePressures> vCycles; // the pressures of the cycles done, by the last run data
    std::vector<double> vdVolumes;        // their sample volumes, cm3
    std::vector<SP2OnBoard> vP2;          // each begun cycle's P2 on the board
    // How long it took, s.
    double Sec() const { return (dEndedMs - cStart.dMs) / 1000.0; }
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

// Values as the suites print them: " 0.1234 0.1240", " none" for none.
std::string JoinedValues(const std::vector<double> &cvd);

// The prompt board's mean cycle volume at each fixed interval, measured once in a test program by
// whichever case needs it first.
class CPromptMeans {
public:
    // rdMean: the mean at iInterval. The first time, fcnAnalyse runs the prompt board's analysis of
    // uiCycles cycles at that interval, which must end "C" with every cycle.
    void Mean(int iInterval, size_t uiCycles, const std::function<void(SFixedIntervalEnd &)> &fcnAnalyse,
              double &rdMean);

private:
    std::map<int, double> m_mapMean;
};
