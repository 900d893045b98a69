#include "operations/boardclock.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace NOperation {

namespace {

// The stretch's lower envelope is sampled once a second of the operation's clock.
constexpr int64_t ciEnvelopeMs = 1000;
// The latest a reading came is judged by the readings before the last 2 s.
constexpr int64_t ciRecentMs = 2000;

} // namespace

void CBoardClock::Note(uint16_t uiReading, uint32_t uiTick, uint32_t uiSeenMs) {
    if (m_ouiReading && *m_ouiReading == uiReading)
        return;
    SPoint c = {0, 0};
    if (m_ouiReading) {
        // Both wrap: the differences since the last reading are small.
        const int32_t ciSeenMs = static_cast<int32_t>(uiSeenMs - m_uiSeenMs);
        if (ciSeenMs < 0)
            return;
        c = {m_cLast.iTick + static_cast<int32_t>(uiTick - m_uiTick), m_cLast.iSeenMs + ciSeenMs};
    }
    const bool cfBack = m_ouiReading && c.iTick < m_cLast.iTick;
    m_ouiReading = uiReading;
    m_uiTick = uiTick;
    m_uiSeenMs = uiSeenMs;
    m_cLast = c;
    if (cfBack) {
        // The board restarted: its new count begins a new stretch at once.
        Contradicted(std::nullopt);
    } else if (m_oiStoodAt) {
        if (c.iTick == *m_oiStoodAt)
            return;
        m_oiStoodAt.reset();
    } else if (IsChecked()) {
        const double cdLateMs = static_cast<double>(c.iSeenMs) - m_oLine->MsAt(c.iTick);
        if (cdLateMs < -cdAheadMs || cdLateMs > m_dLatestMs + cdStandMarginMs) {
            Contradicted(c.iTick);
            return;
        }
    }
    Add(c);
}

bool CBoardClock::IsTrusted() const {
    return m_oLine && m_dqStretch.size() >= static_cast<size_t>(ciTrustReadings) &&
           m_dqStretch.back().iSeenMs - m_dqStretch.front().iSeenMs >= cuiTrustAfterMs;
}

std::optional<CBoardClock::SLine> CBoardClock::Line() const {
    if (!IsTrusted())
        return std::nullopt;
    return m_oLine;
}

std::optional<uint32_t> CBoardClock::MadeAtMs(uint32_t uiTick, const SLine &cLine) const {
    if (!IsTrusted() || cLine.uiStretch != m_uiStretch)
        return std::nullopt;
    const double cdFromLastMs =
        std::round(cLine.MsAt(Unwrapped(uiTick)) - static_cast<double>(m_cLast.iSeenMs));
    // Back in the wrapping counter of the moments seen.
    return m_uiSeenMs + static_cast<uint32_t>(static_cast<int64_t>(cdFromLastMs));
}

std::optional<uint32_t> CBoardClock::MadeAtMs(uint32_t uiTick) const {
    if (!IsTrusted())
        return std::nullopt;
    return MadeAtMs(uiTick, *m_oLine);
}

std::optional<CBoardClock::SBetween> CBoardClock::MadeBetween(uint16_t uiCount, uint16_t uiBefore,
                                                              uint32_t uiBeforeTick, uint16_t uiAfter,
                                                              uint32_t uiAfterTick,
                                                              const SLine &cLine) const {
    // Counts wrap: how many readings lie from each to uiAfter.
    const uint16_t cuiSpan = static_cast<uint16_t>(uiAfter - uiBefore);
    const uint16_t cuiBack = static_cast<uint16_t>(uiAfter - uiCount);
    if (cuiSpan == 0 || cuiBack >= cuiSpan)
        return std::nullopt;
    const std::optional<uint32_t> couiAfterMs = MadeAtMs(uiAfterTick, cLine);
    const std::optional<uint32_t> couiBeforeMs = MadeAtMs(uiBeforeTick, cLine);
    if (!couiAfterMs || !couiBeforeMs)
        return std::nullopt;
    const double cdApartMs =
        static_cast<double>(static_cast<int32_t>(*couiAfterMs - *couiBeforeMs)) / cuiSpan;
    return SBetween{*couiAfterMs - static_cast<uint32_t>(std::lround(cdApartMs * cuiBack)), cdApartMs};
}

std::optional<uint32_t> CBoardClock::StepStartMs(const SLine &cLine, const SPressureReading &cFirst,
                                                 const std::optional<SPressureReading> &oBefore,
                                                 uint16_t uiSince, const SStepStart &cStart) const {
    const uint16_t cuiBack = std::min(static_cast<uint16_t>(cFirst.uiReading - uiSince),
                                      static_cast<uint16_t>(cFirst.uiReading - cFirst.uiValvesTakenAt));
    const uint16_t cuiFirst = static_cast<uint16_t>(cFirst.uiReading - cuiBack + 1);
    const std::optional<SBetween> coBetween = oBefore
                                                  ? MadeBetween(cuiFirst, oBefore->uiReading, oBefore->ulTick,
                                                                cFirst.uiReading, cFirst.ulTick, cLine)
                                                  : std::nullopt;
    const std::optional<uint32_t> couiFirstMs =
        coBetween ? std::optional<uint32_t>(coBetween->uiMadeAtMs) : MadeAtMs(cFirst.ulTick, cLine);
    if (!couiFirstMs || !cStart.ouiValvesSeenMs)
        return couiFirstMs;
    uint32_t uiMs = *couiFirstMs;
    const auto Later = [](uint32_t ui1, uint32_t ui2) {
        return static_cast<int32_t>(ui1 - ui2) > 0 ? ui1 : ui2;
    };
    const auto Earlier = [](uint32_t ui1, uint32_t ui2) {
        return static_cast<int32_t>(ui1 - ui2) < 0 ? ui1 : ui2;
    };
    if (cStart.fValvesSent && cuiFirst == static_cast<uint16_t>(cFirst.uiValvesTakenAt + 1)) {
        uint32_t uiSentMs = cStart.uiFromMs;
        for (const auto &[cuiCount, cuiSeenMs] : cStart.vCountSeenMs)
            if (cuiCount == cFirst.uiValvesTakenAt)
                uiSentMs = Later(uiSentMs, cuiSeenMs);
        const int32_t ciRoundTripMs = static_cast<int32_t>(*cStart.ouiValvesSeenMs - uiSentMs);
        if (ciRoundTripMs > 0)
            uiMs -= static_cast<uint32_t>(ciRoundTripMs);
        if (oBefore)
            if (const std::optional<uint32_t> couiBeforeMs = MadeAtMs(oBefore->ulTick, cLine))
                uiMs = Later(uiMs, *couiBeforeMs);
    }
    if (coBetween && coBetween->dApartMs > cdPromptReadingsMs)
        uiMs = Earlier(uiMs, *cStart.ouiValvesSeenMs);
    return uiMs;
}

std::optional<double> CBoardClock::TicksPerSecond() const {
    if (!IsTrusted())
        return std::nullopt;
    return 1000.0 / m_oLine->dMsPerTick;
}

void CBoardClock::Contradicted(std::optional<int64_t> oiStoodAt) {
    m_dqStretch.clear();
    m_oLine.reset();
    m_dLatestMs = 0.0;
    m_oiStoodAt = oiStoodAt;
    ++m_uiStretch;
}

bool CBoardClock::IsChecked() const {
    return m_oLine && m_dqStretch.size() >= static_cast<size_t>(ciTrustReadings) &&
           m_dqStretch.back().iSeenMs - m_dqStretch.front().iSeenMs >= cuiCheckAfterMs;
}

int64_t CBoardClock::Unwrapped(uint32_t uiTick) const {
    return m_cLast.iTick + static_cast<int32_t>(uiTick - m_uiTick);
}

void CBoardClock::Add(const SPoint &c) {
    m_dqStretch.push_back(c);
    while (c.iSeenMs - m_dqStretch.front().iSeenMs > cuiStretchMs)
        m_dqStretch.pop_front();
    // The line moves little within a second: learnt again once a second.
    if (!m_oLine || c.iSeenMs - m_iFitAtMs >= ciEnvelopeMs) {
        m_iFitAtMs = c.iSeenMs;
        Fit();
    }
}

void CBoardClock::Fit() {
    m_oLine.reset();
    const SPoint &cFirst = m_dqStretch.front();
    const SPoint &cLast = m_dqStretch.back();
    if (cLast.iTick == cFirst.iTick)
        return;
    // A first slope from the stretch's ends picks each second's reading seen soonest after it was
    // made (the least lateness a second shows moves less than a reading's over the stretch).
    const double cdRoughMsPerTick =
        static_cast<double>(cLast.iSeenMs - cFirst.iSeenMs) / static_cast<double>(cLast.iTick - cFirst.iTick);
    if (!(cdRoughMsPerTick > 0.0))
        return;
    const auto Lateness = [&](const SPoint &cPoint, double dMsPerTick) {
        return static_cast<double>(cPoint.iSeenMs - cFirst.iSeenMs) -
               static_cast<double>(cPoint.iTick - cFirst.iTick) * dMsPerTick;
    };
    std::vector<SPoint> vSoonest;
    int64_t iSecond = -1;
    for (const SPoint &cPoint : m_dqStretch) {
        const int64_t ciAt = (cPoint.iSeenMs - cFirst.iSeenMs) / ciEnvelopeMs;
        if (ciAt != iSecond)
            vSoonest.push_back(cPoint);
        else if (Lateness(cPoint, cdRoughMsPerTick) < Lateness(vSoonest.back(), cdRoughMsPerTick))
            vSoonest.back() = cPoint;
        iSecond = ciAt;
    }
    // The rate: the median of the slopes between those readings (Theil and Sen's estimator), which
    // seconds whose every reading came late, or a few late for another reason, do not move.
    std::vector<double> vdSlopes;
    for (size_t i = 0; i < vSoonest.size(); ++i)
        for (size_t j = i + 1; j < vSoonest.size(); ++j)
            if (vSoonest[j].iTick != vSoonest[i].iTick)
                vdSlopes.push_back(static_cast<double>(vSoonest[j].iSeenMs - vSoonest[i].iSeenMs) /
                                   static_cast<double>(vSoonest[j].iTick - vSoonest[i].iTick));
    if (vdSlopes.empty())
        return;
    const auto citMiddle = vdSlopes.begin() + static_cast<std::ptrdiff_t>(vdSlopes.size() / 2);
    std::nth_element(vdSlopes.begin(), citMiddle, vdSlopes.end());
    const double cdMsPerTick = *citMiddle;
    if (!(cdMsPerTick > 0.0) || !std::isfinite(cdMsPerTick))
        return;
    // Through the reading seen soonest after it was made, at that rate: below every other.
    const SPoint *pSoonest = &cFirst;
    for (const SPoint &cPoint : m_dqStretch)
        if (Lateness(cPoint, cdMsPerTick) < Lateness(*pSoonest, cdMsPerTick))
            pSoonest = &cPoint;
    const SLine cLine = {pSoonest->iTick, static_cast<double>(pSoonest->iSeenMs), cdMsPerTick, m_uiStretch};
    m_oLine = cLine;
    // Not from the last seconds' readings: a tick that stands would raise it reading by reading.
    m_dLatestMs = 0.0;
    for (const SPoint &cPoint : m_dqStretch)
        if (cLast.iSeenMs - cPoint.iSeenMs > ciRecentMs)
            m_dLatestMs =
                std::max(m_dLatestMs, static_cast<double>(cPoint.iSeenMs) - cLine.MsAt(cPoint.iTick));
}

} // namespace NOperation
