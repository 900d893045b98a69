// The idle process: the atmospheric pressure after power-up, and the night's idle purges.
#include "operations/operprocess.h"

#include "base/fmt.h"
#include "base/timedate.h"
#include "hardware/translatedtext.h"
#include "linux/loguipython.h"
#include "log-query/logquery.h"
#include "operations/analysis.h"
#include "operations/endsteps.h"
#include "operations/operexceptions.h"
#include "pycnometry/pycdataitems.h"

#include <algorithm>
#include <ctime>
#include <optional>

namespace NOperation {

namespace {

constexpr int ciInitWaitPasses = 60; // one second each
constexpr int ciPurgeHour = 3;       // local time
// A double, so that the product with the number of days is not computed in unsigned integers,
// where it could wrap.
constexpr double cdSecondsPerDay = 86400.0;

// A clock before 1970 gives 0, which IsIdlePurgeDue takes as no known activity.
int64_t NowTime() { return std::max<int64_t>(0, CTimeDate::Now().GetTime_t()); }

void LogOnly(const char *cszEnglish) {
    NLogQuery::LogToFileOnly(TranslatedText(cszEnglish), NLogQuery::ceDefaultError);
}

} // namespace

// True only on the pass in which the local hour goes from below 3 to 3 or later: 2 to 3 counts, 3
// to 4 and 23 to 0 do not. The hours are compared as ranges, so a long pass that goes from 2 to 5
// still counts.
bool IsIdlePurgeDue(bool fEnabled, int iPreviousHour, int iHour, int64_t lastActivityTime, int64_t now,
                    unsigned uiDays, bool fClockSet) {
    // The idle time must exceed the days, not just reach them: with 2 days, 172800 s is not due
    // and 172801 s is. An activity time of 0 or one in the future is never due.
    const bool cfDue = lastActivityTime > 0 && lastActivityTime < now &&
                       difftime(static_cast<time_t>(now), static_cast<time_t>(lastActivityTime)) >
                           static_cast<double>(uiDays) * cdSecondsPerDay;
    return fEnabled && iPreviousHour < ciPurgeHour && iHour >= ciPurgeHour && cfDue && fClockSet;
}

EIdleOperation COperProcess::IdleOperation() const { return m_IdleProcess.GetData().eIdleOperation; }

void COperProcess::DoRunIdleProcess() {
    CLogUIPython::SetEventWait(m_IdleProcess.Wait());
    MeasureInitialP0();
    // Read after the initial measurement, which may take a minute or more. If 3 o'clock passes
    // during it, the loop sees no crossing and the purge waits for another night.
    int iPreviousHour = CTimeDate::Now().GetLocalTime().tm_hour;
    for (;;) {
        // Nothing ends the idle process: a pass that fails is written to syslog and the next
        // one comes.
        EndStep("the idle pass", [&] {
            m_IdleProcess.Wait().WaitTime(CTimeInterval(1000u));
            // One reading of the clock serves both the hour and the elapsed time, so the two
            // cannot disagree within a pass.
            const CTimeDate cNow = CTimeDate::Now();
            const int64_t t = std::max<int64_t>(0, cNow.GetTime_t());
            const tm cLocal = cNow.GetLocalTime();
            const bool cfClockSet = t > 0 && !CTimeDate(cLocal).IsDefault();
            if (m_fIdleOpsEnabled) {
                SetIdleOperation(ceIdleRun);
                // ProcessOK is asked last, only when a purge is due. If it says no, the hour below
                // still moves on, so that night's purge is skipped and not retried a second later.
                if (IsIdlePurgeDue(m_sIdlePurge.fIdlePurgeEnabled, iPreviousHour, cLocal.tm_hour,
                                   m_sIdlePurge.lastActivityTime, t, m_sIdlePurge.uiIdlePurgeDays,
                                   cfClockSet) &&
                    ProcessOK())
                    RunIdlePurge();
            } else {
                SetIdleOperation(ceIdleDisabled);
            }
            // A pass that throws earlier does not get here and keeps the old hour, so the next
            // pass can still see the crossing.
            iPreviousHour = cLocal.tm_hour;
        });
    }
}

void COperProcess::MeasureInitialP0() {
    try {
        if (m_rHW.HasHWFatalError())
            return;
        // The state is tested before each wait, so hardware that is ready costs no delay.
        for (int i = 0; i < ciInitWaitPasses && !m_rHW.IsInit(); ++i)
            m_IdleProcess.Wait().WaitTime(CTimeInterval(1000u));
        // The fatal error is asked again because it may have come up during the wait.
        if (!m_rHW.IsInit() || m_rHW.HasHWFatalError())
            return;
        CAnalysis analysis(m_rHW, m_IdleProcess);
        const float cflP0 = analysis.MeasureInitialP0();
        NLogQuery::LogToFileOnly(
            CStr(Fmt(TranslatedText("Instrument initialized. Atmospheric pressure: %s.")) %
                 DPycPressureAbs(cflP0).ValueAndUnits()),
            NLogQuery::ceDefaultError);
    } catch (...) {
        // Without the initial P0 the idle loop still runs; the first operation measures it.
    }
    // A failure held its message until the valves were closed.
    m_IdleProcess.OperationEnded();
}

void COperProcess::RunIdlePurge() {
    // Set before anything else, since DoSetIdlePurge and DoEnableIdleOps end a purge only if they
    // find this state.
    SetIdleOperation(ceIdlePurgeRun);
    EndStep("the purge's log", [] { LogOnly("Background purges started."); });
    EndStep("the LED", [this] { m_rHW.SetLEDState(CHWProcess::ceLEDAnalysis); });
    // Its end is over however the purge leaves: the end's valve commands read the flag
    // (endvalves.h), and no later step of this process is an end.
    const TOnExit endOver("clearing the end's flag",
                          [this] { m_IdleProcess.Lock(), m_IdleProcess.GetData().fIsTerminating = false; });
    // Declared outside the try so that the handler can still terminate the analysis. It stays
    // empty if the constructor throws, and then only the valve reset is left to do.
    std::optional<CAnalysis> oAnalysis;
    try {
        SIdlePurgeAnlParameters sParam;
        sParam.flIdlePurgeFillPressureGauge = m_sIdlePurge.flIdlePurgeFillPressureGauge;
        oAnalysis.emplace(sParam, m_rHW, m_IdleProcess);
        oAnalysis->IdlePurge();
        // Inside the try as well: if this termination fails, the handler makes a second attempt.
        oAnalysis->Terminate();
    } catch (...) {
        // The chambers vent first: the termination tells what is held once its vent is open.
        SetIdleOperation(ceIdlePurgeTerminate);
        CHeldMessages &rHeld = m_IdleProcess.Held();
        rHeld.Hold(CHeldMessages::ceLogOnly, TranslatedText("Background purges canceled."));
        if (oAnalysis) {
            try {
                oAnalysis->Terminate();
            } catch (...) {
                // Wrapped so that a failure to log cannot keep the valve reset below from running.
                EndStep("the purge's log", [&] {
                    rHeld.Tell(CHeldMessages::ceLogOnly,
                               TranslatedText("Background purge termination canceled."));
                });
            }
        }
        EndStep("the valve reset", [this] { ResetValves(); });
    }
    m_IdleProcess.OperationEnded();
    SetIdleOperation(ceIdleRun);
    EndStep("the purge's log", [] { LogOnly("Background purges finished."); });
    EndStep("the LED", [this] { m_rHW.SetLEDState(CHWProcess::ceLEDIdle); });
}

void COperProcess::DoSetIdlePurge(const SIdlePurgeParameters &cParam) {
    SIdlePurgeParameters sNew = cParam;
    if (sNew.lastActivityTime == 0)
        sNew.lastActivityTime = NowTime();
    const SIdlePurgeParameters csOld = m_sIdlePurge;
    // Stored before the purge is ended, because EndPurgeAtOnce throws and nothing after it would
    // run.
    m_sIdlePurge = sNew;
    if (csOld != sNew && IdleOperation() == ceIdlePurgeRun)
        EndPurgeAtOnce();
}

void COperProcess::DoCancelIdlePurges() {
    m_sIdlePurge.lastActivityTime = NowTime();
    const EIdleOperation ce = IdleOperation();
    // A cancel also cuts short a purge that is already terminating, which the other two setters
    // leave alone.
    if (ce == ceIdlePurgeRun || ce == ceIdlePurgeTerminate)
        EndPurgeAtOnce();
}

void COperProcess::DoEnableIdleOps(bool fEnable) {
    m_fIdleOpsEnabled = fEnable;
    // Enabling restarts the count of idle days, so no purge comes due on activity from before the
    // operations were disabled.
    if (fEnable)
        m_sIdlePurge.lastActivityTime = NowTime();
    else if (IdleOperation() == ceIdlePurgeRun)
        EndPurgeAtOnce();
}

// Never returns normally. The valves are reset first because the exception leaves at once for the
// caller.
void COperProcess::EndPurgeAtOnce() {
    ResetValves();
    throw cancel_exception();
}

} // namespace NOperation
