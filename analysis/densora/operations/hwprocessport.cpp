/*
 * Forwards every port call to one hardware process, either to the process itself or to the
 * interface that its GetHW() returns. Valve-and-wait steps, temperature control, the LED and the
 * diagnostic log go to the process, while state, readings, direct valve settings and flow
 * thresholds go to the interface. The interface is fetched anew for each call, so no pointer to it
 * is kept between calls. Nothing is caught or checked on the way, so an exception from the
 * hardware reaches the operation unchanged.
 */
#include "operations/hwprocessport.h"

#include "hardware/hwsimulate.h"

void CHWProcessPort::SetValvesAndWaitTime(const TValveVector &cvPreOpen, CTimeInterval waitTime,
                                          const TValveVector &cvPostOpen) {
    m_rHWProcess.SetValvesAndWaitTime(cvPreOpen, waitTime, cvPostOpen);
}

void CHWProcessPort::SetValvesAndWaitPressure(const TValveVector &cvPreOpen, float flPressureMin,
                                              const TValveVector &cvPostOpen) {
    m_rHWProcess.SetValvesAndWaitPressure(cvPreOpen, flPressureMin, cvPostOpen);
}

void CHWProcessPort::SetValvesAndWaitEvac(const TValveVector &cvPreOpen, float flPressureMax,
                                          const TValveVector &cvPostOpen) {
    m_rHWProcess.SetValvesAndWaitEvac(cvPreOpen, flPressureMax, cvPostOpen);
}

void CHWProcessPort::CancelSetValvesAndWait() { m_rHWProcess.CancelSetValvesAndWait(); }

bool CHWProcessPort::IsOperationActive() { return m_rHWProcess.IsOperationActive(); }

bool CHWProcessPort::StepEndedWithoutANumber() { return m_rHWProcess.StepEndedWithoutANumber(); }

void CHWProcessPort::SetTempTarget(float flTarget) { m_rHWProcess.SetTempTarget(flTarget); }

void CHWProcessPort::SetTempControl(float flCurrent, uint16_t uiFanSpeed) {
    m_rHWProcess.SetTempControl(flCurrent, uiFanSpeed);
}

bool CHWProcessPort::IsTemperatureStable() { return m_rHWProcess.IsTemperatureStable(); }

void CHWProcessPort::SetLEDState(CHWProcess::ELEDState eState) { m_rHWProcess.SetLEDState(eState); }

void CHWProcessPort::SetDiagnosticLog(CDiagLogController::EDiagLogState eState, const CStr &cszFilename) {
    m_rHWProcess.SetDiagnosticLog(eState, cszFilename);
}

SHWState CHWProcessPort::GetState() { return m_rHWProcess.GetHW().GetState(); }

float CHWProcessPort::GetPressure() { return m_rHWProcess.GetHW().GetPressure(); }

SPressureReading CHWProcessPort::GetPressureReading() { return m_rHWProcess.GetHW().GetPressureReading(); }

float CHWProcessPort::GetTemperature() { return m_rHWProcess.GetHW().GetTemperature(); }

float CHWProcessPort::GetValveBlockTemperature() { return m_rHWProcess.GetHW().GetValveBlockTemperature(); }

float CHWProcessPort::GetLastP0() { return m_rHWProcess.GetHW().GetLastP0(); }

void CHWProcessPort::SetLastP0(float flLastP0) { m_rHWProcess.GetHW().SetLastP0(flLastP0); }

// This goes straight to the interface, whereas the three valve-and-wait steps above go through the
// process, which also answers IsOperationActive.
void CHWProcessPort::SetValves(const TValveVector &cvOpen, const TValveVector &cvClose) {
    m_rHWProcess.GetHW().SetValves(cvOpen, cvClose);
}

void CHWProcessPort::UseSmoothPressure() { m_rHWProcess.GetHW().UseSmoothPressure(); }

void CHWProcessPort::UseFastPressure() { m_rHWProcess.GetHW().UseFastPressure(); }

bool CHWProcessPort::HasHWError() { return m_rHWProcess.GetHW().HasHWError(); }

bool CHWProcessPort::HasHWFatalError() { return m_rHWProcess.GetHW().HasHWFatalError(); }

bool CHWProcessPort::IsInit() { return m_rHWProcess.GetHW().IsInit(); }

bool CHWProcessPort::Is100cm3() { return m_rHWProcess.GetHW().Is100cm3(); }

// The cast is made on the address because a failed pointer cast gives null, where a failed
// reference cast would throw. A class derived from CHWSimulate counts as the simulator too.
bool CHWProcessPort::IsSimulated() { return dynamic_cast<CHWSimulate *>(&m_rHWProcess.GetHW()) != nullptr; }

// Unlike SetSimReferenceTemp, this one goes to the process and makes no test for the simulator
// here.
void CHWProcessPort::SetSimSampleVolume(float flVolume) { m_rHWProcess.SetSimSampleVolume(flVolume); }

void CHWProcessPort::SetFlowThresholdToDetect() { m_rHWProcess.GetHW().SetFlowThresholdToDetect(); }

void CHWProcessPort::SetFlowThresholdToAdjust() { m_rHWProcess.GetHW().SetFlowThresholdToAdjust(); }

void CHWProcessPort::SetSimReferenceTemp(float flTemp) {
    // On any interface other than the simulator the cast gives null and the temperature is dropped
    // without an error.
    if (auto *pSimulator = dynamic_cast<CHWSimulate *>(&m_rHWProcess.GetHW()))
        pSimulator->SetSimReferenceTemp(flTemp);
}
