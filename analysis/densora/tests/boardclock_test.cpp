// The board's clock learned from its readings as the operation sees them: a board that reads at its
// own cadence and answers late, the hardware process that stores each reply, and the operation's
// looks 100 ms apart (some of them late), each seeing the newest reading stored. Every tick the
// board gives is mapped back to the moment the board made it, up to one offset that is the same
// for all (the least delay), whatever the tick's rate; a tick that does not advance with the clock
// is not trusted until a new stretch of readings agrees again.
#include "operations/boardclock.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <random>
#include <string>
#include <vector>

using NOperation::CBoardClock;

namespace {

// A board and the looks at its readings.
struct SRig {
    // The board's tick at the moment t (ms from the start) that it makes a reading.
    std::function<uint32_t(double)> fcnTick = [](double t) { return static_cast<uint32_t>(t); };
    double dReadEveryMs = 50.0;                                     // the hardware process's polls
    std::function<double(std::mt19937 &)> fcnReplyLateMs = nullptr; // from made to stored; 1 ms
    double dLookEveryMs = 100.0;
    double dLateLooks = 0.0;  // the share of looks 50 to 300 ms late
    uint32_t uiSeen0 = 1000u; // the operation's clock at t = 0
    uint16_t uiReading0 = 0;  // the count of the first reading
    double dSeconds = 60.0;
    // No readings from t to t + ms (a silent board: the record keeps its last one).
    double dSilentFromMs = -1.0;
    double dSilentMs = 0.0;
    uint32_t uiSeed = 1;
};

// One look: when it was, the reading it saw (made when, its tick) and what the clock made of it by
// its line of the moment.
struct SLook {
    double dAtMs;
    double dMadeMs;
    uint32_t uiTick;
    std::optional<uint32_t> ouiMadeAtMs;
};

// The readings seen over 10 s from a look on (a fixed interval's step), each timed by the line of
// that first look: how far their moments stray from when they were made, beyond one offset for all.
struct SWindow {
    double dFromMs;
    CBoardClock::SLine cLine;
    double dLowMs = 1e9;
    double dHighMs = -1e9;
    bool fLost = false; // a reading had no moment by the line
    double SpreadMs() const { return dHighMs - dLowMs; }
};

struct SRun {
    std::vector<SLook> vLooks;
    std::vector<SWindow> vWindows;
};

constexpr double cdWindowMs = 10000.0;

SRun Look(const SRig &c, CBoardClock &rClock) {
    std::mt19937 gen(c.uiSeed);
    std::uniform_real_distribution<double> uniform(0.0, 1.0);
    // The board's readings: made, stored.
    struct SMade {
        double dMadeMs;
        double dStoredMs;
    };
    std::vector<SMade> v;
    double dStoredMs = 0.0;
    for (double t = 0.0; t < c.dSeconds * 1000.0;) {
        if (c.dSilentFromMs >= 0.0 && t >= c.dSilentFromMs && t < c.dSilentFromMs + c.dSilentMs) {
            t = c.dSilentFromMs + c.dSilentMs;
            continue;
        }
        const double cdLate = c.fcnReplyLateMs ? c.fcnReplyLateMs(gen) : 1.0;
        dStoredMs = std::max(dStoredMs, t + cdLate);
        v.push_back({t, dStoredMs});
        // The next poll after the reply came, a little later for the work between.
        t = std::max(t + c.dReadEveryMs, dStoredMs + (c.fcnReplyLateMs ? c.dReadEveryMs : 0.0)) +
            2.0 * uniform(gen);
    }
    SRun r;
    std::vector<SWindow> vOpen;
    size_t uiNewest = 0;
    for (double dLook = 0.0; dLook < c.dSeconds * 1000.0; dLook += c.dLookEveryMs + 1.5 * uniform(gen)) {
        if (uniform(gen) < c.dLateLooks)
            dLook += 50.0 + 250.0 * uniform(gen);
        while (uiNewest + 1 < v.size() && v[uiNewest + 1].dStoredMs <= dLook)
            ++uiNewest;
        if (v[uiNewest].dStoredMs > dLook)
            continue;
        const SMade &cMade = v[uiNewest];
        const uint32_t cuiTick = c.fcnTick(cMade.dMadeMs);
        const uint32_t cuiSeen = c.uiSeen0 + static_cast<uint32_t>(dLook);
        rClock.Note(static_cast<uint16_t>(c.uiReading0 + uiNewest), cuiTick, cuiSeen);
        r.vLooks.push_back({dLook, cMade.dMadeMs, cuiTick, rClock.MadeAtMs(cuiTick)});
        if (const std::optional<CBoardClock::SLine> coLine = rClock.Line())
            vOpen.push_back({dLook, *coLine});
        for (SWindow &rWindow : vOpen) {
            const std::optional<uint32_t> couiMs = rClock.MadeAtMs(cuiTick, rWindow.cLine);
            if (!couiMs) {
                rWindow.fLost = true;
                continue;
            }
            const double cd = static_cast<double>(static_cast<int32_t>(*couiMs - c.uiSeen0)) - cMade.dMadeMs;
            rWindow.dLowMs = std::min(rWindow.dLowMs, cd);
            rWindow.dHighMs = std::max(rWindow.dHighMs, cd);
        }
        while (!vOpen.empty() && vOpen.front().dFromMs + cdWindowMs <= dLook) {
            r.vWindows.push_back(vOpen.front());
            vOpen.erase(vOpen.begin());
        }
    }
    return r;
}

// The largest spread of the windows that begin from dFromMs on (each must keep its moments).
double LargestSpreadMs(const SRun &c, double dFromMs) {
    double d = 0.0;
    for (const SWindow &cWindow : c.vWindows) {
        if (cWindow.dFromMs < dFromMs)
            continue;
        EXPECT_FALSE(cWindow.fLost) << "a reading lost its moment in the window from " << cWindow.dFromMs;
        d = std::max(d, cWindow.SpreadMs());
    }
    return d;
}

// The moment of the first look from dFromMs on from which every look has a moment; -1 if none.
double TrustedFromMs(const SRun &c, double dFromMs) {
    double d = -1.0;
    for (const SLook &cLook : c.vLooks) {
        if (cLook.dAtMs < dFromMs)
            continue;
        if (!cLook.ouiMadeAtMs)
            d = -1.0;
        else if (d < 0.0)
            d = cLook.dAtMs;
    }
    return d;
}

std::function<double(std::mt19937 &)> UniformMs(double dLow, double dHigh) {
    return [=](std::mt19937 &r) { return std::uniform_real_distribution<double>(dLow, dHigh)(r); };
}

} // namespace

// Boards of several tick rates and lateness, looked at 100 ms apart: trusted once 20 s of readings
// agree, not before. The readings of any 10 s (the window of a fixed interval), timed by the line
// of its start, are then timed when they were made, beyond one offset for all, within a few ms
// once the stretch is a minute long, and within a few times that at once (the rate from 20 s of
// readings), and the rate is the board's within 0.01 %.
TEST(BoardClock, LearnsTheRateAndTimesEveryReadingWhenItWasMade) {
    const struct {
        const char *cszCase;
        double dTicksPerMs;
        double dReadEveryMs;
        std::function<double(std::mt19937 &)> fcnLate;
        double dLateLooks;
        double dSpreadMs;      // allowed over 10 s from a minute on
        double dFirstSpreadMs; // from the moment it is trusted
    } aCases[] = {
        {"milliseconds, prompt", 1.0, 50.0, nullptr, 0.0, 3.0, 10.0},
        {"10 ms periods, a reading every 10 ms", 0.1, 10.0, nullptr, 0.0, 11.0, 12.0},
        {"32768 Hz", 32.768, 50.0, nullptr, 0.0, 3.0, 10.0},
        {"1 MHz", 1000.0, 50.0, nullptr, 0.0, 3.0, 10.0},
        {"replies 30-130 ms late", 1.0, 50.0, UniformMs(30.0, 130.0), 0.0, 5.0, 25.0},
        {"10 % of the looks 50-300 ms late", 1.0, 50.0, nullptr, 0.1, 3.0, 10.0},
        {"replies 30-130 ms late, 10 % of the looks late", 1.0, 50.0, UniformMs(30.0, 130.0), 0.1, 5.0, 25.0},
        {"every answer 0.12 s late", 1.0, 50.0, UniformMs(120.0, 122.0), 0.0, 3.0, 10.0},
        {"a busy machine: replies stored 0-60 ms late, 30 % of the looks late", 1.0, 50.0,
         UniformMs(1.0, 60.0), 0.3, 5.0, 25.0},
        {"readings 1.2 s apart, every answer 0.6 s late", 1.0, 600.0, UniformMs(600.0, 602.0), 0.0, 15.0,
         60.0},
    };
    for (const auto &c : aCases) {
        SCOPED_TRACE(c.cszCase);
        SRig rig;
        rig.fcnTick = [c](double t) {
            return static_cast<uint32_t>(std::fmod(777.0 + t * c.dTicksPerMs, 4294967296.0));
        };
        rig.dReadEveryMs = c.dReadEveryMs;
        rig.fcnReplyLateMs = c.fcnLate;
        rig.dLateLooks = c.dLateLooks;
        rig.dSeconds = 150.0;
        CBoardClock clock;
        const SRun r = Look(rig, clock);
        const double cdTrustedMs = TrustedFromMs(r, 0.0);
        const double cdFirstSpreadMs = LargestSpreadMs(r, cdTrustedMs);
        const double cdSpreadMs = LargestSpreadMs(r, 60000.0);
        ASSERT_TRUE(clock.TicksPerSecond());
        const double cdRateError = *clock.TicksPerSecond() / (c.dTicksPerMs * 1000.0) - 1.0;
        printf(
            "%s: trusted from %.1f s, moments within %.1f ms over 10 s from then, %.1f ms from a minute on, "
            "rate off by %.4f %%\n",
            c.cszCase, cdTrustedMs / 1000.0, cdFirstSpreadMs, cdSpreadMs, cdRateError * 100.0);
        EXPECT_GE(cdTrustedMs, CBoardClock::cuiTrustAfterMs);
        EXPECT_LE(cdTrustedMs, CBoardClock::cuiTrustAfterMs + 25.0 * c.dReadEveryMs);
        EXPECT_LE(cdFirstSpreadMs, c.dFirstSpreadMs);
        EXPECT_LE(cdSpreadMs, c.dSpreadMs);
        EXPECT_NEAR(cdRateError, 0.0, 0.0001);
    }
}

// The tick passes 2^32 and starts again from 0, the operation's clock and the reading count wrap
// as well: nothing of it shows.
TEST(BoardClock, ATickThatWrapsGoesOnCounting) {
    SRig rig;
    rig.fcnTick = [](double t) {
        return static_cast<uint32_t>(std::fmod(4294967296.0 - 30000.0 + t, 4294967296.0));
    };
    rig.uiSeen0 = 4294967295u - 40000u;
    rig.uiReading0 = 65000;
    rig.fcnReplyLateMs = UniformMs(30.0, 130.0);
    CBoardClock clock;
    const SRun r = Look(rig, clock);
    EXPECT_LE(TrustedFromMs(r, 0.0), 22000.0);
    EXPECT_LE(LargestSpreadMs(r, 20000.0), 25.0);
    EXPECT_LE(LargestSpreadMs(r, 60000.0), 5.0);
}

// A board silent for 5 s leaves its last reading in the record, seen again at every look: that is
// no reading, and the tick of its next one agrees with the clock.
TEST(BoardClock, ASilentBoardsReadingSeenAgainIsNoNewReading) {
    SRig rig;
    rig.dSilentFromMs = 30000.0;
    rig.dSilentMs = 5000.0;
    CBoardClock clock;
    const SRun r = Look(rig, clock);
    EXPECT_LE(TrustedFromMs(r, 0.0), 20200.0);
    EXPECT_LE(LargestSpreadMs(r, 20000.0), 10.0);
}

// Ticks that do not advance with the clock: the reading that shows it has no moment, nor does any
// until 20 s of readings agree again; then every moment is right again. A tick that never moves is
// never trusted. (A jump by less than 0.1 s, back by less than the readings seen lie apart or ahead,
// is a change of the replies' lateness as far as the readings show: it is taken so.)
TEST(BoardClock, ATickThatDoesNotAdvanceWithTheClockIsNotTrustedUntilItAgreesAgain) {
    const auto Tick = [](double d) { return static_cast<uint32_t>(d); };
    const struct {
        const char *cszCase;
        std::function<uint32_t(double)> fcnTick;
        double dAgreesFromMs;    // it advances with the clock again from then (-1: never)
        double dNoticedWithinMs; // after it went wrong at 40 s
    } aCases[] = {
        {"the board restarted at 40 s", [&](double t) { return Tick(t < 40000.0 ? t + 5e6 : t - 40000.0); },
         40000.0, 300.0},
        {"restarted at 40 s to a tick past the one before, 0.5 s on",
         [&](double t) { return Tick(t < 40000.0 ? t : t - 40000.0 + 40500.0); }, 40000.0, 600.0},
        {"jumped back 0.5 s at 40 s", [&](double t) { return Tick(t < 40000.0 ? t : t - 500.0); }, 40000.0,
         300.0},
        {"jumped ahead 1 s at 40 s", [&](double t) { return Tick(t < 40000.0 ? t : t + 1000.0); }, 40000.0,
         300.0},
        {"stood from 40 s to 45 s",
         [&](double t) {
             return Tick(t < 40000.0 ? t : t < 45000.0 ? 40000.0 : t - 5000.0);
         },
         45000.0, 600.0},
        {"ran at half speed from 40 s to 50 s",
         [&](double t) {
             return Tick(t < 40000.0 ? t : t < 50000.0 ? 40000.0 + (t - 40000.0) / 2 : t - 5000.0);
         },
         50000.0, 1200.0},
        {"stood from 40 s on", [&](double t) { return Tick(std::min(t, 40000.0)); }, -1.0, 600.0},
    };
    for (const auto &c : aCases) {
        SCOPED_TRACE(c.cszCase);
        SRig rig;
        rig.fcnTick = c.fcnTick;
        rig.fcnReplyLateMs = UniformMs(30.0, 130.0);
        rig.dSeconds = 130.0;
        CBoardClock clock;
        const SRun r = Look(rig, clock);
        // Trusted until it went wrong, then not within the time to notice.
        double dNoticedMs = -1.0;
        for (const SLook &cLook : r.vLooks) {
            if (cLook.dAtMs >= 20500.0 && cLook.dMadeMs < 40000.0) {
                EXPECT_TRUE(cLook.ouiMadeAtMs) << cLook.dAtMs;
            }
            if (cLook.dMadeMs >= 40000.0 && !cLook.ouiMadeAtMs && dNoticedMs < 0.0)
                dNoticedMs = cLook.dAtMs;
        }
        ASSERT_GE(dNoticedMs, 0.0);
        printf("%s: noticed after %.0f ms", c.cszCase, dNoticedMs - 40000.0);
        EXPECT_LE(dNoticedMs - 40000.0, c.dNoticedWithinMs);
        if (c.dAgreesFromMs < 0.0) {
            printf(", never trusted again\n");
            EXPECT_EQ(TrustedFromMs(r, dNoticedMs), -1.0);
            continue;
        }
        const double cdTrustedMs = TrustedFromMs(r, dNoticedMs);
        printf(", trusted again from %.1f s\n", cdTrustedMs / 1000.0);
        EXPECT_GE(cdTrustedMs, c.dAgreesFromMs + CBoardClock::cuiTrustAfterMs);
        EXPECT_LE(cdTrustedMs, c.dAgreesFromMs + CBoardClock::cuiTrustAfterMs + 2000.0);
        EXPECT_LE(LargestSpreadMs(r, cdTrustedMs), 25.0);
        EXPECT_LE(LargestSpreadMs(r, cdTrustedMs + 40000.0), 5.0);
    }
}

// A tick that never moves is never trusted; nor is one that stands still for as long as the stretch
// needs, whatever the readings.
TEST(BoardClock, ATickThatNeverMovesIsNeverTrusted) {
    SRig rig;
    rig.fcnTick = [](double) { return 0u; };
    CBoardClock clock;
    const SRun r = Look(rig, clock);
    EXPECT_EQ(TrustedFromMs(r, 0.0), -1.0);
    EXPECT_FALSE(clock.TicksPerSecond());
}

// A reading the looks skipped lies between the two seen on either side of it by the counts, which
// wrap; one that does not lie after the first and not after the second has no moment there.
TEST(BoardClock, ASkippedReadingLiesBetweenTheReadingsSeenByTheCounts) {
    CBoardClock clock;
    // A board that reads every 50 ms (ticks in ms), seen every 100 ms: every other count.
    for (uint32_t i = 0; i <= 300; ++i)
        clock.Note(static_cast<uint16_t>(65000u + 2u * i), 7000u + 100u * i, 500u + 100u * i + 3u);
    const std::optional<CBoardClock::SLine> coLine = clock.Line();
    ASSERT_TRUE(coLine);
    const uint32_t cuiMs = *clock.MadeAtMs(7000u + 100u * 300u, *coLine); // the last one seen
    const uint16_t cuiLast = static_cast<uint16_t>(65000u + 600u);        // 64 after the wrap
    const uint32_t cuiLastTick = 7000u + 100u * 300u;
    const struct {
        uint16_t uiCount;
        uint16_t uiBefore;
        uint32_t uiBeforeTick;
        std::optional<int32_t> oiMs; // from the last one's moment
        double dApartMs;
    } aCases[] = {
        {static_cast<uint16_t>(cuiLast - 1), static_cast<uint16_t>(cuiLast - 2), cuiLastTick - 100u, -50,
         50.0},
        {cuiLast, static_cast<uint16_t>(cuiLast - 2), cuiLastTick - 100u, 0, 50.0},
        {static_cast<uint16_t>(cuiLast - 3), static_cast<uint16_t>(cuiLast - 6), cuiLastTick - 900u, -450,
         150.0},
        {static_cast<uint16_t>(cuiLast - 2), static_cast<uint16_t>(cuiLast - 2), cuiLastTick - 100u,
         std::nullopt, 0.0},
        {static_cast<uint16_t>(cuiLast + 1), static_cast<uint16_t>(cuiLast - 2), cuiLastTick - 100u,
         std::nullopt, 0.0},
        {cuiLast, cuiLast, cuiLastTick, std::nullopt, 0.0},
    };
    for (const auto &c : aCases) {
        SCOPED_TRACE(c.uiCount);
        const std::optional<CBoardClock::SBetween> co =
            clock.MadeBetween(c.uiCount, c.uiBefore, c.uiBeforeTick, cuiLast, cuiLastTick, *coLine);
        ASSERT_EQ(co.has_value(), c.oiMs.has_value());
        if (!co)
            continue;
        EXPECT_EQ(static_cast<int32_t>(co->uiMadeAtMs - cuiMs), *c.oiMs);
        EXPECT_DOUBLE_EQ(co->dApartMs, c.dApartMs);
    }
}

namespace {

// A clock trusted on 30 s of readings 50 ms apart, made at op - 1000 on the board's ms tick and
// seen iLateMs or later after they were made: it maps a tick to tick + 1000 + iLateMs.
void Feed(CBoardClock &rClock, uint32_t uiLateMs) {
    for (uint32_t k = 0; k <= 600; ++k)
        rClock.Note(static_cast<uint16_t>(k), 50u * k, 1000u + 50u * k + uiLateMs + (k % 3) * 7u);
}

SPressureReading Reading(uint16_t uiCount, uint32_t uiMadeOpMs, uint16_t uiValvesTakenAt) {
    SPressureReading c;
    c.uiReading = uiCount;
    c.uiValvesTakenAt = uiValvesTakenAt;
    c.ulTick = uiMadeOpMs - 1000u;
    return c;
}

} // namespace

// A measuring step's second 0: about the moment the board took the valves, in the frame of its
// readings (the board's moment plus the least lateness), whether the board answers at once, gives
// its status replies late, or answers everything late. The board made the reading before the
// valves at 31000 (op ms); the step began at 31050; its valve command went out when the hardware
// process had that reading's reply; the hardware process asked for the next reading once the
// valves were acknowledged. The looks saw each a few ms after it came.
TEST(BoardClock, AStepBeginsWhenTheBoardTookItsValves) {
    const struct {
        const char *cszCase;
        uint32_t uiLateMs;    // the least lateness of a status reply
        uint32_t uiStoredMs;  // the reading before, stored (and the valves sent no sooner)
        uint32_t uiValvesMs;  // the board took them (op ms)
        uint32_t uiAckSeenMs; // the valves seen taken
        std::vector<std::pair<uint16_t, uint32_t>> vFirstMade; // the readings after: counts, made (op ms)
        bool fValvesSent;
        uint32_t uiMaxErrorMs;
    } aCases[] = {
        {"a prompt board", 1, 31001, 31050, 31055, {{101, 31052}}, true, 5},
        {"status replies late, acknowledgements at once", 30, 31080, 31080, 31085, {{101, 31082}}, true, 5},
        {"every answer 120 ms late", 120, 31120, 31120, 31245, {{101, 31240}}, true, 5},
        // The poll after the command comes early: the count puts it half a poll late at most.
        {"a prompt board, the first reading skipped", 1, 31001, 31050, 31055, {{102, 31102}}, true, 25},
        {"a reply missed after the valves", 1, 31001, 31050, 31055, {{101, 32053}}, true, 10},
    };
    for (const auto &c : aCases) {
        SCOPED_TRACE(c.cszCase);
        CBoardClock clock;
        Feed(clock, c.uiLateMs);
        const std::optional<CBoardClock::SLine> coLine = clock.Line();
        ASSERT_TRUE(coLine);
        CBoardClock::SStepStart s;
        s.uiFromMs = 31050;
        s.fValvesSent = c.fValvesSent;
        s.ouiValvesSeenMs = c.uiAckSeenMs;
        s.vCountSeenMs = {{100, std::max(31050u, c.uiStoredMs + 4)}};
        const SPressureReading cBefore = Reading(100, 31000, 98);
        const SPressureReading cFirst = Reading(c.vFirstMade[0].first, c.vFirstMade[0].second, 100);
        const std::optional<uint32_t> couiMs = clock.StepStartMs(*coLine, cFirst, cBefore, 99, s);
        ASSERT_TRUE(couiMs);
        // In the readings' frame: the board's moment plus the least lateness.
        const int32_t ciErrorMs = static_cast<int32_t>(*couiMs - (c.uiValvesMs + c.uiLateMs));
        printf("%s: %+d ms\n", c.cszCase, ciErrorMs);
        EXPECT_GE(ciErrorMs, -5);
        EXPECT_LE(ciErrorMs, static_cast<int32_t>(c.uiMaxErrorMs));
    }
}

// P1's step sent no valves (the board had them from the fill): its second 0 is the board's first
// reading after the mark. A line from before a contradiction maps nothing.
TEST(BoardClock, AStepThatSentNoValvesBeginsAtTheFirstReadingAfterItsMark) {
    CBoardClock clock;
    Feed(clock, 1);
    const CBoardClock::SLine cLine = *clock.Line();
    CBoardClock::SStepStart s;
    s.uiFromMs = 31050;
    s.ouiValvesSeenMs = 31050;
    const std::optional<uint32_t> couiMs =
        clock.StepStartMs(cLine, Reading(101, 31070, 20), Reading(100, 31000, 20), 100, s);
    ASSERT_TRUE(couiMs);
    EXPECT_EQ(*couiMs, 31071u);
    clock.Note(601, 0u, 1000u + 50u * 601u); // the board restarted
    EXPECT_FALSE(clock.StepStartMs(cLine, Reading(101, 31070, 20), Reading(100, 31000, 20), 100, s));
}
