// The PID mode of the block temperature controller: ramp and slew limit, the integral, the
// remainder of small currents, reversal pauses, the fan and the unresponsive-block test.
#include "tempctrlfixture.h"

#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <string>
#include <vector>

using NTempCtrl::ceFanHigh;
using NTempCtrl::ceFanLow;
using NTempCtrl::ceFanMedium;
using NTest::STempCtrlLoop;

// From 0 A the fraction rises 0.05 a cycle to full current; the fan follows with its hysteresis.
TEST(PIDMode, TheCurrentRampsAtTheSlewLimitBothWays) {
    STempCtrlLoop loop;
    loop.ctrl.SetTargetTemp(25.0);
    // Fan: up from low only above 0.15, from medium only above 0.55 (cycles 3 and 11 lie on the
    // thresholds themselves).
    const std::map<int, uint16_t> cmFan = {{1, 500}, {2, 500}, {4, 750}, {10, 750}, {12, 1000}, {25, 1000}};
    for (int k = 1; k <= 25; ++k) {
        EXPECT_FLOAT_EQ(loop.Drive(20.0), 0.5f * std::min(k, 20)) << k;
        EXPECT_EQ(loop.PID()->GetIntegErrC(), 0.0); // 5 °C off: no integral
        EXPECT_EQ(loop.PID()->GetI(), 0.0);
        if (cmFan.count(k)) {
            EXPECT_EQ(loop.LastFanSpeed(), cmFan.at(k)) << k;
        }
    }
    EXPECT_EQ(loop.PID()->GetCurrentFracPreClip(), 4.0);
    EXPECT_FLOAT_EQ(loop.Drive(30.0), 9.5f);
    EXPECT_FLOAT_EQ(loop.Drive(30.0), 9.0f);
    EXPECT_FLOAT_EQ(loop.Drive(30.0), 8.5f);
    EXPECT_EQ(loop.PID()->GetCurrentFracPreClip(), -4.0);
}

// Within 0.5 °C the integral collects the negated error, but not while the output is saturated;
// beyond 0.5 °C it starts again from 0.
TEST(PIDMode, TheIntegralResetsFarFromTheTargetAndHoldsWhileSaturated) {
    STempCtrlLoop loop;
    loop.ctrl.SetTargetTemp(25.0);
    // 0.4 °C low: P 0.32, I 0.006 a cycle; the sum reaches 1 on cycle 114 (integral 45.6).
    for (int k = 1; k <= 150; ++k)
        loop.Drive(24.6);
    EXPECT_NEAR(loop.PID()->GetIntegErrC(), 45.6, 1e-3);
    EXPECT_NEAR(loop.PID()->GetI(), 45.6 * 0.015, 1e-5);
    EXPECT_FLOAT_EQ(loop.hw.vTempCommands.back().flCurrent, 10.0f);

    loop.Drive(24.4);
    EXPECT_EQ(loop.PID()->GetIntegErrC(), 0.0);
    EXPECT_EQ(loop.PID()->GetI(), 0.0);
    EXPECT_NEAR(loop.PID()->GetP(), 0.48, 1e-5);
    loop.Drive(25.3);
    EXPECT_NEAR(loop.PID()->GetIntegErrC(), -0.3, 1e-5);
}

// A steady request of 0.04 A goes out as 0.12 A every third cycle.
TEST(PIDMode, CurrentsBelowATenthOfAnAmpereAreCarriedUntilTheyAddUp) {
    STempCtrlLoop loop;
    loop.ctrl.SetTargetTemp(25.0);
    // One cycle 4/15 °C low leaves an integral whose I term is 0.004 (0.04 A); at the target the
    // P term is 0 and the integral stays.
    EXPECT_FLOAT_EQ(loop.Drive(25.0 - 4.0 / 15.0), 0.5f);
    const double adExpected[] = {0, 0, 0.12, 0, 0, 0.12, 0, 0, 0.12};
    const double adRemainder[] = {0.04, 0.08, 0, 0.04, 0.08, 0, 0.04, 0.08, 0};
    for (size_t i = 0; i < std::size(adExpected); ++i) {
        EXPECT_NEAR(loop.Drive(25.0), adExpected[i], 1e-5) << i;
        EXPECT_NEAR(loop.PID()->GetRemainderCurrentAmps(), adRemainder[i], 1e-5) << i;
    }
}

TEST(PIDMode, OnlyCommandableCurrentsGoOut) {
    const struct {
        double dDesired, dOut, dRemainder;
    } acCases[] = {
        {0.04, 0, 0.04},       {0.0999, 0, 0.0999}, {0.1, 0.1, 0},        {-0.1, -0.1, 0},
        {-0.0999, 0, -0.0999}, {0, 0, 0},           {9.99, 9.99, 0},      {10.0, 10.0, 0},
        {10.05, 10, 0.05},     {10.3, 10, 0.1},     {-10.05, -10, -0.05}, {-10.3, -10, -0.1},
    };
    for (const auto &c : acCases) {
        double dRemainder = 7;
        EXPECT_EQ(CPIDMode::CommandableCurrent(c.dDesired, dRemainder), c.dOut) << c.dDesired;
        EXPECT_NEAR(dRemainder, c.dRemainder, 1e-12) << c.dDesired;
    }
}

// A fraction that changes sign pauses the current for 30 s, five times at most, and no more once
// the block has been stable.
TEST(PIDMode, AReversalPausesTheCurrentForThirtySecondsFiveTimesAtMost) {
    STempCtrlLoop loop;
    loop.ctrl.SetTargetTemp(25.0);
    EXPECT_FLOAT_EQ(loop.Drive(20.0), 0.5f);
    double dBlock = 30.0;
    for (int iReversal = 1; iReversal <= 5; ++iReversal) {
        SCOPED_TRACE(iReversal);
        for (int i = 0; i < 30; ++i)
            ASSERT_EQ(loop.Drive(dBlock), 0.0) << i;
        EXPECT_EQ(loop.PID()->GetRecoveriesLeft(), 5 - iReversal);
        // The pause is over: the other way, from 0 at the slew limit.
        EXPECT_FLOAT_EQ(loop.Drive(dBlock), dBlock > 25 ? -0.5f : 0.5f);
        dBlock = 50.0 - dBlock;
    }
    // The sixth goes straight through 0.
    EXPECT_EQ(loop.Drive(dBlock), 0.0);
    EXPECT_FLOAT_EQ(loop.Drive(dBlock), dBlock > 25 ? -0.5f : 0.5f);
    EXPECT_EQ(loop.PID()->GetRecoveriesLeft(), 0);
}

TEST(PIDMode, NoReversalPauseAfterTheBlockHasBeenStable) {
    STempCtrlLoop loop;
    loop.SetAllTemps(25.0f);
    loop.ctrl.SetTargetTemp(25.0);
    while (!loop.fStable) {
        loop.Cycle();
        ASSERT_LT(loop.iCycles, 200);
    }
    EXPECT_EQ(loop.iCycles, 121);
    EXPECT_FLOAT_EQ(loop.Drive(20.0), 0.5f);
    EXPECT_EQ(loop.Drive(30.0), 0.0);
    EXPECT_FLOAT_EQ(loop.Drive(30.0), -0.5f);
}

// Near the target, five minutes after first reaching it, at 0.5 to 1.3 A: a step of the Peltier
// voltage above 0.07 V is met with 0.2 A against it until the voltage is back within 0.035 V of
// its value before; then detection rests for seven cycles.
TEST(PIDMode, AJumpOfThePeltierVoltageNearTheTargetIsCorrected) {
    const struct {
        const char *cszCase;
        int iCyclesAtTarget;
        std::vector<float> vflVolts; // from 1.0 V
        std::vector<double> vdAmps;
    } acCases[] = {
        {"down", 320, {0.9f, 0.9f, 0.98f, 0.88f, 0.88f}, {1.1, 1.1, 0.9, 0.9, 0.9}},
        {"up", 320, {1.1f, 1.04f, 1.02f}, {0.7, 0.7, 0.9}},
        {"small step", 320, {0.95f, 0.95f}, {0.9, 0.9}},
        {"not yet settled", 250, {0.9f, 0.9f}, {0.9, 0.9}},
    };
    for (const auto &c : acCases) {
        SCOPED_TRACE(c.cszCase);
        STempCtrlLoop loop;
        loop.ctrl.SetTargetTemp(25.0);
        loop.hw.sState.flPeltierVoltage = 1.0f;
        // 0.1 °C low for a minute leaves an integral of 6 (0.9 A); at the target it stays.
        for (int i = 0; i < 60; ++i)
            loop.Drive(24.9);
        for (int i = 0; i < c.iCyclesAtTarget; ++i)
            loop.Drive(25.0);
        EXPECT_NEAR(loop.hw.vTempCommands.back().flCurrent, 0.9, 1e-5);
        for (size_t i = 0; i < c.vflVolts.size(); ++i) {
            loop.hw.sState.flPeltierVoltage = c.vflVolts[i];
            EXPECT_NEAR(loop.Drive(25.0), c.vdAmps[i], 1e-5) << i;
        }
    }
}

TEST(PIDMode, TheFanStepsUpWithAMarginAndDownAtOnce) {
    const struct {
        double dFrac, dHeatsinkC;
        NTempCtrl::EFanMode eCur, eExpected;
    } acCases[] = {
        {0.149, 25, ceFanLow, ceFanLow},      {0.15, 25, ceFanLow, ceFanLow},
        {0.151, 25, ceFanLow, ceFanMedium},   {0.6, 25, ceFanLow, ceFanHigh},
        {-0.151, 25, ceFanLow, ceFanMedium},  {0.549, 25, ceFanMedium, ceFanMedium},
        {0.551, 25, ceFanMedium, ceFanHigh},  {-0.551, 25, ceFanMedium, ceFanHigh},
        {0.12, 25, ceFanMedium, ceFanMedium}, {0.099, 25, ceFanMedium, ceFanLow},
        {0.5, 25, ceFanHigh, ceFanHigh},      {0.499, 25, ceFanHigh, ceFanMedium},
        {0.099, 25, ceFanHigh, ceFanLow},     {0, 50.0, ceFanLow, ceFanLow},
        {0, 50.01, ceFanLow, ceFanHigh},      {0.3, 50.01, ceFanMedium, ceFanHigh},
    };
    for (const auto &c : acCases)
        EXPECT_EQ(CPIDMode::FanModeFor(c.dFrac, c.dHeatsinkC, c.eCur), c.eExpected)
            << c.dFrac << " " << c.dHeatsinkC << " " << c.eCur;
}

// Above 9 A in one direction for 5 minutes, the block must move: heating below 35 °C at least
// 0.5 °C/min, cooling above 10 °C at least 0.05 °C/min.
TEST(PIDMode, ABlockThatDoesNotFollowFullCurrentForFiveMinutesEndsControl) {
    const struct {
        double dTarget, dStart, dEnd;
        const char *cszText;
    } acCases[] = {
        {60, 29.0, 30.0,
         "Block temperature is unresponsive to heating after applying current above 9.00 A for 300.00 s. "
         "Starting temp.: 29.000 °C, current temp.: 30.000 °C."},
        {60, 20.0, 22.49,
         "Block temperature is unresponsive to heating after applying current above 9.00 A for 300.00 s. "
         "Starting temp.: 20.000 °C, current temp.: 22.490 °C."},
        {60, 20.0, 22.5, nullptr}, // 0.5 °C/min
        {60, 20.0, 23.0, nullptr},
        {60, 34.0, 35.0, nullptr}, // no longer below 35 °C
        {60, 35.0, 36.0, nullptr},
        {4, 20.0, 19.99,
         "Block temperature is unresponsive to cooling after applying current below -9.00 A for 300.00 s. "
         "Starting temp.: 20.000 °C, current temp.: 19.990 °C."},
        {4, 20.0, 19.75, nullptr}, // -0.05 °C/min
        {4, 20.0, 18.5, nullptr},
        {4, 10.2, 10.0, nullptr}, // no longer above 10 °C
    };
    for (const auto &c : acCases) {
        SCOPED_TRACE(std::to_string(c.dStart) + " to " + std::to_string(c.dEnd));
        NTest::SMessages msgs;
        STempCtrlLoop loop;
        loop.ctrl.SetTargetTemp(c.dTarget);
        // The measurement starts in the first cycle that sees a fraction above 0.9.
        while (loop.PID()->GetHighCurrentStartTempC() == 0.0) {
            loop.Drive(c.dStart);
            ASSERT_LT(loop.iCycles, 30);
        }
        EXPECT_FLOAT_EQ(loop.PID()->GetHighCurrentStartTempC(), c.dStart);
        // From there the block moves evenly from start to end in 300 s.
        std::optional<int> oiErrorAt;
        for (int j = 1; j <= 300 && !oiErrorAt; ++j) {
            loop.hw.sState.flBlockTemp = static_cast<float>(c.dStart + (c.dEnd - c.dStart) * j / 300.0);
            loop.Cycle();
            if (loop.ctrl.GetMode().IsError())
                oiErrorAt = j;
        }
        if (!c.cszText) {
            EXPECT_EQ(oiErrorAt, std::nullopt);
            EXPECT_TRUE(loop.ctrl.GetError().IsEmpty());
            continue;
        }
        EXPECT_EQ(oiErrorAt, 300);
        EXPECT_TRUE(loop.ctrl.IsNewError());
        EXPECT_EQ(loop.ctrl.GetError().GetStringPtr(), std::string(c.cszText));
        EXPECT_TRUE(msgs.record.vAdded.empty()) << "the hardware process tells it";
        EXPECT_EQ(loop.hw.vTempCommands.back().flCurrent, 0.0f);
        EXPECT_EQ(loop.hw.vTempCommands.back().uiFanSpeed, 1000);
    }
}
