/*
 * Turns messages for the instrument board into bytes and the board's bytes back into values.
 * Outgoing, an Args function packs the arguments and Frame adds start byte, id and checksum.
 * Incoming, IsValidAnswer recomputes that checksum and has to pass first, because the Decode
 * functions check nothing themselves. Numbers are put together by shifts, so the byte order on the
 * line does not depend on the machine.
 */
#include "hardware/boardprotocol.h"

#include <algorithm>
#include <cstring>

namespace NBoardProtocol {
namespace {

// The bit of each valve, in EValve order.
constexpr uint8_t caubValveBit[ceValveNum] = {0x80, 0x08, 0x10, 0x40, 0x20, 0x04};

uint32_t U32At(const unsigned char *pch) {
    // The top byte is widened before its shift: as a promoted int, a value from 0x80 up would be
    // shifted into the sign bit.
    return pch[0] | pch[1] << 8 | pch[2] << 16 | static_cast<uint32_t>(pch[3]) << 24;
}

float FloatAt(const unsigned char *pch) {
    const uint32_t ui = U32At(pch);
    float fl;
    // Copying the bits avoids an aliased or misaligned read through a float pointer: 00 00 80 3F
    // gives 0x3F800000, which is 1.0.
    std::memcpy(&fl, &ui, sizeof fl);
    return fl;
}

// The type of the argument sets how many bytes go out, so callers must pass the exact width: a
// uint16_t 0x1234 appends 34 12.
template <class T> void AppendLittleEndian(std::string &rsz, T ui) {
    for (size_t i = 0; i < sizeof ui; ++i)
        rsz.push_back(static_cast<char>(ui >> 8 * i & 0xFF));
}

} // namespace

uint16_t Checksum(const void *pData, size_t uiSize) {
    const auto *pch = static_cast<const unsigned char *>(pData);
    uint16_t uiCrc = 0;
    for (size_t i = 0; i < uiSize; ++i) {
        // Each byte enters at the top and is shifted out highest bit first. The single byte 0x01
        // starts as 0x0100, reaches 0x8000 after seven shifts, and the eighth leaves 0x8005.
        uiCrc ^= static_cast<uint16_t>(pch[i] << 8);
        for (int iBit = 0; iBit < 8; ++iBit)
            uiCrc = (uiCrc & 0x8000) ? static_cast<uint16_t>(uiCrc << 1) ^ 0x8005
                                     : static_cast<uint16_t>(uiCrc << 1);
    }
    return uiCrc;
}

std::string Frame(EMessageID eID, const std::string &cszArgs) {
    std::string sz{static_cast<char>(ceStartID), static_cast<char>(eID)};
    sz += cszArgs;
    // The checksum is computed over start byte, id and arguments before anything is appended. The
    // status query without arguments becomes 01 40 80 07, from the checksum 0x0780.
    AppendLittleEndian(sz, Checksum(sz.data(), sz.size()));
    return sz;
}

bool IsValidAnswer(const unsigned char *pAnswer, size_t uiSize, uint8_t ubID) {
    // The size test comes first: below 2, uiSize - 2 would wrap round and the checksum would run
    // far past the buffer.
    if (uiSize < 4 || pAnswer[0] != ceStartID || pAnswer[1] != ubID)
        return false;
    const uint16_t uiCrc = Checksum(pAnswer, uiSize - 2);
    return pAnswer[uiSize - 2] == (uiCrc & 0xFF) && pAnswer[uiSize - 1] == (uiCrc >> 8);
}

uint8_t ValveMask(const TValveStates &cafOpen) {
    uint8_t ubMask = 0;
    for (int e = 0; e < ceValveNum; ++e)
        if (cafOpen[e])
            ubMask |= caubValveBit[e];
    return ubMask;
}

// Bits that belong to no valve (0x01 and 0x02) are ignored, so 0xFF decodes to all valves open and
// encodes again as 0xFC.
TValveStates ValvesFromMask(uint8_t ubMask) {
    TValveStates af;
    for (int e = 0; e < ceValveNum; ++e)
        af[e] = (ubMask & caubValveBit[e]) != 0;
    return af;
}

// Built by count because a "\0" literal would end at its first byte and give an empty string.
std::string ConfigArgs() { return std::string(1, '\0'); }

std::string ValvesArgs(const TValveStates &cafOpen) {
    return std::string(1, static_cast<char>(ValveMask(cafOpen)));
}

std::string LEDArgs(uint8_t ubRed, uint8_t ubGreen, uint8_t ubBlue) {
    return {static_cast<char>(ubRed), static_cast<char>(ubGreen), static_cast<char>(ubBlue)};
}

// Six bytes, the current first: 1.0 and 300 give 00 00 80 3F 2C 01.
std::string TempControlArgs(float flCurrent, uint16_t uiFanSpeed) {
    uint32_t ui;
    std::memcpy(&ui, &flCurrent, sizeof ui);
    std::string sz;
    AppendLittleEndian(sz, ui);
    AppendLittleEndian(sz, uiFanSpeed);
    return sz;
}

// Offsets count from the start of the whole answer: fields begin at 2, after start byte and id,
// and end at 53, before the checksum.
SStatusReply SStatusReply::Decode(const unsigned char (&cab)[ciStatusReplySize]) {
    SStatusReply s;
    s.uiFanSpeedHz = U32At(cab + 2);
    s.flBlockOhms = FloatAt(cab + 6);
    s.flInletOhms = FloatAt(cab + 10);
    s.flHeatSinkTemp = FloatAt(cab + 14);
    s.flFastVolts = FloatAt(cab + 18);
    s.flSmoothVolts = FloatAt(cab + 22);
    s.flAirTemp = FloatAt(cab + 26);
    s.flPeltierVoltage = FloatAt(cab + 30);
    s.flPeltierCurrent = FloatAt(cab + 34);
    std::copy_n(cab + 38, 3, s.aubStatus);
    s.ubValveMask = cab[41];
    s.flVoltIn = FloatAt(cab + 42);
    s.flCurrentIn = FloatAt(cab + 46);
    s.ulSysTick = U32At(cab + 50);
    return s;
}

SInitStatusReply SInitStatusReply::Decode(const unsigned char (&cab)[ciInitStatusReplySize]) {
    SInitStatusReply s;
    s.flDiag18 = FloatAt(cab + 2);
    s.flDiag12 = FloatAt(cab + 6);
    s.flDiag5 = FloatAt(cab + 10);
    s.flDiag5Analog = FloatAt(cab + 14);
    // The offsets leave 12 bytes for each of the two texts (18 to 29 and 30 to 41), so the size of
    // TPCBStr must agree with them.
    std::copy_n(cab + 18, s.szFirmwareVersion.size(), s.szFirmwareVersion.begin());
    std::copy_n(cab + 30, s.szChipID.size(), s.szChipID.begin());
    s.uiReady = U32At(cab + 42);
    return s;
}

} // namespace NBoardProtocol
