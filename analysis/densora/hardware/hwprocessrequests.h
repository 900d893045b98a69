#pragma once
// The requests of the hardware process's pipe (CHWProcess), with the types of their arguments.
// Besides these the pipe carries the common unit, locale and time-zone updates, which the
// hardware process forwards to the hardware interface's process.

#include "base/cstr.h"
#include "hardware/diaglogcontroller.h"
#include "hardware/hwprocess.h"
#include "linux/requestprotocol.h"

#include <cstdint>

namespace NHWProcessRequest {

using TSetLEDState = TRequestDecl<CHWProcess::ceSetLEDState, CHWProcess::ELEDState>;
using TSetLEDError = TRequestDecl<CHWProcess::ceSetLEDError, bool>;
using TSetLEDColor = TRequestDecl<CHWProcess::ceSetLEDColor, uint8_t, uint8_t, uint8_t>; // red, green, blue
using TSetPurgeFlowInfo = TRequestDecl<CHWProcess::ceSetPurgeFlowInfo, float>;           // required, °C
using TSetTempControl = TRequestDecl<CHWProcess::ceSetTempControl, float, uint16_t>;     // A, fan setting
using TSetTempTarget = TRequestDecl<CHWProcess::ceSetTempTarget, float>;                 // °C
// A step: its record, then its number.
using TSetAndWaitTime = TRequestDecl<CHWProcess::ceSetAndWaitTime, CHWProcess::SWaitTime, uint32_t>;
using TSetAndWaitPressure =
    TRequestDecl<CHWProcess::ceSetAndWaitPressure, CHWProcess::SWaitPressure, uint32_t>;
using TSetAndWaitEvac = TRequestDecl<CHWProcess::ceSetAndWaitEvac, CHWProcess::SWaitEvac, uint32_t>;
using TCancelSetAndWait = TRequestDecl<CHWProcess::ceCancelSetAndWait, uint32_t>; // the stop's number
using TSetDiagnosticLog =
    TRequestDecl<CHWProcess::ceSetDiagnosticLog, CDiagLogController::EDiagLogState, CStr>; // state, file name

} // namespace NHWProcessRequest
