#pragma once
// The results of a hardware calibration as the web application stored them, and the table that
// shows one on a report page: gauge, date, the calibration point, the slope and the check
// (reference, reading and their difference), the numbers following the user's unit selection.

#include "base/cstr.h"
#include "base/timedate.h"
#include "records/operenums.h"

class CReportPageData;

// A pressure transducer's calibration.
struct SHWCalPressureResults {
    CStr szGaugeSerial; // the reference gauge
    CTimeDate timeDate;
    float flPtVoltage = 0.0f;      // V, at the calibration point
    float flPtPressure = 0.0f;     // psia, at the calibration point
    float flSlope = 0.0f;          // psia/V
    float flCheckReference = 0.0f; // psia
    float flCheckReading = 0.0f;   // psia
};

// A temperature channel's calibration.
struct SHWCalRTDResults {
    CStr szGaugeSerial; // the temperature standard
    CTimeDate timeDate;
    ETempChannel eChannel = ceTempChannelBlock;
    float flPtRawResistance = 0.0f;    // ohm, at the calibration point
    float flPtActualResistance = 0.0f; // ohm, at the calibration point
    float flSlope = 0.0f;              // ohm/ohm
    float flCheckReference = 0.0f;     // degrees C
    float flCheckReading = 0.0f;       // degrees C
};

void AddCalPressureResults(CReportPageData &rPage, const SHWCalPressureResults &csResults);
// Titled for the block channel, any other channel for the inlet.
void AddCalRTDResults(CReportPageData &rPage, const SHWCalRTDResults &csResults);
