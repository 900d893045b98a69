#pragma once
// The numbers of a request argument checked before it is sent: the analysis control program
// drops a request that carries a float which is not finite (a wait on a NaN limit would never
// end), so such an argument raises ValueError instead of being sent to no effect. Each names
// the value it refuses.

#include "hardware/hwprocess.h"
#include "records/operparameters.h"

namespace NI4720 {

void CheckFinite(float fl);
void CheckFinite(const CHWProcess::SWaitPressure &c);
void CheckFinite(const CHWProcess::SWaitEvac &c);
void CheckFinite(const NOperation::SAnalysisParameters &c);
void CheckFinite(const NOperation::SVolumeCalibrationParameters &c);
void CheckFinite(const NOperation::SInsertMeasurementParameters &c);
void CheckFinite(const NOperation::SIdlePurgeParameters &c);
// Arguments of other types hold no float.
template <class T> void CheckFinite(const T &) {}

} // namespace NI4720
