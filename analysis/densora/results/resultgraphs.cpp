/*
 * Puts a scatter graph of density or volume against cycle number on a report page. Both Add
 * templates take one path: create the graph item, take mean, deviation and extremes from the
 * result statistics, set up the axes, mean line and empty curve, then append a point per counting
 * cycle. The setup must come before the points, because they go into the curve it creates.
 */
#include "results/resultgraphs.h"

#include "hardware/translatedtext.h"
#include "pycnometry/densoracore.h"
#include "pycnometry/pycdataitems.h"
#include "report/rsgraphdata.h"
#include "report/rspagedata.h"
#include "results/resultstatistics.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int ciLeft = 75, ciRight = 775;
constexpr int ciAxisCycle = 0, ciAxisValue = 1;
// Below this a mean counts as none.
constexpr double cdTiny = 1e-7;

// The volume band of the chambers the run used.
double VolumeBand(const SSampleVolData &csData) {
    const NPyc::NP1P2P0::SChamberCalibration &c = csData.sChamberCal;
    const double dChambers = csData.eFillDirection == NPyc::NP1P2P0::ceFillSample
                                 ? c.dFSVolumeSample + c.dFSVolumeReference
                                 : c.dFRVolumeSample + c.dFRVolumeReference;
    // Half the sum is compared, strictly: chambers of 30 and 20 cm3 give 25 and the wide band,
    // while a sum of exactly 40 gives 20 and the narrow one.
    return dChambers * 0.5 > 20 ? 0.25 : 0.025;
}

void SetupGraph(CReportGraphData *pGraph, const char *cszTitle, const TFormatter<double> &cFormatter,
                double dMean, double dStdDev, double dMin, double dMax, const SRange &csRange) {
    const CStr szTitle = TranslatedText(cszTitle);
    pGraph->AddAxis(CRSGraphAxisData::ceBottom, ciAxisCycle, TranslatedText("Cycle Number"));
    CRSGraphAxisData *pAxis = pGraph->AddAxis(CRSGraphAxisData::ceLeft, ciAxisValue, szTitle);
    pAxis->SetUnits(cFormatter.GetUnitsMask());

    // Keeps the axis from collapsing when the deviation is 0 and the range is the mean alone: a
    // mean of 2 still gets 1.999 to 2.001.
    const double dClose = 0.0005 * std::fabs(dMean);
    const double dLo = std::min({csRange.dMin, dMean - 5 * dStdDev, dMean - dClose});
    double dHi = std::max({csRange.dMax, dMean + 5 * dStdDev, dMean + dClose});
    if (dLo == 0 && dHi == 0)
        dHi = 0.1;
    // A NaN among the numbers would fix the scale to nothing.
    const bool fAuto = dMin < dLo || dHi < dMax || !std::isfinite(dLo) || !std::isfinite(dHi);
    // A run without counting cycles has the largest double as minimum and its negative as maximum,
    // so both comparisons fail and the empty graph keeps its fixed limits.
    pAxis->Setup(true, fAuto, fAuto, dLo, dHi);

    CRSGraphOverlayData *pMean = pGraph->AddOverlayLine(0, dMean, ciAxisCycle, ciAxisValue);
    pMean->SetPenColor(0);
    pMean->SetPenStyle(0);
    // Left empty here; AddPoints fetches it as curve 0.
    CRSGraphCurveData *pCurve = pGraph->AddCurve(szTitle, ciAxisCycle, ciAxisValue, 0);
    pCurve->SetProperties(NRSGraphCurveData::cePoints, 0, 0);
    pCurve->SetSymbol(NRSGraphCurveData::ceSymCircle, false);
}

CReportGraphData *AddGraph(CReportPageData &rPage, bool fFullReport) {
    CReportGraphData *pGraph = rPage.AddGraphData(nullptr, ciLeft, ciRight);
    pGraph->AddLegend(CRSGraphLegendData::ceNone);
    if (!fFullReport)
        pGraph->SetFrameSize(550, 250, true);
    return pGraph;
}

// Curve 0 takes (cycle number, fnValue(volume)) of every cycle that counts.
template <typename T, typename Fn> void AddPoints(CReportGraphData *pGraph, const T &csData, Fn fnValue) {
    // Holds excluded cycles too, so index i fits both the volumes and the stored cycles. With the
    // second of three cycles excluded, the points stand at 1 and 3.
    const std::vector<double> vdVolumes = CycleVolumes(csData);
    CRSGraphCurveData *pCurve = pGraph->GetCurve(0);
    for (size_t i = 0; i < vdVolumes.size(); ++i)
        if (!Cycles(csData)[i].fExclude)
            pCurve->AppendData(static_cast<double>(i + 1), fnValue(vdVolumes[i]));
}

} // namespace

// The 0.75 factor keeps the lower limit positive for small samples: mean 0.04 with band 0.25 gives
// 0.03 to 0.29, not -0.21 to 0.29.
SRange VolumeGraphRange(const SSampleVolData &csData, double dMeanVolume) {
    const double dBand = VolumeBand(csData);
    return {std::max(dMeanVolume - dBand, 0.75 * dMeanVolume), dMeanVolume + dBand};
}

SRange VolumeGraphRange(const SSampleVolDataVolume &, double dMeanVolume) {
    return {dMeanVolume, dMeanVolume};
}

// Density falls as volume grows, so the upper volume gives the lower limit. Mass 10 and density 2
// mean volume 5; with band 0.25 the range is 10 / 5.25 = 1.905 to 10 / 4.75 = 2.105.
SRange DensityGraphRange(const SSampleVolData &csData, double dMass, double dMeanDensity) {
    if (dMeanDensity <= cdTiny)
        return {dMeanDensity, dMeanDensity};
    const double dM = dMass <= 0 ? 1.0 : dMass;
    const double dVolume = dM / dMeanDensity, dBand = VolumeBand(csData);
    // The floor of 0.75 volumes also caps the upper density at 4/3 of the mean.
    const double dLow = std::max(dVolume - dBand, 0.75 * dVolume);
    if (dLow <= cdTiny || dVolume + dBand <= cdTiny)
        return {dMeanDensity, dMeanDensity};
    return {dM / (dVolume + dBand), dM / dLow};
}

SRange DensityGraphRange(const SSampleVolDataVolume &, double, double dMeanDensity) {
    return {dMeanDensity, dMeanDensity};
}

void SetupDensityGraph(CReportGraphData *pGraph, double dMean, double dStdDev, double dMin, double dMax,
                       const SRange &csRange) {
    SetupGraph(pGraph, "Density", DPycDensity::sm_Formatter, dMean, dStdDev, dMin, dMax, csRange);
}

void SetupVolumeGraph(CReportGraphData *pGraph, double dMean, double dStdDev, double dMin, double dMax,
                      const SRange &csRange) {
    SetupGraph(pGraph, "Volume", DPycVolume::sm_Formatter, dMean, dStdDev, dMin, dMax, csRange);
}

template <typename T>
void AddGraphDensityData(CReportPageData &rPage, const T &csData, double dMass, bool fFullReport) {
    CReportGraphData *pGraph = AddGraph(rPage, fFullReport);
    const auto [dMean, dStdDev] = CalcSampleDensity(csData, dMass);
    const auto [dMin, dMax] = CalcSampleDensityMinMax(csData, dMass);
    SetupDensityGraph(pGraph, dMean, dStdDev, dMin, dMax, DensityGraphRange(csData, dMass, dMean));
    const CCalcDensoraCore cCore(dMass);
    AddPoints(pGraph, csData, [&](double dVolume) { return cCore.Density(dVolume); });
}

// The unnamed mass is unused; it gives both graph functions the same parameter list.
template <typename T>
void AddGraphVolumeData(CReportPageData &rPage, const T &csData, double, bool fFullReport) {
    CReportGraphData *pGraph = AddGraph(rPage, fFullReport);
    const auto [dMean, dStdDev] = CalcSampleVolume(csData);
    const auto [dMin, dMax] = CalcSampleVolumeMinMax(csData);
    SetupVolumeGraph(pGraph, dMean, dStdDev, dMin, dMax, VolumeGraphRange(csData, dMean));
    AddPoints(pGraph, csData, [](double dVolume) { return dVolume; });
}

// The header only declares these templates, so other sources link against these four instances. A
// further record kind needs its lines both here and there.
template void AddGraphDensityData(CReportPageData &, const SSampleVolData &, double, bool);
template void AddGraphDensityData(CReportPageData &, const SSampleVolDataVolume &, double, bool);
template void AddGraphVolumeData(CReportPageData &, const SSampleVolData &, double, bool);
template void AddGraphVolumeData(CReportPageData &, const SSampleVolDataVolume &, double, bool);
