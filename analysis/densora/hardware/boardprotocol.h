#pragma once
// The serial protocol of the instrument board: message ids, frames and their checksum, the
// answers and their checks, and the layouts of the two status replies.
//
// This side is the master. A frame is the start byte 0x01, the message id, the argument bytes
// and a CRC-16/UMTS over all of these, least significant byte first. The board answers a command
// with a 5-byte acknowledgement (start byte, the command's id, a status byte, checksum) and a
// query with a reply of fixed size that ends in the checksum of the bytes before it.

#include "hardware/hwstate.h"
#include "hardware/valve.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace NBoardProtocol {

enum EMessageID : uint8_t {
    ceGetInitStatus = 65,  // query: start-up status
    ceGetStatus = 64,      // query: live status
    ceSetConfig = 34,      // command: one argument byte, always 0
    ceSetValves = 36,      // command: the valve mask
    ceSetLED = 38,         // command: red, green, blue
    ceSetTempControl = 40, // command: TEC current (float), fan speed (uint16)
    ceResetToProgram = 85, // command: restart into the firmware loader; nothing is answered
    ceStartID = 1,         // the first byte of every frame, both ways
    ceSuccessID = 2        // the status byte of an acknowledgement of a command carried out
};

constexpr size_t ciAckSize = 5;
constexpr size_t ciStatusReplySize = 56;
constexpr size_t ciInitStatusReplySize = 48;

// CRC-16/UMTS: polynomial 0x8005, initial value 0, not reflected, no final XOR.
uint16_t Checksum(const void *pData, size_t uiSize);

// The whole frame of a message with its argument bytes.
std::string Frame(EMessageID eID, const std::string &cszArgs = std::string());

// An answer of the board to message ubID: start byte, id, and the checksum of all bytes before
// the last two in its last two bytes.
bool IsValidAnswer(const unsigned char *pAnswer, size_t uiSize, uint8_t ubID);

// Valve bits of the valve command and the status reply; a set bit means open.
uint8_t ValveMask(const TValveStates &cafOpen);
TValveStates ValvesFromMask(uint8_t ubMask);

// Argument bytes of the commands.
std::string ConfigArgs();
std::string ValvesArgs(const TValveStates &cafOpen);
std::string LEDArgs(uint8_t ubRed, uint8_t ubGreen, uint8_t ubBlue);
std::string TempControlArgs(float flCurrent, uint16_t uiFanSpeed);

// The reply to the status query, decoded.
struct SStatusReply {
    uint32_t uiFanSpeedHz = 0;
    float flBlockOhms = 0.0f;
    float flInletOhms = 0.0f;
    float flHeatSinkTemp = 0.0f;
    float flFastVolts = 0.0f;
    float flSmoothVolts = 0.0f;
    float flAirTemp = 0.0f;
    float flPeltierVoltage = 0.0f;
    float flPeltierCurrent = 0.0f;
    uint8_t aubStatus[3] = {}; // status and error bytes 1 to 3
    uint8_t ubValveMask = 0;
    float flVoltIn = 0.0f;
    float flCurrentIn = 0.0f;
    uint32_t ulSysTick = 0;

    // From a reply that passed IsValidAnswer.
    static SStatusReply Decode(const unsigned char (&cab)[ciStatusReplySize]);
};

// The reply to the start-up status query, decoded.
struct SInitStatusReply {
    float flDiag18 = 0.0f; // supplies, V
    float flDiag12 = 0.0f;
    float flDiag5 = 0.0f;
    float flDiag5Analog = 0.0f;
    SHWState::TPCBStr szFirmwareVersion = {}; // as received: zero-filled when shorter
    SHWState::TPCBStr szChipID = {};
    uint32_t uiReady = 0; // non-zero once the board has finished its own start-up

    static SInitStatusReply Decode(const unsigned char (&cab)[ciInitStatusReplySize]);
};

} // namespace NBoardProtocol
