// The analysis object itself: construction by kind, valve sets, cycle counts, status counters and
// the small steps that the sequences share.
#include "operations/analysis.h"

#include "hardware/translatedtext.h"
#include "log-query/logquery.h"
#include "operations/hwprocessport.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <numeric>

namespace NOperation {

using NPyc::NP1P2P0::ceFillSample;

CTimeTimer CAnalysis::ms_startupTimer;

namespace {

// These overloads bring each kind of operation into the one record that the sequences work from; a
// field not set here keeps the default of SAnalysisParameters.
SAnalysisParameters RecordOf(const SVolumeCalibrationParameters &c) {
    SAnalysisParameters r;
    r.uiAnlID = c.uiCalID;
    r.eInsPrompt = c.eInsPrompt;
    r.flAnalysisTemperatureC = c.flCalibrationTemperatureC;
    // A calibration has a single fill pressure, which serves its purges and its cycles alike.
    r.flPurgeFillPressureGauge = r.flCycleFillPressureGauge = c.flFillPressureGauge;
    r.iNumberOfPurges = 20;
    r.szGasName = c.szGasName;
    return r;
}

// As for a calibration, with the inserts and the chamber calibration added, which the constructor
// hands on to the collected data.
SAnalysisParameters RecordOf(const SInsertMeasurementParameters &c) {
    SAnalysisParameters r;
    r.uiAnlID = c.uiOperID;
    r.eInsPrompt = c.eInsPrompt;
    r.flAnalysisTemperatureC = c.flAnalysisTemperatureC;
    r.flPurgeFillPressureGauge = r.flCycleFillPressureGauge = c.flFillPressureGauge;
    r.iNumberOfPurges = 20;
    r.iNumInserts = c.iNumInserts;
    r.asInsert = c.asInsert;
    r.szGasName = c.szGasName;
    r.sChamberCal = c.sChamberCal;
    return r;
}

// Only the fill direction, the purge pressure and the equilibration settings matter here; no
// identifier, gas name or cycle count is carried over.
SAnalysisParameters RecordOf(const SIdlePurgeAnlParameters &c) {
    SAnalysisParameters r;
    r.eFillDirection = c.ceFillDirection;
    r.flPurgeFillPressureGauge = c.flIdlePurgeFillPressureGauge;
    r.eP1_P2_EndBy = c.ceP1_P2_EndBy;
    r.flEquilibrationRate = c.cflEquilibrationRate;
    return r;
}

SAnalysisParameters RecordOf(const SOtherOperationParameters &c) {
    SAnalysisParameters r;
    r.fDoPrePurges = c.cfDoPrePurges;
    return r;
}

// The inserts the record uses: never more than the three it holds, whatever its count says.
std::vector<NPyc::NP1P2P0::SInsertCalibration> InsertsOf(const SAnalysisParameters &c) {
    return {c.asInsert.begin(), c.asInsert.begin() + NumInserts(c.iNumInserts)};
}

// A cycle count worked out in single precision: an out-of-range float has no int, so it is held
// to 1..INT_MAX first (not a number: 1).
int CountOf(float flCount) {
    // Written as a negation because every comparison with a not-a-number is false: a plain flCount
    // < 1.0f would let it through to the cast.
    if (!(flCount >= 1.0f))
        return 1;
    // INT_MAX has no exact float and rounds up to 2147483648. With >= that value is caught here,
    // and the largest float left for the cast is 2147483520, which fits an int.
    if (flCount >= static_cast<float>(INT_MAX))
        return INT_MAX;
    return static_cast<int>(flCount);
}

} // namespace

// The other constructors end here with exactly one of pOwnPort and pPort set. m_rHW refers to the
// given port or to the owned one, so m_pOwnPort must stay declared before m_rHW: members are
// initialized in the order of declaration. The collected data are built from the record as given,
// before the working copy is adjusted below.
CAnalysis::CAnalysis(EAnalysisContext eContext, const SAnalysisParameters &cParam,
                     std::unique_ptr<CHWPort> pOwnPort, CHWPort *pPort, CSharedStatusProcess &rStatus)
    : m_anlParam(cParam), m_eContext(eContext), m_pOwnPort(std::move(pOwnPort)),
      m_rHW(pPort ? *pPort : *m_pOwnPort), m_rStatusProcess(rStatus),
      m_iPressureWarningPostID(NLogQuery::GetNextPostID()),
      m_CollectedData(eContext, cParam.uiAnlID, cParam.fUseRunPrecision, cParam.flRunPrecisionTolerance,
                      cParam.iP1EquilibrationDataPoints, cParam.iP2EquilibrationDataPoints,
                      CStr(GasName(cParam.szGasName)), cParam.sChamberCal, InsertsOf(cParam)) {
    // Run precision belongs to the standard method; methods A to E run all their cycles.
    if (m_anlParam.eAnalysisMethod != ceStandardAnalysis)
        m_anlParam.fUseRunPrecision = false;
    AdjustNumberOfCycles();
    UpdateValveSets();
}

// For a hardware process object the analysis makes and owns the port that wraps it.
CAnalysis::CAnalysis(EAnalysisContext eContext, const SAnalysisParameters &cParam, CHWProcess &rHW,
                     CSharedStatusProcess &rStatus)
    : CAnalysis(eContext, cParam, std::make_unique<CHWProcessPort>(rHW), nullptr, rStatus) {}
// Here the port is only borrowed, so nothing is owned and the caller keeps it alive.
CAnalysis::CAnalysis(EAnalysisContext eContext, const SAnalysisParameters &cParam, CHWPort &rHW,
                     CSharedStatusProcess &rStatus)
    : CAnalysis(eContext, cParam, nullptr, &rHW, rStatus) {}
CAnalysis::CAnalysis(const SAnalysisParameters &cParam, CHWProcess &rHW, CSharedStatusProcess &rStatus)
    : CAnalysis(ceAnalysis, cParam, rHW, rStatus) {}
CAnalysis::CAnalysis(const SAnalysisParameters &cParam, CHWPort &rHW, CSharedStatusProcess &rStatus)
    : CAnalysis(ceAnalysis, cParam, rHW, rStatus) {}
CAnalysis::CAnalysis(const SVolumeCalibrationParameters &cParam, CHWProcess &rHW,
                     CSharedStatusProcess &rStatus)
    : CAnalysis(ceCalibration, RecordOf(cParam), rHW, rStatus) {}
CAnalysis::CAnalysis(const SVolumeCalibrationParameters &cParam, CHWPort &rHW, CSharedStatusProcess &rStatus)
    : CAnalysis(ceCalibration, RecordOf(cParam), rHW, rStatus) {}
CAnalysis::CAnalysis(const SInsertMeasurementParameters &cParam, CHWProcess &rHW,
                     CSharedStatusProcess &rStatus)
    : CAnalysis(ceMeasureInsert, RecordOf(cParam), rHW, rStatus) {}
CAnalysis::CAnalysis(const SInsertMeasurementParameters &cParam, CHWPort &rHW, CSharedStatusProcess &rStatus)
    : CAnalysis(ceMeasureInsert, RecordOf(cParam), rHW, rStatus) {}
CAnalysis::CAnalysis(const SIdlePurgeAnlParameters &cParam, CHWProcess &rHW, CSharedStatusProcess &rStatus)
    : CAnalysis(ceIdlePurge, RecordOf(cParam), rHW, rStatus) {}
CAnalysis::CAnalysis(const SIdlePurgeAnlParameters &cParam, CHWPort &rHW, CSharedStatusProcess &rStatus)
    : CAnalysis(ceIdlePurge, RecordOf(cParam), rHW, rStatus) {}
// Initialization has no parameters of its own and runs on a default record.
CAnalysis::CAnalysis(CHWProcess &rHW, CSharedStatusProcess &rStatus)
    : CAnalysis(ceInitialization, SAnalysisParameters(), rHW, rStatus) {}
CAnalysis::CAnalysis(CHWPort &rHW, CSharedStatusProcess &rStatus)
    : CAnalysis(ceInitialization, SAnalysisParameters(), rHW, rStatus) {}
CAnalysis::CAnalysis(const SOtherOperationParameters &cParam, CHWProcess &rHW, CSharedStatusProcess &rStatus)
    : CAnalysis(ceOtherOper, RecordOf(cParam), rHW, rStatus) {}
CAnalysis::CAnalysis(const SOtherOperationParameters &cParam, CHWPort &rHW, CSharedStatusProcess &rStatus)
    : CAnalysis(ceOtherOper, RecordOf(cParam), rHW, rStatus) {}

void CAnalysis::SetStatus(const CStr &cszText) { SetStatus(m_rStatusProcess, cszText); }

void CAnalysis::SetStatus(CSharedStatusProcess &rStatus, const CStr &cszText) {
    rStatus.SetStatusText(cszText);
}

// Resets the counters for a new run. A count of -1 means that nothing of its kind has begun;
// UpdateFractionDone takes it as 0, so the run's entry in m_viActualCycles starts again from 0.
void CAnalysis::StartRun(int iRun) {
    m_CollectedData.StartRun(iRun);
    const CProcessLock lock = m_rStatusProcess.Lock();
    SStatus &r = m_rStatusProcess.GetData();
    r.iRun = iRun;
    r.iRefPurge = -1;
    r.iRefPurgeNum = 0;
    r.iPurge = -1;
    r.iPurgeNum = m_anlParam.iNumberOfPurges;
    r.iCycle = -1;
    r.iCycleNum = m_anlParam.iNumberOfCycles;
    UpdateFractionDone(r);
}

// Start shows the steps finished so far and end shows one more: StartPurge(0) gives 0, EndPurge(0)
// gives 1, and StartPurge(1) leaves it at 1.
void CAnalysis::StartPurge(int i) {
    SetCount(&SStatus::iPurge, &SStatus::iPurgeNum, i, false, m_anlParam.iNumberOfPurges, true);
}

void CAnalysis::EndPurge(int i) {
    SetCount(&SStatus::iPurge, &SStatus::iPurgeNum, i, true, m_anlParam.iNumberOfPurges, true);
}

void CAnalysis::StartCycle(int i) {
    SetCount(&SStatus::iCycle, &SStatus::iCycleNum, i, false, m_anlParam.iNumberOfCycles, true);
}

void CAnalysis::EndCycle(int i) {
    SetCount(&SStatus::iCycle, &SStatus::iCycleNum, i, true, m_anlParam.iNumberOfCycles, true);
}

// The total is fixed at the four of ReferenceChamberPurges. The fraction is left alone because its
// sums take in only the iPurge and iCycle counters.
void CAnalysis::StartRefPurge(int i) {
    SetCount(&SStatus::iRefPurge, &SStatus::iRefPurgeNum, i, false, 4, false);
}

void CAnalysis::EndRefPurge(int i) {
    SetCount(&SStatus::iRefPurge, &SStatus::iRefPurgeNum, i, true, 4, false);
}

// Step i (0-based) started or done; the total shown is at least i + 1, whatever the parameters said.
void CAnalysis::SetCount(int SStatus::*piCount, int SStatus::*piNum, int i, bool fDone, int iNum,
                         bool fUpdateFraction) {
    // One lock covers the count, its total and the fraction, so another holder of the lock sees
    // them in agreement. The member pointers choose the pair of counters: step i = 4 with iNum = 3
    // shows a total of 5.
    const CProcessLock lock = m_rStatusProcess.Lock();
    SStatus &r = m_rStatusProcess.GetData();
    r.*piCount = fDone ? i + 1 : i;
    r.*piNum = std::max(i + 1, iNum);
    if (fUpdateFraction)
        UpdateFractionDone(r);
}

// Earlier runs count with what they really did, the current and later ones with what is expected.
// Take two runs of 25 expected units where the first ended after 22: at 10 units into the second
// the fraction is (22 + 10) / (22 + 25), about 0.68, and it still reaches 1 at the end.
void CAnalysis::UpdateFractionDone(SStatus &rStatus) {
    const int iRun = rStatus.iRun;
    // The sign is tested first, since a negative run would turn into a huge size_t. Without
    // per-run vectors this returns and leaves the fraction as it was.
    if (iRun < 0 || static_cast<size_t>(iRun) >= m_viActualCycles.size())
        return;
    // In 64 bits: the counts come from the user's parameters and may add up beyond an int.
    const auto Sum = [](auto itBegin, auto itEnd) { return std::accumulate(itBegin, itEnd, int64_t(0)); };
    const int64_t iDoneBefore = Sum(m_viActualCycles.begin(), m_viActualCycles.begin() + iRun);
    const int64_t iDoneNow = int64_t(std::max(rStatus.iPurge, 0)) + std::max(rStatus.iCycle, 0);
    // Overwritten at each step of the run; once the next run starts, the last value stays as this
    // run's share of iDoneBefore. The cap is needed because the vector holds ints.
    m_viActualCycles[iRun] = static_cast<int>(std::min<int64_t>(iDoneNow, INT_MAX));
    const int64_t iExpectedNow = int64_t(rStatus.iPurgeNum) + rStatus.iCycleNum;
    // The test keeps the begin iterator within the vector: for the last run, or with a shorter
    // list of expectations, nothing is added.
    const int64_t iExpectedAfter = static_cast<size_t>(iRun) + 1 < m_viExpectedCycles.size()
                                       ? Sum(m_viExpectedCycles.begin() + iRun + 1, m_viExpectedCycles.end())
                                       : 0;
    const int64_t iTotal = iDoneBefore + iDoneNow;
    int64_t iExpected = iDoneBefore + iExpectedNow + iExpectedAfter;
    // With no purges and no cycles expected the divisor would be 0.
    if (iExpected <= 0)
        iExpected = 1;
    rStatus.flFractionComplete = static_cast<float>(iTotal) / static_cast<float>(iExpected);
}

CStr CAnalysis::GetCancelString() const {
    switch (m_eContext) {
    case ceAnalysis:
        return TranslatedText("Analysis canceled.");
    case ceCalibration:
        return TranslatedText("Calibration canceled.");
    case ceMeasureInsert:
        return TranslatedText("Measurement canceled.");
    case ceIdlePurge:
        return TranslatedText("Background purges canceled.");
    case ceInitialization:
        return TranslatedText("Initialization canceled.");
    default:
        return TranslatedText("Operation canceled.");
    }
}

// The sets are derived from the working copy, so a change of m_anlParam.eFillDirection takes
// effect only after another call. Most are the same for both directions; only the four purge and
// cycle fill sets depend on it.
void CAnalysis::UpdateValveSets() {
    const bool fSample = m_anlParam.eFillDirection == ceFillSample;
    m_vVentOpen = {ceSampleValve, ceExpansionValve, ceVentValve};
    m_vVacPrepPrTransducerOpen = {ceReferenceValve};
    m_vVacPrepInitialOpen = {ceReferenceValve, ceVacuumValve};
    m_vVacPrepExpandEquilOpen = {ceReferenceValve, ceExpansionValve};
    m_vVacPrepFinalOpen = {ceReferenceValve, ceExpansionValve, ceVacuumValve};
    m_vFillBothPreOpen = {ceInletValve, ceSampleValve, ceReferenceValve};
    m_vFillBothPostOpen = {ceSampleValve, ceReferenceValve};
    m_vFillSampVentRefPreOpen = {ceInletValve, ceSampleValve, ceVentValve};
    m_vFillSampVentRefPostOpen = {ceSampleValve, ceVentValve};
    // On the reference side a purge fill opens the expansion valve as well, unlike m_vFillOpen
    // below, and keeps that valve alone open afterwards.
    m_vFillPurgePreOpen = fSample ? TValveVector{ceInletValve, ceSampleValve}
                                  : TValveVector{ceInletValve, ceReferenceValve, ceExpansionValve};
    m_vFillPurgePostOpen = fSample ? TValveVector{ceSampleValve} : TValveVector{ceExpansionValve};
    m_vFillOpen =
        fSample ? TValveVector{ceInletValve, ceSampleValve} : TValveVector{ceInletValve, ceReferenceValve};
    m_vFillEquil = fSample ? TValveVector{ceSampleValve} : TValveVector{ceReferenceValve};
    m_vFillRefChamber = {ceInletValve, ceReferenceValve};
    m_vVentRefChamber = {ceReferenceValve, ceVentValve};
    // A list of valves to close, unlike the sets above.
    m_vMeasureP0Close = {ceInletValve, ceReferenceValve, ceVacuumValve};
    m_vBypass = {ceSampleValve, ceReferenceValve};
    m_vExpansion = {ceExpansionValve};
    m_vReference = {ceReferenceValve};
    m_vVent = {ceVentValve};
    m_vAllValves = {ceSampleValve, ceReferenceValve, ceExpansionValve,
                    ceInletValve,  ceVacuumValve,    ceVentValve};
}

// Methods D and E replace the requested count; the others keep it. For D, from 2 to 10 in steps of
// 3 gives ceil(8 / 3) + 1 = 4 cycles, and equal pressures give 1. A zero increment is taken out
// first, as it would divide by zero; a negative result ends as 1 in CountOf.
void CAnalysis::AdjustNumberOfCycles() {
    if (m_anlParam.eAnalysisMethod == ceMethodE) {
        m_anlParam.iNumberOfCycles = 3;
    } else if (m_anlParam.eAnalysisMethod == ceMethodD) {
        if (m_anlParam.flPressureIncrement == 0.0f)
            m_anlParam.iNumberOfCycles = 1;
        else
            m_anlParam.iNumberOfCycles =
                CountOf(std::ceil((m_anlParam.flFinalPressureGauge - m_anlParam.flInitialPressureGauge) /
                                  m_anlParam.flPressureIncrement) +
                        1.0f);
    }
}

// Run precision can only end a run early; the cycle count remains the upper limit when it is not
// reached. The flag read is that of the working copy, which the constructor clears for every
// method but the standard one.
bool CAnalysis::IsAnalysisComplete() const {
    if (m_anlParam.fUseRunPrecision && m_CollectedData.IsRunPrecisionAchieved())
        return true;
    return m_CollectedData.Cycles() >= m_anlParam.iNumberOfCycles;
}

bool CAnalysis::NeedsDummyRunAfterPurge() const {
    return m_anlParam.iNumberOfPurges != 0 && m_anlParam.eAnalysisMethod != ceMethodD &&
           m_anlParam.eAnalysisMethod != ceMethodE;
}

// The empty first list opens nothing. The wait gives the valves their 120 ms to move before the
// caller goes on.
void CAnalysis::CloseAllValves() {
    UpdateValveSets();
    m_rHW.SetValves({}, m_vAllValves);
    WaitForValves(m_rStatusProcess);
}

void CAnalysis::CancelSetValvesAndWait() {
    m_rHW.CancelSetValvesAndWait();
    // Ten waits of 100 ms at most, ending sooner once the port reports no active operation. Each
    // wait serves the event loop, so a cancel request can throw out of here.
    for (int i = 0; i < 10 && m_rHW.IsOperationActive(); ++i)
        m_rStatusProcess.Wait().WaitTime(CTimeInterval::MilliSec(100u));
}

void WaitForValves(CSharedStatusProcess &rStatus) { rStatus.Wait().WaitTime(CTimeInterval::MilliSec(120u)); }

} // namespace NOperation
