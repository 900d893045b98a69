/*
 * Builds the two child processes' request maps and turns the public calls into requests for them.
 * The constructors fill the maps before Start forks, so each child inherits its handlers. A sender
 * only writes into a child's pipe; the handler runs later in that child, and callers see its
 * effect through the shared status blocks. Once the children have ended, the supervising process
 * settles an operation's outstanding end here.
 */
#include "operations/operprocess.h"

#include "hardware/translatedtext.h"
#include "linux/restapi.h"
#include "log-query/logquery.h"
#include "operations/analysis.h"
#include "operations/hwprocessport.h"
#include "operations/operprocessrequests.h"

using namespace NOperProcessRequest;

namespace NOperation {

COperProcess::COperProcess(CHWProcess &rHW, CDiagLogController *pLogCtrl)
    : COperProcess(std::make_unique<CHWProcessPort>(rHW), pLogCtrl) {}

COperProcess::COperProcess(CHWPort &rHW, CDiagLogController *pLogCtrl)
    : COperProcess(nullptr, rHW, pLogCtrl) {}

// Both arguments bind as references, so the pointer is still set when it is dereferenced;
// ownership moves only inside the constructor called. The port object itself does not move, so the
// reference stays valid.
COperProcess::COperProcess(std::unique_ptr<CHWPort> &&pOwnPort, CDiagLogController *pLogCtrl)
    : COperProcess(std::move(pOwnPort), *pOwnPort, pLogCtrl) {}

COperProcess::COperProcess(std::unique_ptr<CHWPort> &&pOwnPort, CHWPort &rHW, CDiagLogController *pLogCtrl)
    : m_pOwnPort(std::move(pOwnPort)), m_rHW(rHW), m_process(nullptr), m_IdleProcess(nullptr),
      m_Logger(pLogCtrl, this) {
    m_process.SetProcessFcn([this] { DoRunProcess(); });
    // A start handler runs its whole operation before it returns, and the operation's waits take
    // further requests. Cancel must be in this same map: DoCancel has to run inside such a wait
    // for its exception to unwind the operation.
    m_process.SetRequestMap({
        CQueueProcess::Handle<TCancel>(this, &COperProcess::DoCancel),
        CQueueProcess::Handle<TResume>(this, &COperProcess::DoResume),
        CQueueProcess::Handle<TSkipWait>(this, &COperProcess::DoSkipWait),
        CQueueProcess::Handle<TStartAnalysis>(this, &COperProcess::DoStartAnalysis),
        CQueueProcess::Handle<TStartVolumeCalibration>(this, &COperProcess::DoStartVolumeCalibration),
        CQueueProcess::Handle<TStartInsertMeasurement>(this, &COperProcess::DoStartInsertMeasurement),
        CQueueProcess::Handle<THWTempCalibration>(this, &COperProcess::DoHWTempCalibration),
        CQueueProcess::Handle<THWPressCalibration>(this, &COperProcess::DoHWPressCalibration),
        CQueueProcess::Handle<TOtherOperation>(this, &COperProcess::DoOtherOperation),
        CQueueProcess::Handle<TScriptOperation>(this, &COperProcess::DoScriptOperation),
    });
    m_IdleProcess.SetProcessFcn([this] { DoRunIdleProcess(); });
    m_IdleProcess.SetRequestMap({
        CQueueProcess::Handle<TSetIdlePurge>(this, &COperProcess::DoSetIdlePurge),
        CQueueProcess::Handle<TCancelIdlePurges>(this, &COperProcess::DoCancelIdlePurges),
        CQueueProcess::Handle<TEnableIdleOps>(this, &COperProcess::DoEnableIdleOps),
    });
    // Neither block starts as ceIdleDisabled, so an operation started early still waits in
    // WaitForIdleOpsDone until the idle process has stopped.
    SetIdleOperation(ceIdleRun);
}

COperProcess::~COperProcess() = default;

void COperProcess::Start() {
    m_process.RunProcess("DBG_4720_OPERATION");
    m_IdleProcess.RunProcess("DBG_4720_IDLE");
}

void COperProcess::StartAnalysis(const SAnalysisParameters &cParam) {
    // The status leaves ceIdle when RunOperation takes the request, not when it is sent, so this
    // test cannot replace the one on m_eLastOperation there. The same holds for the other starts.
    if (IsIdle())
        m_process.Send<TStartAnalysis>(cParam);
}

void COperProcess::StartVolumeCalibration(const SVolumeCalibrationParameters &cParam) {
    if (IsIdle())
        m_process.Send<TStartVolumeCalibration>(cParam);
}

void COperProcess::StartInsertMeasurement(const SInsertMeasurementParameters &cParam) {
    if (IsIdle())
        m_process.Send<TStartInsertMeasurement>(cParam);
}

void COperProcess::HWTempCalibration(uint32_t uiOperID, ETempChannel eChannel) {
    if (IsIdle())
        m_process.Send<THWTempCalibration>(uiOperID, eChannel);
}

void COperProcess::HWPressCalibration(uint32_t uiOperID) {
    if (IsIdle())
        m_process.Send<THWPressCalibration>(uiOperID);
}

void COperProcess::OtherOperation(uint32_t uiOperID, EOtherOperation eOper) {
    if (IsIdle())
        m_process.Send<TOtherOperation>(uiOperID, eOper);
}

void COperProcess::ScriptOperation(uint32_t uiOperID, CStr szPath) {
    if (IsIdle())
        m_process.Send<TScriptOperation>(uiOperID, szPath);
}

// Sent without an idle test because DoCancel has work at rest too: it tells the user the
// hardware's cause.
void COperProcess::Cancel(bool fUser, const CStr &cszCause) { m_process.Send<TCancel>(fUser, cszCause); }

void COperProcess::Resume() { m_process.Send<TResume>(); }

void COperProcess::SkipWait() { m_process.Send<TSkipWait>(); }

void COperProcess::SetIdlePurge(const SIdlePurgeParameters &cParam) {
    m_IdleProcess.Send<TSetIdlePurge>(cParam);
}

void COperProcess::CancelIdlePurges() { m_IdleProcess.Send<TCancelIdlePurges>(); }

// Returns before the idle process has acted. RunOperation therefore sends false and then waits for
// ceIdleDisabled before it moves a valve.
void COperProcess::EnableIdleOps(bool fEnable) { m_IdleProcess.Send<TEnableIdleOps>(fEnable); }

// Reads the shared block, since m_eLastOperation is current only in the operation process and
// senders call this from others.
bool COperProcess::IsIdle() const { return GetStatus().eOperation == ceIdle; }

SStatus COperProcess::GetStatus() const { return m_process.GetStatus(); }

// WaitForIdleOpsDone reads the idle process's block, while GetStatus and the status log read the
// operation's, so the two must be written together.
void COperProcess::SetIdleOperation(EIdleOperation eIdleOperation) {
    m_IdleProcess.GetData().eIdleOperation = eIdleOperation;
    m_process.GetData().eIdleOperation = eIdleOperation;
}

// Lasts for one script at most: RunOperation sets the flag again when a script starts and when it
// leaves.
void COperProcess::SkipScriptTermination() { m_process.GetData().fNeedsTermination = false; }

void COperProcess::SetScriptStatus(const std::string &cszText) { CAnalysis::SetStatus(m_process, cszText); }

void COperProcess::EndRunningOperation(bool fChildFailed) {
    // The operation process could not write this: its curl ended with it.
    CEndOfOperationPosts::STryCut sTry;
    // Comes before the early return below, so a cut try is logged even when no end is outstanding.
    if (m_endPosts.TakeTryCut(sTry))
        NRestAPI::LogUndelivered(sTry.szUrl.c_str(), sTry.uiLen,
                                 "the process stopped" +
                                     (sTry.szTold.empty() ? "" : "; it told: " + sTry.szTold));
    CEndOfOperationPosts::SOutstanding s;
    if (!m_endPosts.TakeOutstanding(s))
        return;
    // An empty state means the operation was cut off before its end was decided: the user gets the
    // reason and the end goes out as "E". A state already decided is posted unchanged, without
    // this message.
    if (s.szState.empty()) {
        NLogQuery::Post(
            TranslatedText(fChildFailed
                               ? "A process of the instrument program failed. The operation has ended."
                               : "The instrument program was stopped. The operation has ended."),
            NLogQuery::ceDefaultError);
        s.szState = "E";
    }
    CEndOfOperationPosts::PostOnce(s.eOperation, s.uiOperID, s.szState.c_str());
}

void COperProcess::DoResume() {
    SStatus &r = m_process.GetData();
    if (r.fIsSuspended)
        r.fIsSuspended = false;
}

// The skip is signalled by clearing the flag, so a request that comes when no wait is marked
// changes nothing.
void COperProcess::DoSkipWait() { m_process.GetData().fIsWaitingSkip = false; }

} // namespace NOperation
