#include "operations/gappin.h"

#include "num/numapproachfit.h"
#include "num/numspecial.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace NOperation {

namespace {

// In the step's first half second the gauge's small volume still follows the chamber's.
constexpr double cdQuickSettlingSec = 0.5;
// A side of a gap: the readings within this reach of it, at least this many (further out where
// they come seldom), spanning at least so long.
constexpr double cdSideSec = 1.5;
constexpr size_t cuiSideReadings = 3;
constexpr double cdSideSpanSec = 1.0;
// The readings after a gap held out from its approach, to show how far the curve departs from it
// there; those the approach is fitted to, within a reach beyond, at least so many.
constexpr double cdHeldOutSec = 0.5;
constexpr double cdDecayFitSec = 3.0;
constexpr size_t cuiDecayFitReadings = 5;
// The least departure that the readings show: a board's noise is of this order.
constexpr double cdShownPsi = 0.0005;
// How much more of a faster part there may be than the held-out readings show: an approach fitted
// to a dipping P2 from 0.5 s after its first reading at 3 s left 0.0008 of its 0.0012 psi there.
constexpr double cdTakenUp = 1.5;
// Standard errors count at this one-sided confidence.
constexpr double cdTail = 0.025;
// The approach's rates, per second: from nearly a straight line to nearly a step.
constexpr double cdSlowestRate = 0.01;
constexpr double cdFastestRate = 20.0;
// The median of a squared standard normal variable.
constexpr double cdMedianChiSquare1 = 0.45493642;

using TColumns = std::array<double, 3>;
using TMatrix = std::array<double, 9>;

// The inverse of a symmetric 3 x 3 matrix; false where it is singular.
bool Invert(const TMatrix &m, TMatrix &r) {
    r[0] = m[4] * m[8] - m[5] * m[7];
    r[1] = m[2] * m[7] - m[1] * m[8];
    r[2] = m[1] * m[5] - m[2] * m[4];
    const double cdDet = m[0] * r[0] + m[3] * r[1] + m[6] * r[2];
    if (!(std::fabs(cdDet) > 0.0) || !std::isfinite(cdDet))
        return false;
    r[3] = r[1];
    r[4] = m[0] * m[8] - m[2] * m[6];
    r[5] = m[2] * m[3] - m[0] * m[5];
    r[6] = r[2];
    r[7] = r[5];
    r[8] = m[0] * m[4] - m[1] * m[3];
    for (double &d : r)
        d /= cdDet;
    return true;
}

// A least-squares fit with three columns: its coefficients, and the inverse of its normal matrix
// (the coefficients' covariance per unit of the noise's variance).
struct SFit3 {
    TColumns adCoef{};
    TMatrix adInverse{};
};

template <class TColumnsOf>
std::optional<SFit3> Fit3(size_t N, const TColumnsOf &fcnColumns, const std::vector<double> &cvdY) {
    TMatrix adNormal{};
    TColumns adRight{};
    for (size_t j = 0; j < N; ++j) {
        const TColumns c = fcnColumns(j);
        for (size_t r = 0; r < 3; ++r) {
            adRight[r] += c[r] * cvdY[j];
            for (size_t s = 0; s < 3; ++s)
                adNormal[3 * r + s] += c[r] * c[s];
        }
    }
    SFit3 f;
    if (N < 3 || !Invert(adNormal, f.adInverse))
        return std::nullopt;
    for (size_t r = 0; r < 3; ++r)
        for (size_t s = 0; s < 3; ++s)
            f.adCoef[r] += f.adInverse[3 * r + s] * adRight[s];
    return f;
}

TColumns Powers(double u) { return {1.0, u, u * u}; }

double TFactor(size_t uiDof) { return NNumSpecial::StudentT(cdTail, static_cast<double>(uiDof)); }

// A first-order approach fitted to readings, and the variance of its value per unit of the
// noise's variance (the fit linearised about its parameters).
class CApproach {
public:
    CApproach(const std::vector<double> &cvdX, const std::vector<double> &cvdY)
        : m_fit(cvdX.size(), cvdX.data(), cvdY.data(), cdSlowestRate, cdFastestRate),
          m_dX0(cvdX.empty() ? 0.0 : *std::min_element(cvdX.begin(), cvdX.end())) {
        if (!m_fit.IsValid())
            return;
        const std::optional<SFit3> co = Fit3(
            cvdX.size(), [&](size_t j) { return Gradient(cvdX[j]); }, cvdY);
        if (co)
            m_oadInverse = co->adInverse;
    }

    bool IsValid() const { return m_oadInverse.has_value(); }
    double Value(double x) const { return m_fit.Value(x); }
    double VarUnit(double x) const {
        const TColumns g = Gradient(x);
        double d = 0.0;
        for (size_t r = 0; r < 3; ++r)
            for (size_t s = 0; s < 3; ++s)
                d += g[r] * (*m_oadInverse)[3 * r + s] * g[s];
        return d;
    }
    // The noise its misses show.
    CGapPin::SNoise Noise(const std::vector<double> &cvdX, const std::vector<double> &cvdY) const {
        if (!IsValid() || cvdX.size() <= 3)
            return {};
        double dSSE = 0.0;
        for (size_t j = 0; j < cvdX.size(); ++j)
            dSSE += (cvdY[j] - Value(cvdX[j])) * (cvdY[j] - Value(cvdX[j]));
        return {dSSE / static_cast<double>(cvdX.size() - 3), cvdX.size() - 3};
    }

private:
    TColumns Gradient(double x) const {
        const double cdE = std::exp(-m_fit.Rate() * (x - m_dX0));
        return {1.0, cdE, -m_fit.Amplitude() * (x - m_dX0) * cdE};
    }

    CNumApproachFit m_fit;
    double m_dX0;
    std::optional<TMatrix> m_oadInverse;
};

// The noise that the readings show against the quadratic through the two readings on either side of
// each: over so short a span the gas's own curve barely shows. Where the readings come seconds
// apart, those of gas that still moved miss by more: the median miss stands for the noise.
CGapPin::SNoise LocalNoise(const std::vector<double> &cvdX, const std::vector<double> &cvdY) {
    std::vector<double> vdMiss;
    for (size_t j = 2; j + 2 < cvdX.size(); ++j) {
        const std::array<size_t, 4> cauiNear = {j - 2, j - 1, j + 1, j + 2};
        const std::vector<double> cvdNearY = {cvdY[j - 2], cvdY[j - 1], cvdY[j + 1], cvdY[j + 2]};
        const std::optional<SFit3> co = Fit3(
            4, [&](size_t i) { return Powers(cvdX[cauiNear[i]] - cvdX[j]); }, cvdNearY);
        // The miss squared, per unit of its variance: the reading's own and the fit's.
        if (co)
            vdMiss.push_back((cvdY[j] - co->adCoef[0]) * (cvdY[j] - co->adCoef[0]) /
                             (1.0 + co->adInverse[0]));
    }
    if (vdMiss.empty())
        return {};
    const auto citMedian = vdMiss.begin() + static_cast<std::ptrdiff_t>(vdMiss.size() / 2);
    std::nth_element(vdMiss.begin(), citMedian, vdMiss.end());
    return {*citMedian / cdMedianChiSquare1, vdMiss.size()};
}

// How far the straight line across the gap (dFrom, dTo) may miss at t a curve that bends at most
// fcnBend(s) at s: the integral of the line's Green's function times the bend, by the midpoint rule.
template <class TBend> double LineMiss(double dFrom, double dTo, double t, const TBend &fcnBend) {
    constexpr int ciSteps = 64;
    const double cdStep = (dTo - dFrom) / ciSteps;
    double d = 0.0;
    for (int k = 0; k < ciSteps; ++k) {
        const double s = dFrom + (k + 0.5) * cdStep;
        d += (s <= t ? (s - dFrom) * (dTo - t) : (t - dFrom) * (dTo - s)) / (dTo - dFrom) * fcnBend(s);
    }
    return d * cdStep;
}

} // namespace

bool CGapPin::SSide::IsShown() const { return std::fabs(dBend) > dMost - std::fabs(dBend); }

double CGapPin::SNoise::Error(double dVarUnit) const {
    return TFactor(uiDof) * std::sqrt(std::max(dVarUnit, 0.0) * dVar);
}

CGapPin::CGapPin(std::vector<SReading> vReadings, std::optional<double> odFrom, double dNoiseFrom)
    : m_vReadings(std::move(vReadings)), m_odFrom(odFrom) {
    std::vector<double> vdX;
    std::vector<double> vdY;
    for (const SReading &c : m_vReadings)
        if (c.dAt >= std::max(cdQuickSettlingSec, dNoiseFrom)) {
            vdX.push_back(c.dAt);
            vdY.push_back(c.dPressure);
        }
    // Each estimate holds the noise and what the gas's own curve adds to it: the one that bounds
    // less holds.
    m_sNoise = LocalNoise(vdX, vdY);
    const SNoise csFit = CApproach(vdX, vdY).Noise(vdX, vdY);
    if (csFit.uiDof > 0 && (m_sNoise.uiDof == 0 || csFit.Error(1.0) < m_sNoise.Error(1.0)))
        m_sNoise = csFit;
}

std::optional<CGapPin::SReading> CGapPin::BeforeGap(size_t uiAfter) const {
    if (uiAfter > 0)
        return m_vReadings[uiAfter - 1];
    if (!m_odFrom)
        return std::nullopt;
    return SReading{0.0, *m_odFrom};
}

double CGapPin::SideReach(size_t uiAfter) const {
    return std::max(cdSideSec, m_vReadings[uiAfter].dAt - m_vReadings[uiAfter - 1].dAt);
}

CGapPin::TIndices CGapPin::Before(size_t uiAfter) const {
    TIndices v;
    for (size_t j = uiAfter; j-- > 0;) {
        const SReading &c = m_vReadings[j];
        if (c.dAt < cdQuickSettlingSec ||
            (v.size() >= cuiSideReadings && c.dAt < m_vReadings[uiAfter - 1].dAt - SideReach(uiAfter)))
            break;
        v.push_back(j);
    }
    return v;
}

CGapPin::TIndices CGapPin::After(size_t uiAfter) const {
    TIndices v;
    for (size_t j = uiAfter; j < m_vReadings.size(); ++j) {
        if (v.size() >= cuiSideReadings && m_vReadings[j].dAt > m_vReadings[uiAfter].dAt + SideReach(uiAfter))
            break;
        v.push_back(j);
    }
    return v;
}

std::optional<CGapPin::SSide> CGapPin::SideOf(const TIndices &cvOutward) const {
    // Stretches from the gap outward, each of at least cuiSideReadings readings over cdSideSpanSec;
    // what is left over joins the last.
    std::vector<TIndices> vStretches;
    TIndices vOpen;
    for (const size_t j : cvOutward) {
        vOpen.push_back(j);
        if (vOpen.size() >= cuiSideReadings &&
            std::fabs(m_vReadings[vOpen.back()].dAt - m_vReadings[vOpen.front()].dAt) >= cdSideSpanSec) {
            vStretches.push_back(vOpen);
            vOpen.clear();
        }
    }
    if (vStretches.empty())
        return std::nullopt;
    vStretches.back().insert(vStretches.back().end(), vOpen.begin(), vOpen.end());
    std::optional<SSide> o;
    for (const TIndices &cv : vStretches) {
        std::vector<double> vdY;
        for (const size_t j : cv)
            vdY.push_back(m_vReadings[j].dPressure);
        const double cdCentre = (m_vReadings[cv.front()].dAt + m_vReadings[cv.back()].dAt) / 2.0;
        const std::optional<SFit3> co = Fit3(
            cv.size(), [&](size_t i) { return Powers(m_vReadings[cv[i]].dAt - cdCentre); }, vdY);
        if (!co)
            return std::nullopt;
        const double cdBend = 2.0 * co->adCoef[2];
        const double cdMost = std::fabs(cdBend) + m_sNoise.Error(4.0 * co->adInverse[8]);
        if (!o)
            o = SSide{cdBend, cdMost, cdCentre};
        else
            o->dMost = std::max(o->dMost, cdMost);
    }
    return o;
}

std::optional<CGapPin::SPinned> CGapPin::ByBends(size_t uiAfter, const SSide &cBefore, const TMoments &cvdAt,
                                                 const TMoments &cvdWeight) const {
    const std::optional<SSide> coAfter = SideOf(After(uiAfter));
    const SReading &cStart = m_vReadings[uiAfter - 1];
    const SReading &cEnd = m_vReadings[uiAfter];
    // The most the curve may bend at s within the gap.
    const auto Bend = [&](double s) {
        if (!coAfter)
            return cBefore.dMost;
        if (cBefore.IsShown() && coAfter->IsShown() && (cBefore.dBend > 0.0) != (coAfter->dBend > 0.0))
            return cBefore.dMost + coAfter->dMost;
        const double cdAlong = std::clamp((s - cBefore.dAt) / (coAfter->dAt - cBefore.dAt), 0.0, 1.0);
        return cBefore.dMost + (coAfter->dMost - cBefore.dMost) * cdAlong;
    };
    SPinned s{{}, 0.0};
    for (size_t i = 0; i < cvdAt.size(); ++i) {
        const double t = cvdAt[i];
        s.vdPressure.push_back(cStart.dPressure + (cEnd.dPressure - cStart.dPressure) * (t - cStart.dAt) /
                                                      (cEnd.dAt - cStart.dAt));
        s.dMove += std::fabs(cvdWeight[i]) * LineMiss(cStart.dAt, cEnd.dAt, t, Bend);
    }
    return s;
}

std::optional<CGapPin::SPinned> CGapPin::ByDecay(size_t uiAfter, const TMoments &cvdAt,
                                                 const TMoments &cvdWeight) const {
    const std::optional<SReading> coStart = BeforeGap(uiAfter);
    if (!coStart || m_sNoise.uiDof == 0)
        return std::nullopt;
    const double cdEnd = m_vReadings[uiAfter].dAt;
    TIndices vHeld;
    std::vector<double> vdX;
    std::vector<double> vdY;
    for (size_t j = uiAfter; j < m_vReadings.size(); ++j) {
        const SReading &c = m_vReadings[j];
        if (j == uiAfter || c.dAt < cdEnd + cdHeldOutSec) {
            vHeld.push_back(j);
        } else if (vdX.size() < cuiDecayFitReadings || c.dAt <= cdEnd + cdHeldOutSec + cdDecayFitSec) {
            vdX.push_back(c.dAt);
            vdY.push_back(c.dPressure);
        }
    }
    const CApproach cFit(vdX, vdY);
    if (vdX.size() < cuiDecayFitReadings || !cFit.IsValid())
        return std::nullopt;
    // How far the gas departs from the approach at the gap's end: the most the held-out readings
    // show, half as much again (the approach takes up part of a faster part's tail that still lies
    // in its own readings), or what no reading shows.
    double dShown = 0.0;
    for (const size_t j : vHeld) {
        const SReading &c = m_vReadings[j];
        dShown = std::max(dShown,
                          std::fabs(c.dPressure - cFit.Value(c.dAt)) + m_sNoise.Error(cFit.VarUnit(c.dAt)));
    }
    dShown = std::max(cdShownPsi, cdTakenUp * dShown);
    const double cdAtStart = std::max(dShown, std::fabs(coStart->dPressure - cFit.Value(coStart->dAt)));
    SPinned s{{}, 0.0};
    for (size_t i = 0; i < cvdAt.size(); ++i) {
        const double t = cvdAt[i];
        // The departure is log-convex from the start to the gap's end.
        const double cdAlong = (t - coStart->dAt) / (cdEnd - coStart->dAt);
        s.vdPressure.push_back(cFit.Value(t));
        s.dMove += std::fabs(cvdWeight[i]) * (std::pow(cdAtStart, 1.0 - cdAlong) * std::pow(dShown, cdAlong) +
                                              m_sNoise.Error(cFit.VarUnit(t)));
    }
    return s;
}

std::optional<CGapPin::SPinned> CGapPin::ByEnds(size_t uiAfter, const TMoments &cvdAt,
                                                const TMoments &cvdWeight) const {
    const std::optional<SReading> coStart = BeforeGap(uiAfter);
    if (!coStart)
        return std::nullopt;
    const SReading &cEnd = m_vReadings[uiAfter];
    // Gas that turns about the gap may have gone beyond either pressure.
    std::vector<double> vdSteps = {cEnd.dPressure - coStart->dPressure};
    if (uiAfter >= 2)
        vdSteps.push_back(coStart->dPressure - m_vReadings[uiAfter - 2].dPressure);
    if (uiAfter + 1 < m_vReadings.size())
        vdSteps.push_back(m_vReadings[uiAfter + 1].dPressure - cEnd.dPressure);
    if (std::any_of(vdSteps.begin(), vdSteps.end(), [](double d) { return d > 0.0; }) &&
        std::any_of(vdSteps.begin(), vdSteps.end(), [](double d) { return d < 0.0; }))
        return std::nullopt;
    SPinned s{{}, 0.0};
    for (size_t i = 0; i < cvdAt.size(); ++i) {
        const double cdAlong = (cvdAt[i] - coStart->dAt) / (cEnd.dAt - coStart->dAt);
        s.vdPressure.push_back(coStart->dPressure + (cEnd.dPressure - coStart->dPressure) * cdAlong);
        s.dMove += std::fabs(cvdWeight[i]) * std::fabs(cEnd.dPressure - coStart->dPressure);
    }
    return s;
}

std::optional<CGapPin::SPinned> CGapPin::Pin(size_t uiAfter, const TMoments &cvdAt,
                                             const TMoments &cvdWeight) const {
    std::optional<SPinned> oBest = ByEnds(uiAfter, cvdAt, cvdWeight);
    const std::optional<SSide> coBefore =
        uiAfter > 0 && m_sNoise.uiDof > 0 ? SideOf(Before(uiAfter)) : std::nullopt;
    const std::optional<SPinned> co =
        coBefore ? ByBends(uiAfter, *coBefore, cvdAt, cvdWeight) : ByDecay(uiAfter, cvdAt, cvdWeight);
    if (co && (!oBest || co->dMove < oBest->dMove))
        oBest = co;
    if (oBest && !std::isfinite(oBest->dMove))
        return std::nullopt;
    return oBest;
}

} // namespace NOperation
