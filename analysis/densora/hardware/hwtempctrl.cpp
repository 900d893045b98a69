/*
 * Runs the temperature control cycle around a replaceable mode object. Each cycle takes in the
 * readings, restarts control if a new configuration was applied, looks for a failure, lets the
 * mode name its successor, and then sends that mode's current and fan speed. The order matters,
 * since the modes read the temperatures, slopes and voltages that UpdateReadings has just stored
 * here. SetTargetTemp and DisableTempControl replace the mode between cycles or from within one.
 */
#include "hardware/hwtempctrl.h"

#include "base/fmt.h"
#include "base/orvsyslog.h"
#include "hardware/hwinterface.h"
#include "hardware/pidmode.h"
#include "hardware/translatedtext.h"

#include <cmath>

using namespace NTempCtrl;

// 900000 ms is 15 minutes.
const CTimeInterval CHWTempCtrl::cToleranceSec = CTimeInterval::MilliSec(900000u);

namespace {

// Per ETempSensor: a reading over its limit, and one that is not a number.
const char *const caszTooHigh[ceTempSensorNum] = {
    "Sample block temperature too high, above %0.2f °C.", "Inlet block temperature too high, above %0.2f °C.",
    "Heatsink temperature too high, above %0.2f °C.", "Board temperature too high, above %0.2f °C."};
const char *const caszNotANumber[ceTempSensorNum] = {
    "Sample block temperature reading is not a number.", "Inlet block temperature reading is not a number.",
    "Heatsink temperature reading is not a number.", "Board temperature reading is not a number."};

} // namespace

CHWTempCtrl::CHWTempCtrl(CDiagLogController *pLogCtrl)
    : m_pCtrlMode(std::make_unique<CIdleMode>()), m_aSmoothTempC{CNumSmoothSG(cuiSmoothPoints),
                                                                 CNumSmoothSG(cuiSmoothPoints),
                                                                 CNumSmoothSG(cuiSmoothPoints),
                                                                 CNumSmoothSG(cuiSmoothPoints)},
      m_Logger(pLogCtrl, this) {}

CHWTempCtrl::~CHWTempCtrl() = default;

bool CHWTempCtrl::DoTempControl(const SHWState &csHWState, CHWInterface &rHW) {
    UpdateReadings(csHWState);
    IsStable(); // advances the mode's stability timers
    // Every configuration applied to the board restarts control at its default temperature.
    if (csHWState.ubConfigCount != m_ubConfigCount) {
        m_ubConfigCount = csHWState.ubConfigCount;
        // Going idle first drops any PID mode, so that SetTargetTemp cannot return early when the
        // default equals the target already held. If the default is not a number, control stays
        // idle.
        DisableTempControl();
        SetTargetTemp(csHWState.flDefaultTemp);
    }
    // Assigned every cycle; once the error mode is in place HasNewError returns false, so the flag
    // lasts one cycle.
    m_fNewError = HasNewError();
    if (m_fNewError)
        m_pCtrlMode = std::make_unique<CErrorMode>();
    // A null result keeps the present mode. This also runs right after a switch to the error mode,
    // so the command below comes from whichever mode is left.
    if (std::unique_ptr<CTempCtrlMode> pNext = m_pCtrlMode->NextMode())
        m_pCtrlMode = std::move(pNext);
    m_dCurrentAmps = m_pCtrlMode->GetCurrent();
    m_eFanMode = m_pCtrlMode->GetFanMode(m_eFanMode);
    // Idle sends nothing, so that a current set by hand stays.
    if (!m_pCtrlMode->IsIdle())
        rHW.SetTempControl(static_cast<float>(m_dCurrentAmps), caiFanSpeed[m_eFanMode]);
    return !m_pCtrlMode->IsError();
}

void CHWTempCtrl::SetTargetTemp(double dTargetTempC) {
    if (std::isnan(dTargetTempC)) {
        WriteSyslogWarning("CHWTempCtrl: a target temperature that is not a number is refused");
        return;
    }
    // The cast gives null in idle or error mode, so asking for the same target there starts
    // control afresh. In PID mode a repeated target leaves the tolerance timer running.
    const auto *pPID = dynamic_cast<const CPIDMode *>(m_pCtrlMode.get());
    if (pPID && pPID->GetTargetTemp() == dTargetTempC)
        return;
    m_ToleranceTimer.Reset();
    m_szError.Clear();
    // The new mode is given the last current, which DisableTempControl leaves unchanged.
    m_pCtrlMode = std::make_unique<CPIDMode>(this, dTargetTempC, m_dCurrentAmps);
}

void CHWTempCtrl::DisableTempControl() { m_pCtrlMode = std::make_unique<CIdleMode>(); }

std::array<double, ceTempSensorNum> CHWTempCtrl::Readings(const SHWState &csHWState) {
    return {csHWState.flBlockTemp, csHWState.flInletTemp, csHWState.flHeatSinkTemp, csHWState.flAirTemp};
}

CStr CHWTempCtrl::LimitError(const std::array<double, ceTempSensorNum> &cadTempC) {
    CStr szError;
    for (int i = 0; i < ceTempSensorNum; ++i) {
        // Tested first because a comparison with NaN is false and would pass as within the limit.
        // A reading of exactly 70.0 is accepted.
        if (std::isnan(cadTempC[i]))
            szError = TranslatedText(caszNotANumber[i]);
        else if (cadTempC[i] > cadMaxSafeTempC[i])
            szError = CStr(Fmt(TranslatedText(caszTooHigh[i])) % cadMaxSafeTempC[i]);
    }
    return szError;
}

void CHWTempCtrl::UpdateReadings(const SHWState &csHWState) {
    m_adTempC = Readings(csHWState);
    for (int i = 0; i < ceTempSensorNum; ++i) {
        // The counter runs 0, 1, 2, so readings 1, 4, 7 and so on are sampled, and the 11th sample
        // comes with reading 31.
        if (m_aiSec[i] == 0)
            m_aSmoothTempC[i].AddPoint(m_adTempC[i]);
        m_aiSec[i] = (m_aiSec[i] + 1) % ciSampleEvery;
    }
    m_dPrevPeltierVoltage = m_dPeltierVoltage;
    m_dPeltierVoltage = csHWState.flPeltierVoltage;
}

bool CHWTempCtrl::HasNewError() {
    if (m_pCtrlMode->IsError())
        return false; // one failure at a time
    // Limits are not checked while idle, and the text of an earlier failure is dropped.
    if (m_pCtrlMode->IsIdle()) {
        m_szError.Clear();
        return false;
    }
    // The last sensor out of bounds gives the text.
    const CStr cszLimit = LimitError(m_adTempC);
    if (!cszLimit.IsEmpty()) {
        m_szError = cszLimit;
        return true;
    }
    // The mode's own check comes only after the limits have passed, and m_szError is not written
    // here when it fails.
    if (m_pCtrlMode->HasError())
        return true;
    m_szError.Clear();
    return false;
}

double CHWTempCtrl::GetSlopeCPerMin(ETempSensor eSensor) const {
    // Turns a slope per sample into one per minute: with a reading a second and a sample every 3,
    // the factor is 20, so 0.05 °C per sample gives 1 °C/min.
    return Deriv1(m_aSmoothTempC[eSensor]) * 60.0 / ciSampleEvery;
}
