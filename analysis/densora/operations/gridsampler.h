#pragma once
// CGridSampler: an equilibration's window of samples a whole second apart, on a grid counted by
// the clock from the step's start, whenever the board's readings come. The sample at grid second k
// is the step's pressure at that moment, interpolated linearly between the step's readings on
// either side of it by the times they were seen; a moment before the step's first reading is no
// sample, and one after its latest waits for the next. So a second without a reading discards
// nothing, and a board whose readings come more than a second apart still fills the window; for
// readings that come about every 0.1 s the samples are the readings at whole seconds. The window
// smooths the last samples (CNumSmoothSG, centred quadratic).
// A second of the window filled across a gap, that is between two readings more than a second
// apart or before the step's first reading (between the pressure the step started from and that
// reading), is not measured: the gas may have moved anywhere between the pressures on either side.
// Such a second counts only where the step's readings pin it, by one rule for every such second:
// a run of them is taken from the first-order approach fitted to the readings about it, where more
// than five of them follow one, its values at those seconds lie between the pressures on either
// side (within cdPinnedPsi), and the fit's spread with each reading left out and its disagreement
// with fits over a shorter and a longer span stay small; or, where too few readings follow no
// approach, from the straight line, its uncertainty the most any pressure between those on either
// side could move the value at the window's centre. The value counts where the uncertainties of
// all its filled seconds together stay within cdPinnedPsi; a fit that fails a check refuses it.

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
    // How far the filled seconds together may move the value at the window's centre, psi: half the
    // spread of a board's undisturbed P2 (0.004 psi over four cycles at a fixed 10 s on the board
    // emulator).
    static constexpr double cdPinnedPsi = 0.002;

    // A window of uiSamples samples (odd), the grid's second 0 at 0 ms, its first reading then.
    explicit CGridSampler(size_t uiSamples);

    // The grid starts again at uiAtMs, the step's pressure then odFrom (its last reading before,
    // when one is known; one that is not a finite number is none): the window and the readings so
    // far are dropped.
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
    // The value at the centre of the window that ends at the latest sample: the smoothed one when
    // the window is full and no second of it was filled across a gap; else the quadratic
    // least-squares fit of its seconds (the smoothed value is that fit on a full window), the filled
    // ones taken as above, at the centre's moment. Nothing with fewer than half the window's
    // samples, or where the readings do not pin its filled seconds (above).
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
    // A second of the whole window. A filled one lies between the pressures dBefore (none: the
    // step started from an unknown one) and dAfter, the readings about it reaching from ouiBeforeMs
    // (none: no reading before, the step's first reading is at uiAfterMs) to uiAfterMs.
    struct SSecond {
        double dAt; // seconds from the grid's start
        double dPressure;
        bool fFilled;
        std::optional<uint32_t> ouiBeforeMs;
        uint32_t uiAfterMs;
        std::optional<double> odBefore;
        double dAfter;
    };
    using TSeconds = std::vector<SSecond>;
    uint32_t MomentOf(int iSecond) const;
    double Seconds(uint32_t uiAtMs) const;
    // The first grid second of the whole window (some may lie before the step's first reading).
    int FirstSecond() const;
    TSeconds WindowSeconds() const;
    // How much each of the window's seconds weighs in the quadratic fit's value at its centre.
    std::vector<double> CentreWeights(const TSeconds &cv) const;
    // Takes the filled seconds cv[uiFrom, uiTo) from what pins them; returns how far they may move
    // the value at the centre, or nothing where the readings do not pin them.
    std::optional<double> Pin(TSeconds &rv, size_t uiFrom, size_t uiTo,
                              const std::vector<double> &cvdWeight) const;
    // The step's readings from ouiBeforeMs less uiReachMs (none: from uiAfterMs), never from the
    // step's first moments, to uiAfterMs plus uiReachMs.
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
