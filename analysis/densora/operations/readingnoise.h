#pragma once
// CReadingNoise: what a step's readings show of their noise, estimated robustly, and what follows
// from it for each reading: how far it lies off those about it, and how fast the gas may move
// there.
//
// The noise is independent from reading to reading, the same in the board's every step, and never
// counted below cdLeastNoisePsi. Its estimate pools the misses of the step's readings of its last
// seconds, each against the quadratic through the two readings on either side of it, with those the
// board showed in its earlier steps: misses beyond 3.5 times their median spread (an outlier, or
// the gas's own curve where readings come far apart) are left out, with every miss the same
// reading entered.

#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

namespace NOperation {

class CReadingNoise {
public:
    // The least noise a reading is counted with, psi: so that the misfit of a noiseless curve's
    // polynomial below it is taken for noise, not for a step.
    static constexpr double cdLeastNoisePsi = 0.0003;

    struct SReading {
        double dAt; // s from the step's start
        double dPressure;
    };
    // Each reading's squared miss per unit of its variance, from those at or after dFrom and the
    // step's first half second, the robust spread's outliers and their neighbours left out; with
    // the known misses within that spread.
    static std::vector<double> NoiseMisses(const std::vector<SReading> &cvReadings,
                                           const std::vector<double> &cvdKnownMisses = {},
                                           double dFrom = 0.0);

    // The step's readings in time order, the misses the board showed in its earlier steps, and the
    // moment from which the step's own readings show their noise rather than the gas's moving.
    CReadingNoise(std::vector<SReading> vReadings, std::vector<double> vdKnownMisses, double dFrom = 0.0);

    // The noise's variance and the degrees of freedom of its estimate, estimated once asked.
    double Var() const { return Estimate().first; }
    double Dof() const { return Estimate().second; }
    // How far a value whose variance is dVarUnit times the noise's may lie off by noise alone, at
    // the confidence of the bounds (97.5 %, one-sided).
    double Error(double dVarUnit) const;
    // How far each reading from two seconds after the valves lies off the readings about it beyond
    // their noise; 0 where it does not.
    std::vector<double> OffBy() const;
    // The most the gas's rate may be, psi/s, within dWithin s of reading uiReading's moment: the
    // cubic through the readings about it, at confidence.
    double RateMost(size_t uiReading, double dWithin) const;

private:
    const std::pair<double, double> &Estimate() const;

    const std::vector<SReading> m_vReadings;
    const std::vector<double> m_vdKnownMisses;
    const double m_dFrom;
    mutable std::optional<std::pair<double, double>> m_oEstimate;
};

} // namespace NOperation
