#pragma once
// CHWProcess: the one place through which the operations command the valves, the front LED and
// the block temperature. It owns the hardware interface (the board link or the simulator), the
// block temperature controller and the hardware process, a queue process with a small shared
// record.
//
// The object is made in the main process before any fork and copied into every child. Its
// senders run in the operation process, the idle process and the UDP request server: each writes
// one request into the hardware process's pipe (some set fields of the shared record first). The
// hardware process serves the requests, tests the end of a valve-and-wait step every 10 ms while
// one runs, refreshes the LED every 100 ms and once a second runs temperature control, the
// purge-flow check and the diagnostic log line; between these it sleeps until a request comes.
// It posts its messages to the user without waiting for the web application
// (CLogUIPython::PostWithoutWaiting), one at a time and in order, so that no post holds up a step's
// end, a current cut or a request; each safety action (a step ended, a current cut, a target
// raised) is made before its message. When it cancels the operation for a reason of its own (a
// failure of temperature control, too little purge flow), the reason goes with the cancel and the
// operation process tells it before its own "Operation canceled."; with nothing to cancel (no
// callback) it tells the reason itself. It is killed at a stop: messages still on their way are
// lost then.
//
// Every valve-and-wait step and every stop of one (a cancel) takes the next number from a counter
// in the shared record and carries it through the pipe. A step is void once a stop was numbered
// after it: the hardware process finishes a void step that it takes up at once, opening nothing,
// and drops a running one at its next test, commanding nothing. A step's valve commands reach the
// hardware interface only while the step is not void, as decided where the command takes its place
// among the interface's commands (SetValvesIf). A stop's sender numbers the stop before it sends
// its cancel and before it closes the valves through the interface, so however late the hardware
// process is, a step's command comes before that close or never.
//
// Valve-and-wait records may come from outside (they are also UDP payloads): their valve states
// are bytes, any byte other than 0 meaning open, so that no byte from outside is read as a bool.

#include "base/cstr.h"
#include "base/timetimer.h"
#include "hardware/diaglogcontroller.h"
#include "hardware/hwinterface.h"
#include "hardware/hwstatelogger.h"
#include "hardware/ledpattern.h"
#include "hardware/valve.h"
#include "linux/sharedmemqueueprocess.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class CDataArchive;
class CHWTempCtrl;

class CHWProcess {
public:
    // Cancels the running operation; cszCause tells why ("" when the user has been told already).
    using TOnCancelFcn = std::function<void(const CStr &cszCause)>;

    enum EReqID {
        ceSetLEDState = 0,
        ceSetLEDError = 1,
        ceSetLEDColor = 2,
        ceSetPurgeFlowInfo = 3,
        ceSetTempControl = 4,
        ceSetTempTarget = 5,
        ceSetAndWaitTime = 6,
        ceSetAndWaitPressure = 7,
        ceSetAndWaitEvac = 8,
        ceCancelSetAndWait = 9,
        ceSetDiagnosticLog = 10
    };

    // The hardware process's valve-and-wait step.
    enum EOperationState : int32_t { ceIdle = 0, ceWaitTime = 1, ceWaitPressure = 2, ceWaitEvac = 3 };

    enum ELEDState : uint16_t {
        ceLEDIdle = 0,
        ceLEDAnalysis = 1,
        ceLEDWaitingForUser = 2,
        ceLEDAnalysisComplete = 3,
        ceLEDManual = 4 // the colour of SetLEDColor
    };

    // No step: a number that none is given before the counter wraps.
    static constexpr uint32_t cuiNoStep = 0xFFFFFFFFu;

    // The record in the hardware process's shared-memory block. The numbers of steps and stops are
    // taken and raised with atomic operations, without the data lock (a stalled hardware process
    // may hold it), and compared across the counter's wrap; the three after the counter only ever
    // move to a newer number. The temperature flags are cleared by the sender of a target or manual
    // current and set by the hardware process.
    struct SHWProcessState {
        uint32_t uiNumbered = 0; // the counter: the number given last to a step or a stop
        uint32_t uiStepSent = 0; // the newest step sent (by its sender, before it sends)
        uint32_t uiStopSent = 0; // the newest stop sent (by its sender, before its cancel)
        uint32_t uiFinished = 0; // the newest step or stop the hardware process has finished
        // The last step the hardware process ended on a pressure it could not judge.
        uint32_t uiEndedWithoutANumber = cuiNoStep;
        bool fTempStable = false;     // stable at the target the hardware process applied
        bool fTempStableValid = true; // the latest target or manual current has been handled
        bool fTempCtrlError = false;  // the controller failed in its last cycle
        uint8_t ubReserved = 0;
    };

    // The valve-and-wait records, 16 bytes each, little-endian, no gaps: the payloads of the user
    // interface's UDP requests for these steps; in the pipe (requests 6 to 8) each is followed by
    // the step's number.
    // Valve bytes by EValve, non-zero meaning open; pre: set at the start, post: at the end.
    struct SWaitTime {
        uint32_t uiWaitTimeMS = 0;
        TValveBytes afPreValveState = {};
        TValveBytes afPostValveState = {};
    };
    struct SWaitPressure {
        float flPressureMin = 0.0f; // psia: the step ends when the pressure is at least this
        TValveBytes afPreValveState = {};
        TValveBytes afPostValveState = {};
    };
    struct SWaitEvac {
        float flPressureMax = 0.0f; // psia: the step ends when the pressure is at most this
        TValveBytes afPreValveState = {};
        TValveBytes afPostValveState = {};
    };

    // The target below which the dry-air purge must flow at first, °C.
    static constexpr float cflInitialPurgeRequiredTemp = 4.0f;

    // In the main process, before any fork: the board link (or the simulator when fSimulator),
    // the hardware process's queue and record. Forks nothing. The hardware state's columns
    // register with pLogCtrl unless it is null (then nothing is logged).
    CHWProcess(bool fSimulator, CDiagLogController *pLogCtrl);
    ~CHWProcess();
    CHWProcess(const CHWProcess &) = delete;
    CHWProcess &operator=(const CHWProcess &) = delete;

    // Keeps the callback, starts the hardware interface's process with it (cancelling without a
    // cause: that process tells its board errors itself), sleeps one second and forks the hardware
    // process. The callback cancels the running operation; it is called in those processes.
    void Start(TOnCancelFcn fcnOnCancel);

    CHWInterface &GetHW() { return *m_pHW; }
    const CHWInterface &GetHW() const { return *m_pHW; }
    // Receives unit, locale and time-zone updates and forwards them to the interface's process.
    CQueueProcess &GetProcess() { return m_process; }
    // Read without the lock.
    bool IsTemperatureStable() const;
    // The step sent last is not over: true from the moment its sender returns until the hardware
    // process has ended it, or has finished a stop sent after it.
    bool IsOperationActive() const;
    // The step sent last is over and ended because its pressure reading was not finite, or the
    // pressure it waited for not a number: every valve was closed and its condition never met.
    bool StepEndedWithoutANumber() const;

    // Senders: each writes one request and returns.

    // Automatic block temperature control at the target, °C; the stability flags are cleared.
    void SetTempTarget(float flTarget);
    // A manual heater current (A) and fan setting; automatic control stops, the flags are cleared.
    void SetTempControl(float flCurrent, uint16_t uiFanSpeed);
    // Targets below this need the dry-air purge to flow, °C.
    void SetPurgeFlowInfo(float flRequiredTemp);
    void SetDiagnosticLog(CDiagLogController::EDiagLogState eState, const CStr &cszFilename);
    // To the simulator directly; nothing with the board.
    void SetSimSampleVolume(float flVolume);
    void SetSimInletPressure(float flPressure);

    void SetLEDState(ELEDState eState);
    // The error overlay, flashing over any state.
    void SetLEDError(bool fError);
    // A colour of the user's: the state becomes ceLEDManual and the overlay goes off.
    void SetLEDColor(uint8_t ubRed, uint8_t ubGreen, uint8_t ubBlue);

    // A valve-and-wait step: the pre states, the wait, then the post states. A new step replaces
    // a running one (whose post states are then never set); issue it once IsOperationActive has
    // turned false or after a cancel. Each takes the next number.
    void SetValvesAndWaitTime(const SWaitTime &cParam);
    void SetValvesAndWaitPressure(const SWaitPressure &cParam);
    void SetValvesAndWaitEvac(const SWaitEvac &cParam);
    // The same with lists of the valves open before and after (all others closed). A value that
    // names no valve is left out.
    void SetValvesAndWaitTime(const TValveVector &cvePreOpen, CTimeInterval uiWaitTime,
                              const TValveVector &cvePostOpen);
    void SetValvesAndWaitPressure(const TValveVector &cvePreOpen, float flPressureMin,
                                  const TValveVector &cvePostOpen);
    void SetValvesAndWaitEvac(const TValveVector &cvePreOpen, float flPressureMax,
                              const TValveVector &cvePostOpen);
    // Stops every step sent before it, with the next number: the running one ends where it stands
    // (the valves stay, the post states are not set); one that the hardware process has not taken
    // up yet never opens a valve. A step sent after it runs as sent.
    void CancelSetValvesAndWait();

protected:
    // Tests give a hardware interface of their own.
    CHWProcess(std::unique_ptr<CHWInterface> pHW, CDiagLogController *pLogCtrl);

    // The rest runs in the hardware process.

    // The process function: for ever, a wait for requests until the LED (every 100 ms) or
    // temperature control (once a second) is due, or at most 10 ms while a step runs; then what
    // is due, and the step's end condition on every pass.
    [[noreturn]] void DoRunProcess();

    void DoSetTempTarget(float flTarget);
    void DoSetTempControl(float flCurrent, uint16_t uiFanSpeed);
    void DoSetPurgeFlowInfo(float flRequiredTemp);
    void DoSetDiagnosticLog(CDiagLogController::EDiagLogState eState, const CStr &cszFilename);
    void DoSetLEDState(ELEDState eState);
    void DoSetLEDError(bool fError);
    void DoSetLEDColor(uint8_t ubRed, uint8_t ubGreen, uint8_t ubBlue);
    // Each with the step's or the stop's number.
    void DoSetValvesAndWaitTime(const SWaitTime &cWait, uint32_t uiStep);
    void DoSetValvesAndWaitPressure(const SWaitPressure &cWait, uint32_t uiStep);
    void DoSetValvesAndWaitEvac(const SWaitEvac &cWait, uint32_t uiStep);
    void DoCancelSetValvesAndWait(uint32_t uiStop);

    // Once a second: creates the controller on the real board once it is initialised, runs one
    // control cycle (or holds control off while the board reports an error), the purge-flow check,
    // the manual current's over-temperature stop and the diagnostic log line; without a
    // controller (always so on the simulator) the log line alone.
    void CheckTempControl();
    // Raises a target below the purge-required temperature while the purge does not flow, and
    // cancels the operation for it.
    void CheckPurgeFlowAtLowTemperature();
    // The controller's active target into the hardware state.
    void ShowActiveTarget();
    // Cancels the running operation for a reason of this process's own, which the callback tells;
    // without a callback there is nothing to cancel and the user is told here.
    void CancelFor(const CStr &cszCause);
    // Stops a manual heater current once a reading is over its safe limit (or not a number), then
    // tells the user.
    void CheckManualCurrent();
    // The LED's colour from its state, the overlay and the pattern clock.
    void CheckLED();
    // Drops a void step, commanding nothing; ends the step once its condition is met, setting the
    // post states. A pressure or evacuation step's condition is judged only on a reading that the
    // instrument gave after the step began.
    void CheckOperation();
    // A pressure or evacuation step whose bound is not a number, or whose reading (flPressure) is
    // not finite, could never be judged: it ends now with every valve closed, so that no inlet or
    // vacuum valve stays open on a failed transducer or a record from outside, nor closes as if its
    // pressure had been reached. False when the step can be judged.
    bool EndStepWithoutANumber(float flPressure);
    // Whether the timed step's time runs: from the first test that finds its valves shown by the
    // hardware.
    bool TimeRuns();
    // Sets the valves (unless the step is void), then marks the step over here and finished in the
    // shared record (fWithoutANumber: it ended on a pressure it could not judge).
    void EndStep(const TValveStates &cafValves, bool fWithoutANumber = false);
    // A pressure or evacuation step begins its wait: notes the count of the reading in the record
    // (its condition is judged only on a later one) and returns the reading's pressure.
    float NoteStepStart();
    // The step uiStep in hand as eState; false, and finished at once, when it is void.
    bool TakeUp(uint32_t uiStep, EOperationState eState);
    // The step in hand, if void, is no longer: true when so.
    bool DropVoidStep();
    // The valves of the step in hand, unless it is void when they take their place at the interface.
    void SetStepValves(const TValveStates &cafValves);

    std::unique_ptr<CHWInterface> m_pHW;
    // Exists in the hardware process only, once the real board is initialised.
    std::unique_ptr<CHWTempCtrl> m_pTempCtrl;
    TOnCancelFcn m_fcnOnCancel;
    TSharedMemQueueProcess<SHWProcessState> m_process;
    CHWStateLogger m_Logger;
    CDiagLogController *m_pLogCtrl;
    EOperationState m_eState = ceIdle;
    uint32_t m_uiStep = 0; // the number of the step in hand (m_eState not ceIdle)
    bool m_fLEDError = false;
    uint8_t m_ubLEDRed = 0;
    uint8_t m_ubLEDGreen = 0;
    uint8_t m_ubLEDBlue = 0;
    ELEDState m_eLEDState = ceLEDIdle;
    bool m_fLEDStateChanged = false;
    CTimeTimer m_LEDElapsed;
    CTimeTimer m_OperElapsed;
    CTimeInterval m_OperWaitTime;
    // The timed step's valves, until the hardware shows them and its time starts.
    std::optional<TValveStates> m_oafAwaitedValves;
    float m_flPressureMin = 0.0f;
    float m_flPressureMax = 0.0f;
    // The count of the reading in the record when the pressure or evacuation step in hand began.
    uint16_t m_uiStepStartReading = 0;
    TValveStates m_afPostOperValveState = {};
    float m_flPurgeRequiredTemperature = cflInitialPurgeRequiredTemp;
    // The one-second clock of temperature control.
    CTimeTimer m_TempTimer;
    // The board reported a hardware error at the last temperature cycle.
    bool m_fHWError = false;
    // A manual heater current in force (not 0 A), and its fan setting.
    float m_flManualCurrent = 0.0f;
    uint16_t m_uiManualFanSpeed = 0;

private:
    // The next number, and the step sent last or the stop sent last raised to it.
    uint32_t TakeNumber();
    uint32_t NumberStep();
    // A stop was numbered after the step.
    bool IsVoid(uint32_t uiStep) const;
    // In the hardware process: the step or stop is done with.
    void Finish(uint32_t uiNumber);
    // The shared record's single fields written without the lock.
    void SetTempStableValid();
    // Under the data lock: the sender of a target or manual current clears the three flags.
    void ClearTempFlags();
    // A manual current is set and automatic control has not taken over since.
    bool ManualCurrentInForce();
    NLEDPattern::SPattern LEDPattern() const;
};

static_assert(sizeof(CHWProcess::SHWProcessState) == 24, "the shared record's layout");
static_assert(offsetof(CHWProcess::SHWProcessState, uiNumbered) == 0 &&
                  offsetof(CHWProcess::SHWProcessState, uiStepSent) == 4 &&
                  offsetof(CHWProcess::SHWProcessState, uiStopSent) == 8 &&
                  offsetof(CHWProcess::SHWProcessState, uiFinished) == 12 &&
                  offsetof(CHWProcess::SHWProcessState, uiEndedWithoutANumber) == 16 &&
                  offsetof(CHWProcess::SHWProcessState, fTempStable) == 20 &&
                  offsetof(CHWProcess::SHWProcessState, fTempStableValid) == 21 &&
                  offsetof(CHWProcess::SHWProcessState, fTempCtrlError) == 22,
              "the shared record's layout");
static_assert(sizeof(CHWProcess::SWaitTime) == 16 && offsetof(CHWProcess::SWaitTime, afPreValveState) == 4 &&
                  offsetof(CHWProcess::SWaitTime, afPostValveState) == 10,
              "the wire layout of a timed step");
static_assert(sizeof(CHWProcess::SWaitPressure) == 16 &&
                  offsetof(CHWProcess::SWaitPressure, afPreValveState) == 4 &&
                  offsetof(CHWProcess::SWaitPressure, afPostValveState) == 10,
              "the wire layout of a pressure step");
static_assert(sizeof(CHWProcess::SWaitEvac) == 16 && offsetof(CHWProcess::SWaitEvac, afPreValveState) == 4 &&
                  offsetof(CHWProcess::SWaitEvac, afPostValveState) == 10,
              "the wire layout of an evacuation step");

// The records out of bytes from outside: false when fewer than 16; every valve byte becomes 1 when
// it is not 0 (open), else 0 (base/rawrecord.h).
bool DecodeRecord(const char *pch, size_t uiSize, CHWProcess::SWaitTime &r);
bool DecodeRecord(const char *pch, size_t uiSize, CHWProcess::SWaitPressure &r);
bool DecodeRecord(const char *pch, size_t uiSize, CHWProcess::SWaitEvac &r);

// The records in the pipe: their 16 bytes (the step's number follows as an argument of its own).
void Serialize(CDataArchive &rAr, CHWProcess::SWaitTime &r);
void Serialize(CDataArchive &rAr, CHWProcess::SWaitPressure &r);
void Serialize(CDataArchive &rAr, CHWProcess::SWaitEvac &r);
