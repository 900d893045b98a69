/*
 * Turns a finished pore size distribution into what a host shows, and a raw measured curve into
 * one fit for export. The characteristic pores are read from the result as CalcPSDData left them,
 * while the largest pore and the distribution's peak are searched for in its table. Nothing here
 * changes its input or keeps state, so the functions can be called in any order.
 */
#include "porometry/porometryresults.h"

#include "porometry/cfpdataitems.h"
#include "report/rsstdtable.h"

#include <algorithm>

namespace NCfp {

namespace {

constexpr uint16_t cuiColumnWidth = 116;

} // namespace

SPoreData CalcBubblePoint(const SPoreSizeDist &csPSD) { return csPSD.sBubblePoint; }

SPoreData CalcSmallestPore(const SPoreSizeDist &csPSD) { return csPSD.sSmallestReportedPore; }

SPoreData CalcMeanFlowPoint(const SPoreSizeDist &csPSD) { return csPSD.sMeanFlowPoint; }

// Pressures rise along the table, so the first usable point has the widest pore; this is the
// opening point where CalcPSDData could add one. The wet flow is not filled in and stays 0.
SPoreData CalcLargestPore(const SPoreSizeDist &csPSD) {
    const size_t n =
        std::min({csPSD.vdPressure.size(), csPSD.vdPoreDiameter.size(), csPSD.vdFilterFlowPercent.size()});
    SPoreData sPore;
    for (size_t i = 0; i < n; ++i) {
        if (csPSD.vdPressure[i] > 0 && csPSD.vdPoreDiameter[i] > 0) {
            sPore.dPoreDiameter = csPSD.vdPoreDiameter[i];
            sPore.dFilterFlowPercent = csPSD.vdFilterFlowPercent[i];
            sPore.dPorePressure = csPSD.vdPressure[i];
            break;
        }
    }
    return sPore;
}

// The maximum starts at 0 and only a greater value replaces it, so the added opening and crossing
// points, whose distribution is 0, cannot win. Values 0, 4, 7, 7, 2 give 7 with the third
// diameter.
SPoreSizeDistSummary CalcPoreSizeDistSummary(const SPoreSizeDist &csPSD) {
    const size_t n = std::min(csPSD.vdPoreDiameter.size(), csPSD.vdPoreDistribution.size());
    SPoreSizeDistSummary sSummary;
    for (size_t i = 0; i < n; ++i) {
        if (csPSD.vdPoreDistribution[i] > sSummary.dMaxPoreSizeDist) {
            sSummary.dMaxPoreSizeDist = csPSD.vdPoreDistribution[i];
            sSummary.dDiameterAtMax = csPSD.vdPoreDiameter[i];
        }
    }
    return sSummary;
}

void FillPSDTable(CReportStdTable &rTable, std::vector<CStr> vszHeaders, const SPoreSizeDist &csPSD) {
    // Runs over the table's own columns, so surplus headers are ignored.
    for (uint16_t i = 0; i < rTable.GetNumCol(); ++i) {
        rTable.SetTitle(i, i < vszHeaders.size() ? vszHeaders[i] : CStr());
        rTable.AlignCenter(i);
        rTable.SetColumnWidth(i, cuiColumnWidth);
    }
    rTable.SetFormat(0, DCfpPressure::sm_Formatter);
    rTable.SetFormat(1, DCfpFlowSLPM::sm_Formatter);
    rTable.SetFormat(2, DCfpFlowSLPM::sm_Formatter);
    rTable.SetFormat(3, DCfpPoreSize::sm_Formatter);
    rTable.SetFormat(4, DCfpFlowPercent::sm_Formatter);
    rTable.SetFormat(5, DCfpFlowPercentPerMicrometer::sm_Formatter);
    // Columns the table lacks and empty vectors are passed over.
    rTable.AddItem(0, csPSD.vdPressure);
    rTable.AddItem(1, csPSD.vdWetFlow);
    rTable.AddItem(2, csPSD.vdDryFlow);
    rTable.AddItem(3, csPSD.vdPoreDiameter);
    rTable.AddItem(4, csPSD.vdFilterFlowPercent);
    rTable.AddItem(5, csPSD.vdPoreDistribution);
}

// Compares with the last point kept, not the one before: pressures 1, 3, 2, 2.5, 3, 4 leave 1, 3,
// 3, 4. Equal pressures stay, unlike in the prepared curves, which must rise strictly.
SRawCurve GetExportCurveData(const SRawCurve &csRawCurve, bool fWet) {
    SRawCurve sCurve;
    const SRawCurve &c = csRawCurve;
    // The shortest vector sets the count, as the raw record may hold vectors of different lengths.
    const size_t n = std::min({c.vdTime.size(), c.vePressureGauge.size(), c.veFlowMeter.size(),
                               c.vdPressure.size(), c.vdFlow.size(), c.vdTemperature.size()});
    for (size_t i = fWet ? 1 : 0; i < n; ++i) {
        if (!sCurve.vdPressure.empty() && !(c.vdPressure[i] >= sCurve.vdPressure.back()))
            continue;
        sCurve.vdTime.push_back(c.vdTime[i]);
        sCurve.vePressureGauge.push_back(c.vePressureGauge[i]);
        sCurve.veFlowMeter.push_back(c.veFlowMeter[i]);
        sCurve.vdPressure.push_back(c.vdPressure[i]);
        sCurve.vdFlow.push_back(c.vdFlow[i]);
        sCurve.vdTemperature.push_back(c.vdTemperature[i]);
    }
    return sCurve;
}

} // namespace NCfp
