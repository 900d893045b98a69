// The operation process object on the hardware simulator, in real time, as the program builds it:
// made before any fork, its columns in the diagnostic log, its two children forked after the
// hardware processes. The idle process measures the atmospheric pressure once the board is set
// up; an analysis started through the sender ends "C", another canceled in its cycle ends "X" with
// every valve closed. Afterwards no process and no System V object is left.
#include "children.h"
#include "fakehwport.h"
#include "hardware/densorastrings.h"
#include "hardwarerig.h"
#include "hwtestsupport.h"
#include "operations/operprocess.h"
#include "pycnometry/pycstrings.h"

#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace NOperation;

namespace {

// The program's string tables, so that units show their labels, for the test's lifetime.
struct SStringTables {
    SStringTables() {
        CStr::InitStringTable({&g_densora_id_lookup, &g_pycnometry_id_lookup, &g_baselib_id_lookup});
    }
    ~SStringTables() { CStr::InitStringTable({}); }
};

template <class F> bool WaitFor(F fcn, int iSeconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(iSeconds);
    while (!fcn()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

} // namespace

TEST(SlowOperProcessOnTheSimulator, InitialP0AnAnalysisAndACancel) {
    const SStringTables strings;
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
