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
// The readings' noise shows in those from this long before the window: earlier, the gas moved more.
constexpr double cdNoiseBeforeSec = 6.0;

} // namespace

CGridSampler::CGridSampler(size_t uiSamples) : m_uiSamples(uiSamples), m_smoother(uiSamples) {}

void CGridSampler::Restart(uint32_t uiAtMs, std::optional<double> odFrom) {
    m_smoother.Clear();
    m_uiStartMs = uiAtMs;
    // A reading that is not a number tells nothing of the pressure.
    m_odFrom = odFrom && std::isfinite(*odFrom) ? odFrom : std::nullopt;
    m_iNext = 0;
    m_dqWindow.clear();
    m_dqReadings.clear();
}

void CGridSampler::AddReading(uint32_t uiAtMs, double dPressure) {
    if (m_dqReadings.empty()) {
        // The grid moments before the step's first reading are no samples.
        const uint32_t cuiSince = uiAtMs > m_uiStartMs ? uiAtMs - m_uiStartMs : 0u;
        m_iNext = std::max(m_iNext, static_cast<int>((cuiSince + 999u) / 1000u));
    }
    m_dqReadings.push_back({uiAtMs, dPressure});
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

std::optional<CGridSampler::SBrackets> CGridSampler::Brackets() const {
    if (m_dqWindow.size() * 2 < m_uiSamples)
        return std::nullopt;
    SBrackets s;
    for (int i = FirstSecond(); i <= m_dqWindow.back().iSecond; ++i) {
        const uint32_t cuiAt = MomentOf(i);
        const auto citAfter = std::find_if(m_dqReadings.begin(), m_dqReadings.end(),
                                           [cuiAt](const SReading &c) { return c.uiAtMs >= cuiAt; });
        if (citAfter == m_dqReadings.end() || (citAfter == m_dqReadings.begin() && citAfter->uiAtMs > cuiAt))
            return std::nullopt; // before the step's first reading: nothing bounds the gas there
        s.mapSeconds[static_cast<size_t>(citAfter - m_dqReadings.begin())].push_back(s.vdAt.size());
        s.vuiAtMs.push_back(cuiAt);
        s.vdAt.push_back(Seconds(cuiAt));
    }
    return s;
}

bool CGridSampler::IsPrompt(const SBrackets &c, size_t uiAfter) const {
    const uint32_t cuiAfterMs = m_dqReadings[uiAfter].uiAtMs;
    return cuiAfterMs == c.vuiAtMs[c.mapSeconds.at(uiAfter).front()] ||
           cuiAfterMs - m_dqReadings[uiAfter - 1].uiAtMs <= cuiPromptGapMs;
}

std::vector<CGapPin::SReading> CGridSampler::PinReadings() const {
    std::vector<CGapPin::SReading> v;
    for (const SReading &c : m_dqReadings)
        v.push_back({Seconds(c.uiAtMs), c.dPressure});
    return v;
}

bool CGridSampler::AwaitsReadings() const {
    const std::optional<SBrackets> co = Brackets();
    if (!co)
        return false;
    const CGapPin cPin(PinReadings(), m_odFrom, 0.0);
    for (const auto &[cuiAfter, cvuiSeconds] : co->mapSeconds)
        if (!IsPrompt(*co, cuiAfter) && cPin.AwaitsAfter(cuiAfter))
            return true;
    return false;
}

std::optional<double> CGridSampler::CentreValue() const {
    const std::optional<SBrackets> co = Brackets();
    if (!co)
        return std::nullopt;
    const std::vector<double> &cvdAt = co->vdAt;
    // How much each second weighs in the quadratic fit's value at the window's centre: the fit is
    // linear in the pressures.
    const std::vector<double> cvdWeight = CStretchFit(cvdAt, std::vector<double>(cvdAt.size(), 0.0), 2)
                                              .Row(cvdAt.back() - static_cast<double>(m_uiSamples / 2));
    const CGapPin cPin(PinReadings(), m_odFrom, cvdAt.front() - cdNoiseBeforeSec);
    double dValue = 0.0;
    double dClaim = 0.0;
    // What the value owes to each reading, and the variance (per unit of the noise's) that a prompt
    // board's samples of the same seconds would carry.
    std::vector<double> vdOwed(m_dqReadings.size(), 0.0);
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
        for (size_t j = 0; j < vdGapAt.size(); ++j) {
            dValue += vdGapWeight[j] * c.vdPressure[j];
            double dRowVarUnit = 0.0;
            for (size_t r = 0; r < vdOwed.size(); ++r) {
                vdOwed[r] += vdGapWeight[j] * c.vvdRow[j][r];
                dRowVarUnit += c.vvdRow[j][r] * c.vvdRow[j][r];
            }
            dPromptVarUnit += vdGapWeight[j] * vdGapWeight[j] * (cfPrompt ? dRowVarUnit : 1.0);
        }
    }
    // The noise the seconds in gaps add to the value beyond a prompt board's.
    double dVarUnit = -dPromptVarUnit;
    for (const double cd : vdOwed)
        dVarUnit += cd * cd;
    dClaim += cPin.NoiseError(dVarUnit);
    if (!(dClaim <= cdPinnedPsi) || !std::isfinite(dValue))
        return std::nullopt;
    return dValue;
}

} // namespace NOperation
