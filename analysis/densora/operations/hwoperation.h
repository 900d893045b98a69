#pragma once
// CHWOperation: every operation of the instrument that is not an analysis: the calibrations of a
// temperature channel and of the pressure transducer, the service operations (purge gas line,
// leak test, set regulator pressure, set dry-air flow) and the script operation. A start handler
// of the operation process makes one object per request, calls one operation and destroys it. The
// operation runs in the calling process; its waits serve that process's event loop, so a cancel
// request throws cancel_exception out of whatever wait runs. A failure during a step closes the
// valves, holds its message in the status process (heldmessages.h) and throws error_exception;
// Terminate tells the held messages once its vent is open, the operation loop whatever is left. A
// step that only vents is never cut short by a reading: it vents for its time and fails after
// (pressureguard.h).
//
// Pressures are absolute (psia) unless named gauge; temperatures in degrees C. Every post and log
// has the default error severity; every text is translated.

#include "base/cstr.h"
#include "hardware/valve.h"
#include "operations/hwport.h"
#include "operations/operationend.h"
#include "operations/pressureguard.h"
#include "operations/sharedstatusprocess.h"
#include "operations/stepreading.h"
#include "records/operenums.h"

#include <cstdint>
#include <memory>
#include <string>

class CHWProcess;
class CLogUIInput;

namespace NOperation {

class CHWOperation {
public:
    // On the hardware process object, or on any hardware port (which must outlive the object).
    CHWOperation(uint32_t uiOperID, CHWProcess &rHWProcess, CSharedStatusProcess &rStatusProcess);
    CHWOperation(uint32_t uiOperID, CHWPort &rHW, CSharedStatusProcess &rStatusProcess);
    virtual ~CHWOperation();
    CHWOperation(const CHWOperation &) = delete;
    CHWOperation &operator=(const CHWOperation &) = delete;

    // The operations of the start handlers.
    // Fits the channel's thermometer against three references the user enters; posts the result.
    void Temperature(ETempChannel eChannel);
    // Fits the pressure transducer against a reference gauge at three pressures; posts the result
    // and makes the entered atmospheric pressure the last P0. One that ends before its last vent
    // (a cancel, an unusable answer, a failed reading) vents the chambers as Terminate does, and
    // ends the way it ended also when a hardware error stops that vent.
    void Pressure();
    // One service operation; none for ceOtherOpNone and for values beyond the last.
    void OtherOperation(EOtherOperation eOper);
    // Runs a script of the scripts folder with the platform's python3, then the terminating
    // sequence unless the script asked to skip it. A script that fails posts its error output;
    // error_exception(ceScriptError).
    void ScriptOperation(const CStr &cszScriptPath);

    // Building blocks.
    // The status text of the operation's block (at most its first 191 bytes); "" empties it.
    void SetStatus(const CStr &cszText);
    void CloseAllValves();
    // Vents the chambers for 10 s and leaves the vent path open.
    void Vent();
    // Fills through the inlet with all chambers connected up to flPressure, with the overrange
    // guard on every reading and on the one after the step; no time limit.
    void Dose(float flPressure);
    // The overrange guard: the third consecutive reading above 36.7 psia fails the operation, so
    // does a reading that is not finite (a hardware fault) at once. Returns the reading.
    float CheckPressureOutOfRange();
    // The end of a service operation: stops the hardware's step, then, unless the hardware has an
    // error, closes all valves and vents for 5 s of a board that answers (the sample chamber too
    // when asked), without the overrange guard: a second without a new reading of the board, or
    // the one it answers again in, does not count. A board that answers too seldom for its seconds
    // to count (it misses frames, but never enough in a row to be lost) gets 30 s of vent: every
    // valve then closes and the user is told so. The vent's valves are set directly, so that a
    // hardware process that is late cannot hold the end up. The held messages are told once the
    // vent is open; a cancel of the hardware's for a reason of its own while it runs lets it run
    // on; a hardware error that comes meanwhile stops it (its cancel; a board that stays silent is
    // declared lost within seconds), and the vent does not open from the error on (endvalves.h).
    void Terminate(bool fVentSampleChamber);

    // The service operations.
    void PurgeGasLine();
    void LeakTest();
    void SetRegulatorPressure();
    void SetPurgeFlow();

    // Runs the script in a process group of its own and waits for it, serving the event loop; a
    // cancel stops the group (SIGTERM, then SIGKILL each second once it had more than 5 s), and
    // whatever of the group is left when the interpreter ends is killed. A script that cannot be
    // started throws std::system_error.
    void RunPython(const CStr &cszScriptPath);

private:
    // Shows the form; Cancel throws cancel_exception. An answer that leaves a field unset or
    // breaks a field's limits ends the calibration: its message is posted and cancel_exception
    // thrown, before any value is used.
    void AskCalibrationForm(CLogUIInput &rForm);
    // How a step's readings are watched: not at all, by the overrange guard, or as a vent's
    // (noted, and failed only once the step has run: EndVent).
    enum EReadings { ceUnwatched, ceGuarded, ceVenting };
    // While the hardware's step runs: the status of fcnStatus(seconds so far) each second, the
    // readings watched as eReadings says (the guarded ones also after the step). A step that the
    // hardware ended on a reading that is not finite fails the operation as such a reading does.
    template <class F> void WhileStepRuns(EReadings eReadings, F fcnStatus);
    // Runs fcnSteps, then the end that vents through the reference path, then logs the line of the
    // way it ended (operationend.h).
    template <class F> void RunVented(const SEndLines &cLines, F fcnSteps);
    // The instrument at rest first (the hardware's step ended, every valve closed), then the text
    // held to be posted once the end vents (cszKey: which messages are the same, heldmessages.h).
    // The caller throws.
    void StopAndHold(const CStr &cszText, const std::string &cszKey = std::string());
    // A failed reading told in the service operations' words, then error_exception(ceOverrange).
    [[noreturn]] void FailReading(const CPressureGuard::SFailure &csFailure);
    // After a step that only vents: the failure its readings noted, if any (FailReading).
    void EndVent();
    // The overrange guard on a reading taken already; returns it.
    float CheckPressureOutOfRange(float flPressure);
    // The state of the first reading that stands for the step (stepreading.h); none within 30 s
    // fails the operation with its own text (error_exception(ceOverrange)).
    SHWState ReadingFor(const SStepMark &cStep);
    // The same, its pressure and transducer volts finite: a reading that is not fails the
    // operation as the overrange guard does.
    SHWState StateFor(const SStepMark &cStep);
    // Opens cvOpen for iSec seconds, cvAfter left open; the status counts the seconds in
    // cszStatus ("%d of %d s."), the readings watched as eReadings says.
    void TimedStep(const TValveVector &cvOpen, int iSec, const TValveVector &cvAfter, const char *cszStatus,
                   EReadings eReadings = ceGuarded);
    // Sets fIsSuspended and waits until the resume request clears it (or fcnEachSecond throws).
    template <class F> void WaitForNext(F fcnEachSecond);
    // Posted, and thrown as error_exception(ceOverrange).
    [[noreturn]] static void FailCalibration(const CStr &cszText);
    [[noreturn]] void FailNotANumber();
    // On the simulator: brings the block to a temperature calibration's reference and waits until
    // it reads it. A block that does not within 5 s ends the calibration (posted, and thrown as
    // error_exception(ceTemperatureFailure)), so that no other temperature's resistance is taken
    // for the reference's.
    void SimulateReference(float flReference);
    void WaitMs(uint32_t uiMs);

    const uint32_t m_uiOperID;
    std::unique_ptr<CHWPort> m_pOwnPort; // the port to the hardware process object, when given one
    CHWPort &m_rHW;
    CSharedStatusProcess &m_rStatusProcess;
    CPressureGuard m_guard;
    // Valve lists.
    const TValveVector m_vAllValves = {ceInletValve,     ceSampleValve, ceReferenceValve,
                                       ceExpansionValve, ceVentValve,   ceVacuumValve};
    const TValveVector m_vVentAll = {ceSampleValve, ceReferenceValve, ceExpansionValve, ceVentValve};
    const TValveVector m_vVentRef = {ceReferenceValve, ceVentValve};
    const TValveVector m_vVentAndFlow = {ceInletValve, ceReferenceValve, ceVentValve};
    // Open once a dose has reached its pressure.
    const TValveVector m_vDosed = {ceReferenceValve, ceSampleValve, ceExpansionValve};
    // Open while a leak sub-test settles and holds.
    const TValveVector m_vReference = {ceReferenceValve};
    const TValveVector m_vEquilSampRef = {ceSampleValve, ceReferenceValve};
    const TValveVector m_vEquilSampVentRef = {ceSampleValve, ceVentValve};
};

} // namespace NOperation
