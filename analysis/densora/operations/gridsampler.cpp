#include "operations/gridsampler.h"

#include "num/numpolynomialfit.h"

#include <algorithm>
#include <vector>

namespace NOperation {

CGridSampler::CGridSampler(size_t uiSamples) : m_uiSamples(uiSamples), m_smoother(uiSamples) {}

void CGridSampler::Restart(uint32_t uiAtMs) {
    m_smoother.Clear();
    m_uiStartMs = uiAtMs;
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

std::optional<CGridSampler::SSample> CGridSampler::NextSample() {
    const uint32_t cuiAt = MomentOf(m_iNext);
    if (m_dqReadings.empty() || m_dqReadings.back().uiAtMs < cuiAt)
        return std::nullopt;
    // The last reading at or before the moment, and the first at or after it.
    auto itAfter = std::find_if(m_dqReadings.begin(), m_dqReadings.end(),
                                [cuiAt](const SReading &c) { return c.uiAtMs >= cuiAt; });
    double d = itAfter->dPressure;
    if (itAfter->uiAtMs > cuiAt && itAfter != m_dqReadings.begin()) {
        const SReading &cBefore = *(itAfter - 1);
        d = cBefore.dPressure + (itAfter->dPressure - cBefore.dPressure) * double(cuiAt - cBefore.uiAtMs) /
                                    double(itAfter->uiAtMs - cBefore.uiAtMs);
    }
    m_smoother.AddPoint(d);
    const SSample cSample = {m_iNext, cuiAt, d};
    m_dqWindow.push_back(cSample);
    if (m_dqWindow.size() > m_uiSamples)
        m_dqWindow.pop_front();
    ++m_iNext;
    // Keep the readings that the window spans, and the one before them to interpolate from.
    const int ciFirstKept = m_iNext - static_cast<int>(m_uiSamples);
    if (ciFirstKept > 0) {
        const uint32_t cuiKeepFrom = MomentOf(ciFirstKept);
        while (m_dqReadings.size() > 1 && m_dqReadings[1].uiAtMs <= cuiKeepFrom)
            m_dqReadings.pop_front();
    }
    return cSample;
}

size_t CGridSampler::ReadingsInWindow() const {
    if (m_dqWindow.empty())
        return 0;
    const uint32_t cuiFrom = m_dqWindow.front().uiAtMs;
    const uint32_t cuiTo = m_dqWindow.back().uiAtMs;
    return static_cast<size_t>(
        std::count_if(m_dqReadings.begin(), m_dqReadings.end(),
                      [&](const SReading &c) { return c.uiAtMs >= cuiFrom && c.uiAtMs <= cuiTo; }));
}

std::optional<double> CGridSampler::CentreValue() const {
    if (IsFull())
        return m_smoother.Smooth();
    if (m_dqWindow.size() * 2 < m_uiSamples)
        return std::nullopt;
    // The seconds from the centre of the whole window, whose first samples have not been.
    const int ciCentre = m_dqWindow.back().iSecond - static_cast<int>(m_uiSamples / 2);
    std::vector<double> vdX;
    std::vector<double> vdY;
    for (const SSample &c : m_dqWindow) {
        vdX.push_back(c.iSecond - ciCentre);
        vdY.push_back(c.dPressure);
    }
    CNumPolynomialFit fit(2, vdX.size(), vdX.data(), vdY.data(), CNumPolynomialFit::ceGeneral);
    return fit.Coefficient(0);
}

} // namespace NOperation
