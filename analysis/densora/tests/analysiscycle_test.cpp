// One expansion cycle driven step by step on the scripted instrument's plant: P0, the P1 fill,
// P1, the expansion, P2 and the point, whose posted pressures give the sample's volume.
#include "analysisinreach.h"
#include "hwtestsupport.h"
#include "operationrig.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace NOperation;

// The plant's chambers: the transducer's 1 cm3 and the sample chamber's 10 as the filled chamber
// (11 cm3), the reference chamber's 10; a sample of 1 cm3. Ideal gas at one temperature: the
// posted pressures give the sample's volume.
TEST(AnalysisCycle, PostedPressuresGiveTheSampleVolume) {
    NTest::COperationRig rig;
    rig.Port().SetSimSampleVolume(1.0f);
    SAnalysisParameters r;
    r.uiAnlID = 42;
    r.sChamberCal = {11.0, 10.0, 11.0, 10.0, 20.0, 0.0};
    r.fP1RecordEquilibrationData = true;
    r.iP1EquilibrationDataCycles = 1;
    r.iP1EquilibrationDataPoints = 3;
    r.fP2RecordEquilibrationData = true;
    r.iP2EquilibrationDataCycles = 1;
    r.iP2EquilibrationDataPoints = -1;
    NTest::CAnalysisInReach a(r, rig.Port(), rig.Status());
    a.MeasureInitialP0();
    a.StartRun(0);

    const float flP0 = a.MeasureP0(false);
    a.Fill(a.FillPressure(), ceFillAndTopUp, nullptr);
    const float flP1 = a.Equilibrate(ceEquilibrateP1, true, nullptr);
    rig.Port().SetValves(a.m_vExpansion, {});
    const float flP2 = a.Equilibrate(ceEquilibrateP2, true, nullptr);
    a.m_flLastP2 = flP2;
    a.CollectedData().AddPoint(flP0, flP1, flP2, rig.Port().GetTemperature(),
                               rig.Port().GetValveBlockTemperature(),
                               CTimeInterval(static_cast<uint32_t>(rig.Clock().Now())));

    const rapidjson::Document doc = rig.Web().WaitForPosts("/rest/anldata/", 1).back().Json();
    ASSERT_TRUE(doc.IsObject());
    const double dP0 = doc["p0"][0].GetDouble(), dP1 = doc["p1"][0].GetDouble(),
                 dP2 = doc["p2"][0].GetDouble();
    EXPECT_NEAR(dP0, 14.7, 0.001);
    EXPECT_NEAR(dP1, 34.2, 0.2);
    const NPyc::NP1P2P0::CCalcSampleVolume calc("", NPyc::NP1P2P0::ceFillSample, r.sChamberCal);
    EXPECT_NEAR(calc.CalcVolume(dP0, dP1, dP2, doc["temp_anl"][0].GetDouble()), 1.0, 0.001)
        << dP0 << " " << dP1 << " " << dP2;
    EXPECT_NEAR(a.CollectedData().Volume(0), 1.0, 0.001);

    // The point's curves went before it: the last three P1 samples, every P2 sample.
    const std::vector<NTest::SWebPost> vCurves = rig.Web().WaitForPosts("/rest/equildata/", 2);
    ASSERT_EQ(vCurves.size(), 2u);
    const rapidjson::Document p1 = vCurves[0].Json(), p2 = vCurves[1].Json();
    EXPECT_TRUE(p1["is_p1"].GetBool());
    EXPECT_EQ(p1["num"].GetUint(), 3u);
    EXPECT_EQ(p1["run"].GetUint(), 1u);
    EXPECT_EQ(p1["cycle"].GetUint(), 0u);
    EXPECT_NEAR(p1["pressures"][2].GetDouble(), flP1, 0.001);
    EXPECT_LT(p1["time"][1].GetUint(), p1["time"][2].GetUint());
    EXPECT_FALSE(p2["is_p1"].GetBool());
    EXPECT_GE(p2["num"].GetUint(), 9u);
    EXPECT_EQ(p2["num"].GetUint(), p2["pressures"].Size());
}
