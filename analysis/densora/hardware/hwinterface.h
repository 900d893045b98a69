#pragma once
// CHWInterface: how every process reaches the instrument. Two implementations: the link to the
// instrument board over the serial line, and the plumbing simulator. The hardware process object
// makes one of them in the main process before any fork; each owns a queue process whose child
// keeps the shared SHWState current and carries out the requests, one at a time, in the order
// written. Setters only write a request and return; readers copy from the shared record.

#include "base/cstr.h"
#include "hardware/hwstate.h"
#include "hardware/pressurereading.h"
#include "num/pointslopecal.h"
#include "num/rtdcal.h"

#include <cstdint>
#include <functional>

class CQueueProcess;

class CHWInterface {
public:
    // Called inside the interface process when the board reports an error or stops answering.
    using TOnCancelFcn = std::function<void()>;
    using TValveVector = ::TValveVector;
    using TValveStates = ::TValveStates;

    CHWInterface() = default;
    virtual ~CHWInterface() = default;
    CHWInterface(const CHWInterface &) = delete;
    CHWInterface &operator=(const CHWInterface &) = delete;

    // Keeps the callback and forks the interface process.
    virtual void Start(TOnCancelFcn fcnOnCancel) = 0;
    // From the next poll on flPressure carries the smooth (or the fast, the initial) channel.
    virtual void UseSmoothPressure() = 0;
    virtual void UseFastPressure() = 0;
    // A copy of the whole record, taken under the data lock.
    virtual SHWState GetState() const = 0;
    // The interface's queue process, to which the hardware process forwards unit, locale and
    // time-zone updates.
    virtual CQueueProcess &GetProcess() = 0;
    virtual bool IsInit() const = 0;
    virtual bool Is100cm3() const = 0;
    virtual bool HasHWError() const = 0;
    virtual bool HasHWFatalError() const = 0;
    virtual float GetPressure() const = 0;
    // The pressure with the count of the reading it came from, out of one copy of the record.
    SPressureReading GetPressureReading() const { return PressureReadingOf(GetState()); }
    virtual float GetTemperature() const = 0;
    virtual float GetValveBlockTemperature() const = 0;
    virtual float GetLastP0() const = 0;
    virtual void DownloadPCBSoftware(const CStr &cszFilename) = 0;
    virtual void SetConfig(bool fIs100cm3, float flDefaultTemp) = 0;
    virtual void SetLastP0(float flLastP0) = 0;
    // Opens and closes the listed valves and leaves the others; a valve in both lists ends closed.
    virtual void SetValves(const TValveVector &cvOpen, const TValveVector &cvClose) = 0;
    virtual void SetValves(const TValveStates &cafStates) = 0;
    // The same, but only if fcnStillWanted says so at the moment the command takes its place among
    // the interface's commands; true when it was sent. So a command given once what fcnStillWanted
    // reads has changed is carried out after this one, or this one is never sent.
    virtual bool SetValvesIf(const TValveStates &cafStates, const std::function<bool()> &fcnStillWanted) = 0;
    virtual void SetLEDColor(uint8_t ubRed, uint8_t ubGreen, uint8_t ubBlue) = 0;
    virtual void SetTempControl(float flCurrent, uint16_t uiFanSpeed) = 0;
    virtual void SetBlockTempCal(float flSlope, float flRaw, float flCal) = 0;
    virtual void SetInletTempCal(float flSlope, float flRaw, float flCal) = 0;
    virtual void SetPressureCal(float flSlope, float flRaw, float flCal) = 0;
    virtual void SetFlowThresholdToDetect() = 0;
    virtual void SetFlowThresholdToAdjust() = 0;
    // In-place writes by the calling process: the temperature-control fields are the only part
    // of the record that other processes than the interface process write.
    virtual void AllowTempControl(bool fAllow) = 0;
    // The target changes only when fIsActive is true.
    virtual void SetTempControlStatus(bool fIsActive, float flTarget) = 0;

    // The calibrations against which a new hardware calibration is judged: no resistance
    // correction, and 20 + 2^-19 psia/V through 14.5 psia at 0.725 V.
    static CRTDCal NominalTempCal();
    static CPointSlopeCal NominalPressureCal();
};
