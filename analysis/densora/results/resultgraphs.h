#pragma once
// The density and volume graphs of the result pages: one point per cycle that counts, at its
// cycle number (gaps stay where cycles are excluded), a line at the mean, and a left axis fixed to
// a range around the mean unless a point lies outside it.

#include "records/resultrecords.h"

class CReportGraphData;
class CReportPageData;

// The range the left axis shows at least, before the setup widens it to five deviations around
// the mean. For a record with pressures, a band around the mean volume that depends on the size
// of the chambers (the fill direction's sample and reference chambers together: 0.25 cm3 above
// 40 cm3, else 0.025 cm3), for the density taken through dMass; for a record of volumes, the mean
// alone.
SRange VolumeGraphRange(const SSampleVolData &csData, double dMeanVolume);
SRange VolumeGraphRange(const SSampleVolDataVolume &csData, double dMeanVolume);
SRange DensityGraphRange(const SSampleVolData &csData, double dMass, double dMeanDensity);
SRange DensityGraphRange(const SSampleVolDataVolume &csData, double dMass, double dMeanDensity);

// Axes ("Cycle Number" at the bottom, id 0; the quantity on the left, id 1, in its formatter's
// units), the mean line and the empty curve 0 of a graph. The left axis is fixed from
// lo = min(range, mean - 5 dev, mean - 0.0005 |mean|) to hi = max(range, mean + 5 dev,
// mean + 0.0005 |mean|) (hi 0.1 when both are 0), and scales itself when the data's minimum or
// maximum lies outside those limits or they are not finite.
void SetupDensityGraph(CReportGraphData *pGraph, double dMean, double dStdDev, double dMin, double dMax,
                       const SRange &csRange);
void SetupVolumeGraph(CReportGraphData *pGraph, double dMean, double dStdDev, double dMin, double dMax,
                      const SRange &csRange);

// The graph item on the page, without legend; on the screen (fFullReport false) 550 x 250.
template <typename T>
void AddGraphDensityData(CReportPageData &rPage, const T &csData, double dMass, bool fFullReport);
template <typename T>
void AddGraphVolumeData(CReportPageData &rPage, const T &csData, double dMass, bool fFullReport);

extern template void AddGraphDensityData(CReportPageData &, const SSampleVolData &, double, bool);
extern template void AddGraphDensityData(CReportPageData &, const SSampleVolDataVolume &, double, bool);
extern template void AddGraphVolumeData(CReportPageData &, const SSampleVolData &, double, bool);
extern template void AddGraphVolumeData(CReportPageData &, const SSampleVolDataVolume &, double, bool);
