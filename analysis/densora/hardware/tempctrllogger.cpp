/*
 * Writes the controller's state as 25 fields, each with a tab in front, so that they can follow
 * columns already on the line; neither method ends the line. The header walks a table of titles,
 * and the data line reads the controller and its current mode, with the PID-only values gathered
 * first in a record that stays 0 in other modes. Titles and values match by position alone, so a
 * change to one needs the same change to the other.
 */
#include "hardware/tempctrllogger.h"

#include "hardware/hwtempctrl.h"
#include "hardware/pidmode.h"

#include <algorithm>
#include <ostream>

using namespace NTempCtrl;

namespace {

// In the order of LogLine: 3 general fields, 14 from SPIDColumns, 4 temperatures, 2 slopes, the
// error text and the stable flag make 25.
const char *const caszTitles[] = {"TC Current Command (A)",
                                  "TC Fan Speed Mode",
                                  "TC Temp. Control Mode",
                                  "TC Target Temp. (C)",
                                  "TC Temp. Error (C)",
                                  "TC Integral Error (C)",
                                  "TC P Term",
                                  "TC I Term",
                                  "TC Current Fraction, Pre-Clip",
                                  "TC Current Fraction",
                                  "TC Remainder Current (A)",
                                  "TC Voltage Jump Correction State",
                                  "TC High Current Start Temp. (C)",
                                  "TC Reach Spec Timer (s)",
                                  "TC Stable Timer (s)",
                                  "TC Tolerance Timer (s)",
                                  "TC Unresponsive Timer (s)",
                                  "TC Block Temp. (C)",
                                  "TC Valve Manifold Temp. (C)",
                                  "TC Heatsink Temp. (C)",
                                  "TC Board Temp. (C)",
                                  "TC Smooth Block Temp. Rate (C/min)",
                                  "TC Smooth Valve Manifold Temp. Rate (C/min)",
                                  "TC Temp. Control Error",
                                  "TC Is Stable"};

// A value outside the three modes still gives a word, so the column is not left blank.
const char *FanText(EFanMode eMode) {
    switch (eMode) {
    case ceFanLow:
        return "Low";
    case ceFanMedium:
        return "Medium";
    case ceFanHigh:
        return "High";
    default:
        return "Unknown";
    }
}

// Columns 4 to 17: the PID mode's, all 0 in the other modes.
struct SPIDColumns {
    double adBeforeState[8] = {}; // target to remainder
    // Logged as the number of an EVoltJumpState. Outside PID mode its 0 equals ceDetecting, so
    // read it together with the mode column.
    int iVoltJumpState = 0;
    double dHighCurrentStartTempC = 0.0;
    double adTimersSec[4] = {}; // reach spec, stable, tolerance, unresponsive

    explicit SPIDColumns(const CHWTempCtrl &cCtrl) {
        // The cast gives null for another mode; the initializers then stand and the line keeps its
        // full number of columns.
        const auto *pPID = dynamic_cast<const CPIDMode *>(&cCtrl.GetMode());
        if (!pPID)
            return;
        const double ad[8] = {pPID->GetTargetTemp(),  pPID->GetTempErrC(),
                              pPID->GetIntegErrC(),   pPID->GetP(),
                              pPID->GetI(),           pPID->GetCurrentFracPreClip(),
                              pPID->GetCurrentFrac(), pPID->GetRemainderCurrentAmps()};
        std::copy(ad, ad + 8, adBeforeState);
        iVoltJumpState = pPID->GetVoltJumpState();
        dHighCurrentStartTempC = pPID->GetHighCurrentStartTempC();
        adTimersSec[0] = pPID->GetReachSpecTime().FullPrecSeconds();
        adTimersSec[1] = pPID->GetStableTime().FullPrecSeconds();
        // The tolerance timer belongs to the controller; the other three are the mode's own.
        adTimersSec[2] = cCtrl.GetToleranceTime().FullPrecSeconds();
        adTimersSec[3] = pPID->GetUnrespTime().FullPrecSeconds();
    }
};

} // namespace

void CTempCtrlLogger::LogHeader(std::ostream &rOs) {
    for (const char *csz : caszTitles)
        rOs << '\t' << csz;
}

void CTempCtrlLogger::LogLine(std::ostream &rOs) {
    // Both settings are saved before the manipulators change them; precision(4) sets the new value
    // and returns the former one.
    const std::streamsize iPrecision = rOs.precision(4);
    const std::ios_base::fmtflags eFlags = rOs.flags();
    rOs << std::fixed << std::boolalpha;

    CHWTempCtrl &r = *m_pTempCtrl;
    rOs << '\t' << r.GetCurrentAmps() << '\t' << FanText(r.GetFanMode()) << '\t'
        << r.GetMode().GetLogString().GetStringPtr();
    const SPIDColumns cPID(r);
    for (double d : cPID.adBeforeState)
        rOs << '\t' << d;
    rOs << '\t' << cPID.iVoltJumpState << '\t' << cPID.dHighCurrentStartTempC;
    for (double d : cPID.adTimersSec)
        rOs << '\t' << d;
    // The enum order is the column order, so ceInletTemp lands under the valve manifold title.
    for (int i = 0; i < ceTempSensorNum; ++i)
        rOs << '\t' << r.GetTempC(static_cast<ETempSensor>(i));
    rOs << '\t' << r.GetSlopeCPerMin(ceBlockTemp) << '\t' << r.GetSlopeCPerMin(ceInletTemp) << '\t'
        << r.GetError().GetStringPtr() << '\t' << r.IsStable();

    rOs.flags(eFlags);
    rOs.precision(iPrecision);
}
