// An operation that ends on a condition of its own (a cancel, the hardware's cancel with its reason,
// a reading that is not a number, an overrange, a time-out, a flow limit) puts the instrument at
// rest before it tells the user anything, however long the web application takes to answer: every
// message of the operation is made with the inlet and the vacuum valve closed and no fill or
// evacuation running, the end's first one with the end's vent already open; each comes once, in
// order. On the scripted instrument and the test clock, in the test's own process, with a log
// channel that notes the instrument's state at each message.
#include "hardware/simplant.h"
#include "linux/filedesc.h"
#include "log-query/logquery.h"
#include "log-query/loguiinterface.h"
#include "operationrig.h"
#include "operations/analysis.h"
#include "operations/hwoperation.h"
#include "operations/operexceptions.h"
#include "operations/operprocess.h"
#include "operprocessinreach.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

using namespace NOperation;
using NTest::CFakeHWPort;

namespace {

const float cflNaN = std::numeric_limits<float>::quiet_NaN();
const char *const cszTooHot = "Board temperature too high, above 70.00 °C.";

// One message as the log channel received it ("Post: ", "PostOnce: ", "SampleLog: ", "Log: " or
// "Question: " and its text), with the instrument's state at that moment.
struct SToldAt {
    std::string szEntry;
    bool fAtRest = false; // inlet and vacuum valve closed, no fill or evacuation running
    bool fVentOpen = false;
};

class CStateAtEachMessage : public CLogUIInterface {
public:
    CStateAtEachMessage(const CFakeHWPort &cPort, std::vector<SToldAt> &rvTold)
        : m_cPort(cPort), m_rvTold(rvTold) {}
    bool CreateDB() override { return true; }
    bool OpenDB() override { return true; }
    NLogQuery::VLogEntry GetData(const CStr &, int64_t, int64_t,
                                 std::vector<NLogQuery::ESeverity> &) override {
        return {};
    }
    bool DidAppCrash() override { return false; }
    void AddLogEntry(const NLogQuery::SLogEntry &c) override {
        const char *cszKind = c.eUserAction == NLogQuery::ceUActPost        ? "Post: "
                              : c.eUserAction == NLogQuery::ceUActPostOnce  ? "PostOnce: "
                              : c.eUserAction == NLogQuery::ceUActSampleLog ? "SampleLog: "
                                                                            : "Log: ";
        Note(cszKind, c.szMessage);
    }
    NLogQuery::EUserResponse ShowModal(const NLogQuery::SLogEntry &c, NLogQuery::CModalContext) override {
        Note("Question: ", c.szMessage);
        return NLogQuery::ceRespOK;
    }
    NLogQuery::EUserResponse GetUserData(CLogUIInput &, int) override { return NLogQuery::ceRespCancel; }

private:
    void Note(const char *cszKind, const CStr &cszText) {
        const TValveStates &v = m_cPort.Valves();
        const CFakeHWPort::EStep e = m_cPort.Step();
        m_rvTold.push_back({cszKind + std::string(cszText.GetStringPtr()),
                            !v[ceInletValve] && !v[ceVacuumValve] && e != CFakeHWPort::cePressureStep &&
                                e != CFakeHWPort::ceEvacStep,
                            v[ceVentValve]});
    }

    const CFakeHWPort &m_cPort;
    std::vector<SToldAt> &m_rvTold;
};

// An operation process object on the scripted instrument, its operations run by the test in its
// own process, the log channel noting the state at each message. A trigger sends the operation
// process its own request once the port's state first fits it: the handler runs inside the
// operation's wait, as the request would.
struct SEndRig {
    SEndRig() : oper(rig.Port(), nullptr), reach(oper), trigger(MakePipe("the test's trigger")) {
        rig.Port().SetLastP0(14.7f);
        rig.Port().SetSimulated(true); // stable at once, no start-up wait
        NLogQuery::InitializeLog(std::make_unique<CStateAtEachMessage>(rig.Port(), vTold));
    }
    CFakeHWPort &Port() { return rig.Port(); }
    // fcnRequest runs in the next wait of rStatus once Trigger was called.
    void OnTrigger(CSharedStatusProcess &rStatus, std::function<void()> fcnRequest) {
        const int fdRead = trigger.fdRead.Get();
        rStatus.Wait().AddReadEventHandler(fdRead, [fdRead, fcnRequest] {
            char ch;
            if (read(fdRead, &ch, 1) == 1)
                fcnRequest();
        });
    }
    void Trigger() { (void)!write(trigger.fdWrite.Get(), "x", 1); }
    // Once fcnWhen is true after a call to the port (the call's own change not yet made), as above.
    void When(CSharedStatusProcess &rStatus, std::function<bool(const CFakeHWPort &)> fcnWhen,
              std::function<void()> fcnRequest) {
        OnTrigger(rStatus, std::move(fcnRequest));
        Port().OnCall([this, fcnWhen, fFired = false]() mutable {
            if (fFired || !fcnWhen(Port()))
                return;
            fFired = true;
            Trigger();
        });
    }
    std::vector<std::string> Entries() const {
        std::vector<std::string> v;
        for (const SToldAt &c : vTold)
            v.push_back(c.szEntry);
        return v;
    }

    NTest::COperationRig rig;
    std::vector<SToldAt> vTold;
    COperProcess oper;
    COperProcessInReach reach;
    SPipe trigger;
};

bool Filling(const CFakeHWPort &c) { return c.Step() == CFakeHWPort::cePressureStep; }

// The sample, reference and transducer volumes within 0.5 psi of the room's pressure.
bool AtRoomPressure(const CFakeHWPort &c) {
    const float flRoom = NSimPlant::MmHgToPsia(NSimPlant::cflSourcePressure[ceSourceVent]);
    for (ESimVolume e : {ceVolumePressureXDucer, ceVolumeSample, ceVolumeReference})
        if (!(std::fabs(NSimPlant::MmHgToPsia(c.Plant().Pressure(e)) - flRoom) <= 0.5f))
            return false;
    return true;
}

// The transducer fails for one step test, the first during a fill above flAbove psia: the
// hardware ends that fill with every valve closed, and every reading after is a number again.
void OneFillEndsWithoutANumber(CFakeHWPort &rPort, float flAbove) {
    rPort.ScriptPressure([flAbove](const CFakeHWPort &c) {
        return Filling(c) && c.PlantPressure() > flAbove ? cflNaN : c.PlantPressure();
    });
}

// The end's vent has begun: the operation terminates with the vent valve open.
bool EndVents(SEndRig &r, const CFakeHWPort &c) {
    return r.oper.GetProcess().GetData().fIsTerminating && c.Valves()[ceVentValve];
}

// A valve command of the trace that opens a valve.
bool OpensAValve(const std::string &cszCall) {
    return cszCall.rfind("SetValves open {", 0) == 0 && cszCall.rfind("SetValves open {}", 0) != 0;
}

// The hardware's cancel, with the cause given, once the end's vent has begun.
void CancelInEndVent(SEndRig &r, const CStr &cszCause = CStr()) {
    r.When(
        r.oper.GetProcess(), [&r](const CFakeHWPort &c) { return EndVents(r, c); },
        [&r, cszCause] { r.reach.DoCancel(false, cszCause); });
}

// Fills never reach their target; every other reading is the plant's.
void FillsStayAt(CFakeHWPort &rPort, float flReading) {
    rPort.ScriptPressure(
        [flReading](const CFakeHWPort &c) { return Filling(c) ? flReading : c.PlantPressure(); });
}

SAnalysisParameters OneCycle() {
    SAnalysisParameters s;
    s.uiAnlID = 9;
    s.iNumberOfPurges = 0;
    s.iNumberOfCycles = 1;
    return s;
}

void Analyze(SEndRig &r, const SAnalysisParameters &cParam = OneCycle()) {
    r.reach.LastOperation() = ceAnalyze;
    CAnalysis(cParam, r.Port(), r.oper.GetProcess()).Analyze();
}

CHWOperation ServiceOperation(SEndRig &r) {
    r.reach.LastOperation() = ceOtherOperation;
    return CHWOperation(5, r.Port(), r.oper.GetProcess());
}

// How a case ends: the exception that leaves it (the error's code), and the messages of the end.
struct SEndCase {
    const char *cszName;
    std::function<void(SEndRig &)> fcnRun;
    bool fCanceled;
    EError eError; // when not canceled
    std::vector<std::string> vszEnd;
    bool fVents; // the end vents before it tells
};

} // namespace

TEST(EndAtRest, EachEndTellsOnceTheInstrumentIsAtRest) {
    const std::string cszNaN = "Pressure reading is not a number. Analysis canceled.";
    const std::string cszServiceNaN = "Pressure reading is not a number. Operation canceled.";
    const SEndCase acCases[] = {
        {"a user's cancel during a fill",
         [](SEndRig &r) {
             FillsStayAt(r.Port(), 20.0f);
             r.When(r.oper.GetProcess(), Filling, [&r] { r.reach.DoCancel(true); });
             Analyze(r);
         },
         true,
         ceNoError,
         {"Post: Operation canceled.", "SampleLog: User canceled operation.", "Log: Analysis canceled."},
         true},
        {"the hardware's cancel with its reason while gas flows",
         [](SEndRig &r) {
             // The LED asks the user to adjust the regulator just before the gas flows: the
             // cancel comes in the first wait of the flow.
             r.OnTrigger(r.oper.GetProcess(), [&r] { r.reach.DoCancel(false, cszTooHot); });
             r.Port().OnLEDState([&r](CHWProcess::ELEDState e) {
                 if (e == CHWProcess::ceLEDWaitingForUser)
                     r.Trigger();
             });
             ServiceOperation(r).SetRegulatorPressure();
         },
         true,
         ceNoError,
         {std::string("Post: ") + cszTooHot, std::string("SampleLog: ") + cszTooHot,
          "Post: Operation canceled.", "Log: Set Regulator Pressure canceled."},
         true},
        {"a reading that is not a number during a fill",
         [](SEndRig &r) {
             FillsStayAt(r.Port(), cflNaN);
             Analyze(r);
         },
         false,
         ceOverrange,
         {"Post: " + cszNaN, "SampleLog: " + cszNaN, "Log: Analysis error."},
         true},
        {"an overrange during a fill",
         [](SEndRig &r) {
             // A fill to 37.7 psia that reads 37.5.
             FillsStayAt(r.Port(), 37.5f);
             SAnalysisParameters s = OneCycle();
             s.flCycleFillPressureGauge = 23.0f;
             Analyze(r, s);
         },
         false,
         ceOverrange,
         {"Post: Pressure overrange (37.500 psia) detected. Analysis canceled.",
          "SampleLog: Pressure overrange (37.500 psia) detected. Analysis canceled.", "Log: Analysis error."},
         true},
        {"the fill's time limit",
         [](SEndRig &r) {
             FillsStayAt(r.Port(), 20.0f);
             Analyze(r);
         },
         false,
         ceFillFailure,
         {"Post: Maximum fill time (300 s) exceeded. Analysis canceled.",
          "SampleLog: Maximum fill time (300 s) exceeded. Analysis canceled.", "Log: Analysis error."},
         true},
        {"the evacuation's time limit",
         [](SEndRig &r) {
             r.Port().ScriptPressure([](const CFakeHWPort &c) {
                 return c.Step() == CFakeHWPort::ceEvacStep ? 20.0f : c.PlantPressure();
             });
             SAnalysisParameters s = OneCycle();
             s.fUseVacuumPrep = true;
             s.iVacuumWaitTime = 1;
             Analyze(r, s);
         },
         false,
         ceVacPrepFailure,
         {"Post: Maximum evacuation time (600 s) exceeded. Analysis canceled.",
          "SampleLog: Maximum evacuation time (600 s) exceeded. Analysis canceled.", "Log: Analysis error."},
         true},
        {"the regulator's maximum flow time",
         [](SEndRig &r) { ServiceOperation(r).SetRegulatorPressure(); },
         true,
         ceNoError,
         {"Post: Maximum flow time (300 s) exceeded. Operation canceled.",
          "Log: Set Regulator Pressure canceled."},
         true},
        {"a reading that is not a number while the gas line is purged",
         [](SEndRig &r) {
             r.Port().ScriptPressure(
                 [](const CFakeHWPort &c) { return c.Valves()[ceInletValve] ? cflNaN : c.PlantPressure(); });
             ServiceOperation(r).PurgeGasLine();
         },
         false,
         ceOverrange,
         {"Post: " + cszServiceNaN, "Log: Purge Gas Line error."},
         true},
        {"a transducer that stays failed in an analysis",
         [](SEndRig &r) {
             r.Port().ScriptPressure([](const CFakeHWPort &c) {
                 return Filling(c) || c.PressureSteps() > 0 ? cflNaN : c.PlantPressure();
             });
             Analyze(r);
         },
         false,
         ceOverrange,
         // The end vents by time, since its readings fail too, and tells the failure once.
         {"Post: " + cszNaN, "SampleLog: " + cszNaN, "Log: Analysis error."},
         true},
        {"a transducer that stays failed while the gas line is purged",
         [](SEndRig &r) {
             r.Port().ScriptPressure([](const CFakeHWPort &) { return cflNaN; });
             ServiceOperation(r).PurgeGasLine();
         },
         false,
         ceOverrange,
         {"Post: " + cszServiceNaN, "Log: Purge Gas Line error."},
         true},
        {"a reading that is not a number in a dose",
         [](SEndRig &r) {
             // The transducer fails from 1.5 s to 5 s; without the guard the dose would end at its
             // target after it.
             r.Port().ScriptPressure([](const CFakeHWPort &c) {
                 return !Filling(c)       ? c.PlantPressure()
                        : c.Now() < 1500u ? 20.0f
                        : c.Now() < 5000u ? cflNaN
                                          : 31.0f;
             });
             ServiceOperation(r).Dose(30.0f);
         },
         false,
         ceOverrange,
         {"Post: " + cszServiceNaN},
         false},
        {"a fill that the hardware ended on a reading that is not a number",
         [](SEndRig &r) {
             OneFillEndsWithoutANumber(r.Port(), 25.0f);
             Analyze(r);
         },
         false,
         ceOverrange,
         {"Post: " + cszNaN, "SampleLog: " + cszNaN, "Log: Analysis error."},
         true},
        {"a dose that the hardware ended on a reading that is not a number",
         [](SEndRig &r) {
             OneFillEndsWithoutANumber(r.Port(), 20.0f);
             ServiceOperation(r).Dose(30.0f);
         },
         false,
         ceOverrange,
         {"Post: " + cszServiceNaN},
         false},
        {"a leak test's fill that the hardware ended on a reading that is not a number",
         [](SEndRig &r) {
             OneFillEndsWithoutANumber(r.Port(), 25.0f);
             ServiceOperation(r).LeakTest();
         },
         false,
         ceOverrange,
         // Its fills fail as the analysis's do.
         {"Post: " + cszServiceNaN, "SampleLog: " + cszServiceNaN, "Log: Leak Test error."},
         true},
        {"an overrange through the first 5 s of the end's vent after a cancel",
         [](SEndRig &r) {
             r.Port().ScriptPressure([&r, uiVentFrom = UINT32_MAX](const CFakeHWPort &c) mutable {
                 if (!EndVents(r, c))
                     return Filling(c) ? 20.0f : c.PlantPressure();
                 uiVentFrom = std::min(uiVentFrom, c.Now());
                 return c.Now() - uiVentFrom < 5000u ? 37.5f : c.PlantPressure();
             });
             r.When(r.oper.GetProcess(), Filling, [&r] { r.reach.DoCancel(true); });
             Analyze(r);
         },
         true,
         ceNoError,
         {"Post: Operation canceled.", "SampleLog: User canceled operation.",
          "Post: Pressure overrange (37.500 psia) detected. Analysis canceled.",
          "SampleLog: Pressure overrange (37.500 psia) detected. Analysis canceled.",
          "Log: Analysis canceled."},
         true},
        {"the hardware's cancel during the end's vent of a failed analysis",
         [](SEndRig &r) {
             FillsStayAt(r.Port(), cflNaN);
             CancelInEndVent(r);
             Analyze(r);
         },
         false,
         ceOverrange,
         {"Post: " + cszNaN, "SampleLog: " + cszNaN, "Post: Operation canceled.",
          "SampleLog: Operation canceled.", "Log: Analysis error."},
         true},
        {"the hardware's cancel with its reason during the end's vent of a completed analysis",
         [](SEndRig &r) {
             CancelInEndVent(r, cszTooHot);
             Analyze(r);
         },
         true,
         ceNoError,
         {std::string("Post: ") + cszTooHot, std::string("SampleLog: ") + cszTooHot,
          "Post: Operation canceled.", "SampleLog: Operation canceled.", "Log: Analysis canceled."},
         true},
        {"the hardware's cancel with its reason, then a reading that is not a number, in the end's vent of "
         "a completed analysis",
         [](SEndRig &r) {
             // The reading fails once the cancel was noted: the vent goes on by time, then fails.
             r.Port().ScriptPressure([&r](const CFakeHWPort &c) {
                 return EndVents(r, c) && r.oper.GetProcess().CanceledDuringEnd() ? cflNaN
                                                                                  : c.PlantPressure();
             });
             CancelInEndVent(r, cszTooHot);
             Analyze(r);
         },
         true,
         ceNoError,
         // The cancel came first: it is the way the analysis ended.
         {std::string("Post: ") + cszTooHot, std::string("SampleLog: ") + cszTooHot,
          "Post: Operation canceled.", "SampleLog: Operation canceled.", "Post: " + cszNaN,
          "SampleLog: " + cszNaN, "Log: Analysis canceled."},
         true},
        {"the hardware's cancel during the end's vent of a failed gas line purge",
         [](SEndRig &r) {
             r.Port().ScriptPressure(
                 [](const CFakeHWPort &c) { return c.Valves()[ceInletValve] ? cflNaN : c.PlantPressure(); });
             CancelInEndVent(r);
             ServiceOperation(r).PurgeGasLine();
         },
         false,
         ceOverrange,
         {"Post: " + cszServiceNaN, "Post: Operation canceled.", "Log: Purge Gas Line error."},
         true},
        {"the idle purge canceled during its fill",
         [](SEndRig &r) {
             FillsStayAt(r.Port(), 15.0f);
             r.When(r.oper.GetIdleProcess(), Filling, [&r] { r.reach.DoCancelIdlePurges(); });
             r.reach.RunIdlePurge();
             throw cancel_exception(); // it ends quietly
         },
         true,
         ceNoError,
         {"Log: Background purges canceled.", "Log: Background purges finished."},
         true},
    };
    for (const SEndCase &c : acCases) {
        SCOPED_TRACE(c.cszName);
        SEndRig r;
        try {
            c.fcnRun(r);
            ADD_FAILURE() << "the operation did not end early";
        } catch (const cancel_exception &) {
            EXPECT_TRUE(c.fCanceled);
        } catch (const error_exception &e) {
            EXPECT_FALSE(c.fCanceled);
            EXPECT_EQ(e.GetError(), c.eError);
        }
        // Whatever is still held goes out once the operation loop has reset the valves.
        r.oper.GetProcess().OperationEnded();
        for (const SToldAt &t : r.vTold) {
            EXPECT_TRUE(t.fAtRest) << t.szEntry << ": told while gas could flow";
        }
        const std::vector<std::string> v = r.Entries();
        const auto it = std::find(v.begin(), v.end(), c.vszEnd.front());
        if (it == v.end()) {
            ADD_FAILURE() << "not told: " << c.vszEnd.front();
            continue;
        }
        EXPECT_EQ(std::vector<std::string>(it, v.end()), c.vszEnd);
        EXPECT_TRUE(!c.fVents || r.vTold[static_cast<size_t>(it - v.begin())].fVentOpen)
            << "told before the vent";
        EXPECT_EQ(std::count(v.begin(), v.end(), c.vszEnd.front()), 1);
        // Vented to its end, then closed.
        EXPECT_TRUE(!c.fVents || AtRoomPressure(r.Port())) << "left under pressure";
        EXPECT_EQ(r.Port().Valves(), TValveStates{});
    }
}

// The board reports an error once an end's vent has opened: its record first, its cancel in the
// operation process's next wait, as the hardware interface sends them. The end stops there: from
// the error on no valve opens, also before the cancel has come (the readings then let the
// analysis's vent open its bypass at once), every valve is closed within a second of it (no vent
// runs on), and the operation loop closes them again. The operation ends canceled unless it had
// ended with its own failure; the messages come once, in order, with the instrument at rest.
TEST(EndAtRest, ABoardErrorStopsTheEndWhereItIs) {
    const std::string cszNaN = "Pressure reading is not a number. Analysis canceled.";
    const std::string cszServiceNaN = "Pressure reading is not a number. Operation canceled.";
    const struct {
        const char *cszName;
        std::function<void(SEndRig &)> fcnRun;
        CFakeHWPort::FnPressure fcnReadings; // until the error; the plant's when empty
        bool fCanceled;
        std::vector<std::string> vszEnd;
    } acCases[] = {
        {"an analysis canceled in its fill",
         [](SEndRig &r) {
             r.When(r.oper.GetProcess(), Filling, [&r] { r.reach.DoCancel(true); });
             r.reach.DoStartAnalysis(OneCycle());
         },
         [](const CFakeHWPort &c) { return Filling(c) ? 20.0f : c.PlantPressure(); },
         true,
         {"Post: Operation canceled.", "SampleLog: User canceled operation.", "Log: Analysis canceled."}},
        {"a completed analysis",
         [](SEndRig &r) { r.reach.DoStartAnalysis(OneCycle()); },
         nullptr,
         true,
         {"Post: Operation canceled.", "SampleLog: Operation canceled.", "Log: Analysis canceled."}},
        {"an analysis failed in its fill",
         [](SEndRig &r) { r.reach.DoStartAnalysis(OneCycle()); },
         [](const CFakeHWPort &c) { return Filling(c) ? cflNaN : c.PlantPressure(); },
         false,
         {"Post: " + cszNaN, "SampleLog: " + cszNaN, "Post: Operation canceled.",
          "SampleLog: Operation canceled.", "Log: Analysis error."}},
        {"a completed gas line purge",
         [](SEndRig &r) { r.reach.DoOtherOperation(5, ceOtherOpPurgeGasLine); },
         nullptr,
         true,
         {"Post: Operation canceled.", "Log: Purge Gas Line canceled."}},
        {"a gas line purge failed in its flow",
         [](SEndRig &r) { r.reach.DoOtherOperation(5, ceOtherOpPurgeGasLine); },
         [](const CFakeHWPort &c) { return c.Valves()[ceInletValve] ? cflNaN : c.PlantPressure(); },
         false,
         {"Post: " + cszServiceNaN, "Post: Operation canceled.", "Log: Purge Gas Line error."}},
        // Its first question is answered Cancel: it ends before its own last vent.
        {"a pressure calibration's early vent",
         [](SEndRig &r) { r.reach.DoHWPressCalibration(6); },
         nullptr,
         true,
         {"Post: Operation canceled."}},
    };
    for (const auto &c : acCases) {
        SCOPED_TRACE(c.cszName);
        SEndRig r;
        r.oper.SetIdleOperation(ceIdleDisabled);
        bool fError = false;
        size_t uiErrorAt = 0;
        uint32_t uiErrorMs = 0;
        r.Port().ScriptPressure([&fError, fcn = c.fcnReadings](const CFakeHWPort &cPort) {
            return fError ? 14.7f : fcn ? fcn(cPort) : cPort.PlantPressure();
        });
        const SPipe cancel = MakePipe("the board error's cancel");
        const int fdCancel = cancel.fdRead.Get();
        r.oper.GetProcess().Wait().AddReadEventHandler(fdCancel, [&r, fdCancel] {
            char ch;
            if (read(fdCancel, &ch, 1) == 1)
                r.reach.DoCancel(false);
        });
        r.Port().OnValves([&] {
            if (fError || !r.oper.GetProcess().GetData().fIsTerminating || !r.Port().Valves()[ceVentValve])
                return;
            fError = true;
            r.Port().State().fIsHardwareError = true;
            uiErrorAt = r.Port().Trace().size();
            uiErrorMs = r.Port().Now();
            (void)!write(cancel.fdWrite.Get(), "x", 1);
        });
        try {
            c.fcnRun(r);
            ADD_FAILURE() << "the operation did not end early";
        } catch (const cancel_exception &) {
            EXPECT_TRUE(c.fCanceled);
        } catch (const error_exception &) {
            EXPECT_FALSE(c.fCanceled);
        }
        r.oper.GetProcess().OperationEnded();
        ASSERT_TRUE(fError) << "no end's vent opened";
        const std::vector<CFakeHWPort::SCall> vTrace = r.Port().Trace();
        uint32_t uiClosedMs = UINT32_MAX;
        for (size_t i = uiErrorAt; i < vTrace.size(); ++i) {
            const std::string &csz = vTrace[i].szText;
            EXPECT_FALSE(csz.rfind("SetValvesAndWait", 0) == 0 || OpensAValve(csz))
                << "after the error: " << csz;
            if (csz == NTest::cszAllValvesClosed)
                uiClosedMs = std::min(uiClosedMs, vTrace[i].uiMs);
        }
        EXPECT_LE(uiClosedMs - uiErrorMs, 1000u) << "ms from the error until every valve was closed";
        EXPECT_EQ(r.Port().ValveTrace().back(), NTest::cszAllValvesClosed) << "the loop's close";
        EXPECT_EQ(r.Port().Valves(), TValveStates{});
        for (const SToldAt &t : r.vTold) {
            EXPECT_TRUE(t.fAtRest) << t.szEntry << ": told while gas could flow";
        }
        const std::vector<std::string> v = r.Entries();
        const auto it = std::find(v.begin(), v.end(), c.vszEnd.front());
        EXPECT_EQ(std::vector<std::string>(it, v.end()), c.vszEnd) << ::testing::PrintToString(v);
        EXPECT_EQ(std::count(v.begin(), v.end(), "Post: Operation canceled."), 1);
    }
}

// A service operation's end whose board falls silent as the end begins and answers again 4 s later:
// a valve command reaches such a board only once it answers, so the end's vent stays open until
// the board has answered through 5 s of it, then every valve closes. A board that answers
// throughout gets its 5 s.
TEST(EndAtRest, AServiceEndVentsFiveSecondsOfABoardThatAnswers) {
    const struct {
        const char *cszName;
        std::function<void(SEndRig &)> fcnRun;
        uint32_t uiSilentMs; // from the end's start
    } acCases[] = {
        {"the end of Purge Gas Line", [](SEndRig &r) { r.reach.DoOtherOperation(5, ceOtherOpPurgeGasLine); },
         4000u},
        // Its first question is answered Cancel: it ends before its own last vent.
        {"a pressure calibration's early vent", [](SEndRig &r) { r.reach.DoHWPressCalibration(6); }, 4000u},
        {"the end of Purge Gas Line on a board that answers",
         [](SEndRig &r) { r.reach.DoOtherOperation(5, ceOtherOpPurgeGasLine); }, 0u},
    };
    for (const auto &c : acCases) {
        SCOPED_TRACE(c.cszName);
        SEndRig r;
        r.oper.SetIdleOperation(ceIdleDisabled);
        // The end begins by stopping the hardware's step.
        if (c.uiSilentMs > 0)
            r.Port().SilenceAfter("CancelSetValvesAndWait", 0, c.uiSilentMs, false);
        try {
            c.fcnRun(r);
        } catch (const cancel_exception &) {
        }
        // From the end's start: the vent's opening, then the next valve command.
        uint32_t uiEndMs = UINT32_MAX, uiOpenMs = UINT32_MAX, uiClosedMs = UINT32_MAX;
        for (const CFakeHWPort::SCall &t : r.Port().Trace()) {
            if (uiEndMs == UINT32_MAX) {
                if (t.szText == "CancelSetValvesAndWait")
                    uiEndMs = t.uiMs;
            } else if (uiOpenMs == UINT32_MAX) {
                if (OpensAValve(t.szText))
                    uiOpenMs = t.uiMs;
            } else if (t.szText.rfind("SetValves", 0) == 0) {
                EXPECT_EQ(t.szText, NTest::cszAllValvesClosed);
                uiClosedMs = t.uiMs;
                break;
            }
        }
        ASSERT_NE(uiClosedMs, UINT32_MAX) << "no vent opened and closed in the end";
        EXPECT_LT(uiOpenMs - uiEndMs, 1000u) << "ms from the end's start until its vent opened";
        EXPECT_GE(uiClosedMs - (uiEndMs + c.uiSilentMs), 5000u) << "ms vented while the board answered";
        EXPECT_LT(uiClosedMs - uiOpenMs, c.uiSilentMs + 6000u) << "ms the vent stayed open";
        EXPECT_EQ(r.Port().Valves(), TValveStates{});
    }
}

// A service operation's end on a board that answers only some frames, its readings seconds apart:
// no second of the vent counts, so the vent ends by its 30 s bound; then every valve closes, the
// user is told why, and the operation ends the way it ended.
TEST(EndAtRest, AServiceEndOnABoardThatAnswersSomeFramesVentsAtMostThirtySeconds) {
    const std::string cszTooSeldom =
        "Post: Venting stopped after 30 s: the instrument hardware answered too seldom to count the vent.";
    const struct {
        const char *cszName;
        std::function<void(SEndRig &)> fcnRun;
        uint32_t uiReadingsEveryMs;
        std::vector<std::string> vszEnd;
    } acCases[] = {
        {"the regulator's maximum flow time, a reading every 2 s",
         [](SEndRig &r) { ServiceOperation(r).SetRegulatorPressure(); },
         2000u,
         {"Post: Maximum flow time (300 s) exceeded. Operation canceled.", cszTooSeldom,
          "Log: Set Regulator Pressure canceled."}},
        {"Purge Gas Line completed, a reading every 3 s",
         [](SEndRig &r) { ServiceOperation(r).PurgeGasLine(); },
         3000u,
         {cszTooSeldom, "Log: Purge Gas Line completed."}},
    };
    for (const auto &c : acCases) {
        SCOPED_TRACE(c.cszName);
        SEndRig r;
        r.oper.SetIdleOperation(ceIdleDisabled);
        r.Port().ReadingsEvery(c.uiReadingsEveryMs);
        // An end without a bound would run on for ever on the test clock.
        r.Port().OnCall([&r] {
            if (r.Port().Now() > 600000u)
                throw std::runtime_error("still running");
        });
        try {
            c.fcnRun(r);
        } catch (const cancel_exception &) {
        } catch (const std::runtime_error &e) {
            ADD_FAILURE() << "the operation was " << e.what() << " after 600 s";
            continue;
        }
        // The end's vent opens after the end's first close of every valve; the next command closes.
        const std::vector<CFakeHWPort::SCall> vTrace = r.Port().Trace();
        auto it = std::find_if(vTrace.begin(), vTrace.end(), [](const CFakeHWPort::SCall &t) {
            return t.szText == "CancelSetValvesAndWait";
        });
        it =
            std::find_if(it, vTrace.end(), [](const CFakeHWPort::SCall &t) { return OpensAValve(t.szText); });
        ASSERT_NE(it, vTrace.end()) << "no vent in the end";
        const auto itClose = std::find_if(it + 1, vTrace.end(), [](const CFakeHWPort::SCall &t) {
            return t.szText.rfind("SetValves", 0) == 0;
        });
        ASSERT_NE(itClose, vTrace.end()) << "the vent never closed";
        EXPECT_EQ(itClose->szText, NTest::cszAllValvesClosed);
        EXPECT_GE(itClose->uiMs - it->uiMs, 30000u) << "ms the vent was open";
        EXPECT_LT(itClose->uiMs - it->uiMs, 32000u) << "ms the vent was open";
        EXPECT_EQ(r.Port().Valves(), TValveStates{});
        const std::vector<std::string> v = r.Entries();
        EXPECT_EQ(std::vector<std::string>(v.end() - std::min(v.size(), c.vszEnd.size()), v.end()), c.vszEnd);
        for (const SToldAt &t : r.vTold)
            if (t.szEntry == cszTooSeldom) {
                EXPECT_TRUE(t.fAtRest && !t.fVentOpen) << "told before every valve closed";
            }
    }
}

// A fill that comes near its pressure only when its time is up ends with a warning, told once its
// inlet is shut.
TEST(EndAtRest, AFillsWarningIsToldOnceItsInletIsShut) {
    SEndRig r;
    r.Port().ScriptPressures({33.42f}); // 96 % of the rise to 34.2
    CAnalysis(ceAnalysis, SAnalysisParameters(), r.Port(), r.oper.GetProcess())
        .Fill(34.2f, ceFillAndTopUp, nullptr);
    const std::string csz =
        "Warning: Could only achieve pressure of 33.420 psia when trying to reach 34.200 psia.";
    EXPECT_EQ(r.Entries(), (std::vector<std::string>{"PostOnce: " + csz, "SampleLog: " + csz}));
    for (const SToldAt &t : r.vTold) {
        EXPECT_TRUE(t.fAtRest) << t.szEntry << ": told while gas could flow";
    }
}

// A fill's warning is held with the other messages: a cancel in the settle after the fill tells
// it first.
TEST(EndAtRest, AFillsWarningIsToldBeforeACancelInItsSettle) {
    SEndRig r;
    r.Port().ScriptPressures({33.42f}); // 96 % of the rise to 34.2
    r.reach.LastOperation() = ceAnalyze;
    r.When(
        r.oper.GetProcess(), [](const CFakeHWPort &c) { return c.Step() == CFakeHWPort::ceTimeStep; },
        [&r] { r.reach.DoCancel(true); });
    EXPECT_THROW(CAnalysis(ceAnalysis, SAnalysisParameters(), r.Port(), r.oper.GetProcess())
                     .Fill(34.2f, ceFillAndTopUp, nullptr),
                 cancel_exception);
    r.oper.GetProcess().OperationEnded();
    const std::string csz =
        "Warning: Could only achieve pressure of 33.420 psia when trying to reach 34.200 psia.";
    EXPECT_EQ(r.Entries(),
              (std::vector<std::string>{"PostOnce: " + csz, "SampleLog: " + csz, "Post: Operation canceled.",
                                        "SampleLog: User canceled operation."}));
}

// A step that only vents is never cut short by a reading that is not finite: a purge's vent and
// the vent before a P0 go on by time for 30 s, the reference purge's and the leak test's first
// vent for their own time; then every valve closes and the operation fails, telling it once.
// Before, an infinite reading was judged as a pressure: the vent before a P0 ran to its 999 s limit,
// and -inf in the leak test's vent passed unnoticed.
TEST(EndAtRest, AVentIsNeverCutShortByAReading) {
    const float cflInf = std::numeric_limits<float>::infinity();
    const struct {
        const char *cszName;
        std::function<void(SEndRig &)> fcnRun;
        uint32_t uiVentMs; // how long the vent stays open at the least
        std::string szTold;
        float flInVent = cflNaN; // every reading while the vent valve is open
    } acCases[] = {
        {"a purge's vent",
         [](SEndRig &r) { CAnalysis(OneCycle(), r.Port(), r.oper.GetProcess()).Purge(nullptr, false); },
         30000u, "Post: Pressure reading is not a number. Analysis canceled."},
        {"the vent before a P0",
         [](SEndRig &r) { CAnalysis(OneCycle(), r.Port(), r.oper.GetProcess()).MeasureP0(false); }, 30000u,
         "Post: Pressure reading is not a number. Analysis canceled."},
        {"a reference purge's vent",
         [](SEndRig &r) { CAnalysis(OneCycle(), r.Port(), r.oper.GetProcess()).Purge(nullptr, true); }, 3000u,
         "Post: Pressure reading is not a number. Analysis canceled."},
        {"the leak test's first vent", [](SEndRig &r) { ServiceOperation(r).LeakTest(); }, 5000u,
         "Post: Pressure reading is not a number. Operation canceled."},
        {"the vent before a P0, -inf",
         [](SEndRig &r) { CAnalysis(OneCycle(), r.Port(), r.oper.GetProcess()).MeasureP0(false); }, 30000u,
         "Post: Pressure reading is not a number. Analysis canceled.", -cflInf},
        {"the vent before a P0, +inf",
         [](SEndRig &r) { CAnalysis(OneCycle(), r.Port(), r.oper.GetProcess()).MeasureP0(false); }, 30000u,
         "Post: Pressure reading is not a number. Analysis canceled.", cflInf},
        {"the leak test's first vent, -inf", [](SEndRig &r) { ServiceOperation(r).LeakTest(); }, 5000u,
         "Post: Pressure reading is not a number. Operation canceled.", -cflInf},
    };
    for (const auto &c : acCases) {
        SCOPED_TRACE(c.cszName);
        SEndRig r;
        r.Port().ScriptPressure([&c](const CFakeHWPort &cPort) {
            return cPort.Valves()[ceVentValve] ? c.flInVent : cPort.PlantPressure();
        });
        uint32_t uiOpenedAt = UINT32_MAX;
        uint32_t uiOpenMs = 0;
        r.Port().OnCall([&] {
            const bool cfOpen = r.Port().Valves()[ceVentValve];
            if (cfOpen && uiOpenedAt == UINT32_MAX)
                uiOpenedAt = r.Port().Now();
            else if (!cfOpen && uiOpenedAt != UINT32_MAX && uiOpenMs == 0)
                uiOpenMs = r.Port().Now() - uiOpenedAt;
        });
        try {
            c.fcnRun(r);
            ADD_FAILURE() << "no failure";
        } catch (const error_exception &e) {
            EXPECT_EQ(e.GetError(), ceOverrange);
        }
        r.oper.GetProcess().OperationEnded();
        EXPECT_GE(uiOpenMs, c.uiVentMs) << "the vent was closed early";
        const std::vector<std::string> v = r.Entries();
        EXPECT_EQ(std::count(v.begin(), v.end(), c.szTold), 1) << ::testing::PrintToString(v);
        EXPECT_EQ(r.Port().Valves(), TValveStates{});
    }
}
