#include "hardware/hwprocess.h"

#include "base/dataarchive.h"
#include "base/fmt.h"
#include "base/orvsyslog.h"
#include "base/rawrecord.h"
#include "hardware/hwprocessrequests.h"
#include "hardware/hwreal.h"
#include "hardware/hwsimulate.h"
#include "hardware/hwtempctrl.h"
#include "hardware/ledpattern.h"
#include "hardware/pidmode.h"
#include "hardware/translatedtext.h"
#include "linux/loguipython.h"
#include "log-query/logquery.h"

#include <algorithm>
#include <cmath>
#include <string>

using namespace NHWProcessRequest;

namespace {

// While a valve-and-wait step runs, its end is tested this often.
const CTimeInterval cStepTestEvery = CTimeInterval::MilliSec(10u);
const CTimeInterval cLEDEvery = CTimeInterval::MilliSec(100u);
const CTimeInterval cTempCycleEvery = CTimeInterval::MilliSec(1000u);
// How long the completion pattern shows before the LED goes back to idle.
const CTimeInterval cLEDCompleteTime = CTimeInterval::MilliSec(360000u);
// A target raised for want of purge flow is at least this, °C.
constexpr float cflPurgeRaisedTargetMin = 20.0f;

std::unique_ptr<CHWInterface> MakeHW(bool fSimulator) {
    if (fSimulator)
        return std::make_unique<CHWSimulate>();
    return std::make_unique<CHWReal>();
}

template <class T> void SerializeWait(CDataArchive &rAr, T &rValue, TValveBytes &raPre, TValveBytes &raPost) {
    Serialize(rAr, rValue);
    Serialize(rAr, raPre);
    Serialize(rAr, raPost);
}

template <class T> bool DecodeWait(const char *pch, size_t uiSize, T &r) {
    if (!NRawRecord::Copy(pch, uiSize, r))
        return false;
    for (TValveBytes *pab : {&r.afPreValveState, &r.afPostValveState})
        for (uint8_t &rub : *pab)
            rub = rub != 0 ? 1 : 0;
    return true;
}

// How long the loop may sleep: until the LED or temperature control is due, and no longer than
// the next test of a running step's end. At rest the process wakes only for what is due.
CTimeInterval LoopWait(bool fStepActive, const CTimeTimer &cLEDTimer, const CTimeTimer &cTempTimer) {
    const CTimeInterval cDue =
        std::min(cLEDTimer.Remaining(cLEDEvery), cTempTimer.Remaining(cTempCycleEvery));
    return fStepActive ? std::min(cDue, cStepTestEvery) : cDue;
}

// The numbers of steps and stops live in shared memory, written by several processes.
static_assert(__atomic_always_lock_free(sizeof(uint32_t), nullptr), "lock-free across processes");

uint32_t Load(const uint32_t &cr) { return __atomic_load_n(&cr, __ATOMIC_SEQ_CST); }

// Whether number a was given after number b, across the counter's wrap.
bool Newer(uint32_t a, uint32_t b) { return static_cast<int32_t>(a - b) > 0; }

// The number at r becomes ui unless it is newer already.
void RaiseTo(uint32_t &r, uint32_t ui) {
    uint32_t uiNow = Load(r);
    while (Newer(ui, uiNow) &&
           !__atomic_compare_exchange_n(&r, &uiNow, ui, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST)) {
    }
}

void Tell(const CStr &cszText) {
    NLogQuery::Post(cszText, NLogQuery::ceDefaultError);
    NLogQuery::SampleLog(cszText, NLogQuery::ceDefaultError);
}

} // namespace

bool DecodeRecord(const char *pch, size_t uiSize, CHWProcess::SWaitTime &r) {
    return DecodeWait(pch, uiSize, r);
}

bool DecodeRecord(const char *pch, size_t uiSize, CHWProcess::SWaitPressure &r) {
    return DecodeWait(pch, uiSize, r);
}

bool DecodeRecord(const char *pch, size_t uiSize, CHWProcess::SWaitEvac &r) {
    return DecodeWait(pch, uiSize, r);
}

void Serialize(CDataArchive &rAr, CHWProcess::SWaitTime &r) {
    SerializeWait(rAr, r.uiWaitTimeMS, r.afPreValveState, r.afPostValveState);
}

void Serialize(CDataArchive &rAr, CHWProcess::SWaitPressure &r) {
    SerializeWait(rAr, r.flPressureMin, r.afPreValveState, r.afPostValveState);
}

void Serialize(CDataArchive &rAr, CHWProcess::SWaitEvac &r) {
    SerializeWait(rAr, r.flPressureMax, r.afPreValveState, r.afPostValveState);
}

CHWProcess::CHWProcess(bool fSimulator, CDiagLogController *pLogCtrl)
    : CHWProcess(MakeHW(fSimulator), pLogCtrl) {}

CHWProcess::CHWProcess(std::unique_ptr<CHWInterface> pHW, CDiagLogController *pLogCtrl)
    : m_pHW(std::move(pHW)), m_process(nullptr), m_Logger(pLogCtrl, this), m_pLogCtrl(pLogCtrl) {
    m_process.GetData() = SHWProcessState();
    m_process.SetProcessFcn([this] { DoRunProcess(); });
    m_process.SetRequestMap({
        CQueueProcess::Handle<TSetLEDState>(this, &CHWProcess::DoSetLEDState),
        CQueueProcess::Handle<TSetLEDError>(this, &CHWProcess::DoSetLEDError),
        CQueueProcess::Handle<TSetLEDColor>(this, &CHWProcess::DoSetLEDColor),
        CQueueProcess::Handle<TSetPurgeFlowInfo>(this, &CHWProcess::DoSetPurgeFlowInfo),
        CQueueProcess::Handle<TSetTempControl>(this, &CHWProcess::DoSetTempControl),
        CQueueProcess::Handle<TSetTempTarget>(this, &CHWProcess::DoSetTempTarget),
        CQueueProcess::Handle<TSetAndWaitTime>(this, &CHWProcess::DoSetValvesAndWaitTime),
        CQueueProcess::Handle<TSetAndWaitPressure>(this, &CHWProcess::DoSetValvesAndWaitPressure),
        CQueueProcess::Handle<TSetAndWaitEvac>(this, &CHWProcess::DoSetValvesAndWaitEvac),
        CQueueProcess::Handle<TCancelSetAndWait>(this, &CHWProcess::DoCancelSetValvesAndWait),
        CQueueProcess::Handle<TSetDiagnosticLog>(this, &CHWProcess::DoSetDiagnosticLog),
    });
    m_process.AddSubprocess(&m_pHW->GetProcess());
}

CHWProcess::~CHWProcess() = default;

void CHWProcess::Start(TOnCancelFcn fcnOnCancel) {
    m_fcnOnCancel = std::move(fcnOnCancel);
    // The interface process tells its board errors itself: its cancels carry no cause.
    CHWInterface::TOnCancelFcn fcnHWCancel;
    if (m_fcnOnCancel)
        fcnHWCancel = [fcn = m_fcnOnCancel] { fcn(CStr()); };
    m_pHW->Start(fcnHWCancel);
    CTimeTimer::Sleep(CTimeInterval::Sec(1u));
    m_process.RunProcess("DBG_4720_HWPROCESS");
}

// The record's single fields are read and written as a whole without the lock, by several
// processes: volatile, so that each read and write reaches the shared block.
bool CHWProcess::IsTemperatureStable() const {
    return static_cast<const volatile SHWProcessState &>(m_process.GetData()).fTempStable;
}

bool CHWProcess::IsOperationActive() const {
    const SHWProcessState &cr = m_process.GetData();
    return Newer(Load(cr.uiStepSent), Load(cr.uiFinished));
}

bool CHWProcess::StepEndedWithoutANumber() const {
    const SHWProcessState &cr = m_process.GetData();
    const uint32_t cuiStep = Load(cr.uiStepSent);
    return Load(cr.uiEndedWithoutANumber) == cuiStep && !Newer(cuiStep, Load(cr.uiFinished));
}

uint32_t CHWProcess::TakeNumber() {
    return __atomic_add_fetch(&m_process.GetData().uiNumbered, 1u, __ATOMIC_SEQ_CST);
}

uint32_t CHWProcess::NumberStep() {
    const uint32_t cuiStep = TakeNumber();
    RaiseTo(m_process.GetData().uiStepSent, cuiStep);
    return cuiStep;
}

bool CHWProcess::IsVoid(uint32_t uiStep) const { return Newer(Load(m_process.GetData().uiStopSent), uiStep); }

void CHWProcess::Finish(uint32_t uiNumber) { RaiseTo(m_process.GetData().uiFinished, uiNumber); }

void CHWProcess::SetTempStableValid() {
    static_cast<volatile SHWProcessState &>(m_process.GetData()).fTempStableValid = true;
}

void CHWProcess::ClearTempFlags() {
    const CProcessLock lock = m_process.Lock();
    SHWProcessState &r = m_process.GetData();
    r.fTempStable = false;
    r.fTempStableValid = false;
    r.fTempCtrlError = false;
}

void CHWProcess::SetTempTarget(float flTarget) {
    if (auto *pSimulator = dynamic_cast<CHWSimulate *>(m_pHW.get()))
        pSimulator->SetSimTargetTemp(flTarget);
    ClearTempFlags();
    m_pHW->SetTempControlStatus(true, flTarget);
    m_process.Send<TSetTempTarget>(flTarget);
}

void CHWProcess::SetTempControl(float flCurrent, uint16_t uiFanSpeed) {
    ClearTempFlags();
    m_pHW->SetTempControlStatus(false, 20.0f);
    m_process.Send<TSetTempControl>(flCurrent, uiFanSpeed);
}

void CHWProcess::SetPurgeFlowInfo(float flRequiredTemp) { m_process.Send<TSetPurgeFlowInfo>(flRequiredTemp); }

void CHWProcess::SetDiagnosticLog(CDiagLogController::EDiagLogState eState, const CStr &cszFilename) {
    m_process.Send<TSetDiagnosticLog>(eState, cszFilename);
}

void CHWProcess::SetSimSampleVolume(float flVolume) {
    if (auto *pSimulator = dynamic_cast<CHWSimulate *>(m_pHW.get()))
        pSimulator->SetSimSampleVolume(flVolume);
}

void CHWProcess::SetSimInletPressure(float flPressure) {
    if (auto *pSimulator = dynamic_cast<CHWSimulate *>(m_pHW.get()))
        pSimulator->SetSimInletPressure(flPressure);
}

void CHWProcess::SetLEDState(ELEDState eState) { m_process.Send<TSetLEDState>(eState); }

void CHWProcess::SetLEDError(bool fError) { m_process.Send<TSetLEDError>(fError); }

void CHWProcess::SetLEDColor(uint8_t ubRed, uint8_t ubGreen, uint8_t ubBlue) {
    m_process.Send<TSetLEDColor>(ubRed, ubGreen, ubBlue);
}

void CHWProcess::SetValvesAndWaitTime(const SWaitTime &cParam) {
    m_process.Send<TSetAndWaitTime>(cParam, NumberStep());
}

void CHWProcess::SetValvesAndWaitPressure(const SWaitPressure &cParam) {
    m_process.Send<TSetAndWaitPressure>(cParam, NumberStep());
}

void CHWProcess::SetValvesAndWaitEvac(const SWaitEvac &cParam) {
    m_process.Send<TSetAndWaitEvac>(cParam, NumberStep());
}

void CHWProcess::SetValvesAndWaitTime(const TValveVector &cvePreOpen, CTimeInterval uiWaitTime,
                                      const TValveVector &cvePostOpen) {
    SWaitTime s;
    s.uiWaitTimeMS = uiWaitTime.MilliSeconds();
    s.afPreValveState = ValveBytesOf(cvePreOpen, "SetValvesAndWaitTime");
    s.afPostValveState = ValveBytesOf(cvePostOpen, "SetValvesAndWaitTime");
    SetValvesAndWaitTime(s);
}

void CHWProcess::SetValvesAndWaitPressure(const TValveVector &cvePreOpen, float flPressureMin,
                                          const TValveVector &cvePostOpen) {
    SWaitPressure s;
    s.flPressureMin = flPressureMin;
    s.afPreValveState = ValveBytesOf(cvePreOpen, "SetValvesAndWaitPressure");
    s.afPostValveState = ValveBytesOf(cvePostOpen, "SetValvesAndWaitPressure");
    SetValvesAndWaitPressure(s);
}

void CHWProcess::SetValvesAndWaitEvac(const TValveVector &cvePreOpen, float flPressureMax,
                                      const TValveVector &cvePostOpen) {
    SWaitEvac s;
    s.flPressureMax = flPressureMax;
    s.afPreValveState = ValveBytesOf(cvePreOpen, "SetValvesAndWaitEvac");
    s.afPostValveState = ValveBytesOf(cvePostOpen, "SetValvesAndWaitEvac");
    SetValvesAndWaitEvac(s);
}

void CHWProcess::CancelSetValvesAndWait() {
    // Numbered before it is sent, and before the caller closes any valve: from here on no
    // command of an earlier step reaches the interface.
    const uint32_t cuiStop = TakeNumber();
    RaiseTo(m_process.GetData().uiStopSent, cuiStop);
    m_process.Send<TCancelSetAndWait>(cuiStop);
}

void CHWProcess::DoRunProcess() {
    // Questions are answered in this process's own event loop, and its messages go out while it
    // tests steps, cuts currents and serves requests: a web application that holds its answer
    // delays none of them. The loop wakes at least every cLEDEvery, which gives a post's next
    // attempt its pause.
    CLogUIPython::SetEventWait(m_process.Wait());
    CLogUIPython::PostWithoutWaiting(m_process.Wait());
    m_TempTimer.Reset();
    CTimeTimer ledTimer;
    for (;;) {
        m_process.Wait().WaitTimeOrEvent(LoopWait(m_eState != ceIdle, ledTimer, m_TempTimer));
        CLogUIPython::AdvancePosts();
        if (ledTimer.Remaining(cLEDEvery) == CTimeInterval()) {
            ledTimer.Reset();
            CheckLED();
        }
        if (m_TempTimer.Remaining(cTempCycleEvery) == CTimeInterval()) {
            m_TempTimer.Reset();
            CheckTempControl();
        }
        CheckOperation();
    }
}

void CHWProcess::DoSetTempTarget(float flTarget) {
    if (m_pTempCtrl) {
        if (m_pHW->HasHWError())
            NLogQuery::Post(TranslatedText("Hardware error. Unable to set temperature."),
                            NLogQuery::ceDefaultError);
        else
            m_pTempCtrl->SetTargetTemp(flTarget);
    }
    SetTempStableValid();
}

void CHWProcess::DoSetTempControl(float flCurrent, uint16_t uiFanSpeed) {
    if (m_pTempCtrl)
        m_pTempCtrl->DisableTempControl();
    m_pHW->SetTempControl(flCurrent, uiFanSpeed);
    m_flManualCurrent = flCurrent;
    m_uiManualFanSpeed = uiFanSpeed;
    SetTempStableValid();
}

void CHWProcess::DoSetPurgeFlowInfo(float flRequiredTemp) {
    // A required temperature above the highest target could never be met: the check would raise
    // the target, tell the user and cancel the operation every second for good.
    if (std::isnan(flRequiredTemp) || flRequiredTemp > CPIDMode::cdMaxTargetC) {
        WriteSyslogWarning(
            ("SetPurgeFlowInfo: required temperature " + std::to_string(flRequiredTemp) + " refused")
                .c_str());
        return;
    }
    m_flPurgeRequiredTemperature = flRequiredTemp;
}

void CHWProcess::DoSetDiagnosticLog(CDiagLogController::EDiagLogState eState, const CStr &cszFilename) {
    if (m_pLogCtrl)
        m_pLogCtrl->SetLog(eState, cszFilename);
}

void CHWProcess::DoSetLEDState(ELEDState eState) {
    m_fLEDStateChanged = eState != m_eLEDState;
    m_eLEDState = eState;
}

void CHWProcess::DoSetLEDError(bool fError) {
    m_fLEDStateChanged = fError != m_fLEDError;
    m_fLEDError = fError;
}

void CHWProcess::DoSetLEDColor(uint8_t ubRed, uint8_t ubGreen, uint8_t ubBlue) {
    m_fLEDError = false;
    m_ubLEDRed = ubRed;
    m_ubLEDGreen = ubGreen;
    m_ubLEDBlue = ubBlue;
    m_eLEDState = ceLEDManual;
    m_fLEDStateChanged = true;
}

void CHWProcess::DoSetValvesAndWaitTime(const SWaitTime &cWait, uint32_t uiStep) {
    if (!TakeUp(uiStep, ceWaitTime))
        return;
    m_OperWaitTime = CTimeInterval::MilliSec(cWait.uiWaitTimeMS);
    m_OperElapsed.Reset();
    m_oafAwaitedValves = ValveStatesOf(cWait.afPreValveState);
    m_afPostOperValveState = ValveStatesOf(cWait.afPostValveState);
    SetStepValves(*m_oafAwaitedValves);
}

void CHWProcess::DoSetValvesAndWaitPressure(const SWaitPressure &cWait, uint32_t uiStep) {
    if (!TakeUp(uiStep, ceWaitPressure))
        return;
    m_afPostOperValveState = ValveStatesOf(cWait.afPostValveState);
    m_flPressureMin = cWait.flPressureMin;
    if (!EndStepWithoutANumber(NoteStepStart()))
        SetStepValves(ValveStatesOf(cWait.afPreValveState));
}

void CHWProcess::DoSetValvesAndWaitEvac(const SWaitEvac &cWait, uint32_t uiStep) {
    if (!TakeUp(uiStep, ceWaitEvac))
        return;
    m_afPostOperValveState = ValveStatesOf(cWait.afPostValveState);
    m_flPressureMax = cWait.flPressureMax;
    if (!EndStepWithoutANumber(NoteStepStart()))
        SetStepValves(ValveStatesOf(cWait.afPreValveState));
}

void CHWProcess::DoCancelSetValvesAndWait(uint32_t uiStop) {
    // The step in hand ends where it stands if it was sent before; one sent after runs on.
    DropVoidStep();
    Finish(uiStop);
}

float CHWProcess::NoteStepStart() {
    const SPressureReading cReading = m_pHW->GetPressureReading();
    m_uiStepStartReading = cReading.uiReading;
    return cReading.flPressure;
}

bool CHWProcess::TakeUp(uint32_t uiStep, EOperationState eState) {
    if (IsVoid(uiStep)) {
        // Taken up after its stop: that stop closes the valves, the step opens none.
        Finish(uiStep);
        WriteSyslogWarning("Valve-and-wait step taken up after its stop: nothing opened");
        return false;
    }
    m_eState = eState;
    m_uiStep = uiStep;
    return true;
}

bool CHWProcess::DropVoidStep() {
    if (m_eState == ceIdle || !IsVoid(m_uiStep))
        return false;
    m_eState = ceIdle;
    Finish(m_uiStep);
    return true;
}

void CHWProcess::SetStepValves(const TValveStates &cafValves) {
    m_pHW->SetValvesIf(cafValves, [this] { return !IsVoid(m_uiStep); });
}

void CHWProcess::CheckTempControl() {
    CheckManualCurrent();
    if (!m_pTempCtrl) {
        // Temperature control belongs to the board; the simulator follows its targets by itself.
        if (m_pHW->IsInit() && dynamic_cast<CHWReal *>(m_pHW.get()))
            m_pTempCtrl = std::make_unique<CHWTempCtrl>(m_pLogCtrl);
        else if (m_pLogCtrl)
            m_pLogCtrl->AddLogLine(); // the hardware state all the same, always so on the simulator
        return;
    }
    const SHWState sState = m_pHW->GetState();
    const bool fHWError = sState.fIsHardwareError;
    // Off once when the board first reports an error; a new target or configuration restarts it.
    if (fHWError && !m_fHWError)
        DoSetTempControl(0.0f, 0);
    m_fHWError = fHWError;

    bool fNewFailure = false;
    CStr szCause;
    {
        const CProcessLock lock = m_process.Lock();
        SHWProcessState &r = m_process.GetData();
        const bool fOldError = r.fTempCtrlError;
        if (fHWError) {
            r.fTempStable = false;
            r.fTempCtrlError = false;
        } else {
            const bool fOK = m_pTempCtrl->DoTempControl(sState, *m_pHW);
            r.fTempCtrlError = !fOK;
            // Stable only at a target this process has applied.
            r.fTempStable = m_pTempCtrl->IsStable() && r.fTempStableValid;
            fNewFailure = !fOldError && !fOK;
            if (m_pTempCtrl->IsNewError())
                szCause = m_pTempCtrl->GetError();
        }
    }
    // The error mode's 0 A is on its way to the board by now. Each failure's text is told once:
    // with its cancel, or by itself when the flag of a failure just before still stands.
    if (fNewFailure)
        CancelFor(szCause);
    else if (!szCause.IsEmpty())
        Tell(szCause);
    CheckPurgeFlowAtLowTemperature();
    if (m_pLogCtrl)
        m_pLogCtrl->AddLogLine();
    ShowActiveTarget();
}

void CHWProcess::ShowActiveTarget() {
    const std::pair<bool, float> cTarget = m_pTempCtrl->GetActiveTarget();
    m_pHW->SetTempControlStatus(cTarget.first, cTarget.second);
}

void CHWProcess::CancelFor(const CStr &cszCause) {
    if (m_fcnOnCancel)
        m_fcnOnCancel(cszCause);
    else if (!cszCause.IsEmpty())
        Tell(cszCause);
}

void CHWProcess::CheckPurgeFlowAtLowTemperature() {
    if (!m_pTempCtrl)
        return;
    const SHWState sState = m_pHW->GetState();
    const std::pair<bool, float> cTarget = m_pTempCtrl->GetActiveTarget();
    if (!cTarget.first || !sState.fPressureSwitchPresent ||
        !(cTarget.second < m_flPurgeRequiredTemperature) || sState.fPressureSwitchFlow)
        return;
    DoSetTempTarget(m_flPurgeRequiredTemperature > cflPurgeRaisedTargetMin ? m_flPurgeRequiredTemperature
                                                                           : cflPurgeRaisedTargetMin);
    // The hardware state shows the raised target before the operation hears why it ends.
    ShowActiveTarget();
    CancelFor(CStr(
        Fmt(TranslatedText(
            "The chamber temperature setting is below %0.2f °C, and there is insufficient dry air flow.")) %
        m_flPurgeRequiredTemperature));
}

bool CHWProcess::ManualCurrentInForce() {
    if (m_pTempCtrl && !m_pTempCtrl->GetMode().IsIdle())
        m_flManualCurrent = 0.0f; // automatic control has taken over
    return m_flManualCurrent != 0.0f;
}

void CHWProcess::CheckManualCurrent() {
    if (!ManualCurrentInForce())
        return;
    const CStr cszError = CHWTempCtrl::LimitError(CHWTempCtrl::Readings(m_pHW->GetState()));
    if (cszError.IsEmpty())
        return;
    m_pHW->SetTempControl(0.0f, m_uiManualFanSpeed);
    m_flManualCurrent = 0.0f;
    Tell(cszError);
}

NLEDPattern::SPattern CHWProcess::LEDPattern() const {
    using namespace NLEDPattern;
    if (m_fLEDError)
        return {{1.0f, 0.5f, 0.5f}, ceFlashFlash, 1000};
    switch (m_eLEDState) {
    case ceLEDIdle:
        return {{0.0f, 0.0f, 0.0f}, ceFlashSolid, 0};
    case ceLEDAnalysis:
        return {{0.5f, 0.5f, 1.0f}, ceFlashSolid, 0};
    case ceLEDWaitingForUser:
        return {{1.0f, 0.5f, 0.0f}, ceFlashFade, 4000};
    case ceLEDAnalysisComplete:
        return {{0.5f, 0.5f, 1.0f}, ceFlashFade, 4000};
    case ceLEDManual:
        return {{m_ubLEDRed / 255.0f, m_ubLEDGreen / 255.0f, m_ubLEDBlue / 255.0f}, ceFlashSolid, 0};
    }
    return {{1.0f, 0.5f, 0.5f}, ceFlashSolid, 0}; // a state value of no pattern
}

void CHWProcess::CheckLED() {
    if (m_fLEDStateChanged) {
        m_LEDElapsed.Reset();
        m_fLEDStateChanged = false;
    }
    const CTimeInterval t = m_LEDElapsed.Elapsed();
    const NLEDPattern::SLEDBytes s = NLEDPattern::Bytes(LEDPattern(), t);
    // The pattern goes on meanwhile and shows again once the board can be reached.
    if (!m_pHW->HasHWFatalError())
        m_pHW->SetLEDColor(s.ubRed, s.ubGreen, s.ubBlue);
    if (t >= cLEDCompleteTime && m_eLEDState == ceLEDAnalysisComplete)
        DoSetLEDState(ceLEDIdle);
}

void CHWProcess::CheckOperation() {
    if (DropVoidStep())
        return;
    bool fEnded = false;
    switch (m_eState) {
    case ceIdle:
        return;
    case ceWaitTime:
        if (!TimeRuns())
            return;
        fEnded = m_OperElapsed.Elapsed() >= m_OperWaitTime;
        break;
    case ceWaitPressure:
    case ceWaitEvac: {
        const SPressureReading cReading = m_pHW->GetPressureReading();
        if (EndStepWithoutANumber(cReading.flPressure))
            return;
        // A reading from before the step (a silent board's last one) says nothing of its gas.
        if (!IsNewSince(cReading, m_uiStepStartReading))
            return;
        const float flPressure = cReading.flPressure;
        fEnded = m_eState == ceWaitPressure ? flPressure >= m_flPressureMin : flPressure <= m_flPressureMax;
        break;
    }
    }
    if (fEnded)
        EndStep(m_afPostOperValveState);
}

bool CHWProcess::TimeRuns() {
    if (!m_oafAwaitedValves)
        return true;
    // An interface that cannot reach the board never shows them: the time runs from the request.
    if (!m_pHW->HasHWFatalError()) {
        // A board that holds the command (it missed a try, or is away) has not moved its valves:
        // were the time counted from the request, the step could end, and its close replace the
        // open held, before the board ever opened them.
        if (m_pHW->GetState().afValveOpen != *m_oafAwaitedValves)
            return false;
        m_OperElapsed.Reset();
    }
    m_oafAwaitedValves.reset();
    return true;
}

bool CHWProcess::EndStepWithoutANumber(float flPressure) {
    const bool fEvac = m_eState == ceWaitEvac;
    const char *cszWhy = nullptr;
    if (std::isnan(fEvac ? m_flPressureMax : m_flPressureMin))
        cszWhy = fEvac ? "the pressure to fall to is not a number" : "the pressure to reach is not a number";
    else if (!std::isfinite(flPressure))
        cszWhy = "the pressure reading is not a number";
    else
        return false;
    EndStep(TValveStates{}, true);
    WriteSyslogWarning(
        (std::string(fEvac ? "Evacuation" : "Pressure") + " step ended, every valve closed: " + cszWhy)
            .c_str());
    return true;
}

void CHWProcess::EndStep(const TValveStates &cafValves, bool fWithoutANumber) {
    SetStepValves(cafValves);
    m_eState = ceIdle;
    // Before the step reads finished.
    if (fWithoutANumber)
        __atomic_store_n(&m_process.GetData().uiEndedWithoutANumber, m_uiStep, __ATOMIC_SEQ_CST);
    Finish(m_uiStep);
}
