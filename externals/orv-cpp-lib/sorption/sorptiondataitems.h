#pragma once
// The gas adsorption library's data items: how its quantities, kept in internal units, are
// formatted, edited and converted to display units in its reports.

#include "base/dataitems.h"

ORV_DATA_ITEM(DVolumeAds, double)
ORV_DATA_ITEM(DThickness, double)
ORV_DATA_ITEM(DPoreVolume, double)
ORV_DATA_ITEM(DPoreSize, double)
ORV_DATA_ITEM(DPoreSize1, double)
ORV_DATA_ITEM(DDiffPoreVol, double)
ORV_DATA_ITEM(DLogDiffPoreVol, double)
ORV_DATA_ITEM(DPoreSurfArea, double)
ORV_DATA_ITEM(DDiffPoreSurfArea, double)
ORV_DATA_ITEM(DLogDiffPoreSurfArea, double)
ORV_DATA_ITEM(DRelativePressure, double)
