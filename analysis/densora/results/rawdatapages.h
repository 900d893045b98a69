#pragma once
// The raw data of one finished analysis, laid out for inspection and export: "Header" (instrument,
// start time, description, mass), "Method", "Inserts" (analyses with pressures), "Expansion Data"
// with every stored cycle, excluded ones marked, "Recut Expansion Data" for Cellumet method B, and
// "Equilibration" with the recorded settling curves when there are any. Numbers use the export
// formats of the instrument's data items; page names, titles and labels are translated. Exceptions
// of the report model pass to the caller, the pages added so far staying in the model.

#include "records/resultrecords.h"

class CReportModel;

void AddDensoraRaw(CReportModel &rModel, const SDensoraResult &csResult);
void AddDensoraRaw(CReportModel &rModel, const SDensoraResultVolume &csResult);
