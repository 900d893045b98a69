#pragma once
// CHWSimulate: the instrument without an instrument. Its process keeps the shared SHWState
// current from the gas-plumbing model of CSimPlant, so that every operation runs unchanged:
// valves open and close, pressures rise, fall and equalise, the block temperature follows its
// target, and the transducer volts and thermometer ohms are derived from the simulated values.
// It reports no hardware errors and never calls the cancel callback.
//
// The model runs in real time: each step covers the time since the previous one (cut into
// sub-steps, so that a long pause cannot upset it), and a request that changes the plant first
// moves the gas up to its arrival. While the gas moves the model steps every 10 ms; at rest only
// after a request (the hardware process's LED refresh, ten a second) or after a second without
// one. Its state (gas, valves, target) lives only in the simulator's process; the record mirrors
// what callers read. Each reading carries the tick of a board's clock (SHWState::ulSysTick): the
// 10 ms periods of the simulator's own clock since it was made, about a hundred a second however
// often it steps (a step per 10 ms while the gas moves, fewer at rest, more with requests), so that
// a reading's tick tells when it was made.

#include "base/timetimer.h"
#include "hardware/hwqueueinterface.h"
#include "hardware/hwrequests.h"
#include "hardware/hwsimrequests.h"
#include "hardware/simplant.h"

#include <cstdint>

class CHWSimulate : public CHWQueueInterface {
public:
    enum EReqID {
        ceSetConfig = NHWRequest::TSetConfig::ciID,
        ceSetLastP0 = NHWRequest::TSetLastP0::ciID,
        ceSetAllValves = NHWRequest::TSetAllValves::ciID,
        ceOpenCloseValves = NHWRequest::TOpenCloseValves::ciID,
        ceSetLED = NHWRequest::TSetLED::ciID,
        ceSetTempControl = NHWRequest::TSetTempControl::ciID,
        ceSetSimTargetTemp = NHWSimRequest::TSetSimTargetTemp::ciID,
        ceSetSimSampleVolume = NHWSimRequest::TSetSimSampleVolume::ciID,
        ceSetSimInletPressure = NHWSimRequest::TSetSimInletPressure::ciID,
        ceDownloadPCBSoftware = NHWSimRequest::TDownloadPCBSoftware::ciID,
        ceSetSimReferenceTemp = NHWSimRequest::TSetSimReferenceTemp::ciID
    };

    // The plant at rest (all valves closed, 760 mmHg, target 25 C); nothing forked yet.
    CHWSimulate();

    void Start(TOnCancelFcn fcnOnCancel) override;
    // As on the board, control restarts at the default temperature: from the call on, the record
    // shows control active at it (a default the block cannot reach is refused and shows nothing).
    void SetConfig(bool fIs100cm3, float flDefaultTemp) override;
    // The reported, fast and smooth pressures are one and the same.
    void UseSmoothPressure() override {}
    void UseFastPressure() override {}
    // Shows the download in progress for 5 s; the file is not read.
    void DownloadPCBSoftware(const CStr &cszFilename) override;
    // The simulated board keeps no calibrations and has no pressure switch.
    void SetBlockTempCal(float, float, float) override {}
    void SetInletTempCal(float, float, float) override {}
    void SetPressureCal(float, float, float) override {}
    void SetFlowThresholdToDetect() override {}
    void SetFlowThresholdToAdjust() override {}

    // The simulator's own settings, reached through a type check on the interface. Each sends
    // its request and returns true.
    // The block temperature from the next step on, C (no thermal lag); refused outside 4 to 60 C.
    bool SetSimTargetTemp(float flTemp);
    // The same for a temperature calibration's reference: refused only outside what the
    // reference forms accept, from the low form's minimum to the high form's maximum (3 to 61 C).
    bool SetSimReferenceTemp(float flTemp);
    // A sample of this volume in the sample chamber, cm3 (limited to 0..9.5).
    bool SetSimSampleVolume(float flVolume);
    // The gas supply's pressure, psia.
    bool SetSimInletPressure(float flPressure);

    // The text posted when a 100 cm3 configuration is applied.
    static const char *const cszOnly10cm3;

protected:
    // In the simulator's process.
    void DoSetConfig(bool fIs100cm3, float flDefaultTemp) override;
    void DoSetAllValves(const TValveStates &cafStates) override;
    // One step of the model: the gas moves over the time since the last one, then the record.
    void Step();
    // How long the process waits for a request before the next step: 10 ms while the gas moves.
    CTimeInterval StepWait() const;

private:
    // Steps the model and serves requests until a stop is asked of the process; then leaves
    // every valve closed and ends the process.
    [[noreturn]] void DoSimulate();
    // Moves the gas over the time since the last call and learns whether it is still moving.
    void AdvanceToNow();
    // After a change to the plant: whether the gas moves is known only after the next step.
    void PlantChanged();
    // The record from the plant, with this step's noise and tick; the gas takes the new
    // temperature.
    void WriteRecord();
    // The tick now: the whole 10 ms periods of m_tickTimer.
    uint32_t Tick();
    void DoSetSimTargetTemp(float flTemp);
    void DoSetSimReferenceTemp(float flTemp);
    void DoSetSimSampleVolume(float flVolume);
    void DoSetSimInletPressure(float flPressure);
    void DoDownloadPCBSoftware(const CStr &cszFilename);
    // Takes flTemp as the target when the block can reach it, as the board's control clamps its
    // targets to the same range (hardware/blocktemperature.h).
    bool SetTarget(float flTemp);
    // The block follows flTemp from the next step on.
    void TakeTarget(float flTemp);

    float m_flTargetTemp = 25.0f;
    CSimPlant m_plant;
    // In the simulator's process: the time since the gas was last moved on, and whether it still
    // moves.
    CTimeTimer m_stepTimer;
    bool m_fMoving = true;
    // The tick, the ms of m_tickTimer it has counted and those left over (less than a period).
    CTimeTimer m_tickTimer;
    uint32_t m_uiTick = 0;
    uint32_t m_uiTickSeenMs = 0;
    uint32_t m_uiTickRestMs = 0;
};
