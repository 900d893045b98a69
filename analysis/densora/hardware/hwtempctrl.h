#pragma once
// CHWTempCtrl: the controller that holds the sample block at its temperature with the Peltier
// element and the fan. The hardware process makes it once the board is initialised and calls
// DoTempControl once a second with a fresh copy of the hardware state. The control law and the
// stability and failure rules belong to the current mode (idle, PID or error); the controller
// keeps the readings and their smoothed slopes, switches modes, checks the safety limits,
// commands the board and writes its columns of the diagnostic log.
//
// A reading that is not a number while a target is held cannot be checked against the safety
// limit: it ends control like a reading over the limit, so no such value reaches a command.

#include "base/cstr.h"
#include "base/timetimer.h"
#include "hardware/tempctrllogger.h"
#include "hardware/tempctrlmode.h"

#include <array>
#include <cstdint>
#include <memory>
#include <utility>

class CDiagLogController;
class CHWInterface;
struct SHWState;

class CHWTempCtrl {
public:
    // Fan speed setting sent to the board per NTempCtrl::EFanMode.
    static constexpr uint16_t caiFanSpeed[NTempCtrl::ceFanModeNum] = {500, 750, 1000};
    // Highest safe temperature per NTempCtrl::ETempSensor, °C.
    static constexpr double cadMaxSafeTempC[NTempCtrl::ceTempSensorNum] = {70.0, 70.0, 70.0, 70.0};
    // The block within 0.025 °C of the target this long counts as stable.
    static const CTimeInterval cToleranceSec;
    // Samples of a smoothing window; every third reading is one.
    static constexpr size_t cuiSmoothPoints = 11;
    static constexpr int ciSampleEvery = 3;

    // Idle. The diagnostic-log columns register with pLogCtrl unless it is null.
    explicit CHWTempCtrl(CDiagLogController *pLogCtrl);
    virtual ~CHWTempCtrl();
    CHWTempCtrl(const CHWTempCtrl &) = delete;
    CHWTempCtrl &operator=(const CHWTempCtrl &) = delete;

    // One control cycle on a copy of the hardware state; false while in the error mode. A new
    // failure is not told here: the caller learns of it by IsNewError, with its text in GetError,
    // once the error mode's first command is on its way.
    bool DoTempControl(const SHWState &csHWState, CHWInterface &rHW);
    // PID control at the target, unless the same PID target is held already. A target that is
    // not a number is refused.
    void SetTargetTemp(double dTargetTempC);
    // Idle: from now on the board gets no current or fan command from here.
    void DisableTempControl();
    virtual std::pair<bool, float> GetActiveTarget() const { return m_pCtrlMode->GetActiveTarget(); }
    bool IsStable() { return m_pCtrlMode->IsStable(); }

    // Steps of DoTempControl.
    void UpdateReadings(const SHWState &csHWState);
    // A new control failure: over-temperature in PID mode, or the mode's own; its text in
    // GetError().
    bool HasNewError();

    // The readings of the state by NTempCtrl::ETempSensor, °C.
    static std::array<double, NTempCtrl::ceTempSensorNum> Readings(const SHWState &csHWState);
    // The text of a reading over its safe limit or not a number (the last such sensor's); empty
    // when every reading is within its limit.
    static CStr LimitError(const std::array<double, NTempCtrl::ceTempSensorNum> &cadTempC);

    // What the modes and the diagnostic log read.
    const CTempCtrlMode &GetMode() const { return *m_pCtrlMode; }
    double GetTempC(NTempCtrl::ETempSensor eSensor) const { return m_adTempC[eSensor]; }
    // The smoothed slope in °C/min; 0 until the window is full.
    double GetSlopeCPerMin(NTempCtrl::ETempSensor eSensor) const;
    bool IsSmoothWindowFull(NTempCtrl::ETempSensor eSensor) const {
        return m_aSmoothTempC[eSensor].IsInitialized();
    }
    double GetPeltierVoltage() const { return m_dPeltierVoltage; }
    double GetPrevPeltierVoltage() const { return m_dPrevPeltierVoltage; }
    double GetCurrentAmps() const { return m_dCurrentAmps; }
    NTempCtrl::EFanMode GetFanMode() const { return m_eFanMode; }
    CTimeInterval GetToleranceTime() const { return m_ToleranceTimer.Elapsed(); }
    const CStr &GetError() const { return m_szError; }
    // The last cycle found a new failure: true once per failure.
    bool IsNewError() const { return m_fNewError; }

private:
    friend class CPIDMode; // the tolerance timer and the error text

    uint8_t m_ubConfigCount = 0;
    CTimeTimer m_ToleranceTimer;
    double m_dCurrentAmps = 0.0;
    double m_dPeltierVoltage = 0.0;
    double m_dPrevPeltierVoltage = 0.0;
    NTempCtrl::EFanMode m_eFanMode = NTempCtrl::ceFanLow;
    std::unique_ptr<CTempCtrlMode> m_pCtrlMode;
    std::array<double, NTempCtrl::ceTempSensorNum> m_adTempC = {};
    std::array<CNumSmoothSG, NTempCtrl::ceTempSensorNum> m_aSmoothTempC;
    // Readings per sensor since its last sample, modulo ciSampleEvery: this controller's own.
    std::array<int, NTempCtrl::ceTempSensorNum> m_aiSec = {};
    CTempCtrlLogger m_Logger;
    CStr m_szError;
    bool m_fNewError = false;
};
