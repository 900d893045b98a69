#include "operations/gridsampler.h"

#include "num/numpolynomialfit.h"
#include "operations/gappin.h"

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

std::vector<double> CGridSampler::CentreWeights(const std::vector<double> &cvdAt) const {
    // The fit is linear in the pressures: its value for each second alone at 1 is that second's weight.
    const double cdCentre = cvdAt.back() - static_cast<double>(m_uiSamples / 2);
    std::vector<double> vdX;
    for (const double cd : cvdAt)
        vdX.push_back(cd - cdCentre);
    std::vector<double> vdWeight;
    for (size_t i = 0; i < vdX.size(); ++i) {
        std::vector<double> vdY(vdX.size(), 0.0);
        vdY[i] = 1.0;
        CNumPolynomialFit fit(2, vdX.size(), vdX.data(), vdY.data(), CNumPolynomialFit::ceGeneral);
        vdWeight.push_back(fit.Coefficient(0));
    }
    return vdWeight;
}

std::optional<double> CGridSampler::CentreValue() const {
    if (m_dqWindow.size() * 2 < m_uiSamples)
        return std::nullopt;
    // Each second of the whole window, its pressure (a sample, none before the step's first
    // reading), and the gap it lies in: the index of the reading after it.
    std::vector<double> vdAt;
    std::vector<double> vdPressure;
    std::map<size_t, std::vector<size_t>> mapGaps;
    const int ciFirstSample = m_dqWindow.front().iSecond;
    for (int i = FirstSecond(); i <= m_dqWindow.back().iSecond; ++i) {
        const uint32_t cuiAt = MomentOf(i);
        const auto citAfter = std::find_if(m_dqReadings.begin(), m_dqReadings.end(),
                                           [cuiAt](const SReading &c) { return c.uiAtMs >= cuiAt; });
        const size_t cuiAfter = static_cast<size_t>(citAfter - m_dqReadings.begin());
        if (citAfter->uiAtMs > cuiAt &&
            (cuiAfter == 0 || citAfter->uiAtMs - (citAfter - 1)->uiAtMs > cuiPromptGapMs))
            mapGaps[cuiAfter].push_back(vdAt.size());
        vdAt.push_back(Seconds(cuiAt));
        vdPressure.push_back(
            i < ciFirstSample ? 0.0 : m_dqWindow[static_cast<size_t>(i - ciFirstSample)].dPressure);
    }
    if (IsFull() && mapGaps.empty()) {
        const double cd = m_smoother.Smooth();
        return std::isfinite(cd) ? std::optional<double>(cd) : std::nullopt;
    }
    const std::vector<double> cvdWeight = CentreWeights(vdAt);
    std::vector<CGapPin::SReading> vReadings;
    for (const SReading &c : m_dqReadings)
        vReadings.push_back({Seconds(c.uiAtMs), c.dPressure});
    const CGapPin cPin(std::move(vReadings), m_odFrom, vdAt.front() - cdNoiseBeforeSec);
    double dMove = 0.0;
    for (const auto &[cuiAfter, cvuiSeconds] : mapGaps) {
        std::vector<double> vdGapAt;
        std::vector<double> vdGapWeight;
        for (const size_t cui : cvuiSeconds) {
            vdGapAt.push_back(vdAt[cui]);
            vdGapWeight.push_back(cvdWeight[cui]);
        }
        const std::optional<CGapPin::SPinned> co = cPin.Pin(cuiAfter, vdGapAt, vdGapWeight);
        if (!co)
            return std::nullopt;
        dMove += co->dMove;
        for (size_t j = 0; j < cvuiSeconds.size(); ++j)
            vdPressure[cvuiSeconds[j]] = co->vdPressure[j];
    }
    double d = 0.0;
    for (size_t i = 0; i < vdAt.size(); ++i)
        d += cvdWeight[i] * vdPressure[i];
    if (!(dMove <= cdPinnedPsi) || !std::isfinite(d))
        return std::nullopt;
    return d;
}

} // namespace NOperation
