// The hardware operation object: its building blocks and the service operations.
#include "operations/hwoperation.h"

#include "base/fmt.h"
#include "base/timetimer.h"
#include "hardware/hwprocess.h"
#include "hardware/pressurereading.h"
#include "hardware/translatedtext.h"
#include "log-query/logquery.h"
#include "operations/analysis.h"
#include "operations/endvalves.h"
#include "operations/hwprocessport.h"
#include "operations/operexceptions.h"
#include "operations/stopandclosevalves.h"
#include "pycnometry/pycdataitems.h"

#include <cmath>
#include <cstdint>
#include <optional>

namespace NOperation {

namespace {

constexpr int ciVentSec = 10;
constexpr int ciTerminateVentSec = 5;
// A board that answers only some frames is never declared lost, and may give no two readings in a
// row: its vent ends by time.
constexpr int ciMaxTerminateVentSec = 30;
constexpr int ciGasLineFlowSec = 30;
constexpr int ciMaxRegulatorFlowSec = 300;
constexpr int ciSteadyDryAirFlowSec = 20;

const TValveVector cvVentPath = {ceReferenceValve, ceSampleValve, ceExpansionValve, ceVentValve};
const TValveVector cvDoseOpen = {ceReferenceValve, ceSampleValve, ceExpansionValve, ceInletValve};

void Post(const char *cszEnglish) { NLogQuery::Post(TranslatedText(cszEnglish), NLogQuery::ceDefaultError); }
void Log(const char *cszEnglish) {
    NLogQuery::LogToFileOnly(TranslatedText(cszEnglish), NLogQuery::ceDefaultError);
}

// The volatile access makes a loop such as the one in WaitForNext load its flag anew on each pass,
// which it needs because the flag is cleared from outside the loop.
volatile SStatus &Block(CSharedStatusProcess &rStatus) {
    return static_cast<volatile SStatus &>(rStatus.GetData());
}

} // namespace

// m_rHW refers to the port that m_pOwnPort owns. The members are declared in that order, so the
// port exists before the reference is bound; swapping the declarations would break this.
CHWOperation::CHWOperation(uint32_t uiOperID, CHWProcess &rHWProcess, CSharedStatusProcess &rStatusProcess)
    : m_uiOperID(uiOperID), m_pOwnPort(std::make_unique<CHWProcessPort>(rHWProcess)), m_rHW(*m_pOwnPort),
      m_rStatusProcess(rStatusProcess) {}

CHWOperation::CHWOperation(uint32_t uiOperID, CHWPort &rHW, CSharedStatusProcess &rStatusProcess)
    : m_uiOperID(uiOperID), m_rHW(rHW), m_rStatusProcess(rStatusProcess) {}

CHWOperation::~CHWOperation() = default;

void CHWOperation::SetStatus(const CStr &cszText) { m_rStatusProcess.SetStatusText(cszText); }

void CHWOperation::WaitMs(uint32_t uiMs) { m_rStatusProcess.Wait().WaitTime(CTimeInterval::MilliSec(uiMs)); }

void CHWOperation::CloseAllValves() {
    m_rHW.SetValves({}, m_vAllValves);
    WaitForValves(m_rStatusProcess);
}

template <class F> void CHWOperation::WhileStepRuns(EReadings eReadings, F fcnStatus) {
    // The reading is looked at before the step's end is tested, so the pass that finds the step
    // over has watched a reading too. The loop has no time limit of its own: it ends with the
    // step, or by an exception from the guard or the wait.
    for (int i = 0;; ++i) {
        if (eReadings == ceGuarded)
            CheckPressureOutOfRange();
        else if (eReadings == ceVenting)
            m_guard.NoteInVent(m_rHW.GetPressure());
        if (!m_rHW.IsOperationActive()) {
            // A dose broken off on a bad reading and one that reached its pressure both leave no
            // step active. Without this test the first would pass for the second.
            if (m_rHW.StepEndedWithoutANumber())
                FailNotANumber();
            break;
        }
        SetStatus(fcnStatus(i));
        WaitMs(1000u);
    }
    if (eReadings == ceVenting)
        EndVent();
}

void CHWOperation::Vent() {
    m_rHW.SetValvesAndWaitTime(cvVentPath, CTimeInterval::Sec(ciVentSec), cvVentPath);
    WhileStepRuns(ceUnwatched,
                  [](int i) { return CStr(Fmt(TranslatedText("Venting for %d of %d s.")) % i % ciVentSec); });
}

void CHWOperation::Dose(float flPressure) {
    // m_vDosed is the open list without the inlet valve, so reaching the pressure shuts off the
    // gas and leaves the three other valves open.
    m_rHW.SetValvesAndWaitPressure(cvDoseOpen, flPressure, m_vDosed);
    const CStr cszTarget = DPycPressureAbs(flPressure).ValueAndUnits(0);
    WhileStepRuns(ceGuarded, [&](int i) {
        return CStr(Fmt(TranslatedText("Filling to %s for %d s.")) % cszTarget % i);
    });
}

void CHWOperation::StopAndHold(const CStr &cszText, const std::string &cszKey) {
    StopAndCloseValves(m_rHW);
    m_rStatusProcess.Held().Hold(CHeldMessages::cePost, cszText, cszKey);
}

// The verdict is given outright, not judged from the pressure: StateFor also comes here when only
// the volts are not finite. The text for this verdict leaves the pressure out.
void CHWOperation::FailNotANumber() { FailReading({CPressureGuard::ceNotANumber, m_rHW.GetPressure()}); }

void CHWOperation::FailReading(const CPressureGuard::SFailure &cs) {
    StopAndHold(cs.eVerdict == CPressureGuard::ceNotANumber
                    ? TranslatedText("Pressure reading is not a number. Operation canceled.")
                    : CStr(Fmt(TranslatedText("Pressure overrange (%s) detected. Operation canceled.")) %
                           DPycPressureAbs(cs.flPressure).ValueAndUnits(0)),
                CPressureGuard::KeyOf(cs.eVerdict));
    throw error_exception(ceOverrange);
}

void CHWOperation::EndVent() {
    const CPressureGuard::SFailure cs = m_guard.TakeVentFailure();
    if (cs.eVerdict != CPressureGuard::ceReadingOK)
        FailReading(cs);
}

float CHWOperation::CheckPressureOutOfRange() { return CheckPressureOutOfRange(m_rHW.GetPressure()); }

float CHWOperation::CheckPressureOutOfRange(float flPressure) {
    // m_guard keeps its count between calls, so a reading above the limit can still be returned as
    // usual: 37, 37, 30 psia passes, while 37, 37, 37 fails at the third.
    const CPressureGuard::EVerdict e = m_guard.Judge(flPressure);
    if (e != CPressureGuard::ceReadingOK)
        FailReading({e, flPressure});
    return flPressure;
}

// The values are not checked here. The temperature calibration uses only the resistances, so a bad
// pressure must not end it; callers that need the pressure go through StateFor.
SHWState CHWOperation::ReadingFor(const SStepMark &cStep) {
    const std::optional<SHWState> os = WaitForStepReading(m_rHW, m_rStatusProcess, cStep);
    if (os)
        return *os;
    StopAndHold(Fmt(TranslatedText("No pressure reading came from the instrument within %d s. %s")) %
                cStepReadingWait.Seconds() % TranslatedText("Operation canceled."));
    throw error_exception(ceOverrange);
}

SHWState CHWOperation::StateFor(const SStepMark &cStep) {
    const SHWState s = ReadingFor(cStep);
    // Both are tested because the pressure calibration uses both: the pressure sets the targets of
    // its doses, the volts go into the fit.
    if (!std::isfinite(s.flPressure) || !std::isfinite(s.flPressureVolts))
        FailNotANumber();
    return s;
}

void CHWOperation::Terminate(bool fVentSampleChamber) {
    Block(m_rStatusProcess).fIsTerminating = true;
    Block(m_rStatusProcess).fIsWaitingSkip = false;
    m_rHW.CancelSetValvesAndWait();
    // At most ten waits of 100 ms, so about one second for the cancel to take effect. The end goes
    // on after that even if the step still counts as active.
    for (int i = 0; i < 10 && m_rHW.IsOperationActive(); ++i)
        WaitMs(100u);
    CHeldMessages &rHeld = m_rStatusProcess.Held();
    // With a hardware error no valve is commanded and no vent follows. The messages are told here
    // because this return skips the TellHeld below.
    if (m_rHW.HasHWError()) {
        rHeld.TellHeld();
        return;
    }
    // The board's readings time the vent: a valve command reaches a board that does not answer only
    // once it answers again. A second counts when the board gave a reading in it and in the one
    // before (the first: since the end began), so that it vents 5 s of a board that answers. One
    // that stays silent is declared lost within seconds, and the error's cancel ends the vent; one
    // that answers too seldom for its seconds to count vents until the bound.
    uint16_t uiSeen = m_rHW.GetPressureReading().uiReading;
    // Each call answers for the time since the call before, because it moves uiSeen on. An extra
    // call in between would use up a reading that the next second needs in order to count.
    const auto Answered = [&] {
        const SPressureReading c = m_rHW.GetPressureReading();
        const bool cfNew = IsNewSince(c, uiSeen);
        uiSeen = c.uiReading;
        return cfNew;
    };
    m_rHW.SetLEDState(CHWProcess::ceLEDAnalysis);
    // The call after this one passes an empty list of valves to close, so whatever the ended step
    // left open, the inlet included, has to be shut here first.
    CloseAllValves();
    SetValvesUnlessEndInError(m_rHW, m_rStatusProcess, fVentSampleChamber ? m_vVentAll : m_vVentRef, {});
    bool fAnswering = Answered();
    // The chambers vent while the user is told why the operation ends. The vent only lowers the
    // pressure: no guard, so that a transducer that has failed does not cut it short.
    rHeld.TellHeld();
    // Started only after the messages are told, so a slow post lengthens the vent and uses up
    // neither its 5 counted seconds nor the 30 s bound.
    const CTimeTimer ventTimer;
    int iSec = 0;
    while (iSec < ciTerminateVentSec && ventTimer.Elapsed() < CTimeInterval::Sec(ciMaxTerminateVentSec)) {
        SetStatus(Fmt(TranslatedText("Venting for %d of %d s.")) % iSec % ciTerminateVentSec);
        WaitMs(1000u);
        const bool cfAnswered = Answered();
        // If the board has answered at the start and then answers yes, yes, no, yes, yes, iSec
        // goes 1, 2, 2, 2, 3: the second in which it comes back only sets fAnswering for the next.
        // A board that answers every other second never counts one and vents until the bound.
        if (cfAnswered && fAnswering)
            ++iSec;
        fAnswering = cfAnswered;
    }
    CloseAllValves();
    // Fewer than 5 counted seconds here means that the time bound ended the loop. The valves have
    // been commanded closed by now, so the post delays none of them.
    if (iSec < ciTerminateVentSec)
        rHeld.Tell(
            CHeldMessages::cePost,
            Fmt(TranslatedText("Venting stopped after %d s: the instrument hardware answered too seldom "
                               "to count the vent.")) %
                ciMaxTerminateVentSec);
}

void CHWOperation::TimedStep(const TValveVector &cvOpen, int iSec, const TValveVector &cvAfter,
                             const char *cszStatus, EReadings eReadings) {
    m_rHW.SetValvesAndWaitTime(cvOpen, CTimeInterval::Sec(iSec), cvAfter);
    WhileStepRuns(eReadings, [&](int i) { return CStr(Fmt(TranslatedText(cszStatus)) % i % iSec); });
    WaitForValves(m_rStatusProcess);
}

void CHWOperation::OtherOperation(EOtherOperation eOper) {
    switch (eOper) {
    case ceOtherOpPurgeGasLine:
        PurgeGasLine();
        break;
    case ceOtherOpLeakTest:
        LeakTest();
        break;
    case ceOtherOpSetRegulatorPressure:
        SetRegulatorPressure();
        break;
    case ceOtherOpSetPurgeFlow:
        SetPurgeFlow();
        break;
    default: // none, and values from outside that name no operation
        break;
    }
}

template <class F> void CHWOperation::RunVented(const SEndLines &cLines, F fcnSteps) {
    RunThenEnd(m_rStatusProcess, cLines, fcnSteps, [this] { Terminate(false); });
}

void CHWOperation::PurgeGasLine() {
    RunVented({"Purge Gas Line completed.", "Purge Gas Line canceled.", "Purge Gas Line error."}, [this] {
        CloseAllValves();
        Log("Purge Gas Line started.");
        m_rHW.SetLEDState(CHWProcess::ceLEDAnalysis);
        // The empty last list leaves none of the flow's valves open after the 30 s, so the gas
        // flow is over before the purges below begin.
        m_rHW.SetValvesAndWaitTime(m_vVentAndFlow, CTimeInterval::Sec(ciGasLineFlowSec), {});
        WhileStepRuns(ceGuarded, [](int i) {
            return CStr(Fmt(TranslatedText("Flowing gas for %d of %d s.")) % i % ciGasLineFlowSec);
        });
        WaitForValves(m_rStatusProcess);
        // The temporary analysis gets the same port and status process as this object, so its
        // purges drive the same valves and wait in the same event loop as the steps above.
        CAnalysis(SOtherOperationParameters(), m_rHW, m_rStatusProcess).ReferenceChamberPurges();
    });
}

template <class F> void CHWOperation::WaitForNext(F fcnEachSecond) {
    Block(m_rStatusProcess).fIsSuspended = true;
    while (Block(m_rStatusProcess).fIsSuspended) {
        // An event can end the wait early, so fcnEachSecond runs at least about once a second, not
        // exactly so. It also runs after the wait in which the flag was cleared, so a limit that
        // it checks still applies on the last pass.
        m_rStatusProcess.Wait().WaitTimeOrEvent(CTimeInterval::MilliSec(1000u));
        fcnEachSecond();
    }
}

void CHWOperation::SetRegulatorPressure() {
    RunVented({"Set Regulator Pressure completed.", "Set Regulator Pressure canceled.",
               "Set Regulator Pressure error."},
              [this] {
                  CloseAllValves();
                  Log("Set Regulator Pressure started.");
                  Post("Warning: Gas will flow and vent outside the unit throughout this operation.");
                  m_rHW.SetLEDState(CHWProcess::ceLEDWaitingForUser);
                  m_rHW.SetValves(m_vVentAndFlow, {});
                  WaitForValves(m_rStatusProcess);
                  SetStatus(TranslatedText(
                      "Adjust the gas cylinder's regulator gauge to desired pressure, then press Next."));
                  const CTimeTimer flowTimer;
                  WaitForNext([&] {
                      // The limit is 300000 ms, and exactly that much still returns. As the test
                      // runs about once a second, the flow can last until about 301 s.
                      if (flowTimer.Elapsed().MilliSeconds() <= ciMaxRegulatorFlowSec * 1000u)
                          return;
                      // The exception leaves WaitForNext without passing its loop test, so the
                      // flag is cleared here; otherwise the status block would go on showing a
                      // suspended operation.
                      Block(m_rStatusProcess).fIsSuspended = false;
                      StopAndHold(
                          Fmt(TranslatedText("Maximum flow time (%d s) exceeded. Operation canceled.")) %
                          ciMaxRegulatorFlowSec);
                      throw cancel_exception();
                  });
                  m_rHW.SetLEDState(CHWProcess::ceLEDAnalysis);
              });
    Post("Operation complete. Adjust regulator gauge to about 2 psi (15 kPa) above current pressure.");
}

void CHWOperation::SetPurgeFlow() {
    // Tested before RunThenEnd, so that an instrument without the switch gets this post alone: the
    // flow threshold stays untouched and none of the three end lines applies.
    if (!m_rHW.GetState().fPressureSwitchPresent) {
        Post("Flow detection hardware not found. Cannot run Set Dry Air Flow.");
        throw cancel_exception();
    }
    RunThenEnd(
        m_rStatusProcess,
        {"Set Dry Air Flow completed.", "Set Dry Air Flow canceled.", "Set Dry Air Flow error."},
        [this] {
            Log("Set Dry Air Flow started.");
            // The end step passed last to RunThenEnd sets the threshold back to detection. This
            // operation opens no valve, so that step takes the place of the vent that the other
            // service operations end with.
            m_rHW.SetFlowThresholdToAdjust();
            m_rHW.SetLEDState(CHWProcess::ceLEDWaitingForUser);
            SetStatus(TranslatedText(
                "Stop dry air flow and/or reduce supply gauge pressure to zero. Then press Next."));
            // The empty callback means no time limit here, unlike the wait for the regulator: only
            // Next or an exception ends it.
            WaitForNext([] {});
            // Each pass waits for the flow to appear, without a limit, and then times it with a
            // new timer. A flow that drops after 15 s therefore has to last the full 20 s again.
            for (bool fSteady = false; !fSteady;) {
                SetStatus(TranslatedText("Slowly increase dry air pressure until the flow is recognized."));
                while (!m_rHW.GetState().fPressureSwitchFlow)
                    WaitMs(1000u);
                const CTimeTimer flowTimer;
                for (bool fFlow = true; fFlow;) {
                    const uint32_t uiElapsed = flowTimer.Elapsed().MilliSeconds();
                    // True from 20000 ms on. Below that the unsigned subtraction for the status
                    // cannot wrap: 1200 ms elapsed shows 18 s left, and 19999 ms shows 0.
                    if (uiElapsed > ciSteadyDryAirFlowSec * 1000u - 1u) {
                        fSteady = true;
                        break;
                    }
                    SetStatus(Fmt(TranslatedText("Making sure dry air flow stays high for %d s.")) %
                              ((ciSteadyDryAirFlowSec * 1000u - uiElapsed) / 1000u));
                    WaitMs(1000u);
                    // Read after the wait and before the time is tested again, so a flow found
                    // missing at the end of the last second starts the count over instead of
                    // passing as steady.
                    fFlow = m_rHW.GetState().fPressureSwitchFlow;
                }
            }
            m_rHW.SetLEDState(CHWProcess::ceLEDAnalysis);
        },
        [this] { m_rHW.SetFlowThresholdToDetect(); });
}

} // namespace NOperation
