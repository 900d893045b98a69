#include "base/timetimer.h"
#include "boardemulator.h"
#include "bytes.h"
#include "hwtestsupport.h"
#include "linux/loguipython.h"
#include "temppaths.h"
#include "testsupport.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

// One status poll at a time, against a board emulator, in a process of its own (RunIsolated):
// what each poll makes of the board's reply, what it tells the user and how often it calls the
// cancel callback.

namespace {

const char *const cszLoss = "Cannot communicate with the instrument hardware.";
const char *const cszFan = "Hardware PCB Error: Fan is not spinning.";
const char *const cszBack = "Communication with the instrument hardware is restored. (severity 3)";

class HWRealPoll : public ::testing::Test {
protected:
    void SetUp() override {
        paths.Change([this](SPlatformPaths &r) { r.szSerialDevice = board.SlavePath(); });
    }

    size_t Queries() const {
        size_t n = 0;
        for (const NTest::SBoardFrame &s : board.Frames("rx"))
            n += static_cast<uint8_t>(s.szBytes[1]) == 64 ? 1 : 0;
        return n;
    }
    // The log entries posted since the first n.
    std::vector<std::string> EntriesAfter(size_t n) const {
        std::vector<std::string> v = NTest::LogEntries(web);
        return std::vector<std::string>(v.begin() + static_cast<long>(std::min(n, v.size())), v.end());
    }

    NTest::CBoardEmulator board;
    NTest::CWebAppStandin web;
    NTest::CTempPlatformPaths paths;
};

} // namespace

TEST_F(HWRealPoll, AGoldenStatusReplyBecomesTheRecord) {
    NTest::WriteFile(PlatformPaths().szThermalZoneFile, "45123\n");
    board.Command(std::string("answer 64 ") + NTest::cszGoldenStatusReply);
    NTest::RunIsolated([&] {
        NTest::CTestHWReal hw;
        ASSERT_TRUE(hw.SetUpLine());
        hw.PollStatus();
        SHWState e;
        e.flPressure = 14.5f; // the fast channel until told otherwise
        e.flFastPressure = 14.5f;
        // 14.5 + (20 + 2^-19) x (1.0 - 0.725 in single precision), rounded once (python3 with exact
        // fractions).
        e.flSmoothPressure = 20.0f;
        e.flPressureVolts = 1.0f;
        // On this system's own Pt1000 table (A = 3.908e-3, B = -5.775e-7, whole degrees to 0.001
        // ohm, linear in between; python3): the international standard's A would give 25.0.
        e.flBlockTemp = 25.00282859802246f;
        e.flBlockOhms = 1097.35f;
        e.flInletTemp = 0.0f;
        e.flInletOhms = 1000.0f;
        e.flAirTemp = 22.5f;
        e.flCPUTemp = 45.123f;
        e.flHeatSinkTemp = 30.0f;
        e.flPeltierVoltage = 3.0f;
        e.flPeltierCurrent = 1.5f;
        e.afValveOpen = {true, true, false, false, false, false};
        e.uiFanSpeedHz = 1200;
        e.ubStatus1 = 0x08;
        e.fIsHardwareError = true;
        e.flVoltIn = 24.0f;
        e.flCurrentIn = 3.1f;
        e.ulSysTick = 123456;
        e.uiStatusReplies = 1;
        SetHWText(e.szFirmwareVersion, "EMU 1.00"); // from the start-up status
        SetHWText(e.szChipID, "EMU-CHIP-01");
        e.uiPressureSwitchPeriod = 1000000; // no switch: the detect threshold all the same
        e.uiPressureSwitchDutyCycle = 313300;
        EXPECT_EQ(NTest::Hex(BytesOf(hw.GetState())), NTest::Hex(BytesOf(e)));
    });
}

// What the requests change, at once or from the next poll on, with the golden reply's 0.725 V fast,
// 1.0 V smooth, 1097.35 and 1000 ohm.
TEST_F(HWRealPoll, RequestsTakeEffectAtTheNextPollAndANewP0AtOnce) {
    board.Command(std::string("answer 64 ") + NTest::cszGoldenStatusReply);
    NTest::RunIsolated([&] {
        NTest::CTestHWReal hw;
        ASSERT_TRUE(hw.SetUpLine());
        hw.PollStatus();
        struct SStep {
            const char *szName;
            std::function<void()> fcnRequest;
            bool fPoll;
            float flPressure, flFast, flSmooth, flGauge, flBlockTemp;
            uint32_t uiDutyCycle;
        };
        const float flBlock = 25.00282859802246f;
        const SStep asSteps[] = {
            // The selected channel's pressure at once, the smooth one from the poll on.
            {"P0", [&] { hw.DoSetLastP0(14.0f); }, false, 14.5f, 14.5f, 20.0f, 0.5f, flBlock, 313300},
            {"P0, polled", [] {}, true, 14.5f, 14.5f, 20.0f, 6.0f, flBlock, 313300},
            {"smooth channel", [&] { hw.DoSetPressureChannel(true); }, false, 14.5f, 14.5f, 20.0f, 6.0f,
             flBlock, 313300},
            {"smooth channel, polled", [] {}, true, 20.0f, 14.5f, 20.0f, 6.0f, flBlock, 313300},
            {"fast channel, polled", [&] { hw.DoSetPressureChannel(false); }, true, 14.5f, 14.5f, 20.0f, 6.0f,
             flBlock, 313300},
            // 10 psia/V through 12 psia at 0.725 V: 1.0 V gives 12 + 2.7499998, which rounds to 14.75.
            {"pressure calibration", [&] { hw.DoSetPressureCal(10.0f, 0.725f, 12.0f); }, false, 14.5f, 14.5f,
             20.0f, 6.0f, flBlock, 313300},
            {"pressure calibration, polled", [] {}, true, 12.0f, 12.0f, 14.75f, 0.75f, flBlock, 313300},
            // The block's 1097.35 ohm corrected to the table's 1000.000 at 0 C.
            {"block correction, polled", [&] { hw.DoSetBlockTempCal(1.0f, 1097.35f, 1000.0f); }, true, 12.0f,
             12.0f, 14.75f, 0.75f, 0.0f, 313300},
            {"flow threshold, polled", [&] { hw.DoSetFlowThresholdToAdjust(); }, true, 12.0f, 12.0f, 14.75f,
             0.75f, 0.0f, 526600},
            {"no P0, polled", [&] { hw.DoSetLastP0(0.0f); }, true, 12.0f, 12.0f, 14.75f, 0.0f, 0.0f, 526600},
        };
        for (const SStep &c : asSteps) {
            c.fcnRequest();
            if (c.fPoll)
                hw.PollStatus();
            const SHWState s = hw.GetState();
            EXPECT_EQ(s.flPressure, c.flPressure) << c.szName;
            EXPECT_EQ(s.flFastPressure, c.flFast) << c.szName;
            EXPECT_EQ(s.flSmoothPressure, c.flSmooth) << c.szName;
            EXPECT_EQ(s.flGaugePressure, c.flGauge) << c.szName;
            EXPECT_EQ(s.flBlockTemp, c.flBlockTemp) << c.szName;
            EXPECT_EQ(s.uiPressureSwitchDutyCycle, c.uiDutyCycle) << c.szName;
            EXPECT_EQ(s.flPressureVolts, 1.0f) << c.szName;
            EXPECT_EQ(s.flInletTemp, 0.0f) << c.szName;
        }
        // The inlet's 1000 ohm corrected to the table's 1097.339 at 25 C (in single precision).
        hw.DoSetInletTempCal(1.0f, 1000.0f, 1097.339f);
        hw.PollStatus();
        EXPECT_NEAR(hw.GetState().flInletTemp, 25.0f, 1e-4f);
    });
}

// A failed transducer reads volts that are not a number on both channels: the record carries them
// on as pressures that are not a number, on either channel and as gauge pressure, with no error of
// the board's; they are numbers again once it works.
TEST_F(HWRealPoll, VoltsThatAreNotANumberBecomePressuresThatAreNotANumber) {
    NTest::RunIsolated([&] {
        CLogUIPython::Init(NTest::LogRoot(web), true);
        NTest::CTestHWReal hw;
        ASSERT_TRUE(hw.SetUpLine());
        hw.DoSetLastP0(14.0f);
        hw.PollStatus();
        ASSERT_NEAR(hw.GetPressure(), 14.7f, 0.01f);
        board.Command("transducer nan");
        for (bool fSmooth : {false, true}) {
            hw.DoSetPressureChannel(fSmooth);
            hw.PollStatus();
            const SHWState s = hw.GetState();
            for (float fl : {s.flPressure, s.flFastPressure, s.flSmoothPressure, s.flPressureVolts,
                             s.flGaugePressure, hw.GetPressure()})
                EXPECT_TRUE(std::isnan(fl)) << fl << (fSmooth ? " smooth" : " fast");
            EXPECT_FALSE(s.fIsHardwareError);
        }
        board.Command("transducer ok");
        hw.PollStatus();
        EXPECT_NEAR(hw.GetPressure(), 14.7f, 0.01f);
    });
    EXPECT_TRUE(NTest::LogEntries(web).empty());
}

TEST_F(HWRealPoll, ErrorBitsArePostedOncePerRisingEdgeAndCancelAtEveryPollWhileOn) {
    const std::string cszOver = "Hardware PCB Error: Voltage input is greater than 25 V.";
    const std::string cszUnder = "Hardware PCB Error: Voltage input is less than 23 V.";
    const std::string cszADC2 = "Hardware PCB Error: Cannot communicate with thermocouple ADC2.";
    const std::string cszUnknown = "Hardware PCB Error: Unknown: 3, 4";
    struct SStep {
        const char *szErrors;
        std::vector<std::string> vszPosted;
        bool fError;
        int iCancels;
    };
    const SStep asSteps[] = {
        {"0 0 0", {}, false, 0},
        {"0x08 0 0", {std::string("Post: ") + cszFan, std::string("SampleLog: ") + cszFan}, true, 1},
        {"0x08 0 0", {}, true, 1},
        {"0 0 0", {}, false, 0},
        {"0x08 0 0", {std::string("Post: ") + cszFan, std::string("SampleLog: ") + cszFan}, true, 1},
        {"0 0 0x10", {"Post: " + cszUnknown, "SampleLog: " + cszUnknown}, true, 1},
        // Three come on in one reply: posted in table order; the one still on is not repeated.
        {"0x06 0 0x18",
         {"Post: " + cszOver, "SampleLog: " + cszOver, "Post: " + cszUnder, "SampleLog: " + cszUnder,
          "Post: " + cszADC2, "SampleLog: " + cszADC2},
         true,
         1},
        {"0 0 0", {}, false, 0},
    };
    NTest::RunIsolated([&] {
        CLogUIPython::Init(NTest::LogRoot(web), true);
        NTest::CTestHWReal hw;
        int iCancels = 0;
        hw.SetOnCancel([&] { ++iCancels; });
        ASSERT_TRUE(hw.SetUpLine());
        for (const SStep &c : asSteps) {
            board.Command(std::string("errors ") + c.szErrors);
            const size_t uiBefore = NTest::LogEntries(web).size();
            iCancels = 0;
            hw.PollStatus();
            const SHWState s = hw.GetState();
            EXPECT_EQ(EntriesAfter(uiBefore), c.vszPosted) << c.szErrors;
            EXPECT_EQ(s.fIsHardwareError, c.fError) << c.szErrors;
            EXPECT_EQ(iCancels, c.iCancels) << c.szErrors;
            EXPECT_FALSE(s.fIsHardwareFatalError) << c.szErrors;
        }
        EXPECT_EQ(hw.GetState().ubStatus3, 0);
    });
}

// A poll asks up to five times; five rejected replies are a loss of communication, told once per
// loss, and so is the next valid reply. The error bits keep their states through it.
TEST_F(HWRealPoll, ALossOfCommunicationIsToldOnceAndTheNextValidReplyEndsIt) {
    struct SStep {
        const char *szName;
        const char *szBoard;
        size_t uiQueries;
        std::vector<std::string> vszPosted;
        bool fError;
        int iCancels;
        bool fLost;            // the record kept everything but the error flag
        uint32_t uiPassMs = 0; // on the test clock, before the poll
    };
    const std::vector<std::string> cvszLoss = {std::string("Post: ") + cszLoss,
                                               std::string("SampleLog: ") + cszLoss};
    const std::vector<std::string> cvszFan = {std::string("Post: ") + cszFan,
                                              std::string("SampleLog: ") + cszFan};
    const std::vector<std::string> cvszBack = {std::string("Post: ") + cszBack,
                                               std::string("SampleLog: ") + cszBack};
    const SStep asSteps[] = {
        {"the fan stops", "errors 0x08 0 0", 1, cvszFan, true, 1, false},
        {"the fifth try is valid", "fault crc 4 64", 5, {}, true, 1, false},
        {"five bad replies", "fault crc 5 64", 5, cvszLoss, true, 1, true},
        {"five more", "fault crc 5 64", 5, {}, true, 1, true},
        {"five with a wrong start byte", "fault start 5 64 2", 5, {}, true, 1, true},
        {"answering, the fan still stopped", "", 1, cvszBack, true, 1, false},
        {"the fan runs", "errors 0 0 0", 1, {}, false, 0, false},
        {"lost again", "fault id 5 64 65", 5, cvszLoss, true, 1, true},
        // The next restore no sooner than a second after the last began.
        {"answering within a second of the return", "", 1, {}, true, 0, false},
        {"answering again", "", 1, cvszBack, false, 0, false, 1000},
    };
    NTest::RunIsolated([&] {
        CTimeTestClock clock;
        CLogUIPython::Init(NTest::LogRoot(web), true);
        NTest::CTestHWReal hw;
        int iCancels = 0;
        hw.SetOnCancel([&] { ++iCancels; });
        ASSERT_TRUE(hw.SetUpLine());
        for (const SStep &c : asSteps) {
            if (*c.szBoard)
                board.Command(c.szBoard);
            const size_t uiBefore = NTest::LogEntries(web).size();
            const size_t uiQueriesBefore = Queries();
            SHWState sBefore = hw.GetState();
            iCancels = 0;
            clock.Advance(CTimeInterval::MilliSec(c.uiPassMs));
            hw.PollStatus();
            const SHWState s = hw.GetState();
            EXPECT_EQ(Queries() - uiQueriesBefore, c.uiQueries) << c.szName;
            EXPECT_EQ(EntriesAfter(uiBefore), c.vszPosted) << c.szName;
            EXPECT_EQ(s.fIsHardwareError, c.fError) << c.szName;
            EXPECT_EQ(iCancels, c.iCancels) << c.szName;
            sBefore.fIsHardwareError = true;
            EXPECT_EQ(BytesOf(s) == BytesOf(sBefore), c.fLost) << c.szName;
        }
    });
}
