/*
 * Checks a parameter record field by field and returns the first value out of its range as a
 * sentence, or an empty string. Each ParameterFault overload makes its own CCheck, passes the
 * fields through its range methods and returns the text that object holds at the end. The checks
 * do not stop at a fault: later ones still run but leave the first text in place, so the order of
 * the calls decides which fault is told.
 */
#include "operations/parametercheck.h"

#include "hardware/blocktemperature.h"

#include <cmath>
#include <locale>
#include <sstream>

namespace NOperation {

namespace {

constexpr float cflMaxFillGauge = 22.0f; // psi above the atmosphere
constexpr int ciMaxCount = 1000;
constexpr int ciMaxWaitMin = 1440;
constexpr int ciMaxIntervalSec = 999;
constexpr float cflMaxEquilibrationRate = 10.0f; // psi/min
constexpr double cdMaxInsertVolume = 100.0;      // cm3, the larger chamber
constexpr size_t ciMaxInserts = 3;

// The unary plus promotes a one-byte integer to int, so that it prints as a number and not as a
// character; the classic locale keeps the decimal point whatever the global locale is.
template <class T> std::string Text(T value) {
    std::ostringstream os;
    os.imbue(std::locale::classic());
    os << +value;
    return os.str();
}

// Notes the first field found out of its range.
class CCheck {
public:
    const std::string &Fault() const { return m_szFault; }

    // lo <= value <= hi; a value that is not a number is outside.
    template <class T> void Within(const char *cszField, T value, T lo, T hi, const char *cszUnit = "") {
        // Written as the negation of "inside" because comparisons with a NaN are false: a test for
        // value < lo or value > hi would let it through.
        if (!(value >= lo && value <= hi))
            Note(cszField, Text(value), Text(lo) + " to " + Text(hi) + cszUnit);
    }
    // lo < value <= hi.
    void Above(const char *cszField, float value, float lo, float hi, const char *cszUnit) {
        if (!(value > lo && value <= hi))
            Note(cszField, Text(value), "above " + Text(lo) + " up to " + Text(hi) + cszUnit);
    }
    void Finite(const char *cszField, double value) {
        if (!std::isfinite(value))
            Note(cszField, Text(value), "the finite numbers");
    }
    void Temperature(const char *cszField, float flC) {
        Within(cszField, flC, NBlockTemperature::cflMinC, NBlockTemperature::cflMaxC, " °C");
    }
    void FillPressure(const char *cszField, float flGauge) {
        Above(cszField, flGauge, 0.0f, cflMaxFillGauge, " psig");
    }
    // The enumerators must run from 0 to last without gaps, and last must be the highest: one
    // added after it is refused until the callers name it.
    template <class E> void Enum(const char *cszField, E e, E last) {
        Within(cszField, static_cast<int>(e), 0, static_cast<int>(last));
    }
    void Inserts(int32_t iNumInserts, const TInsertArray &ac) {
        Within("number of inserts", iNumInserts, 0, static_cast<int32_t>(ciMaxInserts));
        // A count out of range is noted above, yet the loop still runs: the bound of ciMaxInserts
        // holds a count of 7 to the indices 0 to 2, and a negative count gives no pass.
        for (size_t i = 0; i < ciMaxInserts && static_cast<int32_t>(i) < iNumInserts; ++i) {
            Within("insert volume", ac[i].dVolume, 0.0, cdMaxInsertVolume, " cm3");
            Finite("insert temperature", ac[i].dTemperature);
            Finite("insert thermal expansion", ac[i].dThermalExpansion);
        }
    }
    void Chamber(const NPyc::NP1P2P0::SChamberCalibration &c) {
        for (const double d :
             {c.dFSVolumeSample, c.dFSVolumeReference, c.dFRVolumeSample, c.dFRVolumeReference})
            if (!(std::isfinite(d) && d >= 0.0))
                Note("chamber volume", Text(d), "the finite volumes from 0");
        Finite("chamber calibration temperature", c.dTemperature);
        Finite("chamber thermal expansion", c.dThermalExpansion);
    }

private:
    void Note(const char *cszField, const std::string &cszValue, const std::string &cszRange) {
        if (m_szFault.empty())
            m_szFault = std::string(cszField) + " is " + cszValue + ", allowed " + cszRange;
    }

    std::string m_szFault;
};

} // namespace

std::string ParameterFault(const SAnalysisParameters &c) {
    CCheck k;
    k.Enum("prompt", c.eInsPrompt, ceInsPromptRef);
    k.Enum("method", c.eAnalysisMethod, ceMethodE);
    k.Enum("fill direction", c.eFillDirection, NPyc::NP1P2P0::ceFillReference);
    k.Temperature("analysis temperature", c.flAnalysisTemperatureC);
    k.Within("initial wait", c.iInitialWaitTime, 0, ciMaxWaitMin, " min");
    k.Within("vacuum wait", c.iVacuumWaitTime, 0, ciMaxWaitMin, " min");
    k.Within("number of purges", c.iNumberOfPurges, 0, ciMaxCount);
    k.FillPressure("purge fill pressure", c.flPurgeFillPressureGauge);
    switch (c.eAnalysisMethod) {
    case ceMethodD:
        k.FillPressure("initial pressure", c.flInitialPressureGauge);
        k.FillPressure("final pressure", c.flFinalPressureGauge);
        // An initial 2, a final 10 and an increment of 2 psi give ceil(8 / 2) + 1 = 5 cycles. A
        // final 2 below an initial 10 gives ceil(-4) + 1 = -3, which the lower bound of 1 refuses.
        // The count is worked out only while no fault is noted, so it never rests on a pressure
        // that is not a number, and only for an increment above 0, since it divides by it.
        k.Within("pressure increment", c.flPressureIncrement, 0.0f, cflMaxFillGauge, " psi");
        // The run's cycles follow from the three pressures.
        if (k.Fault().empty() && c.flPressureIncrement > 0.0f)
            k.Within("number of cycles",
                     std::ceil((c.flFinalPressureGauge - c.flInitialPressureGauge) / c.flPressureIncrement) +
                         1.0f,
                     1.0f, static_cast<float>(ciMaxCount));
        break;
    case ceMethodE:
        k.FillPressure("low pressure", c.flLowPressureGauge);
        k.FillPressure("fracture pressure", c.flFracturePressureGauge);
        break;
    // Also reached by a method value outside the enumeration: its fault is already noted and stays
    // the one told.
    default:
        k.Within("number of cycles", c.iNumberOfCycles, 1, ciMaxCount);
        k.FillPressure("cycle fill pressure", c.flCycleFillPressureGauge);
        break;
    }
    k.Enum("equilibration end", c.eP1_P2_EndBy, ceEndByFixedInterval);
    if (c.eP1_P2_EndBy == ceEndByFixedInterval)
        k.Within("interval", c.iIntervalTime, 1, ciMaxIntervalSec, " s");
    else
        k.Above("equilibration rate", c.flEquilibrationRate, 0.0f, cflMaxEquilibrationRate, " psi/min");
    if (c.fUseRunPrecision)
        k.Above("run precision tolerance", c.flRunPrecisionTolerance, 0.0f, 100.0f, " %");
    k.Inserts(c.iNumInserts, c.asInsert);
    k.Chamber(c.sChamberCal);
    return k.Fault();
}

std::string ParameterFault(const SVolumeCalibrationParameters &c) {
    CCheck k;
    k.Enum("prompt", c.eInsPrompt, ceInsPromptRef);
    k.FillPressure("fill pressure", c.flFillPressureGauge);
    k.Temperature("calibration temperature", c.flCalibrationTemperatureC);
    return k.Fault();
}

std::string ParameterFault(const SInsertMeasurementParameters &c) {
    CCheck k;
    k.Enum("prompt", c.eInsPrompt, ceInsPromptRef);
    k.Temperature("analysis temperature", c.flAnalysisTemperatureC);
    k.FillPressure("fill pressure", c.flFillPressureGauge);
    // The same insert and chamber checks as for an analysis, so a limit changed in CCheck changes
    // for both records.
    k.Inserts(c.iNumInserts, c.asInsert);
    k.Chamber(c.sChamberCal);
    return k.Fault();
}

std::string ParameterFault(const SIdlePurgeParameters &c) {
    CCheck k;
    k.FillPressure("idle purge fill pressure", c.flIdlePurgeFillPressureGauge);
    return k.Fault();
}

} // namespace NOperation
