#pragma once
// The requests that only the hardware interface on the instrument board serves, after the
// common ones of hwrequests.h.

#include "base/cstr.h"
#include "hardware/hwrequests.h"
#include "linux/requestprotocol.h"

namespace NHWRealRequest {

using TSetPressureChannel = TRequestDecl<NHWRequest::ciFirstOwnRequest, bool>; // smooth (or fast)
using TSetBlockTempCal = TRequestDecl<7, float, float, float>;                 // slope, raw, cal
using TSetInletTempCal = TRequestDecl<8, float, float, float>;                 // slope, raw, cal
using TSetPressureCal = TRequestDecl<9, float, float, float>;                  // slope, raw, cal
using TDownloadPCBSoftware = TRequestDecl<10, CStr>;                           // firmware file
using TSetFlowThresholdToDetect = TRequestDecl<11>;
using TSetFlowThresholdToAdjust = TRequestDecl<12>;

} // namespace NHWRealRequest
