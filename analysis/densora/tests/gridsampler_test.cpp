// The grid sampler: its whole-second samples whenever the readings come (a pressure rising 0.3 psi
// a second, so that every sample, interpolated or not, is the pressure at its moment), and the
// fixed-interval value at the window's centre where seconds of it lie in gaps of the readings. Each
// such value is asked as the equilibration asks it, and judged against what a prompt, noiseless
// board (a reading every 0.1 s from the valves) gives on the same curve: within cdPinnedPsi, or
// refused where the table allows.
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
#include <string>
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

// A step's pressure t s after its valves, and the pressure it started from.
struct SCurve {
    const char *cszName;
    double dFrom;
    std::function<double(double)> fcn;
};

// After an expansion from 33.7 psia: a first-order approach of about a second behind a quick part in
// the first half second (the gauge's own small volume).
const SCurve csSettling = {"settling", 33.7, [](double t) {
                               return 24.45 + 9.75 * std::exp(-1.05 * t) - 0.5 * std::exp(-20.0 * t);
                           }};
// The board emulator's smoothed P2: the chamber's approach (0.9 s) seen through the channel's 0.3 s
// lag.
const SCurve csEmulator = {"emulator's P2", 34.2, [](double t) {
                               return 24.45 +
                                      9.75 * (0.9 * std::exp(-t / 0.9) - 0.3 * std::exp(-t / 0.3)) / 0.6;
                           }};
const SCurve csFast = {"fast approach", 34.2, [](double t) { return 24.45 + 9.75 * std::exp(-1.05 * t); }};
const SCurve csSlow = {"slow approach", 25.45, [](double t) { return 24.45 + std::exp(-0.3 * t); }};
// P2s that dip below their level and warm back.
const SCurve csDipping = {
    "dipping", 34.05, [](double t) { return 24.45 + 9.75 * std::exp(-3.0 * t) - 0.15 * std::exp(-0.4 * t); }};
const SCurve csDippingDeeper = {"dipping deeper", 34.2, [](double t) {
                                    return 24.45 + 10.25 * std::exp(-2.5 * t) - 0.5 * std::exp(-0.6 * t);
                                }};
const SCurve csP1Rising = {"P1 rising", 33.62, [](double t) { return 33.7 - 0.08 * std::exp(-0.5 * t); }};

// Every curve a step may follow: single approaches, the emulator's P2, two-part curves of both
// signs, P2s that dip below their level and warm back, P1 rising and falling, and a flat one.
const std::vector<SCurve> &Curves() {
    static const std::vector<SCurve> cv = {
        csFast,
        csSlow,
        csEmulator,
        csSettling,
        {"two-part, slower part above", 33.75,
         [](double t) { return 24.45 + 9.0 * std::exp(-2.0 * t) + 0.3 * std::exp(-0.25 * t); }},
        {"two-part, slower part below", 33.25,
         [](double t) { return 24.45 + 9.0 * std::exp(-1.5 * t) - 0.2 * std::exp(-0.3 * t); }},
        {"two-part, warming after the quick part", 33.7,
         [](double t) { return csSettling.fcn(t) + 0.3 * std::exp(-0.2 * t); }},
        csDipping,
        csDippingDeeper,
        csP1Rising,
        {"P1 falling", 33.75, [](double t) { return 33.7 + 0.05 * std::exp(-0.5 * t); }},
        {"flat", 24.45, [](double) { return 24.45; }},
    };
    return cv;
}

// A board's noise on each reading.
struct SNoise {
    const char *cszName;
    bool fGaussian;
    double dSize; // the bound of uniform noise, the standard deviation of Gaussian noise, psi
};
const SNoise csNone = {"no noise", false, 0.0};
const SNoise csUniform05 = {"uniform 0.0005", false, 0.0005};
const SNoise csUniform10 = {"uniform 0.001", false, 0.001};
const SNoise csGaussian05 = {"Gaussian 0.0005", true, 0.0005};
const SNoise csGaussian10 = {"Gaussian 0.001", true, 0.001};

struct SReadingAt {
    uint32_t uiMs; // when it was seen
    double dPressure;
};

std::vector<SReadingAt> Readings(const SCurve &c, const std::vector<uint32_t> &cvuiTimes,
                                 const SNoise &cNoise, unsigned uiSeed) {
    std::mt19937 gen(uiSeed);
    std::uniform_real_distribution<double> uniform(-1.0, 1.0);
    std::normal_distribution<double> gaussian(0.0, 1.0);
    std::vector<SReadingAt> v;
    for (const uint32_t cui : cvuiTimes) {
        const double cdNoise =
            cNoise.dSize == 0.0 ? 0.0 : cNoise.dSize * (cNoise.fGaussian ? gaussian(gen) : uniform(gen));
        v.push_back({cui, c.fcn(cui / 1000.0) + cdNoise});
    }
    return v;
}

// The value asked as the equilibration asks it: the step started at 0 from dFrom, its readings
// added as they come, the value at the sample of second iEnd (a fixed interval's max(interval, 9)).
// None when the readings never reach it or the value is refused.
struct SValue {
    bool fReached = false;
    std::optional<double> od;
};
SValue ValueAsAsked(double dFrom, const std::vector<SReadingAt> &cvReadings, int iEnd) {
    CGridSampler grid(9);
    grid.Restart(0, dFrom);
    for (const SReadingAt &c : cvReadings) {
        grid.AddReading(c.uiMs, c.dPressure);
        while (const std::optional<CGridSampler::SSample> os = grid.NextSample())
            if (os->iSecond == iEnd)
                return {true, grid.CentreValue()};
    }
    return {};
}

SValue ValueAsAsked(double dFrom, const std::function<double(uint32_t)> &fcnReading,
                    const std::vector<uint32_t> &cvuiTimes, int iEnd) {
    std::vector<SReadingAt> v;
    for (const uint32_t cui : cvuiTimes)
        v.push_back({cui, fcnReading(cui)});
    return ValueAsAsked(dFrom, v, iEnd);
}

// What a prompt board without noise gives on the curve: a reading every 100 ms from the valves.
double PromptValue(const SCurve &c, int iEnd) {
    const SValue cValue = ValueAsAsked(
        c.dFrom, Readings(c, Times(0, 100, static_cast<uint32_t>(iEnd) * 1000u + 100u), csNone, 0), iEnd);
    EXPECT_TRUE(cValue.od) << c.cszName;
    return cValue.od.value_or(0.0);
}

std::string Case(const SCurve &cCurve, const SNoise &cNoise, unsigned uiSeed, const std::string &cszMore) {
    return std::string(cCurve.cszName) + ", " + cNoise.cszName +
           (cNoise.dSize > 0.0 ? ", seed " + std::to_string(uiSeed) : "") + ", " + cszMore;
}

// One table's values: each within cdPinnedPsi of the prompt board's, and where the table says so,
// none refused. Its summary is printed at its end.
class CTable {
public:
    CTable(const char *cszTable, bool fMustMeasure) : m_cszTable(cszTable), m_fMustMeasure(fMustMeasure) {}
    CTable(const CTable &) = delete;
    CTable &operator=(const CTable &) = delete;
    ~CTable() {
        printf("%s: %d measured, the worst %+.5f psi off (%s); %d refused\n", m_cszTable, m_iMeasured,
               m_dWorst, m_szWorst.c_str(), m_iRefused);
    }

    void Judge(const SValue &c, double dPrompt, const std::string &cszCase) {
        SCOPED_TRACE(cszCase);
        ASSERT_TRUE(c.fReached);
        if (!c.od) {
            ++m_iRefused;
            EXPECT_FALSE(m_fMustMeasure) << "refused";
            return;
        }
        ++m_iMeasured;
        if (std::fabs(*c.od - dPrompt) > std::fabs(m_dWorst)) {
            m_dWorst = *c.od - dPrompt;
            m_szWorst = cszCase;
        }
        EXPECT_NEAR(*c.od, dPrompt, CGridSampler::cdPinnedPsi);
    }

    // Every curve at each of the seconds ciEnds, with each noise (cuiSeeds seeds where there is
    // noise), its readings at each of the schedule's times.
    struct SSchedule {
        std::string szName;
        std::vector<uint32_t> vuiTimes;
    };
    void JudgeCurves(const std::vector<SCurve> &cvCurves, const std::vector<int> &cviEnds,
                     const std::vector<SNoise> &cvNoises, const std::vector<SSchedule> &cvSchedules,
                     unsigned uiSeeds = 1) {
        for (const SCurve &cCurve : cvCurves)
            for (const int ciEnd : cviEnds) {
                const double cdPrompt = PromptValue(cCurve, ciEnd);
                for (const SNoise &cNoise : cvNoises)
                    for (const SSchedule &c : cvSchedules)
                        for (unsigned uiSeed = 1; uiSeed <= (cNoise.dSize > 0.0 ? uiSeeds : 1u); ++uiSeed)
                            Judge(ValueAsAsked(cCurve.dFrom, Readings(cCurve, c.vuiTimes, cNoise, uiSeed),
                                               ciEnd),
                                  cdPrompt,
                                  Case(cCurve, cNoise, uiSeed,
                                       "second " + std::to_string(ciEnd) + ", " + c.szName));
            }
    }

private:
    const char *m_cszTable;
    const bool m_fMustMeasure;
    int m_iMeasured = 0;
    int m_iRefused = 0;
    double m_dWorst = 0.0;
    std::string m_szWorst;
};

using TSchedules = std::vector<CTable::SSchedule>;

// Readings every uiEveryMs, the first at each phase uiPhaseStep apart.
TSchedules EvenlyApart(const std::vector<uint32_t> &cvuiEveryMs, uint32_t uiFirstFrom, uint32_t uiPhaseStep,
                       uint32_t uiToMs) {
    TSchedules v;
    for (const uint32_t cuiEvery : cvuiEveryMs)
        for (uint32_t uiFirst = uiFirstFrom; uiFirst <= cuiEvery; uiFirst += uiPhaseStep)
            v.push_back({std::to_string(cuiEvery) + " ms apart from " + std::to_string(uiFirst),
                         Times(uiFirst, cuiEvery, uiToMs)});
    return v;
}

// A prompt board silent for each of cvuiForMs from each of uiFromMs to uiToMs, uiStepMs apart.
TSchedules Silences(const std::vector<uint32_t> &cvuiForMs, uint32_t uiFromMs, uint32_t uiToMs,
                    uint32_t uiStepMs) {
    TSchedules v;
    for (const uint32_t cuiFor : cvuiForMs)
        for (uint32_t ui = uiFromMs; ui <= uiToMs; ui += uiStepMs)
            v.push_back({"silent " + std::to_string(ui) + "+" + std::to_string(cuiFor) + " ms",
                         Times(0, 100, 16000, ui, ui + cuiFor)});
    return v;
}

// A prompt board silent from the valves until each of uiFromMs to uiToMs, uiStepMs apart.
TSchedules SilentFromTheValves(uint32_t uiFromMs, uint32_t uiToMs, uint32_t uiStepMs) {
    TSchedules v;
    for (uint32_t ui = uiFromMs; ui <= uiToMs; ui += uiStepMs)
        v.push_back({"first reading at " + std::to_string(ui) + " ms", Times(ui, 100, 14000)});
    return v;
}

// Seeds of each noisy case.
constexpr unsigned cuiSeeds = 3;

// Readings and pressures that are no finite number.
constexpr double cadNotFinite[] = {std::numeric_limits<double>::quiet_NaN(),
                                   std::numeric_limits<double>::infinity(),
                                   -std::numeric_limits<double>::infinity()};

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
    const auto Approach = [](uint32_t uiMs) { return 21.0 + 2.0 * std::exp(-0.5 * uiMs / 1000.0); };
    const auto ValueAtNine = [&](uint32_t uiFirstMs) {
        CGridSampler grid(9);
        grid.Restart(0, Approach(0));
        std::optional<double> od;
        for (uint32_t ui = uiFirstMs; ui <= 9000u; ui += 100u) {
            grid.AddReading(ui, Approach(ui));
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

// A steady pressure whose readings scatter by the board's noise, silent for 2 s mid-window: the
// line across the silence stands, and the value is the smoothed window's.
TEST(GridSampler, ASettledNoisyPressureAcrossASilenceKeepsTheStraightLine) {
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

// A slow board (a reading every 2 s) whose first reading of the step came 1.9 s after its valves:
// after an expansion from 33.7 psia nothing bounds second 1 but the pressures on either side, so
// the value at second 9 is refused; where the step started from the pressure of its readings (a
// settled chamber) the value is theirs. Once, second 1 lay on the straight line between the two
// pressures, 1.67 psi above the gas, and the value was 24.2449 psia against the prompt 24.3353.
TEST(GridSampler, ASlowBoardsFirstReadingAfterAnExpansionPinsNoSecondBeforeIt) {
    const struct {
        const char *cszCase;
        double dFrom; // the pressure the step started from
        std::function<double(uint32_t)> fcnCurve;
        bool fValue;
    } aCases[] = {
        {"after an expansion", 33.7, [](uint32_t ui) { return csSettling.fcn(ui / 1000.0); }, false},
        {"settled", 24.45, [](uint32_t) { return 24.45; }, true},
    };
    for (const auto &c : aCases) {
        SCOPED_TRACE(c.cszCase);
        const SValue cValue = ValueAsAsked(c.dFrom, c.fcnCurve, Times(1900, 2000, 9900), 9);
        ASSERT_TRUE(cValue.fReached);
        EXPECT_EQ(cValue.od.has_value(), c.fValue);
        if (cValue.od) {
            EXPECT_NEAR(*cValue.od, 24.45, 1e-9);
        }
    }
}

// Readings from 4.5 s on an approach that passes 27.86 psia at second 1, the step having started
// from 26.0: no gas that settles towards them was there, so the value at second 9 is refused.
TEST(GridSampler, AnApproachBeyondThePressureTheStepStartedFromRefusesTheValue) {
    const SValue c = ValueAsAsked(
        26.0, [](uint32_t ui) { return csFast.fcn(ui / 1000.0); }, Times(4500, 100, 9100), 9);
    ASSERT_TRUE(c.fReached);
    EXPECT_FALSE(c.od) << *c.od;
}

// The pressure the step started from is not a finite number (a transducer fault for one reading
// before the valves): the seconds before the step's first reading are bounded by nothing, and a
// value that needs them is refused, not a number.
TEST(GridSampler, AStartingPressureThatIsNotANumberIsUnknown) {
    for (const double cdFrom : cadNotFinite) {
        SCOPED_TRACE(cdFrom);
        for (const uint32_t cuiEveryMs : {100u, 2000u}) {
            SCOPED_TRACE(cuiEveryMs);
            const SValue c = ValueAsAsked(
                cdFrom, [](uint32_t ui) { return csSettling.fcn(ui / 1000.0); },
                Times(1900, cuiEveryMs, 12000), 9);
            ASSERT_TRUE(c.fReached);
            EXPECT_FALSE(c.od) << *c.od;
        }
    }
}

// A reading that is not a finite number reaches the sampler only if the guard before it let one
// through: no value that stands on one counts, whether it falls on a whole second of a prompt
// board's full window or lies in a gap. Once, -inf on a whole second gave a P2 of -inf.
TEST(GridSampler, NoValueOnAReadingThatIsNotFiniteCounts) {
    for (const double cdBad : cadNotFinite) {
        for (const uint32_t cuiBadMs : {6000u, 6500u}) {
            SCOPED_TRACE(::testing::Message() << cdBad << " at " << cuiBadMs << " ms");
            const SValue c = ValueAsAsked(
                csFast.dFrom, [&](uint32_t ui) { return ui == cuiBadMs ? cdBad : csFast.fcn(ui / 1000.0); },
                Times(0, 100, 12000, cuiBadMs == 6500u ? 5600u : 0u, cuiBadMs == 6500u ? 6500u : 0u), 10);
            ASSERT_TRUE(c.fReached);
            EXPECT_FALSE(c.od) << *c.od;
        }
    }
}

// (a) A prompt board silent for 1 to 1.5 s, from 6.5 to 10.5 s, at a fixed 10 s: every curve, with
// and without noise, measures. So do the silences of earlier tests across a P1 that rises by
// 0.08 psi (5.5 to 7 s, noise of 0.001 psi, a hundred seeds) and across dipping P2s (6 to 7.5 s and
// 4.5 to 6.5 s). Once, with a single approach fitted about each silence and every check of it
// refusing outright, the P1 was refused in 100 of 100 seeds and the dipping P2s every time.
TEST(GridSampler, AShortSilenceLateInTheWindowMeasures) {
    CTable table("silent 1-1.5 s from 6.5-10.5 s at a fixed 10 s", true);
    table.JudgeCurves(Curves(), {10}, {csNone, csUniform05, csUniform10, csGaussian05},
                      Silences({1000u, 1250u, 1500u}, 6500, 10500, 500), cuiSeeds);
    table.JudgeCurves({csP1Rising}, {10}, {csUniform10},
                      {{"silent 5.5-7 s", Times(0, 100, 12000, 5500, 7000)}}, 100);
    const SCurve cDippingFromAbove = {"dipping from above", 20.0,
                                      [](double t) { return 12.0 - 0.5 * std::exp(-t); }};
    table.JudgeCurves({csDipping, cDippingFromAbove}, {10}, {csNone},
                      {{"silent 6-7.5 s", Times(0, 100, 12000, 6000, 7500)},
                       {"silent 4.5-6.5 s", Times(0, 100, 12000, 4500, 6500)}});
}

// (b) A slow board on gas settled by a fixed 20 s, its readings 1.2 to 3 s apart from every phase,
// with noise: it measures. So does one frame in two (1.6 s apart) with Gaussian noise of 0.001 psi,
// forty seeds at each phase. Once, the pressures on either side bounded such a gap, their noise
// counted as gas movement: 13 of 40 seeds were refused.
TEST(GridSampler, ASlowBoardMeasuresSettledGasAtTwentySeconds) {
    CTable table("readings 1.2-3 s apart at a fixed 20 s", true);
    // Settled by the window's first second: within cdPinnedPsi of its level.
    std::vector<SCurve> vSettled;
    for (const SCurve &c : Curves())
        if (std::fabs(c.fcn(12.0) - c.fcn(60.0)) <= CGridSampler::cdPinnedPsi)
            vSettled.push_back(c);
    table.JudgeCurves(vSettled, {20}, {csNone, csUniform05, csUniform10, csGaussian05},
                      EvenlyApart({1200u, 1600u, 2000u, 2500u, 3000u}, 100, 300, 40000), cuiSeeds);
    table.JudgeCurves(vSettled, {20}, {csGaussian10}, EvenlyApart({1600u}, 100, 500, 40000), 40);
}

// (c) Prompt boards with noise, a reading every 0.1 s at a fixed 5 and 10 s and every 0.2 s at 10 s,
// measure as their noiseless values.
TEST(GridSampler, APromptNoisyBoardMeasures) {
    CTable table("prompt boards with noise", true);
    const std::vector<SNoise> cvNoises = {csUniform05, csUniform10, csGaussian05, csGaussian10};
    table.JudgeCurves(Curves(), {9, 10}, cvNoises, {{"every 100 ms", Times(0, 100, 12000)}}, cuiSeeds);
    table.JudgeCurves(Curves(), {10}, cvNoises, {{"every 200 ms", Times(0, 200, 12000)}}, cuiSeeds);
}

// (d) A prompt board whose replies come 30 to 130 ms late, each seen at the first of the step's
// looks 100 ms apart after it came: its readings come up to 0.2 s apart and are never gaps, so it
// measures at every interval. A reading seen late stands for gas that much earlier: at a fixed 5
// and 10 s, where the gas still moves, that moves the value (printed; on the emulator's P2 up to
// several hundredths of a psi at 5 s), and at 20 s, where it has settled, not beyond cdPinnedPsi.
TEST(GridSampler, APromptBoardWhoseRepliesComeLateMeasures) {
    for (const SCurve &cCurve : Curves())
        for (const int ciEnd : {9, 10, 20}) {
            const double cdPrompt = PromptValue(cCurve, ciEnd);
            double dWorst = 0.0;
            for (unsigned uiSeed = 1; uiSeed <= 10u; ++uiSeed) {
                SCOPED_TRACE(::testing::Message()
                             << cCurve.cszName << ", second " << ciEnd << ", seed " << uiSeed);
                std::mt19937 gen(uiSeed);
                std::uniform_real_distribution<double> late(30.0, 130.0);
                std::uniform_real_distribution<double> phase(0.0, 100.0);
                const double cdMadeAt = phase(gen);
                const double cdLookAt = phase(gen);
                std::vector<SReadingAt> v;
                for (int k = 0; k < 250; ++k) {
                    const double cdMade = k * 100.0 + cdMadeAt;
                    const double cdSeen =
                        std::ceil((cdMade + late(gen) - cdLookAt) / 100.0) * 100.0 + cdLookAt;
                    const double cdPressure = cCurve.fcn(cdMade / 1000.0);
                    // A look sees the newest reading only.
                    if (!v.empty() && v.back().uiMs >= static_cast<uint32_t>(cdSeen))
                        v.back().dPressure = cdPressure;
                    else
                        v.push_back({static_cast<uint32_t>(cdSeen), cdPressure});
                }
                const SValue c = ValueAsAsked(cCurve.dFrom, v, ciEnd);
                ASSERT_TRUE(c.fReached);
                ASSERT_TRUE(c.od) << "refused";
                if (std::fabs(*c.od - cdPrompt) > std::fabs(dWorst))
                    dWorst = *c.od - cdPrompt;
                if (ciEnd == 20) {
                    EXPECT_NEAR(*c.od, cdPrompt, CGridSampler::cdPinnedPsi);
                }
            }
            printf("replies 30-130 ms late, %s, second %d: at most %+.5f psi off the prompt board\n",
                   cCurve.cszName, ciEnd, dWorst);
        }
}

// (e) A board silent from the valves until 2.3 to 2.7 s, at a fixed 10 s (its window from second 2),
// on a single approach: second 2 comes from the approach the later readings follow, and the value
// measures.
TEST(GridSampler, ABoardSilentFromTheValvesForTwoAndAHalfSecondsMeasuresAtTenSeconds) {
    CTable table("silent from the valves to 2.3-2.7 s at a fixed 10 s", true);
    table.JudgeCurves({csFast, csSlow}, {10}, {csNone, csUniform05}, SilentFromTheValves(2300, 2700, 100),
                      cuiSeeds);
}

// Readings evenly 0.3 to 1 s apart, from every phase, at a fixed 5 s (second 9) and 10 s, with and
// without noise: within cdPinnedPsi or refused. Once, a gap of up to a second was never checked:
// such readings counted up to 0.023 psi off at 5 s (0.074 on a dipping P2), 0.012 at 10 s.
TEST(GridSampler, ReadingsUnderASecondApartCountOnlyWherePinned) {
    CTable table("readings 0.3-1 s apart at a fixed 5 and 10 s", false);
    table.JudgeCurves(Curves(), {9, 10}, {csNone, csUniform10},
                      EvenlyApart({300u, 400u, 500u, 600u, 700u, 800u, 900u, 1000u}, 0, 200, 14000));
}

// Silences of 1.1 to 4 s anywhere in the step, at a fixed 5 and 10 s: within cdPinnedPsi or
// refused.
TEST(GridSampler, ASilenceAnywhereCountsOnlyWherePinned) {
    CTable table("silent 1.1-4 s anywhere at a fixed 5 and 10 s", false);
    table.JudgeCurves(Curves(), {9, 10}, {csNone, csUniform10},
                      Silences({1100u, 1500u, 2000u, 3000u, 4000u}, 500, 10000, 500));
}

// Silent from the valves until 1.5 to 4.5 s, at a fixed 5 and 10 s: within cdPinnedPsi or refused.
// A faster part that ended before the first reading is invisible to the readings after it: seconds
// far before it are refused.
TEST(GridSampler, ASilenceFromTheValvesCountsOnlyWherePinned) {
    CTable table("silent from the valves to 1.5-4.5 s at a fixed 5 and 10 s", false);
    table.JudgeCurves(Curves(), {9, 10}, {csNone, csUniform05, csUniform10},
                      SilentFromTheValves(1500, 4500, 200));
}

// Readings 1.3 to 3 s apart at a fixed 1, 3, 5 and 8 s (all end at second 9) and 10 s: within
// cdPinnedPsi or refused. Once, 134 of 208 such values at 5 and 10 s counted more than 0.002 psi
// off, the worst by +0.227 psi.
TEST(GridSampler, ASlowBoardAtAShortIntervalCountsOnlyWherePinned) {
    CTable table("readings 1.3-3 s apart at a fixed 1 to 10 s", false);
    table.JudgeCurves(Curves(), {9, 10}, {csNone, csUniform10},
                      EvenlyApart({1300u, 1600u, 2000u, 2500u, 3000u}, 100, 300, 40000));
}

// Cases where a fitted approach once stood for seconds it did not show, its claimed uncertainty
// the scatter of fits sharing their readings: each is now within cdPinnedPsi or refused. Once:
// a faster part that ended before a first reading at 4.5 s, +0.0965 psi (claimed 0.0003); a
// dipping P2 read every 0.5 s, silent 0.75-3.75 s, at a fixed 1 s, +0.041 (claimed 0.0018); a 4 s
// silence from 2.5 s on a two-part curve at 5 s, -0.0085 (claimed 0.0016).
TEST(GridSampler, AnApproachStandsForNoSecondItsReadingsDoNotShow) {
    CTable table("fits that hid their misfit", false);
    const SCurve cFasterPart = {"faster part before the readings", 33.75, [](double t) {
                                    return 24.45 + 9.0 * std::exp(-2.0 * t) + 0.3 * std::exp(-0.25 * t);
                                }};
    table.Judge(ValueAsAsked(cFasterPart.dFrom, Readings(cFasterPart, Times(4500, 100, 14000), csNone, 0), 9),
                PromptValue(cFasterPart, 9), "first reading at 4.5 s, fixed 5 s");
    for (const SCurve &cDipping : {csDipping, csDippingDeeper}) {
        std::vector<uint32_t> v;
        for (const uint32_t cui : Times(0, 500, 14000))
            if (cui < 750 || cui >= 3750)
                v.push_back(cui);
        table.Judge(ValueAsAsked(cDipping.dFrom, Readings(cDipping, v, csNone, 0), 9),
                    PromptValue(cDipping, 9),
                    std::string(cDipping.cszName) + ", every 0.5 s, silent 0.75-3.75 s, fixed 1 s");
    }
    const SCurve cTwoPart = {"two-part", 33.55, [](double t) {
                                 return 24.45 + 9.0 * std::exp(-1.2 * t) + 0.1 * std::exp(-0.3 * t);
                             }};
    table.Judge(
        ValueAsAsked(cTwoPart.dFrom, Readings(cTwoPart, Times(0, 100, 14000, 2500, 6500), csNone, 0), 9),
        PromptValue(cTwoPart, 9), "silent 2.5-6.5 s, fixed 5 s");
}
