// The grid sampler on tables of reading times: a pressure rising 0.3 psi a second, so that every
// sample, interpolated or not, is the pressure at its moment, and the window's value and rate are
// those of the line whenever its readings come.
#include "operations/gridsampler.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <random>
#include <vector>

using NOperation::CGridSampler;

namespace {

double Line(uint32_t uiMs) { return 20.0 + 0.3 * uiMs / 1000.0; }

// Readings every uiEveryMs from uiFromMs up to uiToMs, but none within the hole.
std::vector<uint32_t> Times(uint32_t uiFromMs, uint32_t uiEveryMs, uint32_t uiToMs, uint32_t uiHoleFrom = 0,
                            uint32_t uiHoleTo = 0) {
    std::vector<uint32_t> v;
    for (uint32_t ui = uiFromMs; ui <= uiToMs; ui += uiEveryMs)
        if (ui < uiHoleFrom || ui >= uiHoleTo)
            v.push_back(ui);
    return v;
}

// The pressure after an expansion from 33.7 psia: a first-order approach of about a second behind a
// quick part in the first half second (the gauge's own small volume).
double Settling(uint32_t uiMs) {
    const double t = uiMs / 1000.0;
    return 24.45 + 9.75 * std::exp(-1.05 * t) - 0.5 * std::exp(-20.0 * t);
}

} // namespace

TEST(GridSampler, AFullWindowOfWholeSecondsWheneverTheReadingsCome) {
    const struct {
        const char *cszCase;
        std::vector<uint32_t> vuiTimes;
        int iFullAt;           // the grid second that fills the window
        uint32_t uiFilledByMs; // the reading that gave it
    } aCases[] = {
        {"prompt, 0.1 s apart", Times(100, 100, 20000), 9, 9000},
        {"from the step's start", Times(0, 100, 20000), 8, 8000},
        {"1.2 s apart", Times(600, 1200, 20000), 9, 9000},
        {"2 s apart", Times(500, 2000, 20000), 9, 10500},
        {"a 4 s hole at the window's end", Times(100, 100, 20000, 5100, 9100), 9, 9100},
        {"a 4 s hole inside the window", Times(100, 100, 20000, 3100, 7100), 9, 9000},
        {"the first reading late", Times(4300, 100, 20000), 13, 13000},
    };
    for (const auto &c : aCases) {
        SCOPED_TRACE(c.cszCase);
        CGridSampler grid(9);
        std::optional<int> oiFullAt;
        uint32_t uiFilledBy = 0;
        for (uint32_t ui : c.vuiTimes) {
            grid.AddReading(ui, Line(ui));
            while (const std::optional<CGridSampler::SSample> os = grid.NextSample()) {
                EXPECT_EQ(os->uiAtMs, static_cast<uint32_t>(os->iSecond) * 1000u);
                EXPECT_NEAR(os->dPressure, Line(os->uiAtMs), 1e-12) << "second " << os->iSecond;
                if (grid.IsFull() && !oiFullAt) {
                    oiFullAt = os->iSecond;
                    uiFilledBy = ui;
                    EXPECT_NEAR(grid.Smoother().Smooth(), Line((os->iSecond - 4) * 1000u), 1e-9);
                    EXPECT_NEAR(grid.Smoother().Deriv1(), 0.3, 1e-9);
                }
            }
        }
        ASSERT_TRUE(oiFullAt.has_value());
        EXPECT_EQ(*oiFullAt, c.iFullAt);
        EXPECT_EQ(uiFilledBy, c.uiFilledByMs);
    }
}

// Readings 8 s apart (a board that answers one frame in three): the seconds between them count
// where the pressure stood still across them, so that any pressure between the two readings moves
// the value by at most cdPinnedPsi (the weights of seconds 9 to 15 in the window's centre add up to
// 273/231), and not where it moved.
TEST(GridSampler, AGapAcrossWhichThePressureStoodStillPinsItsSeconds) {
    for (const double cdRise : {0.0, 0.0015, 0.002}) {
        SCOPED_TRACE(cdRise);
        CGridSampler grid(9);
        for (uint32_t ui = 0; ui <= 16000u; ui += 8000u) {
            grid.AddReading(ui, 14.7 + cdRise * ui / 8000.0);
            while (grid.NextSample()) {
            }
        }
        ASSERT_TRUE(grid.IsFull());
        const std::optional<double> cod = grid.CentreValue();
        EXPECT_EQ(cod.has_value(), cdRise * 273.0 / 231.0 <= CGridSampler::cdPinnedPsi);
        if (cod) {
            EXPECT_NEAR(*cod, 14.7 + cdRise * 1.5, 1e-12);
        }
    }
}

// A moment after the latest reading waits for the next; one before the first is no sample, also
// after the grid starts again, and no reading from before the restart is taken.
TEST(GridSampler, WaitsForTheNextReadingAndStartsAgainWithoutTheOlder) {
    CGridSampler grid(5);
    grid.AddReading(300, 10.0);
    EXPECT_FALSE(grid.NextSample()) << "second 1 lies after the only reading";
    grid.AddReading(2300, 12.0);
    const std::optional<CGridSampler::SSample> os1 = grid.NextSample();
    ASSERT_TRUE(os1);
    EXPECT_EQ(os1->iSecond, 1);
    EXPECT_DOUBLE_EQ(os1->dPressure, 10.7);
    ASSERT_TRUE(grid.NextSample());
    EXPECT_FALSE(grid.NextSample());

    grid.Restart(2500, 12.0);
    EXPECT_FALSE(grid.IsFull());
    grid.AddReading(2600, 30.0);
    grid.AddReading(3600, 31.0);
    const std::optional<CGridSampler::SSample> os2 = grid.NextSample();
    ASSERT_TRUE(os2);
    EXPECT_EQ(os2->iSecond, 1);
    EXPECT_EQ(os2->uiAtMs, 3500u);
    EXPECT_DOUBLE_EQ(os2->dPressure, 30.9);
    EXPECT_FALSE(grid.NextSample());
}

// The value at the centre of the window when the step's first reading came within it (the board
// silent from the moment it took the valves): its first seconds are taken from the approach its
// readings follow, so the value is the full window's; nothing with fewer than half the samples.
TEST(GridSampler, TheCentreOfAWindowWhoseFirstSecondsCameBeforeTheStepsFirstReading) {
    const auto Curve = [](uint32_t uiMs) { return 21.0 + 2.0 * std::exp(-0.5 * uiMs / 1000.0); };
    const auto ValueAtNine = [&](uint32_t uiFirstMs) {
        CGridSampler grid(9);
        grid.Restart(0, Curve(0));
        std::optional<double> od;
        for (uint32_t ui = uiFirstMs; ui <= 9000u; ui += 100u) {
            grid.AddReading(ui, Curve(ui));
            while (const std::optional<CGridSampler::SSample> os = grid.NextSample()) {
                if (os->iSecond == 9)
                    od = grid.CentreValue();
            }
        }
        return od;
    };
    const std::optional<double> codFull = ValueAtNine(100);
    ASSERT_TRUE(codFull);
    const struct {
        const char *cszCase;
        uint32_t uiFirstMs; // the step's first reading
        bool fValue;
    } aCases[] = {
        {"first reading at 2.5 s: seven of nine", 2500, true},
        {"first reading at 4.5 s: five of nine", 4500, true},
        {"first reading at 5.5 s: four of nine", 5500, false},
    };
    for (const auto &c : aCases) {
        SCOPED_TRACE(c.cszCase);
        const std::optional<double> od = ValueAtNine(c.uiFirstMs);
        EXPECT_EQ(od.has_value(), c.fValue);
        if (od) {
            EXPECT_NEAR(*od, *codFull, 1e-7);
        }
    }
}

// A silence of up to 4 s while the gas still settles fast (a first-order approach of about a
// second, behind a quick part in the first half second that is the gauge's own small volume): the
// value at the centre of the window of seconds 2 to 10 is the undisturbed one, also when the board
// fell silent before the step's first reading. A straight line across the silence missed it by up
// to 0.2 psi, the quadratic fit of the samples present by 0.06 psi, and readings of the quick part
// taken into the approach by 0.003 psi.
TEST(GridSampler, TheCentreOfAWindowBridgedAcrossASilenceIsTheUndisturbedOne) {
    const auto ValueAtTen = [&](uint32_t uiHoleFrom, uint32_t uiHoleTo) {
        CGridSampler grid(9);
        grid.Restart(0, Settling(0));
        std::optional<double> od;
        for (uint32_t ui : Times(0, 100, 12000, uiHoleFrom, uiHoleTo)) {
            grid.AddReading(ui, Settling(ui));
            while (const std::optional<CGridSampler::SSample> os = grid.NextSample()) {
                if (os->iSecond == 10)
                    od = grid.CentreValue();
            }
        }
        return od;
    };
    const std::optional<double> codUndisturbed = ValueAtTen(0, 0);
    ASSERT_TRUE(codUndisturbed);
    const struct {
        const char *cszCase;
        uint32_t uiHoleFrom;
        uint32_t uiHoleTo;
    } aCases[] = {
        {"2.5 s from the first reading", 100, 2600},
        {"3.9 s from the first reading", 100, 4000},
        {"2.5 s before the first reading", 0, 2600},
        {"3.9 s before the first reading", 0, 4000},
        {"4 s from 1 s", 1000, 5000},
        {"2 s at 3 s", 3000, 5000},
        {"1 s inside", 8000, 9100},
        {"4 s across the window's end", 7100, 11000},
    };
    for (const auto &c : aCases) {
        SCOPED_TRACE(c.cszCase);
        const std::optional<double> od = ValueAtTen(c.uiHoleFrom, c.uiHoleTo);
        ASSERT_TRUE(od);
        printf("%s: %.7f against %.7f\n", c.cszCase, *od, *codUndisturbed);
        EXPECT_NEAR(*od, *codUndisturbed, 1e-5);
    }
}

// Readings that follow no approach (a steady pressure with the board's noise) fill no second from
// one: across a 2 s silence the straight line stands, and the value is the smoothed window's.
TEST(GridSampler, ReadingsThatFollowNoApproachLeaveTheStraightLine) {
    CGridSampler grid(9);
    std::optional<double> od;
    std::optional<double> odSmoothed;
    for (uint32_t ui : Times(0, 100, 12000, 3000, 5000)) {
        grid.AddReading(ui, 24.45 + ((ui / 100u) % 2u ? 0.001 : -0.001));
        while (const std::optional<CGridSampler::SSample> os = grid.NextSample()) {
            if (os->iSecond == 10) {
                od = grid.CentreValue();
                odSmoothed = grid.Smoother().Smooth();
            }
        }
    }
    ASSERT_TRUE(od && odSmoothed);
    EXPECT_NEAR(*od, *odSmoothed, 1e-12);
}

// The board silent from the step's start to its first reading at 2.5, 3.5 or 4.5 s: the window's
// seconds before that reading come from the approach that the readings after it follow, and the
// value at the centre, at second 9 (a fixed interval shorter than the window) or 10, is the
// undisturbed one (the board's readings every 0.1 s from the start) within cdPinnedPsi, or none.
// Exact first-order readings and a steady pressure give it; noise of 0.001 psi, the first reading
// off by 0.01 or 0.05 psi (one disturbed reading), and a curve with a second, slower part either
// give it within that or are refused. Once, each was extrapolated from the one fit, R² its only
// check: the first reading 0.01 psi off at 4.5 s moved the value at second 9 by -0.112 psi, 0.05 psi
// off at 3.5 s by -0.179, the two-part curve by up to +0.126 (+0.037 at second 10), the noise by up
// to +0.0055; and while the fits over a shorter and a longer span had only to agree with the one
// fitted, the two-part curve from 2.5 s counted 0.0024 psi off at second 10.
TEST(GridSampler, TheSecondsBeforeTheStepsFirstReadingArePinnedByTheReadingsAfterItOrRefused) {
    const struct {
        const char *cszCurve;
        std::function<double(uint32_t)> fcnCurve;
        bool fExactGiven; // its exact readings give the value
    } aCurves[] = {
        {"first-order", Settling, true},
        {"two-part", [](uint32_t ui) { return Settling(ui) + 0.3 * std::exp(-0.2 * ui / 1000.0); }, false},
        {"steady", [](uint32_t) { return 34.2; }, true},
    };
    const struct {
        const char *cszCase;
        double dNoise;    // uniform, psi
        double dFirstOff; // the first reading's disturbance, psi
    } aDisturbances[] = {
        {"exact", 0.0, 0.0},
        {"noise 0.001", 0.001, 0.0},
        {"first reading 0.01 off", 0.0, 0.01},
        {"first reading 0.05 off", 0.0, 0.05},
    };
    // The value at second iEnd from readings every 100 ms from uiFirstMs, the step started from the
    // curve's pressure at 0.
    const auto ValueAt = [](const std::function<double(uint32_t)> &fcnCurve, int iEnd, uint32_t uiFirstMs,
                            double dNoise, double dFirstOff) {
        CGridSampler grid(9);
        grid.Restart(0, fcnCurve(0));
        std::mt19937 gen(7);
        std::uniform_real_distribution<double> noise(-1.0, 1.0);
        std::optional<double> od;
        for (uint32_t ui : Times(uiFirstMs, 100, static_cast<uint32_t>(iEnd) * 1000u + 100u)) {
            grid.AddReading(ui, fcnCurve(ui) + dNoise * noise(gen) + (ui == uiFirstMs ? dFirstOff : 0.0));
            while (const std::optional<CGridSampler::SSample> os = grid.NextSample()) {
                if (os->iSecond == iEnd)
                    od = grid.CentreValue();
            }
        }
        return od;
    };
    for (const auto &cCurve : aCurves) {
        for (const int ciEnd : {9, 10}) {
            const std::optional<double> codUndisturbed = ValueAt(cCurve.fcnCurve, ciEnd, 0, 0.0, 0.0);
            ASSERT_TRUE(codUndisturbed);
            for (const uint32_t cuiFirstMs : {2500u, 3500u, 4500u}) {
                for (const auto &c : aDisturbances) {
                    SCOPED_TRACE(::testing::Message()
                                 << cCurve.cszCurve << " to second " << ciEnd << ", first reading at "
                                 << cuiFirstMs << " ms, " << c.cszCase);
                    const std::optional<double> od =
                        ValueAt(cCurve.fcnCurve, ciEnd, cuiFirstMs, c.dNoise, c.dFirstOff);
                    if (od)
                        printf("%s, second %d, first reading at %u ms, %s: off by %+.5f psi\n",
                               cCurve.cszCurve, ciEnd, cuiFirstMs, c.cszCase, *od - *codUndisturbed);
                    else
                        printf("%s, second %d, first reading at %u ms, %s: refused\n", cCurve.cszCurve, ciEnd,
                               cuiFirstMs, c.cszCase);
                    if (cCurve.fExactGiven && c.dNoise == 0.0 && c.dFirstOff == 0.0) {
                        ASSERT_TRUE(od);
                        EXPECT_NEAR(*od, *codUndisturbed, 1e-5);
                    } else if (od) {
                        EXPECT_NEAR(*od, *codUndisturbed, CGridSampler::cdPinnedPsi);
                    }
                }
            }
        }
    }
}

// A slow board (a reading every 2 s, too few to fit an approach to) whose first reading of the
// step came 1.9 s after its valves: the window's second 1 lies anywhere between the pressure the
// step started from and that reading. After an expansion from 33.7 psia that is no measurement and
// the value at second 9 is refused; where the step started from the pressure of its readings (a
// settled chamber) the value is theirs. Before, second 1 lay on the straight line between the two
// pressures, 1.67 psi above the gas, and the value was 24.2449 psia against the 24.3353 that
// readings every 0.1 s give.
TEST(GridSampler, ASlowBoardsFirstReadingAfterAnExpansionPinsNoSecondBeforeIt) {
    const struct {
        const char *cszCase;
        double dFrom; // the pressure the step started from
        std::function<double(uint32_t)> fcnCurve;
        bool fValue;
    } aCases[] = {
        {"after an expansion", 33.7, Settling, false},
        {"settled", 24.45, [](uint32_t) { return 24.45; }, true},
    };
    for (const auto &c : aCases) {
        SCOPED_TRACE(c.cszCase);
        CGridSampler grid(9);
        grid.Restart(0, c.dFrom);
        std::optional<double> od;
        for (uint32_t ui : Times(1900, 2000, 9900)) {
            grid.AddReading(ui, c.fcnCurve(ui));
            while (const std::optional<CGridSampler::SSample> os = grid.NextSample()) {
                if (os->iSecond == 9)
                    od = grid.CentreValue();
            }
        }
        if (od)
            printf("%s: %.5f psia\n", c.cszCase, *od);
        EXPECT_EQ(od.has_value(), c.fValue);
        if (od) {
            EXPECT_NEAR(*od, 24.45, 1e-9);
        }
    }
}

// Readings from 4.5 s on an approach that passes 27.86 psia at second 1, the step having started
// from 26.0: no gas that settles towards them was there, so the approach is not this gas's and the
// value at second 9 is refused. Before, second 1 was clamped to 26.0 and the value counted.
TEST(GridSampler, AnApproachBeyondThePressureTheStepStartedFromRefusesTheValue) {
    const auto Approach = [](uint32_t uiMs) { return 24.45 + 9.75 * std::exp(-1.05 * uiMs / 1000.0); };
    CGridSampler grid(9);
    grid.Restart(0, 26.0);
    std::optional<double> od;
    for (uint32_t ui : Times(4500, 100, 9100)) {
        grid.AddReading(ui, Approach(ui));
        while (const std::optional<CGridSampler::SSample> os = grid.NextSample()) {
            if (os->iSecond == 9)
                od = grid.CentreValue();
        }
    }
    EXPECT_FALSE(od) << *od;
}

namespace {

// The value asked as the equilibration asks it: the step started at 0 from dFrom, its readings
// added as they come, the value at the sample of second iEnd (a fixed interval's max(interval, 9)).
// None when the readings never reach it or the value is refused.
struct SValue {
    bool fReached = false;
    std::optional<double> od;
};
SValue ValueAsAsked(double dFrom, const std::function<double(uint32_t)> &fcnReading,
                    const std::vector<uint32_t> &cvuiTimes, int iEnd) {
    CGridSampler grid(9);
    grid.Restart(0, dFrom);
    for (uint32_t ui : cvuiTimes) {
        grid.AddReading(ui, fcnReading(ui));
        while (const std::optional<CGridSampler::SSample> os = grid.NextSample())
            if (os->iSecond == iEnd)
                return {true, grid.CentreValue()};
    }
    return {};
}

// What a prompt board without noise gives on the curve: a reading every 100 ms from the valves.
double PromptValue(double dFrom, const std::function<double(uint32_t)> &fcnCurve, int iEnd) {
    const SValue c =
        ValueAsAsked(dFrom, fcnCurve, Times(0, 100, static_cast<uint32_t>(iEnd) * 1000u + 100u), iEnd);
    EXPECT_TRUE(c.od);
    return c.od.value_or(0.0);
}

} // namespace

// A board whose readings come evenly 1.3 to 3 s apart (one frame in two: 1.6 s), the first at every
// phase of the cadence, on the gas of an expansion still settling: each value at a fixed 5, 10 or
// 20 s is the prompt board's within cdPinnedPsi, or refused; at 20 s, where the gas has settled, it
// measures. Before, a second across such a gap was the straight line between its readings, which
// no check held: 134 of 208 values at 5 and 10 s counted more than 0.002 psi off, the worst by
// +0.227 psi at 5 s and -0.141 psi at 10 s (1.6 s apart: up to -0.071 and -0.027).
TEST(GridSampler, ASlowCadenceCountsOnlyWhereItsReadingsPinTheValue) {
    for (const int ciInterval : {5, 10, 20}) {
        const int ciEnd = std::max(ciInterval, 9);
        const double cdPrompt = PromptValue(33.7, Settling, ciEnd);
        int iCounted = 0;
        int iRefused = 0;
        double dWorst = 0.0;
        for (const uint32_t cuiEveryMs : {1300u, 1600u, 2000u, 2500u, 3000u}) {
            for (uint32_t uiFirstMs = 100; uiFirstMs <= cuiEveryMs; uiFirstMs += 100) {
                SCOPED_TRACE(::testing::Message() << "fixed " << ciInterval << " s, readings " << cuiEveryMs
                                                  << " ms apart from " << uiFirstMs << " ms");
                const SValue c = ValueAsAsked(33.7, Settling, Times(uiFirstMs, cuiEveryMs, 40000), ciEnd);
                ASSERT_TRUE(c.fReached);
                if (ciInterval == 20) {
                    EXPECT_TRUE(c.od) << "refused where the gas has settled";
                }
                if (!c.od) {
                    ++iRefused;
                    continue;
                }
                ++iCounted;
                if (std::fabs(*c.od - cdPrompt) > std::fabs(dWorst))
                    dWorst = *c.od - cdPrompt;
                EXPECT_NEAR(*c.od, cdPrompt, CGridSampler::cdPinnedPsi);
            }
        }
        printf("fixed %d s: %d counted, the worst %+.5f psi off; %d refused\n", ciInterval, iCounted, dWorst,
               iRefused);
    }
}

// Curves that no single approach from the valves follows, the board silent from the valves until
// 1.5 to 3 s, at a fixed 5 s, with and without noise of 0.001 psi: a P2 that falls below its first
// reading and warms back (12 - 0.5 e^-t psia from 20 psia), and an expansion followed by a slow
// warming (24.45 + 9.75 e^-3t - 0.15 e^-0.4t from 33.7). Each value is the prompt board's within
// cdPinnedPsi or refused. Before, the fit's seconds before the first reading were clamped to that
// reading, so its checks read 0: the dipping P2 counted up to 0.012 psi off, the warming +0.039.
TEST(GridSampler, AFitThatLeavesTheReadingsBoundsRefusesTheValue) {
    const struct {
        const char *cszCurve;
        double dFrom;
        std::function<double(uint32_t)> fcnCurve;
    } aCurves[] = {
        {"dipping", 20.0, [](uint32_t ui) { return 12.0 - 0.5 * std::exp(-double(ui) / 1000.0); }},
        {"slow warming", 33.7,
         [](uint32_t ui) {
             const double t = ui / 1000.0;
             return 24.45 + 9.75 * std::exp(-3.0 * t) - 0.15 * std::exp(-0.4 * t);
         }},
    };
    for (const auto &cCurve : aCurves) {
        const double cdPrompt = PromptValue(cCurve.dFrom, cCurve.fcnCurve, 9);
        for (const uint32_t cuiSilentMs : {1500u, 2000u, 2500u, 3000u}) {
            for (const double cdNoise : {0.0, 0.001}) {
                for (unsigned uiSeed = 1; uiSeed <= (cdNoise > 0.0 ? 20u : 1u); ++uiSeed) {
                    SCOPED_TRACE(::testing::Message() << cCurve.cszCurve << ", silent until " << cuiSilentMs
                                                      << " ms, noise " << cdNoise << ", seed " << uiSeed);
                    std::mt19937 gen(uiSeed);
                    std::uniform_real_distribution<double> noise(-cdNoise, cdNoise);
                    const SValue c = ValueAsAsked(
                        cCurve.dFrom, [&](uint32_t ui) { return cCurve.fcnCurve(ui) + noise(gen); },
                        Times(cuiSilentMs, 100, 12000), 9);
                    ASSERT_TRUE(c.fReached);
                    if (c.od) {
                        printf("%s, silent until %u ms, noise %.3f, seed %u: %+.5f psi off\n",
                               cCurve.cszCurve, cuiSilentMs, cdNoise, uiSeed, *c.od - cdPrompt);
                        EXPECT_NEAR(*c.od, cdPrompt, CGridSampler::cdPinnedPsi);
                    }
                }
            }
        }
    }
}

// The pressure the step started from is not a number (a transducer fault for one reading before the
// valves): the seconds before the step's first reading are bounded by nothing, as when no reading
// came before, and a value that needs them is refused, not a number. Before, P2 at 9 s from readings
// every 2 s from 1.9 s was not a number.
TEST(GridSampler, AStartingPressureThatIsNotANumberIsUnknown) {
    for (const double cdFrom :
         {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        SCOPED_TRACE(cdFrom);
        for (const uint32_t cuiEveryMs : {100u, 2000u}) {
            SCOPED_TRACE(cuiEveryMs);
            const SValue c = ValueAsAsked(cdFrom, Settling, Times(1900, cuiEveryMs, 12000), 9);
            ASSERT_TRUE(c.fReached);
            EXPECT_FALSE(c.od) << *c.od;
        }
    }
}

// A prompt board's readings with noise of 0.001 psi, and with a short silence in the middle of the
// window, measure at a fixed 5 and 10 s, within cdPinnedPsi of the noiseless board's value.
TEST(GridSampler, NoisyReadingsAndAShortSilenceMidWindowMeasure) {
    const struct {
        const char *cszCase;
        uint32_t uiHoleFrom;
        uint32_t uiHoleTo;
    } aCases[] = {
        {"no silence", 0, 0},
        {"silent 1.5 s from 6 s", 6000, 7500},
        {"silent 2 s from 4.5 s", 4500, 6500},
    };
    for (const int ciEnd : {9, 10}) {
        const double cdPrompt = PromptValue(33.7, Settling, ciEnd);
        for (const auto &c : aCases) {
            for (unsigned uiSeed = 1; uiSeed <= 10u; ++uiSeed) {
                SCOPED_TRACE(::testing::Message()
                             << c.cszCase << ", second " << ciEnd << ", seed " << uiSeed);
                std::mt19937 gen(uiSeed);
                std::uniform_real_distribution<double> noise(-0.001, 0.001);
                const SValue cValue = ValueAsAsked(
                    33.7, [&](uint32_t ui) { return Settling(ui) + noise(gen); },
                    Times(0, 100, 12000, c.uiHoleFrom, c.uiHoleTo), ciEnd);
                ASSERT_TRUE(cValue.od);
                EXPECT_NEAR(*cValue.od, cdPrompt, CGridSampler::cdPinnedPsi);
            }
        }
    }
}
