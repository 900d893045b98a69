// The block temperature controller: configuration and targets, safety limits and the error
// mode, the smoothing cadence and the stability rules, on a test clock and recorded commands.
#include "tempctrlfixture.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

using NTest::cdNaN;
using NTest::STempCtrlLoop;

// The configuration counter is what starts control: 0 leaves the controller idle, and a counter
// that is already non-zero on the first cycle counts as new, though the controller never saw it
// change. A default of 2.0 is raised to the lower limit of 4.0, while one that is not a number
// leaves control idle with 20.0 reported.
TEST(TempCtrl, EachNewConfigurationStartsControlAtItsDefaultTemperature) {
    const struct {
        const char *cszCase;
        uint8_t ubConfigCount;
        float flDefaultTemp;
        bool fActive;
        float flTarget;
    } acCases[] = {
        {"no configuration yet", 0, 22.0f, false, 20.0f},
        {"configured before the controller", 3, 22.0f, true, 22.0f},
        {"last counter value", 255, 30.0f, true, 30.0f},
        {"default below the range", 1, 2.0f, true, 4.0f},
        {"default that is not a number", 1, static_cast<float>(cdNaN), false, 20.0f},
    };
    // Each case gets a fresh loop with its state filled in before the first cycle. Three commands
    // after three cycles therefore show that the first cycle already acts on the configuration.
    for (const auto &c : acCases) {
        SCOPED_TRACE(c.cszCase);
        STempCtrlLoop loop;
        loop.hw.sState.ubConfigCount = c.ubConfigCount;
        loop.hw.sState.flDefaultTemp = c.flDefaultTemp;
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(loop.Cycle());
        EXPECT_EQ(loop.ctrl.GetActiveTarget(), std::make_pair(c.fActive, c.flTarget));
        // Idle sends nothing at all; a target is commanded once a cycle.
        EXPECT_EQ(loop.hw.vTempCommands.size(), c.fActive ? 3u : 0u);
    }
}

TEST(TempCtrl, ANewConfigurationRestartsControlAlsoAtTheSameTarget) {
    STempCtrlLoop loop;
    loop.hw.sState.ubConfigCount = 1;
    loop.hw.sState.flDefaultTemp = 25.0f;
    // Within the integral's band: the integral grows by 0.2 a cycle, the fraction settles on
    // 0.16 + 0.003 per cycle.
    for (int i = 0; i < 10; ++i)
        loop.Drive(24.8);
    // Fatal on purpose, because the next line dereferences the pointer.
    ASSERT_NE(loop.PID(), nullptr);
    EXPECT_NEAR(loop.PID()->GetIntegErrC(), 2.0, 1e-5);
    EXPECT_NEAR(loop.hw.vTempCommands.back().flCurrent, 1.9, 1e-4);
    EXPECT_EQ(loop.ctrl.GetToleranceTime().MilliSeconds(), 10000u);

    loop.hw.sState.ubConfigCount = 2;
    // A single cycle after the restart leaves one cycle's worth of everything: an integral of 0.2,
    // one second of tolerance time and a fraction of 0.16 + 0.003 = 0.163, which is 1.63 A.
    loop.Drive(24.8);
    ASSERT_NE(loop.PID(), nullptr);
    EXPECT_NEAR(loop.PID()->GetIntegErrC(), 0.2, 1e-5);
    EXPECT_EQ(loop.ctrl.GetToleranceTime().MilliSeconds(), 1000u);
    // The new mode starts from the 1.9 A commanded last, not from 0.
    EXPECT_NEAR(loop.hw.vTempCommands.back().flCurrent, 1.63, 1e-4);
}

// A request is compared with the held target before it is limited to the range. 70 asked for twice
// restarts, since 70 differs from the held 60, and ends at 60 again; 2 followed by 4 does not,
// since 2 was already held as 4. A request that is not a number leaves the held target and its
// timer alone.
TEST(TempCtrl, ATargetRestartsControlUnlessTheSameTargetIsHeld) {
    const struct {
        double dFirst, dSecond;
        bool fRestarted;
        float flTarget;
    } acCases[] = {
        {25.0, 25.0, false, 25.0f}, {25.0, 25.5, true, 25.5f},   {70.0, 70.0, true, 60.0f},
        {70.0, 25.0, true, 25.0f},  {60.0, 70.0, true, 60.0f},   {60.0, 60.0, false, 60.0f},
        {2.0, 4.0, false, 4.0f},    {25.0, cdNaN, false, 25.0f},
    };
    for (const auto &c : acCases) {
        SCOPED_TRACE(std::to_string(c.dFirst) + " then " + std::to_string(c.dSecond));
        STempCtrlLoop loop;
        loop.ctrl.SetTargetTemp(c.dFirst);
        // Time passes without a cycle, so the tolerance time afterwards reads 5000 ms if the mode
        // survived the second request and 0 if it was replaced.
        loop.clock.Advance(CTimeInterval::Sec(5u));
        loop.ctrl.SetTargetTemp(c.dSecond);
        // The tolerance timer restarts with each new PID mode.
        EXPECT_EQ(loop.ctrl.GetToleranceTime().MilliSeconds(), c.fRestarted ? 0u : 5000u);
        EXPECT_EQ(loop.ctrl.GetActiveTarget(), std::make_pair(true, c.flTarget));
    }
    // With no target held before it, a request that is not a number must not start control either.
    STempCtrlLoop loop;
    loop.ctrl.SetTargetTemp(cdNaN);
    EXPECT_TRUE(loop.ctrl.GetMode().IsIdle());
}

// The controller tells no one: the hardware process learns of the new failure and its text.
TEST(TempCtrl, AReadingOverTheLimitEndsControlWithTheLastSensorsText) {
    const float flNaN = static_cast<float>(cdNaN);
    const struct {
        float aflTemps[4]; // block, valve manifold, heatsink, board
        // Null where no error is expected; exactly 70.0 belongs there, as the limit itself is
        // still allowed. With several bad readings the text is that of the last one in array
        // order: 71, 25, 72, 25 names the heatsink although the block is too hot as well.
        const char *cszText;
    } acCases[] = {
        {{70.0f, 70.0f, 70.0f, 70.0f}, nullptr},
        {{70.01f, 25.0f, 25.0f, 25.0f}, "Sample block temperature too high, above 70.00 °C."},
        {{25.0f, 71.0f, 25.0f, 25.0f}, "Inlet block temperature too high, above 70.00 °C."},
        {{25.0f, 25.0f, 71.0f, 25.0f}, "Heatsink temperature too high, above 70.00 °C."},
        {{25.0f, 25.0f, 25.0f, 71.0f}, "Board temperature too high, above 70.00 °C."},
        {{71.0f, 25.0f, 72.0f, 25.0f}, "Heatsink temperature too high, above 70.00 °C."},
        {{90.0f, 80.0f, 75.0f, 71.0f}, "Board temperature too high, above 70.00 °C."},
        {{flNaN, 25.0f, 25.0f, 25.0f}, "Sample block temperature reading is not a number."},
        {{25.0f, flNaN, 25.0f, 25.0f}, "Inlet block temperature reading is not a number."},
        {{71.0f, 25.0f, flNaN, 25.0f}, "Heatsink temperature reading is not a number."},
        {{25.0f, 25.0f, 25.0f, flNaN}, "Board temperature reading is not a number."},
    };
    for (const auto &c : acCases) {
        SCOPED_TRACE(c.cszText ? c.cszText : "none");
        NTest::SMessages msgs;
        STempCtrlLoop loop;
        // Control has to be running before the readings go bad, because the limits are not checked
        // while idle.
        loop.ctrl.SetTargetTemp(25.0);
        loop.Drive(25.0);
        SHWState &r = loop.hw.sState;
        // The field names differ from the error texts: flInletTemp is reported as the inlet block
        // and flAirTemp as the board. The assignments have to keep the order of the array.
        r.flBlockTemp = c.aflTemps[0];
        r.flInletTemp = c.aflTemps[1];
        r.flHeatSinkTemp = c.aflTemps[2];
        r.flAirTemp = c.aflTemps[3];
        const bool fResult = loop.Cycle();
        EXPECT_EQ(fResult, c.cszText == nullptr);
        EXPECT_TRUE(msgs.record.vAdded.empty());
        EXPECT_EQ(loop.ctrl.IsNewError(), c.cszText != nullptr);
        EXPECT_EQ(loop.ctrl.GetError().GetStringPtr(), std::string(c.cszText ? c.cszText : ""));
        if (c.cszText) {
            EXPECT_TRUE(loop.ctrl.GetMode().IsError());
            // The failing cycle itself already sends zero current and the high fan speed.
            EXPECT_EQ(loop.hw.vTempCommands.back().flCurrent, 0.0f);
            EXPECT_EQ(loop.hw.vTempCommands.back().uiFanSpeed, 1000);
        }
    }
}

TEST(TempCtrl, TheErrorModeHoldsZeroAmpsAndFanHighForAMinuteThenIdles) {
    NTest::SMessages msgs;
    STempCtrlLoop loop;
    loop.ctrl.SetTargetTemp(25.0);
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(loop.Cycle());
    // Drops the five commands of normal control, so that the count below covers the error mode
    // alone.
    loop.hw.vTempCommands.clear();
    loop.hw.sState.flBlockTemp = 71.0f; // stays over the limit: no second report

    // The cycle reports failure for the whole minute but the error counts as new only in the first
    // second, which lets a caller report it once and still see that control is down.
    for (int i = 0; i < 60; ++i) {
        EXPECT_FALSE(loop.Cycle()) << "second " << i;
        EXPECT_EQ(loop.ctrl.IsNewError(), i == 0) << "second " << i;
    }
    ASSERT_EQ(loop.hw.vTempCommands.size(), 60u);
    for (const auto &c : loop.hw.vTempCommands) {
        EXPECT_EQ(c.flCurrent, 0.0f);
        EXPECT_EQ(c.uiFanSpeed, 1000);
    }

    // From the 60th second on: idle, nothing commanded, no limit checked, no target held.
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(loop.Cycle());
    // The block is still at 71.0 here, so successful cycles and an unchanged count of 60 show that
    // idle neither checks nor commands.
    EXPECT_EQ(loop.hw.vTempCommands.size(), 60u);
    EXPECT_TRUE(loop.ctrl.GetMode().IsIdle());
    EXPECT_EQ(loop.ctrl.GetActiveTarget(), std::make_pair(false, 20.0f));
    EXPECT_TRUE(loop.ctrl.GetError().IsEmpty());
    EXPECT_FALSE(loop.ctrl.IsNewError());
    EXPECT_TRUE(msgs.record.vAdded.empty());

    // Only a new target takes control up again.
    loop.hw.sState.flBlockTemp = 25.0f;
    // The block is back at 25.0 first; at 71.0 this target would lead straight into the error mode
    // again. One good cycle adds one command, 60 + 1 = 61.
    loop.ctrl.SetTargetTemp(25.0);
    EXPECT_TRUE(loop.Cycle());
    EXPECT_EQ(loop.hw.vTempCommands.size(), 61u);
}

TEST(TempCtrl, DisabledControlSendsNothing) {
    STempCtrlLoop loop;
    loop.ctrl.SetTargetTemp(30.0);
    loop.Drive(20.0);
    loop.ctrl.DisableTempControl();
    loop.hw.sState.flBlockTemp = 90.0f; // not checked while idle
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(loop.Cycle());
    // The one command is from the cycle driven before control was disabled.
    EXPECT_EQ(loop.hw.vTempCommands.size(), 1u);
    EXPECT_EQ(loop.ctrl.GetActiveTarget(), std::make_pair(false, 20.0f));
}

// Every third reading goes into a sensor's window, from the controller's own first reading on:
// with readings rising 0.01 °C a cycle the full window shows 0.03 °C a sample, 0.6 °C/min.
TEST(TempCtrl, EveryThirdReadingFromTheFirstFillsTheWindowOnTheThirtyFirstCycle) {
    // This controller runs one cycle ahead, so the two take their samples in different passes of
    // the loop: a at k = 3, 6, 9 and b at k = 1, 4, 7. A count shared between them would upset
    // both.
    STempCtrlLoop a;
    a.Drive(20.01);
    STempCtrlLoop b; // a second controller keeps its own count
    // Samples from cycles 1, 4, 7 and so on to 31 are eleven, and the eleventh fills the window.
    // Going on to 33 covers two cycles that bring no new sample, where the slope must hold.
    for (int k = 1; k <= 33; ++k) {
        SCOPED_TRACE(k);
        b.SetAllTemps(static_cast<float>(20.0 + 0.01 * k));
        b.Cycle();
        a.SetAllTemps(static_cast<float>(20.0 + 0.01 * (k + 1)));
        a.Cycle();
        for (const auto eSensor : {NTempCtrl::ceBlockTemp, NTempCtrl::ceInletTemp, NTempCtrl::ceHeatsinkTemp,
                                   NTempCtrl::ceBoardTemp}) {
            EXPECT_EQ(b.ctrl.IsSmoothWindowFull(eSensor), k >= 31);
            // The slope reads 0 until the window is full. After that, 0.03 °C over the 3 s between
            // samples is 0.01 °C/s, or 0.6 °C/min.
            EXPECT_NEAR(b.ctrl.GetSlopeCPerMin(eSensor), k >= 31 ? 0.6 : 0.0, 1e-4);
            EXPECT_EQ(a.ctrl.IsSmoothWindowFull(eSensor), k + 1 >= 31);
        }
    }
}

TEST(TempCtrl, StableByConditionTwoMinutesAfterTheTargetAndNotBeforeTheWindowsAreFull) {
    const struct {
        int iTargetAtCycle;
        // Both rows wait 120 one-second cycles from the target: 121 - 1 and 161 - 41. The second
        // shows that time spent before the target does not count.
        int iFirstStable;
    } acCases[] = {{1, 121}, {41, 161}};
    for (const auto &c : acCases) {
        SCOPED_TRACE(c.iTargetAtCycle);
        STempCtrlLoop loop;
        loop.SetAllTemps(25.0f);
        std::optional<int> oiFirst;
        // Ends at the first stable cycle; if none comes in 200, the optional stays empty and the
        // comparison below fails.
        for (int k = 1; k <= 200 && !oiFirst; ++k) {
            if (k == c.iTargetAtCycle)
                loop.ctrl.SetTargetTemp(25.0);
            loop.Cycle();
            if (loop.fStable)
                oiFirst = k;
        }
        EXPECT_EQ(oiFirst, c.iFirstStable);
        // It stays while the condition holds, and goes when the block leaves 0.025 °C.
        for (int i = 0; i < 5; ++i) {
            loop.Cycle();
            EXPECT_TRUE(loop.fStable);
        }
        loop.Drive(25.03);
        EXPECT_FALSE(loop.fStable);
        EXPECT_EQ(loop.PID()->GetRecoveriesLeft(), 0);
    }
}

// Held within 0.025 °C but outside the condition (off by more than 0.02 °C, or drifting), the
// block is stable once the tolerance timer shows 15 minutes.
TEST(TempCtrl, StableByToleranceAfterFifteenMinutesWithinTheBand) {
    // Cycle 0 gives 24.98, 15 gives 25.00, 30 gives 25.02 and 45 gives 25.00 again, so the block
    // never leaves the tolerance band and only its drift rules out the quicker condition.
    auto Triangle = [](int k) { // ±0.02 °C, a period of a minute: 0.08 °C/min
        const int i = k % 60;
        return 25.0 - 0.02 + 0.04 * (i < 30 ? i : 60 - i) / 30.0;
    };
    const struct {
        const char *cszCase;
        std::function<double(int)> fcnBlock;
        // 901 is cycle 1 plus 900 s. The excursion in cycle 401 restarts the timer, hence 401 +
        // 900 = 1301. Empty means never stable, as 0.026 lies outside the band.
        std::optional<int> oiFirstStable;
    } acCases[] = {
        {"0.022 above", [](int) { return 25.022; }, 901},
        {"0.024 below", [](int) { return 24.976; }, 901},
        {"drifting within 0.02", Triangle, 901},
        {"one excursion at 400 s", [](int k) { return k == 401 ? 25.03 : 25.022; }, 1301},
        {"0.026 above", [](int) { return 25.026; }, std::nullopt},
    };
    for (const auto &c : acCases) {
        SCOPED_TRACE(c.cszCase);
        STempCtrlLoop loop;
        loop.SetAllTemps(25.0f);
        loop.ctrl.SetTargetTemp(25.0);
        std::optional<int> oiFirst;
        // The bound must stay above 1301, the latest cycle expected, and far enough past 901 for
        // the case that never gets stable to mean something.
        for (int k = 1; k <= 1400 && !oiFirst; ++k) {
            loop.hw.sState.flBlockTemp = static_cast<float>(c.fcnBlock(k));
            loop.hw.sState.flInletTemp = loop.hw.sState.flBlockTemp;
            loop.Cycle();
            if (loop.fStable)
                oiFirst = k;
        }
        EXPECT_EQ(oiFirst, c.oiFirstStable);
    }
}

// No input that is not a number reaches a heater command.
TEST(TempCtrl, NoCommandCarriesANumberThatIsNotOne) {
    const float flNaN = static_cast<float>(cdNaN);
    const struct {
        const char *cszCase;
        // Called once in the middle of control; a spoiled reading then stays in the state for the
        // cycles that follow.
        std::function<void(STempCtrlLoop &)> fcnSpoil;
        bool fErrorMode;
    } acCases[] = {
        {"block", [&](STempCtrlLoop &r) { r.hw.sState.flBlockTemp = flNaN; }, true},
        {"valve manifold", [&](STempCtrlLoop &r) { r.hw.sState.flInletTemp = flNaN; }, true},
        {"heatsink", [&](STempCtrlLoop &r) { r.hw.sState.flHeatSinkTemp = flNaN; }, true},
        {"Peltier voltage", [&](STempCtrlLoop &r) { r.hw.sState.flPeltierVoltage = flNaN; }, false},
        {"target", [](STempCtrlLoop &r) { r.ctrl.SetTargetTemp(cdNaN); }, false},
        {"configured default",
         [&](STempCtrlLoop &r) {
             r.hw.sState.flDefaultTemp = flNaN;
             // Without a new count the controller would not look at the default at all, and the
             // case would test nothing.
             ++r.hw.sState.ubConfigCount;
         },
         false},
    };
    for (const auto &c : acCases) {
        SCOPED_TRACE(c.cszCase);
        STempCtrlLoop loop;
        loop.SetAllTemps(24.99f);
        loop.ctrl.SetTargetTemp(25.0);
        // More than the 31 cycles that fill the smoothing windows, so the bad value meets a
        // controller in full operation.
        for (int i = 0; i < 40; ++i)
            loop.Cycle();
        c.fcnSpoil(loop);
        // Fewer than the 60 cycles the error mode lasts, so the mode can still be seen below.
        for (int i = 0; i < 40; ++i)
            loop.Cycle();
        EXPECT_EQ(loop.ctrl.GetMode().IsError(), c.fErrorMode);
        // Goes through the commands from before and after the bad input, not just the last one.
        for (const auto &cmd : loop.hw.vTempCommands)
            ASSERT_TRUE(std::isfinite(cmd.flCurrent));
        EXPECT_TRUE(std::isfinite(loop.ctrl.GetCurrentAmps()));
    }
}
