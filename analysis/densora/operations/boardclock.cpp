#include "operations/boardclock.h"

#include "operations/median.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace NOperation {

namespace {

// The stretch's lower envelope is sampled once a second of the operation's clock.
constexpr int64_t ciEnvelopeMs = 1000;
// The line's offset, the latest the spans' soonest readings came and the least ticks between
// readings are taken from the readings before the last 2 s: those of a tick that jumped, stood or
// fell behind are judged before they move them.
constexpr int64_t ciRecentMs = 2000;
// A reading may be seen before the line by so many times the line's error as learnt (Fit); the
// readings of 30-minute runs of good boards came up to 2 such errors before it.
constexpr double cdAheadErrors = 2.5;
// The stretch's spans that came soonest and latest but for a few, by these shares of them.
constexpr double cdSoonSpansShare = 0.1;
constexpr double cdLateSpansShare = 0.7;

// The count of a step's first reading after the later of its mark and the board's taking the
// valves, cFirst the first seen (counts wrap).
uint16_t FirstCount(const SPressureReading &cFirst, uint16_t uiSince) {
    return static_cast<uint16_t>(cFirst.uiReading -
                                 std::min(static_cast<uint16_t>(cFirst.uiReading - uiSince),
                                          static_cast<uint16_t>(cFirst.uiReading - cFirst.uiValvesTakenAt)) +
                                 1);
}

} // namespace

void CBoardClock::Note(uint16_t uiReading, uint32_t uiTick, uint32_t uiSeenMs) {
    if (m_ouiReading && *m_ouiReading == uiReading)
        return;
    SPoint c = {0, 0, 0};
    if (m_ouiReading) {
        // All three wrap: the differences since the last reading are small.
        const int32_t ciSeenMs = static_cast<int32_t>(uiSeenMs - m_uiSeenMs);
        if (ciSeenMs < 0)
            return;
        c = {m_cLast.iTick + static_cast<int32_t>(uiTick - m_uiTick), m_cLast.iSeenMs + ciSeenMs,
             m_cLast.iCount + static_cast<uint16_t>(uiReading - *m_ouiReading)};
    }
    const bool cfBack = m_ouiReading && c.iTick < m_cLast.iTick;
    // Two readings seen at one moment may have been made at one tick.
    const bool cfStood = m_ouiReading && c.iTick == m_cLast.iTick && c.iSeenMs > m_cLast.iSeenMs;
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
    } else if (IsChecked() && Contradicts(c, cfStood)) {
        Contradicted(c.iTick);
        return;
    }
    Add(c);
}

bool CBoardClock::Contradicts(const SPoint &c, bool fStood) const {
    if (fStood && m_dLeastTicksApart >= cdStandTicks)
        return true;
    // Until it is trusted, the line's error may be larger than the readings show.
    const double cdAheadMs = m_dAheadMs + m_dRepliesLaterMs;
    if (LateMs(c) < -(IsTrusted() ? cdAheadMs : std::max(cdAheadMs, cdRoughAheadMs)))
        return true;
    const std::optional<double> codLaterMs = LaterMs(c);
    // Replies that all come later are asked for less often (the hardware process waits for each):
    // their readings lie further apart by about as much. A tick behind keeps their spacing.
    return codLaterMs &&
           (SpanOf(c)->dTicksApart - m_dTypicalTicksApart) * m_oLine->dMsPerTick < *codLaterMs / 2.0;
}

bool CBoardClock::IsLater(double dLaterMs, double dBeforeMs) {
    // A board whose spans come late varies more.
    return dLaterMs > std::min(cdBehindMs + cdBehindShare * std::max(0.0, dBeforeMs), cdMostBehindMs);
}

std::optional<double> CBoardClock::LaterMs(const SPoint &c) const {
    const std::optional<SSpan> coSpan = SpanOf(c);
    if (!coSpan || !m_odSpanLatestMs)
        return std::nullopt;
    const double cdLaterMs = coSpan->dSoonestMs - std::max(0.0, *m_odSpanLatestMs);
    if (IsLater(cdLaterMs, *m_odSpanLatestMs))
        return cdLaterMs;
    return std::nullopt;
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

std::optional<CBoardClock::SBetween> CBoardClock::FirstMade(const SLine &cLine, const SPressureReading &cFirst,
                                                            const std::optional<SPressureReading> &oBefore,
                                                            uint16_t uiSince) const {
    const uint16_t cuiFirst = FirstCount(cFirst, uiSince);
    if (oBefore)
        if (const std::optional<SBetween> co = MadeBetween(cuiFirst, oBefore->uiReading, oBefore->ulTick,
                                                           cFirst.uiReading, cFirst.ulTick, cLine))
            return co;
    const std::optional<uint32_t> couiMadeMs = MadeAtMs(cFirst.ulTick, cLine);
    if (!couiMadeMs)
        return std::nullopt;
    return SBetween{*couiMadeMs, 0.0};
}

std::optional<uint32_t> CBoardClock::StepStartMs(const SLine &cLine, const SPressureReading &cFirst,
                                                 const std::optional<SPressureReading> &oBefore,
                                                 uint16_t uiSince, const SStepStart &cStart) const {
    const uint16_t cuiFirst = FirstCount(cFirst, uiSince);
    const std::optional<SBetween> coBetween = FirstMade(cLine, cFirst, oBefore, uiSince);
    const std::optional<uint32_t> couiFirstMs =
        coBetween ? std::optional<uint32_t>(coBetween->uiMadeAtMs) : std::nullopt;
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
    m_odSpanLatestMs.reset();
    m_dLeastTicksApart = 0.0;
    m_dTypicalTicksApart = 0.0;
    m_dRepliesLaterMs = 0.0;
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

std::optional<CBoardClock::SSpan> CBoardClock::SpanOf(const SPoint &c) const {
    double dSoonestMs = LateMs(c);
    std::vector<double> vdApart;
    const SPoint *pAfter = &c;
    for (auto it = m_dqStretch.rbegin(); it != m_dqStretch.rend(); ++it) {
        dSoonestMs = std::min(dSoonestMs, LateMs(*it));
        vdApart.push_back(TicksApart(*it, *pAfter));
        pAfter = &*it;
        if (vdApart.size() + 1 >= static_cast<size_t>(ciSpanReadings) && c.iSeenMs - it->iSeenMs >= cuiSpanMs)
            return SSpan{dSoonestMs, Median(vdApart)};
    }
    return std::nullopt;
}

void CBoardClock::Fit() {
    m_oLine.reset();
    m_odSpanLatestMs.reset();
    m_dRepliesLaterMs = 0.0;
    const SPoint &cFirst = m_dqStretch.front();
    const SPoint &cLast = m_dqStretch.back();
    m_dLeastTicksApart = 0.0; // none known: no stand is judged
    std::vector<double> vdApart;
    for (size_t i = 1; i < m_dqStretch.size() && cLast.iSeenMs - m_dqStretch[i].iSeenMs > ciRecentMs; ++i) {
        vdApart.push_back(TicksApart(m_dqStretch[i - 1], m_dqStretch[i]));
        m_dLeastTicksApart = i == 1 ? vdApart.back() : std::min(m_dLeastTicksApart, vdApart.back());
    }
    m_dTypicalTicksApart = vdApart.empty() ? 0.0 : Median(vdApart);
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
    const double cdMsPerTick = Median(std::move(vdSlopes));
    if (!(cdMsPerTick > 0.0) || !std::isfinite(cdMsPerTick))
        return;
    // Through the reading seen soonest after it was made, at that rate: below every other before the
    // last seconds.
    const SPoint *pSoonest = &cFirst;
    for (const SPoint &cPoint : m_dqStretch) {
        if (cLast.iSeenMs - cPoint.iSeenMs <= ciRecentMs)
            break;
        if (Lateness(cPoint, cdMsPerTick) < Lateness(*pSoonest, cdMsPerTick))
            pSoonest = &cPoint;
    }
    // The line's error: that of a straight line through n points scattered by d, at its ends, about
    // d sqrt(12 / n), the seconds' soonest readings' mean lateness above it for d: more while they
    // are few (the stretch is young) or come late unevenly.
    double dScatterMs = 0.0;
    for (const SPoint &cPoint : vSoonest)
        dScatterMs += Lateness(cPoint, cdMsPerTick) - Lateness(*pSoonest, cdMsPerTick);
    const double cdSeconds = static_cast<double>(vSoonest.size());
    m_dAheadMs = std::max(cdAheadMs, cdAheadErrors * dScatterMs / cdSeconds * std::sqrt(12.0 / cdSeconds));
    const SLine cLine = {pSoonest->iTick, static_cast<double>(pSoonest->iSeenMs), cdMsPerTick, m_uiStretch};
    m_oLine = cLine;
    // Each span: the fewest readings back to one cuiSpanMs before its last and ciSpanReadings; the
    // soonest of its readings by a sliding minimum.
    std::deque<std::pair<size_t, double>> dqSoonest;
    std::vector<double> vdSpansSoonestMs;
    size_t uiFrom = 0;
    for (size_t i = 0; i < m_dqStretch.size(); ++i) {
        const SPoint &cPoint = m_dqStretch[i];
        if (cLast.iSeenMs - cPoint.iSeenMs <= ciRecentMs)
            break;
        const double cdLateMs = LateMs(cPoint);
        while (!dqSoonest.empty() && dqSoonest.back().second >= cdLateMs)
            dqSoonest.pop_back();
        dqSoonest.emplace_back(i, cdLateMs);
        while (uiFrom + static_cast<size_t>(ciSpanReadings) <= i &&
               cPoint.iSeenMs - m_dqStretch[uiFrom + 1].iSeenMs >= cuiSpanMs)
            ++uiFrom;
        if (uiFrom + static_cast<size_t>(ciSpanReadings) > i + 1 ||
            cPoint.iSeenMs - m_dqStretch[uiFrom].iSeenMs < cuiSpanMs)
            continue;
        while (dqSoonest.front().first < uiFrom)
            dqSoonest.pop_front();
        m_odSpanLatestMs =
            std::max(m_odSpanLatestMs.value_or(dqSoonest.front().second), dqSoonest.front().second);
        vdSpansSoonestMs.push_back(dqSoonest.front().second);
    }
    // Replies that came later for a while, as much of the stretch as 30 % or more (fewer do
    // not tilt the rate): the spans' soonest readings came later by a step, not by their scatter.
    if (vdSpansSoonestMs.empty())
        return;
    const double cdEarlyMs = Quantile(vdSpansSoonestMs, cdSoonSpansShare);
    const double cdLaterMs = Quantile(std::move(vdSpansSoonestMs), cdLateSpansShare) - cdEarlyMs;
    if (IsLater(cdLaterMs, cdEarlyMs))
        m_dRepliesLaterMs = cdLaterMs;
}

} // namespace NOperation
