/*
 * Plays the hardware port for tests: calls act on a simulated plant, or on a scripted pressure,
 * and are written to a trace file that the test reads back. Advance() brings the plant up to the
 * clock and ends a valve step whose condition is met; it runs before Record(), which stamps lines
 * with the plant's time. Pressures reach the caller through TakeReading(), which holds the rules
 * for silence, reading rate, lateness and noise. Valve changes go through SetAllValves(), so that
 * plant, state and callback stay together.
 */
#include "fakehwport.h"

#include "hardware/hwinterface.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fcntl.h>
#include <sstream>
#include <unistd.h>

namespace NTest {

namespace {

const char *const caszValve[ceValveNum] = {"inlet", "sample", "reference", "expansion", "vent", "vacuum"};

// The shortest text that reads back as the same float.
std::string Num(float fl) {
    // to_chars writes no closing null, so the string's end comes from r.ptr.
    char ach[32];
    const std::to_chars_result r = std::to_chars(ach, ach + sizeof ach, fl);
    return std::string(ach, r.ptr);
}

const char *Bool(bool f) { return f ? "true" : "false"; }

// Values outside the valve range are dropped, and an empty list means all valves closed.
TValveStates StatesOf(const TValveVector &cvOpen) {
    TValveStates af = {};
    for (EValve e : cvOpen)
        if (e >= 0 && e < ceValveNum)
            af[e] = true;
    return af;
}

} // namespace

// Keeps the caller's order and shows a value outside the range as its number: 0, 4 and 99 give
// "{inlet, vent, 99}", and an empty list gives "{}".
std::string ValveNames(const TValveVector &cv) {
    std::string sz;
    for (EValve e : cv)
        sz += (sz.empty() ? "" : ", ") +
              (e >= 0 && e < ceValveNum ? std::string(caszValve[e]) : std::to_string(e));
    return "{" + sz + "}";
}

// Goes by valve index, so equal states give equal text whatever order the valves were opened in.
std::string ValveNames(const TValveStates &caf) {
    TValveVector v;
    for (int e = 0; e < ceValveNum; ++e)
        if (caf[e])
            v.push_back(static_cast<EValve>(e));
    return ValveNames(v);
}

CFakeHWPort::CFakeHWPort()
    : m_trace(open(m_dir.File("trace").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600)),
      m_wake(MakePipe("the fake port's wake pipe")) {
    m_sState.fIsInit = true;
    m_sState.flBlockTemp = 20.0f;
    m_sState.flInletTemp = 20.02f;
}

// The count of readings picks the entry and the last entry then holds: with three values, a count
// of 5 gives index 2. An empty list reads as 0.
void CFakeHWPort::ScriptPressures(std::vector<float> vflReadings) {
    ScriptPressure([v = std::move(vflReadings)](const CFakeHWPort &c) {
        return v.empty() ? 0.0f : v[std::min(c.Readings(), v.size() - 1)];
    });
}

void CFakeHWPort::ScriptPressure(FnPressure fcnPressure) { m_fcnPressure = std::move(fcnPressure); }

// The amplitude must not be negative, since it bounds the distribution on both sides; 0 turns
// noise off. The same seed repeats the same noise.
void CFakeHWPort::SetNoise(uint32_t uiSeed, float flAmplitude) {
    m_noise.seed(uiSeed);
    m_flNoise = flAmplitude;
}

float CFakeHWPort::PlantPressure() const {
    return NSimPlant::MmHgToPsia(m_plant.Pressure(ceVolumePressureXDucer));
}

// The pressure without noise, and without counting a reading. Steps are tested against this, so
// noise cannot end one early.
float CFakeHWPort::Pressure() const { return m_fcnPressure ? m_fcnPressure(*this) : PlantPressure(); }

// Arms one silence, which the next recorded text starting with cszCall sets off. With 200 and 500,
// a call at 1000 ms gives silence from 1200 to 1700 ms. With fThenLost the silence does not end,
// and the hardware error comes at 1700 ms.
void CFakeHWPort::SilenceAfter(const std::string &cszCall, uint32_t uiAfterMs, uint32_t uiForMs,
                               bool fThenLost) {
    m_szSilenceCall = cszCall;
    m_fSilenceArmed = true;
    m_uiSilenceAfterMs = uiAfterMs;
    m_uiSilenceForMs = uiForMs;
    m_fSilenceLost = fThenLost;
}

bool CFakeHWPort::IsSilent() const {
    // The start is compared first, because the unsigned difference below would wrap before it.
    return m_uiPlantMs >= m_uiSilentFromMs &&
           (m_fSilenceLost || m_uiPlantMs - m_uiSilentFromMs < m_uiSilenceForMs);
}

float CFakeHWPort::TakeReading() {
    // In silence, or too soon after the last reading, the old value is repeated and the count
    // stays, so a caller can tell that nothing new came. The count test lets the very first
    // reading through.
    if (IsSilent() || (m_uiReadings > 0 && m_uiPlantMs - m_uiLastReadingMs < m_uiReadingsEveryMs))
        return m_flLastReading;
    // Lateness is held to the time elapsed, so the subtraction below cannot go under zero.
    const uint32_t cuiLateMs = m_fcnLateMs ? std::min(m_fcnLateMs(), m_uiPlantMs) : 0u;
    // Not before the valves it has: those were taken since the last one.
    m_uiMadeMs = std::max({m_uiMadeMs, m_uiValvesMs, m_uiPlantMs - cuiLateMs});
    // The remainder by 2 to the 32nd keeps the cast in range, and the unsigned sum wraps as a
    // 32-bit counter does.
    m_uiTick =
        m_uiTick0 + static_cast<uint32_t>(std::fmod(std::floor(m_uiMadeMs * m_dTicksPerMs), 4294967296.0));
    float fl = Pressure();
    if (m_flNoise != 0.0f)
        fl += std::uniform_real_distribution<float>(-m_flNoise, m_flNoise)(m_noise);
    // Counted only after Pressure() was asked, so a script sees the number of readings before this
    // one.
    ++m_uiReadings;
    m_flLastReading = fl;
    m_uiLastReadingMs = m_uiPlantMs;
    // A valve command kept during silence takes effect with the first new reading, which itself
    // was still made with the old valves.
    if (m_oafKept) {
        SetAllValves(*m_oafKept);
        m_oafKept.reset();
    }
    return fl;
}

void CFakeHWPort::Advance() {
    const uint32_t uiNow = m_clock.Elapsed().MilliSeconds();
    // Steps of at most 10 ms, so 25 ms goes as 10, 10 and 5. Testing after each one ends a valve
    // step near its limit even when calls are far apart.
    while (m_uiPlantMs < uiNow) {
        const uint32_t uiStep = std::min<uint32_t>(10u, uiNow - m_uiPlantMs);
        m_plant.Advance(static_cast<float>(uiStep) * 0.001f);
        m_uiPlantMs += uiStep;
        TestStep();
    }
    // Comes before the wake test, so that the loss sends its wake byte in this same call.
    // UINT32_MAX marks both times as unset, which makes each happen once.
    if (m_uiPlantMs >= m_uiLostAtMs) {
        m_uiLostAtMs = UINT32_MAX;
        m_sState.fIsHardwareError = true;
        m_uiWakeAtMs = m_uiPlantMs;
    }
    if (m_uiPlantMs >= m_uiWakeAtMs) {
        m_uiWakeAtMs = UINT32_MAX;
        const char ch = 'w';
        WriteAll(m_wake.fdWrite.Get(), &ch, 1);
    }
}

void CFakeHWPort::TestStep() {
    bool fEnded = false;
    switch (m_eStep) {
    case ceNoStep:
        return;
    // A time step runs on through silence; the two pressure steps wait until it is over.
    case ceTimeStep:
        fEnded = m_uiPlantMs - m_uiStepStartMs >= m_uiStepMs;
        break;
    case cePressureStep:
        if (IsSilent() || EndStepWithoutANumber())
            return;
        fEnded = Pressure() >= m_flStepLimit;
        break;
    case ceEvacStep:
        if (IsSilent() || EndStepWithoutANumber())
            return;
        fEnded = Pressure() <= m_flStepLimit;
        break;
    }
    // m_fStepsNeverEnd holds back normal ends only: a pressure step without a number has already
    // returned above.
    if (!fEnded || m_fStepsNeverEnd)
        return;
    // Cleared before the valves move and the line is written, because both can run a test's
    // callback, which should find the step over.
    m_eStep = ceNoStep;
    SetAllValves(m_afPost);
    Record("step ended " + ValveNames(m_afPost));
}

// Comparisons with NaN are false, so such a step would otherwise run for ever. It ends with all
// valves closed instead of the step's closing set. An infinite limit is let through, an infinite
// pressure is not.
bool CFakeHWPort::EndStepWithoutANumber() {
    if (std::isfinite(Pressure()) && !std::isnan(m_flStepLimit))
        return false;
    m_eStep = ceNoStep;
    m_fEndedWithoutANumber = true;
    SetAllValves(TValveStates{});
    Record("step ended without a number {}");
    return true;
}

void CFakeHWPort::Record(const std::string &cszText) {
    // Only the first match starts the silence, and an empty m_szSilenceCall matches whatever is
    // recorded next.
    if (m_fSilenceArmed && cszText.compare(0, m_szSilenceCall.size(), m_szSilenceCall) == 0) {
        m_fSilenceArmed = false;
        m_uiSilentFromMs = m_uiPlantMs + m_uiSilenceAfterMs;
        if (m_fSilenceLost)
            m_uiLostAtMs = m_uiSilentFromMs + m_uiSilenceForMs;
    }
    // Trace() splits on line ends and the first tab, so the text must hold no line break.
    const std::string sz = std::to_string(m_uiPlantMs) + "\t" + cszText + "\n";
    WriteAll(m_trace.Get(), sz.data(), sz.size());
    // Runs after the write, so the callback already finds its own call in the trace.
    if (m_fcnOnCall)
        m_fcnOnCall();
}

// Advancing first puts the end of a step that is due ahead of the call in the trace.
void CFakeHWPort::Call(const std::string &cszText) {
    Advance();
    Record(cszText);
}

std::vector<CFakeHWPort::SCall> CFakeHWPort::Trace() const {
    std::vector<SCall> v;
    std::istringstream is(ReadFile(m_dir.File("trace")));
    std::string szLine;
    while (std::getline(is, szLine)) {
        const size_t uiTab = szLine.find('\t');
        // "1250", a tab and "GetState" become 1250 and "GetState"; a line that does not start with
        // a number makes stoul throw.
        v.push_back({static_cast<uint32_t>(std::stoul(szLine.substr(0, uiTab))), szLine.substr(uiTab + 1)});
    }
    return v;
}

std::vector<std::string> CFakeHWPort::Calls(const std::string &cszPrefix) const {
    std::vector<std::string> v;
    for (const SCall &c : Trace())
        if (c.szText.compare(0, cszPrefix.size(), cszPrefix) == 0)
            v.push_back(c.szText);
    return v;
}

std::vector<std::string> CFakeHWPort::ValveTrace() const {
    std::vector<std::string> v;
    // "SetValves" also takes in the calls that start a step, and "step ended" both kinds of
    // ending. No text can start with two of these, so none is listed twice.
    for (const SCall &c : Trace())
        for (const char *csz : {"SetValves", "CancelSetValvesAndWait", "step ended"})
            if (c.szText.compare(0, std::char_traits<char>::length(csz), csz) == 0)
                v.push_back(c.szText);
    return v;
}

void CFakeHWPort::SetAllValves(const TValveStates &cafOpen) {
    // Only a real change is stamped; setting the same valves again keeps the earlier reading
    // number and time. TakeReading() uses that time as the earliest a reading can have been made.
    if (cafOpen != m_afValves) {
        m_sState.uiValvesTakenAt = static_cast<uint16_t>(m_uiReadings);
        m_sState.ubValveTries = 1;
        m_uiValvesMs = m_uiPlantMs;
    }
    m_afValves = cafOpen;
    m_plant.SetValves(cafOpen);
    if (m_fcnOnValves)
        m_fcnOnValves();
}

void CFakeHWPort::StartStep(EStep eStep, const char *cszName, const TValveVector &cvPre,
                            const std::string &cszLimit, const TValveVector &cvPost) {
    // Brings the plant's time up to now, so the step's wait below is counted from this call.
    Call(std::string(cszName) + " " + ValveNames(cvPre) + " " + cszLimit + " " + ValveNames(cvPost));
    m_eStep = eStep;
    m_uiStepStartMs = m_uiPlantMs;
    m_afPost = StatesOf(cvPost);
    m_fEndedWithoutANumber = false;
    // A pressure step that cannot be judged ends at once, and its opening valves are never set. A
    // time step needs no pressure.
    if (eStep != ceTimeStep && EndStepWithoutANumber())
        return;
    SetAllValves(StatesOf(cvPre));
}

void CFakeHWPort::SetValvesAndWaitTime(const TValveVector &cvPreOpen, CTimeInterval waitTime,
                                       const TValveVector &cvPostOpen) {
    m_uiStepMs = waitTime.MilliSeconds();
    StartStep(ceTimeStep, "SetValvesAndWaitTime", cvPreOpen, std::to_string(m_uiStepMs), cvPostOpen);
}

void CFakeHWPort::SetValvesAndWaitPressure(const TValveVector &cvPreOpen, float flPressureMin,
                                           const TValveVector &cvPostOpen) {
    m_flStepLimit = flPressureMin;
    ++m_iPressureSteps;
    StartStep(cePressureStep, "SetValvesAndWaitPressure", cvPreOpen, Num(flPressureMin), cvPostOpen);
}

void CFakeHWPort::SetValvesAndWaitEvac(const TValveVector &cvPreOpen, float flPressureMax,
                                       const TValveVector &cvPostOpen) {
    m_flStepLimit = flPressureMax;
    StartStep(ceEvacStep, "SetValvesAndWaitEvac", cvPreOpen, Num(flPressureMax), cvPostOpen);
}

void CFakeHWPort::CancelSetValvesAndWait() {
    Call("CancelSetValvesAndWait");
    // The valves stay as they are and the closing set is not applied, unless the step was due and
    // Advance() ended it just before.
    m_eStep = ceNoStep;
}

bool CFakeHWPort::IsOperationActive() {
    // Advance() and Record() are called apart here because the answer is part of the text and must
    // be worked out after time has moved.
    Advance();
    const bool f = m_eStep != ceNoStep;
    Record(std::string("IsOperationActive ") + Bool(f));
    return f;
}

bool CFakeHWPort::StepEndedWithoutANumber() {
    Advance();
    Record(std::string("StepEndedWithoutANumber ") + Bool(m_fEndedWithoutANumber));
    return m_fEndedWithoutANumber;
}

void CFakeHWPort::SetTempTarget(float flTarget) {
    Call("SetTempTarget " + Num(flTarget));
    m_fTargetSet = true;
    // Each new target starts the wait for IsTemperatureStable() again, even if the value is the
    // same.
    m_uiTargetMs = m_uiPlantMs;
    m_sState.fIsTempControlActive = true;
    m_sState.flTempControlTarget = flTarget;
}

void CFakeHWPort::SetTempControl(float flCurrent, uint16_t uiFanSpeed) {
    Call("SetTempControl " + Num(flCurrent) + " " + std::to_string(uiFanSpeed));
    // Without a target IsTemperatureStable() answers false, however long ago the last one was set.
    m_fTargetSet = false;
    m_sState.fIsTempControlActive = false;
}

bool CFakeHWPort::IsTemperatureStable() {
    Advance();
    const bool f = m_fTargetSet && m_uiPlantMs - m_uiTargetMs >= m_stableAfter.MilliSeconds();
    Record(std::string("IsTemperatureStable ") + Bool(f));
    return f;
}

void CFakeHWPort::SetLEDState(CHWProcess::ELEDState eState) {
    Call("SetLEDState " + std::to_string(eState));
    if (m_fcnOnLED)
        m_fcnOnLED(eState);
}

void CFakeHWPort::SetDiagnosticLog(CDiagLogController::EDiagLogState eState, const CStr &cszFilename) {
    Call("SetDiagnosticLog " + std::to_string(eState) + " " + cszFilename.GetStringPtr());
}

SHWState CFakeHWPort::GetState() {
    Call("GetState");
    // The callback changes this copy only, so what it alters does not carry over to later calls.
    SHWState s = Reading();
    if (m_fcnState)
        m_fcnState(s, *this);
    return s;
}

SHWState CFakeHWPort::Reading() {
    SHWState s = m_sState;
    // Must come before the reply count and tick below, which it updates. All three pressures get
    // the same value.
    s.flPressure = s.flFastPressure = s.flSmoothPressure = TakeReading();
    s.uiStatusReplies = static_cast<uint16_t>(m_uiReadings);
    s.ulSysTick = m_uiTick;
    // A P0 of 0 counts as not set and gives no gauge pressure; 16.5 with a P0 of 14.5 gives 2.
    s.flGaugePressure = s.flLastP0 == 0.0f ? 0.0f : s.flPressure - s.flLastP0;
    s.flPressureVolts = CHWInterface::NominalPressureCal().RawFromCal(s.flPressure);
    s.afValveOpen = m_afValves;
    return s;
}

float CFakeHWPort::GetPressure() {
    Advance();
    const float fl = TakeReading();
    Record("GetPressure " + Num(fl));
    return fl;
}

SPressureReading CFakeHWPort::GetPressureReading() {
    Advance();
    const SPressureReading c = PressureReadingOf(Reading());
    Record("GetPressureReading " + Num(c.flPressure) + " " + std::to_string(c.uiReading));
    return c;
}

float CFakeHWPort::GetTemperature() {
    Call("GetTemperature " + Num(m_sState.flBlockTemp));
    return m_sState.flBlockTemp;
}

float CFakeHWPort::GetValveBlockTemperature() {
    Call("GetValveBlockTemperature " + Num(m_sState.flInletTemp));
    return m_sState.flInletTemp;
}

float CFakeHWPort::GetLastP0() {
    Call("GetLastP0 " + Num(m_sState.flLastP0));
    return m_sState.flLastP0;
}

void CFakeHWPort::SetLastP0(float flLastP0) {
    Call("SetLastP0 " + Num(flLastP0));
    m_sState.flLastP0 = flLastP0;
}

void CFakeHWPort::SetValves(const TValveVector &cvOpen, const TValveVector &cvClose) {
    Call("SetValves open " + ValveNames(cvOpen) + " close " + ValveNames(cvClose));
    // Starts from a command still kept, so several sent during silence add up. Valves in neither
    // list keep their state, and one in both ends closed, as closing comes last.
    TValveStates af = m_oafKept.value_or(m_afValves);
    for (EValve e : cvOpen)
        if (e >= 0 && e < ceValveNum)
            af[e] = true;
    for (EValve e : cvClose)
        if (e >= 0 && e < ceValveNum)
            af[e] = false;
    // Asked after Call(), since recording this command may itself start the silence; with a delay
    // of 0 it is already kept.
    if (IsSilent()) {
        m_oafKept = af;
        return;
    }
    SetAllValves(af);
}

// Reading() gives the same pressure in either mode.
void CFakeHWPort::UseSmoothPressure() {
    Call("UseSmoothPressure");
    m_fSmooth = true;
}

void CFakeHWPort::UseFastPressure() {
    Call("UseFastPressure");
    m_fSmooth = false;
}

bool CFakeHWPort::HasHWError() {
    Call(std::string("HasHWError ") + Bool(m_sState.fIsHardwareError));
    return m_sState.fIsHardwareError;
}

bool CFakeHWPort::HasHWFatalError() {
    Call(std::string("HasHWFatalError ") + Bool(m_sState.fIsHardwareFatalError));
    return m_sState.fIsHardwareFatalError;
}

bool CFakeHWPort::IsInit() {
    Call(std::string("IsInit ") + Bool(m_sState.fIsInit));
    return m_sState.fIsInit;
}

bool CFakeHWPort::Is100cm3() {
    Call(std::string("Is100cm3 ") + Bool(m_sState.fIs100cm3));
    return m_sState.fIs100cm3;
}

bool CFakeHWPort::IsSimulated() {
    Call(std::string("IsSimulated ") + Bool(m_fSimulated));
    return m_fSimulated;
}

void CFakeHWPort::SetSimSampleVolume(float flVolume) {
    Call("SetSimSampleVolume " + Num(flVolume));
    m_plant.SetSampleVolume(flVolume);
}

void CFakeHWPort::SetFlowThresholdToDetect() { Call("SetFlowThresholdToDetect"); }

void CFakeHWPort::SetFlowThresholdToAdjust() { Call("SetFlowThresholdToAdjust"); }

void CFakeHWPort::SetSimReferenceTemp(float flTemp) {
    Call("SetSimReferenceTemp " + Num(flTemp));
    // The ohms are derived from the same temperatures, so raw and converted values agree. The
    // inlet stays 0.02 above the block, as in the constructor: 25 gives 25.02.
    const CRTDCal cCal = CHWInterface::NominalTempCal();
    m_sState.flBlockTemp = flTemp;
    m_sState.flInletTemp = static_cast<float>(static_cast<double>(flTemp) + 0.02);
    m_sState.flBlockOhms = cCal.RawFromCal(m_sState.flBlockTemp);
    m_sState.flInletOhms = cCal.RawFromCal(m_sState.flInletTemp);
}

// A string shorter than the prefix does not count, and an empty prefix counts them all.
size_t CountStartingWith(const std::vector<std::string> &cv, const std::string &cszPrefix) {
    return static_cast<size_t>(std::count_if(cv.begin(), cv.end(), [&](const std::string &csz) {
        return csz.compare(0, cszPrefix.size(), cszPrefix) == 0;
    }));
}

} // namespace NTest
