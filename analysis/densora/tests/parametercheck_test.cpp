// The parameter records checked field by field before an operation starts: each field against
// what it means, the first one out of range named with its value.
#include "operations/parametercheck.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <string>

using namespace NOperation;

namespace {

// Comparisons with NaN are false, so a check that merely looks for values below the minimum or
// above the maximum would accept it. The NaN cases guard against that.
constexpr float cflNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float cflInf = std::numeric_limits<float>::infinity();

// A sound analysis: the defaults, 20 C.
SAnalysisParameters Analysis(const std::function<void(SAnalysisParameters &)> &fcn) {
    // A fresh record for every call: a case starts from the defaults and cannot inherit a change
    // from the one before it.
    SAnalysisParameters s;
    fcn(s);
    return s;
}

} // namespace

TEST(ParameterCheck, AnalysisFieldsAgainstWhatTheyMean) {
    using S = SAnalysisParameters;
    const struct {
        std::function<void(S &)> fcn;
        // The complete expected text, including number format and unit; empty means the record is
        // accepted.
        const char *cszFault;
    } ac[] = {
        {[](S &) {}, ""},
        {[](S &s) { s.flAnalysisTemperatureC = 3e38f; }, "analysis temperature is 3e+38, allowed 4 to 60 °C"},
        {[](S &s) { s.flAnalysisTemperatureC = 3.99f; }, "analysis temperature is 3.99, allowed 4 to 60 °C"},
        {[](S &s) { s.flAnalysisTemperatureC = 4.0f; }, ""},
        {[](S &s) { s.flAnalysisTemperatureC = 60.0f; }, ""},
        {[](S &s) { s.flAnalysisTemperatureC = cflNaN; }, "analysis temperature is nan, allowed 4 to 60 °C"},
        {[](S &s) { s.flCycleFillPressureGauge = cflNaN; },
         "cycle fill pressure is nan, allowed above 0 up to 22 psig"},
        {[](S &s) { s.flCycleFillPressureGauge = cflInf; },
         "cycle fill pressure is inf, allowed above 0 up to 22 psig"},
        {[](S &s) { s.flCycleFillPressureGauge = 1e30f; },
         "cycle fill pressure is 1e+30, allowed above 0 up to 22 psig"},
        {[](S &s) { s.flCycleFillPressureGauge = -50.0f; },
         "cycle fill pressure is -50, allowed above 0 up to 22 psig"},
        {[](S &s) { s.flCycleFillPressureGauge = 0.0f; },
         "cycle fill pressure is 0, allowed above 0 up to 22 psig"},
        {[](S &s) { s.flCycleFillPressureGauge = 22.0f; }, ""},
        {[](S &s) { s.flPurgeFillPressureGauge = 22.5f; },
         "purge fill pressure is 22.5, allowed above 0 up to 22 psig"},
        {[](S &s) { s.iNumberOfCycles = -1; }, "number of cycles is -1, allowed 1 to 1000"},
        {[](S &s) { s.iNumberOfCycles = 0; }, "number of cycles is 0, allowed 1 to 1000"},
        {[](S &s) { s.iNumberOfCycles = 2147483647; }, "number of cycles is 2147483647, allowed 1 to 1000"},
        {[](S &s) { s.iNumberOfCycles = 1000; }, ""},
        {[](S &s) { s.iNumberOfPurges = -1; }, "number of purges is -1, allowed 0 to 1000"},
        {[](S &s) { s.iNumberOfPurges = 0; }, ""},
        {[](S &s) { s.iNumInserts = 1000; }, "number of inserts is 1000, allowed 0 to 3"},
        {[](S &s) { s.iNumInserts = -5; }, "number of inserts is -5, allowed 0 to 3"},
        {[](S &s) { s.iNumInserts = 3; }, ""},
        {[](S &s) {
             // The count decides which entries of asInsert are checked, so it has to be 1 before a
             // bad volume in entry 0 can be reported.
             s.iNumInserts = 1;
             s.asInsert[0].dVolume = -1.0;
         },
         "insert volume is -1, allowed 0 to 100 cm3"},
        {[](S &s) { s.asInsert[2].dVolume = -1.0; }, ""}, // not one of the record's inserts
        {[](S &s) { s.eAnalysisMethod = static_cast<EAnalysisType>(999); }, "method is 999, allowed 0 to 5"},
        {[](S &s) { s.eFillDirection = static_cast<NPyc::NP1P2P0::EFillDirection>(7); },
         "fill direction is 7, allowed 0 to 1"},
        {[](S &s) { s.eInsPrompt = static_cast<EInsPrompt>(7); }, "prompt is 7, allowed 0 to 6"},
        {[](S &s) { s.eP1_P2_EndBy = static_cast<EEndEquil>(2); }, "equilibration end is 2, allowed 0 to 1"},
        {[](S &s) { s.iInitialWaitTime = -1; }, "initial wait is -1, allowed 0 to 1440 min"},
        {[](S &s) { s.iVacuumWaitTime = 1441; }, "vacuum wait is 1441, allowed 0 to 1440 min"},
        {[](S &s) { s.flEquilibrationRate = 0.0f; },
         "equilibration rate is 0, allowed above 0 up to 10 psi/min"},
        {[](S &s) {
             // Ending by fixed interval makes the interval count instead of the rate. The default
             // interval of 0 is therefore the fault named, and the NaN rate goes unmentioned.
             s.eP1_P2_EndBy = ceEndByFixedInterval;
             s.flEquilibrationRate = cflNaN; // not used
         },
         "interval is 0, allowed 1 to 999 s"},
        {[](S &s) {
             s.eP1_P2_EndBy = ceEndByFixedInterval;
             s.iIntervalTime = 999;
         },
         ""},
        {[](S &s) {
             // The tolerance is checked only while run precision is on, hence the flag is set
             // along with the bad value.
             s.fUseRunPrecision = true;
             s.flRunPrecisionTolerance = 0.0f;
         },
         "run precision tolerance is 0, allowed above 0 up to 100 %"},
        {[](S &s) { s.flRunPrecisionTolerance = cflNaN; }, ""}, // run precision off
        {[](S &s) { s.sChamberCal.dFRVolumeReference = -1.0; },
         "chamber volume is -1, allowed the finite volumes from 0"},
        {[](S &s) { s.sChamberCal.dTemperature = std::nan(""); },
         "chamber calibration temperature is nan, allowed the finite numbers"},
        // Method D: its three pressures, and no more than 1000 cycles from them; the cycle count
        // and the cycle fill pressure are not its own.
        {[](S &s) {
             // From 5 to 20 psig in steps of 5 there are 15 / 5 = 3 steps and so 4 cycles, well
             // within 1000. The bad cycle count and fill pressure are set on purpose to show that
             // this method ignores them.
             s.eAnalysisMethod = ceMethodD;
             s.iNumberOfCycles = -1;
             s.flCycleFillPressureGauge = cflNaN;
             s.flInitialPressureGauge = 5.0f;
             s.flFinalPressureGauge = 20.0f;
             s.flPressureIncrement = 5.0f;
         },
         ""},
        {[](S &s) {
             // The count is the number of steps plus one for the starting pressure: (21 - 1) /
             // 0.015625 = 1280 steps, 1281 cycles. The increment is a power of two, so float
             // rounding cannot shift the result. The message gives this derived count, not
             // iNumberOfCycles.
             s.eAnalysisMethod = ceMethodD;
             s.flInitialPressureGauge = 1.0f;
             s.flFinalPressureGauge = 21.0f;
             s.flPressureIncrement = 0.015625f; // exact: 20 / 0.015625 = 1280
         },
         "number of cycles is 1281, allowed 1 to 1000"},
        {[](S &s) { s.eAnalysisMethod = ceMethodD; }, "initial pressure is 0, allowed above 0 up to 22 psig"},
        {[](S &s) {
             // The low pressure gets a value in range, which leaves the NaN fracture pressure as
             // the fault to be named.
             s.eAnalysisMethod = ceMethodE;
             s.flLowPressureGauge = 5.0f;
             s.flFracturePressureGauge = cflNaN;
         },
         "fracture pressure is nan, allowed above 0 up to 22 psig"},
    };
    for (const auto &c : ac)
        EXPECT_EQ(ParameterFault(Analysis(c.fcn)), c.cszFault);
}

TEST(ParameterCheck, CalibrationInsertAndIdlePurgeRecords) {
    // Repairing one field at a time shows the order of the checks: with both fields at 0 the
    // pressure is named, and the temperature appears once the pressure is 19.5.
    SVolumeCalibrationParameters sCal; // fill pressure and temperature 0: neither can be reached
    EXPECT_EQ(ParameterFault(sCal), "fill pressure is 0, allowed above 0 up to 22 psig");
    sCal.flFillPressureGauge = 19.5f;
    EXPECT_EQ(ParameterFault(sCal), "calibration temperature is 0, allowed 4 to 60 °C");
    sCal.flCalibrationTemperatureC = 25.0f;
    EXPECT_EQ(ParameterFault(sCal), "");

    SInsertMeasurementParameters sInsert;
    EXPECT_EQ(ParameterFault(sInsert), "");
    // A count of 2 brings entry 1 into the record, so its NaN is found.
    sInsert.iNumInserts = 2;
    sInsert.asInsert[1].dThermalExpansion = std::nan("");
    EXPECT_EQ(ParameterFault(sInsert), "insert thermal expansion is nan, allowed the finite numbers");
    // Back at 1, the count leaves out entry 1, whose NaN is still there. The temperature, one
    // degree above its limit, is then the only fault left to report.
    sInsert.iNumInserts = 1;
    sInsert.flAnalysisTemperatureC = 61.0f;
    EXPECT_EQ(ParameterFault(sInsert), "analysis temperature is 61, allowed 4 to 60 °C");

    SIdlePurgeParameters sIdle;
    EXPECT_EQ(ParameterFault(sIdle), "");
    // The default record passed just above, so this NaN alone accounts for the fault.
    sIdle.flIdlePurgeFillPressureGauge = cflNaN;
    EXPECT_EQ(ParameterFault(sIdle), "idle purge fill pressure is nan, allowed above 0 up to 22 psig");
}
