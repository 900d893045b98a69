#pragma once
// The requests of the user interface's UDP request server (port 1337), declared once for the
// server's handlers, the client functions (udpclientfunctions.h) and the Python module.
//
// Datagram: int32 request id, uint32 payload length, payload; little-endian. Arguments travel
// packed in the order declared, without padding: scalars as their bytes, a bool as one byte 0 or
// 1, a record as its raw bytes. A final std::string is a text without terminator that takes the
// rest of the payload. Queries (TQueryDecl) are answered with the raw bytes of their reply type.

#include "hardware/hwprocess.h"
#include "hardware/hwstate.h"
#include "linux/requestprotocol.h"
#include "linux/udppayload.h"
#include "records/operenums.h"
#include "records/operparameters.h"
#include "records/operstatus.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <tuple>

namespace NUIRequest {

// The server's port on 127.0.0.1.
constexpr int ciPort = 1337;

enum EReqID : int32_t {
    ceGetHWState = 0,
    ceSetConfig = 1,
    ceSetTempTarget = 2,
    ceOpenValve = 3,
    ceCloseValve = 4,
    ceSetLEDColor = 5,
    ceSetTempControl = 6,
    ceSetBlockTempCal = 7,
    ceSetInletTempCal = 8,
    ceSetPressureCal = 9,
    ceSetSimSampleVolume = 10,
    ceSetSimInletPressure = 11,
    ceDownloadPCBSoftware = 12,
    ceSetValvesAndWaitTime = 13,
    ceSetValvesAndWaitPressure = 14,
    ceSetValvesAndWaitEvac = 15,
    ceHWIsOperationActive = 16,
    ceHWIsTemperatureStable = 17,
    ceGetOperationStatus = 18,
    ceCancelOperation = 19,
    ceResumeOperation = 20,
    ceSkipOperationWait = 21,
    ceStartAnalysis = 22,
    ceStartVolumeCalibration = 23,
    ceStartInsertMeasurement = 24,
    ceHWTempCalibration = 25,
    ceHWPressCalibration = 26,
    ceOtherOperation = 27,
    ceScriptOperation = 28,
    ceSkipScriptTermination = 29,
    ceSetIdlePurge = 30,
    ceSetPurgeFlowInfo = 31,
    ceCancelIdlePurges = 32,
    ceSetDiagnosticLog = 33,
    ceSetScriptStatus = 34,
    ceNotifyAnalysisSeen = 35,
    ceNotifyMessageShown = 36
};

// A query without arguments whose answer is the sizeof(R) raw bytes of an R.
template <int ID, class R> struct TQueryDecl : TRequestDecl<ID> { using TReply = R; };

// The hardware interface's state; any reply at all also says the server is ready.
using TGetHWState = TQueryDecl<ceGetHWState, SHWState>;
using TSetConfig = TRequestDecl<ceSetConfig, bool, float>;                   // 100 cm³ chamber, default °C
using TSetTempTarget = TRequestDecl<ceSetTempTarget, float>;                 // °C
using TOpenValve = TRequestDecl<ceOpenValve, int32_t>;                       // EValve; others are ignored
using TCloseValve = TRequestDecl<ceCloseValve, int32_t>;                     // EValve; others are ignored
using TSetLEDColor = TRequestDecl<ceSetLEDColor, uint8_t, uint8_t, uint8_t>; // red, green, blue
using TSetTempControl = TRequestDecl<ceSetTempControl, float, uint16_t>;     // A, fan setting
// Slope, raw and calibrated value of a calibration point.
using TSetBlockTempCal = TRequestDecl<ceSetBlockTempCal, float, float, float>;
using TSetInletTempCal = TRequestDecl<ceSetInletTempCal, float, float, float>;
using TSetPressureCal = TRequestDecl<ceSetPressureCal, float, float, float>;
using TSetSimSampleVolume = TRequestDecl<ceSetSimSampleVolume, float>;         // cm³
using TSetSimInletPressure = TRequestDecl<ceSetSimInletPressure, float>;       // psia
using TDownloadPCBSoftware = TRequestDecl<ceDownloadPCBSoftware, std::string>; // firmware file path
using TSetValvesAndWaitTime = TRequestDecl<ceSetValvesAndWaitTime, CHWProcess::SWaitTime>;
using TSetValvesAndWaitPressure = TRequestDecl<ceSetValvesAndWaitPressure, CHWProcess::SWaitPressure>;
using TSetValvesAndWaitEvac = TRequestDecl<ceSetValvesAndWaitEvac, CHWProcess::SWaitEvac>;
using THWIsOperationActive = TQueryDecl<ceHWIsOperationActive, bool>;
using THWIsTemperatureStable = TQueryDecl<ceHWIsTemperatureStable, bool>;
using TGetOperationStatus = TQueryDecl<ceGetOperationStatus, NOperation::SStatus>;
using TCancelOperation = TRequestDecl<ceCancelOperation>; // the user's cancel
using TResumeOperation = TRequestDecl<ceResumeOperation>;
using TSkipOperationWait = TRequestDecl<ceSkipOperationWait>;
using TStartAnalysis = TRequestDecl<ceStartAnalysis, NOperation::SAnalysisParameters>;
using TStartVolumeCalibration =
    TRequestDecl<ceStartVolumeCalibration, NOperation::SVolumeCalibrationParameters>;
using TStartInsertMeasurement =
    TRequestDecl<ceStartInsertMeasurement, NOperation::SInsertMeasurementParameters>;
using THWTempCalibration = TRequestDecl<ceHWTempCalibration, uint32_t, ETempChannel>; // operation id
using THWPressCalibration = TRequestDecl<ceHWPressCalibration, uint32_t>;             // operation id
// Operation id, NOperation::EOtherOperation as int32 (values outside the enumeration are ignored).
using TOtherOperation = TRequestDecl<ceOtherOperation, uint32_t, int32_t>;
using TScriptOperation = TRequestDecl<ceScriptOperation, uint32_t, std::string>; // operation id, path
using TSkipScriptTermination = TRequestDecl<ceSkipScriptTermination>;
using TSetIdlePurge = TRequestDecl<ceSetIdlePurge, NOperation::SIdlePurgeParameters>;
using TSetPurgeFlowInfo = TRequestDecl<ceSetPurgeFlowInfo, float>; // required temperature, °C
using TCancelIdlePurges = TRequestDecl<ceCancelIdlePurges>;
using TSetDiagnosticLog = TRequestDecl<ceSetDiagnosticLog, bool, std::string>; // manual log on, path
using TSetScriptStatus = TRequestDecl<ceSetScriptStatus, std::string>;         // status text
using TNotifyAnalysisSeen = TRequestDecl<ceNotifyAnalysisSeen>;
using TNotifyMessageShown = TRequestDecl<ceNotifyMessageShown, bool>;

// The bytes of a request's arguments before its text, if it has one.
template <class... A> constexpr size_t FixedBytesOf(const std::tuple<A...> *) {
    return ((NUDPPayload::IsText<A> ? 0 : sizeof(A)) + ... + size_t(0));
}
template <class TReq> constexpr size_t FixedPayloadBytes() {
    return FixedBytesOf(static_cast<const typename TReq::TArgs *>(nullptr));
}

static_assert(FixedPayloadBytes<TSetConfig>() == 5 && FixedPayloadBytes<TSetLEDColor>() == 3 &&
                  FixedPayloadBytes<TSetTempControl>() == 6 && FixedPayloadBytes<TSetPressureCal>() == 12 &&
                  FixedPayloadBytes<TSetValvesAndWaitTime>() == 16 &&
                  FixedPayloadBytes<TSetValvesAndWaitPressure>() == 16 &&
                  FixedPayloadBytes<TSetValvesAndWaitEvac>() == 16 &&
                  FixedPayloadBytes<TStartAnalysis>() == 264 &&
                  FixedPayloadBytes<TStartVolumeCalibration>() == 48 &&
                  FixedPayloadBytes<TStartInsertMeasurement>() == 176 &&
                  FixedPayloadBytes<THWTempCalibration>() == 6 && FixedPayloadBytes<TOtherOperation>() == 8 &&
                  FixedPayloadBytes<TScriptOperation>() == 4 && FixedPayloadBytes<TSetIdlePurge>() == 24 &&
                  FixedPayloadBytes<TSetDiagnosticLog>() == 1 && FixedPayloadBytes<TSetScriptStatus>() == 0,
              "the payload layouts of the user interface's requests");
static_assert(sizeof(TGetHWState::TReply) == 236 && sizeof(TGetOperationStatus::TReply) == 236 &&
                  sizeof(THWIsOperationActive::TReply) == 1,
              "the reply sizes of the user interface's queries");

} // namespace NUIRequest
