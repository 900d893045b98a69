#pragma once
// The instrument's own units, which the base library's catalogue lacks. Each has one fixed choice
// with scale 1 and offset 0, so a value shows as stored, followed by its label from the
// instrument's string table. Each function builds its unit on the first call and returns the same
// process-wide object ever after.

#include "base/units.h"

const CUnits &fcn_UT_Volts();
const CUnits &fcn_UT_Resistance();
// Slope of the pressure calibration.
const CUnits &fcn_UT_PsiaPerVolt();
// Slope of the resistance-thermometer calibration.
const CUnits &fcn_UT_ResistanceSlope();
