/*
 * Each public function is a thin wrapper that names its request declaration as a template argument
 * and hands its own arguments to Send or Query. These two take the mutex, fetch the process's
 * client and make one call on it, so locking and client lookup stand in one place. Senders return
 * nothing; the query functions pick one half of the pair that Query returns.
 */
#include "operations/udpclientfunctions.h"

#include "linux/udprequestresponse.h"
#include "operations/uirequestprotocol.h"

#include <mutex>
#include <pthread.h>

using namespace NUIRequest;

namespace {

// Held by every function below while it uses the client, and by fork (pthread_atfork), so that
// a child never starts with the mutex locked by a thread it does not have.
std::mutex &ClientMutex() {
    // Both statics are initialised once, on the first call, and the handlers are registered before
    // any caller can lock the mutex. The prepare handler locks it in the forking thread, then
    // parent and child each unlock their own copy. A thread must therefore not fork while it holds
    // the mutex, as it would wait for itself.
    static std::mutex s_mutex;
    static const int s_iAtFork =
        pthread_atfork([] { s_mutex.lock(); }, [] { s_mutex.unlock(); }, [] { s_mutex.unlock(); });
    // Only the initialiser's side effect matters; the cast keeps the unused result from raising a
    // warning.
    static_cast<void>(s_iAtFork);
    return s_mutex;
}

template <class TReq, class... A> void Send(const A &...c) {
    const std::lock_guard<std::mutex> lock(ClientMutex());
    ProcessUDPClient(ciPort).Send<TReq>(c...);
}

// (reply arrived, reply or the default value).
template <class TQuery> auto Query() {
    // The lock covers the wait for the reply as well, so a server that does not answer can hold up
    // other callers for the whole timeout.
    const std::lock_guard<std::mutex> lock(ClientMutex());
    return ProcessUDPClient(ciPort).SendReq<typename TQuery::TReply>(TQuery::ciID);
}

} // namespace

// The lock guards only the lookup and is released on return; the caller then uses the pointer
// without it.
CUDPRequestResponse *GetUDP() {
    const std::lock_guard<std::mutex> lock(ClientMutex());
    return &ProcessUDPClient(ciPort);
}

// Fetches the whole state record and keeps only the arrival flag.
bool UDPIsReady() { return Query<TGetHWState>().first; }
// Without a reply this is a default record, which the caller cannot tell from a real one;
// UDPIsReady asks separately.
SHWState UDPGetHWState() { return Query<TGetHWState>().second; }
void UDPSetConfig(bool fIs100cm3, float flDefaultTemp) { Send<TSetConfig>(fIs100cm3, flDefaultTemp); }
void UDPSetTempTarget(float flTarget) { Send<TSetTempTarget>(flTarget); }
void UDPOpenValve(int iValve) { Send<TOpenValve>(iValve); }
void UDPCloseValve(int iValve) { Send<TCloseValve>(iValve); }
void UDPSetLEDColor(unsigned char ubRed, unsigned char ubGreen, unsigned char ubBlue) {
    Send<TSetLEDColor>(ubRed, ubGreen, ubBlue);
}
void UDPSetTempControl(float flCurrent, unsigned short usFanSpeed) {
    Send<TSetTempControl>(flCurrent, usFanSpeed);
}
void UDPSetBlockTempCal(float flSlope, float flRaw, float flCalibrated) {
    Send<TSetBlockTempCal>(flSlope, flRaw, flCalibrated);
}
void UDPSetInletTempCal(float flSlope, float flRaw, float flCalibrated) {
    Send<TSetInletTempCal>(flSlope, flRaw, flCalibrated);
}
void UDPSetPressureCal(float flSlope, float flRaw, float flCalibrated) {
    Send<TSetPressureCal>(flSlope, flRaw, flCalibrated);
}
void UDPSetSimSampleVolume(float flVolume) { Send<TSetSimSampleVolume>(flVolume); }
void UDPSetSimInletPressure(float flPressure) { Send<TSetSimInletPressure>(flPressure); }
void UDPDownloadPCBSoftware(const std::string &cszPath) { Send<TDownloadPCBSoftware>(cszPath); }
void UDPSetValvesAndWaitTime(const CHWProcess::SWaitTime &cWait) { Send<TSetValvesAndWaitTime>(cWait); }
void UDPSetValvesAndWaitPressure(const CHWProcess::SWaitPressure &cWait) {
    Send<TSetValvesAndWaitPressure>(cWait);
}
void UDPSetValvesAndWaitEvac(const CHWProcess::SWaitEvac &cWait) { Send<TSetValvesAndWaitEvac>(cWait); }
// False means either that no operation is active or that no reply came.
bool UDPHWIsOperationActive() { return Query<THWIsOperationActive>().second; }
bool UDPHWIsTemperatureStable() { return Query<THWIsTemperatureStable>().second; }
NOperation::SStatus UDPGetOperationStatus() { return Query<TGetOperationStatus>().second; }
void UDPCancelOperation() { Send<TCancelOperation>(); }
void UDPResumeOperation() { Send<TResumeOperation>(); }
void UDPSkipWait() { Send<TSkipOperationWait>(); }
void UDPStartAnalysis(const NOperation::SAnalysisParameters &cParam) { Send<TStartAnalysis>(cParam); }
void UDPStartVolumeCalibration(const NOperation::SVolumeCalibrationParameters &cParam) {
    Send<TStartVolumeCalibration>(cParam);
}
void UDPStartInsertMeasurement(const NOperation::SInsertMeasurementParameters &cParam) {
    Send<TStartInsertMeasurement>(cParam);
}
// The payload is 6 bytes: 4 for the id and 2 for the channel.
void UDPHWTempCalibration(unsigned int uiOperID, ETempChannel eChannel) {
    Send<THWTempCalibration>(uiOperID, eChannel);
}
void UDPHWPressCalibration(unsigned int uiOperID) { Send<THWPressCalibration>(uiOperID); }
void UDPOtherOperation(unsigned int uiOperID, int iOperation) { Send<TOtherOperation>(uiOperID, iOperation); }
// The id comes first because the text has no length of its own: a path of 10 bytes makes a payload
// of 14.
void UDPScriptOperation(unsigned int uiOperID, const std::string &cszScriptPath) {
    Send<TScriptOperation>(uiOperID, cszScriptPath);
}
void UDPSkipScriptTermination() { Send<TSkipScriptTermination>(); }
void UDPSetIdlePurge(const NOperation::SIdlePurgeParameters &cParam) { Send<TSetIdlePurge>(cParam); }
void UDPSetPurgeFlowInfo(float flRequiredTemp) { Send<TSetPurgeFlowInfo>(flRequiredTemp); }
void UDPCancelIdlePurges() { Send<TCancelIdlePurges>(); }
void UDPSetDiagnosticLog(bool fOn, const std::string &cszPath) { Send<TSetDiagnosticLog>(fOn, cszPath); }
void UDPSetScriptStatus(const std::string &cszStatus) { Send<TSetScriptStatus>(cszStatus); }
void UDPNotifyAnalysisSeen() { Send<TNotifyAnalysisSeen>(); }
void UDPNotifyMessageShown(bool fShown) { Send<TNotifyMessageShown>(fShown); }
