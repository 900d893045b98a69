/*
 * Refuses numbers that are NaN or infinite by raising a Python ValueError that names the offending
 * field. The public CheckFinite overloads choose the fields of each request type and pass them to
 * the local Finite overloads, which extend the dotted name and end in one scalar test. The first
 * bad value ends the check, so later ones go unreported. Only finiteness is judged, not range or
 * sign, and the argument is left unchanged. A new argument type that holds floats needs its own
 * overload, because the header's template accepts other types without looking at them.
 */
#include "finitevalues.h"

#include <boost/python/errors.hpp>

#include <Python.h>

#include <cmath>
#include <string>

namespace NI4720 {
namespace {

using NPyc::NP1P2P0::SChamberCalibration;
using NPyc::NP1P2P0::SInsertCalibration;

// Floats widen to double without losing NaN or infinity, so this one test serves both widths.
void Finite(double d, const std::string &cszName) {
    if (std::isfinite(d))
        return;
    // The value is spelled out because PyErr_Format has no conversion for floating-point numbers.
    // NaN is tested first, as it would fail d > 0 and read as "-inf".
    const char *cszValue = std::isnan(d) ? "nan" : d > 0 ? "inf" : "-inf";
    PyErr_Format(PyExc_ValueError, "%s is not a finite number (%s)", cszName.c_str(), cszValue);
    // The Python error must be set before this throw, which only carries it through the C++ frames
    // back to Boost.Python.
    boost::python::throw_error_already_set();
}

void Finite(const SChamberCalibration &c, const std::string &cszName) {
    Finite(c.dFSVolumeSample, cszName + ".dFSVolumeSample");
    Finite(c.dFSVolumeReference, cszName + ".dFSVolumeReference");
    Finite(c.dTemperature, cszName + ".dTemperature");
    Finite(c.dFRVolumeSample, cszName + ".dFRVolumeSample");
    Finite(c.dFRVolumeReference, cszName + ".dFRVolumeReference");
    Finite(c.dThermalExpansion, cszName + ".dThermalExpansion");
}

// Every element is checked, whether or not the request uses it. An infinite volume in the second
// insert of an analysis reads "SAnalysisParameters.asInsert[1].dVolume is not a finite number
// (inf)", with the index counted from 0 as in Python.
void Finite(const NOperation::TInsertArray &ac, const std::string &cszName) {
    for (size_t i = 0; i < ac.size(); ++i) {
        const std::string szItem = cszName + "[" + std::to_string(i) + "]";
        Finite(ac[i].dVolume, szItem + ".dVolume");
        Finite(ac[i].dTemperature, szItem + ".dTemperature");
        Finite(ac[i].dThermalExpansion, szItem + ".dThermalExpansion");
    }
}

} // namespace

// A bare float brings no field name, so the message can only say "a float argument".
void CheckFinite(float fl) { Finite(fl, "a float argument"); }

void CheckFinite(const CHWProcess::SWaitPressure &c) {
    Finite(c.flPressureMin, "SWaitPressure.flPressureMin");
}

void CheckFinite(const CHWProcess::SWaitEvac &c) { Finite(c.flPressureMax, "SWaitEvac.flPressureMax"); }

// The fields are listed by hand: a float added to the record goes unchecked until it gets a line
// here.
void CheckFinite(const NOperation::SAnalysisParameters &c) {
    const std::string sz = "SAnalysisParameters.";
    Finite(c.flAnalysisTemperatureC, sz + "flAnalysisTemperatureC");
    Finite(c.flPurgeFillPressureGauge, sz + "flPurgeFillPressureGauge");
    Finite(c.flCycleFillPressureGauge, sz + "flCycleFillPressureGauge");
    Finite(c.flEquilibrationRate, sz + "flEquilibrationRate");
    Finite(c.flInitialPressureGauge, sz + "flInitialPressureGauge");
    Finite(c.flFinalPressureGauge, sz + "flFinalPressureGauge");
    Finite(c.flPressureIncrement, sz + "flPressureIncrement");
    Finite(c.flLowPressureGauge, sz + "flLowPressureGauge");
    Finite(c.flFracturePressureGauge, sz + "flFracturePressureGauge");
    Finite(c.flRunPrecisionTolerance, sz + "flRunPrecisionTolerance");
    Finite(c.asInsert, sz + "asInsert");
    Finite(c.sChamberCal, sz + "sChamberCal");
}

void CheckFinite(const NOperation::SVolumeCalibrationParameters &c) {
    Finite(c.flFillPressureGauge, "SVolumeCalibrationParameters.flFillPressureGauge");
    Finite(c.flCalibrationTemperatureC, "SVolumeCalibrationParameters.flCalibrationTemperatureC");
}

// The shared helpers take the prefix from here, so the same chamber field is reported under this
// record's name instead of SAnalysisParameters.
void CheckFinite(const NOperation::SInsertMeasurementParameters &c) {
    const std::string sz = "SInsertMeasurementParameters.";
    Finite(c.flAnalysisTemperatureC, sz + "flAnalysisTemperatureC");
    Finite(c.flFillPressureGauge, sz + "flFillPressureGauge");
    Finite(c.asInsert, sz + "asInsert");
    Finite(c.sChamberCal, sz + "sChamberCal");
}

void CheckFinite(const NOperation::SIdlePurgeParameters &c) {
    Finite(c.flIdlePurgeFillPressureGauge, "SIdlePurgeParameters.flIdlePurgeFillPressureGauge");
}

} // namespace NI4720
