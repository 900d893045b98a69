// Purges and the evacuation preparation of the analysis object.
#include "operations/analysis.h"

#include "base/fmt.h"
#include "hardware/translatedtext.h"
#include "log-query/logquery.h"
#include "operations/operexceptions.h"

#include <algorithm>
#include <cstdint>

namespace NOperation {

namespace {

constexpr float cflRefPurgeAboveP0 = 19.5f; // psi
constexpr int ciRefPurgeVentSec = 3;
constexpr float cflEvacStep = 7.5f;   // psi pumped off per step
constexpr float cflEvacMargin = 0.2f; // psi
constexpr uint32_t cuiEvacEqualiseMs = 5000;
constexpr uint32_t cuiShortFinalEvacMs = 120000;

// The evacuation preparation's pressures by instrument variant, psia.
struct SEvacPressures {
    float flStartFinalEvacP; // lowest step target
    float flFinalP;          // stepping ends at or below this less the margin
    float flFillAboveP0;     // refill
};

SEvacPressures EvacPressuresOf(bool f100cm3) {
    return f100cm3 ? SEvacPressures{2.0f, 6.0f, 3.0f} : SEvacPressures{1.0f, 4.0f, 1.0f};
}

// The long final evacuation: the user's minutes, held to what a time interval holds.
CTimeInterval FinalEvacuationOf(int iMinutes) {
    const int64_t iMs = std::clamp<int64_t>(int64_t(iMinutes) * 60000, 0, INT32_MAX);
    return CTimeInterval(static_cast<uint32_t>(iMs));
}

} // namespace

void CAnalysis::Purge(const fcnStatusPrefix &fcnPrefix, bool fIsRefPurge) {
    const float p0 = m_rHW.GetLastP0();
    if (!fIsRefPurge) {
        Fill(p0 + m_anlParam.flPurgeFillPressureGauge, ceFillPurge, fcnPrefix);
        m_rHW.SetValves(m_vVentOpen, m_vMeasureP0Close);
        Equilibrate(ceEquilibratePurgeVent, false, fcnPrefix);
        CloseAllValves();
        return;
    }
    Fill(p0 + cflRefPurgeAboveP0, ceFillRefShort, fcnPrefix);
    m_rHW.SetValvesAndWaitTime(m_vVentRefChamber, CTimeInterval::Sec(ciRefPurgeVentSec), {});
    // A vent: its time runs out whatever the readings say.
    for (int n = 0; m_rHW.IsOperationActive(); ++n) {
        m_guard.NoteInVent(m_rHW.GetPressure());
        if (fcnPrefix) {
            CStr sz = fcnPrefix();
            sz += Fmt(TranslatedText("Venting for %d s.")) % (ciRefPurgeVentSec - n);
            SetStatus(sz);
        } else {
            SetStatus(Fmt(TranslatedText("Venting for %d of %d s.")) % n % ciRefPurgeVentSec);
        }
        m_rStatusProcess.Wait().WaitTime(CTimeInterval::MilliSec(1000u));
    }
    WaitForValves(m_rStatusProcess);
    EndVent();
}

void CAnalysis::ReferenceChamberPurges() {
    for (int i = 0; i < 4; ++i) {
        StartRefPurge(i);
        Purge(nullptr, true);
        EndRefPurge(i);
    }
}

void CAnalysis::VacPrep(bool fDoInitialWait) {
    const CTimeTimer evacTimer;
    const CTimeInterval finalTime =
        fDoInitialWait ? FinalEvacuationOf(m_anlParam.iVacuumWaitTime) : CTimeInterval(cuiShortFinalEvacMs);
    const SEvacPressures c = EvacPressuresOf(m_rHW.Is100cm3());
    float p = m_rHW.GetPressure();
    do {
        // A reading that is not a number pumps to the lowest target.
        const float flTarget = p - cflEvacStep > c.flStartFinalEvacP ? p - cflEvacStep : c.flStartFinalEvacP;
        m_rHW.SetValves(m_vVacPrepPrTransducerOpen, m_vExpansion);
        WaitForValves(m_rStatusProcess);
        m_rHW.SetValvesAndWaitEvac(m_vVacPrepInitialOpen, flTarget + cflEvacMargin,
                                   m_vVacPrepPrTransducerOpen);
        WatchEvacuation(evacTimer, true);
        WaitForValves(m_rStatusProcess);
        m_rHW.SetValvesAndWaitTime(m_vVacPrepExpandEquilOpen, CTimeInterval(cuiEvacEqualiseMs),
                                   m_vVacPrepExpandEquilOpen);
        WatchEvacuation(evacTimer, true);
        WaitForValves(m_rStatusProcess);
        p = m_rHW.GetPressure();
        // Not a number ends the stepping: the final evacuation and the refill still run.
    } while (p + cflEvacMargin > c.flFinalP);
    m_rHW.SetValvesAndWaitTime(m_vVacPrepFinalOpen, finalTime, m_vVacPrepExpandEquilOpen);
    WatchEvacuation(evacTimer, false);
    WaitForValves(m_rStatusProcess);
    CloseAllValves();
    Fill(m_rHW.GetLastP0() + c.flFillAboveP0, ceFillBoth, nullptr);
    CloseAllValves();
}

void CAnalysis::WatchEvacuation(const CTimeTimer &cEvacTimer, bool fTimeOut) {
    // Also the reading after the step, and how the step ended: the hardware ends a step on a
    // reading that is not finite.
    for (;;) {
        CheckPressureOutOfRange(m_rHW.GetPressure());
        if (!StepRuns())
            return;
        SetStatus(Fmt(TranslatedText("Evacuating for %d s.")) % cEvacTimer.Elapsed().Seconds());
        m_rStatusProcess.Wait().WaitTime(CTimeInterval::MilliSec(1000u));
        if (fTimeOut && cEvacTimer.Elapsed() > cMaximumEvacTime)
            StopAndFail(ceVacPrepFailure, Fmt(TranslatedText("Maximum evacuation time (%d s) exceeded. %s")) %
                                              cMaximumEvacTime.Seconds() % GetCancelString());
    }
}

} // namespace NOperation
