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
    // One reply late: that of the first reading made from then on (-1: none) comes so late; the
    // hardware process polls again once it came.
    double dLateReplyAtMs = -1.0;
    double dLateReplyMs = 0.0;
    // From then on (-1: never) until dLaterToMs every reply comes so much later.
    double dLaterFromMs = -1.0;
    double dLaterToMs = 1e12;
    double dLaterByMs = 0.0;
    uint32_t uiSeed = 1;
    bool fWindows = true; // follow the windows of 10 s (SRun::vWindows)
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
    bool fLateReplied = false;
    for (double t = 0.0; t < c.dSeconds * 1000.0;) {
        if (c.dSilentFromMs >= 0.0 && t >= c.dSilentFromMs && t < c.dSilentFromMs + c.dSilentMs) {
            t = c.dSilentFromMs + c.dSilentMs;
            continue;
        }
        double dLate = c.fcnReplyLateMs ? c.fcnReplyLateMs(gen) : 1.0;
        if (c.dLaterFromMs >= 0.0 && t >= c.dLaterFromMs && t < c.dLaterToMs)
            dLate += c.dLaterByMs;
        if (c.dLateReplyAtMs >= 0.0 && t >= c.dLateReplyAtMs && !fLateReplied) {
            dLate = c.dLateReplyMs;
            fLateReplied = true;
        }
        dStoredMs = std::max(dStoredMs, t + dLate);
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
        if (!c.fWindows)
            continue;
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
// never trusted. A tick at half speed is caught once a span of readings all lie behind it. (A jump
// ahead by less than the line's error, or behind by less than the board's own spans vary, is a
// change of the replies' lateness as far as the readings show: it is taken so.)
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
         50000.0, 2000.0},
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

namespace {

// The boards the operation meets: readings 50 ms apart answered at once; the same with every reply
// 30-130 ms late; and those polled every 100 ms only (a slower computer), a share of the looks late.
struct SBoard {
    const char *cszBoard;
    double dReadEveryMs;
    double dLateLowMs; // each reply late by a random span from this to dLateHighMs; 0: at once
    double dLateHighMs;
    double dLateLooks;
};
constexpr SBoard ccPrompt = {"prompt", 50.0, 0.0, 0.0, 0.0};
constexpr SBoard ccLate = {"replies 30-130 ms late", 50.0, 30.0, 130.0, 0.0};
constexpr SBoard ccSlowLate = {"polled every 100 ms, replies 30-130 ms late, 5 % of the looks late", 100.0,
                               30.0, 130.0, 0.05};

SRig RigOf(const SBoard &c, std::function<uint32_t(double)> fcnTick, double dSeconds, uint32_t uiSeed) {
    SRig rig;
    rig.fcnTick = std::move(fcnTick);
    rig.dReadEveryMs = c.dReadEveryMs;
    if (c.dLateHighMs > 0.0)
        rig.fcnReplyLateMs = UniformMs(c.dLateLowMs, c.dLateHighMs);
    rig.dLateLooks = c.dLateLooks;
    rig.dSeconds = dSeconds;
    rig.uiSeed = uiSeed;
    rig.fWindows = false;
    return rig;
}

// The looks from the first trusted one on that saw a reading without a moment while the one before
// had one: each a contradiction (after one, no reading has a moment for 20 s).
std::vector<double> ContradictionsMs(const SRun &c) {
    std::vector<double> v;
    bool fHad = false;
    for (const SLook &cLook : c.vLooks) {
        if (fHad && !cLook.ouiMadeAtMs)
            v.push_back(cLook.dAtMs);
        fHad = cLook.ouiMadeAtMs.has_value();
    }
    return v;
}

} // namespace

// Faults of the board's tick inside a step, after two calm minutes, each whatever the phase of the
// board's readings and the looks (seeds): a contradiction within the time given, and none before.
// A tick that stands is caught by two readings that share it, or by the readings after it, that
// much behind; one ahead by a reading the line says was made after it was seen; one that counts at
// half rate for 0.4 s (0.2 s behind) by a span of readings all later than the board's spans came.
TEST(BoardClock, ATickThatStandsJumpsOrFallsBehindIsCaughtWithinSeconds) {
    const auto Tick = [](double d) { return static_cast<uint32_t>(777.0 + d); };
    const auto Stands = [&](double dMs) {
        return [=](double t, double f) { return Tick(t < f ? t : t < f + dMs ? f : t - dMs); };
    };
    const auto Ahead = [&](double dMs) {
        return [=](double t, double f) { return Tick(t < f ? t : t + dMs); };
    };
    const auto HalfRate = [&](double dMs) {
        return [=](double t, double f) {
            return Tick(t < f ? t : t < f + 2.0 * dMs ? f + (t - f) / 2.0 : t - dMs);
        };
    };
    const auto Restarts = [&](double t, double f) { return Tick(t < f ? t + 5e6 : t - f); };
    const struct {
        const SBoard &rBoard;
        const char *cszFault;
        std::function<uint32_t(double, double)> fcnTick; // at t, the fault from f
        double dWithinMs;
    } aCases[] = {
        {ccPrompt, "stands 0.2 s", Stands(200.0), 1500.0},
        {ccPrompt, "stands 0.1 s", Stands(100.0), 2500.0},
        {ccPrompt, "jumps 90 ms ahead", Ahead(90.0), 500.0},
        {ccPrompt, "counts at half rate for 0.4 s", HalfRate(200.0), 1500.0},
        {ccPrompt, "restarts", Restarts, 300.0},
        {ccLate, "stands 0.2 s", Stands(200.0), 2000.0},
        {ccLate, "jumps 90 ms ahead", Ahead(90.0), 2500.0},
        {ccLate, "counts at half rate for 0.4 s", HalfRate(200.0), 2000.0},
        {ccLate, "restarts", Restarts, 300.0},
        {ccSlowLate, "stands 0.2 s", Stands(200.0), 3000.0},
        {ccSlowLate, "counts at half rate for 0.4 s", HalfRate(200.0), 3000.0},
        {ccSlowLate, "restarts", Restarts, 500.0},
    };
    for (const auto &c : aCases) {
        SCOPED_TRACE(std::string(c.rBoard.cszBoard) + ": " + c.cszFault);
        printf("%s, tick %s: caught after", c.rBoard.cszBoard, c.cszFault);
        for (uint32_t uiSeed = 1; uiSeed <= 4; ++uiSeed) {
            const double cdFaultMs = 150000.0 + 13.0 * uiSeed;
            const auto fcnTick = c.fcnTick;
            CBoardClock clock;
            const SRun r = Look(RigOf(
                                    c.rBoard, [=](double t) { return fcnTick(t, cdFaultMs); }, 160.0, uiSeed),
                                clock);
            const std::vector<double> cvMs = ContradictionsMs(r);
            if (cvMs.empty()) {
                ADD_FAILURE() << "never caught, seed " << uiSeed;
                printf(" never");
                continue;
            }
            EXPECT_GE(cvMs.front(), cdFaultMs) << "seed " << uiSeed;
            printf(" %.0f", cvMs.front() - cdFaultMs);
            EXPECT_LE(cvMs.front() - cdFaultMs, c.dWithinMs) << "seed " << uiSeed;
        }
        printf(" ms\n");
    }
}

// A good board over half an hour (several seeds): once trusted, no reading loses its moment.
namespace {

struct SGoodBoard {
    const char *cszCase;
    SBoard cBoard;
    std::function<uint32_t(double)> fcnTick;
    double dLateReplyMs; // one reply so late after two minutes; 0: none
};

uint32_t MsTick(double t) { return static_cast<uint32_t>(777.0 + t); }

void ExpectNoContradictionInHalfAnHour(const SGoodBoard &c) {
    SCOPED_TRACE(std::string(c.cBoard.cszBoard) + ", " + c.cszCase);
    for (uint32_t uiSeed = 1; uiSeed <= 3; ++uiSeed) {
        SRig rig = RigOf(c.cBoard, c.fcnTick, 1800.0, uiSeed);
        if (c.dLateReplyMs > 0.0) {
            rig.dLateReplyAtMs = 120000.0 + 37.0 * uiSeed;
            rig.dLateReplyMs = c.dLateReplyMs;
        }
        CBoardClock clock;
        const SRun r = Look(rig, clock);
        const double cdTrustedMs = TrustedFromMs(r, 0.0);
        EXPECT_GE(cdTrustedMs, CBoardClock::cuiTrustAfterMs) << "seed " << uiSeed;
        EXPECT_LE(cdTrustedMs, CBoardClock::cuiTrustAfterMs + 3000.0) << "seed " << uiSeed;
        const std::vector<double> cvMs = ContradictionsMs(r);
        EXPECT_TRUE(cvMs.empty()) << "seed " << uiSeed << ": " << cvMs.size() << ", the first at "
                                  << (cvMs.empty() ? 0.0 : cvMs.front());
    }
}

} // namespace

// A ms tick on prompt and late boards. One test per group, so that each stays well within its time
// on a slow build.
TEST(SlowBoardClock, AMillisecondTickIsNotContradictedInHalfAnHour) {
    for (const SGoodBoard &c :
         {SGoodBoard{"ms tick", ccPrompt, MsTick, 0.0}, SGoodBoard{"ms tick", ccLate, MsTick, 0.0},
          SGoodBoard{"ms tick", ccSlowLate, MsTick, 0.0}})
        ExpectNoContradictionInHalfAnHour(c);
}

// A share of the looks late.
TEST(SlowBoardClock, LateLooksAreNotContradictedInHalfAnHour) {
    const SBoard ccLateLooks = {"polled every 100 ms, replies 30-130 ms late", 100.0, 30.0, 130.0, 0.1};
    for (const SGoodBoard &c :
         {SGoodBoard{"ms tick, 10 % of the looks late", ccLateLooks, MsTick, 0.0},
          SGoodBoard{"ms tick, 2 % of the looks late", {"prompt", 50.0, 0.0, 0.0, 0.02}, MsTick, 0.0}})
        ExpectNoContradictionInHalfAnHour(c);
}

// A tick of 10 ms, one 0.5 % fast, one that passes 2^32.
TEST(SlowBoardClock, ACoarseFastOrWrappingTickIsNotContradictedInHalfAnHour) {
    const auto TenMs = [](double t) { return static_cast<uint32_t>(77.0 + t / 10.0); };
    for (const SGoodBoard &c :
         {SGoodBoard{"10 ms tick", ccLate, TenMs, 0.0}, SGoodBoard{"10 ms tick", ccPrompt, TenMs, 0.0},
          SGoodBoard{"tick 0.5 % fast", ccLate,
                     [](double t) { return static_cast<uint32_t>(777.0 + t * 1.005); }, 0.0},
          SGoodBoard{"tick passing 2^32 after 10 minutes", ccLate,
                     [](double t) {
                         return static_cast<uint32_t>(std::fmod(4294967296.0 - 600000.0 + t, 4294967296.0));
                     },
                     0.0}})
        ExpectNoContradictionInHalfAnHour(c);
}

// One reply that comes late after two calm minutes.
TEST(SlowBoardClock, OneLateReplyIsNotContradictedInHalfAnHour) {
    const SBoard ccLateLooks = {"polled every 100 ms, replies 30-130 ms late", 100.0, 30.0, 130.0, 0.1};
    for (const SGoodBoard &c :
         {SGoodBoard{"ms tick, one reply 1.5 s late", ccLate, MsTick, 1500.0},
          SGoodBoard{"ms tick, one reply 0.4 s late", ccSlowLate, MsTick, 400.0},
          SGoodBoard{"ms tick, 10 % of the looks late, one reply 1 s late", ccLateLooks, MsTick, 1000.0}})
        ExpectNoContradictionInHalfAnHour(c);
}

// A board whose replies come 30-130 ms late, after two calm minutes one 0.4-1.5 s late (the tick
// moved on with it: the hardware process polled again once it came). A step whose first reading
// is that one, or one seen up to 2 s before it: every reading of its 10 s, timed by the line taken
// at the step's first reading (as Equilibrate does), is timed by the tick within 20 ms of when it
// was made, beyond the one offset all share; none falls back to when it was seen.
TEST(BoardClock, ALoneLateReplyIsNoContradiction) {
    for (const double cdLateMs : {400.0, 700.0, 1000.0, 1500.0}) {
        for (uint32_t uiSeed = 1; uiSeed <= 3; ++uiSeed) {
            SCOPED_TRACE(std::to_string(static_cast<int>(cdLateMs)) + " ms late, seed " +
                         std::to_string(uiSeed));
            const double cdAtMs = 120000.0 + 37.0 * uiSeed;
            SRig rig = RigOf(
                ccLate, [](double t) { return static_cast<uint32_t>(777.0 + t); }, 140.0, uiSeed);
            rig.fWindows = true;
            rig.dLateReplyAtMs = cdAtMs;
            rig.dLateReplyMs = cdLateMs;
            CBoardClock clock;
            const SRun r = Look(rig, clock);
            const auto citLate = std::find_if(r.vLooks.begin(), r.vLooks.end(),
                                              [&](const SLook &cLook) { return cLook.dMadeMs >= cdAtMs; });
            ASSERT_NE(citLate, r.vLooks.end());
            // Seen that late: the step's readings came as late as any board's may.
            EXPECT_GE(citLate->dAtMs - citLate->dMadeMs, cdLateMs);
            EXPECT_TRUE(ContradictionsMs(r).empty());
            int iSteps = 0;
            double dSpreadMs = 0.0;
            bool fFromLate = false;
            for (const SWindow &cWindow : r.vWindows) {
                if (cWindow.dFromMs < citLate->dAtMs - 2000.0 || cWindow.dFromMs > citLate->dAtMs)
                    continue;
                ++iSteps;
                fFromLate = fFromLate || cWindow.dFromMs == citLate->dAtMs;
                EXPECT_FALSE(cWindow.fLost) << "the step from " << cWindow.dFromMs;
                EXPECT_LE(cWindow.SpreadMs(), 20.0) << "the step from " << cWindow.dFromMs;
                dSpreadMs = std::max(dSpreadMs, cWindow.SpreadMs());
            }
            EXPECT_TRUE(fFromLate);
            EXPECT_GE(iSteps, 15);
            printf("one reply %.0f ms late, seed %u: %d steps, their readings within %.1f ms\n", cdLateMs,
                   uiSeed, iSteps, dSpreadMs);
        }
    }
}

// A board whose replies all come later from a moment on (a busier board, a slower line), by 60 to
// 200 ms, after two calm minutes: the hardware process polls once each reply came, so its readings
// come further apart, while a tick that fell behind keeps their spacing. No contradiction, and every
// 10 s step about the change is timed by the tick within 20 ms. A prompt board's replies 110 or
// 200 ms later for a minute, then prompt again: the readings come sooner than the line, which the
// later minute tilted, by no more than the replies came later before: no contradiction either.
// Before, the first change was taken for a tick that fell behind, the second for one that jumped
// ahead. (Replies 60 ms later, or on a board whose replies come 30-130 ms late, may still be taken
// for a tick that jumped ahead when they come sooner again: its readings are then timed when seen.)
TEST(BoardClock, RepliesThatAllComeLaterAreNoContradiction) {
    for (const SBoard &cBoard : {ccPrompt, ccLate})
        for (const double cdLaterMs : {60.0, 110.0, 200.0})
            for (uint32_t uiSeed = 1; uiSeed <= 3; ++uiSeed) {
                SCOPED_TRACE(std::string(cBoard.cszBoard) + ", " +
                             std::to_string(static_cast<int>(cdLaterMs)) + " ms later, seed " +
                             std::to_string(uiSeed));
                SRig rig = RigOf(
                    cBoard, [](double t) { return static_cast<uint32_t>(777.0 + t); }, 140.0, uiSeed);
                rig.dLaterFromMs = 120000.0 + 37.0 * uiSeed;
                rig.dLaterByMs = cdLaterMs;
                for (const double cdForMs : {1e12, 65000.0, 80000.0}) {
                    const bool cfForGood = cdForMs > 1e9;
                    if (!cfForGood && (cBoard.dLateHighMs > 0.0 || cdLaterMs < 100.0))
                        continue;
                    SCOPED_TRACE(cfForGood ? "for good" : "for " + std::to_string(cdForMs / 1000.0) + " s");
                    SRig rigCase = rig;
                    rigCase.dSeconds = cfForGood ? 140.0 : 220.0;
                    rigCase.dLaterToMs = rig.dLaterFromMs + cdForMs;
                    CBoardClock clock;
                    const SRun r = Look(rigCase, clock);
                    EXPECT_TRUE(ContradictionsMs(r).empty());
                    for (const SWindow &cWindow : r.vWindows)
                        for (const double cdChangeMs : {rigCase.dLaterFromMs, rigCase.dLaterToMs})
                            if (cWindow.dFromMs >= cdChangeMs - 10000.0 && cWindow.dFromMs <= cdChangeMs) {
                                EXPECT_FALSE(cWindow.fLost) << "the step from " << cWindow.dFromMs;
                                EXPECT_LE(cWindow.SpreadMs(), 20.0) << "the step from " << cWindow.dFromMs;
                            }
                }
            }
}

// Two of the board's readings cannot share a tick that is fine against how far apart they come:
// where every reading of the stretch lay 20 ticks or more after the one before, the second of two
// with one tick is a contradiction at once. Where a tick is coarser (the simulator's 10 ms periods,
// which also writes a reading for each request), readings may share it: no contradiction.
TEST(BoardClock, TwoReadingsOfOneTickAreAContradictionWhereTheTickIsFine) {
    const struct {
        const char *cszCase;
        uint32_t uiTicksApart; // a reading's ticks after the one before, counts 1 apart
        uint32_t uiMsApart;
        uint32_t uiSharedEvery; // every so many readings, one shares the tick before it; 0: none
        bool fContradicted;
    } aCases[] = {
        {"ms tick, readings 50 ms apart", 50u, 50u, 0u, true},
        {"ms tick, readings 20 ms apart", 20u, 20u, 0u, true},
        {"ms tick, readings 19 ms apart", 19u, 19u, 0u, false},
        {"10 ms tick, readings 10 ms apart", 1u, 10u, 0u, false},
        {"10 ms tick, readings 100 ms apart, now and then two for one tick", 10u, 100u, 37u, false},
    };
    for (const auto &c : aCases) {
        SCOPED_TRACE(c.cszCase);
        CBoardClock clock;
        uint32_t uiTick = 1000u;
        uint32_t uiSeenMs = 5000u;
        uint16_t uiCount = 0;
        for (; uiSeenMs < 5000u + 40000u; uiSeenMs += c.uiMsApart) {
            clock.Note(uiCount++, uiTick, uiSeenMs + 3u);
            uiTick += c.uiSharedEvery != 0u && uiCount % c.uiSharedEvery == 0u ? 0u : c.uiTicksApart;
        }
        ASSERT_TRUE(clock.IsTrusted());
        // The tick stands: another count with the last one's tick.
        clock.Note(uiCount++, uiTick - c.uiTicksApart, uiSeenMs + 3u);
        EXPECT_EQ(clock.IsTrusted(), !c.fContradicted);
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
