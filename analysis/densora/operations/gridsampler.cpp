#include "operations/gridsampler.h"

#include "num/numpolynomialfit.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace NOperation {

namespace {

// Readings further apart than this leave a silence that a straight line does not bridge.
constexpr uint32_t cuiLongestBridgeMs = 1000u;
// The readings fitted reach this far on either side of a silence: the curve within it is theirs,
// not that of the gas's later settling.
constexpr uint32_t cuiFitReachMs = 3000u;
// In a step's first moments the gauge's own small volume still follows the chamber's: that is no
// first-order approach, and those readings are not fitted.
constexpr uint32_t cuiQuickSettlingMs = 500u;
// Fewer readings than this fit no approach, and one that explains less of its readings' spread
// than this is none.
constexpr size_t cuiFewestFitReadings = 5;
constexpr double cdLeastRSquared = 0.99;
// The approach's rates, per second: from nearly a straight line to nearly a step.
constexpr double cdSlowestRate = 0.01;
constexpr double cdFastestRate = 20.0;

} // namespace

bool CGridSampler::SWindowSample::IsBridged() const {
    return sAfter.uiAtMs - sBefore.uiAtMs > cuiLongestBridgeMs;
}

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
        m_uiFirstReadingMs = uiAtMs;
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
    const SReading cBefore =
        itAfter->uiAtMs > cuiAt && itAfter != m_dqReadings.begin() ? *(itAfter - 1) : *itAfter;
    double d = itAfter->dPressure;
    if (cBefore.uiAtMs != itAfter->uiAtMs)
        d = cBefore.dPressure + (itAfter->dPressure - cBefore.dPressure) * double(cuiAt - cBefore.uiAtMs) /
                                    double(itAfter->uiAtMs - cBefore.uiAtMs);
    m_smoother.AddPoint(d);
    const SSample cSample = {m_iNext, cuiAt, d};
    m_dqWindow.push_back({cSample, cBefore, *itAfter});
    if (m_dqWindow.size() > m_uiSamples)
        m_dqWindow.pop_front();
    ++m_iNext;
    // Keep the readings the window was interpolated from, and those a fit about its first silence
    // reaches.
    const uint32_t cuiEarliest = m_dqWindow.front().sBefore.uiAtMs;
    const uint32_t cuiKeepFrom = cuiEarliest - std::min(cuiEarliest, cuiFitReachMs);
    while (m_dqReadings.front().uiAtMs < cuiKeepFrom)
        m_dqReadings.pop_front();
    return cSample;
}

size_t CGridSampler::ReadingsInWindow() const {
    if (m_dqWindow.empty())
        return 0;
    const uint32_t cuiFrom = m_dqWindow.front().sSample.uiAtMs;
    const uint32_t cuiTo = m_dqWindow.back().sSample.uiAtMs;
    return static_cast<size_t>(
        std::count_if(m_dqReadings.begin(), m_dqReadings.end(),
                      [&](const SReading &c) { return c.uiAtMs >= cuiFrom && c.uiAtMs <= cuiTo; }));
}

double CGridSampler::Seconds(uint32_t uiAtMs) const {
    return (double(uiAtMs) - double(m_uiStartMs)) / 1000.0;
}

std::vector<CGridSampler::SSample> CGridSampler::SettledSamples() const {
    std::vector<SSample> v;
    if (m_dqWindow.empty())
        return v;
    // The window's first seconds before the step's first reading, from the approach its first
    // readings follow.
    const SWindowSample &cFront = m_dqWindow.front();
    const int ciFirst = std::max(0, m_dqWindow.back().sSample.iSecond - static_cast<int>(m_uiSamples) + 1);
    if (cFront.sSample.iSecond > ciFirst && m_uiFirstReadingMs > MomentOf(cFront.sSample.iSecond - 1)) {
        if (const std::optional<CNumApproachFit> coFit = FitAbout(std::nullopt, m_uiFirstReadingMs)) {
            for (int i = ciFirst; i < cFront.sSample.iSecond; ++i)
                v.push_back({i, MomentOf(i), coFit->Value(Seconds(MomentOf(i)))});
        }
    }
    // The samples bridged across a silence, from the approach the readings about it follow, kept
    // between the readings on either side.
    std::optional<CNumApproachFit> oFit;
    std::optional<uint32_t> ouiFitFor;
    for (const SWindowSample &c : m_dqWindow) {
        v.push_back(c.sSample);
        if (!c.IsBridged())
            continue;
        if (ouiFitFor != c.sBefore.uiAtMs) {
            ouiFitFor = c.sBefore.uiAtMs;
            oFit = FitAbout(c.sBefore.uiAtMs, c.sAfter.uiAtMs);
        }
        if (oFit)
            v.back().dPressure = std::clamp(oFit->Value(Seconds(c.sSample.uiAtMs)),
                                            std::min(c.sBefore.dPressure, c.sAfter.dPressure),
                                            std::max(c.sBefore.dPressure, c.sAfter.dPressure));
    }
    return v;
}

std::optional<CNumApproachFit> CGridSampler::FitAbout(std::optional<uint32_t> ouiBeforeMs,
                                                      uint32_t uiAfterMs) const {
    // Without a reading before, the readings after reach back to none.
    const uint32_t cuiBefore = ouiBeforeMs.value_or(uiAfterMs);
    const uint32_t cuiFrom =
        std::max(ouiBeforeMs ? cuiBefore - std::min(cuiBefore, cuiFitReachMs) : uiAfterMs,
                 m_uiStartMs + cuiQuickSettlingMs);
    std::vector<double> vdX;
    std::vector<double> vdY;
    for (const SReading &c : m_dqReadings) {
        if (c.uiAtMs >= cuiFrom && c.uiAtMs <= uiAfterMs + cuiFitReachMs) {
            vdX.push_back(Seconds(c.uiAtMs));
            vdY.push_back(c.dPressure);
        }
    }
    if (vdX.size() < cuiFewestFitReadings)
        return std::nullopt;
    const CNumApproachFit cFit(vdX.size(), vdX.data(), vdY.data(), cdSlowestRate, cdFastestRate);
    if (!cFit.IsValid() || cFit.RSquared() < cdLeastRSquared)
        return std::nullopt;
    return cFit;
}

std::optional<double> CGridSampler::CentreValue() const {
    const bool cfBridged = std::any_of(m_dqWindow.begin(), m_dqWindow.end(),
                                       [](const SWindowSample &c) { return c.IsBridged(); });
    if (IsFull() && !cfBridged)
        return m_smoother.Smooth();
    if (m_dqWindow.size() * 2 < m_uiSamples)
        return std::nullopt;
    const std::vector<SSample> cv = SettledSamples();
    // The seconds from the centre of the whole window.
    const int ciCentre = m_dqWindow.back().sSample.iSecond - static_cast<int>(m_uiSamples / 2);
    std::vector<double> vdX;
    std::vector<double> vdY;
    for (const SSample &c : cv) {
        vdX.push_back(c.iSecond - ciCentre);
        vdY.push_back(c.dPressure);
    }
    CNumPolynomialFit fit(2, vdX.size(), vdX.data(), vdY.data(), CNumPolynomialFit::ceGeneral);
    return fit.Coefficient(0);
}

} // namespace NOperation
