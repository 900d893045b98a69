// The grid sampler on tables of reading times: a pressure rising 0.3 psi a second, so that every
// sample, interpolated or not, is the pressure at its moment, and the window's value and rate are
// those of the line whenever its readings come.
#include "operations/gridsampler.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <gtest/gtest.h>
#include <optional>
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

} // namespace

TEST(GridSampler, AFullWindowOfWholeSecondsWheneverTheReadingsCome) {
    const struct {
        const char *cszCase;
        std::vector<uint32_t> vuiTimes;
        int iFullAt;           // the grid second that fills the window
        uint32_t uiFilledByMs; // the reading that gave it
        size_t uiReadings;     // the readings within the window's moments
    } aCases[] = {
        {"prompt, 0.1 s apart", Times(100, 100, 20000), 9, 9000, 81},
        {"from the step's start", Times(0, 100, 20000), 8, 8000, 81},
        {"1.2 s apart", Times(600, 1200, 20000), 9, 9000, 7},
        {"2 s apart", Times(500, 2000, 20000), 9, 10500, 4},
        {"a 4 s hole at the window's end", Times(100, 100, 20000, 5100, 9100), 9, 9100, 41},
        {"a 4 s hole inside the window", Times(100, 100, 20000, 3100, 7100), 9, 9000, 41},
        {"the first reading late", Times(4300, 100, 20000), 13, 13000, 81},
    };
    for (const auto &c : aCases) {
        SCOPED_TRACE(c.cszCase);
        CGridSampler grid(9);
        std::optional<int> oiFullAt;
        uint32_t uiFilledBy = 0;
        int iLast = 0;
        for (uint32_t ui : c.vuiTimes) {
            grid.AddReading(ui, Line(ui));
            while (const std::optional<CGridSampler::SSample> os = grid.NextSample()) {
                EXPECT_EQ(os->uiAtMs, static_cast<uint32_t>(os->iSecond) * 1000u);
                EXPECT_NEAR(os->dPressure, Line(os->uiAtMs), 1e-12) << "second " << os->iSecond;
                iLast = os->iSecond;
                if (grid.IsFull() && !oiFullAt) {
                    oiFullAt = os->iSecond;
                    uiFilledBy = ui;
                    EXPECT_EQ(grid.ReadingsInWindow(), c.uiReadings);
                    EXPECT_NEAR(grid.Smoother().Smooth(), Line((os->iSecond - 4) * 1000u), 1e-9);
                    EXPECT_NEAR(grid.Smoother().Deriv1(), 0.3, 1e-9);
                }
            }
        }
        ASSERT_TRUE(oiFullAt.has_value());
        EXPECT_EQ(*oiFullAt, c.iFullAt);
        EXPECT_EQ(uiFilledBy, c.uiFilledByMs);
        // The last window's readings, counted anew: the older ones the sampler let go were outside it.
        const auto cuiInLast = std::count_if(c.vuiTimes.begin(), c.vuiTimes.end(), [iLast](uint32_t ui) {
            return ui >= (iLast - 8) * 1000u && ui <= iLast * 1000u;
        });
        EXPECT_EQ(grid.ReadingsInWindow(), static_cast<size_t>(cuiInLast));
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

    grid.Restart(2500);
    EXPECT_FALSE(grid.IsFull());
    EXPECT_EQ(grid.ReadingsInWindow(), 0u);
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
    const auto Settling = [](uint32_t uiMs) {
        const double t = uiMs / 1000.0;
        return 24.45 + 9.75 * std::exp(-1.05 * t) - 0.5 * std::exp(-20.0 * t);
    };
    const auto ValueAtTen = [&](uint32_t uiHoleFrom, uint32_t uiHoleTo) {
        CGridSampler grid(9);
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
