#pragma once
// CHWQueueInterface: what the board link and the simulator share. One queue process keeps the
// shared SHWState (its child alone writes the record, apart from the temperature-control fields
// that callers set in place); this class gives the callers' side of the common requests, the
// record reads, and the handlers that store a common request's values in the record.
//
// An implementation sets the process function, adds its own requests to CommonRequestMap() and
// installs the map; it overrides a handler to drive its hardware and then calls the one here.
//
// A stop leaves the hardware safe: the process is asked to stop (SIGTERM) once every process that
// could command it is gone, or when the program's main process dies; it serves no request from
// then on, closes every valve, takes the TEC current off, and ends within cuiStopGraceSec.
//
// The process posts its own messages to the user without waiting for the web application
// (CLogUIPython::PostWithoutWaiting), so that a slow one holds up neither its requests nor its
// stop; a stop ends the post under way and writes its text, and those of the waiting ones, to
// syslog.

#include "hardware/hwinterface.h"
#include "linux/sharedmemqueueprocess.h"

#include <functional>

class CHWQueueInterface : public CHWInterface {
public:
    SHWState GetState() const override;
    CQueueProcess &GetProcess() override { return m_process; }
    // One byte each, read without the lock.
    bool IsInit() const override { return m_process.GetData().fIsInit; }
    bool Is100cm3() const override { return m_process.GetData().fIs100cm3; }
    bool HasHWError() const override { return m_process.GetData().fIsHardwareError; }
    bool HasHWFatalError() const override { return m_process.GetData().fIsHardwareFatalError; }
    float GetPressure() const override { return Locked(&SHWState::flPressure); }
    float GetTemperature() const override { return Locked(&SHWState::flBlockTemp); }
    float GetValveBlockTemperature() const override { return Locked(&SHWState::flInletTemp); }
    float GetLastP0() const override { return Locked(&SHWState::flLastP0); }

    void SetConfig(bool fIs100cm3, float flDefaultTemp) override;
    void SetLastP0(float flLastP0) override;
    void SetValves(const TValveVector &cvOpen, const TValveVector &cvClose) override;
    void SetValves(const TValveStates &cafStates) override;
    // fcnStillWanted is asked under the writers' lock of the interface's queue.
    bool SetValvesIf(const TValveStates &cafStates, const std::function<bool()> &fcnStillWanted) override;
    void SetLEDColor(uint8_t ubRed, uint8_t ubGreen, uint8_t ubBlue) override;
    void SetTempControl(float flCurrent, uint16_t uiFanSpeed) override;
    void AllowTempControl(bool fAllow) override;
    void SetTempControlStatus(bool fIsActive, float flTarget) override;

    // The stop's time limit, after which the process is killed (CProcess::SetStopGrace).
    static constexpr unsigned cuiStopGraceSec = 5;

protected:
    CHWQueueInterface();

    // The common requests bound to the handlers below.
    CQueueProcess::CIDCallBackMap CommonRequestMap();

    // In the interface process. Each stores what its request asks for in the record.
    virtual void DoSetConfig(bool fIs100cm3, float flDefaultTemp);
    virtual void DoSetLastP0(float flLastP0);
    // The states, once the hardware has them, and when they change the valves, the count of the
    // reading that stands (uiValvesTakenAt).
    virtual void DoSetAllValves(const TValveStates &cafStates);
    // The states of ValvesToChange with the flags applied (closing wins), set through
    // DoSetAllValves.
    void DoOpenCloseValves(const TOpenCloseFlags &cafFlags);
    // The valve states that an open/close request changes: the record's.
    virtual TValveStates ValvesToChange();
    // At a stop, once the hardware was told: the record shows every valve closed and no TEC
    // current (fan setting 0), the posts still on their way are ended (their texts go to
    // syslog), syslog tells whether the hardware took it, and the process ends at
    // once (nothing of it needs destroying, and the stop must stay short). The record is written
    // without the lock: a process killed while it held the lock would hold the stop up.
    [[noreturn]] void EndStopped(bool fValvesClosed, bool fTECOff);
    virtual void DoSetLED(uint8_t ubRed, uint8_t ubGreen, uint8_t ubBlue);
    virtual void DoSetTempControl(float flCurrent, uint16_t uiFanSpeed);

    // Runs fcn on the record under the data lock: several fields change as one.
    template <class F> void UpdateState(F fcn) {
        const CProcessLock lock = m_process.Lock();
        fcn(m_process.GetData());
    }

    TOnCancelFcn m_fcnOnCancel;
    TSharedMemQueueProcess<SHWState> m_process;

private:
    template <class T> T Locked(T SHWState::*pField) const {
        const CProcessLock lock = m_process.Lock();
        return m_process.GetData().*pField;
    }
};
