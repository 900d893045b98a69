#pragma once
// The block temperature controller driven one cycle a second by a test clock, on readings the
// test sets, commanding a recording hardware interface; and a recorder of its messages.

#include "base/timetimer.h"
#include "hardware/hwtempctrl.h"
#include "hardware/pidmode.h"
#include "log-query/logquery.h"
#include "logrecorder.h"
#include "recordinghw.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace NTest {

constexpr double cdNaN = std::numeric_limits<double>::quiet_NaN();

struct STempCtrlLoop {
    CTimeTestClock clock{1000000};
    CRecordingHW hw;
    CHWTempCtrl ctrl{nullptr};
    int iCycles = 0;
    bool fStable = false;

    // One control cycle on the readings of hw.sState, then the stability as the hardware process
    // asks for it after the cycle; then a second passes.
    bool Cycle() {
        const bool f = ctrl.DoTempControl(hw.sState, hw);
        fStable = ctrl.IsStable();
        ++iCycles;
        clock.Advance(CTimeInterval::Sec(1u));
        return f;
    }
    // One cycle with the block at dBlockC; the current it commanded (NaN when it sent nothing).
    double Drive(double dBlockC) {
        hw.sState.flBlockTemp = static_cast<float>(dBlockC);
        const size_t n = hw.vTempCommands.size();
        Cycle();
        return hw.vTempCommands.size() > n ? hw.vTempCommands.back().flCurrent : cdNaN;
    }
    uint16_t LastFanSpeed() const {
        return hw.vTempCommands.empty() ? 0 : hw.vTempCommands.back().uiFanSpeed;
    }
    const CPIDMode *PID() const { return dynamic_cast<const CPIDMode *>(&ctrl.GetMode()); }
    void SetAllTemps(float fl) {
        hw.sState.flBlockTemp = hw.sState.flInletTemp = hw.sState.flHeatSinkTemp = hw.sState.flAirTemp = fl;
    }
};

// Records the posts and sample-log entries of this process for as long as it lives.
struct SMessages {
    SLogRecord record;
    SMessages() {
        NLogQuery::ResetForTests(); // nothing queued before
        NLogQuery::InitializeLog(MakeRecorder(record));
    }
    ~SMessages() { NLogQuery::ResetForTests(); }
    // The texts of the entries with the user action.
    std::vector<std::string> Texts(NLogQuery::EUserAction eAction) const {
        std::vector<std::string> v;
        for (const auto &c : record.vAdded)
            if (c.eUserAction == eAction)
                v.push_back(c.szMessage.GetStringPtr());
        return v;
    }
};

} // namespace NTest
