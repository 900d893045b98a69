#include "operations/readingnoise.h"

#include "num/numspecial.h"
#include "operations/median.h"
#include "operations/stretchfit.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

namespace NOperation {

namespace {

// In the step's first half second the gauge's small volume still follows the chamber's; a reading
// off those about it is looked for from two seconds on.
constexpr double cdQuickSettlingSec = 0.5;
constexpr double cdOffFromSec = 2.0;
// Errors count at this one-sided confidence.
constexpr double cdTail = 0.025;
// Misses count up to this many times their robust spread (the median of a squared standard normal
// variable is 0.4549); a noise that is known is as though from endless readings.
constexpr double cdKeptSpread = 3.5;
constexpr double cdMedianChiSquare = 0.4549;
constexpr double cdKnownDof = 1e5;
// A reading's rate shows in the readings this close to it.
constexpr double cdRateReachSec = 0.5;

// Reading j's miss against the polynomial of degree uiSide through the uiSide readings on either
// side of it, and the miss's variance per unit of the noise's (the reading's own and the fit's).
std::optional<std::pair<double, double>> LocalMiss(const std::vector<CReadingNoise::SReading> &v, size_t j,
                                                   size_t uiSide = 2) {
    if (j < uiSide || j + uiSide >= v.size())
        return std::nullopt;
    std::vector<double> vdX;
    std::vector<double> vdY;
    for (size_t k = j - uiSide; k <= j + uiSide; ++k)
        if (k != j) {
            vdX.push_back(v[k].dAt);
            vdY.push_back(v[k].dPressure);
        }
    const CStretchFit cFit(vdX, vdY, static_cast<unsigned>(uiSide));
    if (!cFit.IsValid())
        return std::nullopt;
    double dVarUnit = 1.0;
    for (const double cd : cFit.Row(v[j].dAt))
        dVarUnit += cd * cd;
    return std::make_pair(v[j].dPressure - cFit.Value(v[j].dAt), dVarUnit);
}

} // namespace

std::vector<double> CReadingNoise::NoiseMisses(const std::vector<SReading> &cvReadings,
                                               const std::vector<double> &cvdKnownMisses, double dFrom) {
    // Over so short a span the gas's own curve barely shows; where it does, its misses are left out
    // with the outliers, or count as noise: bounds grow, none shrinks.
    std::vector<SReading> v;
    for (const SReading &c : cvReadings)
        if (c.dAt >= std::max(cdQuickSettlingSec, dFrom))
            v.push_back(c);
    std::vector<double> vdMisses(v.size(), -1.0);
    std::vector<double> vdAll(cvdKnownMisses);
    for (size_t j = 0; j < v.size(); ++j)
        if (const auto co = LocalMiss(v, j)) {
            vdMisses[j] = co->first * co->first / co->second;
            vdAll.push_back(vdMisses[j]);
        }
    if (vdAll.empty())
        return {};
    const double cdMost = cdKeptSpread * cdKeptSpread * Median(vdAll) / cdMedianChiSquare;
    std::vector<bool> vfOff(v.size(), false);
    for (size_t j = 0; j < v.size(); ++j)
        if (vdMisses[j] > cdMost)
            for (size_t k = j - 2; k <= j + 2; ++k)
                vfOff[k] = true;
    std::vector<double> vdKept;
    for (size_t j = 0; j < v.size(); ++j)
        if (vdMisses[j] >= 0.0 && !vfOff[j])
            vdKept.push_back(vdMisses[j]);
    for (const double cd : cvdKnownMisses)
        if (cd <= cdMost)
            vdKept.push_back(cd);
    return vdKept;
}

CReadingNoise::CReadingNoise(std::vector<SReading> vReadings, std::vector<double> vdKnownMisses, double dFrom)
    : m_vReadings(std::move(vReadings)), m_vdKnownMisses(std::move(vdKnownMisses)), m_dFrom(dFrom) {}

const std::pair<double, double> &CReadingNoise::Estimate() const {
    if (!m_oEstimate) {
        const std::vector<double> cvd = NoiseMisses(m_vReadings, m_vdKnownMisses, m_dFrom);
        double dSum = 0.0;
        for (const double cd : cvd)
            dSum += cd;
        const double cdVar = cvd.empty() ? 0.0 : dSum / static_cast<double>(cvd.size());
        // Neighbouring misses share readings: half as many independent ones.
        if (cdVar < cdLeastNoisePsi * cdLeastNoisePsi)
            m_oEstimate.emplace(cdLeastNoisePsi * cdLeastNoisePsi, cdKnownDof);
        else
            m_oEstimate.emplace(cdVar,
                                std::max(1.0, std::floor((static_cast<double>(cvd.size()) + 1.0) / 2.0)));
    }
    return *m_oEstimate;
}

double CReadingNoise::Error(double dVarUnit) const {
    return NNumSpecial::StudentT(cdTail, Dof()) * std::sqrt(std::max(dVarUnit, 0.0) * Var());
}

std::vector<double> CReadingNoise::OffBy() const {
    std::vector<double> vdOff(m_vReadings.size(), 0.0);
    for (size_t j = 2; j < m_vReadings.size(); ++j)
        if (m_vReadings[j - 2].dAt >= std::max(cdOffFromSec, m_dFrom))
            if (const auto co = LocalMiss(m_vReadings, j)) {
                // An outlier misses the cubic through three on either side too; a bend does not.
                vdOff[j] = std::max(0.0, std::fabs(co->first) - Error(co->second));
                if (const auto coCubic = LocalMiss(m_vReadings, j, 3))
                    vdOff[j] =
                        std::min(vdOff[j], std::max(0.0, std::fabs(coCubic->first) - Error(coCubic->second)));
            }
    return vdOff;
}

double CReadingNoise::RateMost(size_t uiReading, double dWithin) const {
    // The cubic through the readings about it, two on either side at least.
    const double cdAt = m_vReadings[uiReading].dAt;
    std::vector<double> vdX;
    std::vector<double> vdY;
    for (size_t j = 0; j < m_vReadings.size(); ++j)
        if (std::fabs(m_vReadings[j].dAt - cdAt) <= cdRateReachSec ||
            (j + 2 >= uiReading && j <= uiReading + 2)) {
            vdX.push_back(m_vReadings[j].dAt);
            vdY.push_back(m_vReadings[j].dPressure);
        }
    const CStretchFit cFit(
        vdX, vdY, static_cast<unsigned>(std::min<size_t>(3, vdX.size() - std::min<size_t>(2, vdX.size()))));
    if (!cFit.IsValid() || cFit.Degree() == 0)
        return HUGE_VAL;
    return std::fabs(cFit.Derivative(1, cdAt)) + std::fabs(cFit.Derivative(2, cdAt)) * dWithin +
           Error(cFit.DerivativeVarUnit(1, cdAt));
}

} // namespace NOperation
