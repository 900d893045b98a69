/*
 * Makes the hardware state, the valve-and-wait steps, the operation status and the parameter
 * records available to Python through Boost.Python, with the enumerations their fields use.
 * AddAnalysisInterface is the entry point and calls the Register functions in turn. Plain fields
 * are bound by pointer to member, so a script reads and writes the C++ record itself; arrays and
 * texts go through ByValue or ByValueReadOnly. A field that is not listed here does not exist for
 * scripts, and the compiler does not report one left out.
 */
#include "analysisinterface.h"

#include "converters.h"
#include "recordbinding.h"
#include "strictenum.h"
#include "udpfunctions.h"

#include "hardware/hwprocess.h"
#include "hardware/hwstate.h"
#include "hardware/valve.h"
#include "records/operenums.h"
#include "records/operparameters.h"
#include "records/operstatus.h"

#include <boost/python/class.hpp>

namespace NI4720 {
namespace {

using namespace boost::python;
using namespace NOperation;

// The lists hold names without values, so their order is all that ties a name to its enumerator
// here. An enumerator inserted or moved in the C++ type needs the same change in its list. The
// names are plain text: renaming an enumerator in C++ leaves the Python name as it was, with no
// compile error.
void RegisterEnumerations() {
    // Counting from 0, ceInletValve is valve 0 and ceVentValve and ceVacuumValve are 4 and 5.
    // ceValveNum, at 6, is the number of valves and not a valve itself.
    TStrictEnum<EValve>::Register("EValve",
                                  {"ceInletValve", "ceSampleValve", "ceReferenceValve", "ceExpansionValve",
                                   "ceVentValve", "ceVacuumValve", "ceValveNum"});
    TStrictEnum<EOperation>::Register("EOperation",
                                      {"ceIdle", "ceAnalyze", "ceCalibrateVolume", "ceInsertMeasurement",
                                       "ceHWCalibratePressure", "ceHWCalibrateBlockTemp",
                                       "ceHWCalibrateInletTemp", "ceOtherOperation", "ceScriptOperation"});
    // ceOtherOpNone is 0 and the last real operation, ceOtherOpSetPurgeFlow, is 4; ceOtherOpNum at
    // 5 is the count, a value the request server drops as an operation.
    TStrictEnum<EOtherOperation>::Register(
        "EOtherOperation", {"ceOtherOpNone", "ceOtherOpPurgeGasLine", "ceOtherOpLeakTest",
                            "ceOtherOpSetRegulatorPressure", "ceOtherOpSetPurgeFlow", "ceOtherOpNum"});
    TStrictEnum<EIdleOperation>::Register(
        "EIdleOperation", {"ceIdleDisabled", "ceIdleRun", "ceIdlePurgeRun", "ceIdlePurgeTerminate"});
    TStrictEnum<EError>::Register("EError", {"ceNoError", "ceOverrange", "ceUnderrange", "ceFillFailure",
                                             "ceVacPrepFailure", "ceEquilibrationFailure",
                                             "ceTemperatureFailure", "ceIdleOpsWaitFailure", "ceCanceled",
                                             "ceScriptError", "ceParameterError"});
    TStrictEnum<EInsPrompt>::Register("EInsPrompt", {"ceInsPromptNone", "ceInsPromptCup", "ceInsPromptCupRef",
                                                     "ceInsPromptCupIns", "ceInsPromptCupRefIns",
                                                     "ceInsPromptIns", "ceInsPromptRef"});
    TStrictEnum<EAnalysisType>::Register("EAnalysisType", {"ceStandardAnalysis", "ceMethodA", "ceMethodB",
                                                           "ceMethodC", "ceMethodD", "ceMethodE"});
    TStrictEnum<EEndEquil>::Register("EEndEquil", {"ceEndByEquilibrate", "ceEndByFixedInterval"});
}

// Every attribute read only; flDefaultTemp and ubConfigCount have none.
void RegisterHWState() {
    // The class object is kept in a variable because ByValueReadOnly takes it as an argument. The
    // chain of def_readonly calls therefore breaks off at each array or text and starts again from
    // c.
    class_<SHWState> c("SHWState", init<>());
    // An assignment to one of these attributes from Python raises AttributeError, so a script
    // cannot alter a state it was given. The quoted name is what scripts use and the member
    // pointer is checked by the compiler: a renamed C++ member fails to build, a changed string
    // fails only when a script reaches for it.
    c.def_readonly("flPressure", &SHWState::flPressure)
        .def_readonly("flFastPressure", &SHWState::flFastPressure)
        .def_readonly("flSmoothPressure", &SHWState::flSmoothPressure)
        .def_readonly("flPressureVolts", &SHWState::flPressureVolts)
        .def_readonly("flGaugePressure", &SHWState::flGaugePressure)
        .def_readonly("flLastP0", &SHWState::flLastP0)
        .def_readonly("flBlockTemp", &SHWState::flBlockTemp)
        .def_readonly("flBlockOhms", &SHWState::flBlockOhms)
        .def_readonly("flInletTemp", &SHWState::flInletTemp)
        .def_readonly("flInletOhms", &SHWState::flInletOhms)
        .def_readonly("flAirTemp", &SHWState::flAirTemp)
        .def_readonly("flCPUTemp", &SHWState::flCPUTemp)
        .def_readonly("flHeatSinkTemp", &SHWState::flHeatSinkTemp)
        .def_readonly("flHeaterCurrent", &SHWState::flHeaterCurrent)
        .def_readonly("flPeltierVoltage", &SHWState::flPeltierVoltage)
        .def_readonly("flPeltierCurrent", &SHWState::flPeltierCurrent);
    // def_readonly returns a member of class type as a reference into the record, which needs a
    // Python class registered for that type. The array of valve states is bound through the helper
    // instead, as the texts below are.
    ByValueReadOnly(c, "afValveOpen", &SHWState::afValveOpen);
    // The two counts let a script tell a reading the board gave since a moment, and since the board
    // took its valves, from the last one a silent board left in the record.
    c.def_readonly("uiStatusReplies", &SHWState::uiStatusReplies)
        .def_readonly("uiValvesTakenAt", &SHWState::uiValvesTakenAt)
        .def_readonly("ubValveTries", &SHWState::ubValveTries)
        .def_readonly("uiValvesLastTryBeforeMs", &SHWState::uiValvesLastTryBeforeMs)
        .def_readonly("uiFanSpeedHz", &SHWState::uiFanSpeedHz)
        .def_readonly("uiFanSpeedSet", &SHWState::uiFanSpeedSet)
        .def_readonly("ubStatus1", &SHWState::ubStatus1)
        .def_readonly("ubStatus2", &SHWState::ubStatus2)
        .def_readonly("ubStatus3", &SHWState::ubStatus3)
        .def_readonly("ubLEDRed", &SHWState::ubLEDRed)
        .def_readonly("ubLEDGreen", &SHWState::ubLEDGreen)
        .def_readonly("ubLEDBlue", &SHWState::ubLEDBlue)
        .def_readonly("fIs100cm3", &SHWState::fIs100cm3)
        .def_readonly("fIsInit", &SHWState::fIsInit)
        .def_readonly("fIsHardwareError", &SHWState::fIsHardwareError)
        .def_readonly("fIsHardwareFatalError", &SHWState::fIsHardwareFatalError)
        .def_readonly("fPCBDownloadInProgress", &SHWState::fPCBDownloadInProgress);
    ByValueReadOnly(c, "szPCBDownloadStatus", &SHWState::szPCBDownloadStatus);
    c.def_readonly("flDiag18", &SHWState::flDiag18)
        .def_readonly("flDiag12", &SHWState::flDiag12)
        .def_readonly("flDiag5", &SHWState::flDiag5)
        .def_readonly("flDiag5Analog", &SHWState::flDiag5Analog)
        .def_readonly("flVoltIn", &SHWState::flVoltIn)
        .def_readonly("flCurrentIn", &SHWState::flCurrentIn)
        .def_readonly("ulSysTick", &SHWState::ulSysTick);
    ByValueReadOnly(c, "szFirmwareVersion", &SHWState::szFirmwareVersion);
    ByValueReadOnly(c, "szChipID", &SHWState::szChipID);
    c.def_readonly("fPressureSwitchPresent", &SHWState::fPressureSwitchPresent)
        .def_readonly("fPressureSwitchFlow", &SHWState::fPressureSwitchFlow)
        .def_readonly("uiPressureSwitchPeriod", &SHWState::uiPressureSwitchPeriod)
        .def_readonly("uiPressureSwitchDutyCycle", &SHWState::uiPressureSwitchDutyCycle)
        .def_readonly("fAllowTempCtrl", &SHWState::fAllowTempCtrl)
        .def_readonly("fIsTempControlActive", &SHWState::fIsTempControlActive)
        .def_readonly("flTempControlTarget", &SHWState::flTempControlTarget);
}

// Binds one kind of valve-and-wait step. The kinds share the valve states before and after the
// wait and differ in the one field that ends it, so that field's Python name and member pointer
// are parameters. TWait is given by the caller; TLimit is deduced from the pointer, which lets a
// time in integer milliseconds and a float pressure use the same code. A further step type must
// have members named afPreValveState and afPostValveState, or the instantiation does not compile.
template <typename TWait, typename TLimit>
void RegisterWait(const char *cszName, const char *cszLimit, TLimit TWait::*pmLimit) {
    class_<TWait> c(cszName, init<>());
    c.def_readwrite(cszLimit, pmLimit);
    ByValue(c, "afPreValveState", &TWait::afPreValveState);
    ByValue(c, "afPostValveState", &TWait::afPostValveState);
}

// szStatus is written by the operation process alone; fNeedsTermination has no attribute.
void RegisterStatus() {
    class_<SStatus> c("SStatus", init<>());
    // Fields of enumeration type convert through what RegisterEnumerations set up. Boost.Python
    // looks the converter up when the attribute is read or set, so an enumeration missing there
    // shows up as a Python error at that moment, not while the module loads.
    c.def_readwrite("eOperation", &SStatus::eOperation)
        .def_readwrite("eIdleOperation", &SStatus::eIdleOperation)
        .def_readwrite("fIsTerminating", &SStatus::fIsTerminating)
        .def_readwrite("fIsSuspended", &SStatus::fIsSuspended)
        .def_readwrite("fIsWaitingSkip", &SStatus::fIsWaitingSkip)
        .def_readwrite("iRun", &SStatus::iRun)
        .def_readwrite("iRefPurge", &SStatus::iRefPurge)
        .def_readwrite("iRefPurgeNum", &SStatus::iRefPurgeNum)
        .def_readwrite("iPurge", &SStatus::iPurge)
        .def_readwrite("iPurgeNum", &SStatus::iPurgeNum)
        .def_readwrite("iCycle", &SStatus::iCycle)
        .def_readwrite("iCycleNum", &SStatus::iCycleNum)
        .def_readwrite("flFractionComplete", &SStatus::flFractionComplete)
        .def_readwrite("eError", &SStatus::eError);
    ByValueReadOnly(c, "szStatus", &SStatus::szStatus);
}

// Binds the parameters of an analysis. Unlike the hardware state, the attributes here can be set,
// so a script can start from a default-constructed record and fill it in.
void RegisterAnalysisParameters() {
    using P = SAnalysisParameters;
    class_<P> c("SAnalysisParameters", init<>());
    // Setting an attribute converts the Python value to the member's C++ type first. A value with
    // no conversion, such as a text for iNumberOfPurges, raises an error and leaves the field as
    // it was. Beyond that conversion nothing here checks a range or compares one field with
    // another.
    c.def_readwrite("uiAnlID", &P::uiAnlID)
        .def_readwrite("eInsPrompt", &P::eInsPrompt)
        .def_readwrite("eAnalysisMethod", &P::eAnalysisMethod)
        .def_readwrite("eFillDirection", &P::eFillDirection)
        .def_readwrite("flAnalysisTemperatureC", &P::flAnalysisTemperatureC)
        .def_readwrite("fDoPrePurges", &P::fDoPrePurges)
        .def_readwrite("fUseVacuumPrep", &P::fUseVacuumPrep)
        .def_readwrite("iNumberOfPurges", &P::iNumberOfPurges)
        .def_readwrite("flPurgeFillPressureGauge", &P::flPurgeFillPressureGauge)
        .def_readwrite("iNumberOfCycles", &P::iNumberOfCycles)
        .def_readwrite("flCycleFillPressureGauge", &P::flCycleFillPressureGauge)
        .def_readwrite("eP1_P2_EndBy", &P::eP1_P2_EndBy)
        .def_readwrite("iIntervalTime", &P::iIntervalTime)
        .def_readwrite("iInitialWaitTime", &P::iInitialWaitTime)
        .def_readwrite("iVacuumWaitTime", &P::iVacuumWaitTime)
        .def_readwrite("flEquilibrationRate", &P::flEquilibrationRate)
        .def_readwrite("fP1RecordEquilibrationData", &P::fP1RecordEquilibrationData)
        .def_readwrite("iP1EquilibrationDataCycles", &P::iP1EquilibrationDataCycles)
        .def_readwrite("iP1EquilibrationDataPoints", &P::iP1EquilibrationDataPoints)
        .def_readwrite("fP2RecordEquilibrationData", &P::fP2RecordEquilibrationData)
        .def_readwrite("iP2EquilibrationDataCycles", &P::iP2EquilibrationDataCycles)
        .def_readwrite("iP2EquilibrationDataPoints", &P::iP2EquilibrationDataPoints)
        .def_readwrite("flInitialPressureGauge", &P::flInitialPressureGauge)
        .def_readwrite("flFinalPressureGauge", &P::flFinalPressureGauge)
        .def_readwrite("flPressureIncrement", &P::flPressureIncrement)
        .def_readwrite("flLowPressureGauge", &P::flLowPressureGauge)
        .def_readwrite("flFracturePressureGauge", &P::flFracturePressureGauge)
        .def_readwrite("fUseRunPrecision", &P::fUseRunPrecision)
        .def_readwrite("flRunPrecisionTolerance", &P::flRunPrecisionTolerance)
        .def_readwrite("iNumInserts", &P::iNumInserts);
    // ByValue is given this one member, so setting asInsert does not touch iNumInserts, and
    // setting the count does not touch the array. A script that changes the inserts has to set
    // both.
    ByValue(c, "asInsert", &P::asInsert);
    ByValue(c, "szGasName", &P::szGasName);
    // Bound with def_readwrite, unlike the arrays: Boost.Python returns a nested record as a
    // reference into its owner and keeps the owner alive while that reference exists. A change
    // made through sChamberCal therefore reaches the parameters it was read from.
    c.def_readwrite("sChamberCal", &P::sChamberCal);
}

// Has no insert list and no chamber calibration, so apart from szGasName its fields are plain
// members bound in one chain.
void RegisterVolumeCalibrationParameters() {
    using P = SVolumeCalibrationParameters;
    class_<P> c("SVolumeCalibrationParameters", init<>());
    c.def_readwrite("uiCalID", &P::uiCalID)
        .def_readwrite("fIsCheck", &P::fIsCheck)
        .def_readwrite("eInsPrompt", &P::eInsPrompt)
        .def_readwrite("flFillPressureGauge", &P::flFillPressureGauge)
        .def_readwrite("flCalibrationTemperatureC", &P::flCalibrationTemperatureC);
    ByValue(c, "szGasName", &P::szGasName);
}

// Several attributes carry the same names as in SAnalysisParameters, but the two are separate C++
// types with separate bindings: a field added to one has to be added to the other by hand if both
// need it.
void RegisterInsertMeasurementParameters() {
    using P = SInsertMeasurementParameters;
    class_<P> c("SInsertMeasurementParameters", init<>());
    c.def_readwrite("uiOperID", &P::uiOperID)
        .def_readwrite("eInsPrompt", &P::eInsPrompt)
        .def_readwrite("flAnalysisTemperatureC", &P::flAnalysisTemperatureC)
        .def_readwrite("flFillPressureGauge", &P::flFillPressureGauge)
        .def_readwrite("iNumInserts", &P::iNumInserts);
    // As in the analysis parameters, the array and iNumInserts are set independently of each
    // other.
    ByValue(c, "asInsert", &P::asInsert);
    ByValue(c, "szGasName", &P::szGasName);
    c.def_readwrite("sChamberCal", &P::sChamberCal);
}

void RegisterIdlePurgeParameters() {
    using P = SIdlePurgeParameters;
    // No field here goes through ByValue, so the class object needs no variable. It is a
    // temporary, but the Python class it made stays in the module after the temporary is gone.
    class_<P>("SIdlePurgeParameters", init<>())
        .def_readwrite("fIdlePurgeEnabled", &P::fIdlePurgeEnabled)
        .def_readwrite("flIdlePurgeFillPressureGauge", &P::flIdlePurgeFillPressureGauge)
        .def_readwrite("uiIdlePurgeDays", &P::uiIdlePurgeDays)
        .def_readwrite("lastActivityTime", &P::lastActivityTime);
}

} // namespace

// Call this while the Python module is being initialised: class_ places each new class in the
// current Boost.Python scope, which is then the module. Once is enough, since converters are
// registered for the whole process and a second run would register the same types again.
void AddAnalysisInterface() {
    // Conversions and enumerations come first, then the records that use them, then the functions.
    // Member converters are looked up at access, but a default argument of a function is converted
    // when the function is defined, so a type used as one must already be registered. Keep new
    // types above RegisterUDPFunctions.
    RegisterAnalysisConversions();
    RegisterEnumerations();
    RegisterHWState();
    RegisterWait<CHWProcess::SWaitTime>("SWaitTime", "uiWaitTimeMS", &CHWProcess::SWaitTime::uiWaitTimeMS);
    // The two pressure steps are mirror images: this one waits for a pressure of at least
    // flPressureMin, SWaitEvac for one of at most flPressureMax. The differing attribute names
    // keep a script from setting the wrong bound unnoticed when it reads the attribute back from
    // the other type.
    RegisterWait<CHWProcess::SWaitPressure>("SWaitPressure", "flPressureMin",
                                            &CHWProcess::SWaitPressure::flPressureMin);
    RegisterWait<CHWProcess::SWaitEvac>("SWaitEvac", "flPressureMax", &CHWProcess::SWaitEvac::flPressureMax);
    RegisterStatus();
    RegisterAnalysisParameters();
    RegisterVolumeCalibrationParameters();
    RegisterInsertMeasurementParameters();
    RegisterIdlePurgeParameters();
    RegisterUDPFunctions();
}

} // namespace NI4720
