// The sequences of the analysis object: the analysis and its methods, the chamber-volume
// calibration and its check, the insert measurement, the idle purges, and the ending sequence,
// with the expansion cycle and the preparation they share.
#include "operations/analysis.h"

#include "base/fmt.h"
#include "hardware/translatedtext.h"
#include "log-query/logquery.h"
#include "operations/endvalves.h"
#include "operations/operationend.h"
#include "operations/operexceptions.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace NOperation {

using NPyc::NP1P2P0::ceFillReference;
using NPyc::NP1P2P0::ceFillSample;

namespace {

constexpr int ciIdlePurges = 10;
constexpr int ciCalibrationPurges = 20;
// The three volumes reach the hardware object only where IsSimulated() holds. With real hardware
// they have no effect.
constexpr float cflEmptyChamberSimVolume = 0.0f; // cm3
constexpr float cflStandardSimVolume = 6.0f;     // cm3
constexpr float cflSampleSimVolume = 1.0f;       // cm3

// Purges plus cycles expected of a run; the counts come from the user's record.
int UnitsOf(int iPurges, int iCycles) {
    // The sum is formed in 64 bits because both counts may be large: 2147483647 cycles plus 20
    // purges would overflow an int, and here is held at INT_MAX.
    return static_cast<int>(std::clamp<int64_t>(int64_t(iPurges) + iCycles, INT_MIN, INT_MAX));
}

void LogText(const char *cszText) {
    NLogQuery::LogToFileOnly(TranslatedText(cszText), NLogQuery::ceDefaultError);
}

} // namespace

// A value outside the listed cases gives a default-constructed string. The calibration and insert
// sequences pass the result straight to AskOrCancel, so the question is still put and can still be
// canceled.
CStr CAnalysis::PromptText(EInsPrompt ePrompt) {
    switch (ePrompt) {
    case ceInsPromptCup:
        return TranslatedText("Insert the cup.");
    case ceInsPromptCupRef:
        return TranslatedText("Insert the cup and calibration standard.");
    case ceInsPromptCupIns:
        return TranslatedText("Insert the cup and multivolume insert.");
    case ceInsPromptCupRefIns:
        return TranslatedText("Insert the cup, multivolume insert, and calibration standard.");
    case ceInsPromptIns:
        return TranslatedText("Insert the multivolume insert.");
    case ceInsPromptRef:
        return TranslatedText("Insert the calibration standard.");
    default:
        return CStr();
    }
}

// One expansion cycle: read P0, fill and settle for P1, expand and settle for P2, then let the gas
// out. With fCollectPoint false the gas handling is the same and m_flLastP2 is still updated, but
// no point is added; Prepare uses this for its dummy run.
void CAnalysis::Run(bool fCollectPoint) {
    const float flP0 = MeasureP0(false);
    Fill(FillPressure(), ceFillAndTopUp, nullptr);
    // The fill ends with exactly its settle's valves open.
    const float flP1 = Equilibrate(ceEquilibrateP1, fCollectPoint, nullptr,
                                   MarkStep(m_rHW, m_vFillEquil, AllValvesBut(m_vFillEquil)));
    const float flP2 = Equilibrate(ceEquilibrateP2, fCollectPoint, nullptr, SetStepValves(m_vExpansion, {}));
    // The release is done in three separate steps, each waited for, so the vent set is not
    // requested until the bypass step and the closing step are through. Merging them would lose
    // that order.
    m_rHW.SetValves(m_vBypass, {});
    WaitForValves(m_rStatusProcess);
    m_rHW.SetValves({}, m_vMeasureP0Close);
    WaitForValves(m_rStatusProcess);
    m_rHW.SetValves(m_vVentOpen, {});
    WaitForValves(m_rStatusProcess);
    // The pressures were kept from the steps above, while the temperatures and the elapsed time
    // are read here, after the release has begun.
    if (fCollectPoint)
        m_CollectedData.AddPoint(flP0, flP1, flP2, m_rHW.GetTemperature(), m_rHW.GetValveBlockTemperature(),
                                 m_analysisTimer.Elapsed());
    m_flLastP2 = flP2;
}

// The order matters: the initial wait, the one long evacuation, the reference chamber purges, the
// counted purges, and last the dummy run, which has to follow the purges it depends on.
void CAnalysis::Prepare() {
    // The minutes are widened before the multiplication so that a large setting cannot overflow. A
    // setting of 2 gives 120 passes of one second, starting at 2:00; zero or less gives none.
    for (int64_t s = int64_t(m_anlParam.iInitialWaitTime) * 60; s > 0; --s) {
        SetStatus(Fmt(TranslatedText("Waiting for %d:%02d min:sec.")) % (s / 60) % (s % 60));
        m_rStatusProcess.Wait().WaitTime(CTimeInterval::MilliSec(1000u));
    }
    // This evacuation lasts the user's minutes and happens once per run. The loop below uses the
    // short final evacuation instead, so 3 vacuum purges with a wait set make one long and three
    // short evacuations.
    if (m_anlParam.fUseVacuumPrep && m_anlParam.iVacuumWaitTime > 0)
        VacPrep(true);
    // Runs that fill the reference chamber first, or have no purges, skip this. The second run of
    // each calibration pair meets both conditions.
    if (m_anlParam.eFillDirection == ceFillSample && m_anlParam.iNumberOfPurges > 0 &&
        !m_anlParam.fUseVacuumPrep)
        ReferenceChamberPurges();
    for (int i = 0; i < m_anlParam.iNumberOfPurges; ++i) {
        StartPurge(i);
        if (m_anlParam.fUseVacuumPrep)
            VacPrep(false);
        else
            Purge(nullptr, false);
        EndPurge(i);
    }
    if (NeedsDummyRunAfterPurge())
        Run(false);
}

// Works on the fill direction, purge count and valve sets as they stand, so callers set those and
// call StartRun first. Completion is tested before each cycle, and Prepare runs again on every
// call.
void CAnalysis::RunAnalysis() {
    CloseAllValves();
    Prepare();
    for (int i = 0; !IsAnalysisComplete(); ++i) {
        StartCycle(i);
        Run(true);
        EndCycle(i);
    }
}

// The ending that RunSequence hands to RunThenEnd. It drops any pending valve step before giving
// new valve commands, and releases the held messages on both of its paths.
void CAnalysis::Terminate() {
    SStatus &r = m_rStatusProcess.GetData();
    r.iRefPurge = r.iRefPurgeNum;
    r.iPurge = r.iPurgeNum;
    r.iCycle = r.iCycleNum;
    r.fIsTerminating = true;
    r.fIsWaitingSkip = false;
    CancelSetValvesAndWait();
    CHeldMessages &rHeld = m_rStatusProcess.Held();
    // After a hardware error no venting is attempted: the user gets the messages and the function
    // returns before the valve commands below.
    if (m_rHW.HasHWError()) {
        rHeld.TellHeld();
        return;
    }
    m_rHW.SetLEDState(CHWProcess::ceLEDAnalysis);
    CloseAllValves();
    SetValvesUnlessEndInError(m_rHW, m_rStatusProcess, m_vVentOpen, m_vMeasureP0Close);
    // The chambers vent while the user is told why the operation ends.
    rHeld.TellHeld();
    Equilibrate(ceEquilibrateVent, true, nullptr);
    CloseAllValves();
}

void CAnalysis::RunSequence(const std::function<void()> &fcnSequence, const char *cszCompleted,
                            const char *cszCanceled, const char *cszError) {
    RunThenEnd(m_rStatusProcess, {cszCompleted, cszCanceled, cszError}, fcnSequence, [this] { Terminate(); });
}

// Cancel becomes an exception, so the rest of the sequence is abandoned without each caller
// testing an answer.
void CAnalysis::AskOrCancel(const CStr &cszQuestion) {
    if (NLogQuery::OKCancel(cszQuestion, 0, NLogQuery::ceDefaultError).IsCancel())
        throw cancel_exception();
}

void CAnalysis::Analyze() {
    RunSequence(
        [this] {
            CloseAllValves();
            // Method B measures twice, with the sample cut in between. Both runs purge and cycle
            // alike, so 5 purges and 10 cycles give expected counts of {15, 15}.
            const size_t uiRuns = m_anlParam.eAnalysisMethod == ceMethodB ? 2 : 1;
            m_viExpectedCycles.assign(uiRuns,
                                      UnitsOf(m_anlParam.iNumberOfPurges, m_anlParam.iNumberOfCycles));
            m_viActualCycles.assign(uiRuns, 0);
            LogText("Analysis started.");
            if (m_rHW.IsSimulated())
                m_rHW.SetSimSampleVolume(cflSampleSimVolume);
            m_rHW.SetLEDState(CHWProcess::ceLEDAnalysis);
            m_analysisTimer.Reset();
            UpdateValveSets();
            StartRun(0);
            SetTempAndWaitForStable(m_anlParam.flAnalysisTemperatureC, CTimeInterval());
            RunAnalysis();
            // This leaves only the lambda; the ending passed to RunThenEnd is not bypassed by it.
            if (m_anlParam.eAnalysisMethod != ceMethodB)
                return;
            // The chamber is vented and shut before the user is asked to take the sample out,
            // since the cycles leave it in use with gas.
            m_rHW.SetValves(m_vVentOpen, m_vMeasureP0Close);
            Equilibrate(ceEquilibrateVent, true, nullptr);
            CloseAllValves();
            m_rHW.SetLEDState(CHWProcess::ceLEDWaitingForUser);
            // AskOrCancel is not used because a cancel here also writes a line to the sample log
            // before throwing the same exception.
            if (NLogQuery::OKCancel(TranslatedText("Extract sample, cut, and reinsert."), 0,
                                    NLogQuery::ceDefaultError)
                    .IsCancel()) {
                NLogQuery::SampleLog(TranslatedText("User canceled operation."), NLogQuery::ceDefaultError);
                throw cancel_exception();
            }
            m_rHW.SetLEDState(CHWProcess::ceLEDAnalysis);
            StartRun(1);
            RunAnalysis();
        },
        "Analysis completed.", "Analysis canceled.", "Analysis error.");
}

// A full calibration makes all four runs, a check only the last two. The check keeps four slots in
// the count vectors, so run numbers 2 and 3 mean the same in both.
void CAnalysis::VolumeCalibration(bool fIsCheck) {
    // Runs 0 and 1 on the empty chamber, 2 and 3 with the standard; each pair fills the sample
    // chamber first, then the reference chamber.
    const auto SetRunKind = [this](NPyc::NP1P2P0::EFillDirection eDirection, int iPurges) {
        m_anlParam.eFillDirection = eDirection;
        m_anlParam.iNumberOfPurges = iPurges;
        // The valve sets must be rebuilt after the direction changes, or the next run would work
        // with those of the previous direction.
        UpdateValveSets();
    };
    RunSequence(
        [&] {
            CloseAllValves();
            const int n = m_anlParam.iNumberOfCycles;
            const int iFirstRun = UnitsOf(ciCalibrationPurges, n);
            // With 10 cycles this is {30, 10, 30, 10} for a calibration and {0, 0, 30, 10} for a
            // check. The 20 purges count only in the first run of a pair.
            m_viExpectedCycles = {fIsCheck ? 0 : iFirstRun, fIsCheck ? 0 : n, iFirstRun, n};
            m_viActualCycles.assign(4, 0);
            LogText(fIsCheck ? "Volume calibration check started." : "Volume calibration started.");
            m_analysisTimer.Reset();
            if (!fIsCheck) {
                StartRun(0);
                m_rHW.SetLEDState(CHWProcess::ceLEDWaitingForUser);
                AskOrCancel(TranslatedText("Make sure the sample chamber is empty."));
                m_rHW.SetLEDState(CHWProcess::ceLEDAnalysis);
                if (m_rHW.IsSimulated())
                    m_rHW.SetSimSampleVolume(cflEmptyChamberSimVolume);
                SetRunKind(ceFillSample, ciCalibrationPurges);
                SetTempAndWaitForStable(m_anlParam.flAnalysisTemperatureC, CTimeInterval());
                RunAnalysis();
                // The chamber stays closed between the runs of a pair, so the second takes no
                // purges. Any initial wait or long evacuation set in the parameters still runs
                // again through Prepare.
                SetRunKind(ceFillReference, 0);
                StartRun(1);
                RunAnalysis();
            }
            m_rHW.SetLEDState(CHWProcess::ceLEDAnalysis);
            SetRunKind(ceFillSample, ciCalibrationPurges);
            StartRun(2);
            // Only a full calibration has just run cycles, so only it vents before the user opens
            // the chamber for the standard.
            if (!fIsCheck) {
                m_rHW.SetValves(m_vVentOpen, m_vMeasureP0Close);
                Equilibrate(ceEquilibrateVent, true, nullptr);
                CloseAllValves();
            }
            m_rHW.SetLEDState(CHWProcess::ceLEDWaitingForUser);
            AskOrCancel(PromptText(m_anlParam.eInsPrompt));
            m_rHW.SetLEDState(CHWProcess::ceLEDAnalysis);
            if (m_rHW.IsSimulated())
                m_rHW.SetSimSampleVolume(cflStandardSimVolume);
            // Unlike the empty-chamber runs, this wait adds cVolCalDelay after the temperature is
            // stable, as the user has just put something in the chamber.
            SetTempAndWaitForStable(m_anlParam.flAnalysisTemperatureC, cVolCalDelay);
            RunAnalysis();
            SetRunKind(ceFillReference, 0);
            StartRun(3);
            RunAnalysis();
        },
        fIsCheck ? "Volume calibration check complete." : "Volume calibration complete.",
        fIsCheck ? "Volume calibration check canceled." : "Volume calibration canceled.",
        fIsCheck ? "Volume calibration check error." : "Volume calibration error.");
}

// Two runs over the same inserts: sample chamber first with 20 purges, then reference chamber
// first with none. The user is asked once, before both.
void CAnalysis::InsertMeasurement() {
    RunSequence(
        [this] {
            CloseAllValves();
            const int n = m_anlParam.iNumberOfCycles;
            m_viExpectedCycles = {UnitsOf(ciCalibrationPurges, n), n};
            m_viActualCycles = {0, 0};
            LogText("Insert measurement started.");
            m_analysisTimer.Reset();
            StartRun(0);
            m_rHW.SetLEDState(CHWProcess::ceLEDWaitingForUser);
            AskOrCancel(PromptText(m_anlParam.eInsPrompt));
            m_rHW.SetLEDState(CHWProcess::ceLEDAnalysis);
            if (m_rHW.IsSimulated()) {
                double dVolume = cflSampleSimVolume;
                // The simulated volume is the sample plus each insert: inserts of 2 and 3 cm3 give
                // 1 + 2 + 3 = 6. NumInserts supplies the loop bound for the array index.
                for (int i = 0; i < NumInserts(m_anlParam.iNumInserts); ++i)
                    dVolume += m_anlParam.asInsert[static_cast<size_t>(i)].dVolume;
                m_rHW.SetSimSampleVolume(static_cast<float>(dVolume));
            }
            SetTempAndWaitForStable(m_anlParam.flAnalysisTemperatureC, cInsMeasDelay);
            // These must be set before RunAnalysis, whose Prepare reads the purge count and the
            // direction.
            m_anlParam.iNumberOfPurges = ciCalibrationPurges;
            m_anlParam.eFillDirection = ceFillSample;
            UpdateValveSets();
            RunAnalysis();
            m_anlParam.eFillDirection = ceFillReference;
            m_anlParam.iNumberOfPurges = 0;
            UpdateValveSets();
            StartRun(1);
            RunAnalysis();
        },
        "Insert measurement complete.", "Insert measurement canceled.", "Insert measurement error.");
}

// Runs outside RunSequence, so neither its messages nor Terminate apply, and an exception goes to
// the caller. Each purge ends by closing all valves, which is also the state left after the last
// one.
void CAnalysis::IdlePurge() {
    CloseAllValves();
    for (int i = 0; i < ciIdlePurges; ++i)
        Purge(nullptr, false);
}

} // namespace NOperation
