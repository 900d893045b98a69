/*
 * Builds the Python classes of the result records and calculators, and the enumerations that go
 * with them. RegisterResultClasses works through one helper per group, from single points up to
 * whole results and then the calculators. A member is bound either with def_readwrite, where a
 * nested record reads as a reference into its owner, or with ByValue, where reading makes a copy.
 * A script can therefore change a nested record in place but has to assign a vector back.
 * Boost.Python looks converters up when an attribute is used, so a record may be registered before
 * the classes of its members.
 */
#include "resultclasses.h"

#include "recordbinding.h"
#include "strictenum.h"

#include "pycnometry/cellumet.h"
#include "records/resultrecords.h"
#include "results/hwcalpages.h"

#include <boost/python/class.hpp>

namespace NI4720 {
namespace {

using namespace boost::python;
using NPyc::NP1P2P0::SChamberCalibration;

// Goes from the single point to the complete sample data, first for the pressure records and then
// for the volume ones. SExpansionPointVolume takes six constructor arguments but has four
// attributes, so a script cannot read back everything it passed in.
void RegisterSampleRecords() {
    // This is the only constructor offered, so a script must give all seven arguments, in this
    // order; SExpansionPoint() raises an error.
    class_<SExpansionPoint> cPoint("SExpansionPoint",
                                   init<float, float, float, float, float, uint32_t, bool>());
    cPoint.def_readwrite("flP0", &SExpansionPoint::flP0)
        .def_readwrite("flP1", &SExpansionPoint::flP1)
        .def_readwrite("flP2", &SExpansionPoint::flP2)
        .def_readwrite("flAnlBlockTemp", &SExpansionPoint::flAnlBlockTemp)
        .def_readwrite("flValveBlockTemp", &SExpansionPoint::flValveBlockTemp)
        .def_readwrite("time", &SExpansionPoint::time)
        .def_readwrite("fExclude", &SExpansionPoint::fExclude);

    class_<SEquilibrationPoint>("SEquilibrationPoint", init<float, uint32_t>())
        .def_readwrite("flP", &SEquilibrationPoint::flP)
        .def_readwrite("time", &SEquilibrationPoint::time);

    // The class object gets a name because ByValue takes it by reference and returns nothing, so
    // it cannot stand inside a def_readwrite chain.
    class_<SEquilibrationData> cCurve("SEquilibrationData", init<>());
    cCurve.def_readwrite("iCycle", &SEquilibrationData::iCycle)
        .def_readwrite("fIsP1", &SEquilibrationData::fIsP1);
    // Changing a point read from this tuple leaves the curve as it was; the script has to build a
    // new sequence and assign it whole.
    ByValue(cCurve, "vsEquilPoints", &SEquilibrationData::vsEquilPoints);

    class_<SVolumeCalData> cCal("SVolumeCalData", init<>());
    cCal.def_readwrite("dChamberThermalExpansion", &SVolumeCalData::dChamberThermalExpansion)
        .def_readwrite("sReference", &SVolumeCalData::sReference);
    // def_readwrite would read a class-type member as a reference, which fails at read time if
    // that type has no Python class. ByValue uses the type's to-Python converter instead. The same
    // choice has to be made for each new member.
    ByValue(cCal, "sExpansionFSEmpty", &SVolumeCalData::sExpansionFSEmpty);
    ByValue(cCal, "sExpansionFSRef", &SVolumeCalData::sExpansionFSRef);
    ByValue(cCal, "sExpansionFREmpty", &SVolumeCalData::sExpansionFREmpty);
    ByValue(cCal, "sExpansionFRRef", &SVolumeCalData::sExpansionFRRef);
    cCal.def_readwrite("fHasCup", &SVolumeCalData::fHasCup)
        .def_readwrite("sCupData", &SVolumeCalData::sCupData)
        .def_readwrite("szGas", &SVolumeCalData::szGas)
        .def_readwrite("flTemperature", &SVolumeCalData::flTemperature);

    class_<SSampleVolData> cData("SSampleVolData", init<>());
    cData.def_readwrite("szGas", &SSampleVolData::szGas)
        .def_readwrite("eFillDirection", &SSampleVolData::eFillDirection)
        .def_readwrite("sChamberCal", &SSampleVolData::sChamberCal);
    // Inserts and their names are separate members, assigned one at a time. Nothing in the binding
    // compares their lengths, so a script that replaces one has to keep the other in step.
    ByValue(cData, "vsInserts", &SSampleVolData::vsInserts);
    ByValue(cData, "vszInsertNames", &SSampleVolData::vszInsertNames);
    ByValue(cData, "sExpansion", &SSampleVolData::sExpansion);
    ByValue(cData, "vsEquilData", &SSampleVolData::vsEquilData);

    // Stored volumes: the pressures are kept but not offered.
    class_<SExpansionPointVolume>("SExpansionPointVolume", init<float, float, float, float, uint32_t, bool>())
        .def_readwrite("flVolume", &SExpansionPointVolume::flVolume)
        .def_readwrite("flTemperature", &SExpansionPointVolume::flTemperature)
        .def_readwrite("time", &SExpansionPointVolume::time)
        .def_readwrite("fExclude", &SExpansionPointVolume::fExclude);

    class_<SSampleVolDataVolume> cVolumes("SSampleVolDataVolume", init<>());
    // As with the curve's points, what is read is a copy: setting fExclude on a point read from
    // here has no effect on the record until the points are assigned back.
    ByValue(cVolumes, "vsExpansion", &SSampleVolDataVolume::vsExpansion);
}

void RegisterCalibrationResults() {
    // The nested members read as references, so a change made through result.sHeader lands in
    // result itself, and a header kept by a script keeps the whole result alive.
    class_<SVolCalResult>("SVolCalResult", init<>())
        .def_readwrite("sVolCalData", &SVolCalResult::sVolCalData)
        .def_readwrite("dTemperature", &SVolCalResult::dTemperature)
        .def_readwrite("szReference", &SVolCalResult::szReference)
        .def_readwrite("sHeader", &SVolCalResult::sHeader);
    class_<SVolCheckCalResult>("SVolCheckCalResult", init<>())
        .def_readwrite("sChamberCal", &SVolCheckCalResult::sChamberCal)
        .def_readwrite("sVolCalData", &SVolCheckCalResult::sVolCalData)
        .def_readwrite("dTemperature", &SVolCheckCalResult::dTemperature)
        .def_readwrite("szReference", &SVolCheckCalResult::szReference)
        .def_readwrite("szGas", &SVolCheckCalResult::szGas)
        .def_readwrite("sHeader", &SVolCheckCalResult::sHeader);
    using R = SDensoraVolCheckResults;
    // Assigning an attribute stores that member and does no more: a new dTolerance or dFSVolume
    // leaves fPassed at its old value.
    class_<R>("SDensoraVolCheckResults", init<>())
        .def_readwrite("dFSVolume", &R::dFSVolume)
        .def_readwrite("dFSVolumeStdDev", &R::dFSVolumeStdDev)
        .def_readwrite("dFRVolume", &R::dFRVolume)
        .def_readwrite("dFRVolumeStdDev", &R::dFRVolumeStdDev)
        .def_readwrite("runDate", &R::runDate)
        .def_readwrite("szReference", &R::szReference)
        .def_readwrite("szGas", &R::szGas)
        .def_readwrite("dTemperature", &R::dTemperature)
        .def_readwrite("dRefVol", &R::dRefVol)
        .def_readwrite("dTolerance", &R::dTolerance)
        .def_readwrite("fPassed", &R::fPassed);
}

void RegisterHWCalResults() {
    using P = SHWCalPressureResults;
    // This is the record that CalPressureResultsPage takes. An SHWCalRTDResults passed there
    // matches no signature and raises an error, although the two share several attribute names.
    class_<P>("SHWCalPressureResults", init<>())
        .def_readwrite("szGaugeSerial", &P::szGaugeSerial)
        .def_readwrite("timeDate", &P::timeDate)
        .def_readwrite("flPtVoltage", &P::flPtVoltage)
        .def_readwrite("flPtPressure", &P::flPtPressure)
        .def_readwrite("flSlope", &P::flSlope)
        .def_readwrite("flCheckReference", &P::flCheckReference)
        .def_readwrite("flCheckReading", &P::flCheckReading);
    using T = SHWCalRTDResults;
    // The counterpart for CalRTDResultsPage, with a channel and with raw and actual resistances in
    // place of voltage and pressure.
    class_<T>("SHWCalRTDResults", init<>())
        .def_readwrite("szGaugeSerial", &T::szGaugeSerial)
        .def_readwrite("timeDate", &T::timeDate)
        .def_readwrite("eChannel", &T::eChannel)
        .def_readwrite("flPtRawResistance", &T::flPtRawResistance)
        .def_readwrite("flPtActualResistance", &T::flPtActualResistance)
        .def_readwrite("flSlope", &T::flSlope)
        .def_readwrite("flCheckReference", &T::flCheckReference)
        .def_readwrite("flCheckReading", &T::flCheckReading);
}

void RegisterMethodRecords() {
    // A log item can only be made from a time and a message together; there is no empty one to
    // fill in afterwards.
    class_<SSampleLogItem>("SSampleLogItem", init<const CTimeDate &, const CStr &>())
        .def_readwrite("time", &SSampleLogItem::time)
        .def_readwrite("szMessage", &SSampleLogItem::szMessage);
    using M = SMethodTable;
    class_<M> c("SMethodTable", init<>());
    c.def_readwrite("szOperator", &M::szOperator)
        .def_readwrite("szMethodName", &M::szMethodName)
        .def_readwrite("szGasName", &M::szGasName)
        .def_readwrite("szInsert", &M::szInsert)
        .def_readwrite("szCup", &M::szCup)
        .def_readwrite("sAnalysisParameters", &M::sAnalysisParameters)
        .def_readwrite("dResinDensity", &M::dResinDensity)
        .def_readwrite("dGeometricVolume", &M::dGeometricVolume)
        .def_readwrite("dActiveArea", &M::dActiveArea)
        .def_readwrite("eMeasureBy", &M::eMeasureBy)
        .def_readwrite("dChordLength", &M::dChordLength)
        .def_readwrite("dCellDiameter", &M::dCellDiameter)
        .def_readwrite("eComputeVolume", &M::eComputeVolume)
        .def_readwrite("eShape", &M::eShape)
        .def_readwrite("uiCubeNumberSkins", &M::uiCubeNumberSkins)
        .def_readwrite("uiCylNumberSkins", &M::uiCylNumberSkins)
        .def_readwrite("uiRectNumberLargeSkins", &M::uiRectNumberLargeSkins)
        .def_readwrite("uiRectNumberSmallSkins", &M::uiRectNumberSmallSkins)
        .def_readwrite("uiRectNumberOtherSkins", &M::uiRectNumberOtherSkins);
    // Appending to the log means assigning it again, for example m.vsLogItem = m.vsLogItem +
    // (item,), because the tuple read is not tied to the table.
    ByValue(c, "vsLogItem", &M::vsLogItem);
    class_<SResultHeader>("SResultHeader", init<>())
        .def_readwrite("szModel", &SResultHeader::szModel)
        .def_readwrite("szSerial", &SResultHeader::szSerial)
        .def_readwrite("szAppConfig", &SResultHeader::szAppConfig)
        .def_readwrite("szDescription", &SResultHeader::szDescription)
        .def_readwrite("analysisTime", &SResultHeader::analysisTime);
}

void RegisterAnalysisResults() {
    using R = SDensoraResult;
    // Here the method's settings sit one level down, as in result.sMethod.dResinDensity. Assigning
    // dMass stores this one member; the binding does not carry it on into sCalcFoamA to
    // sCalcFoamE.
    class_<R>("SDensoraResult", init<>())
        .def_readwrite("eType", &R::eType)
        .def_readwrite("sVolData", &R::sVolData)
        .def_readwrite("sMethod", &R::sMethod)
        .def_readwrite("dMass", &R::dMass)
        .def_readwrite("sHeader", &R::sHeader)
        .def_readwrite("sCalcFoamA", &R::sCalcFoamA)
        .def_readwrite("sCalcFoamB", &R::sCalcFoamB)
        .def_readwrite("sRecutVolData", &R::sRecutVolData)
        .def_readwrite("sCalcFoamC", &R::sCalcFoamC)
        .def_readwrite("sCalcFoamD", &R::sCalcFoamD)
        .def_readwrite("sCalcFoamE", &R::sCalcFoamE);
    using V = SDensoraResultVolume;
    // The volume record has no sMethod: the settings it offers are its own attributes, so the
    // resin density is result.dResinDensity. A script that handles both kinds of result has to
    // tell them apart before reading a setting.
    class_<V>("SDensoraResultVolume", init<>())
        .def_readwrite("eType", &V::eType)
        .def_readwrite("sVolData", &V::sVolData)
        .def_readwrite("eAnalysisMethod", &V::eAnalysisMethod)
        .def_readwrite("iNumberOfPurges", &V::iNumberOfPurges)
        .def_readwrite("eP1_P2_EndBy", &V::eP1_P2_EndBy)
        .def_readwrite("iIntervalTime", &V::iIntervalTime)
        .def_readwrite("flEquilibrationRate", &V::flEquilibrationRate)
        .def_readwrite("dMass", &V::dMass)
        .def_readwrite("sHeader", &V::sHeader)
        .def_readwrite("sCalcFoamA", &V::sCalcFoamA)
        .def_readwrite("sCalcFoamB", &V::sCalcFoamB)
        .def_readwrite("sCalcFoamC", &V::sCalcFoamC)
        .def_readwrite("sCalcFoamD", &V::sCalcFoamD)
        .def_readwrite("sCalcFoamE", &V::sCalcFoamE)
        .def_readwrite("sRecutVolData", &V::sRecutVolData)
        .def_readwrite("dResinDensity", &V::dResinDensity)
        .def_readwrite("dGeometricVolume", &V::dGeometricVolume)
        .def_readwrite("dActiveArea", &V::dActiveArea)
        .def_readwrite("eMeasureBy", &V::eMeasureBy)
        .def_readwrite("dChordLength", &V::dChordLength)
        .def_readwrite("dCellDiameter", &V::dCellDiameter);
}

// Each calculator carries the methods of the common base itself: the base has no Python class.
template <typename T> class_<T> Calculator(const char *cszName) {
    class_<T> c(cszName, init<>());
    // The casts make T the class of the self argument. Without them a method inherited from the
    // base would be bound with the base as self, and since that has no Python class, each call
    // would fail to match. They also pick one signature should the name be overloaded.
    c.def("GeometricVolume", static_cast<double (T::*)() const>(&T::GeometricVolume))
        .def("SetEnteredGeometryVolume", static_cast<void (T::*)(double)>(&T::SetEnteredGeometryVolume))
        .def("SetCubeGeometry", static_cast<void (T::*)(double, int)>(&T::SetCubeGeometry))
        .def("SetCylinderGeometry", static_cast<void (T::*)(double, double, int)>(&T::SetCylinderGeometry))
        .def("SetRectangleGeometry",
             static_cast<void (T::*)(double, double, double, int)>(&T::SetRectangleGeometry))
        .def("SetSampleMass", static_cast<void (T::*)(double)>(&T::SetSampleMass))
        .def("SetResinDensity", static_cast<void (T::*)(double)>(&T::SetResinDensity));
    // The class_ is a counted handle to the Python class, so returning it registers nothing twice
    // and lets the caller chain further methods.
    return c;
}

void RegisterCalculators() {
    using A = CCalcCellumetMethodA;
    // These pointers go without a cast, so self is the class that declares the method. One that is
    // moved into the common base would need the cast used in Calculator.
    Calculator<A>("CCalcCellumetMethodA")
        .def("SetEnteredGeometryArea", &A::SetEnteredGeometryArea)
        .def("SetCubeSkins", &A::SetCubeSkins)
        .def("SetCylinderSkins", &A::SetCylinderSkins)
        .def("SetRectangleSkins", &A::SetRectangleSkins)
        .def("SetChordLength", &A::SetChordLength)
        .def("SetCellDiameter", &A::SetCellDiameter)
        .def("ActiveArea", &A::ActiveArea);
    // The returned handles are dropped at once; the classes live on in the scope where they were
    // registered.
    Calculator<CCalcCellumetMethodB>("CCalcCellumetMethodB");
    Calculator<CCalcCellumetMethodC>("CCalcCellumetMethodC");
    Calculator<CCalcCellumetMethodD>("CCalcCellumetMethodD");
    Calculator<CCalcCellumetMethodE>("CCalcCellumetMethodE");
}

} // namespace

// Values are given by position from 0, so each list must follow its C++ enumeration without a gap:
// ceCube is 0, ceCylinder 1 and ceRectangular 2. A swapped pair would still compile and exchange
// the meanings. EShape(3) can be created in Python but raises ValueError when it is passed where
// an EShape is expected.
void RegisterResultEnumerations() {
    TStrictEnum<NPyc::EComputeVolume>::Register("EComputeVolume", {"ceComputed", "ceUserEntered"});
    TStrictEnum<NPyc::EShape>::Register("EShape", {"ceCube", "ceCylinder", "ceRectangular"});
    TStrictEnum<NPyc::EMeasureBy>::Register("EMeasureBy", {"ceChordLength", "ceCellDiameter"});
}

// Each class becomes an attribute of the scope current at the call, so this belongs in the
// module's initialisation, and only once: a second run would register the converters again.
void RegisterResultClasses() {
    RegisterSampleRecords();
    RegisterCalibrationResults();
    RegisterHWCalResults();
    RegisterMethodRecords();
    RegisterAnalysisResults();
    RegisterCalculators();
}

} // namespace NI4720
