#pragma once
// CStepTimes: when a measuring step began and when each of its readings was made, on the operation's
// clock, each with how far it may be off; one time base for the whole step.
//
// By the board's tick (boardclock.h), as its line stood at the step's first reading: second 0 is the
// valve command's last try, as the hardware process timed it before the query of the board's first
// reading after the valves (CBoardClock::FirstMade); after missed tries anywhere from the step's
// start to then. Where nothing timed it: CBoardClock::StepStartMs, the moment the board took the valves at the command's
// first try; where the command needed more than one try (or tries the record could not time), the
// board may have taken them at any try: anywhere from then to the board's first reading with them;
// where the step's first look saw them taken already, anywhere from the step's start to then.
// Never before the step began: the valves were asked for then. A step whose valves the board took
// before its mark (P1) begins at its first reading after the mark. Each reading is made when its
// tick says, no doubt beside the line's own.
//
// Where the tick cannot be trusted at the first reading, or the clock is contradicted during the
// step (the tick stood, jumped or went back), every moment of the step is one the looks at the
// record bound: a reading was made after the hardware process stored the reading before it, which
// it had not at the last look that saw an older count, and not after the look that first saw it;
// the board took the valves after the command went out (after the reading counted uiValvesTakenAt
// was stored, and after the step began) and not after the look that first saw them. Each moment is
// taken at the middle of what bounds it, its doubt half of that. On a contradiction the step's
// moments so far are all taken again so (Rebased).

#include "hardware/pressurereading.h"
#include "operations/boardclock.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace NOperation {

class CStepTimes {
public:
    // A moment (ms on the operation's clock) and how far either side of it the truth may lie.
    struct SMoment {
        uint32_t uiAtMs = 0;
        uint32_t uiDoubtMs = 0;
    };
    struct SReading {
        SMoment sMade;
        double dPressure;
    };

    // The step began at uiFromMs, marked by cMark.
    CStepTimes(const CBoardClock &cClock, uint32_t uiFromMs, const SStepMark &cMark);

    // Each look of the step at the record, c seen at uiSeenMs.
    void Look(const SPressureReading &c, uint32_t uiSeenMs);
    // The step's first reading, c of the last look: second 0.
    SMoment First(const SPressureReading &c);
    // A reading of the step, c of the last look (the first included, after First): when it was made.
    SMoment Reading(const SPressureReading &c);
    // Whether the last Reading took the step's moments again in the looks' base: second 0 is now
    // Start(), and every reading's moment as Readings() gives it.
    bool Rebased() const { return m_fRebased; }
    const SMoment &Start() const { return m_sStart; }
    const std::vector<SReading> &Readings() const { return m_vReadings; }
    // Whether the step's readings are timed by the board's tick.
    bool ByTick() const { return m_oLine.has_value(); }

private:
    // A look that first saw a count, and the moment of the look before it (that saw an older one).
    struct SFirstSeen {
        uint16_t uiCount;
        uint32_t uiSeenMs;
        uint32_t uiLookBeforeMs;
    };
    // The looks' bounds of second 0, and of the reading first seen at sighting uiSeen.
    SMoment StartSeen() const;
    SMoment MadeSeen(size_t uiSeen) const;

    const CBoardClock &m_rClock;
    const uint32_t m_uiFromMs;
    const SStepMark m_cMark;
    CBoardClock::SStepStart m_sStepStart;
    // The readings of the last look and of the one before it.
    std::optional<SPressureReading> m_oLast;
    std::optional<SPressureReading> m_oBefore;
    bool m_fStarted = false;
    uint16_t m_uiValvesTakenAt = 0;
    std::optional<CBoardClock::SLine> m_oLine;
    uint32_t m_uiLastLookMs = 0;
    bool m_fLooked = false;
    std::vector<SFirstSeen> m_vSeen;
    // For each of the step's readings: which sighting it was.
    std::vector<size_t> m_vuiSeenOf;
    SMoment m_sStart;
    std::vector<SReading> m_vReadings;
    bool m_fRebased = false;
};

} // namespace NOperation
