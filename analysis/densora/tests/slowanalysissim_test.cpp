// A standard analysis end to end on the hardware simulator, in real time: the test's process plays
// the operation process with the analysis object on the production port; the diagnostic log
// controller and the hardware process object run as the program builds them. Afterwards no
// process and no System V object is left.
#include "hardwarerig.h"
#include "hwtestsupport.h"
#include "operations/analysis.h"
#include "operations/sharedstatusprocess.h"

#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

using namespace NOperation;

TEST(SlowAnalysisOnTheSimulator, StandardAnalysisOfTheSimulatedSample) {
    const auto start = std::chrono::steady_clock::now();
    NTest::CHardwareRig rig(NTest::CHardwareRig::Simulator());
    rig.Paths().Change([&](SPlatformPaths &r) { r.szWebAppAddress = rig.Web().Address(); });
    rig.Start();
    const std::vector<pid_t> vPids = rig.Pids();
    const std::vector<int> viSems = rig.SemIDs();
    rig.HW().GetHW().SetConfig(false, 20.0f);
    ASSERT_TRUE(NTest::WaitForState(rig.HW().GetHW(), [](const SHWState &s) { return s.fIsInit; }));
    rig.HW().GetHW().SetLastP0(14.7f);

    auto pStatus = std::make_unique<CSharedStatusProcess>(nullptr);
    const int iStatusSems = pStatus->SemID();
    SAnalysisParameters s;
    s.uiAnlID = 11;
    s.iNumberOfPurges = 0;
    s.iNumberOfCycles = 2;
    {
        CAnalysis a(s, rig.HW(), *pStatus);
        a.Analyze();
    }
    pStatus.reset();

    // The ideal-gas volume of each point: the simulated 1 cm3 sample in the 11 cm3 sample side,
    // expanded into the 10 cm3 reference chamber.
    const std::vector<NTest::SWebPost> vPosts = rig.Web().Posts("/rest/anldata/");
    ASSERT_EQ(vPosts.size(), 2u);
    const rapidjson::Document doc = vPosts[1].Json();
    ASSERT_EQ(doc["p0"].Size(), 2u);
    for (rapidjson::SizeType i = 0; i < 2; ++i) {
        const double p0 = doc["p0"][i].GetDouble(), p1 = doc["p1"][i].GetDouble(),
                     p2 = doc["p2"][i].GetDouble();
        EXPECT_NEAR(11.0 - 10.0 / ((p1 - p0) / (p2 - p0) - 1.0), 1.0, 0.005) << i;
    }
    // Logged only: nothing posted or sample-logged.
    const std::vector<std::string> vLog = NTest::LogEntries(rig.Web());
    ASSERT_EQ(vLog.size(), 3u);
    EXPECT_EQ(vLog.front(), "action 0: Analysis started.");
    EXPECT_EQ(vLog.back(), "action 0: Analysis completed.");

    rig.Stop();
    for (pid_t pid : vPids)
        EXPECT_FALSE(NTest::ProcessExists(pid)) << pid;
    for (int i : viSems)
        EXPECT_FALSE(NTest::SemaphoreSetExists(i)) << i;
    EXPECT_FALSE(NTest::SemaphoreSetExists(iStatusSems));
    EXPECT_TRUE(NTest::SharedMemoryBlocksOf(getpid()).empty());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::minutes(3));
}
