#pragma once
// SHWState: the instrument's hardware state in the shared-memory block of the hardware interface
// process, which keeps it current. The same 236 bytes are the reply of the user interface's
// hardware-state request and a class of the Python module: the layout below is a wire format,
// pinned field by field. Little-endian, natural alignment, reserved bytes zero; pressures in
// psia unless gauge, temperatures in degrees Celsius.

#include "hardware/valve.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

struct SHWState {
    using TValveStates = ::TValveStates;
    // Board texts: not terminated when all 12 characters are used.
    using TPCBStr = std::array<char, 12>;
    // Zero-terminated: at most 63 bytes of text.
    using TPODStatusString = std::array<char, 64>;

    float flPressure = 0.0f;       // selected channel, smooth or fast
    float flFastPressure = 0.0f;   // calibrated
    float flSmoothPressure = 0.0f; // calibrated
    float flPressureVolts = 0.0f;  // raw transducer voltage of the smooth channel, V
    float flGaugePressure = 0.0f;  // smooth pressure minus flLastP0, psi; 0 while flLastP0 is 0
    float flLastP0 = 0.0f;         // last measured ambient pressure
    float flBlockTemp = 25.0f;
    float flBlockOhms = 0.0f;
    float flInletTemp = 25.0f; // valve block
    float flInletOhms = 0.0f;
    float flAirTemp = 25.0f;
    float flCPUTemp = 25.0f; // the controller running this program
    float flHeatSinkTemp = 25.0f;
    float flHeaterCurrent = 0.0f; // last thermoelectric current commanded, A
    float flPeltierVoltage = 0.0f;
    float flPeltierCurrent = 0.0f;
    TValveStates afValveOpen = {};
    // Valid readings of the board taken, wrapping after 65535; unchanged while it does not answer,
    // so that a reader can tell a new reading from the last one kept.
    uint16_t uiStatusReplies = 0;
    uint32_t uiFanSpeedHz = 0;
    uint16_t uiFanSpeedSet = 0; // last fan speed commanded
    uint8_t ubStatus1 = 0;      // board status and error bytes
    uint8_t ubStatus2 = 0;
    uint8_t ubStatus3 = 0;
    uint8_t ubLEDRed = 0; // last LED levels sent
    uint8_t ubLEDGreen = 0;
    uint8_t ubLEDBlue = 0;
    bool fIs100cm3 = false;
    // The tries of the valve command whose change set uiValvesTakenAt: 1 when its first try was
    // acknowledged; more when tries were missed, the board having taken the valves at any of them
    // (a lost frame and a lost acknowledgement look the same), so the moment is uncertain by the
    // whole retry; 0 when they changed without a command of ours to time them (the board
    // restarted, or took a command at tries that ended in the loss), and at first.
    uint8_t ubValveTries = 0;
    // The count of readings (uiStatusReplies) that stood when the board's valves last changed: a
    // valve command that moved them, or a reply after a missed try that shows other valves than
    // the board was told (it restarted). The reading with this count was made before the board had
    // them, every other one after. A command that repeats the states it holds leaves it, and
    // ubValveTries.
    uint16_t uiValvesTakenAt = 0;
    float flDefaultTemp = 20.0f;
    bool fIsInit = false;      // a configuration has been applied
    uint8_t ubConfigCount = 0; // configurations applied, wrapping after 255
    bool fIsHardwareError = false;
    bool fIsHardwareFatalError = false; // the serial link set-up failed
    bool fPCBDownloadInProgress = false;
    TPODStatusString szPCBDownloadStatus = {};
    uint8_t ubReserved161 = 0;
    // When the board took the valves that set uiValvesTakenAt, as the hardware process timed the
    // query of the reading after them (count uiValvesTakenAt + 1): ms from the valve command's last
    // try going out to that query, whatever kept the query back (65535: so long or longer, or not
    // known, as at a restart or before that query). A board takes a command as it receives it: at
    // that try when the command took one, at any of them after missed tries.
    uint16_t uiValvesLastTryBeforeMs = 65535;
    float flDiag18 = 18.0f; // board supplies as reported at start-up, V
    float flDiag12 = 12.0f;
    float flDiag5 = 5.0f;
    float flDiag5Analog = 5.0f;
    float flVoltIn = 24.0f; // board input
    float flCurrentIn = 3.1f;
    uint32_t ulSysTick = 0;
    TPCBStr szFirmwareVersion = {'D', 'E', 'M', 'O', ' ', 'V', 'E', 'R'};
    TPCBStr szChipID = {'C', 'H', 'I', 'P', ' ', 'I', 'D'};
    bool fPressureSwitchPresent = false;
    bool fPressureSwitchFlow = true; // also when no switch is fitted
    std::array<uint8_t, 2> aubReserved218 = {};
    uint32_t uiPressureSwitchPeriod = 0; // PWM of the switch threshold, ns
    uint32_t uiPressureSwitchDutyCycle = 0;
    // Written in place by whichever process asks for temperature control.
    bool fAllowTempCtrl = true;
    bool fIsTempControlActive = false;
    std::array<uint8_t, 2> aubReserved230 = {};
    float flTempControlTarget = 20.0f;
};

// The board texts: a bounded copy of at most 12 characters, stopping at a zero byte, zero-filled.
void SetHWText(SHWState::TPCBStr &raText, const std::string &cszText);
std::string HWText(const SHWState::TPCBStr &caText);
// The download status: at most 63 bytes, cut at a character boundary, then a zero byte.
void SetHWText(SHWState::TPODStatusString &raText, const std::string &cszText);
std::string HWText(const SHWState::TPODStatusString &caText);

// The record once the hardware has taken cafStates by a valve command of ubTries tries: when they
// differ from its valves, the reading that stands (uiValvesTakenAt) and the tries are noted.
void TakeValves(SHWState &r, const TValveStates &cafStates, uint8_t ubTries);
// The record's valves changed without a command of ours to time them (the board restarted): the
// reading that stands is noted, with no tries and no timing.
void NoteOtherValves(SHWState &r);
// The record of the reading after the valves were taken: its query came uiLastTryBeforeMs after the
// valve command's last try went out (capped at the field's "so long or longer").
void TimeValvesTaken(SHWState &r, uint32_t uiLastTryBeforeMs);

// The record out of bytes from outside (the UDP reply of the hardware-state request): false when
// fewer than 236; every flag is set from "its byte is not 0" (base/rawrecord.h).
bool DecodeRecord(const char *pch, size_t uiSize, SHWState &r);

static_assert(sizeof(bool) == 1 && sizeof(float) == 4, "the record's flags are bytes and its reals 32-bit");
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the record's bytes are its wire form");
static_assert(sizeof(SHWState) == 236, "SHWState is a 236-byte wire format");
static_assert(offsetof(SHWState, flPressure) == 0);
static_assert(offsetof(SHWState, flFastPressure) == 4);
static_assert(offsetof(SHWState, flSmoothPressure) == 8);
static_assert(offsetof(SHWState, flPressureVolts) == 12);
static_assert(offsetof(SHWState, flGaugePressure) == 16);
static_assert(offsetof(SHWState, flLastP0) == 20);
static_assert(offsetof(SHWState, flBlockTemp) == 24);
static_assert(offsetof(SHWState, flBlockOhms) == 28);
static_assert(offsetof(SHWState, flInletTemp) == 32);
static_assert(offsetof(SHWState, flInletOhms) == 36);
static_assert(offsetof(SHWState, flAirTemp) == 40);
static_assert(offsetof(SHWState, flCPUTemp) == 44);
static_assert(offsetof(SHWState, flHeatSinkTemp) == 48);
static_assert(offsetof(SHWState, flHeaterCurrent) == 52);
static_assert(offsetof(SHWState, flPeltierVoltage) == 56);
static_assert(offsetof(SHWState, flPeltierCurrent) == 60);
static_assert(offsetof(SHWState, afValveOpen) == 64 && sizeof(SHWState::TValveStates) == 6);
static_assert(offsetof(SHWState, uiStatusReplies) == 70);
static_assert(offsetof(SHWState, uiFanSpeedHz) == 72);
static_assert(offsetof(SHWState, uiFanSpeedSet) == 76);
static_assert(offsetof(SHWState, ubStatus1) == 78);
static_assert(offsetof(SHWState, ubStatus2) == 79);
static_assert(offsetof(SHWState, ubStatus3) == 80);
static_assert(offsetof(SHWState, ubLEDRed) == 81);
static_assert(offsetof(SHWState, ubLEDGreen) == 82);
static_assert(offsetof(SHWState, ubLEDBlue) == 83);
static_assert(offsetof(SHWState, fIs100cm3) == 84);
static_assert(offsetof(SHWState, ubValveTries) == 85);
static_assert(offsetof(SHWState, uiValvesTakenAt) == 86);
static_assert(offsetof(SHWState, flDefaultTemp) == 88);
static_assert(offsetof(SHWState, fIsInit) == 92);
static_assert(offsetof(SHWState, ubConfigCount) == 93);
static_assert(offsetof(SHWState, fIsHardwareError) == 94);
static_assert(offsetof(SHWState, fIsHardwareFatalError) == 95);
static_assert(offsetof(SHWState, fPCBDownloadInProgress) == 96);
static_assert(offsetof(SHWState, szPCBDownloadStatus) == 97 && sizeof(SHWState::TPODStatusString) == 64);
static_assert(offsetof(SHWState, ubReserved161) == 161);
static_assert(offsetof(SHWState, uiValvesLastTryBeforeMs) == 162);
static_assert(offsetof(SHWState, flDiag18) == 164);
static_assert(offsetof(SHWState, flDiag12) == 168);
static_assert(offsetof(SHWState, flDiag5) == 172);
static_assert(offsetof(SHWState, flDiag5Analog) == 176);
static_assert(offsetof(SHWState, flVoltIn) == 180);
static_assert(offsetof(SHWState, flCurrentIn) == 184);
static_assert(offsetof(SHWState, ulSysTick) == 188);
static_assert(offsetof(SHWState, szFirmwareVersion) == 192 && sizeof(SHWState::TPCBStr) == 12);
static_assert(offsetof(SHWState, szChipID) == 204);
static_assert(offsetof(SHWState, fPressureSwitchPresent) == 216);
static_assert(offsetof(SHWState, fPressureSwitchFlow) == 217);
static_assert(offsetof(SHWState, aubReserved218) == 218);
static_assert(offsetof(SHWState, uiPressureSwitchPeriod) == 220);
static_assert(offsetof(SHWState, uiPressureSwitchDutyCycle) == 224);
static_assert(offsetof(SHWState, fAllowTempCtrl) == 228);
static_assert(offsetof(SHWState, fIsTempControlActive) == 229);
static_assert(offsetof(SHWState, aubReserved230) == 230);
static_assert(offsetof(SHWState, flTempControlTarget) == 232);
