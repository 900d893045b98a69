#include "operations/gridsampler.h"

#include "num/numdistribution.h"
#include "num/numpolynomialfit.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>

namespace NOperation {

namespace {

// Readings further apart than this leave a silence that a straight line does not bridge.
constexpr uint32_t cuiLongestBridgeMs = 1000u;
// The readings fitted reach this far on either side of a silence: the curve within it is theirs,
// not that of the gas's later settling. Seconds before the step's first reading are also taken
// from fits over a shorter and a longer span after it, which must agree.
constexpr uint32_t cuiFitReachMs = 3000u;
constexpr uint32_t cuiShortReachMs = 1500u;
constexpr uint32_t cuiLongReachMs = 4000u;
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

void CGridSampler::Restart(uint32_t uiAtMs, std::optional<double> odFrom) {
    m_smoother.Clear();
    m_uiStartMs = uiAtMs;
    m_odFrom = odFrom;
    m_iNext = 0;
    m_dqWindow.clear();
    m_dqReadings.clear();
}

void CGridSampler::AddReading(uint32_t uiAtMs, double dPressure) {
    if (m_dqReadings.empty()) {
        m_sFirst = {uiAtMs, dPressure};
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

int CGridSampler::FirstSecond() const {
    return std::max(0, m_dqWindow.back().sSample.iSecond - static_cast<int>(m_uiSamples) + 1);
}

uint32_t CGridSampler::LongestGapMs() const {
    // Gas that stood still across a gap did so within it: it settles towards a level, it does not
    // come back.
    const auto Moved = [](double d1, double d2) { return std::fabs(d2 - d1) > cdPinnedPsi; };
    uint32_t ui = 0;
    for (const SWindowSample &c : m_dqWindow)
        if (Moved(c.sBefore.dPressure, c.sAfter.dPressure))
            ui = std::max(ui, c.sAfter.uiAtMs - c.sBefore.uiAtMs);
    // Samples are taken from the step's first reading on, so the window's seconds before its first
    // sample lie before that reading.
    if (!m_dqWindow.empty() && m_dqWindow.front().sSample.iSecond > FirstSecond() &&
        (!m_odFrom || Moved(*m_odFrom, m_sFirst.dPressure)))
        ui = std::max(ui, m_sFirst.uiAtMs - m_uiStartMs);
    return ui;
}

std::vector<CGridSampler::SSample> CGridSampler::BridgedSamples() const {
    // The samples bridged across a silence, from the approach the readings about it follow, kept
    // between the readings on either side.
    std::vector<SSample> v;
    std::optional<CNumApproachFit> oFit;
    std::optional<uint32_t> ouiFitFor;
    for (const SWindowSample &c : m_dqWindow) {
        v.push_back(c.sSample);
        if (!c.IsBridged())
            continue;
        if (ouiFitFor != c.sBefore.uiAtMs) {
            ouiFitFor = c.sBefore.uiAtMs;
            oFit = ApproachOf(ReadingsAbout(c.sBefore.uiAtMs, c.sAfter.uiAtMs, cuiFitReachMs));
        }
        if (oFit)
            v.back().dPressure = std::clamp(oFit->Value(Seconds(c.sSample.uiAtMs)),
                                            std::min(c.sBefore.dPressure, c.sAfter.dPressure),
                                            std::max(c.sBefore.dPressure, c.sAfter.dPressure));
    }
    return v;
}

double CGridSampler::CentreOf(const std::vector<SSample> &cv) const {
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

std::optional<double> CGridSampler::CentreFromTheStart(const std::vector<SSample> &cvAfter) const {
    // Nothing bounds the seconds without the pressure the step started from.
    if (!m_odFrom)
        return std::nullopt;
    const double cdFrom = *m_odFrom;
    const double cdLow = std::min(cdFrom, m_sFirst.dPressure);
    const double cdHigh = std::max(cdFrom, m_sFirst.dPressure);
    const auto CentreWith = [&](const std::function<double(double)> &fcnAt) {
        std::vector<SSample> v;
        for (int i = FirstSecond(); i < cvAfter.front().iSecond; ++i)
            v.push_back({i, MomentOf(i), std::clamp(fcnAt(Seconds(MomentOf(i))), cdLow, cdHigh)});
        v.insert(v.end(), cvAfter.begin(), cvAfter.end());
        return CentreOf(v);
    };
    const double cdFirstAt = Seconds(m_sFirst.uiAtMs);
    const auto Line = [&](double t) { return cdFrom + (m_sFirst.dPressure - cdFrom) * t / cdFirstAt; };
    const std::vector<SReading> cv = ReadingsAbout(std::nullopt, m_sFirst.uiAtMs, cuiFitReachMs);
    // Too few readings to fit with one left out (a slow board's cadence) and readings that follow
    // no approach pin the seconds only where the two pressures do: the gas may have moved anywhere
    // between them (an expansion's nearly at once), so a line between them is no measurement.
    const std::optional<CNumApproachFit> coFit =
        cv.size() > cuiFewestFitReadings ? ApproachOf(cv) : std::nullopt;
    if (!coFit) {
        const double cdLowest = CentreWith([cdLow](double) { return cdLow; });
        const double cdHighest = CentreWith([cdHigh](double) { return cdHigh; });
        if (std::fabs(cdHighest - cdLowest) > cdPinnedPsi)
            return std::nullopt;
        return CentreWith(Line);
    }
    const auto CentreOfFit = [&](const CNumApproachFit &c) {
        return CentreWith([&c](double t) { return c.Value(t); });
    };
    const double cdCentre = CentreOfFit(*coFit);
    // Each reading left out in turn: their spread (the jackknife's standard error) is how far the
    // readings' own scatter moves the value, and one disturbed reading moves it by about its share.
    std::vector<double> vd;
    for (size_t j = 0; j < cv.size(); ++j) {
        std::vector<SReading> vLess = cv;
        vLess.erase(vLess.begin() + static_cast<std::ptrdiff_t>(j));
        const std::optional<CNumApproachFit> coLess = ApproachOf(vLess);
        if (!coLess)
            return std::nullopt;
        vd.push_back(CentreOfFit(*coLess));
    }
    const double cdN = static_cast<double>(vd.size());
    if (std::sqrt(cdN - 1.0) * CNumDistribution(vd.size(), vd.data()).StdDev() > cdPinnedPsi)
        return std::nullopt;
    // A curve of more than one approach shows in fits over a shorter and a longer span.
    for (const uint32_t cuiReach : {cuiShortReachMs, cuiLongReachMs}) {
        const std::vector<SReading> cvSpan = ReadingsAbout(std::nullopt, m_sFirst.uiAtMs, cuiReach);
        if (cvSpan.size() < cuiFewestFitReadings)
            continue;
        const std::optional<CNumApproachFit> coSpan = ApproachOf(cvSpan);
        if (!coSpan || std::fabs(CentreOfFit(*coSpan) - cdCentre) > cdPinnedPsi)
            return std::nullopt;
    }
    return cdCentre;
}

std::vector<CGridSampler::SReading> CGridSampler::ReadingsAbout(std::optional<uint32_t> ouiBeforeMs,
                                                                uint32_t uiAfterMs,
                                                                uint32_t uiReachMs) const {
    // Without a reading before, the readings after reach back to none.
    const uint32_t cuiFrom =
        std::max(ouiBeforeMs ? *ouiBeforeMs - std::min(*ouiBeforeMs, cuiFitReachMs) : uiAfterMs,
                 m_uiStartMs + cuiQuickSettlingMs);
    std::vector<SReading> v;
    for (const SReading &c : m_dqReadings)
        if (c.uiAtMs >= cuiFrom && c.uiAtMs <= uiAfterMs + uiReachMs)
            v.push_back(c);
    return v;
}

std::optional<CNumApproachFit> CGridSampler::ApproachOf(const std::vector<SReading> &cv) const {
    if (cv.size() < cuiFewestFitReadings)
        return std::nullopt;
    std::vector<double> vdX;
    std::vector<double> vdY;
    for (const SReading &c : cv) {
        vdX.push_back(Seconds(c.uiAtMs));
        vdY.push_back(c.dPressure);
    }
    const CNumApproachFit cFit(vdX.size(), vdX.data(), vdY.data(), cdSlowestRate, cdFastestRate);
    if (!cFit.IsValid() || cFit.RSquared() < cdLeastRSquared)
        return std::nullopt;
    return cFit;
}

std::optional<double> CGridSampler::CentreValue() const {
    if (m_dqWindow.size() * 2 < m_uiSamples || LongestGapMs() > cuiLongestGapMs)
        return std::nullopt;
    const bool cfBridged = std::any_of(m_dqWindow.begin(), m_dqWindow.end(),
                                       [](const SWindowSample &c) { return c.IsBridged(); });
    if (IsFull() && !cfBridged)
        return m_smoother.Smooth();
    const std::vector<SSample> cv = BridgedSamples();
    if (cv.front().iSecond > FirstSecond())
        return CentreFromTheStart(cv);
    return CentreOf(cv);
}

} // namespace NOperation
