#include "operations/steptimes.h"

#include <algorithm>
#include <cstdint>
#include <optional>

namespace NOperation {

namespace {

// Later of two moments of a counter that wraps.
uint32_t Later(uint32_t ui1, uint32_t ui2) { return static_cast<int32_t>(ui1 - ui2) > 0 ? ui1 : ui2; }

// The middle of what bounds a moment, from the earliest to the latest it may be.
CStepTimes::SMoment Between(uint32_t uiEarliestMs, uint32_t uiLatestMs) {
    const uint32_t cuiSpan =
        static_cast<int32_t>(uiLatestMs - uiEarliestMs) > 0 ? uiLatestMs - uiEarliestMs : 0u;
    return {uiEarliestMs + cuiSpan / 2, (cuiSpan + 1) / 2};
}

} // namespace

CStepTimes::CStepTimes(const CBoardClock &cClock, uint32_t uiFromMs, const SStepMark &cMark)
    : m_rClock(cClock), m_uiFromMs(uiFromMs), m_cMark(cMark) {
    m_sStepStart.uiFromMs = uiFromMs;
}

void CStepTimes::Look(const SPressureReading &c, uint32_t uiSeenMs) {
    if (m_vSeen.empty() || m_vSeen.back().uiCount != c.uiReading)
        m_vSeen.push_back({c.uiReading, uiSeenMs, m_fLooked ? m_uiLastLookMs : m_uiFromMs});
    m_uiLastLookMs = uiSeenMs;
    m_fLooked = true;
    m_oBefore = m_oLast;
    m_oLast = c;
    if (m_fStarted)
        return;
    // Before the step's first reading: what the looks saw of the valves and the counts.
    std::vector<std::pair<uint16_t, uint32_t>> &rv = m_sStepStart.vCountSeenMs;
    if (rv.empty() || rv.back().first != c.uiReading) {
        if (rv.size() == 8)
            rv.erase(rv.begin());
        rv.emplace_back(c.uiReading, uiSeenMs);
    }
    if (!m_sStepStart.ouiValvesSeenMs && HasTakenValvesOf(c, m_cMark))
        m_sStepStart.ouiValvesSeenMs = uiSeenMs;
    else if (!m_sStepStart.ouiValvesSeenMs)
        m_sStepStart.fValvesSent = true;
}

CStepTimes::SMoment CStepTimes::First(const SPressureReading &c) {
    m_fStarted = true;
    m_uiValvesTakenAt = c.uiValvesTakenAt;
    m_oLine = m_rClock.Line();
    std::optional<uint32_t> ouiFirstTry;
    if (m_oLine)
        ouiFirstTry = m_rClock.StepStartMs(*m_oLine, c, m_oBefore, m_cMark.uiSince, m_sStepStart);
    if (!ouiFirstTry) {
        m_oLine.reset();
        m_sStart = StartSeen();
        return m_sStart;
    }
    m_sStart = {*ouiFirstTry, 0u};
    // A step whose valves the board took before its mark (P1, after the fill's settle) begins at
    // its first reading after the mark.
    if (static_cast<uint16_t>(c.uiValvesTakenAt - m_cMark.uiSince) >=
        static_cast<uint16_t>(c.uiReading - m_cMark.uiSince))
        return m_sStart;
    // The hardware process timed the query of the board's first reading after the valves from the
    // valve command's last try: the board took them as that try came (within the ms the time was
    // counted in), so long before that reading was made, however long the query waited; after
    // missed tries, at any try from the step's start on. Never before the reading before, nor
    // before the step began, whatever a reading's tick says (a board whose replies carry an older
    // sample).
    if (c.uiValvesLastTryBeforeMs != UINT16_MAX)
        if (const std::optional<CBoardClock::SBetween> co =
                m_rClock.FirstMade(*m_oLine, c, m_oBefore, m_cMark.uiSince)) {
            uint32_t uiFloorMs = m_uiFromMs;
            if (m_oBefore)
                if (const std::optional<uint32_t> couiBeforeMs = m_rClock.MadeAtMs(m_oBefore->ulTick, *m_oLine))
                    uiFloorMs = Later(uiFloorMs, *couiBeforeMs);
            const uint32_t cuiLatestMs = Later(co->uiMadeAtMs - c.uiValvesLastTryBeforeMs, uiFloorMs);
            m_sStart = Between(c.ubValveTries == 1 ? Later(cuiLatestMs - 1u, uiFloorMs) : uiFloorMs, cuiLatestMs);
            return m_sStart;
        }
    // The step began once the valves were asked for: the board took them no sooner, whatever a
    // reading's tick says (a board whose replies carry an older sample).
    const uint32_t cuiFirstTryMs = Later(*ouiFirstTry, m_uiFromMs);
    m_sStart = {cuiFirstTryMs, 0u};
    if (!m_sStepStart.fValvesSent) {
        // The first look saw the valves taken already: the board took them after the step began.
        m_sStart = Between(m_uiFromMs, cuiFirstTryMs);
    } else if (c.ubValveTries != 1) {
        // Taken at a later try, or at tries the record could not time, the valves were taken
        // before the board's first reading with them.
        if (const std::optional<uint32_t> couiMadeMs = m_rClock.MadeAtMs(c.ulTick, *m_oLine))
            m_sStart = Between(cuiFirstTryMs, Later(*couiMadeMs, cuiFirstTryMs));
    }
    return m_sStart;
}

CStepTimes::SMoment CStepTimes::Reading(const SPressureReading &c) {
    m_fRebased = false;
    m_vuiSeenOf.push_back(m_vSeen.size() - 1);
    SMoment sMade;
    std::optional<uint32_t> ouiMadeMs;
    if (m_oLine) {
        ouiMadeMs = m_rClock.MadeAtMs(c.ulTick, *m_oLine);
        if (ouiMadeMs) {
            sMade = {*ouiMadeMs, 0u};
        } else {
            // Contradicted during the step: all its moments in the looks' base.
            m_oLine.reset();
            m_fRebased = true;
            m_sStart = StartSeen();
            for (size_t i = 0; i < m_vReadings.size(); ++i)
                m_vReadings[i].sMade = MadeSeen(m_vuiSeenOf[i]);
        }
    }
    if (!ouiMadeMs)
        sMade = MadeSeen(m_vuiSeenOf.back());
    m_vReadings.push_back({sMade, c.flPressure});
    return sMade;
}

CStepTimes::SMoment CStepTimes::StartSeen() const {
    // The command went out once the reading before the valves was stored, and after the step began.
    uint32_t uiEarliestMs = m_uiFromMs;
    for (const SFirstSeen &c : m_vSeen)
        if (c.uiCount == m_uiValvesTakenAt)
            uiEarliestMs = Later(uiEarliestMs, c.uiLookBeforeMs);
    const uint32_t cuiLatestMs = m_sStepStart.ouiValvesSeenMs.value_or(m_uiLastLookMs);
    return Between(uiEarliestMs, cuiLatestMs);
}

CStepTimes::SMoment CStepTimes::MadeSeen(size_t uiSeen) const {
    const SFirstSeen &c = m_vSeen[uiSeen];
    // Made after the reading before it was stored: after the last look that had not seen that one.
    const bool cfBeforeSeen =
        uiSeen > 0 && m_vSeen[uiSeen - 1].uiCount == static_cast<uint16_t>(c.uiCount - 1);
    return Between(cfBeforeSeen ? m_vSeen[uiSeen - 1].uiLookBeforeMs : c.uiLookBeforeMs, c.uiSeenMs);
}

} // namespace NOperation
