#pragma once
// CFakeHWPort: a scripted instrument behind the hardware port, for operation tests that run an
// operation in the test's own process on the test clock (operationrig.h).
//
// Its gas is the simulator's plant (CSimPlant, the 10 cm3 plumbing): at every call the plant is
// moved on to the clock in steps of at most 10 ms, and after each step a running valve-and-wait
// step is tested as the hardware process tests it (pressure at least, at most, or the time
// passed), setting its second valve list when it ends. Readings are the transducer's pressure; each
// is a reading of the board's, counted (SHWState::uiStatusReplies, GetPressureReading). Valves are
// taken at once (one try), the count that stood when they last changed being the record's uiValvesTakenAt; a
// SetValves while the board is silent is kept (the newest states) and taken right after its first
// reading again.
//
// Scripts, each set before the operation runs:
// - ScriptPressures / ScriptPressure: readings (and the steps' conditions) come from a sequence
//   or a function instead of the plant; the valves still move the plant's gas;
// - SetNoise: seeded noise on every reading;
// - SetStepsNeverEnd: valve-and-wait steps end only by a cancel;
// - SilenceAfter: the board falls silent: the readings freeze (each repeats the last one with its
//   count) and no step is judged on the pressure, until it answers again or is declared lost;
// - a pressure or evacuation step whose reading is not finite or whose limit is not a number ends
//   at once with every valve closed ("step ended without a number {}"), as the hardware process
//   ends it; one that cannot be judged from its start opens nothing;
// - ReadingsEvery: the board answers only some frames: a new reading at most every so often, the
//   calls between repeat the last one with its count;
// - SetTick: each reading carries the board's tick of the moment it was made (by default a tick a
//   millisecond; a rate of 0 makes it stand, as by a board whose tick cannot be trusted);
// - ReadingsLate: each new reading was made a while before the call that takes it, as by a board
//   whose replies come late: its tick is that moment's, and a pressure script reads the gas then
//   (MadeAt);
// - SetStableAfter: the temperature is stable that long after the last target;
// - State(): hardware and fatal errors, initialised, 100 cm3, temperatures, temperature control,
//   the flow switch's presence;
// - ScriptState: changes to the state that GetState returns (the flow switch, ohms, volts),
//   made at each GetState after the fake's own;
// - OnCall: a function called after each recorded call (to watch the status as the calls go);
// - OnValves: a function called after each change of the valves (a command, a step's first or
//   second list, a step's end without a number), the new states in place;
// - SetSimReferenceTemp sets both temperatures and their ohms as the simulator does (inlet 0.02 C
//   above the block, ohms by the nominal calibration); the transducer volts follow the pressure by
//   the nominal calibration;
// - WakeAt: one byte into the wake pipe at a chosen time, which a handler on the operation's
//   event loop turns into a cancel (COperationRig::CancelAt).
//
// Every call is recorded in order, with the fake's time, as one line of a trace file (so a test
// reads what a forked child did): the call's name and its arguments ("SetValves open {vent}
// close {inlet}", "SetValvesAndWaitPressure {inlet, sample} 34.2 {sample}", "GetPressure 14.7"),
// and "step ended {sample}" when a step sets its second list. Numbers are the shortest text that
// reads back as the same float.

#include "hardware/simplant.h"
#include "linux/filedesc.h"
#include "operations/hwport.h"
#include "testsupport.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace NTest {

class CFakeHWPort : public CHWPort {
public:
    // The valve-and-wait step running.
    enum EStep { ceNoStep, ceTimeStep, cePressureStep, ceEvacStep };
    // A reading's pressure, psia, computed when it is taken: the fake tells its reading count,
    // time, valves and step.
    using FnPressure = std::function<float(const CFakeHWPort &)>;
    using FnState = std::function<void(SHWState &, const CFakeHWPort &)>;
    struct SCall {
        uint32_t uiMs; // the fake's time
        std::string szText;
    };

    // The plant at rest (760 mmHg, all valves closed), the fake's time 0 at the test clock's
    // present reading; initialised, block 20 C, valve block 20.02 C, last P0 0.
    CFakeHWPort();

    // Scripts.
    void ScriptPressures(std::vector<float> vflReadings); // in turn; the last repeats
    void ScriptPressure(FnPressure fcnPressure);
    // Uniform noise within +-flAmplitude on every reading, from a generator seeded with uiSeed.
    void SetNoise(uint32_t uiSeed, float flAmplitude);
    void ScriptState(FnState fcnState) { m_fcnState = std::move(fcnState); }
    void OnCall(std::function<void()> fcnOnCall) { m_fcnOnCall = std::move(fcnOnCall); }
    void OnValves(std::function<void()> fcnOnValves) { m_fcnOnValves = std::move(fcnOnValves); }
    void SetStepsNeverEnd(bool fNeverEnd) { m_fStepsNeverEnd = fNeverEnd; }
    // The board falls silent uiAfterMs after the next call that begins with cszCall: no reading is
    // taken (each repeats the last one, with its count; Readings() stands still) and no pressure or
    // evacuation step is judged. uiForMs later it answers again or, with fThenLost, is declared lost
    // as the board link declares it: the hardware error is set, then the wake byte written (the
    // rig's CancelAt handler makes it the loss's cancel); it stays silent.
    void SilenceAfter(const std::string &cszCall, uint32_t uiAfterMs, uint32_t uiForMs, bool fThenLost);
    // From the first reading on, a new one only once uiMs have passed since the last (0: at every call).
    void ReadingsEvery(uint32_t uiMs) { m_uiReadingsEveryMs = uiMs; }
    // Each reading's tick: uiTick0 at the fake's time 0, dTicksPerMs more each ms (wrapping).
    void SetTick(double dTicksPerMs, uint32_t uiTick0 = 0) {
        m_dTicksPerMs = dTicksPerMs;
        m_uiTick0 = uiTick0;
    }
    // Each new reading made fcnLateMs() ms before the call that takes it (not before the last one,
    // nor before the valves last changed).
    void ReadingsLate(std::function<uint32_t()> fcnLateMs) { m_fcnLateMs = std::move(fcnLateMs); }
    void SetStableAfter(CTimeInterval stableAfter) { m_stableAfter = stableAfter; }
    void SetSimulated(bool fSimulated) { m_fSimulated = fSimulated; }
    // The hardware state other than pressure, valves and last P0.
    SHWState &State() { return m_sState; }
    CSimPlant &Plant() { return m_plant; }
    const CSimPlant &Plant() const { return m_plant; }
    // Called with every LED state the operation sets, after it was recorded.
    void OnLEDState(std::function<void(CHWProcess::ELEDState)> fcn) { m_fcnOnLED = std::move(fcn); }
    // One byte into the wake pipe at the first call at or after uiMs.
    void WakeAt(uint32_t uiMs) { m_uiWakeAtMs = uiMs; }
    int WakeDescriptor() const { return m_wake.fdRead.Get(); }

    // What a pressure script sees.
    uint32_t Now() const { return m_uiPlantMs; }
    // The moment the reading being taken was made (Now() unless ReadingsLate; between readings the
    // last one's).
    uint32_t MadeAt() const { return m_uiMadeMs; }
    size_t Readings() const { return m_uiReadings; }
    const TValveStates &Valves() const { return m_afValves; }
    EStep Step() const { return m_eStep; }
    float StepLimit() const { return m_flStepLimit; } // psia
    int PressureSteps() const { return m_iPressureSteps; }
    float PlantPressure() const;
    bool IsSmoothChannel() const { return m_fSmooth; }

    // The trace.
    std::vector<SCall> Trace() const;
    // The texts of the calls that begin with cszPrefix, in order.
    std::vector<std::string> Calls(const std::string &cszPrefix = "") const;
    // Valve commands, cancels and step ends.
    std::vector<std::string> ValveTrace() const;

    void SetValvesAndWaitTime(const TValveVector &cvPreOpen, CTimeInterval waitTime,
                              const TValveVector &cvPostOpen) override;
    void SetValvesAndWaitPressure(const TValveVector &cvPreOpen, float flPressureMin,
                                  const TValveVector &cvPostOpen) override;
    void SetValvesAndWaitEvac(const TValveVector &cvPreOpen, float flPressureMax,
                              const TValveVector &cvPostOpen) override;
    void CancelSetValvesAndWait() override;
    bool IsOperationActive() override;
    bool StepEndedWithoutANumber() override;
    void SetTempTarget(float flTarget) override;
    void SetTempControl(float flCurrent, uint16_t uiFanSpeed) override;
    bool IsTemperatureStable() override;
    void SetLEDState(CHWProcess::ELEDState eState) override;
    void SetDiagnosticLog(CDiagLogController::EDiagLogState eState, const CStr &cszFilename) override;
    SHWState GetState() override;
    float GetPressure() override;
    SPressureReading GetPressureReading() override;
    float GetTemperature() override;
    float GetValveBlockTemperature() override;
    float GetLastP0() override;
    void SetLastP0(float flLastP0) override;
    void SetValves(const TValveVector &cvOpen, const TValveVector &cvClose) override;
    void UseSmoothPressure() override;
    void UseFastPressure() override;
    bool HasHWError() override;
    bool HasHWFatalError() override;
    bool IsInit() override;
    bool Is100cm3() override;
    bool IsSimulated() override;
    void SetSimSampleVolume(float flVolume) override;
    void SetFlowThresholdToDetect() override;
    void SetFlowThresholdToAdjust() override;
    void SetSimReferenceTemp(float flTemp) override;

private:
    // The plant to the clock, steps tested on the way, the wake byte when due.
    void Advance();
    void Record(const std::string &cszText);
    // Moves on to the clock, then records.
    void Call(const std::string &cszText);
    // The pressure now, without noise: the script's or the plant's.
    float Pressure() const;
    // The board gives no reading now (SilenceAfter).
    bool IsSilent() const;
    // A reading: the pressure with noise, counted; while silent, or before its time (ReadingsEvery),
    // the last one again.
    float TakeReading();
    // The state with a reading taken (TakeReading).
    SHWState Reading();
    void SetAllValves(const TValveStates &cafOpen);
    void StartStep(EStep eStep, const char *cszName, const TValveVector &cvPre, const std::string &cszLimit,
                   const TValveVector &cvPost);
    void TestStep();
    // A pressure or evacuation step that cannot be judged: ended with every valve closed.
    bool EndStepWithoutANumber();

    CTempDir m_dir;
    CFileDesc m_trace;
    SPipe m_wake;
    CTimeTimer m_clock;
    CSimPlant m_plant;
    uint32_t m_uiPlantMs = 0;
    TValveStates m_afValves = {};
    std::optional<TValveStates> m_oafKept; // SetValves of a silent board
    SHWState m_sState;
    bool m_fSmooth = false;
    FnPressure m_fcnPressure;
    FnState m_fcnState;
    std::function<void()> m_fcnOnCall;
    std::function<void()> m_fcnOnValves;
    size_t m_uiReadings = 0;
    float m_flLastReading = 0.0f;
    uint32_t m_uiLastReadingMs = 0;
    uint32_t m_uiReadingsEveryMs = 0;
    uint32_t m_uiMadeMs = 0;
    uint32_t m_uiValvesMs = 0; // when the valves last changed
    uint32_t m_uiTick = 0;     // of the last reading
    double m_dTicksPerMs = 1.0;
    uint32_t m_uiTick0 = 0;
    std::function<uint32_t()> m_fcnLateMs;
    std::string m_szSilenceCall;
    bool m_fSilenceArmed = false;
    uint32_t m_uiSilenceAfterMs = 0;
    uint32_t m_uiSilenceForMs = 0;
    bool m_fSilenceLost = false;
    uint32_t m_uiSilentFromMs = UINT32_MAX;
    uint32_t m_uiLostAtMs = UINT32_MAX;
    std::mt19937 m_noise;
    float m_flNoise = 0.0f;
    EStep m_eStep = ceNoStep;
    float m_flStepLimit = 0.0f;
    uint32_t m_uiStepStartMs = 0;
    uint32_t m_uiStepMs = 0;
    TValveStates m_afPost = {};
    bool m_fEndedWithoutANumber = false;
    int m_iPressureSteps = 0;
    bool m_fStepsNeverEnd = false;
    bool m_fTargetSet = false;
    uint32_t m_uiTargetMs = 0;
    CTimeInterval m_stableAfter;
    bool m_fSimulated = false;
    uint32_t m_uiWakeAtMs = UINT32_MAX;
    std::function<void(CHWProcess::ELEDState)> m_fcnOnLED;
};

// "{inlet, sample}": the valves of a list, or those open.
std::string ValveNames(const TValveVector &cv);
std::string ValveNames(const TValveStates &caf);

// How many texts of cv begin with cszPrefix (calls of a trace, for example).
size_t CountStartingWith(const std::vector<std::string> &cv, const std::string &cszPrefix);

} // namespace NTest
