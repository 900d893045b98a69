#include "bytes.h"
#include "hardware/boardprotocol.h"

#include <gtest/gtest.h>
#include <string>

using namespace NBoardProtocol;

namespace {

const unsigned char *Data(const std::string &csz) {
    return reinterpret_cast<const unsigned char *>(csz.data());
}

} // namespace

TEST(BoardProtocol, ChecksumIsCrc16Umts) {
    // The published check value of CRC-16/UMTS (also CRC-16/BUYPASS).
    EXPECT_EQ(Checksum("123456789", 9), 0xFEE8);
    EXPECT_EQ(Checksum("", 0), 0x0000);
}

// Frames worked out with a bit-by-bit CRC in python3; the first six are the protocol's own examples.
TEST(BoardProtocol, FramesOfEveryMessageKind) {
    struct SCase {
        EMessageID eID;
        std::string szArgs;
        std::string szFrame;
    };
    const SCase acCases[] = {
        {ceGetStatus, "", Bytes({0x01, 0x40, 0x80, 0x07})},
        {ceGetInitStatus, "", Bytes({0x01, 0x41, 0x85, 0x87})},
        {ceResetToProgram, "", Bytes({0x01, 0x55, 0xFD, 0x87})},
        {ceSetConfig, ConfigArgs(), Bytes({0x01, 0x22, 0x00, 0x17, 0x4C})},
        {ceSetLED, LEDArgs(255, 128, 0), Bytes({0x01, 0x26, 0xFF, 0x80, 0x00, 0x72, 0xF4})},
        {ceSetTempControl, TempControlArgs(2.5f, 1200),
         Bytes({0x01, 0x28, 0x00, 0x00, 0x20, 0x40, 0xB0, 0x04, 0x9B, 0x9F})},
        {ceSetTempControl, TempControlArgs(0.0f, 0), Bytes({0x01, 0x28, 0, 0, 0, 0, 0, 0, 0x86, 0x3A})},
        {ceSetTempControl, TempControlArgs(0.0f, 1000),
         Bytes({0x01, 0x28, 0, 0, 0, 0, 0xE8, 0x03, 0x83, 0xCA})},
        {ceSetValves, ValvesArgs({true, true, false, false, false, false}),
         Bytes({0x01, 0x24, 0x88, 0x27, 0x5B})},
        {ceSetValves, ValvesArgs({}), Bytes({0x01, 0x24, 0x00, 0x17, 0x58})},
        {ceSetValves, ValvesArgs({true, true, true, true, true, true}),
         Bytes({0x01, 0x24, 0xFC, 0x1F, 0x5A})},
    };
    for (const SCase &c : acCases)
        EXPECT_EQ(Frame(c.eID, c.szArgs), c.szFrame) << int(c.eID);
}

TEST(BoardProtocol, ValveBitsByValve) {
    const uint8_t caubBit[ceValveNum] = {0x80, 0x08, 0x10, 0x40, 0x20, 0x04};
    for (int e = 0; e < ceValveNum; ++e) {
        TValveStates af = {};
        af[e] = true;
        EXPECT_EQ(ValveMask(af), caubBit[e]) << e;
        EXPECT_EQ(ValvesFromMask(caubBit[e]), af) << e;
    }
    // The two unused bits open nothing.
    EXPECT_EQ(ValvesFromMask(0x03), TValveStates{});
    EXPECT_EQ(ValveMask(ValvesFromMask(0xFF)), 0xFC);
}

TEST(BoardProtocol, AnswerChecks) {
    struct SCase {
        std::string szAnswer;
        uint8_t ubID;
        bool fValid;
    };
    const SCase acCases[] = {
        // Acknowledgements carry the command's id; the 2 of success is the status byte.
        {Bytes({0x01, 0x22, 0x02, 0x18, 0xCC}), 34, true},
        {Bytes({0x01, 0x24, 0x02, 0x18, 0xD8}), 36, true},
        {Bytes({0x01, 0x26, 0x02, 0x1B, 0x54}), 38, true},
        {Bytes({0x01, 0x28, 0x02, 0x18, 0xF0}), 40, true},
        {Bytes({0x01, 0x24, 0x02, 0x18, 0xD8}), 34, false}, // another command's
        {Bytes({0x01, 0x02, 0x24, 0x18, 0xD8}), 36, false}, // id and status swapped
        {Bytes({0x02, 0x24, 0x02, 0x18, 0xD8}), 36, false}, // start byte
        {Bytes({0x01, 0x24, 0x02, 0xD8, 0x18}), 36, false}, // checksum bytes swapped
        {Bytes({0x01, 0x24, 0x02, 0x18, 0xD9}), 36, false}, // checksum
        {Bytes({0x01, 0x24, 0x02}), 36, false},             // too short to hold one
        {Bytes({0x01, 0x24, 0x05, 0x09, 0x58}), 36, true},  // valid: status 5 is the caller's to judge
    };
    for (const SCase &c : acCases)
        EXPECT_EQ(IsValidAnswer(Data(c.szAnswer), c.szAnswer.size(), c.ubID), c.fValid)
            << testing::PrintToString(c.szAnswer);
}

TEST(BoardProtocol, StatusReplyDecodesFieldByField) {
    // Fan 1200 Hz, block RTD 1097.35 ohm, inlet RTD 1000 ohm, heat sink 30 C, fast 0.725 V, smooth
    // 1.0 V, air 22.5 C, Peltier 3.0 V and 1.5 A, status 08 00 00, valves 0x88, 24 V, 3.1 A, tick
    // 123456; packed with python3's struct and checked with a bit-by-bit CRC.
    // clang-format off
    const unsigned char cab[ciStatusReplySize] = {
        0x01, 0x40, 0xB0, 0x04, 0x00, 0x00, 0x33, 0x2B, 0x89, 0x44, 0x00, 0x00, 0x7A, 0x44, 0x00, 0x00,
        0xF0, 0x41, 0x9A, 0x99, 0x39, 0x3F, 0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0xB4, 0x41, 0x00, 0x00,
        0x40, 0x40, 0x00, 0x00, 0xC0, 0x3F, 0x08, 0x00, 0x00, 0x88, 0x00, 0x00, 0xC0, 0x41, 0x66, 0x66,
        0x46, 0x40, 0x40, 0xE2, 0x01, 0x00, 0x37, 0x7A};
    // clang-format on
    ASSERT_TRUE(IsValidAnswer(cab, sizeof cab, ceGetStatus));
    const SStatusReply s = SStatusReply::Decode(cab);
    EXPECT_EQ(s.uiFanSpeedHz, 1200u);
    EXPECT_EQ(s.flBlockOhms, 1097.35f);
    EXPECT_EQ(s.flInletOhms, 1000.0f);
    EXPECT_EQ(s.flHeatSinkTemp, 30.0f);
    EXPECT_EQ(s.flFastVolts, 0.725f);
    EXPECT_EQ(s.flSmoothVolts, 1.0f);
    EXPECT_EQ(s.flAirTemp, 22.5f);
    EXPECT_EQ(s.flPeltierVoltage, 3.0f);
    EXPECT_EQ(s.flPeltierCurrent, 1.5f);
    EXPECT_EQ(s.aubStatus[0], 0x08);
    EXPECT_EQ(s.aubStatus[1], 0x00);
    EXPECT_EQ(s.aubStatus[2], 0x00);
    EXPECT_EQ(ValvesFromMask(s.ubValveMask), (TValveStates{true, true, false, false, false, false}));
    EXPECT_EQ(s.flVoltIn, 24.0f);
    EXPECT_EQ(s.flCurrentIn, 3.1f);
    EXPECT_EQ(s.ulSysTick, 123456u);
}

TEST(BoardProtocol, InitStatusReplyDecodesFieldByField) {
    // Supplies 18, 12, 5, 5 V, firmware "ABCDEFGHIJKL" (all 12 used), chip "CHIP-7", ready 1;
    // packed with python3's struct and checked with a bit-by-bit CRC.
    // clang-format off
    const unsigned char cab[ciInitStatusReplySize] = {
        0x01, 0x41, 0x00, 0x00, 0x90, 0x41, 0x00, 0x00, 0x40, 0x41, 0x00, 0x00, 0xA0, 0x40, 0x00, 0x00,
        0xA0, 0x40, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4A, 0x4B, 0x4C, 0x43, 0x48,
        0x49, 0x50, 0x2D, 0x37, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0xE0, 0x80};
    // clang-format on
    ASSERT_TRUE(IsValidAnswer(cab, sizeof cab, ceGetInitStatus));
    const SInitStatusReply s = SInitStatusReply::Decode(cab);
    EXPECT_EQ(s.flDiag18, 18.0f);
    EXPECT_EQ(s.flDiag12, 12.0f);
    EXPECT_EQ(s.flDiag5, 5.0f);
    EXPECT_EQ(s.flDiag5Analog, 5.0f);
    EXPECT_EQ(std::string(s.szFirmwareVersion.data(), 12), "ABCDEFGHIJKL");
    EXPECT_EQ(HWText(s.szChipID), "CHIP-7");
    EXPECT_EQ(s.uiReady, 1u);
}
