#pragma once
// The requests of the operation process and of the idle process (COperProcess), with the types
// of their arguments in the order they travel. Handlers and senders are both made from these.
// Ids 0 to 9 go to the operation process, 10 to 12 to the idle process.

#include "base/cstr.h"
#include "linux/requestprotocol.h"
#include "records/operenums.h"
#include "records/operparameters.h"

#include <cstdint>

namespace NOperProcessRequest {

enum EReqID : int32_t {
    ceCancel = 0,
    ceResume = 1,
    ceSkipWait = 2,
    ceStartAnalysis = 3,
    ceStartVolumeCalibration = 4,
    ceStartInsertMeasurement = 5,
    ceHWTempCalibration = 6,
    ceHWPressCalibration = 7,
    ceOtherOperation = 8,
    ceScriptOperation = 9,
    ceSetIdlePurge = 10,
    ceCancelIdlePurges = 11,
    ceEnableIdleOps = 12
};

// From the user (true) or the hardware (false), with the hardware's reason ("" for none).
using TCancel = TRequestDecl<ceCancel, bool, CStr>;
using TResume = TRequestDecl<ceResume>;
using TSkipWait = TRequestDecl<ceSkipWait>;
using TStartAnalysis = TRequestDecl<ceStartAnalysis, NOperation::SAnalysisParameters>;
using TStartVolumeCalibration =
    TRequestDecl<ceStartVolumeCalibration, NOperation::SVolumeCalibrationParameters>;
using TStartInsertMeasurement =
    TRequestDecl<ceStartInsertMeasurement, NOperation::SInsertMeasurementParameters>;
using THWTempCalibration = TRequestDecl<ceHWTempCalibration, uint32_t, ETempChannel>; // id, channel
using THWPressCalibration = TRequestDecl<ceHWPressCalibration, uint32_t>;             // id
using TOtherOperation = TRequestDecl<ceOtherOperation, uint32_t, NOperation::EOtherOperation>;
using TScriptOperation = TRequestDecl<ceScriptOperation, uint32_t, CStr>; // id, script path
using TSetIdlePurge = TRequestDecl<ceSetIdlePurge, NOperation::SIdlePurgeParameters>;
using TCancelIdlePurges = TRequestDecl<ceCancelIdlePurges>;
using TEnableIdleOps = TRequestDecl<ceEnableIdleOps, bool>;

} // namespace NOperProcessRequest
