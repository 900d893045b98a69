#pragma once
// CGridSampler: an equilibration's window of samples a whole second apart, on a grid counted by
// the clock from the step's start, whenever the board's readings come. The sample at grid second k
// is the step's pressure at that moment, interpolated linearly between the step's readings on
// either side of it by the times they were seen; a moment before the step's first reading is no
// sample, and one after its latest waits for the next. So a second without a reading discards
// nothing, and a board whose readings come more than a second apart still fills the window; for
// readings that come about every 0.1 s the samples are the readings at whole seconds. The window
// smooths the last samples (CNumSmoothSG, centred quadratic) and counts the readings it spans, so
// that a value taken from a window bridged across a long silence can be refused.
// A straight line across a silence of more than a second misses the curve of gas that still
// settles; the value at the window's centre takes such a sample again from the first-order
// approach fitted to the readings about the silence, kept between the readings on either side.

#include "num/numapproachfit.h"
#include "num/numsmoothsg.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

namespace NOperation {

class CGridSampler {
public:
    // A window of uiSamples samples (odd), the grid's second 0 at 0 ms.
    explicit CGridSampler(size_t uiSamples);

    // The grid starts again at uiAtMs: the window and the readings so far are dropped.
    void Restart(uint32_t uiAtMs);
    // A reading of the step's, seen at uiAtMs (not before the last one added).
    void AddReading(uint32_t uiAtMs, double dPressure);

    struct SSample {
        int iSecond;     // the grid second
        uint32_t uiAtMs; // its moment
        double dPressure;
    };
    // Takes the next grid sample into the window once the readings on either side of its moment
    // have come; nothing until then.
    std::optional<SSample> NextSample();

    // The window holds its uiSamples consecutive samples.
    bool IsFull() const { return m_smoother.IsInitialized(); }
    const CNumSmoothSG &Smoother() const { return m_smoother; }
    // The step's readings seen within the moments of the window's samples.
    size_t ReadingsInWindow() const;
    // The value at the centre of the window that ends at the latest sample: the smoothed one when
    // the window is full; while the step's first readings came within it, or a sample was bridged
    // across a silence, the quadratic least-squares fit of the samples, at the centre's moment (the
    // smoothed value is that fit on a full window). Nothing with fewer than half the window's
    // samples.
    std::optional<double> CentreValue() const;

private:
    struct SReading {
        uint32_t uiAtMs;
        double dPressure;
    };
    // A sample, and the readings on either side that it was interpolated between.
    struct SWindowSample {
        SSample sSample;
        SReading sBefore;
        SReading sAfter;
        bool IsBridged() const;
    };
    uint32_t MomentOf(int iSecond) const;
    double Seconds(uint32_t uiAtMs) const;
    // The window's samples; those bridged across a silence, and the window's seconds before the
    // step's first reading, taken from the approach that the step's readings about them follow,
    // where they follow one.
    std::vector<SSample> SettledSamples() const;
    // The approach that the readings within reach of the silence between ouiBeforeMs (none: the
    // step's start) and uiAfterMs follow, if one explains them; none from the step's first moments.
    std::optional<CNumApproachFit> FitAbout(std::optional<uint32_t> ouiBeforeMs, uint32_t uiAfterMs) const;

    const size_t m_uiSamples;
    CNumSmoothSG m_smoother;
    uint32_t m_uiStartMs = 0;
    uint32_t m_uiFirstReadingMs = 0; // the step's first reading
    // The next grid second to sample, and the samples in the window.
    int m_iNext = 0;
    std::deque<SWindowSample> m_dqWindow;
    std::deque<SReading> m_dqReadings;
};

} // namespace NOperation
