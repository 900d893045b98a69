#pragma once
// CGapPin: the step's pressure at whole seconds that its readings do not reach closely, and how
// far the gas may lie from what is taken there.
//
// The premise. From half a second after the step's valves on, the gas settles smoothly: across a
// gap and the readings about it, it follows a polynomial whose derivatives change steadily, to
// within the readings' noise (CReadingNoise); or something moved it once inside a gap of the
// window, a step of any size at any moment of it, completed at once or approached with a time
// constant up to a tenth of the time since the valves.
//
// What follows. A moment in a gap takes the least-squares polynomial of degree d (1 to 3) through
// the readings about it. Its miss is the integral of the fit's Peano kernel times the gas's
// derivative d + 1, bounded at each moment by what fits of degree d + 1 and d + 2 show of it, at
// confidence; the degree whose bound is least holds. A step inside a silence (a gap three times the
// spacing of the readings about it, ending 2.5 s or more after the valves) adds its size, as
// the readings at least half a second on either side show it beside a polynomial of degree d or
// d + 1 (d + 1 beside a short gap), times the most a unit step anywhere in the gap moves the value.
//
// The readings about a gap of up to 0.85 s (a look or a few skipped, a lone late reply) are the
// three nearest on either side, which follow the gas closely even where it bends most. A longer
// gap's reach as far as it is long, and there the premise is tested: the fit of degree d + 1 misses
// its readings within their noise, in all (F test, 99.9 %) and at each reading (studentised, 99.9 %
// over the stretch); a side that reaches less than 60 % as far as a gap of more than a second could
// not show a step, and refuses it. A moment before the step's first reading is bounded by nothing.
//
// A moment between readings at most a prompt board's spacing apart is a sample of the readings
// themselves: the cubic through the two readings on either side, never refused.

#include "operations/readingnoise.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace NOperation {

class CGapPin {
public:
    using SReading = CReadingNoise::SReading;

    // The step's readings in time order, the noise misses the board showed in its earlier steps,
    // and the moment from which the step's own readings show their noise.
    CGapPin(std::vector<SReading> vReadings, std::vector<double> vdKnownMisses, double dNoiseFrom = 0.0);

    enum class EVerdict { ceCounts, ceRefused, ceAwaiting };
    struct SPinned {
        EVerdict eVerdict = EVerdict::ceRefused;
        std::vector<double> vdPressure;          // taken for each moment
        std::vector<std::vector<double>> vvdRow; // each moment's weight of every reading
        double dClaim = 0.0; // the sum of |weight| times how far the smoothly settling gas may lie from it
        double dStepClaim = 0.0; // how far a step inside the gap may move the value
    };
    // The moments cvdAt (s), all after reading uiAfter - 1 and at or before reading uiAfter, each
    // with its weight in the value they go into. Awaiting while the readings after the gap do not
    // yet reach as far as they must (never where the gap is refused whatever comes).
    SPinned Pin(size_t uiAfter, const std::vector<double> &cvdAt, const std::vector<double> &cvdWeight) const;
    bool AwaitsAfter(size_t uiAfter) const;
    // A prompt board's moments between readings uiAfter - 1 and uiAfter.
    SPinned Interpolate(size_t uiAfter, const std::vector<double> &cvdAt) const;

    const CReadingNoise &Noise() const { return m_cNoise; }

private:
    struct SSides {
        std::vector<size_t> vIndices; // before the gap then after it, in time order
        bool fComplete = false;       // the readings after the gap reach as far as they must
        bool fBeforeShort = false;
    };
    // The readings about the gap before reading uiAfter: within dReach of it on either side (by
    // default as far as a longer gap is long, the three nearest for a short gap), at least two on
    // either side and uiLeast in all where the readings after it allow.
    SSides SidesOf(size_t uiAfter, size_t uiLeast, std::optional<double> odReach = std::nullopt) const;
    double Gap(size_t uiAfter) const { return m_vReadings[uiAfter].dAt - m_vReadings[uiAfter - 1].dAt; }
    // The bound of one degree, nothing where the readings contradict the premise.
    std::optional<SPinned> ByDegree(size_t uiAfter, unsigned uiDegree, const std::vector<double> &cvdAt,
                                    const std::vector<double> &cvdWeight) const;
    // How far a step inside the gap may move the value taken by the fit of degree uiDegree through
    // the readings at moments cvdX.
    double StepClaim(size_t uiAfter, unsigned uiDegree, const std::vector<double> &cvdX,
                     const std::vector<double> &cvdAt, const std::vector<double> &cvdWeight) const;

    const std::vector<SReading> m_vReadings;
    const CReadingNoise m_cNoise;
};

} // namespace NOperation
