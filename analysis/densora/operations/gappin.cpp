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
// A side of a gap longer than this reaches at least this share of its length.
constexpr double cdLongGapSec = 1.0;
constexpr double cdLeastSideShare = 0.6;
// A gap this short is bounded by so many readings on either side alone.
constexpr double cdShortGapSec = 0.85;
constexpr size_t cuiShortSide = 3;
constexpr unsigned cuiLowestDegree = 1;
constexpr unsigned cuiHighestDegree = 3;
constexpr double cdTestLevel = 0.999;
// Readings closer together stand as one node of an interpolation.
constexpr double cdOneNodeSec = 0.02;
// Steps: looked for in a silence (a gap so many times the spacing of the readings about it) that
// ends this long after the valves or later; at so many moments of the gap, completed at once or
// approached with these time constants (none longer than a tenth of the time since the valves),
// their size shown by the readings at least this far on either side.
constexpr double cdSilenceSpacings = 3.0;
constexpr double cdStepFromSec = 2.5;
constexpr int ciStepPlaces = 8;
constexpr double cadStepTauSec[] = {0.0, 0.1, 0.3};
constexpr double cdTauShare = 0.1;
constexpr double cdStepReachSec = 0.5;

} // namespace

CGapPin::CGapPin(std::vector<SReading> vReadings, std::vector<double> vdKnownMisses, double dNoiseFrom)
    : m_vReadings(std::move(vReadings)), m_cNoise(m_vReadings, std::move(vdKnownMisses), dNoiseFrom) {}

CGapPin::SSides CGapPin::SidesOf(size_t uiAfter, size_t uiLeast, std::optional<double> odReach) const {
    const double cdBefore = m_vReadings[uiAfter - 1].dAt;
    const double cdAfter = m_vReadings[uiAfter].dAt;
    const double cdGap = cdAfter - cdBefore;
    const double cdReach = odReach.value_or(cdGap <= cdShortGapSec ? 0.0 : cdGap);
    const size_t cuiEachSide = cdReach > 0.0 ? 2 : cuiShortSide;
    SSides s;
    size_t uiFirst = uiAfter;
    while (uiFirst > 0 && m_vReadings[uiFirst - 1].dAt >= cdQuickSettlingSec &&
           (uiAfter - uiFirst < cuiEachSide || m_vReadings[uiFirst - 1].dAt >= cdBefore - cdReach))
        --uiFirst;
    const size_t cuiBefore = uiAfter - uiFirst;
    s.fBeforeShort = cuiBefore == 0 ||
                     (cdGap > cdLongGapSec && cdBefore - m_vReadings[uiFirst].dAt < cdLeastSideShare * cdGap);
    // Where the step's first half second leaves fewer before the gap, more after it.
    const size_t cuiAfterLeast = std::max(cuiEachSide, uiLeast > cuiBefore ? uiLeast - cuiBefore : 0);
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
    const SSides cStep = SidesOf(uiAfter, cuiHighestDegree + 3, std::max(cdStepReachSec, Gap(uiAfter)));
    return !cSides.fBeforeShort && (!cSides.fComplete || !cStep.fComplete);
}

double CGapPin::StepClaim(size_t uiAfter, unsigned uiDegree, const std::vector<double> &cvdX,
                          const std::vector<double> &cvdAt, const std::vector<double> &cvdWeight) const {
    const double cdFrom = m_vReadings[uiAfter - 1].dAt;
    const double cdGap = m_vReadings[uiAfter].dAt - cdFrom;
    // A silence, late enough: the readings about it lie closer together than the gap.
    const double cdSpacing = (cvdX.back() - cvdX.front() - cdGap) / static_cast<double>(cvdX.size() - 2);
    if (cdGap < cdSilenceSpacings * cdSpacing || m_vReadings[uiAfter].dAt < cdStepFromSec)
        return 0.0;
    std::vector<double> vdSX;
    std::vector<double> vdSY;
    for (const size_t j : SidesOf(uiAfter, uiDegree + 4, std::max(cdStepReachSec, cdGap)).vIndices) {
        vdSX.push_back(m_vReadings[j].dAt);
        vdSY.push_back(m_vReadings[j].dPressure);
    }
    double dClaim = 0.0;
    for (const double cdTau : cadStepTauSec)
        for (int k = 0; k <= ciStepPlaces && cdTau <= cdTauShare * cdFrom; ++k) {
            const double cdAt = cdFrom + cdGap * k / ciStepPlaces;
            const auto Step = [&](double t) {
                return t <= cdAt ? 0.0 : cdTau == 0.0 ? 1.0 : 1.0 - std::exp(-(t - cdAt) / cdTau);
            };
            // Its size beside a polynomial of the fit's degree or one more, the larger, at confidence;
            // beside a short gap one more only (the fit's own bends less than a steep start's gas).
            std::vector<double> vdShape;
            for (const double cd : vdSX)
                vdShape.push_back(Step(cd));
            double dMost = 0.0;
            for (unsigned uiBase = cdGap <= cdShortGapSec ? uiDegree + 1 : uiDegree; uiBase <= uiDegree + 1;
                 ++uiBase) {
                const CStretchFit cShape(vdSX, vdShape, uiBase);
                if (!cShape.IsValid() || vdSX.size() < uiBase + 3) {
                    if (uiBase == uiDegree || cdGap <= cdShortGapSec)
                        return HUGE_VAL;
                    continue;
                }
                double dRR = 0.0;
                double dRY = 0.0;
                for (size_t j = 0; j < vdSX.size(); ++j) {
                    const double cdR = vdShape[j] - cShape.Value(vdSX[j]);
                    dRR += cdR * cdR;
                    dRY += cdR * vdSY[j]; // the shape's miss is orthogonal to the polynomials
                }
                if (!(dRR > 0.0))
                    return HUGE_VAL;
                dMost = std::max(dMost, std::fabs(dRY / dRR) + m_cNoise.Error(1.0 / dRR));
            }
            // A unit step misses the fit's values by itself less the fit of it.
            std::vector<double> vdUnit;
            for (const double cd : cvdX)
                vdUnit.push_back(Step(cd));
            const CStretchFit cUnit(cvdX, vdUnit, uiDegree);
            double dMoved = 0.0;
            for (size_t i = 0; i < cvdAt.size(); ++i)
                dMoved += cvdWeight[i] * (Step(cvdAt[i]) - cUnit.Value(cvdAt[i]));
            dClaim = std::max(dClaim, std::fabs(dMoved) * dMost);
        }
    return dClaim;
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
    // The premise's tests across a longer gap: the readings follow the next fit within their
    // noise, in all (by the F distribution, so that a noise estimated from few readings tests no
    // stricter than it knows) and at each reading.
    const double cdNoiseVar = m_cNoise.Var();
    const double cdNoiseDof = m_cNoise.Dof();
    if (Gap(uiAfter) > cdShortGapSec) {
        const double cdDof = static_cast<double>(vdX.size() - uiDegree - 2);
        if (!(cNext.SquaredMisses() / cdDof <=
              NNumSpecial::FQuantile(cdTestLevel, cdDof, cdNoiseDof) * cdNoiseVar))
            return std::nullopt;
        const double cdT =
            NNumSpecial::StudentT((1.0 - cdTestLevel) / (2.0 * static_cast<double>(vdX.size())), cdNoiseDof);
        for (size_t j = 0; j < vdX.size(); ++j) {
            const double cdMiss = vdY[j] - cNext.Value(vdX[j]);
            if (!(cdMiss * cdMiss <= cdT * cdT * cdNoiseVar * (1.0 - cNext.Row(vdX[j])[j])))
                return std::nullopt;
        }
    }
    // The next derivative at most, at s: as the readings show it, at confidence. Where it changes
    // across the stretch, one degree more shows how.
    const double cdNext = std::fabs(cNext.TopDerivative()) + m_cNoise.Error(cNext.TopDerivativeVarUnit());
    const CStretchFit cSteady(vdX, vdY, uiDegree + 2);
    const auto Most = [&](double s) {
        if (!cSteady.IsValid())
            return cdNext;
        return std::max(cdNext, std::fabs(cSteady.Derivative(uiDegree + 1, s)) +
                                    m_cNoise.Error(cSteady.DerivativeVarUnit(uiDegree + 1, s)));
    };
    SPinned s;
    s.eVerdict = EVerdict::ceCounts;
    s.dStepClaim = StepClaim(uiAfter, uiDegree, vdX, cvdAt, cvdWeight);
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
        if (o && std::isfinite(o->dClaim + o->dStepClaim) &&
            (sBest.eVerdict != EVerdict::ceCounts ||
             o->dClaim + o->dStepClaim < sBest.dClaim + sBest.dStepClaim))
            sBest = std::move(*o);
    }
    return sBest;
}

CGapPin::SPinned CGapPin::Interpolate(size_t uiAfter, const std::vector<double> &cvdAt) const {
    // The two readings on either side, fewer where the step's readings begin or end. Readings so
    // close together that the cubic through them would bend on their noise stand as one node: the
    // later.
    std::vector<size_t> vNodes;
    for (size_t j = uiAfter >= 2 ? uiAfter - 2 : 0; j < std::min(uiAfter + 2, m_vReadings.size()); ++j) {
        if (!vNodes.empty() && m_vReadings[j].dAt - m_vReadings[vNodes.back()].dAt < cdOneNodeSec)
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
