#pragma once
// CAnalysis: one gas-expansion operation of the instrument: an analysis, a chamber-volume
// calibration or its check, an insert measurement, the idle process's background purges, the
// atmospheric pressure at start-up, and the filling and temperature steps that the service
// operations borrow. A start handler makes it on the stack with the hardware (the hardware process
// object, or any hardware port) and the status process of its own process, runs one sequence and
// destroys it. Every step runs in the calling process; its waits serve that process's event loop,
// so a cancel request throws cancel_exception out of whatever wait runs. A failure while gas may
// flow (a reading that is not finite, an overrange, a fill's or an evacuation's time limit, a
// step that the hardware ended on a reading that is not finite) closes the valves, holds its
// message in the status process (heldmessages.h) and throws error_exception; Terminate tells the
// held messages once its vent is open. A step that only vents is never cut short by a reading: it
// vents on and fails once it has vented (pressureguard.h). A failure at rest (the temperature, an
// equilibration) posts its message and throws. The destructor posts nothing and moves no valve.
//
// Pressures are absolute (psia) unless named gauge (psig, from the last P0); temperatures in
// degrees C. Status counters and texts go to the status process's block under its data lock.
//
// Process-wide: ms_startupTimer, the instrument's start-up stopwatch, runs from the loading of the
// library; a forked child inherits its reading, and the operation process restarts it at its start.

#include "base/cstr.h"
#include "base/timeinterval.h"
#include "base/timetimer.h"
#include "num/numsmoothsg.h"
#include "operations/boardclock.h"
#include "operations/collecteddata.h"
#include "operations/hwport.h"
#include "operations/pressureguard.h"
#include "operations/sharedstatusprocess.h"
#include "operations/stepreading.h"
#include "records/operenums.h"
#include "records/operparameters.h"
#include "records/operstatus.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CHWProcess;

namespace NOperation {

// Put in front of every status text of a step, when set.
using fcnStatusPrefix = std::function<CStr()>;

class CPrePurge;

// The fills of Fill: which valve sets fill and follow, and how many tries.
enum EFillType : int32_t {
    ceFillPurge,       // purges
    ceFillRef,         // the reference chamber (leak test)
    ceFillRefShort,    // the reference chamber, ended after 20 s (reference purges)
    ceFillSampVentRef, // the sample chamber with the reference chamber vented (leak test)
    ceFillBoth,        // both chambers (evacuation preparation, leak test)
    ceFillAndTopUp     // the P1 fill of a cycle: up to 7 tries
};

// The equilibrations of Equilibrate.
enum EEquilAction : uint16_t {
    ceEquilibrateInitialP0,   // the first P0 after start-up
    ceEquilibrateP0,          // P0 of a cycle
    ceEquilibrateP1,          // P1 after the fill
    ceEquilibrateP2,          // P2 after the expansion
    ceEquilibrateInitialVent, // venting before the first P0
    ceEquilibratePurgeVent,   // venting after a purge fill
    ceEquilibrateVent         // venting before a P0 or at the end
};

class CAnalysis {
public:
    // The instrument's start-up stopwatch: the temperature wait reads and suspends it.
    static CTimeTimer ms_startupTimer;

    static inline const CTimeInterval cStartupWait = CTimeInterval(1800000u);
    static inline const CTimeInterval cVolCalDelay = CTimeInterval(900000u);
    static inline const CTimeInterval cInsMeasDelay = CTimeInterval(300000u);
    static inline const CTimeInterval cMaximumFillTime = CTimeInterval(300000u);
    static inline const CTimeInterval cMaximumFillRefTime = CTimeInterval(20000u);
    static inline const CTimeInterval cMaximumEvacTime = CTimeInterval(600000u);

    // Each kind on the hardware process object or on any hardware port (which must outlive the
    // object). A record from outside is taken as it comes: its gas name is read within its 32
    // bytes, its insert count held to the three inserts, its counts checked where they are used.
    CAnalysis(EAnalysisContext eContext, const SAnalysisParameters &cParam, CHWProcess &rHW,
              CSharedStatusProcess &rStatus);
    CAnalysis(EAnalysisContext eContext, const SAnalysisParameters &cParam, CHWPort &rHW,
              CSharedStatusProcess &rStatus);
    CAnalysis(const SAnalysisParameters &cParam, CHWProcess &rHW, CSharedStatusProcess &rStatus);
    CAnalysis(const SAnalysisParameters &cParam, CHWPort &rHW, CSharedStatusProcess &rStatus);
    CAnalysis(const SVolumeCalibrationParameters &cParam, CHWProcess &rHW, CSharedStatusProcess &rStatus);
    CAnalysis(const SVolumeCalibrationParameters &cParam, CHWPort &rHW, CSharedStatusProcess &rStatus);
    CAnalysis(const SInsertMeasurementParameters &cParam, CHWProcess &rHW, CSharedStatusProcess &rStatus);
    CAnalysis(const SInsertMeasurementParameters &cParam, CHWPort &rHW, CSharedStatusProcess &rStatus);
    CAnalysis(const SIdlePurgeAnlParameters &cParam, CHWProcess &rHW, CSharedStatusProcess &rStatus);
    CAnalysis(const SIdlePurgeAnlParameters &cParam, CHWPort &rHW, CSharedStatusProcess &rStatus);
    // The atmospheric pressure at start-up.
    CAnalysis(CHWProcess &rHW, CSharedStatusProcess &rStatus);
    CAnalysis(CHWPort &rHW, CSharedStatusProcess &rStatus);
    CAnalysis(const SOtherOperationParameters &cParam, CHWProcess &rHW, CSharedStatusProcess &rStatus);
    CAnalysis(const SOtherOperationParameters &cParam, CHWPort &rHW, CSharedStatusProcess &rStatus);
    CAnalysis(const CAnalysis &) = delete;
    CAnalysis &operator=(const CAnalysis &) = delete;

    CHWPort &GetHW() { return m_rHW; }
    CSharedStatusProcess &GetStatusProcess() { return m_rStatusProcess; }
    // The points and curves of the operation so far.
    CCollectedData &CollectedData() { return m_CollectedData; }

    // The status text of this operation's block, and of any status process's block: at most its
    // first 191 bytes.
    void SetStatus(const CStr &cszText);
    static void SetStatus(CSharedStatusProcess &rStatus, const CStr &cszText);

    // Status counters, each under the data lock; all but the reference purges' update the
    // fraction complete.
    void StartRun(int iRun);
    void StartPurge(int i);
    void EndPurge(int i);
    void StartCycle(int i);
    void EndCycle(int i);
    void StartRefPurge(int i);
    void EndRefPurge(int i);
    // Under the caller's lock: the fraction complete from the units done and expected per run.
    // Nothing without expectations (idle purges, initialisation, service operations).
    void UpdateFractionDone(SStatus &rStatus);
    void SetCount(int SStatus::*piCount, int SStatus::*piNum, int i, bool fDone, int iNum,
                  bool fUpdateFraction);

    // The text that ends the failure messages of this kind of operation.
    CStr GetCancelString() const;
    // The valve sets from the working fill direction: ceFillSample, or the reference chamber's
    // sets for any other value.
    void UpdateValveSets();
    // The cycle counts of methods D and E; at least one cycle.
    void AdjustNumberOfCycles();
    // The current run has its cycles (at least iNumberOfCycles points, so a count of 0 or less
    // ends at once), or its run precision.
    bool IsAnalysisComplete() const;
    // After purges a conditioning cycle, except for methods D and E.
    bool NeedsDummyRunAfterPurge() const;
    void CloseAllValves();
    // Ends the hardware's valve-and-wait step and waits up to 1000 ms for it to stop.
    void CancelSetValvesAndWait();

    // The absolute fill pressure of the next expansion cycle.
    float FillPressure();
    // Fills to the absolute pressure flPressure by the fill type's valve sets and tries.
    void Fill(float flPressure, EFillType eType, const fcnStatusPrefix &fcnPrefix);
    // Waits for a stable pressure on the smooth channel and returns it (the fast channel is back
    // on every exit), from a window of samples a whole second apart (gridsampler.h), made from
    // the step's own readings: the record's reading at the start and each new one, timed when they
    // came (the record looked at every 100 ms); or with a measuring step's mark the readings that
    // stand for the step (the bypass the equilibration opens included), timed as CStepTimes takes
    // them (by the board's tick, or where it cannot be trusted as the looks bound them, each with
    // its doubt), its seconds counted from the moment the board took its valves; the board's noise
    // as its earlier measuring steps showed it. An equilibration ended by its rate, and the initial
    // actions, end on a full window; a fixed-interval P1 or P2 ends at the second max(interval,
    // window), on its window's value at the centre, once the readings after a gap in the window
    // reach as far as its bound needs (CGridSampler::CentreValue; the status says the step waits for
    // them). A marked step with no such reading for 30 s fails the operation
    // (error_exception(ceEquilibrationFailure)), so does a fixed interval whose window's value its
    // readings do not pin. fCollectPoint: the samples may be recorded as the next point's curve,
    // each at its own moment.
    float Equilibrate(EEquilAction eAction, bool fCollectPoint, const fcnStatusPrefix &fcnPrefix,
                      std::optional<SStepMark> oStep = std::nullopt);
    // A fixed-interval P1's or P2's value at the interval's second iSecond; none fails the operation
    // with the message that its readings were too few.
    float FixedIntervalValue(EEquilAction eAction, std::optional<double> odValue, int iSecond);
    // Sets the valves of a measuring step (SetValves) and marks the step for its equilibration.
    SStepMark SetStepValves(const TValveVector &cvOpen, const TValveVector &cvClose);
    // Vents, measures and stores P0; fInitial for the first after start-up.
    float MeasureP0(bool fInitial);
    float MeasureInitialP0();
    // The overrange guard, with every pressure reading of the steps: the third consecutive reading
    // above 36.7 psia fails the operation, so does a reading that is not finite (a hardware
    // fault) at once; the valves are closed before the failure is told (StopAndFail).
    void CheckPressureOutOfRange(float flPressure);
    // Whether the step sent last still runs; a step that the hardware ended on a reading that is
    // not finite fails the operation as such a reading does.
    bool StepRuns();

    // The equilibration rate of a full window of 1 s samples: max(|d1|, 2 |d2|) per minute; 0
    // while the window is not full.
    static double EquilibrationRate(const CNumSmoothSG &cSmoother);

    // One purge: fill by the purge fill and vent until the pressure settles; or, fIsRefPurge, fill
    // the reference chamber 19.5 psi above P0 and vent it for 3 s. Leaves every valve closed.
    void Purge(const fcnStatusPrefix &fcnPrefix, bool fIsRefPurge);
    // Four reference purges, counted in the status.
    void ReferenceChamberPurges();
    // Pumps the chambers down step by step, evacuates them (iVacuumWaitTime minutes when
    // fDoInitialWait, else 120 s) and refills both slightly above P0. Fails when the steps take
    // more than 600 s.
    void VacPrep(bool fDoInitialWait);

    // Sets the block temperature target and waits for it to be stable, then for the rest of the
    // instrument's 30 min start-up and for waitAfterStable (both skippable). Pre-purges run while
    // it waits when the parameters ask for them.
    void SetTempAndWaitForStable(float flTemperature, CTimeInterval waitAfterStable);

    // The sequences. Each ends by Terminate, also when canceled or failed, and logs how it ended.
    void Analyze();
    void VolumeCalibration(bool fIsCheck);
    void InsertMeasurement();
    // Ten purges with the idle settings; the caller terminates.
    void IdlePurge();
    // Ends every sequence: counters to their totals, no more user cancels, the chambers vented
    // and closed (nothing moves when the hardware reports an error). The held messages are told
    // once the vent is open. A cancel of the hardware's for a reason of its own while it runs lets
    // it run on; a hardware error that comes meanwhile stops it (its cancel), and no valve opens
    // from the error on (endvalves.h).
    void Terminate();
    // The preparation and the counted cycles of one run.
    void RunAnalysis();
    // Initial wait, evacuation preparation, purges and the conditioning cycle of one run.
    void Prepare();
    // One expansion cycle; fCollectPoint false conditions the chambers and records nothing.
    void Run(bool fCollectPoint);
    // The question before a run with the chamber loaded; empty (nothing asked) for none or an
    // unknown value.
    static CStr PromptText(EInsPrompt ePrompt);

protected:
    // Valve sets opened and closed by the steps; see UpdateValveSets.
    TValveVector m_vVentOpen;
    TValveVector m_vVacPrepPrTransducerOpen;
    TValveVector m_vVacPrepInitialOpen;
    TValveVector m_vVacPrepExpandEquilOpen;
    TValveVector m_vVacPrepFinalOpen;
    TValveVector m_vFillBothPreOpen;
    TValveVector m_vFillBothPostOpen;
    TValveVector m_vFillSampVentRefPreOpen;
    TValveVector m_vFillSampVentRefPostOpen;
    TValveVector m_vFillPurgePreOpen;
    TValveVector m_vFillPurgePostOpen;
    TValveVector m_vFillOpen;
    TValveVector m_vFillEquil;
    TValveVector m_vFillRefChamber;
    TValveVector m_vVentRefChamber;
    TValveVector m_vMeasureP0Close;
    TValveVector m_vBypass;
    TValveVector m_vExpansion;
    TValveVector m_vReference;
    TValveVector m_vVent;
    TValveVector m_vAllValves;
    // Per run: purges plus cycles expected, and done so far.
    std::vector<int> m_viExpectedCycles;
    std::vector<int> m_viActualCycles;
    // The working copy of the parameters; the sequences change it between runs.
    SAnalysisParameters m_anlParam;
    // P2 of the last expansion cycle; 0 before the first.
    float m_flLastP2 = 0.0f;

private:
    CAnalysis(EAnalysisContext eContext, const SAnalysisParameters &cParam, std::unique_ptr<CHWPort> pOwnPort,
              CHWPort *pPort, CSharedStatusProcess &rStatus);

    // Watches a try to flFillP of the fill to flPressure (the status shows the fill's pressure): true
    // when it ended by a tolerated time limit, false when the hardware's step ended. A time limit
    // reached near the pressure, on a reading the board gave in the last second, leaves its warning
    // in rszWarning, to be told once the inlet is shut; otherwise the limit fails the fill.
    bool WatchFill(float flFillP, float flPressure, EFillType eType, float flLastP0,
                   const CTimeTimer &fillTimer, const fcnStatusPrefix &fcnPrefix, CStr &rszWarning);
    // The hardware state's pressure reading, noted with the moment it was seen (ms on
    // m_operationClock, into *puiSeenMs when given) for the board's clock: every look of the
    // operation's steps at the record goes through here.
    SPressureReading LookAtReading(uint32_t *puiSeenMs = nullptr);
    // Keeps what a measuring step's readings showed of the board's noise, for its later steps.
    void LearnNoise(const std::vector<double> &cvdMisses);
    // Lets the filled chamber settle for 1 s with the post-fill valves; returns the pressure it
    // settled at, from a reading that the board gave during or after the settle. A board that gives
    // none within the fill's time limit fails the fill as that limit does.
    float SettleFill(const TValveVector &cvPost, float flPressure, float flLastP0,
                     const CTimeTimer &fillTimer, const fcnStatusPrefix &fcnPrefix);
    // The fill's time limit: "Maximum fill time (300 s) exceeded. ..." (with a hint at the vent when
    // the last P0 is high), then StopAndFail with ceFillFailure.
    [[noreturn]] void FailFillTime(float flLastP0);
    void ShowFillStatus(float flPressure, float flLastP0, const CTimeTimer &fillTimer,
                        const fcnStatusPrefix &fcnPrefix);
    // Posts and sample-logs the text.
    static void PostAndSampleLog(const CStr &cszText);
    // Ends the operation on a failure of its own: the instrument at rest first (the hardware's
    // step ended, every valve closed), the texts held to be posted and sample-logged once the end
    // vents (cszKey: which of them are the same message, heldmessages.h), then
    // error_exception(eError).
    [[noreturn]] void StopAndFail(EError eError, const CStr &cszText, const CStr &cszMore = CStr(),
                                  const std::string &cszKey = std::string());
    // A failed reading's text, then StopAndFail.
    [[noreturn]] void FailReading(const CPressureGuard::SFailure &csFailure);
    // After a step that only vents: the failure its readings noted, if any (FailReading).
    void EndVent();
    // Watches an evacuation step: with fTimeOut, fails once the stopwatch passes 600 s.
    void WatchEvacuation(const CTimeTimer &cEvacTimer, bool fTimeOut);
    // Waits up to waitTime unless skipped (then posts the skip text) or simulated.
    void SkippableWait(CTimeInterval waitTime, const CStr &cszSkipped, CPrePurge &rPrePurge);
    // Asks the question; Cancel throws cancel_exception.
    void AskOrCancel(const CStr &cszQuestion);
    // Runs a sequence, then terminates whatever way it ended, logs its line and throws on
    // (operationend.h).
    void RunSequence(const std::function<void()> &fcnSequence, const char *cszCompleted,
                     const char *cszCanceled, const char *cszError);

    const EAnalysisContext m_eContext;
    std::unique_ptr<CHWPort> m_pOwnPort; // the port of a hardware process object
    CHWPort &m_rHW;
    CSharedStatusProcess &m_rStatusProcess;
    CTimeTimer m_analysisTimer;
    // The operation's own clock, never reset, and the board's tick learned against it from every
    // reading the operation's steps look at.
    CTimeTimer m_operationClock;
    CBoardClock m_boardClock;
    // The noise misses of the board's latest measuring steps (CReadingNoise::NoiseMisses).
    std::vector<double> m_vdBoardMisses;
    CPressureGuard m_guard;
    // The fill warning about an unreachable pressure is posted once per operation under it.
    int m_iPressureWarningPostID;
    // The fill warnings held so far.
    int m_iFillWarnings = 0;
    CCollectedData m_CollectedData;
};

// Lets a valve change take effect: 120 ms on the process's event loop, requests served.
void WaitForValves(CSharedStatusProcess &rStatus);

} // namespace NOperation
