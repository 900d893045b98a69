// The operation process object on the hardware simulator, in real time, as the program builds it:
// made before any fork, its columns in the diagnostic log, its two children forked after the
// hardware processes. The idle process measures the atmospheric pressure once the board is set
// up; an analysis started through the sender ends "C", another canceled in its cycle ends "X" with
// every valve closed, and one canceled while it waits behind that measurement leaves it alone.
// Afterwards no process and no System V object is left. The calibrations of both temperature
// channels and of the pressure transducer, the forms answered by the stand-in, post their results
// and end "C". The pressure calibration's gauge readings are typed as a technician would, from what
// the simulator shows when the form is asked: the chambers settle after a fill by an amount that
// depends on when the inlet closed.
#include "children.h"
#include "fakehwport.h"
#include "hardware/hwinterface.h"
#include "hardwarerig.h"
#include "hwtestsupport.h"
#include "linux/udpprocess.h"
#include "linux/udprequestresponse.h"
#include "operations/operprocess.h"
#include "records/operstatus.h"
#include "stringtables.h"
#include "udppeer.h"

#include <chrono>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace NOperation;

namespace {

template <class F> bool WaitFor(F fcn, int iSeconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(iSeconds);
    while (!fcn()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

// The keys of a JSON object, in order.
std::vector<std::string> KeysOf(const rapidjson::Document &doc) {
    std::vector<std::string> v;
    for (auto it = doc.MemberBegin(); it != doc.MemberEnd(); ++it)
        v.push_back(it->name.GetString());
    return v;
}

// Every post so far, one a line, for the message of a failed check.
std::string PostsText(const NTest::CWebAppStandin &rWeb) {
    std::string sz;
    for (const NTest::SWebPost &r : rWeb.Posts())
        sz += std::to_string(r.dTime) + " " + r.szPath + " " + r.szBody + "\n";
    return sz;
}

const char *const cszShowInput = "/rest/log_query/show_input/";
constexpr float cflSimAtmosphere = 14.7f; // psia, the simulator's vent

// Waits for the n-th form and answers it OK as a technician reading the reference gauge would:
// cszFields, then "Reference" with the simulator's pressure above the atmosphere at that moment,
// to 0.001 psi as the form shows it. Returns the typed reading ("" when the form did not come).
std::string AnswerWithGaugeReading(NTest::CHardwareRig &rRig, int iUdpPort, size_t n,
                                   const std::string &cszFields) {
    const std::vector<NTest::SWebPost> v = rRig.Web().WaitForPosts(cszShowInput, n, 150000);
    if (v.size() < n)
        return "";
    const rapidjson::Document doc = v[n - 1].Json();
    if (doc.HasParseError() || !doc.IsObject() || !doc.HasMember("modal_context") ||
        !doc["modal_context"].IsInt())
        return "";
    char ach[32];
    std::snprintf(ach, sizeof ach, "%.3f",
                  static_cast<double>(rRig.HW().GetHW().GetState().flPressure - cflSimAtmosphere));
    CUDPRequestResponse(iUdpPort, "127.0.0.1")
        .LogQueryInputUserResponded(doc["modal_context"].GetInt(), 0,
                                    "{" + cszFields + "\"Reference\":" + ach + "}");
    return ach;
}

// The program's processes on the simulator, the operation process's questions and forms answered
// by the stand-in (vszWebArgs: its answers) through a UDP request server. Start() starts them all
// and configures the instrument; the destructor ends them in the program's order.
struct SProgramWithAnswers {
    const NTest::SStringTables strings;
    const int iUdpPort = NTest::FreeUdpPort();
    NTest::CHardwareRig rig;
    std::unique_ptr<COperProcess> pOper;
    std::unique_ptr<NTest::CChildGuard> pOperation, pIdle;
    std::unique_ptr<CUDPProcess> pUdp;
    std::unique_ptr<NTest::CChildGuard> pUdpGuard;

    explicit SProgramWithAnswers(std::vector<std::string> vszWebArgs)
        : rig(NTest::CHardwareRig::Simulator(), "", WithUdpPort(iUdpPort, std::move(vszWebArgs))) {
        rig.Paths().Change([&](SPlatformPaths &r) { r.szWebAppAddress = rig.Web().Address(); });
        pOper = std::make_unique<COperProcess>(rig.HW(), &rig.LogCtrl());
    }
    ~SProgramWithAnswers() {
        pUdpGuard.reset();
        pUdp.reset();
        pOperation.reset();
        pIdle.reset();
        pOper.reset();
        rig.Stop();
    }
    // fcnBeforeConfig runs once every process is there, before the configuration at flDefaultTemp;
    // false when the UDP request server did not come up.
    bool Start(float flDefaultTemp, const std::function<void()> &fcnBeforeConfig = {}) {
        rig.Start();
        pOper->Start();
        pOperation = std::make_unique<NTest::CChildGuard>(pOper->GetProcess().PID());
        pIdle = std::make_unique<NTest::CChildGuard>(pOper->GetIdleProcess().PID());
        pUdp = std::make_unique<CUDPProcess>(iUdpPort);
        pUdp->SetRequestMap({}, {});
        pUdp->RunProcess("udp");
        pUdpGuard = std::make_unique<NTest::CChildGuard>(pUdp->PID());
        if (!NTest::WaitBound(iUdpPort))
            return false;
        if (fcnBeforeConfig)
            fcnBeforeConfig();
        rig.HW().GetHW().SetConfig(false, flDefaultTemp);
        return true;
    }

private:
    static std::vector<std::string> WithUdpPort(int iUdpPort, std::vector<std::string> vszWebArgs) {
        vszWebArgs.insert(vszWebArgs.begin(), {"--udp-port", std::to_string(iUdpPort)});
        return vszWebArgs;
    }
};

} // namespace

TEST(SlowOperProcessOnTheSimulator, InitialP0AnAnalysisAndACancel) {
    const NTest::SStringTables strings;
    NTest::CHardwareRig rig(NTest::CHardwareRig::Simulator());
    rig.Paths().Change([&](SPlatformPaths &r) { r.szWebAppAddress = rig.Web().Address(); });
    auto pOper = std::make_unique<COperProcess>(rig.HW(), &rig.LogCtrl());
    const int iOperSems = pOper->GetProcess().SemID();
    const int iIdleSems = pOper->GetIdleProcess().SemID();
    rig.Start();
    const std::vector<pid_t> vPids = rig.Pids();
    const std::vector<int> viSems = rig.SemIDs();
    pOper->Start();
    auto pOperation = std::make_unique<NTest::CChildGuard>(pOper->GetProcess().PID());
    auto pIdle = std::make_unique<NTest::CChildGuard>(pOper->GetIdleProcess().PID());
    rig.HW().GetHW().SetConfig(false, 20.0f);

    const std::vector<std::string> vInit = NTest::WaitForLogEntries(rig.Web(), 1, 90000);
    ASSERT_EQ(vInit.size(), 1u);
    EXPECT_EQ(vInit[0], "action 0: Instrument initialized. Atmospheric pressure: 14.700 psia.");
    EXPECT_NEAR(rig.HW().GetHW().GetState().flLastP0, 14.7f, 0.002f);

    SAnalysisParameters s;
    s.uiAnlID = 11;
    s.iNumberOfPurges = 0;
    s.iNumberOfCycles = 1;
    pOper->StartAnalysis(s);
    std::vector<NTest::SWebPost> vDone = rig.Web().WaitForPosts("/rest/anldone/", 1, 150000);
    ASSERT_EQ(vDone.size(), 1u);
    EXPECT_EQ(vDone[0].szBody, R"({"anl_id":11,"state":"C"})");

    ASSERT_TRUE(WaitFor([&] { return pOper->IsIdle(); }, 10));
    s.uiAnlID = 12;
    s.iNumberOfCycles = 3;
    pOper->StartAnalysis(s);
    ASSERT_TRUE(WaitFor([&] { return pOper->GetStatus().iCycle >= 0; }, 120));
    pOper->Cancel(true);
    vDone = rig.Web().WaitForPosts("/rest/anldone/", 2, 60000);
    ASSERT_EQ(vDone.size(), 2u);
    EXPECT_EQ(vDone[1].szBody, R"({"anl_id":12,"state":"X"})");
    ASSERT_TRUE(WaitFor([&] { return pOper->GetStatus().eIdleOperation == ceIdleRun; }, 10));
    EXPECT_EQ(NTest::ValveNames(rig.HW().GetHW().GetState().afValveOpen), "{}");
    EXPECT_EQ(pOper->GetStatus().eError, ceCanceled);

    const std::vector<pid_t> vOperPids = {pOperation->Pid(), pIdle->Pid()};
    pOperation.reset();
    pIdle.reset();
    pOper.reset();
    rig.Stop();
    for (pid_t pid : vPids)
        EXPECT_FALSE(NTest::ProcessExists(pid)) << pid;
    for (pid_t pid : vOperPids)
        EXPECT_FALSE(NTest::ProcessExists(pid)) << pid;
    for (int i : viSems)
        EXPECT_FALSE(NTest::SemaphoreSetExists(i)) << i;
    EXPECT_FALSE(NTest::SemaphoreSetExists(iOperSems));
    EXPECT_FALSE(NTest::SemaphoreSetExists(iIdleSems));
    EXPECT_TRUE(NTest::SharedMemoryBlocksOf(getpid()).empty());
}

TEST(SlowOperProcessOnTheSimulator, CalibrationsPostTheirResults) {
    SProgramWithAnswers program(
        {"--form", "Insert low temperature reference.={\"Standard SN\":\"T-1\",\"Reference\":4}", "--form",
         "Insert high temperature reference.={\"Reference\":60}", "--form",
         "Insert check temperature reference.={\"Reference\":23}", "--form",
         "={\"Atmospheric Pressure\":14.7}", "--form", "=Hold"});
    NTest::CHardwareRig &rig = program.rig;
    COperProcess *const pOper = program.pOper.get();
    const int iUdpPort = program.iUdpPort;
    ASSERT_TRUE(program.Start(20.0f));
    ASSERT_EQ(NTest::WaitForLogEntries(rig.Web(), 1, 90000).size(), 1u);

    const char *const cszRTD = "/rest/hwcal_save_rtd/";
    const std::vector<std::string> cvszRTDKeys = {"channel",           "slope",           "raw_resistance",
                                                  "actual_resistance", "check_reference", "check_reading",
                                                  "gauge_sn"};
    for (ETempChannel eChannel : {ceTempChannelBlock, ceTempChannelInlet}) {
        const bool cfBlock = eChannel == ceTempChannelBlock;
        SCOPED_TRACE(cfBlock ? "block" : "inlet");
        ASSERT_TRUE(WaitFor([&] { return pOper->IsIdle(); }, 10));
        pOper->HWTempCalibration(cfBlock ? 1 : 2, eChannel);
        const std::vector<NTest::SWebPost> vDone =
            rig.Web().WaitForPosts("/rest/otheroper_done/", cfBlock ? 1 : 2);
        ASSERT_EQ(vDone.size(), cfBlock ? 1u : 2u);
        EXPECT_EQ(vDone.back().szBody,
                  cfBlock ? R"({"operID":1,"state":"C"})" : R"({"operID":2,"state":"C"})");
        const std::vector<NTest::SWebPost> v = rig.Web().Posts(cszRTD);
        ASSERT_EQ(v.size(), cfBlock ? 1u : 2u);
        const std::string &cszBody = v.back().szBody;
        const rapidjson::Document doc = v.back().Json();
        EXPECT_EQ(KeysOf(doc), cvszRTDKeys);
        EXPECT_EQ(cszBody.rfind(cfBlock ? R"({"channel":"B",)" : R"({"channel":"I",)", 0), 0u) << cszBody;
        // The base library's Pt1000 at 4 C, 1015.623 ohm, as a float.
        EXPECT_NE(cszBody.find(R"(,"actual_resistance":1015.6229858398438,)"), std::string::npos) << cszBody;
        EXPECT_NE(cszBody.find(R"(,"check_reference":23.0,)"), std::string::npos) << cszBody;
        EXPECT_NEAR(doc["check_reading"].GetDouble(), 23.0, 0.01) << cszBody;
        EXPECT_NE(cszBody.find(R"(,"gauge_sn":"T-1"})"), std::string::npos) << cszBody;
    }

    ASSERT_TRUE(WaitFor([&] { return pOper->IsIdle(); }, 10));
    // Forms: the atmosphere (answered by the stand-in), the check and the high point.
    const size_t nFormsBefore = rig.Web().Posts(cszShowInput).size();
    pOper->HWPressCalibration(3);
    const std::string szCheck =
        AnswerWithGaugeReading(rig, iUdpPort, nFormsBefore + 2, "\"Gauge SN\":\"G-7\",");
    ASSERT_NE(szCheck, "") << PostsText(rig.Web());
    ASSERT_NE(AnswerWithGaugeReading(rig, iUdpPort, nFormsBefore + 3, ""), "") << PostsText(rig.Web());
    const std::vector<NTest::SWebPost> vDone = rig.Web().WaitForPosts("/rest/otheroper_done/", 3, 150000);
    ASSERT_EQ(vDone.size(), 3u) << PostsText(rig.Web());
    EXPECT_EQ(vDone.back().szBody, R"({"operID":3,"state":"C"})") << PostsText(rig.Web());
    const std::vector<NTest::SWebPost> v = rig.Web().Posts("/rest/hwcal_save_pressure/");
    ASSERT_EQ(v.size(), 1u) << PostsText(rig.Web());
    const rapidjson::Document doc = v[0].Json();
    EXPECT_EQ(KeysOf(doc), (std::vector<std::string>{"slope", "voltage", "pressure", "check_reference",
                                                     "check_reading", "gauge_sn"}));
    // The typed atmosphere is the calibration point; the check reference is absolute (as a float).
    EXPECT_NE(v[0].szBody.find(R"(,"pressure":14.699999809265137,"check_reference":)"), std::string::npos)
        << v[0].szBody;
    const float flCheckReference = static_cast<float>(14.7 + std::stod(szCheck));
    EXPECT_EQ(static_cast<float>(doc["check_reference"].GetDouble()), flCheckReference) << v[0].szBody;
    EXPECT_NEAR(doc["check_reading"].GetDouble(), flCheckReference, 0.5) << v[0].szBody;
    EXPECT_NEAR(doc["voltage"].GetDouble(), 0.735, 0.001) << v[0].szBody;
    EXPECT_NE(v[0].szBody.find(R"(,"gauge_sn":"G-7"})"), std::string::npos) << v[0].szBody;
    EXPECT_EQ(rig.HW().GetHW().GetState().flLastP0, 14.7f);
    ASSERT_TRUE(WaitFor([&] { return pOper->GetStatus().eIdleOperation == ceIdleRun; }, 10));
    EXPECT_EQ(NTest::ValveNames(rig.HW().GetHW().GetState().afValveOpen), "{}");
}

// A configuration restarts the block's control at its default temperature, also after another
// target was set: a leak test, which holds the block at the published control target, then holds
// it at the default temperature, as on the board.
TEST(SlowOperProcessOnTheSimulator, ALeakTestHoldsTheTemperatureTheConfigurationSet) {
    SProgramWithAnswers program({});
    NTest::CHardwareRig &rig = program.rig;
    ASSERT_TRUE(program.Start(30.0f, [&] { rig.HW().SetTempTarget(25.0f); }));
    ASSERT_EQ(NTest::WaitForLogEntries(rig.Web(), 1, 90000).size(), 1u);
    SHWState s = rig.HW().GetHW().GetState();
    EXPECT_TRUE(s.fIsTempControlActive);
    EXPECT_EQ(s.flTempControlTarget, 30.0f);

    ASSERT_TRUE(WaitFor([&] { return program.pOper->IsIdle(); }, 10));
    program.pOper->OtherOperation(4, ceOtherOpLeakTest);
    // The chambers are vented once the temperature is held.
    ASSERT_TRUE(
        WaitFor([&] { return StatusText(program.pOper->GetStatus()).rfind("Venting for", 0) == 0; }, 60))
        << StatusText(program.pOper->GetStatus()) << "\n"
        << PostsText(rig.Web());
    s = rig.HW().GetHW().GetState();
    EXPECT_NEAR(s.flBlockTemp, 30.0f, 0.001f);
    EXPECT_EQ(s.flTempControlTarget, 30.0f);
    program.pOper->Cancel(true);
    const std::vector<NTest::SWebPost> vDone = rig.Web().WaitForPosts("/rest/otheroper_done/", 1, 60000);
    ASSERT_EQ(vDone.size(), 1u) << PostsText(rig.Web());
    EXPECT_EQ(vDone[0].szBody, R"({"operID":4,"state":"X"})");
}

// A temperature calibration on the simulator at references on the edges of its forms: each ends
// "C" with a slope near nominal and a check that reads back its reference (the inlet channel
// reads 0.02 C above the block at every point).
TEST(SlowOperProcessOnTheSimulator, ATemperatureCalibrationAtTheFormsEdgesCompletes) {
    const struct {
        ETempChannel eChannel;
        const char *cszLow, *cszHigh, *cszCheck;
    } acCases[] = {{ceTempChannelBlock, "3", "59", "22"},
                   {ceTempChannelBlock, "5", "61", "24"},
                   {ceTempChannelInlet, "3.5", "60.5", "23"}};
    std::vector<std::string> vszWebArgs;
    for (const auto &c : acCases)
        for (const std::string &csz :
             {"Insert low temperature reference.={\"Standard SN\":\"T-1\",\"Reference\":" +
                  std::string(c.cszLow) + "}",
              "Insert high temperature reference.={\"Reference\":" + std::string(c.cszHigh) + "}",
              "Insert check temperature reference.={\"Reference\":" + std::string(c.cszCheck) + "}"}) {
            vszWebArgs.push_back("--form");
            vszWebArgs.push_back(csz);
        }
    SProgramWithAnswers program(vszWebArgs);
    NTest::CHardwareRig &rig = program.rig;
    ASSERT_TRUE(program.Start(20.0f));
    ASSERT_EQ(NTest::WaitForLogEntries(rig.Web(), 1, 90000).size(), 1u);

    uint32_t uiOperID = 0;
    for (const auto &c : acCases) {
        ++uiOperID;
        SCOPED_TRACE(std::string(c.cszLow) + " " + c.cszHigh + " " + c.cszCheck);
        ASSERT_TRUE(WaitFor([&] { return program.pOper->IsIdle(); }, 10));
        program.pOper->HWTempCalibration(uiOperID, c.eChannel);
        const std::vector<NTest::SWebPost> vDone = rig.Web().WaitForPosts("/rest/otheroper_done/", uiOperID);
        ASSERT_EQ(vDone.size(), uiOperID) << PostsText(rig.Web());
        EXPECT_EQ(vDone.back().szBody, "{\"operID\":" + std::to_string(uiOperID) + ",\"state\":\"C\"}")
            << PostsText(rig.Web());
        const std::vector<NTest::SWebPost> v = rig.Web().Posts("/rest/hwcal_save_rtd/");
        ASSERT_EQ(v.size(), uiOperID) << PostsText(rig.Web());
        const rapidjson::Document doc = v.back().Json();
        EXPECT_NEAR(doc["slope"].GetDouble(), 1.0, 0.001) << v.back().szBody;
        // The calibration point is the nominal resistance of the low reference.
        EXPECT_EQ(static_cast<float>(doc["actual_resistance"].GetDouble()),
                  CHWInterface::NominalTempCal().RawFromCal(std::stof(c.cszLow)))
            << v.back().szBody;
        EXPECT_NEAR(doc["check_reading"].GetDouble(), std::stod(c.cszCheck), 0.01) << v.back().szBody;
    }
}

// An operation asked for while the start-up P0 runs waits behind it; a cancel then ends it
// canceled with the cancel's own messages and moves no valve: the P0's vent and its step keep
// their valves and readings, the P0 is the room's, and the next operation starts at once. An
// analysis canceled by the user in the vent, and a service operation canceled by the hardware, with
// its cause, in the P0's step.
TEST(SlowOperProcessOnTheSimulator, ACancelBehindTheStartUpP0LeavesItAlone) {
    const struct {
        const char *cszCase;
        const char *cszIdleStep; // in the idle process's status text at the cancel
        bool fUser;
        const char *cszDonePath, *cszDone;
        std::vector<std::string> vszTold;
    } acCases[] = {
        {"analysis, user, vent",
         "Venting",
         true,
         "/rest/anldone/",
         R"({"anl_id":21,"state":"X"})",
         {"Post: Operation canceled.", "SampleLog: User canceled operation."}},
        {"service operation, hardware, P0 step",
         "P0",
         false,
         "/rest/otheroper_done/",
         R"({"operID":21,"state":"X"})",
         {"Post: Too hot.", "SampleLog: Too hot.", "Post: Operation canceled."}},
    };
    for (const auto &c : acCases) {
        SCOPED_TRACE(c.cszCase);
        SProgramWithAnswers program({});
        NTest::CHardwareRig &rig = program.rig;
        COperProcess &rOper = *program.pOper;
        ASSERT_TRUE(program.Start(20.0f));
        const auto IdleText = [&] { return StatusText(rOper.GetIdleProcess().GetStatus()); };
        const auto InStep = [&] { return IdleText().find(c.cszIdleStep) != std::string::npos; };
        ASSERT_TRUE(WaitFor(InStep, 90)) << IdleText() << "\n" << PostsText(rig.Web());
        if (c.fUser) {
            SAnalysisParameters s;
            s.uiAnlID = 21;
            s.iNumberOfPurges = 0;
            s.iNumberOfCycles = 1;
            rOper.StartAnalysis(s);
        } else {
            rOper.OtherOperation(21, ceOtherOpLeakTest);
        }
        ASSERT_TRUE(WaitFor(
            [&] {
                return StatusText(rOper.GetStatus()).rfind("Waiting for other operations to finish", 0) == 0;
            },
            10))
            << StatusText(rOper.GetStatus());
        ASSERT_TRUE(InStep()) << "the step had ended before the cancel: " << IdleText();
        rOper.Cancel(c.fUser, c.fUser ? CStr() : CStr("Too hot."));
        std::vector<NTest::SWebPost> vDone = rig.Web().WaitForPosts(c.cszDonePath, 1, 10000);
        ASSERT_EQ(vDone.size(), 1u) << PostsText(rig.Web());
        EXPECT_EQ(vDone[0].szBody, c.cszDone);

        const std::vector<std::string> vTold =
            NTest::WaitForLogEntries(rig.Web(), c.vszTold.size() + 1, 90000);
        std::vector<std::string> vszExpected = c.vszTold;
        vszExpected.push_back("action 0: Instrument initialized. Atmospheric pressure: 14.700 psia.");
        EXPECT_EQ(vTold, vszExpected);
        EXPECT_NEAR(rig.HW().GetHW().GetState().flLastP0, cflSimAtmosphere, 0.002f);
        EXPECT_EQ(IdleText(), "");

        // The next operation finds the idle process at rest and runs at once.
        ASSERT_TRUE(WaitFor([&] { return rOper.GetStatus().eIdleOperation == ceIdleRun; }, 10));
        const auto cStart = std::chrono::steady_clock::now();
        rOper.OtherOperation(22, ceOtherOpNone);
        vDone = rig.Web().WaitForPosts("/rest/otheroper_done/", c.fUser ? 1 : 2, 10000);
        ASSERT_EQ(vDone.size(), c.fUser ? 1u : 2u) << PostsText(rig.Web());
        EXPECT_EQ(vDone.back().szBody, R"({"operID":22,"state":"C"})");
        EXPECT_LT(std::chrono::steady_clock::now() - cStart, std::chrono::seconds(4));
        EXPECT_EQ(NTest::ValveNames(rig.HW().GetHW().GetState().afValveOpen), "{}");
    }
}
