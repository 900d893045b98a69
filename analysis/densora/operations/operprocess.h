#pragma once
// COperProcess: the instrument's operations. Built once in the parent before any fork, it owns
// two children: the operation process, which runs one operation at a time inside its start
// handlers and reports its end to the web application, and the idle process, which measures the
// atmospheric pressure after power-up and purges the chambers at night while the instrument
// stands idle. Each child has a status block in shared memory. Other processes reach the children
// only through the public methods here: senders write requests into a child's pipe, the status
// methods read or write the blocks.
//
// After the fork every process holds its own copy of the object: the blocks, pipes and
// semaphores are shared, m_eLastOperation, m_uiOperID, m_fWaitingForIdle and m_endPosts are
// meaningful in the operation process only, m_fIdleOpsEnabled and m_sIdlePurge in the idle process
// only. The end posts also record the last operation, and its end state once decided, in a small
// shared block of their own until its end is delivered, so that the supervising process can report
// an operation whose process it had to end.
//
// The hardware is reached only through a hardware port: the CHWProcess form wraps the hardware
// process object in one, the CHWPort form takes the caller's (which must outlive this object).

#include "base/cstr.h"
#include "operations/endofoperation.h"
#include "operations/hwport.h"
#include "operations/operstatuslogger.h"
#include "operations/sharedstatusprocess.h"
#include "records/operenums.h"
#include "records/operparameters.h"
#include "records/operstatus.h"

#include <cstdint>
#include <ctime>
#include <memory>
#include <string>

class CDiagLogController;
class CHWProcess;

namespace NOperation {

// Whether the idle loop starts a purge in the pass whose local hour is iHour after one whose hour
// was iPreviousHour: purges enabled, the change from before three o'clock to three or later, the
// last activity positive, before now and more than uiDays days ago, and the clock set.
bool IsIdlePurgeDue(bool fEnabled, int iPreviousHour, int iHour, int64_t lastActivityTime, int64_t now,
                    unsigned uiDays, bool fClockSet);

class COperProcess {
public:
    COperProcess(CHWProcess &rHW, CDiagLogController *pLogCtrl);
    COperProcess(CHWPort &rHW, CDiagLogController *pLogCtrl);
    ~COperProcess();
    COperProcess(const COperProcess &) = delete;
    COperProcess &operator=(const COperProcess &) = delete;

    // Forks the operation process, then the idle process.
    void Start();

    // Senders. A start is sent only while no operation runs (IsIdle), and dropped silently
    // otherwise; the others are sent in any state.
    void StartAnalysis(const SAnalysisParameters &cParam);
    void StartVolumeCalibration(const SVolumeCalibrationParameters &cParam);
    void StartInsertMeasurement(const SInsertMeasurementParameters &cParam);
    void HWTempCalibration(uint32_t uiOperID, ETempChannel eChannel);
    void HWPressCalibration(uint32_t uiOperID);
    void OtherOperation(uint32_t uiOperID, EOtherOperation eOper);
    void ScriptOperation(uint32_t uiOperID, CStr szPath);
    // cszCause: why the hardware cancels, told before "Operation canceled." ("" for none).
    void Cancel(bool fUser, const CStr &cszCause = CStr());
    void Resume();
    void SkipWait();
    void SetIdlePurge(const SIdlePurgeParameters &cParam);
    void CancelIdlePurges();
    void EnableIdleOps(bool fEnable);

    // Status access.
    bool IsIdle() const;
    SStatus GetStatus() const;
    CSharedStatusProcess &GetProcess() { return m_process; }
    CSharedStatusProcess &GetIdleProcess() { return m_IdleProcess; }
    // Into both blocks, without the lock.
    void SetIdleOperation(EIdleOperation eIdleOperation);
    void SkipScriptTermination();
    void SetScriptStatus(const std::string &cszText);

    // In the supervising process, once every child has ended: the end of an operation that was
    // running is posted as "E", after a message to the user saying why (fChildFailed: a process
    // of the program failed; otherwise the program was stopped). An operation whose end was
    // decided keeps that state: its end is posted again when the web application may lack it,
    // and nothing is posted when the end waited behind run data lost with the process. A retry of
    // a kept post that was under way gets the syslog line of a post that is not delivered.
    void EndRunningOperation(bool fChildFailed);

private:
    friend class COperProcessInReach; // tests

    explicit COperProcess(std::unique_ptr<CHWPort> &&pOwnPort, CDiagLogController *pLogCtrl);
    COperProcess(std::unique_ptr<CHWPort> &&pOwnPort, CHWPort &rHW, CDiagLogController *pLogCtrl);

    // The operation process (operloop.cpp).
    void DoRunProcess();
    void DoStartAnalysis(const SAnalysisParameters &cParam);
    void DoStartVolumeCalibration(const SVolumeCalibrationParameters &cParam);
    void DoStartInsertMeasurement(const SInsertMeasurementParameters &cParam);
    void DoHWTempCalibration(uint32_t uiOperID, ETempChannel eChannel);
    void DoHWPressCalibration(uint32_t uiOperID);
    void DoOtherOperation(uint32_t uiOperID, EOtherOperation eOper);
    void DoScriptOperation(uint32_t uiOperID, CStr szPath);
    void DoCancel(bool fUser, CStr cszCause);
    void DoResume();
    void DoSkipWait();
    bool ProcessOK();
    void WaitForIdleOpsDone(EOperation eOperation);
    void ResetValves();
    // A start handler: refused while another operation runs (cszRequest names it in syslog) or
    // when the board cannot be reached; otherwise the status is prepared and, with a parameter
    // fault (parametercheck.h), the operation ends at once as failed before anything moves; else
    // the idle process is stopped, and fcnWork runs the operation. An operation that ends before the
    // idle process has stopped (a cancel, or an idle process that never stops) moves no valve: they
    // are still the idle process's.
    template <class F>
    void RunOperation(EOperation eOperation, uint32_t uiOperID, const char *cszRequest, F &&fcnWork,
                      const std::string &cszFault = std::string());
    // Tells the user and syslog why the start was refused, leaves the status idle and throws
    // error_exception(ceParameterError).
    [[noreturn]] void RefuseStart(const char *cszRequest, const std::string &cszFault);
    // The end of an operation: the report, the status reset, idle work back on.
    void EndOperation(bool fOtherException);

    // The idle process (idleprocess.cpp).
    void DoRunIdleProcess();
    void MeasureInitialP0();
    void RunIdlePurge();
    void DoSetIdlePurge(const SIdlePurgeParameters &cParam);
    void DoCancelIdlePurges();
    void DoEnableIdleOps(bool fEnable);
    // Ends the running purge or its termination: the valves reset first, then cancel_exception.
    [[noreturn]] void EndPurgeAtOnce();
    EIdleOperation IdleOperation() const;

    std::unique_ptr<CHWPort> m_pOwnPort;
    CHWPort &m_rHW;
    CSharedStatusProcess m_process;
    CSharedStatusProcess m_IdleProcess;
    COperStatusLogger m_Logger;
    EOperation m_eLastOperation = ceIdle;
    uint32_t m_uiOperID = 0;
    // The operation started last waits for the idle process to stop: it has not begun.
    bool m_fWaitingForIdle = false;
    CEndOfOperationPosts m_endPosts;
    bool m_fIdleOpsEnabled = true;
    SIdlePurgeParameters m_sIdlePurge;
};

} // namespace NOperation
