#pragma once
// The smoothed trace of a scaled detector signal, its slope and its estimated baseline: the first
// steps of automatic peak picking. Private to the peak generator.

#include <vector>

namespace NPeakTrace {

// Smoothed values and slopes (per second) of vdScaled through a running first-order
// Savitzky-Golay window of ciWidth points (odd, at most the run length). The half windows at
// both ends are extrapolated along the first and the last full window.
void Smooth(const std::vector<double> &vdScaled, int ciWidth, double cdSecPerPt,
            std::vector<double> &rvdSmooth, std::vector<double> &rvdSlope);

struct SBaseline {
    std::vector<double> vdBase; // per point, percent of full scale
    int iBegBase = 0;           // last point of the flat start
    int iEndBase = 0;           // first point of the flat end
};

// The baseline under the run: lines fitted to its flat start and flat end (flat: a slope of at
// most cdMaxSlope), joined straight between them. False when the flat start and end lie less
// than 1e-5 minutes apart.
bool EstimateBaseline(const double *cadTim, const std::vector<double> &cvdScaled,
                      const std::vector<double> &cvdSmooth, const std::vector<double> &cvdSlope,
                      double cdMaxSlope, SBaseline &rsBaseline);

} // namespace NPeakTrace
