#pragma once
// CGapPin: the step's pressure at whole seconds that its readings do not reach closely, and how
// far the gas may lie from what is taken there.
//
// The premise. From half a second after the step's valves on (before then the gauge's own small
// volume still follows the chamber's), the gas settles smoothly and nothing else moves it:
// - across a gap and the readings within reach on either side of it (as far as the gap is long,
//   at least half a second), it follows a polynomial in time whose derivatives change steadily,
//   to within the readings' noise; that noise is independent from reading to reading and never
//   counted below cdLeastNoisePsi;
// - no derivative of it exceeds what gas settling by first-order parts from the step's own
//   pressure change A (the parts together moving it by at most twice A) can still show t seconds
//   after its valves: the k-th at most 2 A (k / (e t))^k, whatever the parts' rates.
//
// What follows. The pressure at a moment in a gap is the least-squares polynomial of degree d
// through the readings within reach: the line between the sides' fitted values (d = 1), corrected
// by the bend they show, constant (d = 2) or changing steadily (d = 3). Its miss at the moment is
// the integral of the fit's Peano kernel times the gas's derivative d + 1, which the premise bounds
// at each moment s by the least of: the derivative a fit of degree d + 1 shows, with its standard
// error (Student t, 97.5 %), or where it changes across the stretch the one a fit of degree d + 2
// shows at s; and the settling gas's most at s. The degree whose bound is least holds.
//
// Where the readings contradict the premise a degree does not hold: the fit of degree d + 1 misses
// its readings beyond their noise (F test, 99.9 %), or shows a derivative beyond the settling
// gas's. So a step inside the gap, or a curve that turns inside it beyond what its sides show,
// refuses it; so does a side that reaches less than 60 % as far as a gap of more than a second is
// long (the step's first half second cut it short), which could not show a step. A moment before
// the step's first reading is bounded by nothing the readings show.
//
// A moment between readings at most a prompt board's spacing apart is a sample of the readings
// themselves: the cubic through the two readings on either side, never refused.

#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

namespace NOperation {

class CGapPin {
public:
    // The least noise a reading is counted with, psi: so that the misfit of a noiseless curve's
    // polynomial below it is taken for noise, not for a step.
    static constexpr double cdLeastNoisePsi = 0.0003;

    struct SReading {
        double dAt; // s from the step's start
        double dPressure;
    };
    // The step's readings in time order; the step started at 0 from odFrom (none: unknown). Their
    // noise shows in those from dNoiseFrom (s) on.
    CGapPin(std::vector<SReading> vReadings, std::optional<double> odFrom, double dNoiseFrom);

    enum class EVerdict { ceCounts, ceRefused, ceAwaiting };
    struct SPinned {
        EVerdict eVerdict = EVerdict::ceRefused;
        std::vector<double> vdPressure;          // taken for each moment
        std::vector<std::vector<double>> vvdRow; // each moment's weight of every reading
        double dClaim = 0.0;                     // the sum of |weight| times how far the gas may lie from it
    };
    // The moments cvdAt (s), all after reading uiAfter - 1 and at or before reading uiAfter, each
    // with its weight in the value they go into. Awaiting while the readings after the gap do not
    // yet reach as far as they must (AwaitsAfter; never where the gap is refused whatever comes).
    SPinned Pin(size_t uiAfter, const std::vector<double> &cvdAt, const std::vector<double> &cvdWeight) const;
    bool AwaitsAfter(size_t uiAfter) const;
    // A prompt board's moments between readings uiAfter - 1 and uiAfter: always counts, claims
    // nothing.
    SPinned Interpolate(size_t uiAfter, const std::vector<double> &cvdAt) const;

    // How far a value whose variance is dVarUnit times the noise's may lie off by noise alone, at the
    // confidence of the bounds.
    double NoiseError(double dVarUnit) const;

private:
    struct SSides {
        std::vector<size_t> vIndices; // before the gap then after it, in time order
        bool fComplete = false;       // the readings after the gap reach as far as they must
        bool fBeforeShort = false;
    };
    // The readings within reach of the gap before reading uiAfter, at least two on either side and
    // uiLeast in all where the readings after it allow.
    SSides SidesOf(size_t uiAfter, size_t uiLeast) const;
    // The noise's variance and the degrees of freedom of its estimate, estimated once asked.
    const std::pair<double, size_t> &Noise() const;
    // The bound of one degree, nothing where the readings contradict the premise.
    std::optional<SPinned> ByDegree(size_t uiAfter, unsigned uiDegree, const std::vector<double> &cvdAt,
                                    const std::vector<double> &cvdWeight) const;
    // The most the premise lets the uiOrder-th derivative be, from dFromSec on.
    double SettlingMost(unsigned uiOrder, double dFromSec) const;

    const std::vector<SReading> m_vReadings;
    const double m_dNoiseFrom;
    std::optional<double> m_odChange; // the step's pressure change A
    mutable std::optional<std::pair<double, size_t>> m_oNoise;
};

} // namespace NOperation
