#pragma once
// The records that every result is computed from: the cycles of a run, the calibrations in force,
// the method and the header texts. The web application fills them from its stored run data
// (through the Python module); the result functions only read them. Plain values with public
// fields; nothing here is stored or sent as raw bytes. Field names are also the Python attribute
// names. Units: pressures psia (gauge psig), temperatures degrees C, volumes cm3, masses g,
// densities g/cm3, elapsed times in milliseconds.

#include "base/cstr.h"
#include "base/timedate.h"
#include "base/timeinterval.h"
#include "pycnometry/calibrationtypes.h"
#include "pycnometry/cellumet.h"
#include "records/operenums.h"
#include "records/operparameters.h"

#include <cstdint>
#include <string>
#include <vector>

// One cycle of an analysis as measured.
struct SExpansionPoint {
    SExpansionPoint() = default;
    SExpansionPoint(float flP0, float flP1, float flP2, float flAnlBlockTemp, float flValveBlockTemp,
                    CTimeInterval time, bool fExclude)
        : flP0(flP0), flP1(flP1), flP2(flP2), flAnlBlockTemp(flAnlBlockTemp),
          flValveBlockTemp(flValveBlockTemp), time(time), fExclude(fExclude) {}
    SExpansionPoint(float flP0, float flP1, float flP2, float flAnlBlockTemp, float flValveBlockTemp,
                    uint32_t uiTime_ms, bool fExclude)
        : SExpansionPoint(flP0, flP1, flP2, flAnlBlockTemp, flValveBlockTemp, CTimeInterval(uiTime_ms),
                          fExclude) {}

    float flP0 = 0.0f;           // before the fill
    float flP1 = 0.0f;           // after the fill, settled
    float flP2 = 0.0f;           // after the expansion, settled
    float flAnlBlockTemp = 0.0f; // the temperature the volume is computed at
    float flValveBlockTemp = 0.0f;
    CTimeInterval time;    // since the start of the analysis
    bool fExclude = false; // left out of every statistic and graph, still listed
};

// One cycle whose sample volume is known.
struct SExpansionPointVolume {
    SExpansionPointVolume() = default;
    SExpansionPointVolume(float flVolume, float flTemperature, float flP1, float flP2, CTimeInterval time,
                          bool fExclude)
        : flVolume(flVolume), flTemperature(flTemperature), flP1(flP1), flP2(flP2), time(time),
          fExclude(fExclude) {}
    SExpansionPointVolume(float flVolume, float flTemperature, float flP1, float flP2, uint32_t uiTime_ms,
                          bool fExclude)
        : SExpansionPointVolume(flVolume, flTemperature, flP1, flP2, CTimeInterval(uiTime_ms), fExclude) {}
    // Without pressures: P1 and P2 are 0.
    SExpansionPointVolume(float flVolume, float flTemperature, CTimeInterval time, bool fExclude)
        : SExpansionPointVolume(flVolume, flTemperature, 0.0f, 0.0f, time, fExclude) {}
    SExpansionPointVolume(float flVolume, float flTemperature, uint32_t uiTime_ms, bool fExclude)
        : SExpansionPointVolume(flVolume, flTemperature, 0.0f, 0.0f, CTimeInterval(uiTime_ms), fExclude) {}

    float flVolume = 0.0f;
    float flTemperature = 0.0f;
    float flP1 = 0.0f; // gauge
    float flP2 = 0.0f; // gauge
    CTimeInterval time;
    bool fExclude = false;
};

// One reading while a pressure settled.
struct SEquilibrationPoint {
    SEquilibrationPoint() = default;
    SEquilibrationPoint(float flP, uint32_t uiTime_ms) : flP(flP), time(uiTime_ms) {}

    float flP = 0.0f;
    CTimeInterval time;
};

using TEquilibrationPoints = std::vector<SEquilibrationPoint>;

// The settling curve of one equilibration.
struct SEquilibrationData {
    int32_t iCycle = 0; // zero-based
    bool fIsP1 = false; // P1 after the fill, else P2 after the expansion
    TEquilibrationPoints vsEquilPoints;
};

// In cycle order; a cycle's number is its position plus one, excluded cycles counted.
using TExpansionData = std::vector<SExpansionPoint>;
using TExpansionDataVolume = std::vector<SExpansionPointVolume>;
using TEquilibrationData = std::vector<SEquilibrationData>;

// All that the volumes of one run are computed from.
struct SSampleVolData {
    CStr szGas; // handed to the calculation unchanged
    NPyc::NP1P2P0::EFillDirection eFillDirection = NPyc::NP1P2P0::ceFillSample;
    NPyc::NP1P2P0::SChamberCalibration sChamberCal;
    std::vector<NPyc::NP1P2P0::SInsertCalibration> vsInserts; // in insertion order
    // Display names: the n-th belongs to the n-th insert; the two may differ in length.
    std::vector<std::string> vszInsertNames;
    TExpansionData sExpansion;
    TEquilibrationData vsEquilData;
};

// A run stored as volumes.
struct SSampleVolDataVolume {
    TExpansionDataVolume vsExpansion;
};

struct SResultHeader {
    CStr szModel;     // carried, not printed
    CStr szSerial;    // carried, not printed
    CStr szAppConfig; // printed as "Instrument" and in the page header
    CStr szDescription;
    CTimeDate analysisTime;
};

// One line of the sample log.
struct SSampleLogItem {
    SSampleLogItem() = default;
    SSampleLogItem(const CTimeDate &time, const CStr &szMessage) : time(time), szMessage(szMessage) {}

    CTimeDate time;
    CStr szMessage;
};

// The method as printed.
struct SMethodTable {
    CStr szOperator;
    CStr szMethodName;
    CStr szGasName;
    CStr szInsert;
    CStr szCup;
    NOperation::SAnalysisParameters sAnalysisParameters;
    double dResinDensity = 0.0;    // Cellumet: cell walls
    double dGeometricVolume = 0.0; // Cellumet: envelope
    double dActiveArea = 0.0;      // method A: cut surface
    NPyc::EMeasureBy eMeasureBy = NPyc::ceChordLength;
    double dChordLength = 0.0;
    double dCellDiameter = 0.0;
    NPyc::EComputeVolume eComputeVolume = NPyc::ceComputed;
    NPyc::EShape eShape = NPyc::ceCube;
    uint16_t uiCubeNumberSkins = 0;
    uint16_t uiCylNumberSkins = 0;
    uint16_t uiRectNumberLargeSkins = 0;
    uint16_t uiRectNumberSmallSkins = 0;
    uint16_t uiRectNumberOtherSkins = 0;
    std::vector<SSampleLogItem> vsLogItem;
};

// One finished analysis with pressures.
struct SDensoraResult {
    NOperation::EAnalysisType eType = NOperation::ceStandardAnalysis; // selects the pages
    SSampleVolData sVolData;
    SMethodTable sMethod;
    double dMass = 0.0;
    SResultHeader sHeader;
    CCalcCellumetMethodA sCalcFoamA;
    CCalcCellumetMethodB sCalcFoamB;
    CCalcCellumetMethodC sCalcFoamC;
    CCalcCellumetMethodD sCalcFoamD;
    CCalcCellumetMethodE sCalcFoamE;
    SSampleVolData sRecutVolData; // method B: the run after the sample was cut again
};

// One finished analysis stored as volumes, with the few method settings its method table prints.
struct SDensoraResultVolume {
    NOperation::EAnalysisType eType = NOperation::ceStandardAnalysis;
    SSampleVolDataVolume sVolData;
    double dMass = 0.0;
    SResultHeader sHeader;
    NOperation::EAnalysisType eAnalysisMethod = NOperation::ceStandardAnalysis; // carried
    int32_t iNumberOfPurges = 0;
    NOperation::EEndEquil eP1_P2_EndBy = NOperation::ceEndByEquilibrate;
    int32_t iIntervalTime = 0;        // s
    float flEquilibrationRate = 0.0f; // psi/min
    CCalcCellumetMethodA sCalcFoamA;
    CCalcCellumetMethodB sCalcFoamB;
    CCalcCellumetMethodC sCalcFoamC;
    CCalcCellumetMethodD sCalcFoamD;
    CCalcCellumetMethodE sCalcFoamE;
    SSampleVolDataVolume sRecutVolData;
    double dResinDensity = 0.0;
    double dGeometricVolume = 0.0;
    double dActiveArea = 0.0;
    NPyc::EMeasureBy eMeasureBy = NPyc::ceChordLength;
    double dChordLength = 0.0;
    double dCellDiameter = 0.0;
};

// The runs of a chamber-volume calibration.
struct SVolumeCalData {
    double dChamberThermalExpansion = 0.0;
    NPyc::NP1P2P0::SInsertCalibration sReference; // the calibration standard
    TExpansionData sExpansionFSEmpty;             // sample chamber filled first, empty
    TExpansionData sExpansionFSRef;               // sample chamber filled first, standard inserted
    TExpansionData sExpansionFREmpty;
    TExpansionData sExpansionFRRef;
    bool fHasCup = false; // a cup was in the chamber in every run
    NPyc::NP1P2P0::SInsertCalibration sCupData;
    CStr szGas;
    float flTemperature = 0.0f; // printed with the calibration
};

// A chamber calibration with the population deviations of its four volumes.
struct SCalcChamberCalibration : NPyc::NP1P2P0::SChamberCalibration {
    double dFSVolumeSampleStdDev = 0.0;
    double dFSVolumeReferenceStdDev = 0.0;
    double dFRVolumeSampleStdDev = 0.0;
    double dFRVolumeReferenceStdDev = 0.0;
};

struct SVolCalResult {
    SVolumeCalData sVolCalData;
    double dTemperature = 0.0; // printed in the page header
    CStr szReference;          // the standard's name
    SResultHeader sHeader;
};

// A check of a chamber calibration against the standard: of sVolCalData, the gas, the standard,
// the cup and the two runs with the standard inserted are used.
struct SVolCheckCalResult {
    NPyc::NP1P2P0::SChamberCalibration sChamberCal;
    SVolumeCalData sVolCalData;
    double dTemperature = 0.0;
    CStr szReference;
    CStr szGas;
    SResultHeader sHeader;
};

// The outcome of a check.
struct SDensoraVolCheckResults {
    double dFSVolume = 0.0; // the standard as measured, each fill direction
    double dFSVolumeStdDev = 0.0;
    double dFRVolume = 0.0;
    double dFRVolumeStdDev = 0.0;
    CTimeDate runDate;
    CStr szReference;
    CStr szGas;
    double dTemperature = 20.0;
    double dRefVol = 0.0; // the standard's volume at dTemperature
    double dTolerance = 0.0;
    bool fPassed = false;
};

// A value range of a graph axis.
struct SRange {
    double dMin = 0.0;
    double dMax = 0.0;
};
