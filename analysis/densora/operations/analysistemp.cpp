// The temperature wait of the analysis object: stability, the rest of the start-up time, and a
// further wait, with pre-purges meanwhile.
#include "operations/analysis.h"

#include "base/fmt.h"
#include "hardware/translatedtext.h"
#include "log-query/logquery.h"
#include "operations/operexceptions.h"
#include "operations/prepurge.h"
#include "pycnometry/pycdataitems.h"

#include <cmath>

namespace NOperation {

namespace {

// The stability wait's limits by the distance to the target.
struct SStabilityLimits {
    int iWaitSec;
    int iWarningSec;
};

// Up to 10 degrees away allows 90 minutes with a warning at 45; farther allows 120 with a warning
// at 60. A distance that is not a number fails the comparison and gets the longer limits. The
// warning must stay at half the limit, because its message prints one figure for both the time
// gone and the time left.
SStabilityLimits StabilityLimitsOf(float flDistance) {
    return flDistance <= 10.0f ? SStabilityLimits{5400, 2700} : SStabilityLimits{7200, 3600};
}

CStr TemperatureText(float flTemperature) { return DPycTemperature(flTemperature).ValueAndUnits(); }

// The format needs two integer places, minutes then seconds: 125 seconds gives 2 and 5.
CStr MinSecText(const char *cszFormat, uint32_t uiSeconds) {
    return Fmt(TranslatedText(cszFormat)) % (uiSeconds / 60) % (uiSeconds % 60);
}

// Clears the skip flag on every exit of the wait.
class CWaitingSkipOff {
public:
    explicit CWaitingSkipOff(CSharedStatusProcess &rStatus) : m_rStatus(rStatus) {}
    ~CWaitingSkipOff() { m_rStatus.GetData().fIsWaitingSkip = false; }
    // A copy would clear the flag when it was destroyed, while the wait was still running.
    CWaitingSkipOff(const CWaitingSkipOff &) = delete;
    CWaitingSkipOff &operator=(const CWaitingSkipOff &) = delete;

private:
    CSharedStatusProcess &m_rStatus;
};

} // namespace

// Sets the target, then waits in turn for stability, the remaining start-up time and
// waitAfterStable. Only the last two can be skipped. Failure to stabilise throws, so a normal
// return means stable or temperature control not allowed.
void CAnalysis::SetTempAndWaitForStable(float flTemperature, CTimeInterval waitAfterStable) {
    // A target that is not a number must never reach the temperature controller.
    if (!std::isfinite(flTemperature)) {
        PostAndSampleLog(Fmt(TranslatedText("Unable to achieve stable temperature at %s. %s")) %
                         TemperatureText(flTemperature) % GetCancelString());
        throw error_exception(ceTemperatureFailure);
    }
    const SHWState cState = m_rHW.GetState();
    // Disabled control is not an error: the operation goes on after a warning, without any of the
    // waits, waitAfterStable included.
    if (!cState.fAllowTempCtrl) {
        if (cState.fIsTempControlActive)
            m_rHW.SetTempControl(0.0f, 0);
        NLogQuery::Post(TranslatedText("Warning: temperature control is disabled."),
                        NLogQuery::ceDefaultError);
        return;
    }
    m_rHW.SetTempTarget(flTemperature);
    // The limits are fixed from the distance at the start: a target of 35 with a reading of 22 is
    // 13 away and gets the longer pair.
    const SStabilityLimits cLimits = StabilityLimitsOf(std::fabs(flTemperature - m_rHW.GetTemperature()));
    const bool fSimulated = m_rHW.IsSimulated();

    const CWaitingSkipOff skipOff(m_rStatusProcess);
    CTimeTimer stopwatch;
    CPrePurge prePurge(m_anlParam.fDoPrePurges, stopwatch, *this);
    const fcnStatusPrefix fcnStabilityPrefix = [&stopwatch] {
        return MinSecText("Waiting for stable temperature for %d:%02d min:sec. ",
                          stopwatch.Elapsed().Seconds());
    };
    bool fStable = false;
    bool fWarned = false;
    for (int s = 0; !fStable && s < cLimits.iWaitSec;) {
        SetStatus(fcnStabilityPrefix());
        // A simulated instrument counts as stable once a full second has passed, so the loop body
        // still runs at least twice.
        fStable = fSimulated ? s > 0 : m_rHW.IsTemperatureStable();
        if (!fWarned && s >= cLimits.iWarningSec) {
            const int iMin = cLimits.iWarningSec / 60;
            PostAndSampleLog(
                Fmt(TranslatedText(
                    "Unable to achieve stable temperature after %d min. Waiting for up to %d more min.")) %
                iMin % iMin);
            fWarned = true;
        }
        prePurge.DoPurge(fcnStabilityPrefix);
        m_rStatusProcess.Wait().WaitTime(CTimeInterval::MilliSec(1000u));
        // The seconds come from the stopwatch, not from counting passes, because a pre-purge can
        // make one pass much longer than a second. The warning therefore tests for at least its
        // limit, not for equality.
        s = static_cast<int>(stopwatch.Elapsed().Seconds());
    }
    if (!fStable) {
        PostAndSampleLog(Fmt(TranslatedText("Unable to achieve stable temperature at %s. %s")) %
                         TemperatureText(flTemperature) % GetCancelString());
        throw error_exception(ceTemperatureFailure);
    }
    NLogQuery::LogToFileOnly(Fmt(TranslatedText("Temperature stabilized at %s.")) %
                                 TemperatureText(flTemperature),
                             NLogQuery::ceDefaultError);

    // The rest of the instrument's start-up time; once it has passed, no operation waits for it.
    m_rStatusProcess.GetData().fIsWaitingSkip = false;
    // Left at zero, this makes the wait below return at once and log nothing. Suspending the timer
    // marks the start-up time as over for later operations; skipping the wait does not suspend it.
    CTimeInterval startupRemaining;
    if (!ms_startupTimer.IsSuspended()) {
        const CTimeInterval e = ms_startupTimer.Elapsed();
        if (e < cStartupWait) {
            startupRemaining = cStartupWait - e;
            m_rStatusProcess.GetData().fIsWaitingSkip = true;
        } else {
            ms_startupTimer.Suspend();
        }
    }
    SkippableWait(startupRemaining,
                  Fmt(TranslatedText("%d min startup wait skipped.")) % cStartupWait.Minutes(), prePurge);

    // The flag is set afresh because a skipped start-up wait leaves it cleared, which would end
    // this wait on its first pass.
    m_rStatusProcess.GetData().fIsWaitingSkip = waitAfterStable != CTimeInterval();
    SkippableWait(waitAfterStable, Fmt(TranslatedText("%d min wait skipped.")) % waitAfterStable.Minutes(),
                  prePurge);
}

// The caller raises fIsWaitingSkip first; finding it cleared during the wait means a skip, and
// only then is cszSkipped logged. A zero wait never enters the loop.
void CAnalysis::SkippableWait(CTimeInterval waitTime, const CStr &cszSkipped, CPrePurge &rPrePurge) {
    const fcnStatusPrefix fcnPrefix = [] { return TranslatedText("Waiting for stability. "); };
    const bool fSimulated = m_rHW.IsSimulated();
    const CTimeTimer stopwatch;
    for (CTimeInterval elapsed; elapsed < waitTime; elapsed = stopwatch.Elapsed()) {
        SetStatus(MinSecText("Waiting for stability for %d:%02d min:sec. ", (waitTime - elapsed).Seconds()));
        rPrePurge.DoPurge(fcnPrefix);
        m_rStatusProcess.Wait().WaitTimeOrEvent(CTimeInterval::MilliSec(1000u));
        // A simulated instrument makes one pass only, and this test comes first so that no skip is
        // logged for it.
        if (fSimulated)
            return;
        if (!m_rStatusProcess.GetData().fIsWaitingSkip) {
            PostAndSampleLog(cszSkipped);
            return;
        }
    }
}

} // namespace NOperation
