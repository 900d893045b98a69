/*
 * Checks gas pressures in regions, the flow through a valve between two of them, and a network
 * that moves gas along registered connections in sub-steps. Results are mostly compared as float
 * bit patterns, so a change in the order of operations or in rounding can fail a test even when
 * the value looks the same. The network works on the caller's own regions and valves: opening a
 * valve after registration takes effect, and the new pressures are read from the regions
 * themselves.
 */
#include "base/simplumbingnetwork.h"
#include "bytes.h"

#include <gtest/gtest.h>

// Expected bits throughout come from /usr/bin/python3 with numpy 1.24.2: the same operations in
// the same order, each rounded to numpy.float32.

TEST(SimRegion, PressuresAndDefaults) {
    EXPECT_EQ(Bits(CSimVolumeRegion::cflGasConstant), 0x40321217u);

    CSimVolumeRegion vol;
    EXPECT_EQ(vol.Pressure(), 0.0f);
    vol.AddGas(1.0f);
    EXPECT_EQ(Bits(vol.Pressure()), Bits(2.782354f * 300.0f)); // volume 1, temperature 300
    vol.SetVolume(10.0f);
    EXPECT_EQ(Bits(vol.Pressure()), 0x42A6F0F6u); // 83.47063
    // The pressure is turned into an amount of gas and back, and the rounding on the way leaves it
    // one float step above 100.
    vol.SetPressure(100.0f);                      // the amount of gas that gives 100 now
    EXPECT_EQ(Bits(vol.Pressure()), 0x42C80001u); // 100.00001

    CSimSourceRegion src;
    EXPECT_EQ(src.Pressure(), 760.0f);
    // A source keeps its pressure whatever gas is added or taken; only SetPressure changes it.
    src.AddGas(-1000.0f);
    EXPECT_EQ(src.Pressure(), 760.0f);
    src.SetPressure(20.0f);
    EXPECT_EQ(src.Pressure(), 20.0f);
}

TEST(SimValve, FlowsInProportionToThePressureDifference) {
    CSimSourceRegion src;
    CSimVolumeRegion vol;
    CSimValve valve;
    EXPECT_EQ(valve.GasFlow(1.0f, src, vol), 0.0f); // closed unless opened
    valve.SetValve(true);
    // 760 * 0.10526316 rounds to exactly 80, as the next check shows.
    EXPECT_EQ(Bits(valve.GasFlow(1.0f, src, vol)), Bits(760.0f * 0.10526316f)); // default constant
    EXPECT_EQ(valve.GasFlow(1.0f, src, vol), 80.0f);

    src.SetPressure(20.0f);
    CSimSourceRegion low;
    low.SetPressure(10.0f);
    valve.SetFlowConstant(0.1f);
    EXPECT_EQ(valve.GasFlow(0.5f, src, low), (10.0f * 0.1f) * 0.5f);
    // Flow is positive from the first region to the second, so swapping them only changes the
    // sign.
    EXPECT_EQ(valve.GasFlow(0.5f, low, src), -((10.0f * 0.1f) * 0.5f));
    valve.SetValve(false);
    EXPECT_EQ(valve.GasFlow(0.5f, src, low), 0.0f);
}

// A source feeding two volumes in a chain, with a return valve opened later.
TEST(SimPlumbingNetwork, SmallNetworkBitForBit) {
    CSimSourceRegion src;
    src.SetPressure(20.0f);
    CSimVolumeRegion a, b;
    a.SetVolume(1000.0f);
    a.AddGas(1.0f);
    b.SetVolume(500.0f);
    b.SetTemp(290.0f);
    b.SetPressure(50.0f);
    CSimValve v1, v2, v3;
    v1.SetFlowConstant(0.1f);
    v3.SetFlowConstant(0.05f);
    v1.SetValve(true);
    v2.SetValve(true);
    CSimPlumbingNetwork net;
    net.SetPlumbing({{v1, src, a}, {v2, a, b}});
    // A second call adds to the connections. With v3 still closed, the first FlowGas can change a
    // and b only through v1 and v2 of the first call.
    net.SetPlumbing({{v3, b, src}});

    net.FlowGas(0.5f, 3);
    EXPECT_EQ(Bits(a.Pressure()), 0x4069AD51u); // 3.6512034
    EXPECT_EQ(Bits(b.Pressure()), 0x42381770u); // 46.02289

    v3.SetValve(true);
    net.FlowGas(2.0f, 1);
    EXPECT_EQ(Bits(a.Pressure()), 0x415D38CEu); // 13.826368
    EXPECT_EQ(Bits(b.Pressure()), 0x41DB6CA2u); // 27.428043

    // Zero sub-steps move nothing, whatever the time given.
    net.FlowGas(1.0f, 0);
    EXPECT_EQ(Bits(a.Pressure()), 0x415D38CEu);
    EXPECT_EQ(Bits(b.Pressure()), 0x41DB6CA2u);
}

// One step moves (20 - 10) * 0.1 * 1 = 1 unit of gas, which raises the pressure by 2.782354 * 300
// / 1000 = 0.8347. Registered twice, it rises by exactly double, to 11.6694, because both flows of
// a sub-step start from the same pressure.
TEST(SimPlumbingNetwork, SubStepsAndRepeatedConnections) {
    struct SCase {
        size_t iSteps;
        int iRegistrations;
        uint32_t uiPressure;
    };
    // Volume 1000 at 300 filled to pressure 10, fed for 1 time unit from a source at 20 through 0.1.
    const SCase acCases[] = {
        {1, 1, 0x412D5AF5u}, // 10.834706
        {2, 1, 0x412D139Eu}, // 10.817289: the pressure is re-read half-way
        {1, 2, 0x413AB5E9u}, // 11.669412: registered twice, flows twice
        {3, 2, 0x41394076u}, // 11.578238
    };
    for (const SCase &c : acCases) {
        // The trace shows steps and registrations as two digits: 32 means 3 steps, 2
        // registrations.
        SCOPED_TRACE(c.iSteps * 10 + c.iRegistrations);
        CSimSourceRegion src;
        src.SetPressure(20.0f);
        CSimVolumeRegion vol;
        vol.SetVolume(1000.0f);
        vol.SetPressure(10.0f);
        CSimValve valve;
        valve.SetFlowConstant(0.1f);
        valve.SetValve(true);
        CSimPlumbingNetwork net;
        for (int i = 0; i < c.iRegistrations; ++i)
            net.SetPlumbing({{valve, src, vol}});
        net.FlowGas(1.0f, c.iSteps);
        EXPECT_EQ(Bits(vol.Pressure()), c.uiPressure);
    }

    // Between two volumes.
    CSimVolumeRegion a, b;
    a.SetVolume(1000.0f);
    a.SetPressure(30.0f);
    b.SetVolume(500.0f);
    b.SetTemp(290.0f);
    b.SetPressure(50.0f);
    CSimValve valve;
    valve.SetFlowConstant(0.2f);
    valve.SetValve(true);
    CSimPlumbingNetwork net;
    net.SetPlumbing({{valve, a, b}});
    // The gas that b loses is what a gains, about 6.86 units; the pressures change by different
    // amounts because volume and temperature differ.
    net.FlowGas(3.0f, 4);
    EXPECT_EQ(Bits(a.Pressure()), 0x420EE6CAu); // 35.72538
    EXPECT_EQ(Bits(b.Pressure()), 0x421BB945u); // 38.930927
}
