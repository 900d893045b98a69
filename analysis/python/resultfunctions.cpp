/*
 * Puts the calculations and page builders of the results under Python names. Thin templates give
 * each overloaded C++ function one plain signature per record kind, and DefBoth registers the two
 * under a shared name. The Add functions fill a report model that the caller passes in, while the
 * two hardware calibration pages build their own page and return it as JSON text.
 */
#include "resultfunctions.h"

#include "localeunits.h"

#include "base/jsonhelpers.h"
#include "hardware/translatedtext.h"
#include "report/rspagedata.h"
#include "report/rsreportmodel.h"
#include "results/analysispages.h"
#include "results/calibrationpages.h"
#include "results/hwcalpages.h"
#include "results/rawdatapages.h"
#include "results/resultjson.h"
#include "results/resultstatistics.h"

#include <boost/python/def.hpp>

namespace NI4720 {
namespace {

using namespace boost::python;
using D = SSampleVolData;
using V = SSampleVolDataVolume;
using TPair = std::pair<double, double>;

// The statistics of one kind of sample data, one name for the overloads of both kinds.
template <typename T> struct SStatistics {
    // Python gets the pair through a converter for std::pair<double, double>, looked up at the
    // call; without one registered, the function can be called but its result raises TypeError.
    static TPair Volume(const T &c) { return CalcSampleVolume(c); }
    static TPair Density(const T &c, double dMass) { return CalcSampleDensity(c, dMass); }
    static double LastVolume(const T &c) { return CalcLastSampleVolume(c); }
    static double LastDensity(const T &c, double dMass) { return CalcLastSampleDensity(c, dMass); }
};

// Screen and report differ only in the last argument handed to AddDensoraResults.
template <typename R> void AddDensoraResultsScreen(CReportModel &rModel, const R &csResult) {
    AddDensoraResults(rModel, csResult, false);
}
template <typename R> void AddDensoraResultsReport(CReportModel &rModel, const R &csResult) {
    AddDensoraResults(rModel, csResult, true);
}
template <typename R> void AddRaw(CReportModel &rModel, const R &csResult) {
    AddDensoraRaw(rModel, csResult);
}

// A page named by the translated "Results", filled by one builder, as compact JSON.
template <typename T, void (*Fill)(CReportPageData &, const T &)>
std::string ResultsPage(const T &csResults) {
    // The title is translated at each call, so it is not fixed when the module loads.
    CReportPageData cPage(TranslatedText("Results"));
    Fill(cPage, csResults);
    // The document only lends its allocator. The JSON value must not outlive it, so the text is
    // made before the function returns.
    rapidjson::Document doc;
    return ToStdString(ToJson(doc.GetAllocator(), cPage));
}

// The argument's class selects the function: the pressure record's or the volume record's.
template <typename F1, typename F2> void DefBoth(const char *cszName, F1 f1, F2 f2) {
    // A second def under the same name adds an overload. The record classes are declared without
    // bases, so neither kind passes for the other and the order of the two does not matter.
    def(cszName, f1);
    def(cszName, f2);
}

} // namespace

void RegisterResultFunctions() {
    // These names go straight to def, which needs each to have a single signature; an overload
    // added later would make the address ambiguous.
    def("CalcChamberVolume", &CalcChamberVolume);
    def("CalcCalCheckSummaryData", &CalcCalCheckSummaryData);
    DefBoth("CalcSampleVolume", &SStatistics<D>::Volume, &SStatistics<V>::Volume);
    DefBoth("CalcSampleDensity", &SStatistics<D>::Density, &SStatistics<V>::Density);
    DefBoth("CalcLastSampleVolume", &SStatistics<D>::LastVolume, &SStatistics<V>::LastVolume);
    DefBoth("CalcLastSampleDensity", &SStatistics<D>::LastDensity, &SStatistics<V>::LastDensity);
    DefBoth("CalcSampleVolumeJson", &CalcSampleVolumeJson<D>, &CalcSampleVolumeJson<V>);
    DefBoth("CalcSampleDensityJson", &CalcSampleDensityJson<D>, &CalcSampleDensityJson<V>);
    DefBoth("CalcLastSampleVolumeJson", &CalcLastSampleVolumeJson<D>, &CalcLastSampleVolumeJson<V>);
    DefBoth("CalcLastSampleDensityJson", &CalcLastSampleDensityJson<D>, &CalcLastSampleDensityJson<V>);
    DefBoth("CalcCellumetAOpenCellPercentJson", &CalcCellumetAOpenCellPercentJson<D>,
            &CalcCellumetAOpenCellPercentJson<V>);
    DefBoth("CalcCellumetBOpenCellPercentJson", &CalcCellumetBOpenCellPercentJson<D>,
            &CalcCellumetBOpenCellPercentJson<V>);
    DefBoth("CalcCellumetCOpenCellPercentJson", &CalcCellumetCOpenCellPercentJson<D>,
            &CalcCellumetCOpenCellPercentJson<V>);
    DefBoth("CalcCellumetDP1PercentChangeJson", &CalcCellumetDP1PercentChangeJson<D>,
            &CalcCellumetDP1PercentChangeJson<V>);
    DefBoth("CalcCellumetEPercentChangeJson", &CalcCellumetEPercentChangeJson<D>,
            &CalcCellumetEPercentChangeJson<V>);
    // From here on the overloads take whole results, not the sample data inside them.
    DefBoth("AddDensoraResultsScreen", &AddDensoraResultsScreen<SDensoraResult>,
            &AddDensoraResultsScreen<SDensoraResultVolume>);
    def("AddVolCalResults", &AddVolCalResults);
    def("AddVolCheckCalResults", &AddVolCheckCalResults);
    def("AddLastVolCalResults", &AddLastVolCalResults);
    DefBoth("AddDensoraResultsReport", &AddDensoraResultsReport<SDensoraResultVolume>,
            &AddDensoraResultsReport<SDensoraResult>);
    DefBoth("AddDensoraRaw", &AddRaw<SDensoraResultVolume>, &AddRaw<SDensoraResult>);
    // The builder is a template argument, so each page becomes a plain function that def can take.
    def("CalPressureResultsPage", &ResultsPage<SHWCalPressureResults, &AddCalPressureResults>);
    def("CalRTDResultsPage", &ResultsPage<SHWCalRTDResults, &AddCalRTDResults>);
    RegisterLocaleUnitFunctions();
}

} // namespace NI4720
