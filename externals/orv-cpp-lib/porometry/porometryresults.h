#pragma once
// What a host shows or exports of a pore size distribution: the characteristic pores, the peak of
// the distribution, the distribution as a report table, and a measured curve cleaned for export.

#include "base/cstr.h"
#include "porometry/cfprecords.h"
#include "porometry/poresizedist.h"

#include <vector>

class CReportStdTable;

namespace NCfp {

struct SPoreSizeDistSummary {
    double dMaxPoreSizeDist = 0; // percent per µm
    TDiameter dDiameterAtMax;
};

SPoreData CalcBubblePoint(const SPoreSizeDist &csPSD);
SPoreData CalcSmallestPore(const SPoreSizeDist &csPSD);
SPoreData CalcMeanFlowPoint(const SPoreSizeDist &csPSD);
// The first table point above 0 psig with a pore diameter; all 0 without one.
SPoreData CalcLargestPore(const SPoreSizeDist &csPSD);
// The largest pore distribution value (the first of equal ones) and its diameter; 0 and 0 when no
// value is positive.
SPoreSizeDistSummary CalcPoreSizeDistSummary(const SPoreSizeDist &csPSD);

// Column titles from vszHeaders (empty where it runs short), centred, 116 wide; columns 0 to 5
// get pressure, wet flow, dry flow, pore diameter, cumulative filter flow and pore distribution
// with their data items' formats, so far as the table has them.
void FillPSDTable(CReportStdTable &rTable, std::vector<CStr> vszHeaders, const SPoreSizeDist &csPSD);

// The curve without the points whose pressure fell below that of the last point kept; a wet curve
// without its first point. Each point keeps all six of its values.
SRawCurve GetExportCurveData(const SRawCurve &csRawCurve, bool fWet);

} // namespace NCfp
