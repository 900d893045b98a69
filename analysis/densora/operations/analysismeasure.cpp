// The measuring steps of the analysis object: filling, equilibration, P0 and the overrange guard.
#include "operations/analysis.h"

#include "base/fmt.h"
#include "base/orvsyslog.h"
#include "hardware/translatedtext.h"
#include "log-query/logquery.h"
#include "operations/endvalves.h"
#include "operations/gridsampler.h"
#include "operations/operexceptions.h"
#include "operations/steptimes.h"
#include "operations/stopandclosevalves.h"
#include "pycnometry/pycdataitems.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

namespace NOperation {

namespace {

constexpr int ciMaxEquilSec = 999;
// A vent whose reading is not finite vents this long from then on, by time.
constexpr int ciUntrustedVentSec = 30;
// The initial actions: bypass open once the rate falls below 1.0, then 10 s more.
constexpr double cdInitialTargetRate = 1.0;
constexpr int ciInitialUnrestrictedSec = 10;
constexpr double cdPurgeVentTargetRate = 2.0;
// The restriction ends when the pressure comes this near the expected final pressure, psi.
constexpr float cflApproachBand = 0.3f;
constexpr float cflTopUpTolerance = 0.2f; // psi
constexpr float cflHighestTopUp = 36.2f;  // psia
constexpr float cflRegulatorAboveP0 = 22.0f;
constexpr float cflFillSuccessFraction = 0.95f;
constexpr float cflVentFailureP0 = 16.0f; // psia
constexpr int ciTopUpTries = 7;
// A fill's time limit judges a reading only when the board gave one this recently (it gives about
// ten a second).
constexpr uint32_t cuiFreshReadingMs = 1000;

// The four status formats of an equilibration group: waiting, with rate, without rate, failure.
struct SEquilTexts {
    const char *cszHeld;
    const char *cszWaiting;
    const char *cszRate;
    const char *cszPlain;
    const char *cszFailure;
};

const SEquilTexts &TextsOf(EEquilAction eAction) {
    static const SEquilTexts csP0 = {
        "P0 waiting for the instrument's readings after a gap in them for %d s.",
        "P0 waiting for %d of %d s.", "Equilibrating P0 for %d s. Rate: %s, Target: %s",
        "Equilibrating P0 for %d s.", "P0 equilibration was not achieved after %d s."};
    static const SEquilTexts csP1 = {
        "P1 waiting for the instrument's readings after a gap in them for %d s.",
        "P1 waiting for %d of %d s.", "Equilibrating P1 for %d s. Rate: %s, Target: %s",
        "Equilibrating P1 for %d s.", "P1 equilibration was not achieved after %d s."};
    static const SEquilTexts csP2 = {
        "P2 waiting for the instrument's readings after a gap in them for %d s.",
        "P2 waiting for %d of %d s.", "Equilibrating P2 for %d s. Rate: %s, Target: %s",
        "Equilibrating P2 for %d s.", "P2 equilibration was not achieved after %d s."};
    static const SEquilTexts csVent = {
        "Waiting for the instrument's readings after a gap in them for %d s.", "Venting for %d of %d s.",
        "Venting and equilibrating for %d s. Rate: %s, Target: %s", "Venting and equilibrating for %d s.",
        "Pressure equilibration for venting was not achieved after %d s."};
    static const SEquilTexts csOther = {
        "Waiting for the instrument's readings after a gap in them for %d s.", "Waiting for %d of %d s.",
        "Equilibrating for %d s. Rate: %s, Target: %s", "Equilibrating for %d s.",
        "Equilibration was not achieved after %d s."};
    switch (eAction) {
    case ceEquilibrateInitialP0:
    case ceEquilibrateP0:
        return csP0;
    case ceEquilibrateP1:
        return csP1;
    case ceEquilibrateP2:
        return csP2;
    case ceEquilibrateInitialVent:
    case ceEquilibratePurgeVent:
    case ceEquilibrateVent:
        return csVent;
    }
    return csOther;
}

CStr Prefixed(const fcnStatusPrefix &fcnPrefix, const CStr &cszText) {
    CStr sz = fcnPrefix ? fcnPrefix() : CStr();
    sz += cszText;
    return sz;
}

CStr RateText(double dRate) { return DPycEquilRate(dRate).ValueAndUnits(); }
CStr AbsText(float flPressure) { return DPycPressureAbs(flPressure).ValueAndUnits(); }

// The next target of a fill that settled d (negative) short of flPressure: overshoot by the
// shortfall, on the first try no further than the regulator allows, never above the highest
// top-up and never below flPressure (also when the reading was not a number).
float TopUpTarget(float flPressure, float d, float flMaxRegP, bool fFirstTry) {
    float t = flPressure - d;
    if (fFirstTry && flMaxRegP != flPressure) {
        const float m = -d / (flMaxRegP - flPressure);
        if (m > 0.0f)
            t = std::min(std::min(t, cflHighestTopUp), (flPressure + m * flMaxRegP) / (m + 1.0f));
        else
            t = std::min(t, cflHighestTopUp);
    } else {
        t = std::min(t, cflHighestTopUp);
    }
    return t >= flPressure ? t : flPressure;
}

// Until a measuring step's first reading the record is looked at this often (ms), so that the
// moments the board's valves and its readings are seen tell when the valves were sent and taken.
constexpr uint32_t cuiStartLookMs = 10u;
// The board's noise is known from so many of its latest misses.
constexpr size_t cuiBoardMisses = 2000u;

// Returns to the fast pressure channel on every exit of an equilibration.
class CFastChannelOnExit {
public:
    explicit CFastChannelOnExit(CHWPort &rHW) : m_rHW(rHW) {}
    ~CFastChannelOnExit() {
        try {
            m_rHW.UseFastPressure();
        } catch (...) {
            WriteSyslogErr("Equilibrate: the fast pressure channel could not be selected again");
        }
    }
    CFastChannelOnExit(const CFastChannelOnExit &) = delete;
    CFastChannelOnExit &operator=(const CFastChannelOnExit &) = delete;

private:
    CHWPort &m_rHW;
};

} // namespace

double CAnalysis::EquilibrationRate(const CNumSmoothSG &cSmoother) {
    if (!cSmoother.IsInitialized())
        return 0.0;
    return std::max(std::fabs(cSmoother.Deriv1()), 2.0 * std::fabs(cSmoother.Deriv2())) * 60.0;
}

float CAnalysis::FillPressure() {
    const float flP0 = m_rHW.GetLastP0();
    const int iCycles = m_CollectedData.Cycles();
    switch (m_anlParam.eAnalysisMethod) {
    case ceMethodD:
        return std::min(flP0 + m_anlParam.flFinalPressureGauge,
                        flP0 + m_anlParam.flInitialPressureGauge +
                            static_cast<float>(std::max(iCycles, 0)) * m_anlParam.flPressureIncrement);
    case ceMethodE:
        return flP0 + (iCycles == 1 ? m_anlParam.flFracturePressureGauge : m_anlParam.flLowPressureGauge);
    default:
        return flP0 + m_anlParam.flCycleFillPressureGauge;
    }
}

void CAnalysis::Fill(float flPressure, EFillType eType, const fcnStatusPrefix &fcnPrefix) {
    const CTimeTimer fillTimer;
    const float flLastP0 = m_rHW.GetLastP0();
    const float flMaxRegP = flLastP0 + cflRegulatorAboveP0;
    const TValveVector *pvPre = nullptr;
    const TValveVector *pvPost = nullptr;
    int iTries = 1;
    switch (eType) {
    case ceFillPurge:
        pvPre = &m_vFillPurgePreOpen;
        pvPost = &m_vFillPurgePostOpen;
        break;
    case ceFillRef:
    case ceFillRefShort:
        pvPre = &m_vFillRefChamber;
        pvPost = &m_vReference;
        break;
    case ceFillSampVentRef:
        pvPre = &m_vFillSampVentRefPreOpen;
        pvPost = &m_vFillSampVentRefPostOpen;
        break;
    case ceFillBoth:
        pvPre = &m_vFillBothPreOpen;
        pvPost = &m_vFillBothPostOpen;
        break;
    case ceFillAndTopUp:
        pvPre = &m_vFillOpen;
        pvPost = &m_vFillEquil;
        iTries = ciTopUpTries;
        break;
    default:
        return;
    }
    float flTarget = flPressure;
    for (int i = 1;; ++i) {
        m_rHW.SetValvesAndWaitPressure(*pvPre, flTarget, *pvPost);
        CStr szWarning;
        if (WatchFill(flTarget, flPressure, eType, flLastP0, fillTimer, fcnPrefix, szWarning)) {
            CancelSetValvesAndWait();
            // Held with the other messages: a failure in the settle tells it before its own. Each
            // fill's warning is a message of its own, however alike their texts.
            CHeldMessages &rHeld = m_rStatusProcess.Held();
            if (!szWarning.IsEmpty()) {
                const std::string cszKey = "fill warning " + std::to_string(m_iPressureWarningPostID) + "." +
                                           std::to_string(++m_iFillWarnings);
                rHeld.Hold(CHeldMessages::cePostOnce, szWarning, cszKey, m_iPressureWarningPostID);
                rHeld.Hold(CHeldMessages::ceSampleLog, szWarning, cszKey);
            }
            SettleFill(*pvPost, flPressure, flLastP0, fillTimer, fcnPrefix);
            // The inlet is shut and the chamber has settled.
            rHeld.TellHeld();
            return;
        }
        if (i == iTries)
            return;
        const float d = SettleFill(*pvPost, flPressure, flLastP0, fillTimer, fcnPrefix) - flPressure;
        if (d >= -cflTopUpTolerance)
            return;
        flTarget = TopUpTarget(flPressure, d, flMaxRegP, i == 1);
    }
}

bool CAnalysis::WatchFill(float flFillP, float flPressure, EFillType eType, float flLastP0,
                          const CTimeTimer &fillTimer, const fcnStatusPrefix &fcnPrefix, CStr &rszWarning) {
    const CTimeTimer watchTimer;
    // The time limit judges only a reading that the board gave in the last second: a silent board's
    // last reading may be from before the fill, or long before the limit. Without one the fill
    // fails as one short of its pressure does: a lost board's cancel does not reach every process.
    SPressureReading cReading = LookAtReading();
    uint16_t uiSeen = cReading.uiReading;
    std::optional<CTimeInterval> oNewAt; // when the watch last saw the count move on
    for (;; cReading = LookAtReading()) {
        // Read before the step's end is looked at: a step the hardware ended on a reading that is
        // not finite ends the fill here, not in the next step.
        const float p = cReading.flPressure;
        CheckPressureOutOfRange(p);
        if (!StepRuns()) {
            WaitForValves(m_rStatusProcess);
            return false;
        }
        ShowFillStatus(flPressure, flLastP0, fillTimer, fcnPrefix);
        if (IsNewSince(cReading, uiSeen)) {
            uiSeen = cReading.uiReading;
            oNewAt = watchTimer.Elapsed();
        }
        m_rStatusProcess.Wait().WaitTime(CTimeInterval::MilliSec(100u));
        const CTimeInterval watched = watchTimer.Elapsed();
        if (eType == ceFillRefShort && watched > cMaximumFillRefTime)
            return true;
        if (watched <= cMaximumFillTime)
            continue;
        const bool cfFresh = oNewAt && (watched - *oNewAt).MilliSeconds() <= cuiFreshReadingMs;
        if (cfFresh && p >= flLastP0 + cflFillSuccessFraction * (flFillP - flLastP0)) {
            rszWarning =
                Fmt(TranslatedText("Warning: Could only achieve pressure of %s when trying to reach %s.")) %
                AbsText(p) % AbsText(flFillP);
            return true;
        }
        FailFillTime(flLastP0);
    }
}

float CAnalysis::SettleFill(const TValveVector &cvPost, float flPressure, float flLastP0,
                            const CTimeTimer &fillTimer, const fcnStatusPrefix &fcnPrefix) {
    const CTimeTimer settleTimer;
    m_rHW.SetValvesAndWaitTime(cvPost, CTimeInterval::MilliSec(1000u), cvPost);
    // The count of the settle's first reading.
    std::optional<uint16_t> ouiFirst;
    while (StepRuns()) {
        const SPressureReading cReading = LookAtReading();
        ouiFirst = ouiFirst.value_or(cReading.uiReading);
        CheckPressureOutOfRange(cReading.flPressure);
        ShowFillStatus(flPressure, flLastP0, fillTimer, fcnPrefix);
        m_rStatusProcess.Wait().WaitTime(CTimeInterval::MilliSec(100u));
    }
    WaitForValves(m_rStatusProcess);
    // The settled pressure comes from a later reading, made with the settle's valves taken: one
    // that a silent board left in the record may show the chamber before its inlet shut. The
    // board's loss cancels the wait where its cancel reaches; the fill's time limit ends it
    // everywhere.
    const TValveVector cvClosed = AllValvesBut(cvPost);
    for (;;) {
        const SPressureReading cReading = LookAtReading();
        if (ouiFirst && StandsFor(cReading, {*ouiFirst, cvPost, cvClosed}))
            return cReading.flPressure;
        if (settleTimer.Elapsed() > cMaximumFillTime)
            FailFillTime(flLastP0);
        ouiFirst = ouiFirst.value_or(cReading.uiReading);
        m_rStatusProcess.Wait().WaitTime(CTimeInterval::MilliSec(100u));
    }
}

void CAnalysis::FailFillTime(float flLastP0) {
    const CStr cszTimeOut = Fmt(TranslatedText("Maximum fill time (%d s) exceeded. %s")) %
                            cMaximumFillTime.Seconds() % GetCancelString();
    StopAndFail(ceFillFailure, cszTimeOut,
                flLastP0 > cflVentFailureP0
                    ? CStr(Fmt(TranslatedText("Last measured atmospheric pressure is %s. Possible vent "
                                              "valve failure or vent blockage.")) %
                           AbsText(flLastP0))
                    : CStr());
}

void CAnalysis::ShowFillStatus(float flPressure, float flLastP0, const CTimeTimer &fillTimer,
                               const fcnStatusPrefix &fcnPrefix) {
    SetStatus(Prefixed(fcnPrefix, Fmt(TranslatedText("Filling to %s for %d s.")) %
                                      DPycPressureGauge(flPressure - flLastP0).ValueAndUnits() %
                                      fillTimer.Elapsed().Seconds()));
}

SPressureReading CAnalysis::LookAtReading(uint32_t *puiSeenMs) {
    const SPressureReading c = m_rHW.GetPressureReading();
    // Seen once read: the record held it by then.
    const uint32_t cuiSeenMs = m_operationClock.Elapsed().MilliSeconds();
    m_boardClock.Note(c.uiReading, c.ulTick, cuiSeenMs);
    if (puiSeenMs != nullptr)
        *puiSeenMs = cuiSeenMs;
    return c;
}

void CAnalysis::LearnNoise(const std::vector<double> &cvdMisses) {
    m_vdBoardMisses.insert(m_vdBoardMisses.end(), cvdMisses.begin(), cvdMisses.end());
    if (m_vdBoardMisses.size() > cuiBoardMisses)
        m_vdBoardMisses.erase(m_vdBoardMisses.begin(),
                              m_vdBoardMisses.end() - static_cast<std::ptrdiff_t>(cuiBoardMisses));
}

SStepMark CAnalysis::SetStepValves(const TValveVector &cvOpen, const TValveVector &cvClose) {
    m_rHW.SetValves(cvOpen, cvClose);
    return MarkStep(m_rHW, cvOpen, cvClose);
}

float CAnalysis::Equilibrate(EEquilAction eAction, bool fCollectPoint, const fcnStatusPrefix &fcnPrefix,
                             std::optional<SStepMark> oStep) {
    // Counts the step's time for its limits. The grid's second 0 is now, or for a measuring step
    // the moment the board made its first reading with the valves (sent just before): its gas moves
    // from about then on.
    const CTimeTimer stepTimer;
    m_rHW.UseSmoothPressure();
    const CFastChannelOnExit fastChannel(m_rHW);
    const SEquilTexts &cTexts = TextsOf(eAction);
    const int ciWindow = eAction == ceEquilibratePurgeVent ? 5 : 9;
    CGridSampler grid(ciWindow);
    // The pressure the equilibration should come to; while it is pending, the equilibration is
    // restricted (the bypass stays closed).
    float flExpected = 0.0f;
    if (eAction == ceEquilibrateP2 && m_anlParam.eP1_P2_EndBy == ceEndByEquilibrate)
        flExpected = m_flLastP2;
    else if (eAction == ceEquilibrateP0 || eAction == ceEquilibrateVent)
        flExpected = m_rHW.GetLastP0();
    bool fRestricted = flExpected != 0.0f;
    const bool fInitial = eAction == ceEquilibrateInitialP0 || eAction == ceEquilibrateInitialVent;
    const bool fVent = eAction == ceEquilibrateInitialVent || eAction == ceEquilibratePurgeVent ||
                       eAction == ceEquilibrateVent;
    // A vent that settled fails now if one of its readings failed.
    const auto Settled = [&](double dValue) {
        if (fVent)
            EndVent();
        return static_cast<float>(dValue);
    };
    const bool fFixedInterval = (eAction == ceEquilibrateP1 || eAction == ceEquilibrateP2) &&
                                m_anlParam.eP1_P2_EndBy == ceEndByFixedInterval;
    bool fInitialUnrestricted = false;
    int iUnrestrictedFrom = 0;
    const auto RateOrPlain = [&](int s, double dRate, double dTarget) -> CStr {
        if (grid.IsFull())
            return Fmt(TranslatedText(cTexts.cszRate)) % s % RateText(dRate) % RateText(dTarget);
        return Fmt(TranslatedText(cTexts.cszPlain)) % s;
    };
    const auto FailAtLimit = [&] {
        if (fVent)
            EndVent();
        CStr szFailure = Fmt(TranslatedText(cTexts.cszFailure)) % ciMaxEquilSec;
        szFailure += " ";
        szFailure += GetCancelString();
        // The chambers are closed, or venting: nothing to stop first.
        PostAndSampleLog(szFailure);
        throw error_exception(ceEquilibrationFailure);
    };
    const auto FailNoReading = [&] {
        StopAndFail(ceEquilibrationFailure,
                    Fmt(TranslatedText("No pressure reading came from the instrument within %d s. %s")) %
                        cStepReadingWait.Seconds() % GetCancelString());
    };
    // A vent's reading that is not finite: the vent runs by time from then on, then fails.
    const auto VentByTime = [&] {
        for (int i = 0;; ++i) {
            if (i >= ciUntrustedVentSec)
                EndVent();
            SetStatus(Prefixed(fcnPrefix, Fmt(TranslatedText(cTexts.cszWaiting)) % i % ciUntrustedVentSec));
            m_rStatusProcess.Wait().WaitTime(CTimeInterval::MilliSec(1000u));
        }
    };
    const auto OpenBypass = [&](const auto &fcnSet) {
        fcnSet();
        if (!oStep)
            return;
        for (EValve e : m_vBypass) {
            oStep->vOpen.push_back(e);
            oStep->vClosed.erase(std::remove(oStep->vClosed.begin(), oStep->vClosed.end(), e),
                                 oStep->vClosed.end());
        }
    };
    // The step's readings: a measuring step's stand for it (made after the board took its valves,
    // the bypass the equilibration opens included); another step's first is the record's, each
    // further one a new reading of the board's. A silent board leaves its last reading in the
    // record: that is none. The record is looked at every 100 ms, a measuring step's every 10 ms
    // until its first reading. Another step's readings are timed when they came, within 100 ms; a
    // measuring step's as CStepTimes takes them, each with its doubt.
    uint16_t uiLast = oStep ? oStep->uiSince : 0;
    bool fFirst = !oStep;
    bool fGridStarted = !oStep;
    const uint32_t cuiStepFromMs = m_operationClock.Elapsed().MilliSeconds();
    std::optional<CStepTimes> oTimes;
    if (oStep)
        oTimes.emplace(m_boardClock, cuiStepFromMs, *oStep);
    // The grid's moments: ms since the step began, on the operation's clock; that of the latest
    // reading (they never go back).
    const auto GridMs = [cuiStepFromMs](uint32_t uiOperationMs) {
        const int32_t ci = static_cast<int32_t>(uiOperationMs - cuiStepFromMs);
        return ci > 0 ? static_cast<uint32_t>(ci) : 0u;
    };
    uint32_t uiReadingGridMs = 0;
    // Second 0 as late as the step may have begun, with how much earlier it may have been.
    const auto StartGrid = [&](const CStepTimes::SMoment &c) {
        grid.Restart(GridMs(c.uiAtMs + c.uiDoubtMs), 2u * c.uiDoubtMs, m_vdBoardMisses);
    };
    const auto AddToGrid = [&](const CStepTimes::SMoment &c, double dPressure) {
        uiReadingGridMs = std::max(uiReadingGridMs, GridMs(c.uiAtMs));
        grid.AddReading(uiReadingGridMs, dPressure, c.uiDoubtMs);
    };
    // Where the bypass started the grid again; the grid seconds before, so that the status counts
    // on; and the latest second shown (a step whose moments are taken again takes its seconds
    // again, but shows and records each once).
    std::optional<uint32_t> ouiBypassGridMs;
    int iSecondsBefore = 0;
    int iShownSecond = -1;
    // A value due on the window waits, the window held, while readings after a gap in it are still
    // to come (the step's reading wait and its time limit bound the wait): the fixed interval's at
    // its second, the start-up's at each second of its last 10 s.
    bool fHeld = false;
    int iHeldSecond = 0;
    CTimeInterval heldFrom;
    // A measuring step's readings show the board's noise to its later steps.
    const auto Done = [&](float flValue) {
        if (oStep)
            LearnNoise(grid.NoiseMisses());
        return flValue;
    };
    CTimeInterval lastReadingAt;
    for (;;) {
        const CTimeInterval now = stepTimer.Elapsed();
        if (now >= CTimeInterval::Sec(static_cast<uint32_t>(ciMaxEquilSec)))
            FailAtLimit();
        uint32_t uiSeenMs = 0;
        const SPressureReading cReading = LookAtReading(&uiSeenMs);
        if (oTimes)
            oTimes->Look(cReading, uiSeenMs);
        const bool fNew = oStep ? StandsFor(cReading, {uiLast, oStep->vOpen, oStep->vClosed})
                                : fFirst || IsNewSince(cReading, uiLast);
        fFirst = false;
        if (!fGridStarted && fNew) {
            StartGrid(oTimes->First(cReading));
            fGridStarted = true;
        }
        if (fNew) {
            uiLast = cReading.uiReading;
            lastReadingAt = now;
            if (!fVent)
                CheckPressureOutOfRange(cReading.flPressure);
            else if (!m_guard.NoteInVent(cReading.flPressure))
                VentByTime();
            if (!oTimes) {
                AddToGrid({uiSeenMs, 0u}, cReading.flPressure);
            } else if (const CStepTimes::SMoment cMade = oTimes->Reading(cReading); !oTimes->Rebased()) {
                AddToGrid(cMade, cReading.flPressure);
            } else {
                // The board's tick was contradicted: the step's moments all again, as the looks bound
                // them.
                if (ouiBypassGridMs)
                    grid.Restart(*ouiBypassGridMs, 0u, m_vdBoardMisses);
                else
                    StartGrid(oTimes->Start());
                uiReadingGridMs = 0;
                for (const CStepTimes::SReading &c : oTimes->Readings())
                    if (!ouiBypassGridMs || GridMs(c.sMade.uiAtMs) >= *ouiBypassGridMs)
                        AddToGrid(c.sMade, c.dPressure);
            }
        } else if (oStep && now - lastReadingAt > cStepReadingWait) {
            FailNoReading();
        }
        if (fHeld && !grid.AwaitsReadings()) {
            fHeld = false;
            if (fFixedInterval)
                return Done(FixedIntervalValue(eAction, grid.CentreValue(), iHeldSecond));
            if (const std::optional<double> cod = grid.CentreValue())
                return Done(Settled(*cod));
        }
        if (fHeld)
            SetStatus(Prefixed(fcnPrefix, Fmt(TranslatedText(cTexts.cszHeld)) % (now - heldFrom).Seconds()));
        // Each grid second once the step's readings on either side of it have come.
        while (const std::optional<CGridSampler::SSample> os = fHeld ? std::nullopt : grid.NextSample()) {
            const float p = static_cast<float>(os->dPressure);
            const int s = iSecondsBefore + os->iSecond;
            const bool cfShown = s <= iShownSecond;
            iShownSecond = std::max(iShownSecond, s);
            if (cfShown && !fFixedInterval)
                continue;
            if (fCollectPoint && !cfShown) {
                // The sample at its own moment of the analysis.
                const CTimeInterval cAt =
                    m_analysisTimer.Elapsed() -
                    CTimeInterval(GridMs(m_operationClock.Elapsed().MilliSeconds()) - os->uiAtMs);
                const int iCycles = m_CollectedData.Cycles();
                if (eAction == ceEquilibrateP1 && m_anlParam.fP1RecordEquilibrationData &&
                    iCycles < m_anlParam.iP1EquilibrationDataCycles)
                    m_CollectedData.AddP1EquilibrationPoint(p, cAt);
                if (eAction == ceEquilibrateP2 && m_anlParam.fP2RecordEquilibrationData &&
                    iCycles < m_anlParam.iP2EquilibrationDataCycles)
                    m_CollectedData.AddP2EquilibrationPoint(p, cAt);
            }
            const bool fFull = grid.IsFull();
            const double r = EquilibrationRate(grid.Smoother());
            CStr szStatus;
            if (fInitial) {
                if (fInitialUnrestricted) {
                    // The room's pressure stands still: a later window whose readings pin it does
                    // as well.
                    if (s - iUnrestrictedFrom >= ciInitialUnrestrictedSec && fFull) {
                        if (grid.AwaitsReadings()) {
                            fHeld = true;
                            heldFrom = now;
                            break;
                        }
                        if (const std::optional<double> cod = grid.CentreValue())
                            return Done(Settled(*cod));
                    }
                    szStatus = Fmt(TranslatedText(cTexts.cszWaiting)) % (s - iUnrestrictedFrom) %
                               ciInitialUnrestrictedSec;
                } else if (fFull && r < cdInitialTargetRate) {
                    iUnrestrictedFrom = s;
                    OpenBypass([&] { m_rHW.SetValves(m_vBypass, {}); });
                    szStatus = Fmt(TranslatedText(cTexts.cszWaiting)) % 0 % ciInitialUnrestrictedSec;
                    fInitialUnrestricted = true;
                } else {
                    szStatus = RateOrPlain(s, r, cdInitialTargetRate);
                }
            } else if (eAction == ceEquilibratePurgeVent) {
                if (fFull && r < cdPurgeVentTargetRate)
                    return Done(Settled(grid.Smoother().Smooth()));
                szStatus = Prefixed(fcnPrefix, RateOrPlain(s, r, cdPurgeVentTargetRate));
            } else if (fFixedInterval) {
                // The step ends at the same second in every cycle: the interval's, or for a shorter
                // one the window's, so that the window never holds the second of the valves, where
                // the gas moves fastest. Its value stands for the window's centre: second 5 up to an
                // interval of 9 s, the interval less 4 above. One that its readings do not pin is no
                // measurement, and a later one would stand for a later moment of the gas's settling.
                // A window whose first seconds came before the step's first reading (the board silent
                // once it took the valves) ends then too.
                if (s >= std::max(m_anlParam.iIntervalTime, ciWindow)) {
                    if (!grid.AwaitsReadings())
                        return Done(FixedIntervalValue(eAction, grid.CentreValue(), s));
                    fHeld = true;
                    heldFrom = now;
                    iHeldSecond = s;
                    break;
                }
                if (cfShown)
                    continue;
                szStatus = Fmt(TranslatedText(cTexts.cszWaiting)) % s % m_anlParam.iIntervalTime;
            } else {
                const double dTarget = m_anlParam.flEquilibrationRate;
                if (fRestricted) {
                    if (p - flExpected < cflApproachBand || (fFull && r < dTarget)) {
                        OpenBypass(
                            [&] { SetValvesUnlessEndInError(m_rHW, m_rStatusProcess, m_vBypass, {}); });
                        // The window starts again from the bypass, with readings made after it.
                        ouiBypassGridMs = GridMs(m_operationClock.Elapsed().MilliSeconds());
                        grid.Restart(*ouiBypassGridMs, 0u, m_vdBoardMisses);
                        iSecondsBefore = s;
                        fRestricted = false;
                    }
                } else if (fFull && r < dTarget) {
                    return Done(Settled(grid.Smoother().Smooth()));
                }
                szStatus = RateOrPlain(s, r, dTarget);
            }
            SetStatus(szStatus);
        }
        m_rStatusProcess.Wait().WaitTime(CTimeInterval::MilliSec(!fGridStarted ? cuiStartLookMs : 100u));
    }
}

float CAnalysis::FixedIntervalValue(EEquilAction eAction, std::optional<double> odValue, int iSecond) {
    if (!odValue)
        StopAndFail(
            ceEquilibrationFailure,
            Fmt(TranslatedText(eAction == ceEquilibrateP1
                                   ? "P1 at %d s had too few pressure readings from the instrument. %s"
                                   : "P2 at %d s had too few pressure readings from the instrument. %s")) %
                iSecond % GetCancelString());
    return static_cast<float>(*odValue);
}

float CAnalysis::MeasureP0(bool fInitial) {
    m_rHW.SetValves(m_vVentOpen, m_vMeasureP0Close);
    Equilibrate(fInitial ? ceEquilibrateInitialVent : ceEquilibrateVent, true, nullptr);
    const float flP0 = Equilibrate(fInitial ? ceEquilibrateInitialP0 : ceEquilibrateP0, true, nullptr,
                                   SetStepValves(m_vBypass, m_vVent));
    m_rHW.SetLastP0(flP0);
    CloseAllValves();
    return flP0;
}

float CAnalysis::MeasureInitialP0() {
    const float flP0 = MeasureP0(true);
    SetStatus("");
    return flP0;
}

void CAnalysis::CheckPressureOutOfRange(float flPressure) {
    const CPressureGuard::EVerdict e = m_guard.Judge(flPressure);
    if (e != CPressureGuard::ceReadingOK)
        FailReading({e, flPressure});
}

bool CAnalysis::StepRuns() {
    if (m_rHW.IsOperationActive())
        return true;
    if (m_rHW.StepEndedWithoutANumber())
        FailReading({CPressureGuard::ceNotANumber, std::numeric_limits<float>::quiet_NaN()});
    return false;
}

void CAnalysis::FailReading(const CPressureGuard::SFailure &cs) {
    const std::string cszKey = CPressureGuard::KeyOf(cs.eVerdict);
    if (cs.eVerdict == CPressureGuard::ceNotANumber)
        StopAndFail(ceOverrange,
                    Fmt(TranslatedText("Pressure reading is not a number. %s")) % GetCancelString(), CStr(),
                    cszKey);
    StopAndFail(ceOverrange,
                Fmt(TranslatedText("Pressure overrange (%s) detected. %s")) % AbsText(cs.flPressure) %
                    GetCancelString(),
                CStr(), cszKey);
}

void CAnalysis::EndVent() {
    const CPressureGuard::SFailure cs = m_guard.TakeVentFailure();
    if (cs.eVerdict != CPressureGuard::ceReadingOK)
        FailReading(cs);
}

void CAnalysis::StopAndFail(EError eError, const CStr &cszText, const CStr &cszMore,
                            const std::string &cszKey) {
    StopAndCloseValves(m_rHW);
    CHeldMessages &rHeld = m_rStatusProcess.Held();
    rHeld.HoldPostAndSampleLog(cszText, cszKey);
    if (!cszMore.IsEmpty())
        rHeld.HoldPostAndSampleLog(cszMore);
    throw error_exception(eError);
}

void CAnalysis::PostAndSampleLog(const CStr &cszText) {
    NLogQuery::Post(cszText, NLogQuery::ceDefaultError);
    NLogQuery::SampleLog(cszText, NLogQuery::ceDefaultError);
}

} // namespace NOperation
