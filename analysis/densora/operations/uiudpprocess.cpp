/*
 * Maps every request id to a call and checks the arguments that need it on the way. The
 * constructor builds the map: some entries lead straight to the hardware or operation process
 * object, the others to a handler of this class. A handler that checks its values asks AllFinite,
 * IsReachable, IsBelow, IsPath or ParameterFault first; on a bad value the request is logged and
 * dropped before anything has been changed. The query handlers return their record by value as the
 * reply.
 */
#include "operations/uiudpprocess.h"

#include "base/utf8convert.h"
#include "hardware/blocktemperature.h"
#include "hardware/hwinterface.h"
#include "hardware/hwprocess.h"
#include "operations/operprocess.h"
#include "operations/parametercheck.h"
#include "operations/uirequestprotocol.h"

#include <cmath>
#include <locale>
#include <sstream>
#include <string>

using namespace NUIRequest;

namespace {

// The classic locale keeps the decimal point a point whatever the global locale is. The stream's
// default precision gives six significant digits, so 37.5 becomes "37.5" and 1234567 becomes
// "1.23457e+06".
std::string Number(float fl) {
    std::ostringstream os;
    os.imbue(std::locale::classic());
    os << fl;
    return os.str();
}

} // namespace

// The map's entries are bound to this object and to both process objects, so all three must
// outlive the server and stay where they are.
CUIUDPProcess::CUIUDPProcess(int iPort, CHWProcess &rHWProcess, NOperation::COperProcess &rOperProcess)
    : m_process(iPort), m_rHWProcess(rHWProcess), m_rOperProcess(rOperProcess) {
    using U = CUIUDPProcess;
    using O = NOperation::COperProcess;
    using H = CHWProcess;
    CUDPProcess &r = m_process;
    // Handle takes the id and the argument types from the request's declaration; the queries go
    // through MakeReq and spell out their id. A new value in EReqID needs its entry here,
    // otherwise the request has no handler in this map.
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
        r.Handle<TSetIdlePurge>(this, &U::OnSetIdlePurge),
        r.Handle<TSetPurgeFlowInfo>(this, &U::OnSetPurgeFlowInfo),
        r.Handle<TCancelIdlePurges>(&rOperProcess, &O::CancelIdlePurges),
        r.Handle<TSetDiagnosticLog>(this, &U::OnSetDiagnosticLog),
        r.Handle<TSetScriptStatus>(this, &U::OnSetScriptStatus),
        r.Handle<TNotifyAnalysisSeen>(this, &U::OnNotifyAnalysisSeen),
        r.Handle<TNotifyMessageShown>(this, &U::OnNotifyMessageShown)};
    // The map is moved away here, so every entry must be in it by now.
    m_process.SetRequestMap(std::move(map), {&rHWProcess.GetProcess(), &rOperProcess.GetProcess(),
                                             &rOperProcess.GetIdleProcess()});
}

CUIUDPProcess::~CUIUDPProcess() = default;

void CUIUDPProcess::Start() { m_process.RunProcess("DBG_4720_UDP"); }

CHWInterface &CUIUDPProcess::HW() { return m_rHWProcess.GetHW(); }

// The fold stops at the first NaN or infinity: for (1, NaN, 25) the third value is no longer
// looked at. The log line names the request but not which value was bad. Being finite is all that
// is asked, so the size and sign of a value do not matter here.
template <class... F> bool CUIUDPProcess::AllFinite(const char *cszRequest, F... fl) {
    if ((std::isfinite(fl) && ...))
        return true;
    m_process.LogDropped(cszRequest, std::string("UI request ") + cszRequest +
                                         " dropped: a value that is not a finite number");
    return false;
}

// OnSetConfig and OnSetTempTarget rely on this check alone, without AllFinite. The log line gives
// the value and both ends of the range.
bool CUIUDPProcess::IsReachable(const char *cszRequest, const char *cszField, float flTempC) {
    if (NBlockTemperature::IsReachable(flTempC))
        return true;
    m_process.LogDropped(cszRequest, std::string("UI request ") + cszRequest + " dropped: " + cszField + " " +
                                         Number(flTempC) + " °C outside " +
                                         Number(NBlockTemperature::cflMinC) + " to " +
                                         Number(NBlockTemperature::cflMaxC) + " °C");
    return false;
}

// The values come as signed int32; negative ones are out of range too.
bool CUIUDPProcess::IsBelow(const char *cszRequest, const char *cszField, int32_t iValue, unsigned uiLimit) {
    // The cast turns -1 into 4294967295, so one comparison covers both ends. With a limit of 8, 7
    // passes, while 8 is logged as "8 outside 0 to 7". The limit must be at least 1, or uiLimit -
    // 1 in the message would wrap around.
    if (static_cast<uint32_t>(iValue) < uiLimit)
        return true;
    m_process.LogDropped(cszRequest, std::string("UI request ") + cszRequest + " dropped: " + cszField + " " +
                                         std::to_string(iValue) + " outside 0 to " +
                                         std::to_string(uiLimit - 1));
    return false;
}

// The text's length comes from the datagram, so it can hold a NUL. Code that reads it as a C
// string would stop there and use a shorter path than the one sent. Whether the file exists is not
// asked here, and an empty path passes.
bool CUIUDPProcess::IsPath(const char *cszRequest, const std::string &cszPath) {
    if (cszPath.find('\0') == std::string::npos)
        return true;
    m_process.LogDropped(cszRequest,
                         std::string("UI request ") + cszRequest + " dropped: a path holding a NUL byte");
    return false;
}

SHWState CUIUDPProcess::OnGetHWState() { return HW().GetState(); }

bool CUIUDPProcess::OnIsOperationActive() { return m_rHWProcess.IsOperationActive(); }

bool CUIUDPProcess::OnIsTemperatureStable() { return m_rHWProcess.IsTemperatureStable(); }

NOperation::SStatus CUIUDPProcess::OnGetOperationStatus() { return m_rOperProcess.GetStatus(); }

void CUIUDPProcess::OnSetConfig(bool fIs100cm3, float flDefaultTemp) {
    // Checked before the first call, so a dropped request leaves both the configuration and the
    // temperature-control permission as they were.
    if (!IsReachable("SetConfig", "default temperature", flDefaultTemp))
        return;
    // Undoes the AllowTempControl(false) of an earlier SetTempControl request; of the two kinds of
    // request, the later one decides.
    HW().AllowTempControl(true);
    HW().SetConfig(fIs100cm3, flDefaultTemp);
}

void CUIUDPProcess::OnSetTempTarget(float flTarget) {
    if (!IsReachable("SetTempTarget", "target", flTarget))
        return;
    // As in OnSetConfig, a new target gives back the permission that a directly set current had
    // taken away.
    HW().AllowTempControl(true);
    m_rHWProcess.SetTempTarget(flTarget);
}

void CUIUDPProcess::OnOpenValve(int32_t iValve) {
    // SetValves takes the valves to open and the valves to close as two lists; a single-valve
    // request fills one and leaves the other empty. The cast to EValve comes only after the range
    // check.
    if (IsBelow("OpenValve", "valve", iValve, ceValveNum))
        HW().SetValves({static_cast<EValve>(iValve)}, {});
}

void CUIUDPProcess::OnCloseValve(int32_t iValve) {
    if (IsBelow("CloseValve", "valve", iValve, ceValveNum))
        HW().SetValves({}, {static_cast<EValve>(iValve)});
}

void CUIUDPProcess::OnSetLEDColor(uint8_t ubRed, uint8_t ubGreen, uint8_t ubBlue) {
    m_rHWProcess.SetLEDColor(ubRed, ubGreen, ubBlue);
}

void CUIUDPProcess::OnSetTempControl(float flCurrent, uint16_t uiFanSpeed) {
    // Only the current needs the check, as an integer fan setting cannot be NaN or infinite.
    if (!AllFinite("SetTempControl", flCurrent))
        return;
    // Permission goes first; the other way round, there would be a moment with the requested
    // current set and temperature control still allowed.
    HW().AllowTempControl(false);
    m_rHWProcess.SetTempControl(flCurrent, uiFanSpeed);
}

// The three values form one calibration point, so a single bad one drops them all. The inlet and
// pressure handlers below work the same way.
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

// A step whose pressure limit is no number would never end.
void CUIUDPProcess::OnSetValvesAndWaitPressure(const CHWProcess::SWaitPressure &cWait) {
    // Comparisons such as < and >= with NaN are false, so no measured pressure would ever count as
    // having reached the limit.
    if (AllFinite("SetValvesAndWaitPressure", cWait.flPressureMin))
        m_rHWProcess.SetValvesAndWaitPressure(cWait);
}

// The same rule for the upper limit of an evacuation step: no pressure compares as below NaN.
void CUIUDPProcess::OnSetValvesAndWaitEvac(const CHWProcess::SWaitEvac &cWait) {
    if (AllFinite("SetValvesAndWaitEvac", cWait.flPressureMax))
        m_rHWProcess.SetValvesAndWaitEvac(cWait);
}

// The request carries no arguments, so the handler is there to supply the true that marks the
// user's cancel.
void CUIUDPProcess::OnCancelOperation() { m_rOperProcess.Cancel(true); }

void CUIUDPProcess::OnHWTempCalibration(uint32_t uiOperID, ETempChannel eChannel) {
    m_rOperProcess.HWTempCalibration(uiOperID, eChannel);
}

void CUIUDPProcess::OnOtherOperation(uint32_t uiOperID, int32_t iOper) {
    // The check keeps the cast from producing a value outside the enumeration; the operation id is
    // passed on as it came.
    if (IsBelow("OtherOperation", "operation", iOper, NOperation::ceOtherOpNum))
        m_rOperProcess.OtherOperation(uiOperID, static_cast<NOperation::EOtherOperation>(iOper));
}

void CUIUDPProcess::OnScriptOperation(uint32_t uiOperID, const std::string &cszPath) {
    if (IsPath("ScriptOperation", cszPath))
        m_rOperProcess.ScriptOperation(uiOperID, CStr(cszPath));
}

void CUIUDPProcess::OnSetIdlePurge(const NOperation::SIdlePurgeParameters &cParam) {
    // An empty text means that no fault was found; any other text becomes the end of the log line.
    // The settings are taken as a whole or not at all.
    const std::string cszFault = NOperation::ParameterFault(cParam);
    if (cszFault.empty())
        m_rOperProcess.SetIdlePurge(cParam);
    else
        m_process.LogDropped("SetIdlePurge", "UI request SetIdlePurge dropped: " + cszFault);
}

void CUIUDPProcess::OnSetPurgeFlowInfo(float flRequiredTemp) {
    if (AllFinite("SetPurgeFlowInfo", flRequiredTemp))
        m_rHWProcess.SetPurgeFlowInfo(flRequiredTemp);
}

void CUIUDPProcess::OnSetDiagnosticLog(bool fOn, const std::string &cszPath) {
    // The path is checked for switching off too, so an off request whose path holds a NUL is
    // dropped as well.
    if (IsPath("SetDiagnosticLog", cszPath))
        m_rHWProcess.SetDiagnosticLog(fOn ? CDiagLogController::ceManualOn : CDiagLogController::ceManualOff,
                                      CStr(cszPath));
}

void CUIUDPProcess::OnSetScriptStatus(const std::string &cszText) {
    // Unlike a path, a status text is repaired, not dropped. It is cut at the first NUL, so
    // "Run\0x" becomes "Run"; without a NUL, find returns npos and substr keeps the whole text.
    // Invalid UTF-8 in what remains is then replaced.
    m_rOperProcess.SetScriptStatus(NUtf8::ReplaceInvalid(cszText.substr(0, cszText.find('\0'))));
}

void CUIUDPProcess::OnNotifyAnalysisSeen() { m_rHWProcess.SetLEDState(CHWProcess::ceLEDIdle); }

// One request serves both ways: true sets the LED error when the message appears, false clears it
// afterwards.
void CUIUDPProcess::OnNotifyMessageShown(bool fShown) { m_rHWProcess.SetLEDError(fShown); }
