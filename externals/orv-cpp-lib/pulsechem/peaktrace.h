#pragma once
// The smoothed trace of a scaled detector signal, its flat ends and its estimated baseline: the
// first steps of automatic peak picking. Private to the peak generator.

#include <cmath>
#include <vector>

namespace NPeakTrace {

// A scaled signal smoothed through a running first-order Savitzky-Golay window of an odd number
// of points, at most the run length; the half windows at both ends are extrapolated along the
// first and the last full window. Flat: an absolute slope of at most cdMaxSlope per second.
//
// Only the flat ends of the run need the slope: it is judged while the start is still flat and,
// for the end, backwards from the last point until the first steep point. A window's slope costs
// a window's worth of work, so most centres are judged from a sliding sum with a bound on its
// rounding; only a slope too close to the limit for that bound is taken from its whole window.
class CSlopeBound;

class CSmoothedTrace {
public:
    CSmoothedTrace(const std::vector<double> &cvdScaled, int ciWidth, double cdSecPerPt, double cdMaxSlope);

    const std::vector<double> &Values() const { return m_vdSmooth; }
    // Last point of the initial flat run: 0 when point 0 is steep, at most n − 2.
    int FlatStartEnd() const { return m_iFlatStartEnd; }
    // First point of the final flat run: n − 1 when the last point is steep, 1 when every point
    // down to 1 is flat.
    int FlatEndStart() const { return m_iFlatEndStart; }

private:
    int FindFlatEndStart(const std::vector<double> &cvdScaled, int ciFlatTo) const;
    bool IsFlat(double cdDerivPerPt) const { return std::fabs(cdDerivPerPt / m_dSecPerPt) <= m_dMaxSlope; }
    // Whether the window at cpBound's centre is flat; Exact() gives the slope of that whole window
    // when there is no bound or it cannot tell.
    template <typename TExact> bool IsFlatAt(const CSlopeBound *cpBound, TExact Exact) const;

    const int m_iHalf;
    const double m_dSecPerPt;
    const double m_dMaxSlope;
    std::vector<double> m_vdSmooth;
    double m_dFirstDeriv = 0; // per point, of the first and the last full window
    double m_dLastDeriv = 0;
    int m_iFlatStartEnd = 0;
    int m_iFlatEndStart = 0;
};

struct SBaseline {
    std::vector<double> vdBase; // per point, percent of full scale
    int iBegBase = 0;           // last point of the flat start
    int iEndBase = 0;           // first point of the flat end
};

// The baseline under the run: lines fitted to its flat start and flat end, joined straight between
// them. False when the flat start and end lie no more than 1e-5 minutes apart.
bool EstimateBaseline(const double *cadTim, const std::vector<double> &cvdScaled,
                      const CSmoothedTrace &crsTrace, SBaseline &rsBaseline);

} // namespace NPeakTrace
