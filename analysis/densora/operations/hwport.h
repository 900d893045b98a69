#pragma once
// CHWPort: everything an operation asks of the instrument's hardware, in one abstract class: the
// hardware process's valve-and-wait steps, temperature control, LED and diagnostic log, and the
// hardware interface's state, pressures, temperatures and valves. Operations hold a port instead
// of the hardware process object, so that tests can give them a scripted instrument that runs on
// the test clock. CHWProcessPort (hwprocessport.h) is the instrument's port.
//
// The calls keep the meaning of their namesakes on CHWProcess and CHWInterface (pressures psia,
// temperatures degrees C). A valve-and-wait step sets exactly the valves of its first list open
// (all others closed), waits, then sets exactly those of its second list; IsOperationActive is
// true from the call until the second setting or a cancel. SetValves changes only the valves it
// lists.

#include "base/cstr.h"
#include "base/timeinterval.h"
#include "hardware/diaglogcontroller.h"
#include "hardware/hwprocess.h"
#include "hardware/hwstate.h"
#include "hardware/pressurereading.h"
#include "hardware/valve.h"

#include <cstdint>

class CHWPort {
public:
    CHWPort() = default;
    virtual ~CHWPort() = default;
    CHWPort(const CHWPort &) = delete;
    CHWPort &operator=(const CHWPort &) = delete;

    // The hardware process.

    // The step ends once the time has passed.
    virtual void SetValvesAndWaitTime(const TValveVector &cvPreOpen, CTimeInterval waitTime,
                                      const TValveVector &cvPostOpen) = 0;
    // The step ends once the pressure has risen to at least flPressureMin; no time limit.
    virtual void SetValvesAndWaitPressure(const TValveVector &cvPreOpen, float flPressureMin,
                                          const TValveVector &cvPostOpen) = 0;
    // The step ends once the pressure has fallen to at most flPressureMax; no time limit.
    virtual void SetValvesAndWaitEvac(const TValveVector &cvPreOpen, float flPressureMax,
                                      const TValveVector &cvPostOpen) = 0;
    // Ends the running step where it stands: the valves stay, the second list is not set.
    virtual void CancelSetValvesAndWait() = 0;
    virtual bool IsOperationActive() = 0;
    // The step sent last has ended because its pressure reading was not finite, or the pressure it
    // waited for not a number: every valve was closed and the step is not done. False while it runs
    // and after any other end.
    virtual bool StepEndedWithoutANumber() = 0;
    // Automatic block temperature control at the target; the stable flag is cleared.
    virtual void SetTempTarget(float flTarget) = 0;
    // A manual heater current (A) and fan setting; automatic control stops.
    virtual void SetTempControl(float flCurrent, uint16_t uiFanSpeed) = 0;
    virtual bool IsTemperatureStable() = 0;
    virtual void SetLEDState(CHWProcess::ELEDState eState) = 0;
    virtual void SetDiagnosticLog(CDiagLogController::EDiagLogState eState, const CStr &cszFilename) = 0;

    // The hardware interface.

    // A copy of the whole hardware state.
    virtual SHWState GetState() = 0;
    // The selected channel, smooth or fast.
    virtual float GetPressure() = 0;
    // The same with the count of the instrument's reading it came from: the way to tell a new
    // reading from the one a silent board left in the record (IsNewSince).
    virtual SPressureReading GetPressureReading() = 0;
    // The analysis block and the valve block.
    virtual float GetTemperature() = 0;
    virtual float GetValveBlockTemperature() = 0;
    // 0 before the first measurement.
    virtual float GetLastP0() = 0;
    // The atmospheric pressure that gauge pressures refer to.
    virtual void SetLastP0(float flLastP0) = 0;
    // Opens the valves of cvOpen, closes those of cvClose, leaves the others.
    virtual void SetValves(const TValveVector &cvOpen, const TValveVector &cvClose) = 0;
    virtual void UseSmoothPressure() = 0;
    virtual void UseFastPressure() = 0;
    virtual bool HasHWError() = 0;
    virtual bool HasHWFatalError() = 0;
    virtual bool IsInit() = 0;
    virtual bool Is100cm3() = 0;
    // True on the hardware simulator, whose sample volume an operation sets and whose temperature
    // is stable at once.
    virtual bool IsSimulated() = 0;
    // The simulated sample's volume, cm3; nothing on the instrument.
    virtual void SetSimSampleVolume(float flVolume) = 0;
    // The flow switch's threshold: for detecting the dry-air flow, or for setting the supply up.
    // Nothing without a switch.
    virtual void SetFlowThresholdToDetect() = 0;
    virtual void SetFlowThresholdToAdjust() = 0;
    // The simulated block at a temperature calibration's reference from the simulator's next step
    // on, C: any temperature the reference forms accept; nothing on the instrument.
    virtual void SetSimReferenceTemp(float flTemp) = 0;
};
