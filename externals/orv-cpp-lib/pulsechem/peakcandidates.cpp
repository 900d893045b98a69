#include "pulsechem/peakcandidates.h"

#include <algorithm>

namespace NPeakTrace {

namespace {

// First and last point of the run of equal values that holds each point, found in one pass, so
// that a long plateau costs no more than a slope.
struct SPlateaus {
    explicit SPlateaus(const std::vector<double> &cvdValue)
        : viFirst(cvdValue.size()), viLast(cvdValue.size()) {
        const int n = int(cvdValue.size());
        for (int i = 0; i < n;) {
            int j = i;
            while (j + 1 < n && cvdValue[j + 1] == cvdValue[i])
                ++j;
            std::fill(viFirst.begin() + i, viFirst.begin() + j + 1, i);
            std::fill(viLast.begin() + i, viLast.begin() + j + 1, j);
            i = j + 1;
        }
    }
    std::vector<int> viFirst;
    std::vector<int> viLast;
};

// Walks from ciFrom towards ciLimit (one step ciDir at a time) while the trace does not rise more
// than cdSensitivity above the lowest value passed; returns the point where it stops.
int WalkToRise(const std::vector<double> &cvdSmooth, int ciFrom, int ciLimit, int ciDir,
               double cdSensitivity) {
    double dLowest = cvdSmooth[ciFrom];
    int i = ciFrom;
    while (i != ciLimit) {
        const double dNext = cvdSmooth[i + ciDir];
        if (dNext - dLowest > cdSensitivity)
            break;
        i += ciDir;
        dLowest = std::min(dLowest, dNext);
    }
    return i;
}

} // namespace

std::vector<SCandidate> FindCandidates(const SIntegrateOptions &crsPrm, const std::vector<double> &cvdSmooth,
                                       const std::vector<double> &cvdBase, int ciBegBase, int ciEndBase,
                                       int ciMaxPeaks) {
    const int n = int(cvdSmooth.size());
    const double dThreshold = crsPrm.dThresholdYLevel;
    const double dSensitivity = crsPrm.dSensitivity;
    const SPlateaus sPlateaus(cvdSmooth);
    std::vector<SCandidate> vsCandidates;
    int iEarliest = 0;
    int i = ciBegBase + 1;
    while (int(vsCandidates.size()) < ciMaxPeaks && i < ciEndBase - 1) {
        const double dH = cvdSmooth[i];
        const int iLeft = std::max(sPlateaus.viFirst[i] - 1, 0);
        const int iRight = std::min(sPlateaus.viLast[i] + 1, n - 1);
        if (!(dH - cvdBase[i] > dThreshold && cvdSmooth[iLeft] < dH && cvdSmooth[iRight] < dH)) {
            ++i;
            continue;
        }
        int iBeg = WalkToRise(cvdSmooth, i, std::min(iEarliest, i), -1, dSensitivity);
        int iEnd = WalkToRise(cvdSmooth, i, n - 1, 1, dSensitivity);
        // An end deep below the baseline moves back to where the trace reaches the baseline.
        if (cvdSmooth[iBeg] < cvdBase[iBeg] - 2 * dThreshold) {
            while (iBeg < i && cvdSmooth[iBeg] < cvdBase[iBeg])
                ++iBeg;
        }
        if (cvdSmooth[iEnd] < cvdBase[iEnd] - 2 * dThreshold) {
            while (iEnd > i && cvdSmooth[iEnd] < cvdBase[iEnd])
                --iEnd;
        }
        if (dH - cvdSmooth[iBeg] > dSensitivity || dH - cvdSmooth[iEnd] > dSensitivity) {
            vsCandidates.push_back({iBeg, iEnd, i});
            iEarliest = i = iEnd + 1;
        } else {
            ++i;
        }
    }
    return vsCandidates;
}

} // namespace NPeakTrace
