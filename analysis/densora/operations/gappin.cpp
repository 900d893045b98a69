#include "operations/gappin.h"

#include "num/numspecial.h"
#include "operations/stretchfit.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

namespace NOperation {

namespace {

// In the step's first half second the gauge's small volume still follows the chamber's.
constexpr double cdQuickSettlingSec = 0.5;
// The readings on either side of a gap reach as far as the gap is long, at least this far.
constexpr double cdLeastReachSec = 0.5;
// A side of a gap longer than this reaches at least this share of its length.
constexpr double cdLongGapSec = 1.0;
constexpr double cdLeastSideShare = 0.6;
// The degrees of the fits across a gap: the line, and the bend constant or changing steadily.
constexpr unsigned cuiLowestDegree = 1;
constexpr unsigned cuiHighestDegree = 3;
// Settling parts together move the gas by at most this many times the step's pressure change.
constexpr double cdPartsOverChange = 2.0;
// Standard errors count at this one-sided confidence; the premise's test at this one.
constexpr double cdTail = 0.025;
constexpr double cdTestLevel = 0.999;

// The noise that the readings show against the quadratic through the two readings on either side of
// each: over so short a span the gas's own curve barely shows (where it does, in a step's first
// seconds or where readings come seconds apart, it counts as noise: bounds grow, none shrinks).
std::pair<double, size_t> LocalNoise(const std::vector<double> &cvdX, const std::vector<double> &cvdY) {
    std::vector<double> vdMiss;
    for (size_t j = 2; j + 2 < cvdX.size(); ++j) {
        const CStretchFit cFit({cvdX[j - 2], cvdX[j - 1], cvdX[j + 1], cvdX[j + 2]},
                               {cvdY[j - 2], cvdY[j - 1], cvdY[j + 1], cvdY[j + 2]}, 2);
        if (!cFit.IsValid())
            continue;
        // The miss squared, per unit of its variance: the reading's own and the fit's.
        double dVarUnit = 1.0;
        for (const double cd : cFit.Row(cvdX[j]))
            dVarUnit += cd * cd;
        const double cdMiss = cvdY[j] - cFit.Value(cvdX[j]);
        vdMiss.push_back(cdMiss * cdMiss / dVarUnit);
    }
    if (vdMiss.empty())
        return {0.0, 0};
    double dSum = 0.0;
    for (const double cd : vdMiss)
        dSum += cd;
    // Neighbouring misses share readings: half as many independent ones.
    return {dSum / static_cast<double>(vdMiss.size()), (vdMiss.size() + 1) / 2};
}

} // namespace

CGapPin::CGapPin(std::vector<SReading> vReadings, std::optional<double> odFrom, double dNoiseFrom)
    : m_vReadings(std::move(vReadings)), m_dNoiseFrom(dNoiseFrom) {
    // The step's pressure change so far: from where it started, or across its readings.
    if (m_vReadings.empty())
        return;
    const auto [citLow, citHigh] =
        std::minmax_element(m_vReadings.begin(), m_vReadings.end(),
                            [](const SReading &a, const SReading &b) { return a.dPressure < b.dPressure; });
    m_odChange =
        odFrom ? std::max(std::fabs(citHigh->dPressure - *odFrom), std::fabs(citLow->dPressure - *odFrom))
               : citHigh->dPressure - citLow->dPressure;
}

const std::pair<double, size_t> &CGapPin::Noise() const {
    if (!m_oNoise) {
        std::vector<double> vdX;
        std::vector<double> vdY;
        for (const SReading &c : m_vReadings)
            if (c.dAt >= std::max(cdQuickSettlingSec, m_dNoiseFrom)) {
                vdX.push_back(c.dAt);
                vdY.push_back(c.dPressure);
            }
        m_oNoise = LocalNoise(vdX, vdY);
        m_oNoise->first = std::max(m_oNoise->first, cdLeastNoisePsi * cdLeastNoisePsi);
    }
    return *m_oNoise;
}

double CGapPin::NoiseError(double dVarUnit) const {
    // Without an estimate of the noise its least counts, as though from a single reading.
    const auto &[cdVar, cuiDof] = Noise();
    const double cdT = NNumSpecial::StudentT(cdTail, static_cast<double>(std::max<size_t>(cuiDof, 1)));
    return cdT * std::sqrt(std::max(dVarUnit, 0.0) * cdVar);
}

double CGapPin::SettlingMost(unsigned uiOrder, double dFromSec) const {
    if (!m_odChange)
        return HUGE_VAL;
    const double cdAt = std::max(dFromSec, cdQuickSettlingSec);
    return cdPartsOverChange * *m_odChange * std::pow(uiOrder / (std::exp(1.0) * cdAt), uiOrder);
}

CGapPin::SSides CGapPin::SidesOf(size_t uiAfter, size_t uiLeast) const {
    constexpr size_t cuiLeastEachSide = 2;
    const double cdBefore = m_vReadings[uiAfter - 1].dAt;
    const double cdAfter = m_vReadings[uiAfter].dAt;
    const double cdGap = cdAfter - cdBefore;
    const double cdReach = std::max(cdLeastReachSec, cdGap);
    SSides s;
    size_t uiFirst = uiAfter;
    while (uiFirst > 0 && m_vReadings[uiFirst - 1].dAt >= cdQuickSettlingSec &&
           (uiAfter - uiFirst < cuiLeastEachSide || m_vReadings[uiFirst - 1].dAt >= cdBefore - cdReach))
        --uiFirst;
    const size_t cuiBefore = uiAfter - uiFirst;
    s.fBeforeShort = cuiBefore == 0 ||
                     (cdGap > cdLongGapSec && cdBefore - m_vReadings[uiFirst].dAt < cdLeastSideShare * cdGap);
    // Where the step's first half second leaves fewer before the gap, more after it.
    const size_t cuiAfterLeast = std::max(cuiLeastEachSide, uiLeast > cuiBefore ? uiLeast - cuiBefore : 0);
    size_t uiEnd = uiAfter;
    while (uiEnd < m_vReadings.size() &&
           (uiEnd - uiAfter < cuiAfterLeast || m_vReadings[uiEnd].dAt <= cdAfter + cdReach))
        ++uiEnd;
    // Complete once a reading beyond them has come: none can join the side any more.
    s.fComplete = uiEnd < m_vReadings.size();
    for (size_t j = uiFirst; j < uiEnd; ++j)
        s.vIndices.push_back(j);
    return s;
}

bool CGapPin::AwaitsAfter(size_t uiAfter) const {
    if (uiAfter == 0 || uiAfter >= m_vReadings.size())
        return false;
    // A gap whose side before it is too short is refused whatever comes after it.
    const SSides cSides = SidesOf(uiAfter, cuiHighestDegree + 3);
    return !cSides.fBeforeShort && !cSides.fComplete;
}

std::optional<CGapPin::SPinned> CGapPin::ByDegree(size_t uiAfter, unsigned uiDegree,
                                                  const std::vector<double> &cvdAt,
                                                  const std::vector<double> &cvdWeight) const {
    const SSides cSides = SidesOf(uiAfter, uiDegree + 3);
    if (cSides.fBeforeShort || cSides.vIndices.size() < uiDegree + 3)
        return std::nullopt;
    std::vector<double> vdX;
    std::vector<double> vdY;
    for (const size_t j : cSides.vIndices) {
        vdX.push_back(m_vReadings[j].dAt);
        vdY.push_back(m_vReadings[j].dPressure);
    }
    const CStretchFit cFit(vdX, vdY, uiDegree);
    const CStretchFit cNext(vdX, vdY, uiDegree + 1);
    if (!cFit.IsValid() || !cNext.IsValid())
        return std::nullopt;
    // The premise's test: the readings follow the next fit within their noise (by the F
    // distribution, so that a noise estimated from few readings tests no stricter than it knows),
    // and its derivative is one that settling gas can still have.
    const double cdDof = static_cast<double>(vdX.size() - uiDegree - 2);
    const auto &[cdNoiseVar, cuiNoiseDof] = Noise();
    if (!(cNext.SquaredMisses() / cdDof <=
          NNumSpecial::FQuantile(cdTestLevel, cdDof, static_cast<double>(std::max<size_t>(cuiNoiseDof, 1))) *
              cdNoiseVar))
        return std::nullopt;
    const double cdNext = std::fabs(cNext.TopDerivative());
    const double cdNextError = NoiseError(cNext.TopDerivativeVarUnit());
    if (!(cdNext - cdNextError <= SettlingMost(uiDegree + 1, vdX.front())))
        return std::nullopt;
    // The next derivative at most, at s: as the readings show it, at confidence, or as settling gas
    // can still have it, whichever is less. Where it changes across the stretch, one degree more
    // shows how.
    const CStretchFit cSteady(vdX, vdY, uiDegree + 2);
    const auto Most = [&](double s) {
        double dShown = cdNext + cdNextError;
        if (cSteady.IsValid())
            dShown = std::max(dShown, std::fabs(cSteady.Derivative(uiDegree + 1, s)) +
                                          NoiseError(cSteady.DerivativeVarUnit(uiDegree + 1, s)));
        return std::min(dShown, SettlingMost(uiDegree + 1, s));
    };
    SPinned s;
    s.eVerdict = EVerdict::ceCounts;
    for (size_t i = 0; i < cvdAt.size(); ++i) {
        s.vdPressure.push_back(cFit.Value(cvdAt[i]));
        std::vector<double> vdRow(m_vReadings.size(), 0.0);
        const std::vector<double> cvdFitRow = cFit.Row(cvdAt[i]);
        for (size_t j = 0; j < cvdFitRow.size(); ++j)
            vdRow[cSides.vIndices[j]] = cvdFitRow[j];
        s.vvdRow.push_back(std::move(vdRow));
        s.dClaim += std::fabs(cvdWeight[i]) * cFit.MissOf(cvdAt[i], Most);
    }
    return s;
}

CGapPin::SPinned CGapPin::Pin(size_t uiAfter, const std::vector<double> &cvdAt,
                              const std::vector<double> &cvdWeight) const {
    SPinned sBest;
    if (uiAfter == 0 || uiAfter >= m_vReadings.size())
        return sBest;
    if (AwaitsAfter(uiAfter)) {
        sBest.eVerdict = EVerdict::ceAwaiting;
        return sBest;
    }
    for (unsigned ui = cuiLowestDegree; ui <= cuiHighestDegree; ++ui) {
        std::optional<SPinned> o = ByDegree(uiAfter, ui, cvdAt, cvdWeight);
        if (o && std::isfinite(o->dClaim) &&
            (sBest.eVerdict != EVerdict::ceCounts || o->dClaim < sBest.dClaim))
            sBest = std::move(*o);
    }
    return sBest;
}

CGapPin::SPinned CGapPin::Interpolate(size_t uiAfter, const std::vector<double> &cvdAt) const {
    // The two readings on either side, fewer where the step's readings begin or end.
    // Readings made in the same millisecond stand as one node: the later.
    std::vector<size_t> vNodes;
    for (size_t j = uiAfter >= 2 ? uiAfter - 2 : 0; j < std::min(uiAfter + 2, m_vReadings.size()); ++j) {
        if (!vNodes.empty() && m_vReadings[vNodes.back()].dAt == m_vReadings[j].dAt)
            vNodes.pop_back();
        vNodes.push_back(j);
    }
    SPinned s;
    s.eVerdict = EVerdict::ceCounts;
    for (const double cdAt : cvdAt) {
        std::vector<double> vdRow(m_vReadings.size(), 0.0);
        double dValue = 0.0;
        for (const size_t j : vNodes) {
            double dLagrange = 1.0;
            for (const size_t m : vNodes)
                if (m != j)
                    dLagrange *= (cdAt - m_vReadings[m].dAt) / (m_vReadings[j].dAt - m_vReadings[m].dAt);
            vdRow[j] = dLagrange;
            dValue += dLagrange * m_vReadings[j].dPressure;
        }
        s.vdPressure.push_back(dValue);
        s.vvdRow.push_back(std::move(vdRow));
    }
    return s;
}

} // namespace NOperation
