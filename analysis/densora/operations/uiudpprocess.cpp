#include "operations/uiudpprocess.h"

#include "base/orvsyslog.h"
#include "hardware/hwinterface.h"
#include "hardware/hwprocess.h"
#include "operations/operprocess.h"
#include "operations/uirequestprotocol.h"

#include <cmath>
#include <string>

using namespace NUIRequest;

namespace {

void Dropped(const char *cszRequest, const char *cszWhy) {
    WriteSyslogWarning((std::string("UI request ") + cszRequest + " dropped: " + cszWhy).c_str());
}

template <class... F> bool AllFinite(const char *cszRequest, F... fl) {
    if ((std::isfinite(fl) && ...))
        return true;
    Dropped(cszRequest, "a value that is not a finite number");
    return false;
}

bool IsPath(const char *cszRequest, const std::string &cszPath) {
    if (cszPath.find('\0') == std::string::npos)
        return true;
    Dropped(cszRequest, "a path holding a NUL byte");
    return false;
}

// Valve and other-operation values come as signed int32; negative ones are out of range too.
bool IsBelow(int32_t iValue, unsigned uiLimit) { return static_cast<uint32_t>(iValue) < uiLimit; }

} // namespace

CUIUDPProcess::CUIUDPProcess(int iPort, CHWProcess &rHWProcess, NOperation::COperProcess &rOperProcess)
    : m_process(iPort), m_rHWProcess(rHWProcess), m_rOperProcess(rOperProcess) {
    using U = CUIUDPProcess;
    using O = NOperation::COperProcess;
    using H = CHWProcess;
    CUDPProcess &r = m_process;
    CUDPProcess::CIDCallBackMap map{
        {ceGetHWState, r.MakeReq(this, &U::OnGetHWState)},
        r.Handle<TSetConfig>(this, &U::OnSetConfig),
        r.Handle<TSetTempTarget>(this, &U::OnSetTempTarget),
        r.Handle<TOpenValve>(this, &U::OnOpenValve),
        r.Handle<TCloseValve>(this, &U::OnCloseValve),
        r.Handle<TSetLEDColor>(this, &U::OnSetLEDColor),
        r.Handle<TSetTempControl>(this, &U::OnSetTempControl),
        r.Handle<TSetBlockTempCal>(this, &U::OnSetBlockTempCal),
        r.Handle<TSetInletTempCal>(this, &U::OnSetInletTempCal),
        r.Handle<TSetPressureCal>(this, &U::OnSetPressureCal),
        r.Handle<TSetSimSampleVolume>(this, &U::OnSetSimSampleVolume),
        r.Handle<TSetSimInletPressure>(this, &U::OnSetSimInletPressure),
        r.Handle<TDownloadPCBSoftware>(this, &U::OnDownloadPCBSoftware),
        r.Handle<TSetValvesAndWaitTime, H, const H::SWaitTime &>(&rHWProcess, &H::SetValvesAndWaitTime),
        r.Handle<TSetValvesAndWaitPressure>(this, &U::OnSetValvesAndWaitPressure),
        r.Handle<TSetValvesAndWaitEvac>(this, &U::OnSetValvesAndWaitEvac),
        {ceHWIsOperationActive, r.MakeReq(this, &U::OnIsOperationActive)},
        {ceHWIsTemperatureStable, r.MakeReq(this, &U::OnIsTemperatureStable)},
        {ceGetOperationStatus, r.MakeReq(this, &U::OnGetOperationStatus)},
        r.Handle<TCancelOperation>(this, &U::OnCancelOperation),
        r.Handle<TResumeOperation>(&rOperProcess, &O::Resume),
        r.Handle<TSkipOperationWait>(&rOperProcess, &O::SkipWait),
        r.Handle<TStartAnalysis>(&rOperProcess, &O::StartAnalysis),
        r.Handle<TStartVolumeCalibration>(&rOperProcess, &O::StartVolumeCalibration),
        r.Handle<TStartInsertMeasurement>(&rOperProcess, &O::StartInsertMeasurement),
        r.Handle<THWTempCalibration>(this, &U::OnHWTempCalibration),
        r.Handle<THWPressCalibration>(&rOperProcess, &O::HWPressCalibration),
        r.Handle<TOtherOperation>(this, &U::OnOtherOperation),
        r.Handle<TScriptOperation>(this, &U::OnScriptOperation),
        r.Handle<TSkipScriptTermination>(&rOperProcess, &O::SkipScriptTermination),
        r.Handle<TSetIdlePurge>(&rOperProcess, &O::SetIdlePurge),
        r.Handle<TSetPurgeFlowInfo>(this, &U::OnSetPurgeFlowInfo),
        r.Handle<TCancelIdlePurges>(&rOperProcess, &O::CancelIdlePurges),
        r.Handle<TSetDiagnosticLog>(this, &U::OnSetDiagnosticLog),
        r.Handle<TSetScriptStatus>(this, &U::OnSetScriptStatus),
        r.Handle<TNotifyAnalysisSeen>(this, &U::OnNotifyAnalysisSeen),
        r.Handle<TNotifyMessageShown>(this, &U::OnNotifyMessageShown)};
    m_process.SetRequestMap(std::move(map), {&rHWProcess.GetProcess(), &rOperProcess.GetProcess(),
                                             &rOperProcess.GetIdleProcess()});
}

CUIUDPProcess::~CUIUDPProcess() = default;

void CUIUDPProcess::Start() { m_process.RunProcess("DBG_4720_UDP"); }

CHWInterface &CUIUDPProcess::HW() { return m_rHWProcess.GetHW(); }

SHWState CUIUDPProcess::OnGetHWState() { return HW().GetState(); }

bool CUIUDPProcess::OnIsOperationActive() { return m_rHWProcess.IsOperationActive(); }

bool CUIUDPProcess::OnIsTemperatureStable() { return m_rHWProcess.IsTemperatureStable(); }

NOperation::SStatus CUIUDPProcess::OnGetOperationStatus() { return m_rOperProcess.GetStatus(); }

void CUIUDPProcess::OnSetConfig(bool fIs100cm3, float flDefaultTemp) {
    if (!AllFinite("SetConfig", flDefaultTemp))
        return;
    HW().AllowTempControl(true);
    HW().SetConfig(fIs100cm3, flDefaultTemp);
}

void CUIUDPProcess::OnSetTempTarget(float flTarget) {
    if (!AllFinite("SetTempTarget", flTarget))
        return;
    HW().AllowTempControl(true);
    m_rHWProcess.SetTempTarget(flTarget);
}

void CUIUDPProcess::OnOpenValve(int32_t iValve) {
    if (IsBelow(iValve, ceValveNum))
        HW().SetValves({static_cast<EValve>(iValve)}, {});
}

void CUIUDPProcess::OnCloseValve(int32_t iValve) {
    if (IsBelow(iValve, ceValveNum))
        HW().SetValves({}, {static_cast<EValve>(iValve)});
}

void CUIUDPProcess::OnSetLEDColor(uint8_t ubRed, uint8_t ubGreen, uint8_t ubBlue) {
    m_rHWProcess.SetLEDColor(ubRed, ubGreen, ubBlue);
}

void CUIUDPProcess::OnSetTempControl(float flCurrent, uint16_t uiFanSpeed) {
    if (!AllFinite("SetTempControl", flCurrent))
        return;
    HW().AllowTempControl(false);
    m_rHWProcess.SetTempControl(flCurrent, uiFanSpeed);
}

void CUIUDPProcess::OnSetBlockTempCal(float flSlope, float flRaw, float flCal) {
    if (AllFinite("SetBlockTempCal", flSlope, flRaw, flCal))
        HW().SetBlockTempCal(flSlope, flRaw, flCal);
}

void CUIUDPProcess::OnSetInletTempCal(float flSlope, float flRaw, float flCal) {
    if (AllFinite("SetInletTempCal", flSlope, flRaw, flCal))
        HW().SetInletTempCal(flSlope, flRaw, flCal);
}

void CUIUDPProcess::OnSetPressureCal(float flSlope, float flRaw, float flCal) {
    if (AllFinite("SetPressureCal", flSlope, flRaw, flCal))
        HW().SetPressureCal(flSlope, flRaw, flCal);
}

void CUIUDPProcess::OnSetSimSampleVolume(float flVolume) {
    if (AllFinite("SetSimSampleVolume", flVolume))
        m_rHWProcess.SetSimSampleVolume(flVolume);
}

void CUIUDPProcess::OnSetSimInletPressure(float flPressure) {
    if (AllFinite("SetSimInletPressure", flPressure))
        m_rHWProcess.SetSimInletPressure(flPressure);
}

void CUIUDPProcess::OnDownloadPCBSoftware(const std::string &cszPath) {
    if (IsPath("DownloadPCBSoftware", cszPath))
        HW().DownloadPCBSoftware(CStr(cszPath));
}

void CUIUDPProcess::OnCancelOperation() { m_rOperProcess.Cancel(true); }

// A step whose pressure limit is no number would never end.
void CUIUDPProcess::OnSetValvesAndWaitPressure(const CHWProcess::SWaitPressure &cWait) {
    if (AllFinite("SetValvesAndWaitPressure", cWait.flPressureMin))
        m_rHWProcess.SetValvesAndWaitPressure(cWait);
}

void CUIUDPProcess::OnSetValvesAndWaitEvac(const CHWProcess::SWaitEvac &cWait) {
    if (AllFinite("SetValvesAndWaitEvac", cWait.flPressureMax))
        m_rHWProcess.SetValvesAndWaitEvac(cWait);
}

void CUIUDPProcess::OnHWTempCalibration(uint32_t uiOperID, ETempChannel eChannel) {
    m_rOperProcess.HWTempCalibration(uiOperID, eChannel);
}

void CUIUDPProcess::OnOtherOperation(uint32_t uiOperID, int32_t iOper) {
    if (IsBelow(iOper, NOperation::ceOtherOpNum))
        m_rOperProcess.OtherOperation(uiOperID, static_cast<NOperation::EOtherOperation>(iOper));
}

void CUIUDPProcess::OnScriptOperation(uint32_t uiOperID, const std::string &cszPath) {
    if (IsPath("ScriptOperation", cszPath))
        m_rOperProcess.ScriptOperation(uiOperID, CStr(cszPath));
}

void CUIUDPProcess::OnSetPurgeFlowInfo(float flRequiredTemp) {
    if (AllFinite("SetPurgeFlowInfo", flRequiredTemp))
        m_rHWProcess.SetPurgeFlowInfo(flRequiredTemp);
}

void CUIUDPProcess::OnSetDiagnosticLog(bool fOn, const std::string &cszPath) {
    if (IsPath("SetDiagnosticLog", cszPath))
        m_rHWProcess.SetDiagnosticLog(fOn ? CDiagLogController::ceManualOn : CDiagLogController::ceManualOff,
                                      CStr(cszPath));
}

void CUIUDPProcess::OnSetScriptStatus(const std::string &cszText) {
    m_rOperProcess.SetScriptStatus(cszText.substr(0, cszText.find('\0')));
}

void CUIUDPProcess::OnNotifyAnalysisSeen() { m_rHWProcess.SetLEDState(CHWProcess::ceLEDIdle); }

void CUIUDPProcess::OnNotifyMessageShown(bool fShown) { m_rHWProcess.SetLEDError(fShown); }
