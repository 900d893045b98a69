#pragma once
// The hardware simulator's own requests, after the common ones of hardware/hwrequests.h.

#include "base/cstr.h"
#include "hardware/hwrequests.h"
#include "linux/requestprotocol.h"

namespace NHWSimRequest {

using TSetSimTargetTemp = TRequestDecl<NHWRequest::ciFirstOwnRequest, float>;        // block, C
using TSetSimSampleVolume = TRequestDecl<NHWRequest::ciFirstOwnRequest + 1, float>;  // cm3
using TSetSimInletPressure = TRequestDecl<NHWRequest::ciFirstOwnRequest + 2, float>; // gas supply, psia
using TDownloadPCBSoftware = TRequestDecl<NHWRequest::ciFirstOwnRequest + 3, CStr>;  // firmware file
using TSetSimReferenceTemp = TRequestDecl<NHWRequest::ciFirstOwnRequest + 4, float>; // calibration, C

} // namespace NHWSimRequest
