#pragma once
// CGridSampler: an equilibration's window of samples a whole second apart, on a grid counted by
// the board's clock from the step's start, whenever the board's readings come. The sample at grid
// second k is the step's pressure at that moment, interpolated linearly between the step's readings
// on either side of it by the times they were made; a moment before the step's first reading is no
// sample, and one after its latest waits for the next. So a second without a reading discards
// nothing, and a board whose readings come more than a second apart still fills the window; for
// readings that come about every 0.1 s the samples are the readings at whole seconds. The window
// smooths the last samples (CNumSmoothSG, centred quadratic).
// The fixed-interval value at the window's centre takes each of its seconds as CGapPin does: one
// between readings at most a prompt board's spacing apart from the readings about it, one in a gap
// (readings further apart, or before the step's first reading) only as far as the readings bound the
// gas there; all such seconds together, with what they add to the value's noise, may move the value
// by at most cdPinnedPsi.

#include "num/numsmoothsg.h"
#include "operations/gappin.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <vector>

namespace NOperation {

class CGridSampler {
public:
    // How far the seconds in gaps together may move the value at the window's centre, psi: half the
    // spread of a board's undisturbed P2 (0.004 psi over four cycles at a fixed 10 s on the board
    // emulator).
    static constexpr double cdPinnedPsi = 0.002;
    // Readings further apart leave a gap: a prompt board's, polled every 50 ms and seen at looks
    // 0.1 s apart, were made at most 0.2 s apart, a little more where a look came late.
    static constexpr uint32_t cuiPromptGapMs = 250u;

    // A window of uiSamples samples (odd), the grid's second 0 at 0 ms, its first reading then.
    explicit CGridSampler(size_t uiSamples);

    // The grid starts again with second 0 at uiAtMs, or as early as uiDoubtMs before it (the moment
    // the step began is not known closer): the window and the readings so far are dropped. The
    // board's earlier steps showed the noise misses cvdKnownMisses (CReadingNoise::NoiseMisses).
    void Restart(uint32_t uiAtMs, uint32_t uiDoubtMs = 0u, const std::vector<double> &cvdKnownMisses = {});
    // A reading of the step's, made at uiAtMs or as far as uiDoubtMs either side of it (not before
    // the last one added).
    void AddReading(uint32_t uiAtMs, double dPressure, uint32_t uiDoubtMs = 0u);
    // What the step's readings so far show of their noise, for the board's later steps.
    std::vector<double> NoiseMisses() const;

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
    // The value at the centre of the window that ends at the latest sample: the quadratic
    // least-squares fit of its seconds at the centre's moment (as the smoother fits a full
    // window), each second taken as CGapPin takes it, not as the window's sample. Nothing with
    // fewer than half the window's samples, where the readings do not bound the seconds in gaps
    // (above), while they are still to come (AwaitsReadings), or where the value is not a finite
    // number.
    std::optional<double> CentreValue() const;
    // The readings after a gap in the window do not yet reach as far as its bound needs: the
    // centre's value waits for them.
    bool AwaitsReadings() const;

private:
    struct SReading {
        uint32_t uiAtMs;
        double dPressure;
        uint32_t uiDoubtMs;
    };
    uint32_t MomentOf(int iSecond) const;
    double Seconds(uint32_t uiAtMs) const;
    // The moments second 0 may have had, ms before the grid's: from none to m_uiStartDoubtMs.
    std::vector<uint32_t> StartsBack() const;
    // The first grid second of the whole window (some may lie before the step's first reading).
    int FirstSecond() const;
    // With second 0 uiBackMs before the grid's: the moments (s) of the window's seconds, and the
    // readings about each: the seconds by the index of the first reading at or after them. Nothing
    // where one comes before the step's first reading.
    struct SBrackets {
        std::vector<uint32_t> vuiAtMs;
        std::vector<double> vdAt;
        std::map<size_t, std::vector<size_t>> mapSeconds;
    };
    std::optional<SBrackets> Brackets(uint32_t uiBackMs) const;
    // Whether the readings about a bracket lie a prompt board's spacing apart (or it is the step's
    // first reading, on the second), or one falls on it.
    bool IsPromptSpaced(size_t uiAfter) const;
    bool IsPrompt(const SBrackets &c, size_t uiAfter) const;
    // The readings, s from second 0 uiBackMs before the grid's.
    std::vector<CGapPin::SReading> PinReadings(uint32_t uiBackMs) const;
    // The value at the window's centre with second 0 uiBackMs before the grid's, and how far the
    // seconds in gaps and the readings' doubtful moments may move it. Nothing where they are not
    // bounded.
    struct SCentre {
        double dValue;
        double dClaim;
    };
    std::optional<SCentre> CentreAt(uint32_t uiBackMs) const;

    const size_t m_uiSamples;
    CNumSmoothSG m_smoother;
    uint32_t m_uiStartMs = 0;
    uint32_t m_uiStartDoubtMs = 0;
    std::vector<double> m_vdKnownMisses;
    // The next grid second to sample, and the samples in the window.
    int m_iNext = 0;
    std::deque<SSample> m_dqWindow;
    // The step's readings, from some way before the window on (all from the step's first while the
    // window reaches back to it).
    std::deque<SReading> m_dqReadings;
};

} // namespace NOperation
