#pragma once
// The result pages of a chamber-volume calibration and of a check of one against the calibration
// standard, and the check itself. Labels and page names are translated; volumes and temperatures
// follow the user's unit selection. Exceptions of the calculations or the report model pass to the
// caller.

#include "base/cstr.h"
#include "records/resultrecords.h"

class CReportModel;
class CReportPageData;

// Page "Calibration": the header with the calibration's temperature, then the calibration table.
void AddVolCalResults(CReportModel &rModel, const SVolCalResult &csResult);
// Page "Last", the calibration in force: the table alone.
void AddLastVolCalResults(CReportModel &rModel, const SVolCalResult &csResult);
// The chamber volumes of each fill direction that was run (volume above 0) with their deviations,
// a blank line, the standard's name, the gas and the record's own temperature. dTemperature is
// not shown: the table prints csData.flTemperature.
void AddVolCalSummaryData(CReportPageData &rPage, const SVolumeCalData &csData, double dTemperature,
                          const CStr &szReference);

// The standard as measured in both fill directions under the chamber calibration being checked,
// against its volume at the check temperature. It passes when both means lie within
// (Vref + c) * 0.0002 of it, c being 100 cm3 for chambers of more than 40 cm3 together and 10 cm3
// otherwise; a NaN mean fails.
SDensoraVolCheckResults CalcCalCheckSummaryData(const SVolCheckCalResult &csCheck);
// Page "Check": the header with the check temperature, then the check table.
void AddVolCheckCalResults(CReportModel &rModel, const SResultHeader &csHeader,
                           const SDensoraVolCheckResults &csResults);
void AddVolCalCheckSummaryData(CReportPageData &rPage, const SDensoraVolCheckResults &csResults);
