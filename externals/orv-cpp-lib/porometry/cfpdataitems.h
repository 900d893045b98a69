#pragma once
// The porometry data items: each quantity the host edits or shows, with its range, default,
// formats and units. Values are in the internal units of cfpunits.h.

#include "base/dataitems.h"

ORV_DATA_ITEM(DTimeSeconds, double)
ORV_DATA_ITEM(DCfpPressure, double)
ORV_DATA_ITEM(DCfpPressurePerS, double)
ORV_DATA_ITEM(DCfpSurfaceTension, double)
ORV_DATA_ITEM(DLumoraSurfaceTension, double)
ORV_DATA_ITEM(DVestraSurfaceTension, double)
ORV_DATA_ITEM(DCorvelSurfaceTension, double)
ORV_DATA_ITEM(DCfpLength, double)
ORV_DATA_ITEM(DCfpArea, double)
ORV_DATA_ITEM(DCfpShapeFactor, double)
ORV_DATA_ITEM(DCfpInitialPressure, double)
ORV_DATA_ITEM(DCfpFinalPressure, double)
ORV_DATA_ITEM(DCfpPoreSize, double)
ORV_DATA_ITEM(DCfpSampleThickness, double)
ORV_DATA_ITEM(UCfpNumAnalysisPoints, unsigned short)
ORV_DATA_ITEM(UCfpPrecision, unsigned short)
ORV_DATA_ITEM(UCfpResolution, unsigned short)
ORV_DATA_ITEM(DCfpFlow, double)
ORV_DATA_ITEM(DCfpFlowSLPM, double)
ORV_DATA_ITEM(DCfpFlowPercent, double)
ORV_DATA_ITEM(DCfpFlowPercentPerPressUnit, double)
ORV_DATA_ITEM(DCfpFlowPercentPerMicrometer, double)
ORV_DATA_ITEM(DCfpCVValue, double)
ORV_DATA_ITEM(DCfpTemperature, double)
