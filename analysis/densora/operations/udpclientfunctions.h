#pragma once
// The user interface's client functions: one per request of the UI request server on port 1337 of
// this host (uirequestprotocol.h). They run in the user interface's process, which may call them
// from several threads. A sender builds one datagram and sends it; whether it arrived is not
// known. A query waits at most two seconds for its reply and returns a default value when none of
// the right size came: false, or a default-constructed record.
//
// Process-wide state: the client (the base library's ProcessUDPClient for port 1337, renewed in
// each process on first use) and one mutex. Every function holds the mutex while it uses the
// client, so that a query (drop stale replies, send, receive) never takes another thread's reply.
// A fork waits until no thread holds the mutex, so a child never inherits it locked.

#include "hardware/hwprocess.h"
#include "hardware/hwstate.h"
#include "records/operenums.h"
#include "records/operparameters.h"
#include "records/operstatus.h"

#include <string>

class CUDPRequestResponse;

// The process's client, for requests that have no function here (unit selections, locale, time
// zone, answers). Sending on it is safe from any thread; a query of its own would not be
// serialised against the functions below.
CUDPRequestResponse *GetUDP();

// True when the server answered the hardware-state query.
bool UDPIsReady();
SHWState UDPGetHWState();
void UDPSetConfig(bool fIs100cm3, float flDefaultTemp);
void UDPSetTempTarget(float flTarget);
void UDPOpenValve(int iValve);
void UDPCloseValve(int iValve);
void UDPSetLEDColor(unsigned char ubRed, unsigned char ubGreen, unsigned char ubBlue);
void UDPSetTempControl(float flCurrent, unsigned short usFanSpeed);
void UDPSetBlockTempCal(float flSlope, float flRaw, float flCalibrated);
void UDPSetInletTempCal(float flSlope, float flRaw, float flCalibrated);
void UDPSetPressureCal(float flSlope, float flRaw, float flCalibrated);
void UDPSetSimSampleVolume(float flVolume);
void UDPSetSimInletPressure(float flPressure);
void UDPDownloadPCBSoftware(const std::string &cszPath);
void UDPSetValvesAndWaitTime(const CHWProcess::SWaitTime &cWait);
void UDPSetValvesAndWaitPressure(const CHWProcess::SWaitPressure &cWait);
void UDPSetValvesAndWaitEvac(const CHWProcess::SWaitEvac &cWait);
bool UDPHWIsOperationActive();
bool UDPHWIsTemperatureStable();
NOperation::SStatus UDPGetOperationStatus();
void UDPCancelOperation();
void UDPResumeOperation();
void UDPSkipWait();
void UDPStartAnalysis(const NOperation::SAnalysisParameters &cParam);
void UDPStartVolumeCalibration(const NOperation::SVolumeCalibrationParameters &cParam);
void UDPStartInsertMeasurement(const NOperation::SInsertMeasurementParameters &cParam);
void UDPHWTempCalibration(unsigned int uiOperID, ETempChannel eChannel);
void UDPHWPressCalibration(unsigned int uiOperID);
void UDPOtherOperation(unsigned int uiOperID, int iOperation);
void UDPScriptOperation(unsigned int uiOperID, const std::string &cszScriptPath);
void UDPSkipScriptTermination();
void UDPSetIdlePurge(const NOperation::SIdlePurgeParameters &cParam);
void UDPSetPurgeFlowInfo(float flRequiredTemp);
void UDPCancelIdlePurges();
void UDPSetDiagnosticLog(bool fOn, const std::string &cszPath);
void UDPSetScriptStatus(const std::string &cszStatus);
void UDPNotifyAnalysisSeen();
void UDPNotifyMessageShown(bool fShown);
