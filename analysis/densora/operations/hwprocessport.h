/*
 * Adapts a hardware process to the abstract port, so that operations written against CHWPort can
 * drive the instrument or its simulator. The constructor binds the process by reference, and every
 * override works through that one reference. Copying is ruled out by the base class, so operations
 * share a port by reference or pointer.
 */
#pragma once
// CHWProcessPort: the instrument's hardware port. Each call goes to the hardware process object
// or to its hardware interface (the board link or the simulator); the port holds nothing itself.

#include "operations/hwport.h"

class CHWProcessPort : public CHWPort {
public:
    // The caller keeps ownership of the process, which must outlive the port. Being explicit, the
    // constructor does not let a process turn silently into a temporary port.
    explicit CHWProcessPort(CHWProcess &rHWProcess) : m_rHWProcess(rHWProcess) {}

    void SetValvesAndWaitTime(const TValveVector &cvPreOpen, CTimeInterval waitTime,
                              const TValveVector &cvPostOpen) override;
    void SetValvesAndWaitPressure(const TValveVector &cvPreOpen, float flPressureMin,
                                  const TValveVector &cvPostOpen) override;
    void SetValvesAndWaitEvac(const TValveVector &cvPreOpen, float flPressureMax,
                              const TValveVector &cvPostOpen) override;
    void CancelSetValvesAndWait() override;
    bool IsOperationActive() override;
    bool StepEndedWithoutANumber() override;
    void SetTempTarget(float flTarget) override;
    void SetTempControl(float flCurrent, uint16_t uiFanSpeed) override;
    bool IsTemperatureStable() override;
    void SetLEDState(CHWProcess::ELEDState eState) override;
    void SetDiagnosticLog(CDiagLogController::EDiagLogState eState, const CStr &cszFilename) override;

    SHWState GetState() override;
    float GetPressure() override;
    SPressureReading GetPressureReading() override;
    float GetTemperature() override;
    float GetValveBlockTemperature() override;
    float GetLastP0() override;
    void SetLastP0(float flLastP0) override;
    void SetValves(const TValveVector &cvOpen, const TValveVector &cvClose) override;
    void UseSmoothPressure() override;
    void UseFastPressure() override;
    bool HasHWError() override;
    bool HasHWFatalError() override;
    bool IsInit() override;
    bool Is100cm3() override;
    // The interface is the simulator.
    bool IsSimulated() override;
    void SetSimSampleVolume(float flVolume) override;
    void SetFlowThresholdToDetect() override;
    void SetFlowThresholdToAdjust() override;
    void SetSimReferenceTemp(float flTemp) override;

private:
    // Bound once and never reseated; the port does not delete it. The hardware interface is
    // reached through it as well.
    CHWProcess &m_rHWProcess;
};
