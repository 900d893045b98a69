#pragma once
// CBoardClock: when the board made each of its readings, on the operation's clock. Each status reply
// carries the board's own tick counter (SHWState::ulSysTick), set with the same reply's pressure;
// the operation sees the reading some time after it was made (the reply's way, the hardware
// process's store, the operation's next look), never before. The tick's rate is not assumed (the
// board emulator counts milliseconds, the simulator 10 ms periods, the instrument's board its own):
// rate and offset are learned from the readings themselves. Over the stretch of readings (its last
// cuiStretchMs), the reading of each second of the operation's clock that was seen soonest after it
// was made marks the lower envelope of the points (tick, moment seen); the rate is the median over
// those marks of the median slope from each to the others (Siegel's repeated median: seconds whose
// every reading came late, or replies later for a while, do not move it), the offset that of the reading seen
// soonest after it was made at that rate (of those before the last 2 s: a reading ahead is judged before it
// can move the line to itself). A tick then maps to the moment the board made its reading plus the least
// delay of any reading (the same for every reading: it moves no reading against another), however late each
// was seen. The line is learned again once a second; readings that are compared with each other (a step's)
// are all timed by the line of one moment (Line), so that its refinements move none against another.
//
// The tick is trusted once a stretch of readings that agree spans cuiTrustAfterMs (and
// ciTrustReadings readings), and until a reading contradicts the line (judged once the stretch
// spans cuiCheckAfterMs, by what it showed before its last 2 s):
// - its tick went back (the board restarted);
// - its tick stood while the count moved on, where the stretch's readings all lay cdStandTicks or
//   more apart (per count): two readings cannot share so fine a tick;
// - the line says it was made after it was seen by more than the line's error (the tick jumped
//   ahead): cdAheadMs, more while the seconds' soonest readings are few or scatter widely about it,
//   and by as much as the replies came later for a while within the stretch (30 % of its spans or
//   more, later than its soonest but for a tenth by more than the behind rule allows: coming
//   prompt again, against a rate that those tilted), cdRoughAheadMs at least until the tick is
//   trusted;
// - every reading of the last span (cuiSpanMs and ciSpanReadings at least) came later than any
//   earlier span's soonest did, by cdBehindMs and cdBehindShare of that, cdMostBehindMs at most
//   (the tick fell behind), and the span's readings came as many ticks apart as before, within
//   half that lateness. One late reply is none: the readings after it come as before, those of a
//   tick behind stay late. Nor are replies that all come later from then on: the hardware process
//   waits for each, so their readings come further apart.
// A smaller jump is, as far as the readings show, a change in how late they come, and is taken
// so. A tick that passes 2^32 and starts again from 0 goes on counting. After a contradiction the
// tick is not trusted until a new stretch, from the first reading whose tick moved on, is.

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
    static constexpr double cdStandTicks = 20.0;
    static constexpr double cdAheadMs = 25.0;
    static constexpr double cdRoughAheadMs = 100.0;
    static constexpr uint32_t cuiSpanMs = 1000u;
    static constexpr int ciSpanReadings = 4;
    static constexpr double cdBehindMs = 40.0;
    static constexpr double cdBehindShare = 0.4;
    static constexpr double cdMostBehindMs = 80.0;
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
    // When the board made its first reading after the later of a step's mark (uiSince) and its
    // taking the valves (their counts stand before it), cFirst the step's first reading seen and
    // oBefore the last one seen before it: where the looks skipped that reading, between the two
    // by the counts (MadeBetween). Nothing where MadeAtMs gives nothing.
    std::optional<SBetween> FirstMade(const SLine &cLine, const SPressureReading &cFirst,
                                      const std::optional<SPressureReading> &oBefore, uint16_t uiSince) const;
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
        int64_t iCount; // unwrapped
    };

    // Drops the stretch; a new one begins with the first reading whose tick is not oiStoodAt.
    void Contradicted(std::optional<int64_t> oiStoodAt);
    void Add(const SPoint &c);
    void Fit();
    // Whether c, the reading after the stretch, contradicts its line.
    bool Contradicts(const SPoint &c, bool fStood) const;
    // How long after the line's moment c was seen.
    double LateMs(const SPoint &c) const { return static_cast<double>(c.iSeenMs) - m_oLine->MsAt(c.iTick); }
    // The span that ends with c (after the stretch): the least LateMs of its readings, and the
    // median ticks (per count) between them; nothing while the stretch is shorter than a span.
    struct SSpan {
        double dSoonestMs;
        double dTicksApart;
    };
    std::optional<SSpan> SpanOf(const SPoint &c) const;
    // How much later than before the span that ends with c came, where by more than the behind rule
    // allows; nothing otherwise.
    std::optional<double> LaterMs(const SPoint &c) const;
    // Whether spans dLaterMs later than one dBeforeMs late came later than the behind rule allows.
    static bool IsLater(double dLaterMs, double dBeforeMs);
    // The ticks from cBefore to c per count between them.
    static double TicksApart(const SPoint &cBefore, const SPoint &c) {
        return static_cast<double>(c.iTick - cBefore.iTick) / static_cast<double>(c.iCount - cBefore.iCount);
    }
    bool IsChecked() const;
    int64_t Unwrapped(uint32_t uiTick) const;

    // The last reading seen, and its raw tick and moment.
    std::optional<uint16_t> m_ouiReading;
    uint32_t m_uiTick = 0;
    uint32_t m_uiSeenMs = 0;
    SPoint m_cLast = {0, 0, 0};
    // The stretch, in order of the readings; how many stretches came before.
    std::deque<SPoint> m_dqStretch;
    uint32_t m_uiStretch = 0;
    std::optional<SLine> m_oLine;
    int64_t m_iFitAtMs = 0; // when it was learnt
    // The least ticks (per count) a reading of the stretch before its last 2 s lay after the one
    // before; 0 while none did.
    double m_dLeastTicksApart = 0.0;
    // The median ticks (per count) between them.
    double m_dTypicalTicksApart = 0.0;
    // How far before the line a reading may be seen (its error there), by the line learnt.
    double m_dAheadMs = cdRoughAheadMs;
    // How much later some spans of the stretch that ended before its last 2 s came than others, by
    // the line learnt, where by more than the behind rule allows (replies that came later for a
    // while: their readings came further apart, or the line would have been contradicted); 0
    // otherwise.
    double m_dRepliesLaterMs = 0.0;
    // The latest SpanSoonestMs of the spans of the stretch that ended before its last 2 s, by the
    // line learnt; nothing before one has.
    std::optional<double> m_odSpanLatestMs;
    // After a contradiction: the tick at which the new stretch may not begin.
    std::optional<int64_t> m_oiStoodAt;
};

} // namespace NOperation
