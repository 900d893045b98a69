#pragma once
// The candidate peaks of a smoothed trace: maxima above the baseline with the points where the
// trace turns up again on either side. Private to the peak generator.

#include "pulsechem/peakgenerator.h"

#include <vector>

namespace NPeakTrace {

struct SCandidate {
    int iBeg = 0;
    int iEnd = 0;
    int iMax = 0;
};

// At most ciMaxPeaks candidates in time order, searched between the flat start ciBegBase and the
// flat end ciEndBase. A run of equal smoothed values counts as one maximum.
std::vector<SCandidate> FindCandidates(const SIntegrateOptions &crsPrm, const std::vector<double> &cvdSmooth,
                                       const std::vector<double> &cvdBase, int ciBegBase, int ciEndBase,
                                       int ciMaxPeaks);

} // namespace NPeakTrace
