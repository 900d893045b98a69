// The hardware state's columns of the diagnostic log.
#include "hwprocessfixture.h"
#include "hwtestsupport.h"
#include "recordinghw.h"

#include <gtest/gtest.h>
#include <iomanip>
#include <sstream>
#include <string>

// Pins the exact text CHWStateLogger writes for its titles and for a line of values. Each test
// hands the logger a process built around a recording interface and captures the output in a
// string stream.
TEST(HWStateLog, ThirtyOneColumnsWithTheirTitles) {
    NTest::CTestHWProcess hw(std::make_unique<NTest::CRecordingHW>());
    CHWStateLogger logger(nullptr, &hw);
    std::ostringstream os;
    logger.LogHeader(os);
    EXPECT_EQ(os.str(), NTest::cszHWStateTitles);
}

TEST(HWStateLog, ALineOfTheStateAsItIsNow) {
    // The raw pointer stays behind so the test can go on changing the state after the unique_ptr
    // has taken ownership.
    auto *pHW = new NTest::CRecordingHW;
    NTest::CTestHWProcess hw{std::unique_ptr<CHWInterface>(pHW)};
    SHWState &r = pHW->sState;
    r.flPressure = 14.5f;
    r.flFastPressure = 14.49996f; // rounds to 14.5000
    r.flSmoothPressure = 20.123456f;
    r.flPressureVolts = 0.725f;
    r.flGaugePressure = -0.25f;
    r.flLastP0 = 14.75f;
    r.flBlockTemp = 25.00006f; // 25.000059127807617 rounds up
    r.flBlockOhms = 1097.339f;
    r.flInletTemp = 25.02f;
    r.flInletOhms = 1097.417f;
    r.flAirTemp = 22.5f;
    r.flCPUTemp = 47.3f;
    r.flHeatSinkTemp = 30.0f;
    r.flHeaterCurrent = -2.5f;
    r.flPeltierVoltage = 3.0f;
    r.flPeltierCurrent = 1.5f;
    // Valves print as one column in index order, O for true and X for false, so this gives OXXXOO.
    r.afValveOpen = {true, false, false, false, true, true};
    r.uiFanSpeedHz = 1200;
    r.uiFanSpeedSet = 750;
    // Status and LED bytes must come out as decimal numbers, not as characters: 0x08 is expected
    // as "8".
    r.ubStatus1 = 0x08;
    r.ubStatus2 = 0;
    r.ubStatus3 = 255;
    r.ubLEDRed = 127;
    r.ubLEDGreen = 63;
    r.ubLEDBlue = 0;
    r.fIs100cm3 = false;
    r.fIsInit = true;
    r.fIsHardwareError = false;
    r.flVoltIn = 24.0f;
    r.flCurrentIn = 3.1f;
    r.ulSysTick = 4294967295u;

    CHWStateLogger logger(nullptr, &hw);
    // As the diagnostic log hands the stream over: fixed-point, 6 decimals.
    std::ostringstream os;
    // Six decimals here against four in the expected line shows that the logger sets its own
    // precision and must restore it.
    os << std::fixed << std::setprecision(6);
    logger.LogLine(os);
    EXPECT_EQ(os.str(),
              "\t14.5000\t14.5000\t20.1235\t0.7250\t-0.2500\t14.7500\t25.0001\t1097.3390\t25.0200"
              "\t1097.4170\t22.5000\t47.3000\t30.0000\t-2.5000\t3.0000\t1.5000\tOXXXOO\t1200\t750\t8\t0"
              "\t255\t127\t63\t0\tfalse\ttrue\tfalse\t24.0000\t3.1000\t4294967295");
    EXPECT_EQ(os.precision(), 6) << "the precision as it was";
    EXPECT_EQ(os.flags() & (std::ios_base::floatfield | std::ios_base::boolalpha),
              std::ios_base::fixed | std::ios_base::boolalpha)
        << "fixed-point and flags as words stay set";

    // A fresh copy each time.
    r.afValveOpen = {};
    r.fIsHardwareError = true;
    // This stream has default formatting, so only the valve and flag columns are searched, with
    // their tabs to match whole columns.
    std::ostringstream osNext;
    logger.LogLine(osNext);
    EXPECT_NE(osNext.str().find("\tXXXXXX\t"), std::string::npos);
    EXPECT_NE(osNext.str().find("\tfalse\ttrue\ttrue\t"), std::string::npos);
}
