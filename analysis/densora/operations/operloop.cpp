// The operation process: its loop, the start handlers, the cancel and the end of an operation.
#include "operations/operprocess.h"

#include "base/fmt.h"
#include "base/orvsyslog.h"
#include "hardware/translatedtext.h"
#include "linux/loguipython.h"
#include "log-query/logquery.h"
#include "operations/analysis.h"
#include "operations/collecteddata.h"
#include "operations/endsteps.h"
#include "operations/hwoperation.h"
#include "operations/operexceptions.h"
#include "operations/operstatuslogger.h"
#include "operations/parametercheck.h"
#include "operations/stopandclosevalves.h"

#include <string>

namespace NOperation {

namespace {

constexpr int ciIdleWaitPasses = 1800; // one second each

CStr CancelTextOf(EOperation eOperation) {
    switch (eOperation) {
    case ceAnalyze:
        return TranslatedText("Analysis canceled.");
    case ceCalibrateVolume:
    case ceHWCalibratePressure:
    case ceHWCalibrateBlockTemp:
    case ceHWCalibrateInletTemp:
        return TranslatedText("Calibration canceled.");
    case ceInsertMeasurement:
        return TranslatedText("Measurement canceled.");
    case ceScriptOperation:
        return TranslatedText("Script operation canceled.");
    default:
        return TranslatedText("Operation canceled.");
    }
}

} // namespace

void COperProcess::DoRunProcess() {
    CLogUIPython::SetEventWait(m_process.Wait());
    m_endPosts.RetryInWaits(m_process.Wait());
    CAnalysis::ms_startupTimer.Reset();
    for (;;) {
        bool fOtherException = false;
        try {
            // Every operation runs inside this wait, in the handler of its start request. At rest
            // the process sleeps until a request comes or the start-up time ends; the waits wake
            // by themselves for the kept posts' tries, at rest as inside an operation.
            if (CAnalysis::ms_startupTimer.IsSuspended())
                m_process.Wait().WaitForEvent();
            else
                m_process.Wait().WaitTimeOrEvent(
                    CAnalysis::ms_startupTimer.Remaining(CAnalysis::cStartupWait));
        } catch (const cancel_exception &) {
            m_process.Lock(), m_process.GetData().eError = ceCanceled;
        } catch (const error_exception &e) {
            m_process.Lock(), m_process.GetData().eError = e.GetError();
        } catch (const std::exception &e) {
            fOtherException = true;
            EndStep("the failure's report", [&] {
                const std::string cszText = std::string("The operation failed: ") + e.what();
                WriteSyslogErr(cszText.c_str());
                NLogQuery::LogToFileOnly(CStr(cszText), NLogQuery::ceDefaultError);
            });
        } catch (...) {
            fOtherException = true;
            WriteSyslogErr("The operation failed.");
        }
        if (!CAnalysis::ms_startupTimer.IsSuspended() &&
            CAnalysis::ms_startupTimer.Elapsed() >= CAnalysis::cStartupWait)
            CAnalysis::ms_startupTimer.Suspend();
        if (m_eLastOperation == ceIdle)
            continue;
        if (fOtherException && m_eLastOperation == ceScriptOperation)
            m_process.Lock(), m_process.GetData().eError = ceScriptError;
        EndOperation(fOtherException);
    }
}

void COperProcess::EndOperation(bool fOtherException) {
    const EError ceError = m_process.GetStatus().eError;
    // An exception that is no operation's own is an error even when no error was recorded.
    const char *cszState = fOtherException ? "E" : CCollectedData::EndStateLetter(ceError);
    // What the operation held back until the instrument was at rest goes before its end.
    m_process.OperationEnded();
    EndStep("the end report", [&] { m_endPosts.PostEnd(cszState); });
    EndStep("the status reset", [&] { CAnalysis::SetStatus(m_process, ""); });
    m_eLastOperation = ceIdle;
    m_uiOperID = 0;
    EndStep("enabling the idle process", [&] { EnableIdleOps(true); });
    EndStep("the diagnostic log", [&] { m_rHW.SetDiagnosticLog(CDiagLogController::ceAutoOff, ""); });
    EndStep("the LED", [&] { m_rHW.SetLEDState(CHWProcess::ceLEDAnalysisComplete); });
}

template <class F>
void COperProcess::RunOperation(EOperation eOperation, uint32_t uiOperID, const char *cszRequest, F &&fcnWork,
                                const std::string &cszFault) {
    if (m_eLastOperation != ceIdle) {
        // Two starts a few ms apart both pass the senders' test; the second would drive the same
        // valves inside the first one's wait.
        const std::string cszText = std::string(cszRequest) +
                                    " refused: " + COperStatusLogger::OperationText(m_eLastOperation) +
                                    " is running";
        WriteSyslogWarning(cszText.c_str());
        return;
    }
    if (!ProcessOK())
        return;
    const bool cfScript = eOperation == ceScriptOperation;
    if (cfScript)
        m_process.Lock(), m_process.GetData().fNeedsTermination = true;
    m_eLastOperation = eOperation;
    m_uiOperID = uiOperID;
    m_endPosts.Started(eOperation, uiOperID);
    {
        const CProcessLock lock = m_process.Lock();
        SStatus &r = m_process.GetData();
        if (eOperation == ceAnalyze || eOperation == ceCalibrateVolume || eOperation == ceInsertMeasurement) {
            r.iRun = 0;
            r.iRefPurge = -1;
            r.iRefPurgeNum = 0;
            r.iPurge = -1;
            r.iPurgeNum = 0;
            r.iCycle = -1;
            r.iCycleNum = 0;
            // The last run's 100 % is not this run's progress.
            r.flFractionComplete = 0.0f;
        }
        r.eError = ceNoError;
        r.eOperation = eOperation;
    }
    if (!cszFault.empty())
        RefuseStart(cszRequest, cszFault);
    // Whatever way the operation leaves, the script's termination is wanted again for the next.
    TOnExit needsTermination("restoring the script's termination", [this, cfScript] {
        if (cfScript)
            m_process.Lock(), m_process.GetData().fNeedsTermination = true;
    });
    // An abnormal end closes the valves and clears the flags, on every path out. An operation that
    // ends while it waits for the idle process has moved no valve, and the valves are still the
    // idle process's (its start-up P0 or a purge's end runs on them): it leaves them alone.
    TOnUnwind abnormalEnd("the abnormal end", [this] {
        if (!m_fWaitingForIdle)
            EndStep("the valve reset", [this] { ResetValves(); });
        m_fWaitingForIdle = false;
        const CProcessLock lock = m_process.Lock();
        SStatus &r = m_process.GetData();
        r.eOperation = ceIdle;
        r.fIsTerminating = false;
        r.fIsSuspended = false;
        r.fIsWaitingSkip = false;
    });
    m_rHW.SetDiagnosticLog(CDiagLogController::ceAutoOn, "");
    EnableIdleOps(false);
    m_fWaitingForIdle = true;
    WaitForIdleOpsDone(eOperation);
    m_fWaitingForIdle = false;
    fcnWork();
    const CProcessLock lock = m_process.Lock();
    m_process.GetData().eOperation = ceIdle;
    m_process.GetData().fIsTerminating = false;
}

void COperProcess::RefuseStart(const char *cszRequest, const std::string &cszFault) {
    WriteSyslogWarning((std::string(cszRequest) + " refused: " + cszFault).c_str());
    EndStep("the refusal's message", [&] {
        NLogQuery::Post(CStr(Fmt(TranslatedText("The operation cannot start: %s.")) % cszFault),
                        NLogQuery::ceDefaultError);
    });
    m_process.Lock(), m_process.GetData().eOperation = ceIdle;
    throw error_exception(ceParameterError);
}

void COperProcess::DoStartAnalysis(const SAnalysisParameters &cParam) {
    RunOperation(
        ceAnalyze, cParam.uiAnlID, "Start analysis",
        [&] {
            CAnalysis analysis(cParam, m_rHW, m_process);
            analysis.CollectedData().PostRunDataThrough(m_endPosts);
            analysis.Analyze();
        },
        ParameterFault(cParam));
}

void COperProcess::DoStartVolumeCalibration(const SVolumeCalibrationParameters &cParam) {
    RunOperation(
        ceCalibrateVolume, cParam.uiCalID, "Start volume calibration",
        [&] {
            CAnalysis analysis(cParam, m_rHW, m_process);
            analysis.CollectedData().PostRunDataThrough(m_endPosts);
            analysis.VolumeCalibration(cParam.fIsCheck);
        },
        ParameterFault(cParam));
}

void COperProcess::DoStartInsertMeasurement(const SInsertMeasurementParameters &cParam) {
    RunOperation(
        ceInsertMeasurement, cParam.uiOperID, "Start insert measurement",
        [&] {
            CAnalysis analysis(cParam, m_rHW, m_process);
            analysis.CollectedData().PostRunDataThrough(m_endPosts);
            analysis.InsertMeasurement();
        },
        ParameterFault(cParam));
}

void COperProcess::DoHWTempCalibration(uint32_t uiOperID, ETempChannel eChannel) {
    const EOperation ceKind =
        eChannel == ceTempChannelBlock ? ceHWCalibrateBlockTemp : ceHWCalibrateInletTemp;
    RunOperation(ceKind, uiOperID, "Temperature calibration", [&] {
        CHWOperation operation(uiOperID, m_rHW, m_process);
        operation.Temperature(eChannel);
    });
}

void COperProcess::DoHWPressCalibration(uint32_t uiOperID) {
    RunOperation(ceHWCalibratePressure, uiOperID, "Pressure calibration", [&] {
        CHWOperation operation(uiOperID, m_rHW, m_process);
        operation.Pressure();
    });
}

void COperProcess::DoOtherOperation(uint32_t uiOperID, EOtherOperation eOper) {
    RunOperation(ceOtherOperation, uiOperID, "Service operation", [&] {
        CHWOperation operation(uiOperID, m_rHW, m_process);
        operation.OtherOperation(eOper);
    });
}

void COperProcess::DoScriptOperation(uint32_t uiOperID, CStr szPath) {
    RunOperation(ceScriptOperation, uiOperID, "Script operation", [&] {
        CHWOperation operation(uiOperID, m_rHW, m_process);
        operation.ScriptOperation(szPath);
    });
}

bool COperProcess::ProcessOK() {
    if (!m_rHW.HasHWFatalError())
        return true;
    NLogQuery::PostOnce(TranslatedText("Cannot start an operation. No communications with the PCB."),
                        NLogQuery::ceDefaultError);
    return false;
}

void COperProcess::WaitForIdleOpsDone(EOperation eOperation) {
    for (int n = 0;; ++n) {
        if (m_IdleProcess.GetData().eIdleOperation == ceIdleDisabled)
            return;
        m_process.Wait().WaitTime(CTimeInterval(1000u));
        if (n >= 2 && n < ciIdleWaitPasses)
            m_process.SetStatusText(
                CStr(Fmt(TranslatedText("Waiting for other operations to finish for %d s.")) % (n - 1)));
        if (n >= ciIdleWaitPasses) {
            const CStr cszText(Fmt(TranslatedText("Other operations did not finish after %d s. %s")) %
                               ciIdleWaitPasses % CancelTextOf(eOperation));
            NLogQuery::Post(cszText, NLogQuery::ceDefaultError);
            NLogQuery::SampleLog(cszText, NLogQuery::ceDefaultError);
            throw error_exception(ceIdleOpsWaitFailure);
        }
    }
}

void COperProcess::DoCancel(bool fUser, CStr cszCause) {
    const bool cfTerminating = m_process.GetStatus().fIsTerminating;
    if (fUser && cfTerminating)
        return;
    if (m_eLastOperation == ceIdle) {
        // Nothing to stop: the hardware's reason is told at once.
        if (!cszCause.IsEmpty()) {
            NLogQuery::Post(cszCause, NLogQuery::ceDefaultError);
            NLogQuery::SampleLog(cszCause, NLogQuery::ceDefaultError);
        }
        throw cancel_exception();
    }
    // The instrument first: the user is told once the operation's end has put it at rest. An end
    // already does that, and its vent only lowers the pressure: a cancel of the hardware's for a
    // reason of the hardware process (the board works) lets a running end run on, and the operation
    // ends canceled (operationend.h). A board in error stops the end as it stops the steps: an end
    // moves no valve of a board in error but to close it. An operation still waiting for the idle
    // process has nothing to stop, and the idle process's step keeps its valves.
    const bool cfEndRunsOn = cfTerminating && !m_rHW.HasHWError();
    if (!cfEndRunsOn && !m_fWaitingForIdle)
        ResetValves();
    CHeldMessages &rHeld = m_process.Held();
    if (!cszCause.IsEmpty())
        rHeld.HoldPostAndSampleLog(cszCause);
    const CStr cszCanceled = TranslatedText("Operation canceled.");
    rHeld.Hold(CHeldMessages::cePost, cszCanceled);
    if (m_eLastOperation == ceAnalyze)
        rHeld.Hold(CHeldMessages::ceSampleLog,
                   fUser ? TranslatedText("User canceled operation.") : cszCanceled,
                   "the cancel's sample-log line");
    if (cfEndRunsOn) {
        m_process.NoteCancelDuringEnd();
        return;
    }
    throw cancel_exception();
}

void COperProcess::ResetValves() { StopAndCloseValves(m_rHW); }

} // namespace NOperation
