/*
 * Ends the error mode by time: 60 s after its creation, idle follows.
 */
#include "hardware/tempctrlmode.h"

const CTimeInterval CErrorMode::cErrorSec = CTimeInterval::MilliSec(60000u);

std::unique_ptr<CTempCtrlMode> CErrorMode::NextMode() {
    if (m_ErrorTimer.Elapsed() >= cErrorSec)
        return std::make_unique<CIdleMode>();
    return nullptr;
}
