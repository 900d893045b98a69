#pragma once
// CUIUDPProcess: the instrument's door for the user interface. A UDP request server on
// 127.0.0.1 whose child turns each request of uirequestprotocol.h into one call on the hardware
// process object or the operation process object, and answers the four queries with raw records.
// Built after both objects, forked last.
//
// Requests that would carry a value no check downstream can handle are dropped with a syslog
// line naming the request and the value, at most one a second per request: a float argument that
// is not finite (also the pressure limit of a valve-and-wait step, which would never end), a
// temperature the block cannot reach, a valve or service operation that does not exist,
// idle-purge settings outside what their fields mean, a path holding a NUL byte.

#include "hardware/hwprocess.h"
#include "hardware/hwstate.h"
#include "linux/udpprocess.h"
#include "records/operenums.h"
#include "records/operparameters.h"
#include "records/operstatus.h"

#include <cstdint>
#include <string>

class CHWInterface;

namespace NOperation {
class COperProcess;
} // namespace NOperation

class CUIUDPProcess {
public:
    CUIUDPProcess(int iPort, CHWProcess &rHWProcess, NOperation::COperProcess &rOperProcess);
    virtual ~CUIUDPProcess();
    CUIUDPProcess(const CUIUDPProcess &) = delete;
    CUIUDPProcess &operator=(const CUIUDPProcess &) = delete;

    // Forks the server; the child binds the port and serves datagrams until it is killed.
    void Start();
    CUDPProcess &GetProcess() { return m_process; }

private:
    CHWInterface &HW();
    // Whether each value is a finite number; a syslog line for the request otherwise.
    template <class... F> bool AllFinite(const char *cszRequest, F... fl);
    // Whether the temperature (cszField) can be reached by the block; a syslog line otherwise.
    bool IsReachable(const char *cszRequest, const char *cszField, float flTempC);
    // Whether iValue lies in 0..uiLimit - 1; a syslog line naming cszField otherwise.
    bool IsBelow(const char *cszRequest, const char *cszField, int32_t iValue, unsigned uiLimit);
    bool IsPath(const char *cszRequest, const std::string &cszPath);

    // Handlers of the requests that do more than forward their arguments.
    SHWState OnGetHWState();
    bool OnIsOperationActive();
    bool OnIsTemperatureStable();
    NOperation::SStatus OnGetOperationStatus();
    void OnSetConfig(bool fIs100cm3, float flDefaultTemp);
    void OnSetTempTarget(float flTarget);
    void OnOpenValve(int32_t iValve);
    void OnCloseValve(int32_t iValve);
    void OnSetLEDColor(uint8_t ubRed, uint8_t ubGreen, uint8_t ubBlue);
    void OnSetTempControl(float flCurrent, uint16_t uiFanSpeed);
    void OnSetBlockTempCal(float flSlope, float flRaw, float flCal);
    void OnSetInletTempCal(float flSlope, float flRaw, float flCal);
    void OnSetPressureCal(float flSlope, float flRaw, float flCal);
    void OnSetSimSampleVolume(float flVolume);
    void OnSetSimInletPressure(float flPressure);
    void OnDownloadPCBSoftware(const std::string &cszPath);
    void OnSetValvesAndWaitPressure(const CHWProcess::SWaitPressure &cWait);
    void OnSetValvesAndWaitEvac(const CHWProcess::SWaitEvac &cWait);
    void OnCancelOperation();
    void OnHWTempCalibration(uint32_t uiOperID, ETempChannel eChannel);
    void OnOtherOperation(uint32_t uiOperID, int32_t iOper);
    void OnScriptOperation(uint32_t uiOperID, const std::string &cszPath);
    void OnSetIdlePurge(const NOperation::SIdlePurgeParameters &cParam);
    void OnSetPurgeFlowInfo(float flRequiredTemp);
    void OnSetDiagnosticLog(bool fOn, const std::string &cszPath);
    void OnSetScriptStatus(const std::string &cszText);
    void OnNotifyAnalysisSeen();
    void OnNotifyMessageShown(bool fShown);

    CUDPProcess m_process;
    CHWProcess &m_rHWProcess;
    NOperation::COperProcess &m_rOperProcess;
};
