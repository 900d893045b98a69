// The operation process and the idle process forked for real, on the scripted instrument under
// the test clock (each child's waits pass at once), reporting to the stand-in web application.
#include "children.h"
#include "hwtestsupport.h"
#include "linux/platformpaths.h"
#include "linux/restapi.h"
#include "operationrig.h"
#include "operations/operexceptions.h"
#include "operations/operprocess.h"
#include "operations/operprocessrequests.h"
#include "operprocessinreach.h"
#include "reportpipe.h"
#include "udppeer.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace NOperation;

namespace {

const std::string cszAllClosed = NTest::cszAllValvesClosed;

// The operation process object on a scripted instrument, its children guarded.
template <class TPort> struct TRunningOperProcess {
    explicit TRunningOperProcess(const std::vector<std::string> &vszWebArgs = {"--no-answer"})
        : rig(vszWebArgs), oper(port, nullptr) {
        port.SetLastP0(14.7f);
        // While a question waits for the user, the child's waits take real time, as the
        // instrument's do: a passing wait of an hour would move the scripted plant on by hours.
        port.OnLEDState([this](CHWProcess::ELEDState eState) {
            rig.Clock().SetPassWaits(eState != CHWProcess::ceLEDWaitingForUser);
        });
    }
    void Start() {
        oper.Start();
        pOperation = std::make_unique<NTest::CChildGuard>(oper.GetProcess().PID());
        pIdle = std::make_unique<NTest::CChildGuard>(oper.GetIdleProcess().PID());
    }
    // The operation process's waits pass at once under the test clock, its 1800 s for the idle
    // process too: the test stops the idle process itself, as the start handler asks it to, and
    // waits in real time until it has stopped. The start then finds it stopped.
    // After an operation, the stop comes once that operation's end path has run (EndPathsRan):
    // the end lets the idle process run again, and a request of the end's that came after the
    // stop would undo it for good.
    bool StopIdleProcess() {
        oper.EnableIdleOps(false);
        return WaitForStatus(
            [](const SStatus &c) { return c.eOperation == ceIdle && c.eIdleOperation == ceIdleDisabled; });
    }
    // Waits (real time, at most 10 s) until nEnds operations have run their end path: its last
    // call is the LED's, after the end's report and its request that lets the idle process run.
    bool EndPathsRan(size_t nEnds) {
        for (int i = 0; i < 2000 && port.Calls("SetLEDState 3").size() < nEnds; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return port.Calls("SetLEDState 3").size() >= nEnds;
    }
    // Waits until nEnds operations have ended, then counts those that ended abnormally: the valves
    // closed, then the end path's last two calls.
    size_t AbnormalEnds(size_t nEnds) {
        EndPathsRan(nEnds);
        const std::vector<std::string> v = port.Calls();
        size_t n = 0;
        for (size_t i = 2; i < v.size(); ++i)
            n += v[i - 2] == cszAllClosed && v[i - 1] == "SetDiagnosticLog 3 " && v[i] == "SetLEDState 3";
        return n;
    }
    // Waits (real time, at most 10 s) until the block shows what fcn looks for.
    template <class F> bool WaitForStatus(F fcn) {
        for (int i = 0; i < 2000; ++i) {
            if (fcn(oper.GetStatus()))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
    // Waits until a question was put to the user.
    bool WaitForQuestion() {
        for (int i = 0; i < 2000; ++i) {
            for (const NTest::SWebPost &c : rig.Web().Posts())
                if (c.szPath.find("/show_modal/") != std::string::npos)
                    return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
    size_t Count(const std::string &csz) {
        const std::vector<std::string> v = NTest::LogEntries(rig.Web());
        return static_cast<size_t>(std::count(v.begin(), v.end(), csz));
    }

    NTest::COperationRig rig;
    TPort port;
    COperProcess oper;
    std::unique_ptr<NTest::CChildGuard> pOperation;
    std::unique_ptr<NTest::CChildGuard> pIdle;
};

using SRunningOperProcess = TRunningOperProcess<NTest::CFakeHWPort>;

// An instrument whose diagnostic log cannot be switched: an exception of no operation's kind.
class CFailingLogPort : public NTest::CFakeHWPort {
public:
    void SetDiagnosticLog(CDiagLogController::EDiagLogState eState, const CStr &cszFilename) override {
        NTest::CFakeHWPort::SetDiagnosticLog(eState, cszFilename);
        throw std::runtime_error("no diagnostic log");
    }
};

// An instrument that takes half a second to switch its diagnostic log on: the status a start
// has set can be read before the operation itself moves it on.
class CSlowLogStartPort : public NTest::CFakeHWPort {
public:
    void SetDiagnosticLog(CDiagLogController::EDiagLogState eState, const CStr &cszFilename) override {
        if (eState == CDiagLogController::ceAutoOn)
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
        NTest::CFakeHWPort::SetDiagnosticLog(eState, cszFilename);
    }
};

// An instrument whose operation process stops passing its waits once an operation has switched the
// diagnostic log on, as a start does just before it waits for the idle process: the operation waits
// there until a request comes.
class CHeldStartPort : public NTest::CFakeHWPort {
public:
    void SetDiagnosticLog(CDiagLogController::EDiagLogState eState, const CStr &cszFilename) override {
        if (eState == CDiagLogController::ceAutoOn && pClock)
            pClock->SetPassWaits(false);
        NTest::CFakeHWPort::SetDiagnosticLog(eState, cszFilename);
    }
    CTimeTestClock *pClock = nullptr;
};

// The stand-in's arguments: answers over UDP to iUdpPort, forms answered as --form takes them.
std::vector<std::string> FormArgs(int iUdpPort, const std::vector<std::string> &vszForms) {
    std::vector<std::string> v = {"--udp-port", std::to_string(iUdpPort)};
    for (const std::string &csz : vszForms) {
        v.push_back("--form");
        v.push_back(csz);
    }
    return v;
}

// An unsigned member of a post's body; -1 when it has none.
int64_t Unsigned(const NTest::SWebPost &c, const char *cszKey) {
    const rapidjson::Document doc = c.Json();
    return doc.IsObject() && doc.HasMember(cszKey) && doc[cszKey].IsUint() ? doc[cszKey].GetUint() : -1;
}

// The analysis's run and end posts that the stand-in received, in order.
std::vector<NTest::SWebPost> RunAndEndPosts(const NTest::CWebAppStandin &cWeb) {
    std::vector<NTest::SWebPost> v;
    for (const NTest::SWebPost &c : cWeb.Posts())
        if (c.szPath == "/rest/anldata/" || c.szPath == "/rest/anldone/")
            v.push_back(c);
    return v;
}

SAnalysisParameters OneCycle(uint32_t uiAnlID) {
    SAnalysisParameters s;
    s.uiAnlID = uiAnlID;
    s.iNumberOfPurges = 0;
    s.iNumberOfCycles = 1;
    return s;
}

} // namespace

TEST(OperProcessRun, AnAnalysisEndsWithItsReport) {
    SRunningOperProcess r;
    r.Start();
    ASSERT_TRUE(r.StopIdleProcess());
    r.oper.StartAnalysis(OneCycle(7));
    const std::vector<NTest::SWebPost> v = r.rig.Web().WaitForPosts("/rest/anldone/", 1);
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0].szBody, R"({"anl_id":7,"state":"C"})");
    EXPECT_EQ(r.AbnormalEnds(1), 0u);
    ASSERT_TRUE(r.WaitForStatus(
        [](const SStatus &c) { return c.eOperation == ceIdle && c.eIdleOperation == ceIdleRun; }));
    const SStatus c = r.oper.GetStatus();
    EXPECT_EQ(c.eError, ceNoError);
    EXPECT_FALSE(c.fIsTerminating);
    EXPECT_EQ(StatusText(c), "");
    EXPECT_EQ(r.port.Calls("SetDiagnosticLog"),
              (std::vector<std::string>{"SetDiagnosticLog 2 ", "SetDiagnosticLog 3 "}));
    EXPECT_EQ(r.port.Calls("SetLEDState").back(), "SetLEDState 3");
}

TEST(OperProcessRun, ASecondStartWhileOneRunsIsRefused) {
    SRunningOperProcess r;
    r.Start();
    ASSERT_TRUE(r.StopIdleProcess());
    // Both pass the senders' test: the second is written before the first has started.
    r.oper.GetProcess().Send<NOperProcessRequest::TStartAnalysis>(OneCycle(7));
    r.oper.GetProcess().Send<NOperProcessRequest::TStartAnalysis>(OneCycle(8));
    ASSERT_EQ(r.rig.Web().WaitForPosts("/rest/anldone/", 1).size(), 1u);
    // A third, sent after the end, runs: the refusal left nothing behind.
    ASSERT_TRUE(r.WaitForStatus([](const SStatus &c) { return c.eIdleOperation == ceIdleRun; }));
    ASSERT_TRUE(r.StopIdleProcess());
    r.oper.StartAnalysis(OneCycle(9));
    const std::vector<NTest::SWebPost> v = r.rig.Web().WaitForPosts("/rest/anldone/", 2);
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(v[0].szBody, R"({"anl_id":7,"state":"C"})");
    EXPECT_EQ(v[1].szBody, R"({"anl_id":9,"state":"C"})");
    EXPECT_EQ(r.Count("action 0: Analysis started."), 2u);
}

TEST(OperProcessRun, ANewAnalysisStartsFromNoProgress) {
    TRunningOperProcess<CSlowLogStartPort> r;
    r.Start();
    ASSERT_TRUE(r.StopIdleProcess());
    r.oper.StartAnalysis(OneCycle(7));
    ASSERT_EQ(r.rig.Web().WaitForPosts("/rest/anldone/", 1).size(), 1u);
    ASSERT_TRUE(r.WaitForStatus([](const SStatus &c) { return c.eIdleOperation == ceIdleRun; }));
    EXPECT_EQ(r.oper.GetStatus().flFractionComplete, 1.0f);
    ASSERT_TRUE(r.StopIdleProcess());
    SAnalysisParameters s = OneCycle(8);
    s.iNumberOfCycles = 3;
    r.oper.StartAnalysis(s);
    // The last run's 100 % must not show as the new run's progress.
    ASSERT_TRUE(r.WaitForStatus([](const SStatus &c) { return c.eOperation == ceAnalyze; }));
    EXPECT_EQ(r.oper.GetStatus().flFractionComplete, 0.0f);
    EXPECT_EQ(r.rig.Web().WaitForPosts("/rest/anldone/", 2).size(), 2u);
}

TEST(OperProcessRun, ACancelEndsTheAnalysisWithItsValvesClosed) {
    const struct {
        bool fUser;
        const char *cszSampleLog;
    } ac[] = {{true, "SampleLog: User canceled operation."}, {false, "SampleLog: Operation canceled."}};
    for (const auto &c : ac) {
        SCOPED_TRACE(c.fUser ? "user" : "hardware");
        SRunningOperProcess r;
        r.Start();
        ASSERT_TRUE(r.StopIdleProcess());
        // The question before the second run of method B is never answered: the analysis waits
        // there.
        SAnalysisParameters s = OneCycle(7);
        s.eAnalysisMethod = ceMethodB;
        s.iNumberOfCycles = 2;
        r.oper.StartAnalysis(s);
        ASSERT_TRUE(r.WaitForQuestion());
        r.oper.Cancel(c.fUser);
        const std::vector<NTest::SWebPost> v = r.rig.Web().WaitForPosts("/rest/anldone/", 1);
        ASSERT_EQ(v.size(), 1u);
        EXPECT_EQ(v[0].szBody, R"({"anl_id":7,"state":"X"})");
        ASSERT_TRUE(r.WaitForStatus([](const SStatus &st) { return st.eIdleOperation == ceIdleRun; }));
        const SStatus st = r.oper.GetStatus();
        EXPECT_EQ(st.eOperation, ceIdle);
        EXPECT_EQ(st.eError, ceCanceled);
        EXPECT_FALSE(st.fIsTerminating);
        EXPECT_FALSE(st.fIsSuspended);
        EXPECT_FALSE(st.fIsWaitingSkip);
        EXPECT_EQ(r.Count("Post: Operation canceled."), 1u);
        EXPECT_EQ(r.Count(c.cszSampleLog), 1u);
        EXPECT_EQ(r.AbnormalEnds(1), 1u);
    }
}

TEST(OperProcessRun, AnExceptionOfNoOperationEndsAsAnError) {
    TRunningOperProcess<CFailingLogPort> r;
    r.Start();
    const struct {
        std::function<void()> fcnStart;
        const char *cszDone;
        std::string szBody;
        EError eError;
    } ac[] = {
        {[&] { r.oper.StartAnalysis(OneCycle(1)); }, "/rest/anldone/", R"({"anl_id":1,"state":"E"})",
         ceNoError},
        {[&] { r.oper.OtherOperation(2, ceOtherOpLeakTest); }, "/rest/otheroper_done/",
         R"({"operID":2,"state":"E"})", ceNoError},
        {[&] { r.oper.ScriptOperation(3, "/nowhere.py"); }, "/rest/otheroper_done/",
         R"({"operID":3,"state":"E"})", ceScriptError},
    };
    size_t nOther = 0;
    for (size_t i = 0; i < std::size(ac); ++i) {
        SCOPED_TRACE(i + 1);
        ASSERT_TRUE(r.WaitForStatus([](const SStatus &c) { return c.eIdleOperation == ceIdleRun; }));
        ASSERT_TRUE(r.StopIdleProcess());
        r.oper.GetProcess().GetData().fNeedsTermination = false;
        ac[i].fcnStart();
        const size_t n = std::string(ac[i].cszDone) == "/rest/anldone/" ? 1 : ++nOther;
        const std::vector<NTest::SWebPost> v = r.rig.Web().WaitForPosts(ac[i].cszDone, n);
        ASSERT_EQ(v.size(), n);
        EXPECT_EQ(v.back().szBody, ac[i].szBody);
        EXPECT_EQ(r.oper.GetStatus().eError, ac[i].eError);
        // The valves were closed, and the end path went on past the failing log to the LED.
        EXPECT_EQ(r.AbnormalEnds(i + 1), i + 1);
        // The script's termination is wanted again after any end; the others leave it.
        EXPECT_EQ(r.oper.GetStatus().fNeedsTermination, ac[i].eError == ceScriptError);
    }
}

TEST(OperProcessRun, AFatalBoardErrorRefusesTheStart) {
    SRunningOperProcess r;
    r.port.State().fIsHardwareFatalError = true;
    r.Start();
    const SStatus before = r.oper.GetStatus();
    r.oper.StartAnalysis(OneCycle(7));
    ASSERT_EQ(NTest::WaitForLogEntries(r.rig.Web(), 1).size(), 1u);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(
        NTest::LogEntries(r.rig.Web()),
        std::vector<std::string>{"PostOnce: Cannot start an operation. No communications with the PCB."});
    EXPECT_TRUE(r.rig.Web().Posts("/rest/anldone/").empty());
    const SStatus after = r.oper.GetStatus();
    EXPECT_EQ(after.eOperation, before.eOperation);
    EXPECT_EQ(after.eError, before.eError);
    EXPECT_EQ(after.iRun, before.iRun);
}

TEST(OperProcessRun, AnIdleProcessThatNeverStopsFailsTheStart) {
    SRunningOperProcess r;
    r.Start();
    // The idle process stands in a purge for good.
    ASSERT_TRUE(r.WaitForStatus([](const SStatus &c) { return c.eIdleOperation == ceIdleRun; }));
    r.pIdle.reset();
    r.oper.SetIdleOperation(ceIdlePurgeRun);
    const size_t nValveCalls = r.port.ValveTrace().size();
    r.oper.StartAnalysis(OneCycle(7));
    const std::vector<NTest::SWebPost> v = r.rig.Web().WaitForPosts("/rest/anldone/", 1);
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0].szBody, R"({"anl_id":7,"state":"E"})");
    EXPECT_EQ(r.oper.GetStatus().eError, ceIdleOpsWaitFailure);
    const std::string csz = "Other operations did not finish after 1800 s. Analysis canceled.";
    EXPECT_EQ(r.Count("Post: " + csz), 1u);
    EXPECT_EQ(r.Count("SampleLog: " + csz), 1u);
    // The analysis never began: the valves are still the idle process's.
    EXPECT_EQ(r.AbnormalEnds(1), 0u);
    EXPECT_EQ(r.port.ValveTrace().size(), nValveCalls);
}

// An analysis waiting behind an idle purge and canceled there ends canceled with the cancel's
// messages, and moves no valve: the purge holds them until the idle process has stopped.
TEST(OperProcessRun, ACancelWhileWaitingForTheIdleProcessMovesNoValve) {
    TRunningOperProcess<CHeldStartPort> r;
    r.port.pClock = &r.rig.Clock();
    r.Start();
    ASSERT_TRUE(r.WaitForStatus([](const SStatus &c) { return c.eIdleOperation == ceIdleRun; }));
    r.pIdle.reset();
    r.oper.SetIdleOperation(ceIdlePurgeRun);
    const size_t nValveCalls = r.port.ValveTrace().size();
    r.oper.StartAnalysis(OneCycle(7));
    // Its waits no longer pass: it waits for the idle process until the cancel comes.
    ASSERT_TRUE(r.WaitForStatus([&](const SStatus &c) {
        return c.eOperation == ceAnalyze && !r.port.Calls("SetDiagnosticLog 2").empty();
    }));
    r.oper.Cancel(true);
    const std::vector<NTest::SWebPost> v = r.rig.Web().WaitForPosts("/rest/anldone/", 1);
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0].szBody, R"({"anl_id":7,"state":"X"})");
    EXPECT_EQ(r.AbnormalEnds(1), 0u);
    EXPECT_EQ(r.port.ValveTrace().size(), nValveCalls) << r.port.ValveTrace().back();
    const SStatus c = r.oper.GetStatus();
    EXPECT_EQ(c.eOperation, ceIdle);
    EXPECT_EQ(c.eError, ceCanceled);
    EXPECT_EQ(StatusText(c), "");
    EXPECT_EQ(NTest::LogEntries(r.rig.Web()),
              (std::vector<std::string>{"Post: Operation canceled.", "SampleLog: User canceled operation."}));
}

// The calibrations and service operations run by the operation process, one after the other, on
// the scripted simulated instrument: the forms answered in turn by the stand-in through a UDP
// request server. Each reports its end; an answer that cannot be used and a Cancel end "X" with
// no result posted and the last P0 left as it was; a good pressure calibration sets it.
TEST(OperProcessRun, CalibrationsAndServiceOperationsReportTheirEnd) {
    const int iUdpPort = NTest::FreeUdpPort();
    SRunningOperProcess r(
        FormArgs(iUdpPort, {"Insert low temperature reference.={\"Standard SN\":\"T-1\",\"Reference\":4}",
                            "Insert low temperature reference.={\"Standard SN\":\"T-1\",\"Reference\":7}",
                            "Insert high temperature reference.={\"Reference\":60}",
                            "Insert check temperature reference.={\"Reference\":23}", "={}",
                            "={\"Atmospheric Pressure\":14.7}", "=Cancel", "={\"Atmospheric Pressure\":14.7}",
                            "={\"Gauge SN\":\"G-7\",\"Reference\":9.75}", "={\"Reference\":19.5}"}));
    r.rig.ServeAnswers(iUdpPort);
    // Waits up to a minute pass (the 300 s of the regulator in a moment); the hour's wait for a
    // form's answer blocks until the answer comes.
    r.port.OnLEDState([](CHWProcess::ELEDState) {});
    r.rig.Clock().SetPassWaitsUpTo(CTimeInterval::Min(1u));
    r.port.SetSimulated(true);
    r.Start();
    const char *const cszRTD = "/rest/hwcal_save_rtd/";
    const char *const cszPressure = "/rest/hwcal_save_pressure/";
    const struct {
        std::function<void()> fcnStart;
        const char *cszState;
        const char *cszResult; // where the result goes; nullptr: nothing is posted
        const char *cszEntry;  // a log entry the operation made; nullptr: none to check
    } ac[] = {
        {[&] { r.oper.HWTempCalibration(1, ceTempChannelBlock); }, "C", cszRTD,
         "Post: Temperature control is disabled."},
        {[&] { r.oper.HWTempCalibration(2, ceTempChannelBlock); }, "X", nullptr,
         "Post: Invalid or missing value for Reference. Calibration canceled."},
        {[&] { r.oper.HWPressCalibration(3); }, "X", nullptr,
         "Post: Invalid or missing value for Atmospheric Pressure. Calibration canceled."},
        {[&] { r.oper.HWPressCalibration(4); }, "X", nullptr, nullptr},
        {[&] { r.oper.HWPressCalibration(5); }, "C", cszPressure, nullptr},
        {[&] { r.oper.OtherOperation(6, ceOtherOpSetPurgeFlow); }, "X", nullptr,
         "Post: Flow detection hardware not found. Cannot run Set Dry Air Flow."},
        {[&] { r.oper.OtherOperation(7, ceOtherOpSetRegulatorPressure); }, "X", nullptr,
         "Post: Maximum flow time (300 s) exceeded. Operation canceled."},
        {[&] { r.oper.OtherOperation(8, ceOtherOpPurgeGasLine); }, "C", nullptr,
         "action 0: Purge Gas Line completed."},
    };
    for (size_t i = 0; i < std::size(ac); ++i) {
        SCOPED_TRACE(i + 1);
        ASSERT_TRUE(r.WaitForStatus([](const SStatus &c) { return c.eIdleOperation == ceIdleRun; }));
        ASSERT_TRUE(r.StopIdleProcess());
        const size_t nResults = r.rig.Web().Posts(cszRTD).size() + r.rig.Web().Posts(cszPressure).size();
        const std::vector<std::string> vszLastP0 = r.port.Calls("SetLastP0");
        ac[i].fcnStart();
        const std::vector<NTest::SWebPost> v = r.rig.Web().WaitForPosts("/rest/otheroper_done/", i + 1);
        ASSERT_EQ(v.size(), i + 1);
        EXPECT_EQ(v.back().szBody,
                  "{\"operID\":" + std::to_string(i + 1) + ",\"state\":\"" + ac[i].cszState + "\"}");
        EXPECT_EQ(r.rig.Web().Posts(cszRTD).size() + r.rig.Web().Posts(cszPressure).size(),
                  nResults + (ac[i].cszResult ? 1 : 0));
        if (ac[i].cszResult) {
            EXPECT_EQ(r.rig.Web().Posts(ac[i].cszResult).size(), 1u);
        }
        if (ac[i].cszEntry) {
            EXPECT_EQ(r.Count(ac[i].cszEntry), 1u);
        }
        if (ac[i].cszResult == cszPressure) {
            EXPECT_EQ(r.port.Calls("SetLastP0").back(), "SetLastP0 14.7");
        } else {
            EXPECT_EQ(r.port.Calls("SetLastP0"), vszLastP0);
        }
        EXPECT_EQ(r.oper.GetStatus().eError, *ac[i].cszState == 'C' ? ceNoError : ceCanceled);
    }
    // Nothing was logged for the flow that could not be set.
    EXPECT_EQ(r.Count("action 0: Set Dry Air Flow started."), 0u);
}

// A start whose record holds a value outside what its field means ends at once as failed, with a
// message naming the field and the value, before anything moves: no valve, no diagnostic log, no
// wait for the idle process. The next sound start runs.
TEST(OperProcessRun, AStartWithParametersOutOfRangeEndsAtOnceBeforeAnythingMoves) {
    SRunningOperProcess r;
    r.Start();
    // Once the idle process has measured the first P0, only a start could move a valve.
    const std::vector<std::string> v0 = NTest::WaitForLogEntries(r.rig.Web(), 1);
    ASSERT_EQ(v0.size(), 1u);
    ASSERT_EQ(v0[0].rfind("action 0: Instrument initialized.", 0), 0u) << v0[0];
    SAnalysisParameters sHot = OneCycle(11), sNaN = OneCycle(12), sMinus = OneCycle(13);
    sHot.flAnalysisTemperatureC = 3e38f;
    sNaN.flCycleFillPressureGauge = std::numeric_limits<float>::quiet_NaN();
    sMinus.iNumberOfCycles = -1;
    SVolumeCalibrationParameters sCal;
    sCal.uiCalID = 14;
    sCal.flFillPressureGauge = 19.5f;
    sCal.flCalibrationTemperatureC = 61.0f;
    SInsertMeasurementParameters sInsert;
    sInsert.uiOperID = 15;
    sInsert.iNumInserts = 1000;
    const size_t nValveCalls = r.port.Calls("SetValves").size();
    const struct {
        std::function<void()> fcnStart;
        const char *cszDone;
        const char *cszBody;
        const char *cszFault;
    } ac[] = {
        {[&] { r.oper.StartAnalysis(sHot); }, "/rest/anldone/", R"({"anl_id":11,"state":"E"})",
         "analysis temperature is 3e+38, allowed 4 to 60 °C"},
        {[&] { r.oper.StartAnalysis(sNaN); }, "/rest/anldone/", R"({"anl_id":12,"state":"E"})",
         "cycle fill pressure is nan, allowed above 0 up to 22 psig"},
        {[&] { r.oper.StartAnalysis(sMinus); }, "/rest/anldone/", R"({"anl_id":13,"state":"E"})",
         "number of cycles is -1, allowed 1 to 1000"},
        {[&] { r.oper.StartVolumeCalibration(sCal); }, "/rest/caldone/", R"({"cal_id":14,"state":"E"})",
         "calibration temperature is 61, allowed 4 to 60 °C"},
        {[&] { r.oper.StartInsertMeasurement(sInsert); }, "/rest/insmeas_done/",
         R"({"oper_id":15,"state":"E"})", "number of inserts is 1000, allowed 0 to 3"},
    };
    for (const auto &c : ac) {
        SCOPED_TRACE(c.cszBody);
        const size_t nDone = r.rig.Web().Posts(c.cszDone).size();
        c.fcnStart();
        const std::vector<NTest::SWebPost> v = r.rig.Web().WaitForPosts(c.cszDone, nDone + 1);
        ASSERT_EQ(v.size(), nDone + 1);
        EXPECT_EQ(v.back().szBody, c.cszBody);
        EXPECT_EQ(r.Count(std::string("Post: The operation cannot start: ") + c.cszFault + "."), 1u);
        ASSERT_TRUE(r.WaitForStatus([](const SStatus &st) { return st.eOperation == ceIdle; }));
        EXPECT_EQ(r.oper.GetStatus().eError, ceParameterError);
    }
    EXPECT_EQ(r.port.Calls("SetValves").size(), nValveCalls) << ::testing::PrintToString(r.port.Calls());
    EXPECT_TRUE(r.port.Calls("SetDiagnosticLog 2").empty());
    EXPECT_EQ(r.Count("action 0: Analysis started."), 0u);
    EXPECT_EQ(r.oper.GetStatus().eIdleOperation, ceIdleRun) << "the idle process was never stopped";

    // Each end was posted before its path went on to let the idle process run.
    ASSERT_TRUE(r.EndPathsRan(std::size(ac)));
    ASSERT_TRUE(r.StopIdleProcess());
    r.oper.StartAnalysis(OneCycle(16));
    const std::vector<NTest::SWebPost> v = r.rig.Web().WaitForPosts("/rest/anldone/", 4);
    ASSERT_EQ(v.size(), 4u);
    EXPECT_EQ(v.back().szBody, R"({"anl_id":16,"state":"C"})");
}

// The end of an operation that the web application did not take is kept, behind the run data that
// it did not take either, and both are posted again until they are delivered, the run first; each
// post lost meanwhile is written to syslog with its endpoint, and each post delivered late too.
TEST(OperProcessRun, AnEndThatIsNotDeliveredIsPostedAgainOnceTheWebApplicationIsBack) {
    NTest::CReportPipe report;
    const NTest::CSyslogToReport syslog(report);
    int iPort;
    {
        NTest::CWebAppStandin probe; // a port that is free again
        iPort = probe.Port();
    }
    SRunningOperProcess r;
    const std::string szAddress = "127.0.0.1:" + std::to_string(iPort);
    r.rig.Paths().Change([&](SPlatformPaths &rp) { rp.szWebAppAddress = szAddress; });
    {
        const NTest::SPostLimitsInForce limits(CTimeInterval::Sec(1u));
        r.Start();
    }
    ASSERT_TRUE(r.StopIdleProcess());
    r.oper.StartAnalysis(OneCycle(21));
    const auto Next = [&](const std::string &cszMark) {
        std::string sz = report.Next(20000);
        while (sz != "<timeout>" && sz.find(cszMark) == std::string::npos)
            sz = report.Next(20000);
        return sz.substr(0, sz.find(" ("));
    };
    // The run's post during the analysis, and again at its end before the end.
    const std::string cszRun = "syslog Post to " + szAddress + "/rest/anldata/";
    EXPECT_EQ(Next(" not delivered: "), cszRun);
    EXPECT_EQ(Next(" not delivered: "), cszRun);
    ASSERT_TRUE(r.WaitForStatus([](const SStatus &c) { return c.eOperation == ceIdle; }));
    NTest::CWebAppStandin back(iPort);
    ASSERT_EQ(back.WaitForPosts("/rest/anldone/", 1, 20000).size(), 1u);
    const std::vector<NTest::SWebPost> v = RunAndEndPosts(back);
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(v[0].szPath, "/rest/anldata/");
    EXPECT_EQ(v[1].szBody, R"({"anl_id":21,"state":"C"})");
    EXPECT_EQ(Next(" delivered late"), cszRun);
    EXPECT_EQ(Next(" delivered late"),
              "syslog Post to " + szAddress + "/rest/anldone/ delivered late: " + v[1].szBody);
}

// Ends that the web application did not take are tried again also while a later operation runs,
// here while a leak test waits at its question, where no pass of the loop at rest comes: a kept
// end goes once its post limit has passed since its last try, the ends in the order their
// operations ended, each delivered once. The clock of the operation process moves only through its
// waits: those of an analysis pass at once; at rest only those shorter than the limit, so that no
// retry falls due there; at the question those up to the limit, so that each retry falls due.
TEST(OperProcessRun, KeptEndsAreDeliveredWhileALaterOperationWaits) {
    const CTimeInterval cLimit = CTimeInterval::Sec(10u);
    // The first end's three attempts at its end and its first two retries.
    SRunningOperProcess r({"--no-answer", "--refuse", "/rest/anldone/=1:5"});
    r.port.OnLEDState([&r, cLimit](CHWProcess::ELEDState eState) {
        if (eState == CHWProcess::ceLEDAnalysis)
            r.rig.Clock().SetPassWaits(true);
        else if (eState == CHWProcess::ceLEDWaitingForUser)
            r.rig.Clock().SetPassWaitsUpTo(cLimit);
        else
            r.rig.Clock().SetPassWaitsUpTo(CTimeInterval::MilliSec(cLimit.MilliSeconds() / 2));
    });
    {
        const NTest::SPostLimitsInForce limits(cLimit);
        r.Start();
    }
    const auto EndPathsRun = [&](size_t n) {
        for (int i = 0; i < 6000 && r.port.Calls("SetLEDState 3").size() < n; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return r.port.Calls("SetLEDState 3").size() == n &&
               r.WaitForStatus([](const SStatus &c) { return c.eIdleOperation == ceIdleRun; }) &&
               r.StopIdleProcess();
    };
    ASSERT_TRUE(r.StopIdleProcess());
    r.oper.StartAnalysis(OneCycle(5));
    ASSERT_TRUE(EndPathsRun(1));
    ASSERT_EQ(r.rig.Web().Refused("/rest/anldone/").size(), 3u);
    // Its parameters fail it at once; its end waits behind the first.
    SAnalysisParameters sFailing = OneCycle(6);
    sFailing.iNumberOfCycles = -1;
    r.oper.StartAnalysis(sFailing);
    ASSERT_TRUE(EndPathsRun(2));
    EXPECT_EQ(r.rig.Web().Refused("/rest/anldone/").size(), 3u);
    EXPECT_TRUE(r.rig.Web().Posts("/rest/anldone/").empty());

    r.oper.OtherOperation(9, ceOtherOpLeakTest);
    ASSERT_TRUE(r.WaitForQuestion());
    const std::vector<NTest::SWebPost> v = r.rig.Web().WaitForPosts("/rest/anldone/", 2, 30000);
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(v[0].szBody, R"({"anl_id":5,"state":"C"})");
    EXPECT_EQ(v[1].szBody, R"({"anl_id":6,"state":"E"})");
    const std::vector<NTest::SWebPost> vRefused = r.rig.Web().Refused("/rest/anldone/");
    ASSERT_EQ(vRefused.size(), 5u);
    for (const NTest::SWebPost &c : vRefused)
        EXPECT_EQ(c.szBody, v[0].szBody);
    // The leak test still waits at its question.
    EXPECT_EQ(r.oper.GetStatus().eOperation, ceOtherOperation);
    EXPECT_TRUE(r.rig.Web().Posts("/rest/otheroper_done/").empty());
    EXPECT_EQ(r.rig.Web().WaitForPosts("/rest/anldone/", 3, 1000).size(), 2u) << "an end posted twice";
}

// When the supervising process had to end the operation process during an operation, it posts the
// end of that operation as failed, with a message saying why; when none runs, nothing.
TEST(OperProcessRun, TheSupervisorPostsTheEndOfTheOperationItsProcessLeft) {
    SRunningOperProcess r;
    r.Start();
    r.oper.EndRunningOperation(true);
    ASSERT_TRUE(r.StopIdleProcess());
    SAnalysisParameters s = OneCycle(31);
    s.eAnalysisMethod = ceMethodB; // waits at its question for good
    s.iNumberOfCycles = 2;
    r.oper.StartAnalysis(s);
    ASSERT_TRUE(r.WaitForQuestion());
    r.pOperation.reset(); // killed
    r.oper.EndRunningOperation(true);
    const std::vector<NTest::SWebPost> v = r.rig.Web().WaitForPosts("/rest/anldone/", 1);
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0].szBody, R"({"anl_id":31,"state":"E"})");
    EXPECT_EQ(r.Count("Post: A process of the instrument program failed. The operation has ended."), 1u);
    r.oper.EndRunningOperation(false); // posted once
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(r.rig.Web().Posts("/rest/anldone/").size(), 1u);
}

// Each run post carries the whole run so far. When the last post of a run is not delivered (the
// web application refuses it and its retries), the newest post of that run is kept and delivered,
// whole and unchanged, before the end that closes the analysis; nothing is delivered twice.
TEST(OperProcessRun, TheLastPointOfEachRunReachesTheWebApplicationBeforeTheEnd) {
    const struct {
        const char *cszCase;
        EAnalysisType eMethod;
        int iCycles; // a run
        size_t nRuns;
        const char *cszRefused; // every attempt of that post
    } ac[] = {
        {"the last point of the only run", ceStandardAnalysis, 3, 1, "/rest/anldata/=3:3"},
        {"the last point of the first of two runs", ceMethodB, 2, 2, "/rest/anldata/=2:3"},
    };
    for (const auto &c : ac) {
        SCOPED_TRACE(c.cszCase);
        const int iUdpPort = NTest::FreeUdpPort();
        std::vector<std::string> vszWebArgs = FormArgs(iUdpPort, {});
        vszWebArgs.insert(vszWebArgs.end(), {"--refuse", c.cszRefused});
        SRunningOperProcess r(vszWebArgs);
        r.rig.ServeAnswers(iUdpPort);
        {
            const NTest::SPostLimitsInForce limits(CTimeInterval::Sec(1u));
            r.Start();
        }
        ASSERT_TRUE(r.StopIdleProcess());
        SAnalysisParameters s = OneCycle(7);
        s.eAnalysisMethod = c.eMethod;
        s.iNumberOfCycles = c.iCycles;
        r.oper.StartAnalysis(s);
        ASSERT_EQ(r.rig.Web().WaitForPosts("/rest/anldone/", 1, 60000).size(), 1u);
        const std::vector<NTest::SWebPost> vRefused = r.rig.Web().Refused("/rest/anldata/");
        ASSERT_EQ(vRefused.size(), 3u);
        std::vector<NTest::SWebPost> v = RunAndEndPosts(r.rig.Web());
        ASSERT_FALSE(v.empty());
        EXPECT_EQ(v.back().szPath, "/rest/anldone/");
        EXPECT_EQ(v.back().szBody, R"({"anl_id":7,"state":"C"})");
        v.pop_back();
        std::vector<std::string> vszBodies;
        std::vector<int64_t> viCycles(c.nRuns);
        for (const NTest::SWebPost &cPost : v) {
            ASSERT_EQ(cPost.szPath, "/rest/anldata/");
            EXPECT_EQ(std::count(vszBodies.begin(), vszBodies.end(), cPost.szBody), 0)
                << "twice: " << cPost.szBody;
            vszBodies.push_back(cPost.szBody);
            const int64_t iRun = Unsigned(cPost, "run");
            ASSERT_TRUE(iRun >= 0 && static_cast<size_t>(iRun) < c.nRuns) << cPost.szBody;
            viCycles[static_cast<size_t>(iRun)] = Unsigned(cPost, "cycles");
        }
        EXPECT_EQ(viCycles, std::vector<int64_t>(c.nRuns, c.iCycles)) << "the cycles of each run's last post";
        EXPECT_EQ(std::count(vszBodies.begin(), vszBodies.end(), vRefused[0].szBody), 1)
            << "the refused post, as it was: " << vRefused[0].szBody;
    }
}

// Once an operation's end is decided, a stop reports no other state for it. The supervisor posts
// the same state again while the web application may not have it (the post of the end still
// unanswered, or the end kept for a retry), nothing while the end waits behind run data that went
// with the operation process, and never "E" or the message of a stopped operation.
TEST(OperProcessRun, AStopAfterTheEndIsDecidedReportsNoOtherState) {
    const std::string cszC = R"({"anl_id":7,"state":"C"})";
    const struct {
        const char *cszCase;
        std::vector<std::string> vszWebArgs;
        bool fHeld;       // the stop comes while the end's post waits for its answer
        size_t nReceived; // the posts of the end that reach the web application
    } ac[] = {
        {"the end's answer held", {"--no-answer", "--hold", "/rest/anldone/=3"}, true, 2},
        {"the end kept for a retry", {"--no-answer", "--refuse", "/rest/anldone/=1:3"}, false, 1},
        {"the end kept behind lost run data", {"--no-answer", "--refuse", "/rest/anldata/=1:100"}, false, 0},
    };
    for (const auto &c : ac) {
        SCOPED_TRACE(c.cszCase);
        SRunningOperProcess r(c.vszWebArgs);
        // Once the end path has run, the waits take real time: no retry comes before the stop.
        r.port.OnLEDState([&r](CHWProcess::ELEDState eState) {
            r.rig.Clock().SetPassWaits(eState != CHWProcess::ceLEDAnalysisComplete);
        });
        {
            const NTest::SPostLimitsInForce limits(CTimeInterval::Sec(10u));
            r.Start();
        }
        ASSERT_TRUE(r.StopIdleProcess());
        r.oper.StartAnalysis(OneCycle(7));
        if (c.fHeld) {
            ASSERT_EQ(r.rig.Web().WaitForPosts("/rest/anldone/", 1, 60000).size(), 1u);
        } else {
            // The end path has run.
            for (int i = 0; i < 6000 && r.port.Calls("SetLEDState 3").empty(); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            ASSERT_EQ(r.port.Calls("SetLEDState 3").size(), 1u);
        }
        r.pOperation.reset(); // killed
        r.oper.EndRunningOperation(false);
        const std::vector<NTest::SWebPost> v = r.rig.Web().WaitForPosts("/rest/anldone/", c.nReceived);
        EXPECT_EQ(v.size(), c.nReceived);
        for (const NTest::SWebPost &cPost : v)
            EXPECT_EQ(cPost.szBody, cszC);
        EXPECT_EQ(r.Count("Post: The instrument program was stopped. The operation has ended."), 0u);
        r.oper.EndRunningOperation(false); // nothing more
        EXPECT_EQ(r.rig.Web().Posts("/rest/anldone/").size(), c.nReceived);
    }
}
