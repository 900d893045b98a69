// The sequences of the analysis object on the scripted instrument (the simulator's plant) under
// the test clock: the expansion cycle, the preparation, the analysis and its method B, the volume
// calibration and its check, the insert measurement, the idle purges and the ending sequence.
// Questions are answered by the stand-in over the UDP request server.
#include "analysisinreach.h"
#include "base/jsonhelpers.h"
#include "hwtestsupport.h"
#include "operationrig.h"
#include "operations/operexceptions.h"
#include "pycnometry/samplevolume.h"
#include "pycnometry/volumecalibration.h"
#include "statusrecorder.h"
#include "udppeer.h"

#include <climits>
#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace NOperation;
using NPyc::NP1P2P0::ceFillReference;
using NPyc::NP1P2P0::ceFillSample;
using NTest::CFakeHWPort;

namespace {

// Every sequence begins with the start-up wait over and the temperature stable at once.
struct SQuickStart {
    explicit SQuickStart(NTest::COperationRig &rRig) {
        CAnalysis::ms_startupTimer.Reset().Suspend();
        rRig.Port().SetLastP0(14.7f);
    }
};

// A rig whose questions the stand-in answers: OK, or the answers given ("TEXT=N", 2 Cancel).
struct SAnsweringRig {
    explicit SAnsweringRig(const std::vector<std::string> &vszAnswers = {})
        : iUdpPort(NTest::FreeUdpPort()), rig(NTest::AnswerArgs(iUdpPort, vszAnswers)), start(rig) {
        rig.ServeAnswers(iUdpPort);
    }
    // The questions asked, in order.
    std::vector<std::string> Questions() {
        std::vector<std::string> v;
        for (const NTest::SWebPost &c : rig.Web().Posts())
            if (c.szPath.find("/show_modal/") != std::string::npos)
                v.push_back(c.Json()["message"].GetString());
        return v;
    }

    int iUdpPort;
    NTest::COperationRig rig;
    SQuickStart start;
};

std::vector<int> Ints(const NTest::SWebPost &c, const char *cszKey) {
    std::vector<int> v;
    const rapidjson::Document doc = c.Json();
    if (doc[cszKey].IsArray()) {
        for (const auto &r : doc[cszKey].GetArray())
            v.push_back(r.GetInt());
    } else {
        v.push_back(doc[cszKey].GetInt());
    }
    return v;
}

size_t Count(const std::vector<std::string> &v, const std::string &csz) {
    return static_cast<size_t>(std::count(v.begin(), v.end(), csz));
}

const std::string cszRefPurgeVent = "SetValvesAndWaitTime {reference, vent} 3000 {}";
const std::string cszShortFinalEvac =
    "SetValvesAndWaitTime {reference, expansion, vacuum} 120000 {reference, expansion}";

} // namespace

// One cycle: P0 (vent, then bypass with the vent closed), the fill with its settle, P1, the
// expansion, P2, then bypass, the P0-close set and the vent set; one point, P2 kept.
TEST(AnalysisSequences, CycleValveCommands) {
    NTest::COperationRig rig;
    SQuickStart start(rig);
    NTest::CAnalysisInReach a(ceAnalysis, SAnalysisParameters(), rig.Port(), rig.Status());
    a.StartRun(0);
    a.Run(true);
    std::vector<std::string> v;
    for (const std::string &csz : rig.Port().ValveTrace())
        if (csz.rfind("step ended", 0) != 0)
            v.push_back(csz);
    // The equilibrations of the vent and of P0 open the bypass when the pressure nears the last
    // P0; the fill took two tries on the plant.
    EXPECT_EQ(v, (std::vector<std::string>{
                     "SetValves open {sample, expansion, vent} close {inlet, reference, vacuum}",
                     "SetValves open {sample, reference} close {}",
                     "SetValves open {sample, reference} close {vent}",
                     "SetValves open {sample, reference} close {}",
                     "SetValves open {} close {sample, reference, expansion, inlet, vacuum, vent}",
                     "SetValvesAndWaitPressure {inlet, sample} 34.2 {sample}",
                     "SetValvesAndWaitTime {sample} 1000 {sample}",
                     "SetValvesAndWaitPressure {inlet, sample} 34.394485 {sample}",
                     "SetValvesAndWaitTime {sample} 1000 {sample}",
                     "SetValves open {expansion} close {}",
                     "SetValves open {sample, reference} close {}",
                     "SetValves open {} close {inlet, reference, vacuum}",
                     "SetValves open {sample, expansion, vent} close {}",
                 }));
    const std::vector<NTest::SWebPost> vPosts = rig.Web().WaitForPosts("/rest/anldata/", 1);
    ASSERT_EQ(vPosts.size(), 1u);
    EXPECT_EQ(Ints(vPosts[0], "cycles"), std::vector<int>{1});
    EXPECT_EQ(a.CollectedData().Cycles(), 1);
    EXPECT_FLOAT_EQ(static_cast<float>(vPosts[0].Json()["p2"][0].GetDouble()), a.m_flLastP2);
}

// A conditioning cycle records nothing but keeps its P2.
TEST(AnalysisSequences, ConditioningCycleRecordsNothing) {
    NTest::COperationRig rig;
    SQuickStart start(rig);
    NTest::CAnalysisInReach a(ceAnalysis, SAnalysisParameters(), rig.Port(), rig.Status());
    a.StartRun(0);
    a.Run(false);
    EXPECT_EQ(a.CollectedData().Cycles(), 0);
    EXPECT_GT(a.m_flLastP2, 20.0f);
    EXPECT_TRUE(rig.Web().Posts("/rest/anldata/").empty());
}

// A standard analysis with 0 purges and 3 cycles: three points, no reference purge, no
// conditioning cycle, counters complete, logged start and end.
TEST(AnalysisSequences, StandardAnalysis) {
    NTest::COperationRig rig;
    SQuickStart start(rig);
    SAnalysisParameters s;
    s.uiAnlID = 7;
    s.iNumberOfPurges = 0;
    s.iNumberOfCycles = 3;
    CAnalysis a(s, rig.Port(), rig.Status());
    a.Analyze();
    const std::vector<NTest::SWebPost> vPosts = rig.Web().WaitForPosts("/rest/anldata/", 3);
    ASSERT_EQ(vPosts.size(), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Ints(vPosts[static_cast<size_t>(i)], "cycles"), std::vector<int>{i + 1});
    const std::vector<std::string> vTrace = rig.Port().ValveTrace();
    EXPECT_EQ(Count(vTrace, cszRefPurgeVent), 0u);
    // A P0 per cycle, and one vent at the end.
    EXPECT_EQ(Count(vTrace, "SetValves open {sample, reference} close {vent}"), 3u);
    const SStatus st = rig.Status().GetStatus();
    EXPECT_EQ(st.iCycle, 3);
    EXPECT_EQ(st.iCycleNum, 3);
    EXPECT_FLOAT_EQ(st.flFractionComplete, 1.0f);
    EXPECT_TRUE(st.fIsTerminating);
    EXPECT_EQ(StatusText(st), "");
    EXPECT_EQ(NTest::LogEntries(rig.Web()),
              (std::vector<std::string>{"action 0: Analysis started.",
                                        "action 0: Temperature stabilized at 20.00 °C.",
                                        "action 0: Analysis completed."}));
    EXPECT_EQ(NTest::ValveNames(rig.Port().Valves()), "{}");
    EXPECT_NEAR(rig.Port().PlantPressure(), 14.7f, 0.1f);
}

// The units expected of a run add the user's counts without overflow.
TEST(AnalysisSequences, ExpectedUnitsOfLargeCounts) {
    NTest::COperationRig rig;
    SQuickStart start(rig);
    SAnalysisParameters s;
    s.iNumberOfPurges = INT_MAX;
    s.iNumberOfCycles = 5;
    s.flAnalysisTemperatureC = NAN; // fails at the temperature wait
    NTest::CAnalysisInReach a(s, rig.Port(), rig.Status());
    EXPECT_THROW(a.Analyze(), error_exception);
    EXPECT_EQ(a.m_viExpectedCycles, std::vector<int>{INT_MAX});
    EXPECT_EQ(NTest::LogEntries(rig.Web()).back(), "action 0: Analysis error.");
}

// The initial wait: one status a second, from 2:00 down to 0:01.
TEST(AnalysisSequences, InitialWait) {
    NTest::COperationRig rig;
    SQuickStart start(rig);
    NTest::CAnalysisInReach a(ceAnalysis, SAnalysisParameters(), rig.Port(), rig.Status());
    a.m_anlParam.iInitialWaitTime = 2;
    a.m_anlParam.iNumberOfPurges = 0;
    NTest::CStatusRecorder statuses(rig);
    const uint64_t uiStart = rig.Clock().Now();
    const size_t uiCalls = rig.Port().Calls().size();
    a.Prepare();
    const std::vector<std::string> v = statuses.Texts("Waiting for ");
    ASSERT_EQ(v.size(), 120u);
    EXPECT_EQ(v.front(), "Waiting for 2:00 min:sec.");
    EXPECT_EQ(v[60], "Waiting for 1:00 min:sec.");
    EXPECT_EQ(v.back(), "Waiting for 0:01 min:sec.");
    EXPECT_EQ(rig.Clock().Now() - uiStart, 120000u);
    EXPECT_EQ(rig.Port().Calls().size(), uiCalls);
}

// The preparation by its parameters: reference purges only for the sample chamber's fill without
// vacuum preparation; with vacuum preparation every purge is one (120 s final evacuation) and the
// long one runs only for a wait time above 0; a conditioning cycle after purges.
TEST(AnalysisSequences, PreparationByParameters) {
    const struct {
        const char *cszCase;
        NPyc::NP1P2P0::EFillDirection eDirection;
        bool fVacuumPrep;
        int iVacuumWaitTime;
        size_t uiRefPurges;
        size_t uiShortFinals;
        size_t uiLongFinals;
    } aCases[] = {
        {"purges, sample", ceFillSample, false, 0, 4, 0, 0},
        {"purges, reference", ceFillReference, false, 0, 0, 0, 0},
        {"vacuum, no wait", ceFillSample, true, 0, 0, 2, 0},
        {"vacuum, 3 min", ceFillSample, true, 3, 0, 2, 1},
    };
    for (const auto &c : aCases) {
        SCOPED_TRACE(c.cszCase);
        NTest::COperationRig rig;
        SQuickStart start(rig);
        NTest::CAnalysisInReach a(ceAnalysis, SAnalysisParameters(), rig.Port(), rig.Status());
        a.m_anlParam.iNumberOfPurges = 2;
        a.m_anlParam.eFillDirection = c.eDirection;
        a.m_anlParam.fUseVacuumPrep = c.fVacuumPrep;
        a.m_anlParam.iVacuumWaitTime = c.iVacuumWaitTime;
        a.UpdateValveSets();
        a.StartRun(0);
        a.Prepare();
        const std::vector<std::string> v = rig.Port().ValveTrace();
        EXPECT_EQ(Count(v, cszRefPurgeVent), c.uiRefPurges);
        EXPECT_EQ(Count(v, cszShortFinalEvac), c.uiShortFinals);
        EXPECT_EQ(
            Count(v, "SetValvesAndWaitTime {reference, expansion, vacuum} 180000 {reference, expansion}"),
            c.uiLongFinals);
        EXPECT_EQ(rig.Status().GetStatus().iPurge, 2);
        // The conditioning cycle: one P0, no point.
        EXPECT_EQ(Count(v, "SetValves open {sample, reference} close {vent}"), 1u);
        EXPECT_TRUE(rig.Web().Posts("/rest/anldata/").empty());
    }
}

// Method B answered Cancel: run 0's data was posted, the chambers are vented, the cancel is
// sample-logged and logged.
TEST(AnalysisSequences, MethodBCanceledAtTheCut) {
    SAnsweringRig r({"Extract sample, cut, and reinsert.=2"});
    SAnalysisParameters s;
    s.eAnalysisMethod = ceMethodB;
    s.iNumberOfPurges = 0;
    s.iNumberOfCycles = 2;
    CAnalysis a(s, r.rig.Port(), r.rig.Status());
    EXPECT_THROW(a.Analyze(), cancel_exception);
    const std::vector<NTest::SWebPost> vPosts = r.rig.Web().Posts("/rest/anldata/");
    ASSERT_EQ(vPosts.size(), 2u);
    EXPECT_EQ(Ints(vPosts[1], "run"), std::vector<int>{0});
    EXPECT_EQ(r.Questions(), std::vector<std::string>{"Extract sample, cut, and reinsert."});
    const std::vector<std::string> vLog = NTest::LogEntries(r.rig.Web());
    ASSERT_GE(vLog.size(), 2u);
    EXPECT_EQ(vLog[vLog.size() - 2], "SampleLog: User canceled operation.");
    EXPECT_EQ(vLog.back(), "action 0: Analysis canceled.");
    EXPECT_EQ(NTest::ValveNames(r.rig.Port().Valves()), "{}");
    EXPECT_NEAR(r.rig.Port().PlantPressure(), 14.7f, 0.1f);
    EXPECT_TRUE(r.rig.Status().GetStatus().fIsTerminating);
}

// Method B answered OK runs its second run with its own preparation.
TEST(AnalysisSequences, MethodBSecondRun) {
    SAnsweringRig r;
    SAnalysisParameters s;
    s.eAnalysisMethod = ceMethodB;
    s.iNumberOfPurges = 0;
    s.iNumberOfCycles = 2;
    CAnalysis a(s, r.rig.Port(), r.rig.Status());
    a.Analyze();
    const std::vector<NTest::SWebPost> vPosts = r.rig.Web().Posts("/rest/anldata/");
    ASSERT_EQ(vPosts.size(), 4u);
    EXPECT_EQ(Ints(vPosts[3], "run"), std::vector<int>{1});
    EXPECT_EQ(Ints(vPosts[3], "cycles"), std::vector<int>{2});
    EXPECT_FLOAT_EQ(r.rig.Status().GetStatus().flFractionComplete, 1.0f);
}

// The prompts of the loaded chamber; an unknown value asks nothing.
TEST(AnalysisSequences, PromptTexts) {
    const struct {
        int iPrompt;
        const char *cszText;
    } aCases[] = {
        {ceInsPromptNone, ""},
        {ceInsPromptCup, "Insert the cup."},
        {ceInsPromptCupRef, "Insert the cup and calibration standard."},
        {ceInsPromptCupIns, "Insert the cup and multivolume insert."},
        {ceInsPromptCupRefIns, "Insert the cup, multivolume insert, and calibration standard."},
        {ceInsPromptIns, "Insert the multivolume insert."},
        {ceInsPromptRef, "Insert the calibration standard."},
        {7, ""},
    };
    for (const auto &c : aCases)
        EXPECT_EQ(std::string(CAnalysis::PromptText(static_cast<EInsPrompt>(c.iPrompt)).GetStringPtr()),
                  c.cszText)
            << c.iPrompt;
}

// A calibration check: runs 2 and 3 only, the insert prompt the only question, the fraction from
// the zero expectations of runs 0 and 1.
TEST(AnalysisSequences, CalibrationCheck) {
    SAnsweringRig r;
    SVolumeCalibrationParameters s;
    s.uiCalID = 5;
    s.fIsCheck = true;
    s.eInsPrompt = ceInsPromptRef;
    s.flFillPressureGauge = 19.5f;
    s.flCalibrationTemperatureC = 20.0f;
    NTest::CAnalysisInReach a(s, r.rig.Port(), r.rig.Status());
    a.m_anlParam.iNumberOfCycles = 1;
    a.VolumeCalibration(true);
    const std::vector<NTest::SWebPost> vPosts = r.rig.Web().Posts("/rest/caldata/");
    ASSERT_EQ(vPosts.size(), 2u);
    EXPECT_EQ(Ints(vPosts[0], "run"), std::vector<int>{2});
    EXPECT_EQ(Ints(vPosts[1], "run"), std::vector<int>{3});
    EXPECT_EQ(r.Questions(), std::vector<std::string>{"Insert the calibration standard."});
    EXPECT_EQ(a.m_viExpectedCycles, (std::vector<int>{0, 0, 21, 1}));
    EXPECT_FLOAT_EQ(r.rig.Status().GetStatus().flFractionComplete, 1.0f);
    const std::vector<std::string> vLog = NTest::LogEntries(r.rig.Web());
    EXPECT_EQ(vLog.front(), "action 0: Volume calibration check started.");
    EXPECT_EQ(vLog.back(), "action 0: Volume calibration check complete.");
    // Not the simulator: no simulated sample volume.
    EXPECT_EQ(r.rig.Port().Calls("SetSimSampleVolume").size(), 0u);
}

// An insert measurement with no prompt asks nothing; two runs, the second filling the reference
// chamber.
TEST(AnalysisSequences, InsertMeasurementWithoutPrompt) {
    SAnsweringRig r;
    SInsertMeasurementParameters s;
    s.uiOperID = 3;
    s.eInsPrompt = ceInsPromptNone;
    NTest::CAnalysisInReach a(s, r.rig.Port(), r.rig.Status());
    a.m_anlParam.iNumberOfCycles = 1;
    r.rig.Port().SetSimulated(true);
    a.InsertMeasurement();
    EXPECT_TRUE(r.Questions().empty());
    const std::vector<NTest::SWebPost> vPosts = r.rig.Web().Posts("/rest/insmeas_run_data/");
    ASSERT_EQ(vPosts.size(), 2u);
    EXPECT_EQ(Ints(vPosts[1], "run"), std::vector<int>{1});
    EXPECT_EQ(r.rig.Port().Calls("SetSimSampleVolume"), std::vector<std::string>{"SetSimSampleVolume 1"});
    EXPECT_EQ(NTest::LogEntries(r.rig.Web()).back(), "action 0: Insert measurement complete.");
}

// Idle purges: ten purges by the idle direction and pressure, no counters, no log.
TEST(AnalysisSequences, IdlePurge) {
    NTest::COperationRig rig;
    SQuickStart start(rig);
    SIdlePurgeAnlParameters s;
    s.flIdlePurgeFillPressureGauge = 6.0f;
    CAnalysis a(s, rig.Port(), rig.Status());
    const SStatus before = rig.Status().GetStatus();
    a.IdlePurge();
    EXPECT_EQ(rig.Port().Calls("SetValvesAndWaitPressure"),
              std::vector<std::string>(
                  10, "SetValvesAndWaitPressure {inlet, reference, expansion} 20.7 {expansion}"));
    const SStatus after = rig.Status().GetStatus();
    EXPECT_EQ(after.iPurge, before.iPurge);
    EXPECT_EQ(after.iPurgeNum, before.iPurgeNum);
    EXPECT_EQ(after.flFractionComplete, before.flFractionComplete);
    EXPECT_TRUE(NTest::LogEntries(rig.Web()).empty());
    EXPECT_EQ(NTest::ValveNames(rig.Port().Valves()), "{}");
}

// The ending sequence: counters to their totals and no more user cancels; with a hardware error
// no valve moves.
TEST(AnalysisSequences, TerminateWithAHardwareError) {
    NTest::COperationRig rig;
    SQuickStart start(rig);
    rig.Port().State().fIsHardwareError = true;
    CAnalysis a(ceAnalysis, SAnalysisParameters(), rig.Port(), rig.Status());
    a.StartRun(0);
    a.StartCycle(3);
    rig.Status().GetData().fIsWaitingSkip = true;
    a.Terminate();
    EXPECT_EQ(rig.Port().ValveTrace(), std::vector<std::string>{"CancelSetValvesAndWait"});
    EXPECT_TRUE(rig.Port().Calls("SetLEDState").empty());
    const SStatus st = rig.Status().GetStatus();
    EXPECT_EQ(st.iCycle, st.iCycleNum);
    EXPECT_EQ(st.iPurge, st.iPurgeNum);
    EXPECT_EQ(st.iRefPurge, st.iRefPurgeNum);
    EXPECT_TRUE(st.fIsTerminating);
    EXPECT_FALSE(st.fIsWaitingSkip);
}

// A failure whose end fails too (a transducer stuck above the overrange limit fails the end's vent
// as well): the first failure is the one reported, the end vents on, its own failure is told once,
// then the sequence's own line.
TEST(AnalysisSequences, TheFirstFailureIsReportedWhateverTheEndMeets) {
    NTest::COperationRig rig;
    SQuickStart start(rig);
    rig.Port().ScriptPressures({40.0f}); // overrange from the first reading
    SAnalysisParameters s;
    s.flAnalysisTemperatureC = NAN;
    CAnalysis a(s, rig.Port(), rig.Status());
    try {
        a.Analyze();
        ADD_FAILURE() << "no failure";
    } catch (const error_exception &e) {
        EXPECT_EQ(e.GetError(), ceTemperatureFailure);
    }
    const std::string cszOverrange = "Pressure overrange (40.000 psia) detected. Analysis canceled.";
    EXPECT_EQ(rig.ToldEntries(7),
              (std::vector<std::string>{
                  "action 0: Analysis started.",
                  "Post: Unable to achieve stable temperature at nan °C. Analysis canceled.",
                  "SampleLog: Unable to achieve stable temperature at nan °C. Analysis canceled.",
                  "Post: " + cszOverrange, "SampleLog: " + cszOverrange, "action 0: Analysis error."}));
    // The end's vent stayed open until the readings had settled, restricted and then through the
    // bypass (nine readings each), then every valve closed.
    const std::string cszVent = "SetValves open {sample, expansion, vent} close {inlet, reference, vacuum}";
    const std::vector<std::string> vTrace = rig.Port().ValveTrace();
    ASSERT_GE(vTrace.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(vTrace.end() - 4, vTrace.end()),
              (std::vector<std::string>{cszVent, "SetValves open {sample, reference} close {}",
                                        "CancelSetValvesAndWait", NTest::cszAllValvesClosed}));
    uint32_t uiVentMs = 0;
    for (const NTest::CFakeHWPort::SCall &c : rig.Port().Trace()) {
        if (c.szText == cszVent) {
            uiVentMs = c.uiMs;
        } else if (c.szText == NTest::cszAllValvesClosed) {
            EXPECT_GE(c.uiMs - uiVentMs, 17000u) << "the vent was closed early";
        }
    }
}

// A whole volume calibration on the plant (ideal gas, the empty chamber, then the simulator's 6 cm3
// standard): the ratios of its runs give the plant's chambers, the transducer's 1 cm3 on the side
// that is filled first.
TEST(AnalysisSequences, VolumeCalibrationGivesThePlantsChambers) {
    SAnsweringRig r;
    r.rig.Port().SetSimulated(true);
    SVolumeCalibrationParameters s;
    s.uiCalID = 9;
    s.eInsPrompt = ceInsPromptRef;
    s.flFillPressureGauge = 19.5f;
    s.flCalibrationTemperatureC = 20.0f;
    NTest::CAnalysisInReach a(s, r.rig.Port(), r.rig.Status());
    a.m_anlParam.iNumberOfCycles = 2;
    a.VolumeCalibration(false);
    EXPECT_EQ(r.Questions(), (std::vector<std::string>{"Make sure the sample chamber is empty.",
                                                       "Insert the calibration standard."}));
    EXPECT_EQ(r.rig.Port().Calls("SetSimSampleVolume"),
              (std::vector<std::string>{"SetSimSampleVolume 0", "SetSimSampleVolume 6"}));
    // The ratio of each run's last point.
    double adRatio[4] = {};
    for (const NTest::SWebPost &c : r.rig.Web().Posts("/rest/caldata/")) {
        const rapidjson::Document doc = c.Json();
        const rapidjson::SizeType n = doc["p0"].Size() - 1;
        adRatio[doc["run"].GetInt()] = NPyc::NP1P2P0::CalcVolumeRatio(
            doc["p0"][n].GetDouble(), doc["p1"][n].GetDouble(), doc["p2"][n].GetDouble(), 20.0, "");
    }
    NPyc::NP1P2P0::SInsertCalibration standard;
    standard.dVolume = 6.0;
    const NPyc::NP1P2P0::SChamberVolumes sFS =
        NPyc::NP1P2P0::CCalcVolumeCalibration(ceFillSample, 0.0, 20.0, standard, false, {})
            .CalcVolumes(adRatio[0], 20.0, adRatio[2], 20.0);
    const NPyc::NP1P2P0::SChamberVolumes sFR =
        NPyc::NP1P2P0::CCalcVolumeCalibration(ceFillReference, 0.0, 20.0, standard, false, {})
            .CalcVolumes(adRatio[1], 20.0, adRatio[3], 20.0);
    EXPECT_NEAR(sFS.dSampleVolume, 11.0, 0.01);
    EXPECT_NEAR(sFS.dReferenceVolume, 10.0, 0.01);
    EXPECT_NEAR(sFR.dSampleVolume, 10.0, 0.01);
    EXPECT_NEAR(sFR.dReferenceVolume, 11.0, 0.01);
    EXPECT_EQ(NTest::LogEntries(r.rig.Web()).back(), "action 0: Volume calibration complete.");
}
