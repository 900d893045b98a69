#pragma once
// The enumerations that the operation records, the status record and the request payloads carry.
// All are 16-bit: their values are part of the shared-memory, UDP and Python formats, and a value
// from outside that names no enumerator is still a valid object of its type.

#include <cstdint>

namespace NOperation {

// The operation running in the operation process.
enum EOperation : std::uint16_t {
    ceIdle,
    ceAnalyze,
    ceCalibrateVolume,
    ceInsertMeasurement,
    ceHWCalibratePressure,
    ceHWCalibrateBlockTemp,
    ceHWCalibrateInletTemp,
    ceOtherOperation,
    ceScriptOperation
};

// What the idle process is doing.
enum EIdleOperation : std::uint16_t {
    ceIdleDisabled,      // idle work switched off; an operation may start
    ceIdleRun,           // the idle loop is ready
    ceIdlePurgeRun,      // an idle purge is running
    ceIdlePurgeTerminate // an idle purge is being ended after a cancel
};

// Why an operation ended.
enum EError : std::uint16_t {
    ceNoError,
    ceOverrange,
    ceUnderrange,
    ceFillFailure,
    ceVacPrepFailure,
    ceEquilibrationFailure,
    ceTemperatureFailure,
    ceIdleOpsWaitFailure,
    ceCanceled,
    ceScriptError,
    ceParameterError // a start whose parameters lie outside what their fields mean
};

// The kind of an analysis object and of its collected data.
enum EAnalysisContext : std::uint16_t {
    ceAnalysis,
    ceCalibration,
    ceMeasureInsert,
    ceIdlePurge,
    ceInitialization,
    ceOtherOper
};

// The analysis method: standard, or one of the Cellumet methods A to E.
enum EAnalysisType : std::uint16_t {
    ceStandardAnalysis,
    ceMethodA,
    ceMethodB,
    ceMethodC,
    ceMethodD,
    ceMethodE
};

// How the P1 and P2 equilibrations end.
enum EEndEquil : std::uint16_t {
    ceEndByEquilibrate,  // the pressure rate falls below the limit
    ceEndByFixedInterval // after a fixed time
};

// What the user is asked to place in the chamber before a measurement.
enum EInsPrompt : std::uint16_t {
    ceInsPromptNone,
    ceInsPromptCup,
    ceInsPromptCupRef,
    ceInsPromptCupIns,
    ceInsPromptCupRefIns,
    ceInsPromptIns,
    ceInsPromptRef
};

// The service operations.
enum EOtherOperation : std::uint16_t {
    ceOtherOpNone,
    ceOtherOpPurgeGasLine,
    ceOtherOpLeakTest,
    ceOtherOpSetRegulatorPressure,
    ceOtherOpSetPurgeFlow,
    ceOtherOpNum // count
};

} // namespace NOperation

// The temperature channel of a temperature calibration.
enum ETempChannel : std::uint16_t { ceTempChannelBlock, ceTempChannelInlet };
