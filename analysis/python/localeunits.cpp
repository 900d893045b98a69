/*
 * Gives Python the functions that switch language, formatting and time zone, report the version,
 * and describe units as JSON. Text arguments arrive as Python strings and pass through Utf8Text
 * before use. EditUnitSelections4720 has two roles: it returns the choices for a screen, and its
 * run during module initialisation registers the selections that UpdateLinkedUnits later works on
 * by name. The locale set through setlocale belongs to the whole process, so a switch made for one
 * caller holds for the others too.
 */
#include "localeunits.h"

#include "i4720version.h"
#include "pythontext.h"

#include "base/cstr.h"
#include "base/quantityformatter.h"
#include "base/timedate.h"
#include "base/unitcatalogue.h"
#include "base/units.h"
#include "base/unitscontext.h"
#include "base/unitselection.h"
#include "hardware/translatedtext.h"
#include "linux/translationlocale.h"
#include "pycnometry/pycdataitems.h"
#include "pycnometry/pycunits.h"

#include <boost/python/def.hpp>
#include <boost/python/dict.hpp>
#include <boost/python/errors.hpp>
#include <boost/python/str.hpp>

#include <stdexcept>
#include <string>

namespace NI4720 {
namespace {

using namespace boost::python;

// The name goes to setlocale and to the C++ locale, which load files by it: only a locale name
// is let through, before anything changes. A name the system lacks stops the steps where it
// fails: the message catalogue switches, the formatting and date locale and the zone stay.
void SetTranslationLocale4720(const str &cDomain, const str &cDirectory, const str &cLocale,
                              const str &cTimeZone) {
    // All four texts are converted before the first setting changes, so an error raised here
    // leaves locale and time zone as they were.
    const std::string cszDomain = Utf8Text(cDomain.ptr(), "domain");
    const std::string cszDirectory = Utf8Text(cDirectory.ptr(), "locale folder");
    const std::string cszLocale = Utf8Text(cLocale.ptr(), "locale");
    const std::string cszTimeZone = Utf8Text(cTimeZone.ptr(), "time zone");
    // The match is exact and case-sensitive. From here on only szLocale is used, so "zh_hans"
    // selects "zh_CN" in every step below.
    const std::string szLocale = cszLocale == "zh_hans" ? "zh_CN" : cszLocale;
    if (!IsLocaleName(szLocale)) {
        PyErr_Format(PyExc_ValueError, "not a locale name: %s", szLocale.c_str());
        throw_error_already_set();
    }
    // Only std::runtime_error is caught, which the std::locale constructor throws for a name it
    // does not know. The function then returns to Python as it does after success; other
    // exceptions still reach the caller.
    try {
        SetTranslationLocale(cszDomain.c_str(), cszDirectory.c_str(), szLocale.c_str());
        // The formatter takes the name with its encoding, "de_DE.utf8" for "de_DE", while the
        // catalogue and the dates take the bare name.
        CQuantityFormatter::OverrideLocale((szLocale + ".utf8").c_str());
        CTimeDate::SetLocale(szLocale);
        CTimeDate::SetTimeZone(cszTimeZone);
    } catch (const std::runtime_error &) {
    }
}

// Builds a new dict on each call, so a caller may change its copy freely.
dict GetVersionInfo4720() {
    dict d;
    d["version"] = std::string(N4720Version::cszVERSION);
    d["git_rev"] = std::string(N4720Version::cszGIT_REV);
    d["date"] = std::string(N4720Version::cszDATE);
    return d;
}

// Bundles one selection with its title and its pairs of unit and number. The title is translated
// at each call, not kept here.
NBaseUnit::SAppChoiceJSON Selection(PCUnitSelection pSelection, const char *cszTitle,
                                    std::vector<std::pair<int, int>> vChoices) {
    return {std::move(pSelection), TranslatedText(cszTitle).GetStringPtr(), std::move(vChoices)};
}

// Cellumet screens edit gauge pressures and the sample's dimensions; the others absolute pressures.
std::string EditUnitSelections4720(bool fCellumet) {
    // The order of the pushes is the order handed to the JSON builder: four selections for
    // Cellumet, one otherwise.
    NBaseUnit::VAppChoiceJSON v;
    if (fCellumet) {
        v.push_back(Selection(UnitSelGaugePressurePyc(), "Pressure",
                              {{ceOrvUnitPSIA, 10192}, {ceOrvUnitKiloPascals, 10194}}));
        v.push_back(Selection(UnitSelLengthPyc_cm(), "Length",
                              {{ceOrvUnitLength_cm, 10196}, {ceOrvUnitLength_in, 10202}}));
        v.push_back(
            Selection(UnitSelArea_cm(), "Area", {{ceOrvUnitArea_cm2, 10198}, {ceOrvUnitArea_in2, 10204}}));
        v.push_back(Selection(UnitSelVolume_cm(), "Volume",
                              {{ceOrvUnitVolume_cm3, 10200}, {ceOrvUnitVolume_in3, 10206}}));
    } else {
        // Uses the same pressure selection as the Cellumet branch, but pairs the units with other
        // numbers: kilopascals go with 10075 here and with 10194 above.
        v.push_back(Selection(UnitSelGaugePressurePyc(), "Pressure",
                              {{ceOrvUnitPSIA, 10052}, {ceOrvUnitKiloPascals, 10075}}));
    }
    return EditUnitSelectionJson(v);
}

// Converts the selection name and passes iChoice on as it came. The selections must have been
// registered first, which InitUnitSelections does at import.
std::string UpdateLinkedUnitsOf(const str &cSelection, int iChoice) {
    return UpdateLinkedUnits(Utf8Text(cSelection.ptr(), "unit selection"), iChoice);
}

// Pairs each key with the address of a static formatter, so nothing is copied here and no
// formatter needs to be kept alive for the call.
std::string GlobalUnitsJson4720() {
    return GlobalUnitsJson({{"pyc_density", &DPycDensity::sm_Formatter},
                            {"pyc_pressure_abs", &DPycPressureAbs::sm_Formatter},
                            {"pyc_pressure_gauge", &DPycPressureGauge::sm_Formatter},
                            {"pyc_temperature", &DPycTemperature::sm_Formatter},
                            {"pyc_volume", &DPycVolume::sm_Formatter},
                            {"pyc_equil_rate", &DPycEquilRate::sm_Formatter}});
}

} // namespace

// def adds to the current Boost.Python scope, so this has to run while the module is that scope.
void RegisterLocaleUnitFunctions() {
    def("GlobalUnitsJson4720", &GlobalUnitsJson4720);
    // Python's UpdateLinkedUnits is the local wrapper, which converts the name before calling the
    // C++ function of the same name.
    def("UpdateLinkedUnits", &UpdateLinkedUnitsOf);
    def("EditUnitSelections4720", &EditUnitSelections4720);
    def("SetTranslationLocale4720", &SetTranslationLocale4720);
    def("GetVersionInfo4720", &GetVersionInfo4720);
}

// The one call of module initialisation, which registers the selections and their links.
void InitUnitSelections() { EditUnitSelections4720(true); }

} // namespace NI4720
