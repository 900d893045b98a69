// The block temperature controller in a closed loop with the board emulator's thermal model: the
// board interface's poll and its heater command run in the test's process, one cycle a second of
// a test clock, and the emulator's plant moves one second per cycle.
#include "boardemulator.h"
#include "hwtestsupport.h"
#include "tempctrlfixture.h"
#include "temppaths.h"
#include "testsupport.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using CLoopHW = NTest::CLoopHWReal;

class TempCtrlLoop : public ::testing::Test {
protected:
    void SetUp() override {
        paths.Change([this](SPlatformPaths &r) { r.szSerialDevice = board.SlavePath(); });
        // The plant moves only when told; it starts at an ambient of 22 °C.
        board.Command("set speed 0");
    }

    // The heater commands the board received: current in A and fan setting.
    std::vector<std::pair<float, uint16_t>> TempCommands() const {
        std::vector<std::pair<float, uint16_t>> v;
        for (const NTest::SBoardFrame &s : board.Frames("rx")) {
            if (static_cast<uint8_t>(s.szBytes[1]) != NBoardProtocol::ceSetTempControl)
                continue;
            float fl;
            uint16_t ui;
            std::memcpy(&fl, s.szBytes.data() + 2, 4);
            std::memcpy(&ui, s.szBytes.data() + 6, 2);
            v.emplace_back(fl, ui);
        }
        return v;
    }

    NTest::CBoardEmulator board;
    NTest::CTempPlatformPaths paths;
};

} // namespace

TEST_F(TempCtrlLoop, TheBlockBecomesStableAtTheConfiguredTemperature) {
    NTest::RunIsolated(
        [&] {
            NTest::SMessages msgs;
            CLoopHW hw;
            ASSERT_TRUE(hw.SetUpLine());
            CTimeTestClock clock(1000);
            hw.DoSetConfig(false, 25.0f);
            CHWTempCtrl ctrl(nullptr);
            int iCycles = 0;
            for (bool fStable = false; !fStable; ++iCycles) {
                ASSERT_LT(iCycles, 3600);
                hw.PollStatus();
                ASSERT_TRUE(ctrl.DoTempControl(hw.GetState(), hw));
                fStable = ctrl.IsStable();
                board.Command("step 1");
                clock.Advance(CTimeInterval::Sec(1u));
            }
            // The windows fill in 30 s and the condition holds 120 s at least.
            EXPECT_GE(iCycles, 150);
            EXPECT_NEAR(hw.GetState().flBlockTemp, 25.0, 0.02);
            EXPECT_TRUE(msgs.record.vAdded.empty());
        },
        60000);
    // The board holds the last command; every command was one it can carry out: 0 or 0.1 to 10 A.
    const auto v = TempCommands();
    ASSERT_FALSE(v.empty());
    const std::string cszState = board.Command("state");
    const size_t uiAt = cszState.find("\"current\": ");
    ASSERT_NE(uiAt, std::string::npos) << cszState;
    EXPECT_EQ(std::stof(cszState.substr(uiAt + 11)), v.back().first);
    for (const auto &c : v) {
        EXPECT_TRUE(c.first == 0.0f || (std::fabs(c.first) >= 0.1f && std::fabs(c.first) <= 10.0f))
            << c.first;
        EXPECT_TRUE(c.second == 500 || c.second == 750 || c.second == 1000) << c.second;
    }
}

// Over the limit, the board gets 0 A with the fan at its highest setting once a second for a
// minute, then nothing, also when the block has cooled meanwhile.
TEST_F(TempCtrlLoop, AnOverheatedBlockGetsZeroAmpsAndTheFullFanForAMinute) {
    NTest::RunIsolated(
        [&] {
            NTest::SMessages msgs;
            CLoopHW hw;
            ASSERT_TRUE(hw.SetUpLine());
            CTimeTestClock clock(1000);
            hw.DoSetConfig(false, 30.0f);
            CHWTempCtrl ctrl(nullptr);
            for (int i = 0; i < 80; ++i) {
                if (i == 10)
                    board.Command("set block_temp 71");
                hw.PollStatus();
                EXPECT_EQ(ctrl.DoTempControl(hw.GetState(), hw), i < 10 || i >= 70) << i;
                EXPECT_EQ(ctrl.IsNewError(), i == 10) << i;
                if (i == 10) {
                    EXPECT_EQ(ctrl.GetError().GetStringPtr(),
                              std::string("Sample block temperature too high, above 70.00 °C."));
                }
                board.Command("step 1");
                clock.Advance(CTimeInterval::Sec(1u));
            }
            EXPECT_TRUE(msgs.record.vAdded.empty()) << "the hardware process tells it";
        },
        60000);
    std::vector<std::string> vszFrames;
    for (const NTest::SBoardFrame &s : board.Frames("rx"))
        if (static_cast<uint8_t>(s.szBytes[1]) == NBoardProtocol::ceSetTempControl)
            vszFrames.push_back(NTest::Hex(s.szBytes));
    ASSERT_EQ(vszFrames.size(), 70u);
    // 0.5 A, fan low (packed with python3, its checksum worked out bit by bit)
    EXPECT_EQ(vszFrames[0], "01 28 00 00 00 3F F4 01 83 81");
    for (size_t i = 10; i < 70; ++i)
        EXPECT_EQ(vszFrames[i], "01 28 00 00 00 00 E8 03 83 CA") << i;
}
