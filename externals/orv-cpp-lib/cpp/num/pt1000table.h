#pragma once
// The Pt1000 resistance thermometer's table: resistance in ohms at each whole degree Celsius.

constexpr int ciNum1kRTD = 1163;
extern const double cad1kRTDTempC[ciNum1kRTD];
extern const double cad1kRTDResist[ciNum1kRTD];
