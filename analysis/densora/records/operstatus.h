#pragma once
// SStatus: the state of the instrument's operations, one record in the shared-memory block of the
// operation process and one in that of the idle process (operations/sharedstatusprocess.h). The
// same 236 bytes are the reply of the user interface's status request and a class of the Python
// module: the layout below is a wire format, pinned field by field. Little-endian, natural
// alignment, reserved bytes zero. A default-constructed record holds the initial values of a fresh
// block.

#include "records/operenums.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace NOperation {

// Zero-terminated: at most 191 bytes of text.
using TPODStatusString = std::array<char, 192>;

struct SStatus {
    EOperation eOperation = ceIdle;
    EIdleOperation eIdleOperation = ceIdleDisabled;
    bool fIsTerminating = false;   // in the terminating sequence: a user's cancel is ignored
    bool fIsSuspended = false;     // waiting for the user to press Next
    bool fIsWaitingSkip = false;   // a wait that the user may skip is running
    bool fNeedsTermination = true; // a script operation runs the terminating sequence after the script
    int32_t iRun = 0;
    int32_t iRefPurge = -1;
    int32_t iRefPurgeNum = 0;
    int32_t iPurge = -1;
    int32_t iPurgeNum = 0;
    int32_t iCycle = -1;
    int32_t iCycleNum = 0;
    float flFractionComplete = 0.0f; // 0 to 1
    EError eError = ceNoError;
    TPODStatusString szStatus = {}; // written only through CSharedStatusProcess::SetStatusText
    std::array<uint8_t, 2> aubReserved234 = {};
};

// The status text: up to its zero byte, at most 192 bytes (a record from outside may lack it).
std::string StatusText(const SStatus &cs);

// The record out of bytes from outside: false when fewer than 236; every flag is set from "its
// byte is not 0" (base/rawrecord.h).
bool DecodeRecord(const char *pch, size_t uiSize, SStatus &r);

static_assert(sizeof(bool) == 1 && sizeof(float) == 4, "the record's flags are bytes and its reals 32-bit");
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the record's bytes are its wire form");
static_assert(sizeof(SStatus) == 236, "SStatus is a 236-byte wire format");
static_assert(offsetof(SStatus, eOperation) == 0 && sizeof(EOperation) == 2);
static_assert(offsetof(SStatus, eIdleOperation) == 2 && sizeof(EIdleOperation) == 2);
static_assert(offsetof(SStatus, fIsTerminating) == 4);
static_assert(offsetof(SStatus, fIsSuspended) == 5);
static_assert(offsetof(SStatus, fIsWaitingSkip) == 6);
static_assert(offsetof(SStatus, fNeedsTermination) == 7);
static_assert(offsetof(SStatus, iRun) == 8);
static_assert(offsetof(SStatus, iRefPurge) == 12);
static_assert(offsetof(SStatus, iRefPurgeNum) == 16);
static_assert(offsetof(SStatus, iPurge) == 20);
static_assert(offsetof(SStatus, iPurgeNum) == 24);
static_assert(offsetof(SStatus, iCycle) == 28);
static_assert(offsetof(SStatus, iCycleNum) == 32);
static_assert(offsetof(SStatus, flFractionComplete) == 36);
static_assert(offsetof(SStatus, eError) == 40 && sizeof(EError) == 2);
static_assert(offsetof(SStatus, szStatus) == 42);
static_assert(offsetof(SStatus, aubReserved234) == 234);

} // namespace NOperation
