#pragma once
// The parameter records with which operations start. The web application fills them, the UDP
// request server receives them, the operation process object writes them into the operation
// process's request pipe: on every leg they travel as their raw bytes, so each layout below,
// reserved bytes included, is a wire format, pinned field by field. Little-endian, natural
// alignment. Every field has its default member value (zero where there is no default), so
// default- and value-initialised records hold the same bytes; reserved bytes are zero by default
// and carried as they are.

#include "base/dataarchive.h"
#include "pycnometry/calibrationtypes.h"
#include "records/operenums.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace NOperation {

using TInsertArray = std::array<NPyc::NP1P2P0::SInsertCalibration, 3>;
// A gas name, zero-terminated when shorter than 32 bytes; a record from outside may use all 32.
using TGasName = std::array<char, 32>;

// The chamber calibration inside the parameter records: the sample chamber's volume for the fill
// direction of the sample chamber starts at 0 (the stand-alone default has 10).
constexpr NPyc::NP1P2P0::SChamberCalibration csParameterChamberCal = {0.0, 10.0, 10.0, 10.0, 20.0, 0.0};

// The start of an analysis.
struct SAnalysisParameters {
    uint32_t uiAnlID = 0; // the web application's id of the analysis
    EInsPrompt eInsPrompt = ceInsPromptNone;
    EAnalysisType eAnalysisMethod = ceStandardAnalysis;
    NPyc::NP1P2P0::EFillDirection eFillDirection = NPyc::NP1P2P0::ceFillSample;
    std::array<uint8_t, 2> aubReserved10 = {};
    float flAnalysisTemperatureC = 20.0f;
    bool fDoPrePurges = true;
    bool fUseVacuumPrep = false;
    std::array<uint8_t, 2> aubReserved18 = {};
    int32_t iInitialWaitTime = 0; // min
    int32_t iVacuumWaitTime = 0;  // min
    int32_t iNumberOfPurges = 10;
    float flPurgeFillPressureGauge = 19.5f; // psig
    int32_t iNumberOfCycles = 10;
    float flCycleFillPressureGauge = 19.5f; // psig
    EEndEquil eP1_P2_EndBy = ceEndByEquilibrate;
    std::array<uint8_t, 2> aubReserved46 = {};
    int32_t iIntervalTime = 0;          // s
    float flEquilibrationRate = 0.005f; // psi/min
    bool fP1RecordEquilibrationData = false;
    std::array<uint8_t, 3> aubReserved57 = {};
    int32_t iP1EquilibrationDataCycles = 0;
    int32_t iP1EquilibrationDataPoints = 0;
    bool fP2RecordEquilibrationData = false;
    std::array<uint8_t, 3> aubReserved69 = {};
    int32_t iP2EquilibrationDataCycles = 0;
    int32_t iP2EquilibrationDataPoints = 0;
    float flInitialPressureGauge = 0.0f;  // method D
    float flFinalPressureGauge = 0.0f;    // method D
    float flPressureIncrement = 0.0f;     // method D
    float flLowPressureGauge = 0.0f;      // method E
    float flFracturePressureGauge = 0.0f; // method E
    bool fUseRunPrecision = false;
    std::array<uint8_t, 3> aubReserved101 = {};
    float flRunPrecisionTolerance = 0.0f; // per cent of the nominal cell volume
    int32_t iNumInserts = 0;              // used entries of asInsert; read through NumInserts
    TInsertArray asInsert = {};
    TGasName szGasName = {}; // read through GasName
    NPyc::NP1P2P0::SChamberCalibration sChamberCal = csParameterChamberCal;
};

// The start of a chamber-volume calibration or of a check of one.
struct SVolumeCalibrationParameters {
    uint32_t uiCalID = 0;
    bool fIsCheck = false;
    uint8_t ubReserved5 = 0;
    EInsPrompt eInsPrompt = ceInsPromptNone;
    float flFillPressureGauge = 0.0f; // psig
    float flCalibrationTemperatureC = 0.0f;
    TGasName szGasName = {};
};

// The start of an insert measurement.
struct SInsertMeasurementParameters {
    uint32_t uiOperID = 0;
    EInsPrompt eInsPrompt = ceInsPromptNone;
    std::array<uint8_t, 2> aubReserved6 = {};
    float flAnalysisTemperatureC = 20.0f;
    float flFillPressureGauge = 19.5f; // psig
    int32_t iNumInserts = 0;
    std::array<uint8_t, 4> aubReserved20 = {};
    TInsertArray asInsert = {};
    TGasName szGasName = {};
    NPyc::NP1P2P0::SChamberCalibration sChamberCal = csParameterChamberCal;
};

// The idle-purge settings.
struct SIdlePurgeParameters {
    bool fIdlePurgeEnabled = false;
    std::array<uint8_t, 3> aubReserved1 = {};
    float flIdlePurgeFillPressureGauge = 5.0f; // psig
    uint16_t uiIdlePurgeDays = 5;
    std::array<uint8_t, 6> aubReserved10 = {};
    // Seconds since 1970 (64-bit on every target); 0 in a request stands for the time it arrives.
    int64_t lastActivityTime = 0;

    // True when any of the four settings differs; reserved bytes do not count.
    bool operator!=(const SIdlePurgeParameters &c) const;
};

// Select a constructor of the analysis object; they never travel.
struct SIdlePurgeAnlParameters {
    float flIdlePurgeFillPressureGauge = 0.0f;
    const NPyc::NP1P2P0::EFillDirection ceFillDirection = NPyc::NP1P2P0::ceFillReference;
    const EEndEquil ceP1_P2_EndBy = ceEndByEquilibrate;
    const float cflEquilibrationRate = 0.005f;
};
struct SOtherOperationParameters {
    const bool cfDoPrePurges = false;
};

// The gas name up to its zero byte, at most 32 bytes.
std::string GasName(const TGasName &caName);
// iNumInserts held to the three entries of asInsert.
int NumInserts(int32_t iNumInserts);

// Out of bytes from outside: false when the buffer is shorter than the record; every flag is set
// from "its byte is not 0" (base/rawrecord.h).
bool DecodeRecord(const char *pch, size_t uiSize, SAnalysisParameters &r);
bool DecodeRecord(const char *pch, size_t uiSize, SVolumeCalibrationParameters &r);
bool DecodeRecord(const char *pch, size_t uiSize, SInsertMeasurementParameters &r);
bool DecodeRecord(const char *pch, size_t uiSize, SIdlePurgeParameters &r);

// The request form: the record's raw bytes, no version; reading goes through the decoder and a
// short archive ends bad with the record untouched.
void Serialize(CDataArchive &rAr, SAnalysisParameters &r);
void Serialize(CDataArchive &rAr, SVolumeCalibrationParameters &r);
void Serialize(CDataArchive &rAr, SInsertMeasurementParameters &r);
void Serialize(CDataArchive &rAr, SIdlePurgeParameters &r);

static_assert(sizeof(int32_t) == 4 && sizeof(float) == 4 && sizeof(double) == 8 && sizeof(bool) == 1);

static_assert(sizeof(SAnalysisParameters) == 264, "SAnalysisParameters is a 264-byte wire format");
static_assert(offsetof(SAnalysisParameters, uiAnlID) == 0);
static_assert(offsetof(SAnalysisParameters, eInsPrompt) == 4);
static_assert(offsetof(SAnalysisParameters, eAnalysisMethod) == 6);
static_assert(offsetof(SAnalysisParameters, eFillDirection) == 8);
static_assert(offsetof(SAnalysisParameters, aubReserved10) == 10);
static_assert(offsetof(SAnalysisParameters, flAnalysisTemperatureC) == 12);
static_assert(offsetof(SAnalysisParameters, fDoPrePurges) == 16);
static_assert(offsetof(SAnalysisParameters, fUseVacuumPrep) == 17);
static_assert(offsetof(SAnalysisParameters, aubReserved18) == 18);
static_assert(offsetof(SAnalysisParameters, iInitialWaitTime) == 20);
static_assert(offsetof(SAnalysisParameters, iVacuumWaitTime) == 24);
static_assert(offsetof(SAnalysisParameters, iNumberOfPurges) == 28);
static_assert(offsetof(SAnalysisParameters, flPurgeFillPressureGauge) == 32);
static_assert(offsetof(SAnalysisParameters, iNumberOfCycles) == 36);
static_assert(offsetof(SAnalysisParameters, flCycleFillPressureGauge) == 40);
static_assert(offsetof(SAnalysisParameters, eP1_P2_EndBy) == 44);
static_assert(offsetof(SAnalysisParameters, aubReserved46) == 46);
static_assert(offsetof(SAnalysisParameters, iIntervalTime) == 48);
static_assert(offsetof(SAnalysisParameters, flEquilibrationRate) == 52);
static_assert(offsetof(SAnalysisParameters, fP1RecordEquilibrationData) == 56);
static_assert(offsetof(SAnalysisParameters, aubReserved57) == 57);
static_assert(offsetof(SAnalysisParameters, iP1EquilibrationDataCycles) == 60);
static_assert(offsetof(SAnalysisParameters, iP1EquilibrationDataPoints) == 64);
static_assert(offsetof(SAnalysisParameters, fP2RecordEquilibrationData) == 68);
static_assert(offsetof(SAnalysisParameters, aubReserved69) == 69);
static_assert(offsetof(SAnalysisParameters, iP2EquilibrationDataCycles) == 72);
static_assert(offsetof(SAnalysisParameters, iP2EquilibrationDataPoints) == 76);
static_assert(offsetof(SAnalysisParameters, flInitialPressureGauge) == 80);
static_assert(offsetof(SAnalysisParameters, flFinalPressureGauge) == 84);
static_assert(offsetof(SAnalysisParameters, flPressureIncrement) == 88);
static_assert(offsetof(SAnalysisParameters, flLowPressureGauge) == 92);
static_assert(offsetof(SAnalysisParameters, flFracturePressureGauge) == 96);
static_assert(offsetof(SAnalysisParameters, fUseRunPrecision) == 100);
static_assert(offsetof(SAnalysisParameters, aubReserved101) == 101);
static_assert(offsetof(SAnalysisParameters, flRunPrecisionTolerance) == 104);
static_assert(offsetof(SAnalysisParameters, iNumInserts) == 108);
static_assert(offsetof(SAnalysisParameters, asInsert) == 112 && sizeof(TInsertArray) == 72);
static_assert(offsetof(SAnalysisParameters, szGasName) == 184 && sizeof(TGasName) == 32);
static_assert(offsetof(SAnalysisParameters, sChamberCal) == 216);

static_assert(sizeof(SVolumeCalibrationParameters) == 48, "a 48-byte wire format");
static_assert(offsetof(SVolumeCalibrationParameters, uiCalID) == 0);
static_assert(offsetof(SVolumeCalibrationParameters, fIsCheck) == 4);
static_assert(offsetof(SVolumeCalibrationParameters, ubReserved5) == 5);
static_assert(offsetof(SVolumeCalibrationParameters, eInsPrompt) == 6);
static_assert(offsetof(SVolumeCalibrationParameters, flFillPressureGauge) == 8);
static_assert(offsetof(SVolumeCalibrationParameters, flCalibrationTemperatureC) == 12);
static_assert(offsetof(SVolumeCalibrationParameters, szGasName) == 16);

static_assert(sizeof(SInsertMeasurementParameters) == 176, "a 176-byte wire format");
static_assert(offsetof(SInsertMeasurementParameters, uiOperID) == 0);
static_assert(offsetof(SInsertMeasurementParameters, eInsPrompt) == 4);
static_assert(offsetof(SInsertMeasurementParameters, aubReserved6) == 6);
static_assert(offsetof(SInsertMeasurementParameters, flAnalysisTemperatureC) == 8);
static_assert(offsetof(SInsertMeasurementParameters, flFillPressureGauge) == 12);
static_assert(offsetof(SInsertMeasurementParameters, iNumInserts) == 16);
static_assert(offsetof(SInsertMeasurementParameters, aubReserved20) == 20);
static_assert(offsetof(SInsertMeasurementParameters, asInsert) == 24);
static_assert(offsetof(SInsertMeasurementParameters, szGasName) == 96);
static_assert(offsetof(SInsertMeasurementParameters, sChamberCal) == 128);

static_assert(sizeof(SIdlePurgeParameters) == 24, "a 24-byte wire format");
static_assert(offsetof(SIdlePurgeParameters, fIdlePurgeEnabled) == 0);
static_assert(offsetof(SIdlePurgeParameters, aubReserved1) == 1);
static_assert(offsetof(SIdlePurgeParameters, flIdlePurgeFillPressureGauge) == 4);
static_assert(offsetof(SIdlePurgeParameters, uiIdlePurgeDays) == 8);
static_assert(offsetof(SIdlePurgeParameters, aubReserved10) == 10);
static_assert(offsetof(SIdlePurgeParameters, lastActivityTime) == 16);

static_assert(sizeof(SIdlePurgeAnlParameters) == 12);
static_assert(offsetof(SIdlePurgeAnlParameters, ceFillDirection) == 4);
static_assert(offsetof(SIdlePurgeAnlParameters, ceP1_P2_EndBy) == 6);
static_assert(offsetof(SIdlePurgeAnlParameters, cflEquilibrationRate) == 8);
static_assert(sizeof(SOtherOperationParameters) == 1);

} // namespace NOperation
