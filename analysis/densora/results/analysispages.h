#pragma once
// The result pages of one finished sample analysis, for the printed report (fFullReport) or the
// screen. A standard analysis gets a "Results" page with the summary and either the cycle table
// (one cycle at most) or graphs and a cycle table on further pages; a Cellumet technique gets a
// "Cellumet" page filled by the calculation library; every analysis ends with its "Method" page.
// Each page starts with the simple header (instrument and start time; description and sample
// mass). Page names, titles and labels are translated; texts from the records are table data.
// Exceptions of the calculations or the report model pass to the caller, the pages added so far
// staying in the model.

#include "base/formatter.h"
#include "records/resultrecords.h"

class CReportModel;
class CReportPageData;

void AddDensoraResults(CReportModel &rModel, const SDensoraResult &csResult, bool fFullReport);
void AddDensoraResults(CReportModel &rModel, const SDensoraResultVolume &csResult, bool fFullReport);

// The two-column page header: instrument and start time, then description and the value with its
// units (the sample mass on analysis pages, the temperature on calibration pages).
void AddSimpleHeader(CReportPageData &rPage, const TFormattedNumeric<double> &cxValue,
                     const SResultHeader &csHeader);

// "Density" and "Volume", mean +- deviation over the cycles that count, in the table-title font.
template <typename T> void AddSummaryData(CReportPageData &rPage, const T &csData, double dMass);
// Every stored cycle: its number ("*" after it when excluded), volume, deviation from the mean
// volume, density, deviation from dMass / mean volume, time (mm:ss) and temperature.
template <typename T> void AddCycleData(CReportPageData &rPage, const T &csData, double dMass);

extern template void AddSummaryData(CReportPageData &, const SSampleVolData &, double);
extern template void AddSummaryData(CReportPageData &, const SSampleVolDataVolume &, double);
extern template void AddCycleData(CReportPageData &, const SSampleVolData &, double);
extern template void AddCycleData(CReportPageData &, const SSampleVolDataVolume &, double);
