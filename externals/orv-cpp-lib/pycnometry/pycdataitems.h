#pragma once
// The pycnometry quantities: internal unit, display choices, formats, range and default of each
// value that the results, the run data and the Python module show or edit. Where minimum and
// maximum are both 0 a value has no range. Formats are fixed notation unless named; the print
// format has no width and the edit format's precision.
//
// | item                        | internal | unit (choices)                          | edit  | min  | max  |
// default |
// |-----------------------------|----------|-----------------------------------------|-------|------|------|---------|
// | DPycVolume                  | cm3      | UT_Volume_cm (cm3, in3)                 | 9.4   | 0    | 0    |
// 0       | | DPycDensity                 | g/cm3    | UT_Density (g/cm3)                      | 9.4   | 0 |
// 0    | 0       | | DPycTemperature             | deg C    | UT_Temperature (deg C)                  | 6.2
// | 0    | 100  | 20      | | DPycPressureAbs             | psia     | UT_AbsPressurePSIA (psia, kPa) | 8.3
// | 0    | 100  | 14.7    | | DPycPressureGauge           | psig     | UT_GaugePressurePSIG (psig, kPag)
// | 8.3   | 0    | 0    | 0       | | DPycSampleMass              | g        | UT_Mass (g) | 10.4  | 0    |
// 2250 | 1       | | DPycEquilRate               | psi/min  | UT_EquilRatePyc (psi/min, kPa/min)      | 8.4
// | 0.001| 1    | 0.005   | | DPycFillPressure            | psig     | UT_GaugePressurePSIG (psig, kPag)
// | 6.2   | 1    | 25   | 19.5    | | DPycLength                  | cm       | UT_LengthPyc_cm (cm, in) | 8.3
// | 0    | 100  | 0       | | DPycActiveArea              | cm2      | UT_Area_cm (cm2, in2) | 9.3   | 0    |
// 0    | 0       | | DPycThermalExpansionInsert  | 1/deg C  | UT_ThermalExpansionPyc (1/deg C)        | 10.3
// scientific | 0 | 0.001 | 0 | | DCellumetPercent            | %        | UT_Percentage (%) | 7.2   | 0    |
// 0    | 0       |
//
// The pressure units and the equilibration rate follow UnitSelGaugePressurePyc, the cell length
// UnitSelLengthPyc_cm, volume and area the base library's UnitSelVolume_cm and UnitSelArea_cm.

#include "base/dataitems.h"

ORV_DATA_ITEM(DPycVolume, double)
ORV_DATA_ITEM(DPycDensity, double)
ORV_DATA_ITEM(DPycTemperature, double)
ORV_DATA_ITEM(DPycPressureAbs, double)
ORV_DATA_ITEM(DPycPressureGauge, double)
ORV_DATA_ITEM(DPycSampleMass, double)
ORV_DATA_ITEM(DPycEquilRate, double)
ORV_DATA_ITEM(DPycFillPressure, double)
ORV_DATA_ITEM(DPycLength, double)
ORV_DATA_ITEM(DPycActiveArea, double)
ORV_DATA_ITEM(DPycThermalExpansionInsert, double)
ORV_DATA_ITEM(DCellumetPercent, double)
