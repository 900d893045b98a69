#include "operations/gridsampler.h"

#include "operations/stretchfit.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <map>

namespace NOperation {

namespace {

// Readings kept from this far before the window: those that show the bends about its gaps, also
// where a slow board's readings come seconds apart.
constexpr uint32_t cuiKeptBeforeMs = 30000u;
// The readings' noise shows in those from this long before the window on: earlier, the gas moved
// more (the board's earlier steps show it too).
constexpr double cdNoiseBeforeSec = 6.0;
// Second 0's doubt is spanned by the window moved across it in so many steps.
constexpr uint32_t cuiStartSteps = 4u;

} // namespace

CGridSampler::CGridSampler(size_t uiSamples) : m_uiSamples(uiSamples), m_smoother(uiSamples) {}

void CGridSampler::Restart(uint32_t uiAtMs, uint32_t uiDoubtMs, const std::vector<double> &cvdKnownMisses) {
    m_smoother.Clear();
    m_uiStartMs = uiAtMs;
    m_uiStartDoubtMs = uiDoubtMs;
    m_vdKnownMisses = cvdKnownMisses;
    m_iNext = 0;
    m_dqWindow.clear();
    m_dqReadings.clear();
}

void CGridSampler::AddReading(uint32_t uiAtMs, double dPressure, uint32_t uiDoubtMs) {
    if (m_dqReadings.empty()) {
        // The grid moments before the step's first reading are no samples.
        const uint32_t cuiSince = uiAtMs > m_uiStartMs ? uiAtMs - m_uiStartMs : 0u;
        m_iNext = std::max(m_iNext, static_cast<int>((cuiSince + 999u) / 1000u));
    }
    m_dqReadings.push_back({uiAtMs, dPressure, uiDoubtMs});
}

std::vector<double> CGridSampler::NoiseMisses() const { return CReadingNoise::NoiseMisses(PinReadings(0u)); }

std::vector<uint32_t> CGridSampler::StartsBack() const {
    std::vector<uint32_t> v = {0u};
    if (m_uiStartDoubtMs > 0u)
        for (uint32_t ui = 1; ui <= cuiStartSteps; ++ui)
            v.push_back(m_uiStartDoubtMs * ui / cuiStartSteps);
    return v;
}

uint32_t CGridSampler::MomentOf(int iSecond) const {
    return m_uiStartMs + static_cast<uint32_t>(iSecond) * 1000u;
}

double CGridSampler::Seconds(uint32_t uiAtMs) const {
    return (double(uiAtMs) - double(m_uiStartMs)) / 1000.0;
}

std::optional<CGridSampler::SSample> CGridSampler::NextSample() {
    const uint32_t cuiAt = MomentOf(m_iNext);
    if (m_dqReadings.empty() || m_dqReadings.back().uiAtMs < cuiAt)
        return std::nullopt;
    // The last reading at or before the moment, and the first at or after it.
    auto itAfter = std::find_if(m_dqReadings.begin(), m_dqReadings.end(),
                                [cuiAt](const SReading &c) { return c.uiAtMs >= cuiAt; });
    const SReading cBefore =
        itAfter->uiAtMs > cuiAt && itAfter != m_dqReadings.begin() ? *(itAfter - 1) : *itAfter;
    double d = itAfter->dPressure;
    if (cBefore.uiAtMs != itAfter->uiAtMs)
        d = cBefore.dPressure + (itAfter->dPressure - cBefore.dPressure) * double(cuiAt - cBefore.uiAtMs) /
                                    double(itAfter->uiAtMs - cBefore.uiAtMs);
    m_smoother.AddPoint(d);
    const SSample cSample = {m_iNext, cuiAt, d};
    m_dqWindow.push_back(cSample);
    if (m_dqWindow.size() > m_uiSamples)
        m_dqWindow.pop_front();
    ++m_iNext;
    const uint32_t cuiFirst = MomentOf(FirstSecond());
    const uint32_t cuiKeepFrom = cuiFirst - std::min(cuiFirst, cuiKeptBeforeMs);
    while (m_dqReadings.front().uiAtMs < cuiKeepFrom)
        m_dqReadings.pop_front();
    return cSample;
}

int CGridSampler::FirstSecond() const {
    return std::max(0, m_dqWindow.back().iSecond - static_cast<int>(m_uiSamples) + 1);
}

std::optional<CGridSampler::SBrackets> CGridSampler::Brackets(uint32_t uiBackMs) const {
    if (m_dqWindow.size() * 2 < m_uiSamples)
        return std::nullopt;
    SBrackets s;
    for (int i = FirstSecond(); i <= m_dqWindow.back().iSecond; ++i) {
        const uint32_t cuiAt = MomentOf(i) - uiBackMs;
        const auto citAfter = std::find_if(m_dqReadings.begin(), m_dqReadings.end(),
                                           [cuiAt](const SReading &c) { return c.uiAtMs >= cuiAt; });
        if (citAfter == m_dqReadings.end() || (citAfter == m_dqReadings.begin() && citAfter->uiAtMs > cuiAt))
            return std::nullopt; // before the step's first reading: nothing bounds the gas there
        s.mapSeconds[static_cast<size_t>(citAfter - m_dqReadings.begin())].push_back(s.vdAt.size());
        s.vuiAtMs.push_back(cuiAt);
        s.vdAt.push_back(static_cast<double>(i));
    }
    return s;
}

bool CGridSampler::IsPromptSpaced(size_t uiAfter) const {
    // The step's first reading, on the second: nothing lies before it.
    return uiAfter == 0 || m_dqReadings[uiAfter].uiAtMs - m_dqReadings[uiAfter - 1].uiAtMs <= cuiPromptGapMs;
}

bool CGridSampler::IsPrompt(const SBrackets &c, size_t uiAfter) const {
    return IsPromptSpaced(uiAfter) ||
           m_dqReadings[uiAfter].uiAtMs == c.vuiAtMs[c.mapSeconds.at(uiAfter).front()];
}

std::vector<CGapPin::SReading> CGridSampler::PinReadings(uint32_t uiBackMs) const {
    std::vector<CGapPin::SReading> v;
    for (const SReading &c : m_dqReadings)
        v.push_back({Seconds(c.uiAtMs) + uiBackMs / 1000.0, c.dPressure});
    return v;
}

bool CGridSampler::AwaitsReadings() const {
    for (const uint32_t cuiBack : StartsBack()) {
        const std::optional<SBrackets> co = Brackets(cuiBack);
        if (!co)
            return false;
        const CGapPin cPin(PinReadings(cuiBack), {});
        for (const auto &[cuiAfter, cvuiSeconds] : co->mapSeconds)
            if (!IsPrompt(*co, cuiAfter) && cPin.AwaitsAfter(cuiAfter))
                return true;
    }
    return false;
}

std::optional<double> CGridSampler::CentreValue() const {
    // Second 0 anywhere in its doubt: the values across it are within half their spread of their
    // middle.
    double dLow = HUGE_VAL;
    double dHigh = -HUGE_VAL;
    double dClaim = 0.0;
    for (const uint32_t cuiBack : StartsBack()) {
        const std::optional<SCentre> co = CentreAt(cuiBack);
        if (!co)
            return std::nullopt;
        dLow = std::min(dLow, co->dValue);
        dHigh = std::max(dHigh, co->dValue);
        dClaim = std::max(dClaim, co->dClaim);
    }
    const double cdValue = (dLow + dHigh) / 2.0;
    if (!(dClaim + (dHigh - dLow) / 2.0 <= cdPinnedPsi) || !std::isfinite(cdValue))
        return std::nullopt;
    return cdValue;
}

std::optional<CGridSampler::SCentre> CGridSampler::CentreAt(uint32_t uiBackMs) const {
    const std::optional<SBrackets> co = Brackets(uiBackMs);
    if (!co)
        return std::nullopt;
    const std::vector<double> &cvdAt = co->vdAt;
    // How much each second weighs in the quadratic fit's value at the window's centre: the fit is
    // linear in the pressures.
    const std::vector<double> cvdWeight = CStretchFit(cvdAt, std::vector<double>(cvdAt.size(), 0.0), 2)
                                              .Row(cvdAt.back() - static_cast<double>(m_uiSamples / 2));
    const CGapPin cPin(PinReadings(uiBackMs), m_vdKnownMisses, cvdAt.front() - cdNoiseBeforeSec);
    double dValue = 0.0;
    double dClaim = 0.0;
    // One step may lie in any one gap.
    double dStepClaim = 0.0;
    // What the value owes to each reading (of it, where readings lie further apart than a prompt
    // board's), and the variance (per unit of the noise's) that a prompt board's samples of the
    // same seconds would carry.
    std::vector<double> vdOwed(m_dqReadings.size(), 0.0);
    std::vector<double> vdOwedInGaps(m_dqReadings.size(), 0.0);
    double dPromptVarUnit = 0.0;
    for (const auto &[cuiAfter, cvuiSeconds] : co->mapSeconds) {
        std::vector<double> vdGapAt;
        std::vector<double> vdGapWeight;
        for (const size_t cui : cvuiSeconds) {
            vdGapAt.push_back(cvdAt[cui]);
            vdGapWeight.push_back(cvdWeight[cui]);
        }
        const bool cfPrompt = IsPrompt(*co, cuiAfter);
        const CGapPin::SPinned c =
            cfPrompt ? cPin.Interpolate(cuiAfter, vdGapAt) : cPin.Pin(cuiAfter, vdGapAt, vdGapWeight);
        if (c.eVerdict != CGapPin::EVerdict::ceCounts)
            return std::nullopt;
        dClaim += c.dClaim;
        dStepClaim = std::max(dStepClaim, c.dStepClaim);
        for (size_t j = 0; j < vdGapAt.size(); ++j) {
            dValue += vdGapWeight[j] * c.vdPressure[j];
            double dRowVarUnit = 0.0;
            for (size_t r = 0; r < vdOwed.size(); ++r) {
                vdOwed[r] += vdGapWeight[j] * c.vvdRow[j][r];
                if (!IsPromptSpaced(cuiAfter))
                    vdOwedInGaps[r] += vdGapWeight[j] * c.vvdRow[j][r];
                dRowVarUnit += c.vvdRow[j][r] * c.vvdRow[j][r];
            }
            dPromptVarUnit += vdGapWeight[j] * vdGapWeight[j] * (cfPrompt ? dRowVarUnit : 1.0);
        }
    }
    // The noise the seconds in gaps add to the value beyond a prompt board's; what the readings'
    // doubtful moments may move it by (each reading's moment the farthest its doubt allows, as the
    // gas's rate there shows); and a reading that bounds a gap off those about it, by as much as it
    // is off.
    const std::vector<double> cvdOff = cPin.Noise().OffBy();
    double dVarUnit = -dPromptVarUnit;
    for (size_t r = 0; r < vdOwed.size(); ++r) {
        if (vdOwed[r] == 0.0)
            continue;
        dVarUnit += vdOwed[r] * vdOwed[r];
        const double cdDoubtSec = m_dqReadings[r].uiDoubtMs / 1000.0;
        if (cdDoubtSec > 0.0)
            dClaim += std::fabs(vdOwed[r]) * cPin.Noise().RateMost(r, cdDoubtSec) * cdDoubtSec;
        dClaim += std::fabs(vdOwedInGaps[r]) * cvdOff[r];
    }
    dClaim += cPin.Noise().Error(dVarUnit) + dStepClaim;
    if (!std::isfinite(dValue) || !std::isfinite(dClaim))
        return std::nullopt;
    return SCentre{dValue, dClaim};
}

} // namespace NOperation
