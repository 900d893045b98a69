/*
 * Publishes the pycnometry calculations to Python: calibration records, the sample-volume
 * calculator, a gas compressibility function and, through calls to other units, the result classes
 * and functions. AddCalculationInterface runs the local helpers in turn; they add their names to
 * the Boost.Python scope that is current at the call, so the module's scope must be set first.
 * Python fills the calibration records field by field and hands them to a CCalcSampleVolume.
 * String tables and unit selections are set up at the end.
 */
#include "calculationinterface.h"

#include "converters.h"
#include "localeunits.h"
#include "resultclasses.h"
#include "resultfunctions.h"
#include "strictenum.h"

#include "hardware/densorastrings.h"
#include "pycnometry/calibrationtypes.h"
#include "pycnometry/gascompressibility.h"
#include "pycnometry/pycstrings.h"
#include "pycnometry/samplevolume.h"
#include "records/operenums.h"
#include "records/resultrecords.h"

#include <boost/python/class.hpp>
#include <boost/python/def.hpp>

namespace NI4720 {
namespace {

using namespace boost::python;
using namespace NPyc::NP1P2P0;

void RegisterEnumerations() {
    TStrictEnum<EFillDirection>::Register("EFillDirection", {"ceFillSample", "ceFillReference"});
    TStrictEnum<ETempChannel>::Register("ETempChannel", {"ceTempChannelBlock", "ceTempChannelInlet"});
    RegisterResultEnumerations();
}

// Python creates a record without arguments and then assigns its fields; an assignment stores the
// number with no range check.
void RegisterCalibrationRecords() {
    class_<SChamberCalibration>("SChamberCalibration", init<>())
        .def_readwrite("dFSVolumeSample", &SChamberCalibration::dFSVolumeSample)
        .def_readwrite("dFSVolumeReference", &SChamberCalibration::dFSVolumeReference)
        .def_readwrite("dTemperature", &SChamberCalibration::dTemperature)
        .def_readwrite("dFRVolumeSample", &SChamberCalibration::dFRVolumeSample)
        .def_readwrite("dFRVolumeReference", &SChamberCalibration::dFRVolumeReference)
        .def_readwrite("dThermalExpansion", &SChamberCalibration::dThermalExpansion);
    // The base must be registered before this class: bases<> looks it up while the class is
    // created, and a missing base fails the import. Python then inherits the six base fields, and
    // a SCalcChamberCalibration is accepted where a SChamberCalibration is asked for, as in the
    // constructors of CCalcSampleVolume.
    class_<SCalcChamberCalibration, bases<SChamberCalibration>>("SCalcChamberCalibration", init<>())
        .def_readwrite("dFSVolumeSampleStdDev", &SCalcChamberCalibration::dFSVolumeSampleStdDev)
        .def_readwrite("dFSVolumeReferenceStdDev", &SCalcChamberCalibration::dFSVolumeReferenceStdDev)
        .def_readwrite("dFRVolumeSampleStdDev", &SCalcChamberCalibration::dFRVolumeSampleStdDev)
        .def_readwrite("dFRVolumeReferenceStdDev", &SCalcChamberCalibration::dFRVolumeReferenceStdDev);
    class_<SInsertCalibration>("SInsertCalibration", init<>())
        .def_readwrite("dVolume", &SInsertCalibration::dVolume)
        .def_readwrite("dTemperature", &SInsertCalibration::dTemperature)
        .def_readwrite("dThermalExpansion", &SInsertCalibration::dThermalExpansion);
}

// Without, with one and with two inserts.
void RegisterSampleVolume() {
    // The constructors differ in argument count: three without an insert, four with one, five with
    // two. There is none without arguments, so Python cannot create a calculator that lacks a fill
    // direction or a chamber calibration.
    class_<CCalcSampleVolume>("CCalcSampleVolume",
                              init<const CStr &, EFillDirection, const SChamberCalibration &>())
        .def(init<const CStr &, EFillDirection, const SChamberCalibration &, const SInsertCalibration &>())
        .def(init<const CStr &, EFillDirection, const SChamberCalibration &, const SInsertCalibration &,
                  const SInsertCalibration &>())
        .def("NominalCellVolume", &CCalcSampleVolume::NominalCellVolume)
        .def("CalcVolume", &CCalcSampleVolume::CalcVolume);
}

} // namespace

void AddCalculationInterface() {
    RegisterCalculationConversions();
    RegisterEnumerations();
    RegisterCalibrationRecords();
    def("GasCompressibilityPsiaKelvin", &GasCompressibilityPsiaKelvin);
    RegisterSampleVolume();
    RegisterResultClasses();
    RegisterResultFunctions();
    // The tables go in before InitUnitSelections, which already translates titles such as
    // "Pressure" while it builds its selections.
    CStr::InitStringTable({&g_densora_id_lookup, &g_pycnometry_id_lookup, &g_baselib_id_lookup});
    InitUnitSelections();
}

} // namespace NI4720
