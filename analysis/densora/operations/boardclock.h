#pragma once
// CBoardClock: when the board made each of its readings, on the operation's clock. Each status reply
// carries the board's own tick counter (SHWState::ulSysTick), set with the same reply's pressure;
// the operation sees the reading some time after it was made (the reply's way, the hardware
// process's store, the operation's next look), never before. The tick's rate is not assumed (the
// board emulator counts milliseconds, the simulator 10 ms periods, the instrument's board its own):
// rate and offset are learned from the readings themselves. Over the stretch of readings (its last
// cuiStretchMs), the reading of each second of the operation's clock that was seen soonest after it
// was made marks the lower envelope of the points (tick, moment seen); the rate is the median of
// the slopes between those marks (Theil and Sen's estimator: seconds whose every reading came late
// do not move it), the offset that of the reading seen soonest after it was made at that rate. A
// tick then maps to the moment the board made its reading plus the least delay of any reading (the
// same for every reading: it moves no reading against another), however late each was seen. The
// line is learned again once a second; readings that are compared with each other (a step's) are
// all timed by the line of one moment (Line), so that its refinements move none against another.
//
// The tick is trusted once a stretch of readings that agree spans cuiTrustAfterMs (and
// ciTrustReadings readings), and until a reading contradicts the line: its tick went back (the
// board restarted), or the line says it was made more than cdAheadMs after it was seen (the tick
// jumped ahead), or it was seen more than cdStandMarginMs later than any reading of the stretch
// before its last seconds (the tick stands or falls behind while the board's readings go on). The
// last two are judged once the stretch spans cuiCheckAfterMs. A jump smaller than those is, as far
// as the readings show, a change in how late they come, and is taken so. A tick that passes 2^32
// and starts again from 0 goes on counting. After a contradiction the tick is not trusted until a
// new stretch, from the first reading whose tick moved on, is.

#include "hardware/pressurereading.h"

#include <cstdint>
#include <deque>
#include <optional>
#include <utility>
#include <vector>

namespace NOperation {

class CBoardClock {
public:
    static constexpr uint32_t cuiTrustAfterMs = 20000u;
    static constexpr uint32_t cuiCheckAfterMs = 10000u;
    static constexpr int ciTrustReadings = 20;
    static constexpr double cdAheadMs = 100.0;
    static constexpr double cdStandMarginMs = 250.0;
    static constexpr uint32_t cuiStretchMs = 120000u;

    // The line as learned at one moment: the ms it gives at a tick (both unwrapped), and the stretch
    // it came from. The line moves a little as each reading refines it; readings that are compared
    // with each other (a step's) are all timed by one line.
    struct SLine {
        int64_t iTick;
        double dMs;
        double dMsPerTick;
        uint32_t uiStretch;
        double MsAt(int64_t iAtTick) const { return dMs + static_cast<double>(iAtTick - iTick) * dMsPerTick; }
    };

    // A look's reading: its count (SHWState::uiStatusReplies), its tick, and the moment it was seen
    // (ms on the operation's clock, a counter that wraps like the tick; never before the last one).
    // The count seen last again is the same reading and adds nothing.
    void Note(uint16_t uiReading, uint32_t uiTick, uint32_t uiSeenMs);

    bool IsTrusted() const;
    // The line now; nothing while the tick is not trusted.
    std::optional<SLine> Line() const;
    // The moment the board made the reading of tick uiTick (the last one noted, or one near it), ms
    // on the operation's clock, by cLine; nothing once the tick is no longer trusted, or when it
    // has been contradicted since cLine was learned.
    std::optional<uint32_t> MadeAtMs(uint32_t uiTick, const SLine &cLine) const;
    // The same by the line now.
    std::optional<uint32_t> MadeAtMs(uint32_t uiTick) const;
    // When the board made the reading counted uiCount (SHWState::uiStatusReplies), which the looks
    // may have skipped: it lies after a reading seen (uiBefore, its tick uiBeforeTick) and not after
    // a later one (uiAfter, uiAfterTick). Its moment by cLine, between theirs by the counts (the
    // board's readings come about evenly), and how far apart the board's readings came there (ms a
    // reading). Nothing where MadeAtMs gives nothing, or uiCount does not lie so.
    struct SBetween {
        uint32_t uiMadeAtMs;
        double dApartMs;
    };
    std::optional<SBetween> MadeBetween(uint16_t uiCount, uint16_t uiBefore, uint32_t uiBeforeTick,
                                        uint16_t uiAfter, uint32_t uiAfterTick, const SLine &cLine) const;
    // What the looks saw of a measuring step before its first reading (ms on the operation's
    // clock): when the step began, when the board was first seen to have its valves, whether it
    // lacked them at a look before (the step sent them), and when each of the last counts of its
    // readings was first seen.
    struct SStepStart {
        uint32_t uiFromMs = 0;
        std::optional<uint32_t> ouiValvesSeenMs;
        bool fValvesSent = false;
        std::vector<std::pair<uint16_t, uint32_t>> vCountSeenMs;
    };
    // The grid's second 0 of a measuring step (ms on the operation's clock, by cLine), cFirst its
    // first reading seen, oBefore the last one seen before it: the moment the board made its first
    // reading after the later of the step's mark (uiSince) and its taking the valves (their counts
    // stand before it); where the looks skipped that reading, between the moments of the two seen
    // on either side by the counts. For a step that sent the valves, less the command's round
    // trip: the hardware process asks for that reading once the board's acknowledgement of the
    // valves has come (so a board that answers late also makes it late), and it sent them once it
    // had stored the reading before (or at once, when it was waiting): the looks saw both, and the
    // valves taken. Never before the reading before. Where the board's readings there came further
    // apart than a prompt board's (cdPromptReadingsMs: a reply missed, the reading may come long
    // after the valves), not after the valves were seen taken. Nothing when MadeAtMs gives nothing.
    static constexpr double cdPromptReadingsMs = 250.0;
    std::optional<uint32_t> StepStartMs(const SLine &cLine, const SPressureReading &cFirst,
                                        const std::optional<SPressureReading> &oBefore, uint16_t uiSince,
                                        const SStepStart &cStart) const;
    // The rate learned, ticks a second; nothing while the tick is not trusted.
    std::optional<double> TicksPerSecond() const;

private:
    struct SPoint {
        int64_t iTick; // unwrapped
        int64_t iSeenMs;
    };

    // Drops the stretch; a new one begins with the first reading whose tick is not oiStoodAt.
    void Contradicted(std::optional<int64_t> oiStoodAt);
    void Add(const SPoint &c);
    void Fit();
    bool IsChecked() const;
    int64_t Unwrapped(uint32_t uiTick) const;

    // The last reading seen, and its raw tick and moment.
    std::optional<uint16_t> m_ouiReading;
    uint32_t m_uiTick = 0;
    uint32_t m_uiSeenMs = 0;
    SPoint m_cLast = {0, 0};
    // The stretch, in order of the readings; how many stretches came before.
    std::deque<SPoint> m_dqStretch;
    uint32_t m_uiStretch = 0;
    std::optional<SLine> m_oLine;
    int64_t m_iFitAtMs = 0; // when it was learnt
    // The latest a reading of the stretch, before its last seconds, was seen after the line.
    double m_dLatestMs = 0.0;
    // After a contradiction: the tick at which the new stretch may not begin.
    std::optional<int64_t> m_oiStoodAt;
};

} // namespace NOperation
