/*
 * Notes the reading count at which a step begins, then polls the hardware state for a reading that
 * stands for that mark.
 */
#include "operations/stepreading.h"

#include "base/timetimer.h"

#include <utility>

namespace NOperation {

SStepMark MarkStep(CHWPort &rHW, TValveVector vOpen, TValveVector vClosed) {
    return {rHW.GetPressureReading().uiReading, std::move(vOpen), std::move(vClosed)};
}

std::optional<SHWState> WaitForStepReading(CHWPort &rHW, CSharedStatusProcess &rStatus,
                                           const SStepMark &cStep) {
    const CTimeTimer waited;
    for (;;) {
        const SHWState cState = rHW.GetState();
        // Tested before the clock, so a reading that came during the last wait is taken even past
        // the limit.
        if (StandsFor(PressureReadingOf(cState), cStep))
            return cState;
        if (waited.Elapsed() > cStepReadingWait)
            return std::nullopt;
        rStatus.Wait().WaitTime(CTimeInterval::MilliSec(100u));
    }
}

} // namespace NOperation
