// The instrument's hardware port on a running hardware process object over the simulator: each
// call reaches the hardware process or its interface, and an analysis object made on the hardware
// process object moves its valves.
#include "operations/hwprocessport.h"

#include "hardwarerig.h"
#include "hwtestsupport.h"
#include "operations/analysis.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace NOperation;

TEST(SlowHWProcessPort, ForwardsToTheHardwareProcessOnTheSimulator) {
    NTest::CHardwareRig rig(NTest::CHardwareRig::Simulator());
    rig.Start();
    CHWProcessPort port(rig.HW());
    EXPECT_TRUE(port.IsSimulated());
    EXPECT_FALSE(port.HasHWError());
    EXPECT_FALSE(port.HasHWFatalError());
    EXPECT_FALSE(port.Is100cm3());
    EXPECT_NEAR(port.GetPressure(), 14.7f, 0.5f);

    // A fill to 20 psia through the hardware process: active until the pressure is reached, then
    // the second list.
    port.SetValvesAndWaitPressure({ceInletValve, ceSampleValve}, 20.0f, {ceSampleValve});
    EXPECT_TRUE(port.IsOperationActive());
    ASSERT_TRUE(rig.WaitForStep());
    EXPECT_FALSE(port.IsOperationActive());
    EXPECT_GT(port.GetPressure(), 19.0f);
    ASSERT_TRUE(NTest::WaitForState(rig.HW().GetHW(), [](const SHWState &s) {
        return s.afValveOpen == TValveStates{false, true, false, false, false, false};
    }));
    port.SetValvesAndWaitTime({ceVentValve}, CTimeInterval::MilliSec(60000u), {});
    EXPECT_TRUE(port.IsOperationActive());
    port.CancelSetValvesAndWait();
    ASSERT_TRUE(rig.WaitForStep());

    // Requests to the interface take effect in its process.
    port.SetLastP0(14.6f);
    ASSERT_TRUE(NTest::WaitForState(rig.HW().GetHW(), [](const SHWState &s) { return s.flLastP0 == 14.6f; }));
    EXPECT_EQ(port.GetLastP0(), 14.6f);
    port.SetSimSampleVolume(2.0f);
    port.SetSimReferenceTemp(3.0f);
    EXPECT_TRUE(NTest::WaitForState(
        rig.HW().GetHW(), [](const SHWState &s) { return std::fabs(s.flBlockTemp - 3.0f) < 0.1f; }));
    port.SetFlowThresholdToAdjust(); // no switch on the simulator: nothing happens
    port.SetFlowThresholdToDetect();

    // The analysis object's twin on the hardware process object: its own port to it.
    CSharedStatusProcess status(nullptr);
    CAnalysis a(rig.HW(), status);
    EXPECT_TRUE(a.GetHW().IsSimulated());
    port.SetValves({ceReferenceValve, ceExpansionValve}, {});
    ASSERT_TRUE(NTest::WaitForState(rig.HW().GetHW(),
                                    [](const SHWState &s) { return s.afValveOpen[ceExpansionValve]; }));
    a.CloseAllValves();
    EXPECT_TRUE(NTest::WaitForState(rig.HW().GetHW(),
                                    [](const SHWState &s) { return s.afValveOpen == TValveStates{}; }));
    rig.Stop();
}
