#pragma once
// A short analysis on the simulated instrument, driven through the UDP client functions as the
// web application drives it, and its result read back from what the instrument posted.

#include "records/operparameters.h"
#include "records/operstatus.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace NLauncher {

// The chamber volumes of the analyses started here (cm3): the simulator's sample chamber is a
// 1 cm3 transducer volume and a 10 cm3 cell, its reference chamber 10 cm3.
constexpr double cdSampleChamber = 11.0;
constexpr double cdReferenceChamber = 10.0;

// Analysis iID: no purges, iCycles cycles, no pre-purges, 20 degrees C, "Helium", the sample
// chamber filled first with the volumes above.
NOperation::SAnalysisParameters ShortAnalysis(uint32_t uiID, int32_t iCycles);

// The instrument's settings a user interface sends first: locale "en_US", time zone "UTC", the
// 10 cm3 configuration at a default temperature of 20 degrees C.
void SendSettings();

// Waits at most iTimeoutMs for the atmospheric pressure (psia) that the instrument measures once
// after it has been configured (SHWState::flLastP0); 0 when none came in time or fcnStop, asked at
// each poll, was true.
float WaitForInitialP0(int iTimeoutMs, const std::function<bool()> &fcnStop);

// "  40 %  cycle 2 of 3  <status text>" ("cycle" left out before the first one).
std::string StatusLine(const NOperation::SStatus &cs);

// Whether cNow shows another step than cBefore: another operation, error or cycle shown, or a
// status text that differs in more than its numbers (a count-down or a reading changing in the
// text is the same step, and so is a change of the flags or counters that no line shows).
bool IsNewStep(const NOperation::SStatus &cBefore, const NOperation::SStatus &cNow);

// Polls the operation status every 100 ms until an operation that was seen running is idle
// again, or iTimeoutMs passed (false). fcnOnChange gets the first running status and every later
// one that is a new step (IsNewStep) after the status polled before it; fcnCancelWanted is asked
// at each poll and, once it is true, the operation is canceled (once). The program posts the end
// of the operation (/rest/anldone/, say) only after its status reads idle.
bool FollowOperation(int iTimeoutMs, const std::function<void(const NOperation::SStatus &)> &fcnOnChange,
                     const std::function<bool()> &fcnCancelWanted);

// The end state ("C" complete, "X" canceled, "E" ended by an error) that an /rest/anldone/ body
// carries for analysis uiID; "" when the body is not the end of that analysis.
std::string EndState(const std::string &cszBody, uint32_t uiID);

// "complete", "canceled" or "ended by an error" for an end state; "unknown" for any other text.
std::string EndStateMeaning(const std::string &cszState);

// One cycle's pressures (psia) and temperature (degrees C) out of an /rest/anldata/ post, with
// its sample volume (cm3) from the pycnometry library for the analysis gas, and the volume the
// same pressures give for an ideal gas (the sample chamber filled first, as ShortAnalysis does).
struct SCycleVolume {
    double dP0 = 0, dP1 = 0, dP2 = 0, dTempC = 0;
    double dVolume = 0;
    double dIdealGasVolume = 0;
};

// The cycles of an /rest/anldata/ body for an analysis started with cParams; empty when the body
// is not such a post.
std::vector<SCycleVolume> CycleVolumes(const std::string &cszBody,
                                       const NOperation::SAnalysisParameters &cParams);

// Mean and population standard deviation.
struct SMeanSD {
    double dMean = 0;
    double dSD = 0;
};
SMeanSD MeanAndSD(const std::vector<double> &cv);

} // namespace NLauncher
