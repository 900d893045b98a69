#include "bytes.h"
#include "hardware/hwstate.h"

#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

// The record is also the hardware-state reply of the user interface and a Python class: its
// bytes are a wire format. Sizes and offsets are pinned by static_asserts beside the record.
TEST(HWState, DefaultRecordHasExactlyTheseBytes) {
    // clang-format off
    const unsigned char cabGolden[236] = {
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC8, 0x41, 0x00, 0x00, 0x00, 0x00,
        0x00, 0x00, 0xC8, 0x41, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC8, 0x41, 0x00, 0x00, 0xC8, 0x41,
        0x00, 0x00, 0xC8, 0x41, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xA0, 0x41, 0x00, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0x90, 0x41, 0x00, 0x00, 0x40, 0x41, 0x00, 0x00, 0xA0, 0x40,
        0x00, 0x00, 0xA0, 0x40, 0x00, 0x00, 0xC0, 0x41, 0x66, 0x66, 0x46, 0x40, 0x00, 0x00, 0x00, 0x00,
        0x44, 0x45, 0x4D, 0x4F, 0x20, 0x56, 0x45, 0x52, 0x00, 0x00, 0x00, 0x00, 0x43, 0x48, 0x49, 0x50,
        0x20, 0x49, 0x44, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0xA0, 0x41,
    };
    // clang-format on
    // Worked out field by field from the defaults with python3's struct.pack('<f', ...).
    const SHWState s;
    EXPECT_EQ(BytesOf(s), std::string(reinterpret_cast<const char *>(cabGolden), sizeof cabGolden));
}

TEST(HWState, BoardTextsAreBoundedCopiesOfTwelveCharacters) {
    struct SCase {
        std::string szIn;
        std::string szStored; // all 12 bytes
        std::string szRead;
    };
    const SCase acCases[] = {
        {"EMU 1.00", std::string("EMU 1.00\0\0\0\0", 12), "EMU 1.00"},
        {"ABCDEFGHIJKL", "ABCDEFGHIJKL", "ABCDEFGHIJKL"}, // all used: no terminator
        {"ABCDEFGHIJKLMNO", "ABCDEFGHIJKL", "ABCDEFGHIJKL"},
        {std::string("AB\0CD", 5), std::string("AB\0\0\0\0\0\0\0\0\0\0", 12), "AB"},
        {"", std::string(12, '\0'), ""},
    };
    for (const SCase &c : acCases) {
        SHWState s;
        SetHWText(s.szFirmwareVersion, c.szIn);
        EXPECT_EQ(std::string(s.szFirmwareVersion.data(), 12), c.szStored) << c.szIn;
        EXPECT_EQ(HWText(s.szFirmwareVersion), c.szRead) << c.szIn;
        // The text ends at its own field: the chip id behind it is untouched.
        EXPECT_EQ(HWText(s.szChipID), "CHIP ID");
    }
}

TEST(HWState, DownloadStatusKeepsAtMost63BytesAndAZero) {
    struct SCase {
        std::string szIn;
        std::string szRead;
    };
    const std::string sz63(63, 'x');
    const std::string szUmlauts = std::string(62, 'a') + "\xC3\xA4"; // "ä" would straddle byte 63
    const SCase acCases[] = {
        {"Programming.", "Programming."},
        {sz63, sz63},
        {std::string(80, 'y'), std::string(63, 'y')},
        {szUmlauts, std::string(62, 'a')},
        {std::string(61, 'a') + "\xC3\xA4" + "b", std::string(61, 'a') + "\xC3\xA4"},
    };
    for (const SCase &c : acCases) {
        SHWState s;
        s.szPCBDownloadStatus.fill('z');
        SetHWText(s.szPCBDownloadStatus, c.szIn);
        EXPECT_EQ(HWText(s.szPCBDownloadStatus), c.szRead) << c.szIn.size();
        EXPECT_EQ(s.szPCBDownloadStatus[63], '\0');
        for (size_t i = c.szRead.size(); i < 64; ++i)
            EXPECT_EQ(s.szPCBDownloadStatus[i], '\0') << i;
    }
}

// The hardware state as the user interface's query receives it: flag bytes that are neither 0 nor 1
// read as true, and no byte is read as a bool on the way (the sanitizer build reports one).
TEST(HWState, DecoderTakesAnyNonZeroFlagByteAsTrue) {
    for (char cFlag : {'\x02', '\xFF'}) {
        const std::string sz(sizeof(SHWState), cFlag);
        SHWState s;
        ASSERT_TRUE(DecodeRecord(sz.data(), sz.size(), s));
        for (bool f : s.afValveOpen)
            EXPECT_TRUE(f);
        EXPECT_TRUE(s.fIs100cm3 && s.fIsInit && s.fIsHardwareError && s.fIsHardwareFatalError &&
                    s.fPCBDownloadInProgress && s.fPressureSwitchPresent && s.fPressureSwitchFlow &&
                    s.fAllowTempCtrl && s.fIsTempControlActive);
        EXPECT_EQ(s.ubConfigCount, static_cast<uint8_t>(cFlag));
        const uint16_t cuiBoth = static_cast<uint16_t>(static_cast<uint8_t>(cFlag) * 0x0101);
        EXPECT_EQ(s.uiStatusReplies, cuiBoth);
        EXPECT_EQ(s.uiValvesTakenAt, cuiBoth);
        EXPECT_EQ(s.ubValveTries, static_cast<uint8_t>(cFlag));
    }
    const SHWState sDefault;
    SHWState s;
    ASSERT_TRUE(DecodeRecord(BytesOf(sDefault).data(), sizeof sDefault, s));
    EXPECT_EQ(BytesOf(s), BytesOf(sDefault));
    EXPECT_FALSE(DecodeRecord(std::string(235, '\x02').data(), 235, s));
    EXPECT_EQ(BytesOf(s), BytesOf(sDefault));
}

// Valves taken by a command: the reading that stood and the command's tries are noted only when
// they change the record's valves; states it shows already leave both, whatever the tries.
TEST(HWState, TakenValvesNoteTheReadingAndTheTriesOnlyWhenTheyChange) {
    struct SCase {
        const char *szName;
        TValveStates afStates;
        uint8_t ubTries;
        uint16_t uiTakenAt; // then
        uint8_t ubTriesThen;
    };
    const TValveStates cafHeld = {true, false, true, false, true, false};
    const TValveStates cafOther = {false, false, false, true, false, true};
    const SCase acCases[] = {
        {"other states at the first try", cafOther, 1, 65535, 1},
        {"other states at the third try", cafOther, 3, 65535, 3},
        {"one valve more", {true, false, true, false, true, true}, 2, 65535, 2},
        {"the states held", cafHeld, 1, 7, 4},
        {"the states held, tried twice", cafHeld, 2, 7, 4},
    };
    for (const SCase &c : acCases) {
        SCOPED_TRACE(c.szName);
        SHWState s;
        s.afValveOpen = cafHeld;
        s.uiStatusReplies = 65535;
        s.uiValvesTakenAt = 7;
        s.ubValveTries = 4;
        TimeValvesTaken(s, 5);
        TakeValves(s, c.afStates, c.ubTries);
        EXPECT_EQ(s.afValveOpen, c.afStates);
        EXPECT_EQ(s.uiValvesTakenAt, c.uiTakenAt);
        EXPECT_EQ(s.ubValveTries, c.ubTriesThen);
        EXPECT_EQ(s.uiStatusReplies, 65535);
        // A change is timed anew, by the query of the reading after it.
        EXPECT_EQ(s.uiValvesLastTryBeforeMs, c.uiTakenAt != 7 ? 65535 : 5);
    }
}

// The timing of the query after the valves is capped at the field's "so long or longer".
TEST(HWState, TheQueryAfterTheValvesIsTimedUpToTheFieldsLongest) {
    const struct {
        uint32_t uiMs;
        uint16_t uiField;
    } aCases[] = {{0, 0}, {65534, 65534}, {65535, 65535}, {100000, 65535}};
    for (const auto &c : aCases) {
        SHWState s;
        TimeValvesTaken(s, c.uiMs);
        EXPECT_EQ(s.uiValvesLastTryBeforeMs, c.uiField) << c.uiMs;
    }
}
