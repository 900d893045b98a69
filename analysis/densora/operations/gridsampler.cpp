#include "operations/gridsampler.h"

#include "num/numdistribution.h"
#include "num/numpolynomialfit.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace NOperation {

namespace {

// Readings further apart than this leave a gap whose seconds the straight line between them does
// not measure.
constexpr uint32_t cuiLongestBridgeMs = 1000u;
// The readings fitted reach this far on either side of a run of filled seconds: the curve within it
// is theirs, not that of the gas's later settling. Fits over a shorter and a longer span must
// agree with it.
constexpr uint32_t cuiFitReachMs = 3000u;
constexpr uint32_t cuiShortReachMs = 1500u;
constexpr uint32_t cuiLongReachMs = 4000u;
// In a step's first moments the gauge's own small volume still follows the chamber's: that is no
// first-order approach, and those readings are not fitted.
constexpr uint32_t cuiQuickSettlingMs = 500u;
// Fewer readings than this fit no approach (a filled second's fit takes more, so that each fit with
// one left out still has them), and one that explains less of its readings' spread than this is
// none.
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
    // A reading that is not a number tells nothing of the pressure.
    m_odFrom = odFrom && std::isfinite(*odFrom) ? odFrom : std::nullopt;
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
    // Keep the readings the window was interpolated from, and those the longest fit about its first
    // gap reaches.
    const uint32_t cuiEarliest = m_dqWindow.front().sBefore.uiAtMs;
    const uint32_t cuiKeepFrom = cuiEarliest - std::min(cuiEarliest, cuiLongReachMs);
    while (m_dqReadings.front().uiAtMs < cuiKeepFrom)
        m_dqReadings.pop_front();
    return cSample;
}

int CGridSampler::FirstSecond() const {
    return std::max(0, m_dqWindow.back().sSample.iSecond - static_cast<int>(m_uiSamples) + 1);
}

CGridSampler::TSeconds CGridSampler::WindowSeconds() const {
    TSeconds v;
    // Samples are taken from the step's first reading on, so the window's seconds before its first
    // sample lie before that reading: on the line from the pressure the step started from.
    const int ciFirstSample = m_dqWindow.front().sSample.iSecond;
    const double cdFirstAt = Seconds(m_sFirst.uiAtMs);
    for (int i = FirstSecond(); i < ciFirstSample; ++i) {
        const double t = Seconds(MomentOf(i));
        const double d =
            m_odFrom ? *m_odFrom + (m_sFirst.dPressure - *m_odFrom) * t / cdFirstAt : m_sFirst.dPressure;
        v.push_back({t, d, true, std::nullopt, m_sFirst.uiAtMs, m_odFrom, m_sFirst.dPressure});
    }
    for (const SWindowSample &c : m_dqWindow)
        v.push_back({Seconds(c.sSample.uiAtMs), c.sSample.dPressure, c.IsBridged(), c.sBefore.uiAtMs,
                     c.sAfter.uiAtMs, c.sBefore.dPressure, c.sAfter.dPressure});
    return v;
}

std::vector<double> CGridSampler::CentreWeights(const TSeconds &cv) const {
    // The fit is linear in the pressures: its value for each second alone at 1 is that second's weight.
    const double cdCentre = cv.back().dAt - static_cast<double>(m_uiSamples / 2);
    std::vector<double> vdX;
    for (const SSecond &c : cv)
        vdX.push_back(c.dAt - cdCentre);
    std::vector<double> vdWeight;
    for (size_t i = 0; i < cv.size(); ++i) {
        std::vector<double> vdY(cv.size(), 0.0);
        vdY[i] = 1.0;
        CNumPolynomialFit fit(2, vdX.size(), vdX.data(), vdY.data(), CNumPolynomialFit::ceGeneral);
        vdWeight.push_back(fit.Coefficient(0));
    }
    return vdWeight;
}

std::optional<double> CGridSampler::Pin(TSeconds &rv, size_t uiFrom, size_t uiTo,
                                        const std::vector<double> &cvdWeight) const {
    // Nothing bounds a second before the step's first reading without the pressure it started from.
    for (size_t i = uiFrom; i < uiTo; ++i)
        if (!rv[i].odBefore)
            return std::nullopt;
    const std::optional<uint32_t> couiBeforeMs = rv[uiFrom].ouiBeforeMs;
    const uint32_t cuiAfterMs = rv[uiTo - 1].uiAfterMs;
    const std::vector<SReading> cv = ReadingsAbout(couiBeforeMs, cuiAfterMs, cuiFitReachMs);
    // Too few readings to fit with one left out (a slow board's cadence) and readings that follow no
    // approach pin the seconds only where the pressures on either side do: the line between them
    // stands, and any pressure between them may be the gas's.
    const std::optional<CNumApproachFit> coFit =
        cv.size() > cuiFewestFitReadings ? ApproachOf(cv) : std::nullopt;
    if (!coFit) {
        double d = 0.0;
        for (size_t i = uiFrom; i < uiTo; ++i)
            d += std::fabs(cvdWeight[i]) * std::fabs(rv[i].dAfter - *rv[i].odBefore);
        return d;
    }
    // Gas that settles towards a level stays between the pressures on either side of a gap: a fit
    // that leaves them (beyond the readings' own spread) follows some other curve.
    for (size_t i = uiFrom; i < uiTo; ++i) {
        const double cd = coFit->Value(rv[i].dAt);
        if (cd < std::min(*rv[i].odBefore, rv[i].dAfter) - cdPinnedPsi ||
            cd > std::max(*rv[i].odBefore, rv[i].dAfter) + cdPinnedPsi)
            return std::nullopt;
    }
    // How far the seconds taken from a fit move the value at the centre.
    const auto ShiftWith = [&](const CNumApproachFit &c) {
        double d = 0.0;
        for (size_t i = uiFrom; i < uiTo; ++i)
            d += cvdWeight[i] * (c.Value(rv[i].dAt) - rv[i].dPressure);
        return d;
    };
    const double cdShift = ShiftWith(*coFit);
    // Each reading left out in turn: their spread (the jackknife's standard error) is how far the
    // readings' own scatter moves the value, and one disturbed reading moves it by about its share.
    std::vector<double> vd;
    for (size_t j = 0; j < cv.size(); ++j) {
        std::vector<SReading> vLess = cv;
        vLess.erase(vLess.begin() + static_cast<std::ptrdiff_t>(j));
        const std::optional<CNumApproachFit> coLess = ApproachOf(vLess);
        if (!coLess)
            return std::nullopt;
        vd.push_back(ShiftWith(*coLess));
    }
    const double cdN = static_cast<double>(vd.size());
    const double cdStandardError = std::sqrt(cdN - 1.0) * CNumDistribution(vd.size(), vd.data()).StdDev();
    // A curve of more than one approach shows in fits over a shorter and a longer span: the fits
    // must agree with each other, each moving the value by about its own misfit. Where no other
    // span holds other readings (none came near the gap but those fitted) nothing shows it, and
    // the approach pins nothing.
    double dLowest = cdShift;
    double dHighest = cdShift;
    bool fChecked = false;
    for (const uint32_t cuiReach : {cuiShortReachMs, cuiLongReachMs}) {
        const std::vector<SReading> cvSpan = ReadingsAbout(couiBeforeMs, cuiAfterMs, cuiReach);
        if (cvSpan.size() < cuiFewestFitReadings || cvSpan.size() == cv.size())
            continue;
        const std::optional<CNumApproachFit> coSpan = ApproachOf(cvSpan);
        if (!coSpan)
            return std::nullopt;
        const double cdSpanShift = ShiftWith(*coSpan);
        dLowest = std::min(dLowest, cdSpanShift);
        dHighest = std::max(dHighest, cdSpanShift);
        fChecked = true;
    }
    if (!fChecked)
        return std::nullopt;
    for (size_t i = uiFrom; i < uiTo; ++i)
        rv[i].dPressure = coFit->Value(rv[i].dAt);
    return std::max(cdStandardError, dHighest - dLowest);
}

std::vector<CGridSampler::SReading> CGridSampler::ReadingsAbout(std::optional<uint32_t> ouiBeforeMs,
                                                                uint32_t uiAfterMs,
                                                                uint32_t uiReachMs) const {
    // Without a reading before, the readings after reach back to none.
    const uint32_t cuiFrom =
        std::max(ouiBeforeMs ? *ouiBeforeMs - std::min(*ouiBeforeMs, uiReachMs) : uiAfterMs,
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
    if (m_dqWindow.size() * 2 < m_uiSamples)
        return std::nullopt;
    TSeconds v = WindowSeconds();
    const auto Filled = [](const SSecond &c) { return c.fFilled; };
    if (IsFull() && std::none_of(v.begin(), v.end(), Filled))
        return m_smoother.Smooth();
    const std::vector<double> cvdWeight = CentreWeights(v);
    // Each run of filled seconds pinned on its own; together they may move the value no further.
    double dUncertainty = 0.0;
    for (auto it = std::find_if(v.begin(), v.end(), Filled); it != v.end();) {
        const auto itEnd = std::find_if_not(it, v.end(), Filled);
        const std::optional<double> cod =
            Pin(v, static_cast<size_t>(it - v.begin()), static_cast<size_t>(itEnd - v.begin()), cvdWeight);
        if (!cod)
            return std::nullopt;
        dUncertainty += *cod;
        it = std::find_if(itEnd, v.end(), Filled);
    }
    if (dUncertainty > cdPinnedPsi)
        return std::nullopt;
    double d = 0.0;
    for (size_t i = 0; i < v.size(); ++i)
        d += cvdWeight[i] * v[i].dPressure;
    return d;
}

} // namespace NOperation
