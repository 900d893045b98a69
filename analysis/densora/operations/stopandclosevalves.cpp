/*
 * Cancels the running valve step before sending the close command, which goes out even if the step
 * is still active after the last sleep.
 */
#include "operations/stopandclosevalves.h"

#include "base/timetimer.h"

namespace NOperation {

namespace {

constexpr int ciStepEndSleeps = 10; // 100 ms each

} // namespace

void StopAndCloseValves(CHWPort &rHW) {
    rHW.CancelSetValvesAndWait();
    for (int i = 0; i < ciStepEndSleeps && rHW.IsOperationActive(); ++i)
        CTimeTimer::Sleep(CTimeInterval(100u));
    TValveVector vClose;
    for (int i = 0; i < ceValveNum; ++i)
        vClose.push_back(static_cast<EValve>(i));
    rHW.SetValves({}, vClose);
}

} // namespace NOperation
