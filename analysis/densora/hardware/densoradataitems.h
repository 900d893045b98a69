#pragma once
// The instrument's data items: units, range, default and formats of the values that the hardware
// calibrations, the run-data tables and the Python module show and edit. Where minimum and maximum
// are both 0 a value has no range.

#include "base/dataitems.h"

ORV_DATA_ITEM(DPycSampleMass4720, double)
ORV_DATA_ITEM(DPycPressureVoltage, double)
ORV_DATA_ITEM(DPycPressureCalSlope, double)
ORV_DATA_ITEM(DPycPressureAbsLowCal, double)
ORV_DATA_ITEM(DPycPressureAbsHighCal, double)
ORV_DATA_ITEM(DPycPressureGaugeCheckCal, double)
ORV_DATA_ITEM(DPycPressureGaugeHighCal, double)
ORV_DATA_ITEM(DPycPressureAbsCheckCal, double)
ORV_DATA_ITEM(DPycPressureAbsExport, double)
ORV_DATA_ITEM(DPycPressureGaugeExport, double)
ORV_DATA_ITEM(DPycTemperatureExport, double)
ORV_DATA_ITEM(DPycVolumeExport, double)
ORV_DATA_ITEM(DPycTempResistance, double)
ORV_DATA_ITEM(DPycTempCalSlope, double)
ORV_DATA_ITEM(DPycTemperatureHighCal, double)
ORV_DATA_ITEM(DPycTemperatureLowCal, double)
ORV_DATA_ITEM(DPycTemperatureCheckCal, double)
ORV_DATA_ITEM(DPycPurgeCheckMinTemp, double)
ORV_DATA_ITEM(DPycPurgeCheckMaxTemp, double)
ORV_DATA_ITEM(UDaysIdlePurges, unsigned short)
