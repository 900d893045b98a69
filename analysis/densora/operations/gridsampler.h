#pragma once
// CGridSampler: an equilibration's window of samples a whole second apart, on a grid counted by
// the clock from the step's start, whenever the board's readings come. The sample at grid second k
// is the step's pressure at that moment, interpolated linearly between the step's readings on
// either side of it by the times they were seen; a moment before the step's first reading is no
// sample, and one after its latest waits for the next. So a second without a reading discards
// nothing, and a board whose readings come more than a second apart still fills the window; for
// readings that come about every 0.1 s the samples are the readings at whole seconds. The window
// smooths the last samples (CNumSmoothSG, centred quadratic) and tells the longest gap between the
// readings that its samples lie in across which the pressure moved, so that a window whose
// moments no reading comes near can be refused; an even cadence of readings a few seconds apart
// is no such gap, nor is a longer one across which the gas stood still.
// A straight line across a silence of more than a second misses the curve of gas that still
// settles; the value at the window's centre takes such a sample again from the first-order
// approach fitted to the readings about the silence, kept between the readings on either side.
// A second of the window before the step's first reading (the board silent from the step's start)
// lies between the pressure that the step started from and that reading: it is taken from the
// approach that the readings after it follow, kept between those two pressures, and the value is
// refused where those readings do not pin it (leaving out any one of them, or fitting a shorter or
// a longer span of them, moves it by more than cdPinnedPsi). Where they are too few to fit (a
// slow board's cadence) or follow no approach, the value counts only where the two pressures alone
// pin it (any pressure between them moves it by at most cdPinnedPsi): the gas may have moved
// anywhere between them, an expansion's nearly at once.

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
    // The longest gap between two of the step's readings (from the step's start to its first),
    // across which the pressure moved, that a sample of a window whose value counts may lie in:
    // twice the most a steady slow board's readings lie apart, and more than the silences whose
    // seconds the approach takes again.
    static constexpr uint32_t cuiLongestGapMs = 5000u;
    // How far the seconds before the step's first reading may move the value at the centre, psi:
    // half the spread of a board's undisturbed P2 (0.004 psi over four cycles at a fixed 10 s on
    // the board emulator).
    static constexpr double cdPinnedPsi = 0.002;

    // A window of uiSamples samples (odd), the grid's second 0 at 0 ms, its first reading then.
    explicit CGridSampler(size_t uiSamples);

    // The grid starts again at uiAtMs, the step's pressure then odFrom (its last reading before,
    // when one is known): the window and the readings so far are dropped.
    void Restart(uint32_t uiAtMs, std::optional<double> odFrom);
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
    // The longest time between the readings on either side of one of the window's samples, or from
    // the grid's start to the step's first reading when the window reaches back before it, across
    // which the pressure moved by more than cdPinnedPsi; 0 without such a gap.
    uint32_t LongestGapMs() const;
    // The value at the centre of the window that ends at the latest sample: the smoothed one when
    // the window is full; while the step's first readings came within it, or a sample was bridged
    // across a silence, the quadratic least-squares fit of the samples, at the centre's moment (the
    // smoothed value is that fit on a full window). Nothing with fewer than half the window's
    // samples, with a gap longer than cuiLongestGapMs, or where the seconds before the step's first
    // reading are not pinned (above).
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
    // The first grid second of the whole window (some may lie before the step's first reading).
    int FirstSecond() const;
    // The window's samples, those bridged across a silence taken from the approach that the
    // step's readings about it follow, where they follow one.
    std::vector<SSample> BridgedSamples() const;
    // The quadratic least-squares fit of the samples at the centre of the whole window.
    double CentreOf(const std::vector<SSample> &cv) const;
    // The value at the centre with the window's seconds before the step's first reading filled
    // in, when they are pinned; cvAfter are the window's samples from that reading on.
    std::optional<double> CentreFromTheStart(const std::vector<SSample> &cvAfter) const;
    // The step's readings from ouiBeforeMs (none: the step's first reading) less cuiFitReachMs,
    // never from the step's first moments, to uiAfterMs plus uiReachMs.
    std::vector<SReading> ReadingsAbout(std::optional<uint32_t> ouiBeforeMs, uint32_t uiAfterMs,
                                        uint32_t uiReachMs) const;
    // The approach that cv follow, if one explains them.
    std::optional<CNumApproachFit> ApproachOf(const std::vector<SReading> &cv) const;

    const size_t m_uiSamples;
    CNumSmoothSG m_smoother;
    uint32_t m_uiStartMs = 0;
    std::optional<double> m_odFrom; // the pressure the step started from
    SReading m_sFirst = {0u, 0.0};  // the step's first reading
    // The next grid second to sample, and the samples in the window.
    int m_iNext = 0;
    std::deque<SWindowSample> m_dqWindow;
    std::deque<SReading> m_dqReadings;
};

} // namespace NOperation
