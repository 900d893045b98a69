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

#include "num/numsmoothsg.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>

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
    // the window is full; while the step's first readings came within it, the quadratic
    // least-squares fit of the samples it holds, at the centre's moment (the smoothed value is that
    // fit on a full window). Nothing with fewer than half the window's samples.
    std::optional<double> CentreValue() const;

private:
    struct SReading {
        uint32_t uiAtMs;
        double dPressure;
    };
    uint32_t MomentOf(int iSecond) const;

    const size_t m_uiSamples;
    CNumSmoothSG m_smoother;
    uint32_t m_uiStartMs = 0;
    // The next grid second to sample, and the samples in the window.
    int m_iNext = 0;
    std::deque<SSample> m_dqWindow;
    std::deque<SReading> m_dqReadings;
};

} // namespace NOperation
