#pragma once
// The "Method" table of a result report: the settings an analysis ran with, one options table of
// label and value lines whose lines depend on the technique, the fill direction, the vacuum
// preparation and the way pressures settle, followed by the sample log. Every label and fixed
// value text is translated; texts from the records are shown as they are.

#include "records/resultrecords.h"

class CReportPageData;

// fFullReport: the printed results report, whose table is titled "Method"; otherwise (screen, raw
// data) the title is hidden. A sample log that is not empty follows in a second table.
void AddMethodTable(CReportPageData &rPage, const SMethodTable &csMethod, bool fFullReport);
// The few settings that a result stored as volumes carries; no sample log.
void AddMethodTable(CReportPageData &rPage, const SDensoraResultVolume &csResult, bool fFullReport);
