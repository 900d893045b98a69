/*
 * Builds the short JSON texts for single results and cycle statistics, both through one helper
 * that appends format and units after the numbers. The remaining functions reduce Cellumet arrays
 * to one number or forward to the header's templates for records with pressures.
 */
#include "results/resultjson.h"

#include "base/jsonhelpers.h"
#include "base/numericformat.h"
#include "base/units.h"
#include "pycnometry/densoracore.h"

#include <limits>
#include <rapidjson/document.h>

namespace {

// The named numbers in order, then "format" and "units" of the formatter.
std::string ValuesJson(std::initializer_list<std::pair<const char *, double>> cValues,
                       const CQuantityFormatter &cFormatter) {
    rapidjson::Document doc(rapidjson::kObjectType);
    rapidjson::Document::AllocatorType &rAlloc = doc.GetAllocator();
    // StringRef keeps only a pointer to the name, so the names must outlive the document; the
    // callers here pass literals.
    for (const auto &[cszName, dValue] : cValues)
        doc.AddMember(rapidjson::StringRef(cszName), rapidjson::Value(dValue), rAlloc);
    // The nested values are built with the document's own allocator, as RapidJSON requires of
    // members added to it.
    doc.AddMember("format", ToJson(rAlloc, cFormatter.GetInternalEditFormat()), rAlloc);
    doc.AddMember("units", ToJson(rAlloc, cFormatter.GetUnitsMask()), rAlloc);
    return ToStdString(doc);
}

} // namespace

std::string SingleValueJson(double dValue, const CQuantityFormatter &cFormatter) {
    return ValuesJson({{"value", dValue}}, cFormatter);
}

std::string CycleStatisticsJson(double dAve, double dStdDev, const CQuantityFormatter &cFormatter) {
    return ValuesJson({{"ave", dAve}, {"std_dev", dStdDev}}, cFormatter);
}

double MeanCycleVolume(const NPyc::SCellumetRaw &csRaw) {
    return CCalcDensoraCore::Statistics(csRaw.adVol, csRaw.afExclude).Ave();
}

// Reads indices 0 and 2, hence the check for three entries. The exclusion flags are not consulted,
// and the NaN reaches the JSON text as a bare token.
double PercentFracturedCells(const NPyc::SCellumetRaw &csRaw, const CCalcCellumetMethodE &cMethod) {
    if (csRaw.adVol.Dim() < 3)
        return std::numeric_limits<double>::quiet_NaN();
    return cMethod.PercentFracturedCells(csRaw.adVol[0], csRaw.adVol[2]);
}

// The explicit template argument is essential: a plain call would prefer this non-template
// overload and recurse without end. The same holds for the four functions below.
std::string CalcCellumetAOpenCellPercentJson(const SSampleVolData &csData,
                                             const CCalcCellumetMethodA &cMethod, double dMass) {
    return CalcCellumetAOpenCellPercentJson<SSampleVolData>(csData, cMethod, dMass);
}

// The initial record goes first and the recut one second; one mass serves both.
std::string CalcCellumetBOpenCellPercentJson(const SSampleVolData &csInitialData,
                                             const SSampleVolData &csRecutData,
                                             const CCalcCellumetMethodB &cMethod, double dMass) {
    return CalcCellumetBOpenCellPercentJson<SSampleVolData>(csInitialData, csRecutData, cMethod, dMass);
}

std::string CalcCellumetCOpenCellPercentJson(const SSampleVolData &csData,
                                             const CCalcCellumetMethodC &cMethod, double dMass) {
    return CalcCellumetCOpenCellPercentJson<SSampleVolData>(csData, cMethod, dMass);
}

std::string CalcCellumetDP1PercentChangeJson(const SSampleVolData &csData,
                                             const CCalcCellumetMethodD &cMethod, double dMass) {
    return CalcCellumetDP1PercentChangeJson<SSampleVolData>(csData, cMethod, dMass);
}

std::string CalcCellumetEPercentChangeJson(const SSampleVolData &csData, const CCalcCellumetMethodE &cMethod,
                                           double dMass) {
    return CalcCellumetEPercentChangeJson<SSampleVolData>(csData, cMethod, dMass);
}
