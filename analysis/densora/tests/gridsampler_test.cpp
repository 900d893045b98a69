// The grid sampler: its whole-second samples whenever the readings come (a pressure rising 0.3 psi
// a second, so that every sample, interpolated or not, is the pressure at its moment), and the
// fixed-interval value at the window's centre where seconds of it lie in gaps of the readings. Each
// such value is asked as the equilibration asks it (waiting while the readings after a gap are
// still to come), each reading timed when the board made it, and judged against what a prompt,
// noiseless board (a reading every 0.1 s from the valves) gives on the same curve: within
// cdPinnedPsi, or refused where the table allows.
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
#include <utility>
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

// A step's pressure t s after its valves.
struct SCurve {
    std::string szName;
    std::function<double(double)> fcn;
};

// After an expansion from 33.7 psia: a first-order approach of about a second behind a quick part in
// the first half second (the gauge's own small volume).
const SCurve csSettling = {
    "settling", [](double t) { return 24.45 + 9.75 * std::exp(-1.05 * t) - 0.5 * std::exp(-20.0 * t); }};
// The board emulator's smoothed P2: the chamber's approach (0.9 s) seen through the channel's 0.3 s
// lag.
const SCurve csEmulator = {"emulator's P2", [](double t) {
                               return 24.45 +
                                      9.75 * (0.9 * std::exp(-t / 0.9) - 0.3 * std::exp(-t / 0.3)) / 0.6;
                           }};
const SCurve csFast = {"fast approach", [](double t) { return 24.45 + 9.75 * std::exp(-1.05 * t); }};
const SCurve csSlow = {"slow approach", [](double t) { return 24.45 + std::exp(-0.3 * t); }};
// P2s that dip below their level and warm back.
const SCurve csDipping = {
    "dipping", [](double t) { return 24.45 + 9.75 * std::exp(-3.0 * t) - 0.15 * std::exp(-0.4 * t); }};
const SCurve csDippingDeeper = {
    "dipping deeper", [](double t) { return 24.45 + 10.25 * std::exp(-2.5 * t) - 0.5 * std::exp(-0.6 * t); }};
const SCurve csP1Rising = {"P1 rising", [](double t) { return 33.7 - 0.08 * std::exp(-0.5 * t); }};
const SCurve csFlat = {"flat", [](double) { return 24.45; }};

// Every curve a step may follow: single approaches, the emulator's P2, two-part curves of both
// signs, P2s that dip below their level and warm back, P1 rising and falling, and a flat one.
const std::vector<SCurve> &Curves() {
    static const std::vector<SCurve> cv = {
        csFast,
        csSlow,
        csEmulator,
        csSettling,
        {"two-part, slower part above",
         [](double t) { return 24.45 + 9.0 * std::exp(-2.0 * t) + 0.3 * std::exp(-0.25 * t); }},
        {"two-part, slower part below",
         [](double t) { return 24.45 + 9.0 * std::exp(-1.5 * t) - 0.2 * std::exp(-0.3 * t); }},
        {"two-part, warming after the quick part",
         [](double t) { return csSettling.fcn(t) + 0.3 * std::exp(-0.2 * t); }},
        csDipping,
        csDippingDeeper,
        csP1Rising,
        {"P1 falling", [](double t) { return 33.7 + 0.05 * std::exp(-0.5 * t); }},
        csFlat,
    };
    return cv;
}

// Whether the gas has settled by dSec: within cdPinnedPsi of its level.
bool SettledBy(const SCurve &c, double dSec) {
    return std::fabs(c.fcn(dSec) - c.fcn(60.0)) <= CGridSampler::cdPinnedPsi;
}

// The curve with something more on top.
SCurve Plus(const SCurve &c, const std::string &cszWhat, std::function<double(double)> fcnMore) {
    return {c.szName + " " + cszWhat, [c, fcnMore](double t) { return c.fcn(t) + fcnMore(t); }};
}
// A step of dSize psi at dAtSec, reached with time constant dTauSec: a valve's leak that opens, a
// temperature jump.
SCurve WithStep(const SCurve &c, double dSize, double dTauSec, double dAtSec) {
    return Plus(
        c,
        "with a step of " + std::to_string(dSize) + " psi at " + std::to_string(dAtSec) + " s (tau " +
            std::to_string(dTauSec) + " s)",
        [=](double t) { return t > dAtSec ? dSize * (1.0 - std::exp(-(t - dAtSec) / dTauSec)) : 0.0; });
}
// A chamber that leaks dRate psi a second.
SCurve WithLeak(const SCurve &c, double dRate) {
    return Plus(c, "leaking " + std::to_string(dRate) + " psi/s", [=](double t) { return -dRate * t; });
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
    uint32_t uiMs; // when the board made it, as the equilibration takes it
    double dPressure;
    uint32_t uiDoubtMs = 0; // made as far as this either side of uiMs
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

// What the equilibration knows beside the step's readings: the latest moment the board may have
// taken the step's valves (the grid's second 0) and how long before it they may have been, and the
// noise misses of the board's earlier steps.
struct SKnown {
    uint32_t uiStartMs = 0;
    uint32_t uiStartDoubtMs = 0;
    std::vector<double> vdMisses;
};

// The value asked as the equilibration asks it: the step started at 0, its readings added as they
// come; once the sample of second iEnd (a fixed interval's max(interval, 9)) is taken, the value as
// soon as no reading after a gap is awaited. None when the readings never reach that far or the
// value is refused.
struct SValue {
    bool fReached = false;
    std::optional<double> od;
};
SValue ValueAsAsked(const std::vector<SReadingAt> &cvReadings, int iEnd, const SKnown &cKnown = {}) {
    CGridSampler grid(9);
    grid.Restart(cKnown.uiStartMs, cKnown.uiStartDoubtMs, cKnown.vdMisses);
    bool fReached = false;
    for (const SReadingAt &c : cvReadings) {
        grid.AddReading(c.uiMs, c.dPressure, c.uiDoubtMs);
        while (!fReached) {
            const std::optional<CGridSampler::SSample> os = grid.NextSample();
            if (!os)
                break;
            fReached = os->iSecond == iEnd;
        }
        if (fReached && !grid.AwaitsReadings())
            return {true, grid.CentreValue()};
    }
    return {fReached, std::nullopt};
}

SValue ValueAsAsked(const std::function<double(uint32_t)> &fcnReading, const std::vector<uint32_t> &cvuiTimes,
                    int iEnd) {
    std::vector<SReadingAt> v;
    for (const uint32_t cui : cvuiTimes)
        v.push_back({cui, fcnReading(cui)});
    return ValueAsAsked(v, iEnd);
}

// What a prompt board without noise gives on the curve: a reading every 100 ms from the valves.
double PromptValue(const SCurve &c, int iEnd) {
    const SValue cValue = ValueAsAsked(
        Readings(c, Times(0, 100, static_cast<uint32_t>(iEnd) * 1000u + 1500u), csNone, 0), iEnd);
    EXPECT_TRUE(cValue.od) << c.szName;
    return cValue.od.value_or(0.0);
}

std::string Case(const SCurve &cCurve, const SNoise &cNoise, unsigned uiSeed, const std::string &cszMore) {
    return cCurve.szName + ", " + cNoise.cszName +
           (cNoise.dSize > 0.0 ? ", seed " + std::to_string(uiSeed) : "") + ", " + cszMore;
}

// One table's values: each within cdPinnedPsi of the reference, and where the table says so, none
// refused. Its summary is printed at its end.
class CTable {
public:
    CTable(std::string szTable, bool fMustMeasure)
        : m_szTable(std::move(szTable)), m_fMustMeasure(fMustMeasure) {}
    CTable(const CTable &) = delete;
    CTable &operator=(const CTable &) = delete;
    ~CTable() {
        printf("%s: %d measured, the worst %+.5f psi off (%s); %d refused; %d beyond\n", m_szTable.c_str(),
               m_iMeasured, m_dWorst, m_szWorst.c_str(), m_iRefused, m_iBeyond);
    }

    void Judge(const SValue &c, double dReference, const std::string &cszCase) {
        SCOPED_TRACE(cszCase);
        ASSERT_TRUE(c.fReached);
        if (!c.od) {
            ++m_iRefused;
            EXPECT_FALSE(m_fMustMeasure) << "refused";
            return;
        }
        ++m_iMeasured;
        if (std::fabs(*c.od - dReference) > std::fabs(m_dWorst)) {
            m_dWorst = *c.od - dReference;
            m_szWorst = cszCase;
        }
        if (std::fabs(*c.od - dReference) > CGridSampler::cdPinnedPsi)
            ++m_iBeyond;
        EXPECT_NEAR(*c.od, dReference, CGridSampler::cdPinnedPsi);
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
                            Judge(ValueAsAsked(Readings(cCurve, c.vuiTimes, cNoise, uiSeed), ciEnd), cdPrompt,
                                  Case(cCurve, cNoise, uiSeed,
                                       "second " + std::to_string(ciEnd) + ", " + c.szName));
            }
    }

    int Measured() const { return m_iMeasured; }

private:
    const std::string m_szTable;
    const bool m_fMustMeasure;
    int m_iMeasured = 0;
    int m_iRefused = 0;
    int m_iBeyond = 0;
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
                         Times(0, 100, 30000, ui, ui + cuiFor)});
    return v;
}

// A prompt board whose replies come 30 to 130 ms late, polled again 50 ms after each reply, or by a
// slower hardware process every 100 ms (at once after a later reply), seen by the operation's looks
// 100 ms apart, a share of them 50 to 300 ms late: the readings the looks saw, each timed when the
// board made it (those a late look skipped never seen), and every reading the board made. One reply
// from dOnceAtMs on may come dOnceLateMs late, the poll after it dOnceThenMs later than the others (a
// loaded machine's hardware process).
struct SLateBoard {
    std::vector<uint32_t> vuiSeen;
    std::vector<uint32_t> vuiMade;
};
SLateBoard LateBoard(unsigned uiSeed, double dLateShare, uint32_t uiToMs, bool fSlowPoll = false,
                     double dOnceAtMs = HUGE_VAL, double dOnceLateMs = 0.0, double dOnceThenMs = 0.0) {
    std::mt19937 gen(uiSeed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    SLateBoard s;
    std::vector<double> vdArrived;
    for (double d = 50.0 * unit(gen); d < uiToMs;) {
        double cdLate = 30.0 + 100.0 * unit(gen);
        double dThen = 0.0;
        if (d >= dOnceAtMs) {
            cdLate = dOnceLateMs;
            dThen = dOnceThenMs;
            dOnceAtMs = HUGE_VAL;
        }
        s.vuiMade.push_back(static_cast<uint32_t>(d));
        vdArrived.push_back(d + cdLate);
        d = dThen + (fSlowPoll ? std::max(d + 100.0, d + cdLate) + 2.0 * unit(gen)
                               : d + cdLate + 50.0 + 2.0 * unit(gen));
    }
    for (double dLook = 100.0 * unit(gen); dLook < uiToMs; dLook += 100.0) {
        if (unit(gen) < dLateShare)
            dLook += 50.0 + 250.0 * unit(gen);
        const auto cit = std::upper_bound(vdArrived.begin(), vdArrived.end(), dLook);
        if (cit == vdArrived.begin())
            continue;
        const uint32_t cui = s.vuiMade[static_cast<size_t>(cit - vdArrived.begin()) - 1];
        if (s.vuiSeen.empty() || s.vuiSeen.back() != cui)
            s.vuiSeen.push_back(cui);
    }
    return s;
}

// The noise misses of a board's earlier steps: a settled pressure with its noise, read every
// uiEveryMs for three minutes (the P0s and P1s before).
std::vector<double> EarlierMisses(const SNoise &cNoise, uint32_t uiEveryMs, unsigned uiSeed) {
    CGridSampler grid(9);
    grid.Restart(0);
    for (const SReadingAt &c : Readings(csFlat, Times(0, uiEveryMs, 180000), cNoise, uiSeed + 1000u))
        grid.AddReading(c.uiMs, c.dPressure);
    return grid.NoiseMisses();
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
    grid.AddReading(2600, 30.0);
    grid.AddReading(3600, 31.0);
    const std::optional<CGridSampler::SSample> os2 = grid.NextSample();
    ASSERT_TRUE(os2);
    EXPECT_EQ(os2->iSecond, 1);
    EXPECT_EQ(os2->uiAtMs, 3500u);
    EXPECT_DOUBLE_EQ(os2->dPressure, 30.9);
    EXPECT_FALSE(grid.NextSample());
}

// A prompt board's value is the window's quadratic at its centre: readings on whole seconds give the
// smoothed window exactly; readings between them are taken by the cubic through the two on either
// side, so that a quickly bending curve (the emulator's P2 bends 4 psi/s2 at second 1) loses nothing
// to the straight line between two readings 0.2 s apart.
TEST(GridSampler, APromptBoardsValueIsTheWindowsQuadratic) {
    for (const int ciEnd : {9, 10, 20}) {
        SCOPED_TRACE(ciEnd);
        CGridSampler grid(9);
        grid.Restart(0);
        for (const uint32_t cui : Times(0, 100, static_cast<uint32_t>(ciEnd) * 1000u)) {
            grid.AddReading(cui, csEmulator.fcn(cui / 1000.0));
            while (grid.NextSample()) {
            }
        }
        ASSERT_FALSE(grid.AwaitsReadings());
        const std::optional<double> cod = grid.CentreValue();
        ASSERT_TRUE(cod);
        EXPECT_NEAR(*cod, grid.Smoother().Smooth(), 1e-9);
        double dExact = 0.0;
        const int aiWeights[] = {-21, 14, 39, 54, 59, 54, 39, 14, -21};
        for (int k = 0; k < 9; ++k)
            dExact += aiWeights[k] / 231.0 * csEmulator.fcn(ciEnd - 8 + k);
        EXPECT_NEAR(*cod, dExact, 1e-9);
    }
    // Readings 0.2 s apart, none on a whole second: at a fixed 5 s the line between them misses
    // second 1 by 0.02 psi.
    const SValue c = ValueAsAsked(Readings(csEmulator, Times(50, 200, 12000), csNone, 0), 9);
    ASSERT_TRUE(c.od);
    EXPECT_NEAR(*c.od, PromptValue(csEmulator, 9), 0.0002);
}

// A second before the step's first reading is bounded by nothing the readings show: gas settling
// from the step's start may have moved any way before it. The value that needs one is refused,
// whatever the readings after it follow (a single approach here).
TEST(GridSampler, ASecondBeforeTheStepsFirstReadingRefusesTheValue) {
    const auto Approach = [](uint32_t uiMs) { return 21.0 + 2.0 * std::exp(-0.5 * uiMs / 1000.0); };
    const struct {
        const char *cszCase;
        uint32_t uiFirstMs; // the step's first reading
        bool fValue;
    } aCases[] = {
        {"first reading at the valves", 0, true},
        {"first reading at 0.95 s: second 1 after it", 950, true},
        {"first reading at 1.05 s", 1050, false},
        {"first reading at 2.5 s", 2500, false},
        {"first reading at 4.5 s, settled", 4500, false},
    };
    for (const auto &c : aCases) {
        SCOPED_TRACE(c.cszCase);
        const SValue cValue = ValueAsAsked(Approach, Times(c.uiFirstMs, 100, 14000), 9);
        ASSERT_TRUE(cValue.fReached);
        EXPECT_EQ(cValue.od.has_value(), c.fValue);
    }
}

// A silence that reaches the window's end: the value waits until the readings after it reach as
// far as the gap is long (three of them at least), and then measures; a board that answers no more
// leaves it waiting (the equilibration's own limits end the step).
TEST(GridSampler, TheValueWaitsForTheReadingsAfterAGapAtTheWindowsEnd) {
    CGridSampler grid(9);
    grid.Restart(0);
    bool fReached = false;
    std::vector<uint32_t> vuiAwaiting;
    std::optional<uint32_t> ouiValueAt;
    // Silent from 9.1 to 10.75 s: the sample of second 10 comes with the reading at 10.75 s.
    std::vector<uint32_t> vuiTimes = Times(0, 100, 9100);
    for (const uint32_t cui : Times(10750, 100, 16000))
        vuiTimes.push_back(cui);
    for (const uint32_t cui : vuiTimes) {
        grid.AddReading(cui, csEmulator.fcn(cui / 1000.0));
        while (!fReached) {
            const std::optional<CGridSampler::SSample> os = grid.NextSample();
            if (!os)
                break;
            fReached = os->iSecond == 10;
        }
        if (!fReached)
            continue;
        if (grid.AwaitsReadings()) {
            EXPECT_FALSE(grid.CentreValue());
            vuiAwaiting.push_back(cui);
            continue;
        }
        ouiValueAt = cui;
        const std::optional<double> cod = grid.CentreValue();
        ASSERT_TRUE(cod);
        EXPECT_NEAR(*cod, PromptValue(csEmulator, 10), CGridSampler::cdPinnedPsi);
        break;
    }
    ASSERT_FALSE(vuiAwaiting.empty());
    EXPECT_EQ(vuiAwaiting.front(), 10750u) << "the first reading after the silence";
    // The readings after it reach 1.65 s beyond its end once one beyond that has come.
    EXPECT_EQ(vuiAwaiting.back(), 12350u);
    EXPECT_EQ(ouiValueAt, std::optional<uint32_t>(12450u));
}

// The fixed-interval values of a prompt board whose replies come 30 to 130 ms late, polled 50 ms
// after each reply or every 100 ms, and whose program looks at them late now and then (2 to 10 % of
// looks 50 to 300 ms late), each reading timed when the board made it: every value at a fixed 2 to
// 9 s (second 9), 10 and 20 s measures, on every curve, within cdPinnedPsi of the prompt noiseless
// board. A late look skips a reading or two, which leaves gaps of 0.25 to 0.5 s, also about second 1
// where the gas bends most. Before, with each side of a gap reaching at least 0.5 s, a late look
// there refused 2 of 384 values at 5 s on the steepest curves, and 1.6 % with the slower poll.
TEST(SlowGridSampler, APromptBoardSeenByLateLooksMeasures) {
    CTable table("late replies, 2-10 % of looks late, polled 50 ms after a reply or every 100 ms", true);
    for (const SCurve &cCurve : Curves())
        for (const int ciEnd : {9, 10, 20}) {
            const double cdPrompt = PromptValue(cCurve, ciEnd);
            for (const bool cfSlowPoll : {false, true})
                for (const double cdShare : {0.02, 0.05, 0.1})
                    for (const SNoise &cNoise : {csNone, csUniform05})
                        for (unsigned uiSeed = 1; uiSeed <= 4; ++uiSeed) {
                            const SLateBoard c = LateBoard(
                                uiSeed + 100u * static_cast<unsigned>(ciEnd) +
                                    static_cast<unsigned>(cdShare * 1000.0) + (cfSlowPoll ? 7u : 0u),
                                cdShare, static_cast<uint32_t>(ciEnd) * 1000u + 4000u, cfSlowPoll);
                            table.Judge(ValueAsAsked(Readings(cCurve, c.vuiSeen, cNoise, uiSeed), ciEnd),
                                        cdPrompt,
                                        Case(cCurve, cNoise, uiSeed,
                                             "second " + std::to_string(ciEnd) + ", " +
                                                 (cfSlowPoll ? "polled every 100 ms, " : "") +
                                                 std::to_string(static_cast<int>(cdShare * 100)) +
                                                 " % of looks late"));
                        }
        }
}

// A prompt board whose replies come 30 to 130 ms late, one of them 0.4 to 1.5 s late from 1 to 3 s
// after the valves (the hardware process waits for it: the board makes no reading meanwhile), the
// poll after it up to 0.2 s later still on a loaded machine, at a fixed 2 to 9 s, 10 and 20 s, with
// and without noise (known from the board's earlier steps). On the emulator's P2, one 0.4 to 0.6 s
// late, polled 50 ms after each reply, or every 100 ms and after the late one up to 0.1 s later
// still (as the hardware process does: a gap of up to 0.8 s as the looks see it), measures every
// value within cdPinnedPsi: the three readings on either side bound the gap near the steep start,
// and a step in it shows beside them. Elsewhere, and later replies or polls: within cdPinnedPsi or
// refused. Before, a step was sized beside the fit's own degree too, looked for in silences ending
// from 2 s on, and a reading about the gap was judged off its neighbours by the quadratic through
// them alone: the steep start's bend showed as a step or an outlier, and refused 35 of 648 values
// with one reply 0.55 s late; and a gap of more than 0.7 s was held to the premise's tests, which
// the steep start's bend fails: one reply 0.6 s late that the looks saw as a gap of 0.74 s refused
// the cycle end to end, and 10 of the 324 values polled every 100 ms here.
void JudgeLoneLateReplies(CTable &rTable, const std::vector<SCurve> &cvCurves,
                          const std::vector<double> &cvdOnceLateMs, const std::vector<double> &cvdThenMs,
                          bool fSlowPoll = false) {
    // The noise as the board's earlier steps showed it.
    const std::vector<double> cvdKnownNone = EarlierMisses(csNone, 100, 1);
    const std::vector<double> cvdKnownUniform05 = EarlierMisses(csUniform05, 100, 1);
    for (const SCurve &cCurve : cvCurves)
        for (const int ciEnd : {9, 10, 20}) {
            const double cdPrompt = PromptValue(cCurve, ciEnd);
            for (const double cdOnceLateMs : cvdOnceLateMs)
                for (const double cdThenMs : cvdThenMs)
                    for (double dAtMs = 1000.0; dAtMs <= 3000.0; dAtMs += 250.0)
                        for (const SNoise &cNoise : {csNone, csUniform05}) {
                            const unsigned cuiSeed =
                                static_cast<unsigned>(dAtMs + cdOnceLateMs + cdThenMs) + 7u * ciEnd;
                            const SLateBoard c =
                                LateBoard(cuiSeed, 0.0, static_cast<uint32_t>(ciEnd) * 1000u + 4000u,
                                          fSlowPoll, dAtMs, cdOnceLateMs, cdThenMs);
                            rTable.Judge(
                                ValueAsAsked(Readings(cCurve, c.vuiSeen, cNoise, cuiSeed), ciEnd,
                                             {0u, 0u, cNoise.dSize > 0.0 ? cvdKnownUniform05 : cvdKnownNone}),
                                cdPrompt,
                                Case(cCurve, cNoise, cuiSeed,
                                     "second " + std::to_string(ciEnd) + ", " +
                                         (fSlowPoll ? "polled every 100 ms, " : "") + "one reply " +
                                         std::to_string(static_cast<int>(cdOnceLateMs)) + " ms late at " +
                                         std::to_string(static_cast<int>(dAtMs)) + " ms, the next poll " +
                                         std::to_string(static_cast<int>(cdThenMs)) + " ms later"));
                        }
        }
}

TEST(SlowGridSampler, ALoneLateReplyNearTheStartMeasures) {
    CTable tableMeasured("the emulator's P2, late replies, one 0.4-0.6 s late 1-3 s after the valves", true);
    JudgeLoneLateReplies(tableMeasured, {csEmulator}, {400.0, 500.0, 600.0}, {0.0});
    JudgeLoneLateReplies(tableMeasured, {csEmulator}, {400.0, 500.0, 600.0}, {0.0, 100.0}, true);
    CTable tableWithin("late replies, one 0.4-1.5 s late 1-3 s after the valves", false);
    std::vector<SCurve> vOthers;
    for (const SCurve &c : Curves())
        if (c.szName != csEmulator.szName)
            vOthers.push_back(c);
    JudgeLoneLateReplies(tableWithin, vOthers, {400.0, 550.0, 700.0}, {0.0, 200.0});
    JudgeLoneLateReplies(tableWithin, {csEmulator}, {400.0, 500.0, 600.0}, {50.0, 100.0, 200.0});
    JudgeLoneLateReplies(tableWithin, {csEmulator}, {700.0, 1000.0, 1500.0}, {0.0, 200.0});
}

// Readings every 0.25 s and every 0.26 s, on either side of a prompt board's spacing, at every
// phase, at a fixed 5 s on the emulator's P2: both measure, within cdPinnedPsi. Before, the line
// across a gap was kept whatever its sides showed, and every phase of 0.26 s was refused.
TEST(GridSampler, NoCliffAtAPromptBoardsSpacing) {
    CTable table("readings 0.25 and 0.26 s apart at a fixed 5 s", true);
    table.JudgeCurves({csEmulator}, {9}, {csNone, csUniform05}, EvenlyApart({250u, 260u}, 0, 10, 14000),
                      cuiSeeds);
}

// A settled pressure whose readings scatter by the board's noise, Gaussian up to 0.001 psi: silent
// for 2 s anywhere in a fixed 10 s window, or read every 1.1 s at a fixed 20 s: within cdPinnedPsi,
// and most measure (1789 of 1920). A step could hide in a 2 s silence: where the readings about it
// cannot tell one that moves the value by more from their noise, the value is refused.
TEST(SlowGridSampler, ASettledNoisyPressureMeasuresAcrossGaps) {
    CTable table("settled, noisy, silent 2 s at 10 s or every 1.1 s at 20 s", false);
    table.JudgeCurves({csFlat}, {10}, {csGaussian05, csGaussian10}, Silences({2000u}, 2500, 8000, 500), 40);
    table.JudgeCurves({csFlat}, {20}, {csGaussian05, csGaussian10}, EvenlyApart({1100u}, 0, 100, 40000), 40);
}

// (a) A prompt board silent for 1 to 1.5 s, from 6.5 to 10.5 s, at a fixed 10 s, every curve, with
// and without noise; silences across a P1 that rises by 0.08 psi (5.5 to 7 s, noise of 0.001 psi, a
// hundred seeds) and across dipping P2s (6 to 7.5 s and 4.5 to 6.5 s): within cdPinnedPsi, and most
// measure (3263 of 3344); where a step that the readings cannot rule out would move the value by
// more, it is refused.
TEST(SlowGridSampler, AShortSilenceLateInTheWindowMeasures) {
    CTable table("silent 1-1.5 s from 6.5-10.5 s at a fixed 10 s", false);
    table.JudgeCurves(Curves(), {10}, {csNone, csUniform05, csUniform10, csGaussian05},
                      Silences({1000u, 1250u, 1500u}, 6500, 10500, 500), cuiSeeds);
    table.JudgeCurves({csP1Rising}, {10}, {csUniform10},
                      {{"silent 5.5-7 s", Times(0, 100, 14000, 5500, 7000)}}, 100);
    const SCurve cDippingFromAbove = {"dipping from above",
                                      [](double t) { return 12.0 - 0.5 * std::exp(-t); }};
    table.JudgeCurves({csDipping, cDippingFromAbove}, {10}, {csNone},
                      {{"silent 6-7.5 s", Times(0, 100, 14000, 6000, 7500)},
                       {"silent 4.5-6.5 s", Times(0, 100, 14000, 4500, 6500)}});
}

// (b) A slow board on gas settled by a fixed 20 s, its readings 1.2 to 3 s apart from every phase,
// Gaussian noise of 0.0005 psi or uniform of 0.001: it measures. So few readings tell little of
// their noise; the board showed it in its earlier steps (a settled minute at the same spacing).
// Before, with the noise estimated from the readings after second 14 alone (3 to 4 degrees of
// freedom), 62 of 1,080 such values were refused. Gaussian noise of 0.001 psi, one frame in two
// (1.6 s apart), forty seeds at each phase: within cdPinnedPsi or refused.
TEST(SlowGridSampler, ASlowBoardMeasuresSettledGasAtTwentySeconds) {
    CTable tableMeasured("readings 1.2-3 s apart at a fixed 20 s, settled", true);
    CTable tableNoisy("readings 1.6 s apart at a fixed 20 s, Gaussian 0.001 psi", false);
    // Settled by the window's first second.
    std::vector<SCurve> vSettled;
    for (const SCurve &c : Curves())
        if (SettledBy(c, 12.0))
            vSettled.push_back(c);
    for (const SCurve &cCurve : vSettled) {
        const double cdPrompt = PromptValue(cCurve, 20);
        for (const SNoise &cNoise : {csNone, csGaussian05, csUniform10})
            for (const uint32_t cuiEvery : {1200u, 1600u, 2000u, 2500u, 3000u})
                for (uint32_t uiFirst = 100; uiFirst <= cuiEvery; uiFirst += 300)
                    for (unsigned uiSeed = 1; uiSeed <= (cNoise.dSize > 0.0 ? cuiSeeds : 1u); ++uiSeed)
                        tableMeasured.Judge(
                            ValueAsAsked(Readings(cCurve, Times(uiFirst, cuiEvery, 40000), cNoise, uiSeed),
                                         20, {0u, 0u, EarlierMisses(cNoise, cuiEvery, uiSeed)}),
                            cdPrompt,
                            Case(cCurve, cNoise, uiSeed,
                                 std::to_string(cuiEvery) + " ms apart from " + std::to_string(uiFirst)));
        for (uint32_t uiFirst = 100; uiFirst <= 1600; uiFirst += 500)
            for (unsigned uiSeed = 1; uiSeed <= 40; ++uiSeed)
                tableNoisy.Judge(
                    ValueAsAsked(Readings(cCurve, Times(uiFirst, 1600, 40000), csGaussian10, uiSeed), 20,
                                 {0u, 0u, EarlierMisses(csGaussian10, 1600, uiSeed)}),
                    cdPrompt, Case(cCurve, csGaussian10, uiSeed, "from " + std::to_string(uiFirst)));
    }
}

// (c) Prompt boards with noise, a reading every 0.1 s at a fixed 5 and 10 s and every 0.2 s at 10 s,
// measure as their noiseless values.
TEST(SlowGridSampler, APromptNoisyBoardMeasures) {
    CTable table("prompt boards with noise", true);
    const std::vector<SNoise> cvNoises = {csUniform05, csUniform10, csGaussian05, csGaussian10};
    table.JudgeCurves(Curves(), {9, 10}, cvNoises, {{"every 100 ms", Times(0, 100, 14000)}}, cuiSeeds);
    table.JudgeCurves(Curves(), {10}, cvNoises, {{"every 200 ms", Times(0, 200, 14000)}}, cuiSeeds);
}

// A reading that is not a finite number reaches the sampler only if the guard before it let one
// through: no value that stands on one counts, whether it falls on a whole second of a prompt
// board's full window or lies in a gap. Once, -inf on a whole second gave a P2 of -inf.
TEST(GridSampler, NoValueOnAReadingThatIsNotFiniteCounts) {
    for (const double cdBad : cadNotFinite) {
        for (const uint32_t cuiBadMs : {6000u, 6500u}) {
            SCOPED_TRACE(::testing::Message() << cdBad << " at " << cuiBadMs << " ms");
            const SValue c = ValueAsAsked(
                [&](uint32_t ui) { return ui == cuiBadMs ? cdBad : csFast.fcn(ui / 1000.0); },
                Times(0, 100, 14000, cuiBadMs == 6500u ? 5600u : 0u, cuiBadMs == 6500u ? 6500u : 0u), 10);
            ASSERT_TRUE(c.fReached);
            EXPECT_FALSE(c.od) << *c.od;
        }
    }
}

// Steps of 0.02 to 0.1 psi (a time constant of 0.1 to 0.15 s) at 3 to 6 s, inside silences of 0.3 to
// 4 s, on the emulator's P2, a rising P1 and a settled pressure, with and without noise: within
// cdPinnedPsi or refused. A step shows in the readings after the gap as a part faster than the
// settling gas can still have, or as a shift that no smooth curve through both sides follows. Once,
// with the straight line bounded by the sides' bends, +0.1 psi at 5 s in a silence of 4.35 to 5.85 s
// counted +0.0153 psi off (claimed 0.0006), and one inside a gap of only 0.3 s up to 0.011.
TEST(SlowGridSampler, AStepInsideASilenceCountsOnlyWithin) {
    CTable table("steps inside silences at a fixed 5 and 10 s", false);
    for (const SCurve &cBase : {csEmulator, csP1Rising, csFlat})
        for (const double cdSize : {0.02, -0.02, 0.05, 0.1})
            for (const double cdTau : {0.1, 0.15})
                for (const double cdAt : {3.0, 4.0, 5.0, 6.0}) {
                    const SCurve cCurve = WithStep(cBase, cdSize, cdTau, cdAt);
                    TSchedules v;
                    for (const uint32_t cuiFor : {300u, 600u, 1000u, 2000u, 4000u})
                        for (const double cdShare : {0.1, 0.5}) {
                            const uint32_t cuiFrom = static_cast<uint32_t>(cdAt * 1000.0 - cdShare * cuiFor);
                            v.push_back(
                                {"silent " + std::to_string(cuiFrom) + "+" + std::to_string(cuiFor) + " ms",
                                 Times(0, 100, 30000, cuiFrom, cuiFrom + cuiFor)});
                        }
                    table.JudgeCurves({cCurve}, {9, 10}, {csNone, csUniform05}, v);
                }
}

// Leaks of 0.001 to 0.008 psi/s on the emulator's P2 with an early silence, or with a late first
// reading (swept in 10 ms steps), and P2s of three parts silent from the valves: within cdPinnedPsi
// or refused. Once, an approach fitted after the first reading was carried back to the seconds
// before it: a leak of 0.005 psi/s with the first reading at 3.65 s counted +0.0205 psi off
// (claimed 0.0018), a three-part P2 first read at 2.2 s +0.0087.
TEST(SlowGridSampler, LeaksAndSilencesFromTheValvesCountOnlyWithin) {
    CTable table("leaks and silences from the valves", false);
    for (const double cdRate : {0.001, 0.003, 0.005, 0.008}) {
        const SCurve c = WithLeak(csEmulator, cdRate);
        TSchedules v;
        for (uint32_t ui = 3500; ui <= 4200; ui += 10)
            v.push_back({"first reading at " + std::to_string(ui) + " ms", Times(ui, 100, 30000)});
        for (const uint32_t cuiFrom : {600u, 850u, 1200u})
            for (const uint32_t cuiFor : {1000u, 2000u, 3000u})
                v.push_back({"silent " + std::to_string(cuiFrom) + "+" + std::to_string(cuiFor) + " ms",
                             Times(0, 100, 30000, cuiFrom, cuiFrom + cuiFor)});
        table.JudgeCurves({c}, {9, 10}, {csNone, csUniform05}, v);
    }
    const SCurve cThreePart = {"three-part P2", [](double t) {
                                   return 24.45 + 9.928 * std::exp(-1.62 * t) +
                                          0.9647 * std::exp(-0.929 * t) - 0.0676 * std::exp(-0.25 * t);
                               }};
    TSchedules v;
    for (uint32_t ui = 1000; ui <= 3000; ui += 100)
        v.push_back({"first reading at " + std::to_string(ui) + " ms", Times(ui, 100, 30000)});
    table.JudgeCurves({cThreePart}, {9, 10}, {csNone, csUniform05}, v);
}

// The cases once counted while off, each now within cdPinnedPsi or refused:
// - P2s that dip 0.035 psi below both ends inside a prompt board's silence of 3 to 7 s, and one of
//   1.6 to 4.6 s, with Gaussian noise of 0.001 psi: +0.0217 psi at 5 s (the gas judged to move one
//   way from three single steps between readings);
// - a step of -0.05 psi at 4 s in a silence of 1.35 to 5.35 s at second 9: -0.0228;
// - a P1 step of 0.03 psi at 6 s, read every 0.5 s: +0.0041;
// - a leak of 0.003 psi/s silent 0.85 to 2.85 s: +0.0037;
// - a faster part before a first reading at 4.5 s: +0.0965; a dipping P2 read every 0.5 s, silent
//   0.75 to 3.75 s at a fixed 1 s: +0.041; a 4 s silence from 2.5 s on a two-part curve at 5 s:
//   -0.0085.
TEST(GridSampler, TheCasesOnceCountedWhileOffCountOnlyWithin) {
    CTable table("cases once counted while off", false);
    const SCurve cDipBelow = {"dipping 0.035 psi below its ends", [](double t) {
                                  return 24.45 + 9.75 * std::exp(-1.5 * t) - 0.6 * std::exp(-0.5 * t);
                              }};
    const SCurve cQuickDip = {"a quick dip", [](double t) {
                                  return 24.45 + 7.058 * std::exp(-3.65 * t) - 0.0813 * std::exp(-0.598 * t);
                              }};
    table.JudgeCurves({cDipBelow}, {9, 10}, {csGaussian10},
                      {{"silent 3-7 s", Times(0, 100, 30000, 3000, 7000)}}, 10);
    table.JudgeCurves({cQuickDip}, {10}, {csGaussian10},
                      {{"silent 1.6-4.6 s", Times(0, 100, 30000, 1600, 4600)}}, 10);
    table.JudgeCurves({WithStep(csEmulator, -0.05, 0.15, 4.0)}, {9}, {csNone},
                      {{"silent 1.35-5.35 s", Times(0, 100, 30000, 1350, 5350)}});
    table.JudgeCurves({WithStep(csP1Rising, 0.03, 0.15, 6.0)}, {10}, {csNone},
                      {{"every 0.5 s", Times(0, 500, 30000)}});
    table.JudgeCurves({WithLeak(csEmulator, 0.003)}, {10}, {csNone},
                      {{"silent 0.85-2.85 s", Times(0, 100, 30000, 850, 2850)}});
    const SCurve cFasterPart = {"faster part before the readings", [](double t) {
                                    return 24.45 + 9.0 * std::exp(-2.0 * t) + 0.3 * std::exp(-0.25 * t);
                                }};
    table.JudgeCurves({cFasterPart}, {9}, {csNone}, {{"first reading at 4.5 s", Times(4500, 100, 30000)}});
    std::vector<uint32_t> vHalfSeconds;
    for (const uint32_t cui : Times(0, 500, 30000))
        if (cui < 750 || cui >= 3750)
            vHalfSeconds.push_back(cui);
    table.JudgeCurves({csDipping, csDippingDeeper}, {9}, {csNone},
                      {{"every 0.5 s, silent 0.75-3.75 s", vHalfSeconds}});
    const SCurve cTwoPart = {
        "two-part", [](double t) { return 24.45 + 9.0 * std::exp(-1.2 * t) + 0.1 * std::exp(-0.3 * t); }};
    table.JudgeCurves({cTwoPart}, {9}, {csNone}, {{"silent 2.5-6.5 s", Times(0, 100, 30000, 2500, 6500)}});
}

// Silences of 0.3 to 4 s anywhere in the step, at a fixed 5 and 10 s, on every curve (dipping P2s
// with noise among them): within cdPinnedPsi or refused.
TEST(SlowGridSampler, ASilenceAnywhereCountsOnlyWithin) {
    CTable table("silent 0.3-4 s anywhere at a fixed 5 and 10 s", false);
    table.JudgeCurves(Curves(), {9, 10}, {csNone, csUniform10},
                      Silences({300u, 1100u, 1500u, 2000u, 3000u, 4000u}, 500, 10000, 500));
    table.JudgeCurves({csDipping, csDippingDeeper}, {9, 10}, {csGaussian05, csGaussian10},
                      Silences({1100u, 2000u, 4000u}, 500, 10000, 500), 2);
}

// Readings evenly 0.3 to 3 s apart, from every phase, at a fixed 5 s (second 9), 10 and 20 s, with and
// without noise: within cdPinnedPsi or refused.
TEST(SlowGridSampler, ReadingsSecondsApartCountOnlyWithin) {
    CTable table("readings 0.3-3 s apart at a fixed 5, 10 and 20 s", false);
    table.JudgeCurves(Curves(), {9, 10, 20}, {csNone, csUniform10},
                      EvenlyApart({300u, 500u, 700u, 1000u, 1300u, 2000u, 3000u}, 0, 250, 40000));
}

// Random smooth curves of two or three settling parts of either sign, read by prompt boards silent
// for a while, by boards whose readings come evenly apart, or silent from the valves, with noise up
// to 0.001 psi: within cdPinnedPsi or refused.
TEST(SlowGridSampler, RandomSmoothCurvesCountOnlyWithin) {
    CTable table("random curves of two or three parts", false);
    std::mt19937 gen(7);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const SNoise acNoises[] = {csNone, csUniform05, csUniform10};
    for (int i = 0; i < 300; ++i) {
        const int ciParts = 2 + static_cast<int>(unit(gen) * 2.0);
        std::vector<double> vdAmplitude;
        std::vector<double> vdRate;
        const double cadScale[] = {10.0, 1.0, 0.3};
        for (int k = 0; k < ciParts; ++k) {
            vdAmplitude.push_back((2.0 * unit(gen) - 1.0) * cadScale[k]);
            vdRate.push_back(0.1 + 3.9 * unit(gen));
        }
        const SCurve c = {"random curve " + std::to_string(i), [vdAmplitude, vdRate](double t) {
                              double d = 24.45;
                              for (size_t k = 0; k < vdAmplitude.size(); ++k)
                                  d += vdAmplitude[k] * std::exp(-vdRate[k] * t);
                              return d;
                          }};
        const int ciEnd = std::vector<int>{9, 10, 20}[static_cast<size_t>(unit(gen) * 3.0)];
        CTable::SSchedule s;
        const double cdKind = unit(gen);
        if (cdKind < 0.4) {
            const auto cuiFrom = static_cast<uint32_t>(500.0 + unit(gen) * (ciEnd * 1000.0 - 500.0));
            const auto cuiFor = static_cast<uint32_t>(300.0 + unit(gen) * 3700.0);
            s = {"silent " + std::to_string(cuiFrom) + "+" + std::to_string(cuiFor) + " ms",
                 Times(0, 100, 40000, cuiFrom, cuiFrom + cuiFor)};
        } else if (cdKind < 0.8) {
            const auto cuiEvery = static_cast<uint32_t>(300.0 + unit(gen) * 2200.0);
            s = {std::to_string(cuiEvery) + " ms apart",
                 Times(static_cast<uint32_t>(unit(gen) * cuiEvery), cuiEvery, 40000)};
        } else {
            const auto cuiFirst = static_cast<uint32_t>(1000.0 + unit(gen) * 3000.0);
            s = {"first reading at " + std::to_string(cuiFirst) + " ms", Times(cuiFirst, 100, 40000)};
        }
        table.JudgeCurves({c}, {ciEnd}, {acNoises[static_cast<size_t>(unit(gen) * 3.0)]}, {s}, 1);
    }
}

// Small steps of 0.005 to 0.02 psi (a time constant of 0.05 to 0.3 s) at 2 to 8 s, inside silences
// of 0.4 to 2.5 s, without noise and with Gaussian noise of 0.0003 and 0.0005 psi: within
// cdPinnedPsi or refused. Before, the bound on the gas's bend shrank with the step's own small
// pressure change: a +0.01 psi step at 5.2 s on a flat pressure silent 3.2 to 5.7 s counted
// +0.0024 psi off (claimed 0.0003), and 114 of 32,400 such values counted more than cdPinnedPsi off.
// One test per curve, so that each stays well within its time on a slow build.
void JudgeSmallStepsInsideSilences(const SCurve &cBase) {
    CTable table("small steps inside silences at a fixed 5 and 10 s, " + cBase.szName, false);
    const SNoise csGaussian03 = {"Gaussian 0.0003", true, 0.0003};
    for (const double cdSize : {0.005, -0.005, 0.01, 0.02, -0.02})
        for (const double cdTau : {0.05, 0.15, 0.3})
            for (const double cdAt : {2.0, 3.5, 5.0, 5.2, 6.5, 8.0}) {
                TSchedules v;
                for (const uint32_t cuiFor : {400u, 800u, 1500u, 2500u})
                    for (const double cdShare : {0.2, 0.5, 0.8}) {
                        const auto cuiFrom = static_cast<uint32_t>(cdAt * 1000.0 - cdShare * cuiFor);
                        v.push_back(
                            {"silent " + std::to_string(cuiFrom) + "+" + std::to_string(cuiFor) + " ms",
                             Times(0, 100, 30000, cuiFrom, cuiFrom + cuiFor)});
                    }
                table.JudgeCurves({WithStep(cBase, cdSize, cdTau, cdAt)}, {9, 10},
                                  {csNone, csGaussian03, csGaussian05}, v);
            }
    // Early, where neither a step is looked for nor the premise tested beside a gap as short as a
    // lone late reply's: readings every 50 ms, silent so that the gap is 0.75 to 0.85 s.
    for (const double cdSize : {0.005, -0.005, 0.01, 0.02, -0.02})
        for (const double cdTau : {0.05, 0.15})
            for (const double cdAt : {1.6, 2.0, 2.3}) {
                TSchedules v;
                for (const uint32_t cuiFor : {700u, 750u, 800u})
                    for (const double cdShare : {0.2, 0.5, 0.8}) {
                        const auto cuiFrom = static_cast<uint32_t>(cdAt * 1000.0 - cdShare * cuiFor);
                        v.push_back({"read every 50 ms, silent " + std::to_string(cuiFrom) + "+" +
                                         std::to_string(cuiFor) + " ms",
                                     Times(0, 50, 30000, cuiFrom, cuiFrom + cuiFor)});
                    }
                table.JudgeCurves({WithStep(cBase, cdSize, cdTau, cdAt)}, {9, 10}, {csNone, csGaussian05}, v);
            }
}

TEST(SlowGridSampler, ASmallStepInsideASilenceOnTheEmulatorsP2CountsOnlyWithin) {
    JudgeSmallStepsInsideSilences(csEmulator);
}

TEST(SlowGridSampler, ASmallStepInsideASilenceOnAFlatPressureCountsOnlyWithin) {
    JudgeSmallStepsInsideSilences(csFlat);
}

TEST(SlowGridSampler, ASmallStepInsideASilenceOnARisingP1CountsOnlyWithin) {
    JudgeSmallStepsInsideSilences(csP1Rising);
}

TEST(SlowGridSampler, ASmallStepInsideASilenceOnADippingP2CountsOnlyWithin) {
    JudgeSmallStepsInsideSilences(csDipping);
}

// A chamber that creeps by 0.005 to 0.05 psi over 0.3 to 2 s (a valve seat settling), inside a
// silence of 1 to 2.5 s: within cdPinnedPsi or refused.
TEST(SlowGridSampler, ACreepInsideASilenceCountsOnlyWithin) {
    CTable table("creeps inside silences at a fixed 5 and 10 s", false);
    for (const SCurve &cBase : {csEmulator, csFlat, csP1Rising, csDipping})
        for (const double cdSize : {0.005, -0.01, 0.02, -0.05})
            for (const double cdFor : {0.3, 1.0, 2.0})
                for (const uint32_t cuiSilence : {1000u, 1500u, 2500u})
                    for (const uint32_t cuiFrom : {2000u, 4000u, 6000u}) {
                        const double cdAt = cuiFrom / 1000.0 + 0.2;
                        const SCurve c =
                            Plus(cBase,
                                 "creeping " + std::to_string(cdSize) + " psi over " + std::to_string(cdFor) +
                                     " s from " + std::to_string(cdAt) + " s",
                                 [=](double t) { return cdSize * std::clamp((t - cdAt) / cdFor, 0.0, 1.0); });
                        table.JudgeCurves(
                            {c}, {9, 10}, {csNone, csGaussian05},
                            {{"silent " + std::to_string(cuiFrom) + "+" + std::to_string(cuiSilence) + " ms",
                              Times(0, 100, 30000, cuiFrom, cuiFrom + cuiSilence)}});
                    }
}

// One reading 0.004 to 0.006 psi off among readings 0.6 to 2.2 s apart, wherever it falls about the
// window: within cdPinnedPsi or refused. An outlier neither passes the premise's test nor swells the
// noise that test allows. Before, one reading 0.004 psi off among readings 1.3 s apart at a fixed
// 20 s counted +0.0026 psi off on every curve. One test per second asked, as above.
void JudgeAnOutlierAmongSparseReadings(int ciEnd) {
    CTable table("one reading off among readings 0.6-2.2 s apart, second " + std::to_string(ciEnd), false);
    for (const SCurve &cCurve : Curves()) {
        const double cdPrompt = PromptValue(cCurve, ciEnd);
        for (const uint32_t cuiEvery : {600u, 1000u, 1300u, 1800u, 2200u})
            for (const SNoise &cNoise : {csNone, csGaussian05}) {
                const std::vector<SReadingAt> cv =
                    Readings(cCurve, Times(cuiEvery / 3, cuiEvery, 40000), cNoise, cuiEvery);
                for (size_t i = 0; i < cv.size(); ++i) {
                    if (cv[i].uiMs + 3000u < static_cast<uint32_t>(ciEnd - 8) * 1000u ||
                        cv[i].uiMs > static_cast<uint32_t>(ciEnd + 3) * 1000u)
                        continue;
                    for (const double cdOff : {0.004, -0.005, 0.006}) {
                        std::vector<SReadingAt> v = cv;
                        v[i].dPressure += cdOff;
                        table.Judge(ValueAsAsked(v, ciEnd, {0u, 0u, EarlierMisses(cNoise, cuiEvery, 1)}),
                                    cdPrompt,
                                    Case(cCurve, cNoise, cuiEvery,
                                         "second " + std::to_string(ciEnd) + ", " + std::to_string(cuiEvery) +
                                             " ms apart, " + std::to_string(cdOff) + " psi at " +
                                             std::to_string(cv[i].uiMs) + " ms"));
                    }
                }
            }
    }
}

TEST(SlowGridSampler, AnOutlierAmongSparseReadingsAtSecond9CountsOnlyWithin) {
    JudgeAnOutlierAmongSparseReadings(9);
}

TEST(SlowGridSampler, AnOutlierAmongSparseReadingsAtSecond10CountsOnlyWithin) {
    JudgeAnOutlierAmongSparseReadings(10);
}

TEST(SlowGridSampler, AnOutlierAmongSparseReadingsAtSecond20CountsOnlyWithin) {
    JudgeAnOutlierAmongSparseReadings(20);
}

// Readings timed when seen, while the board's tick cannot be trusted: each placed up to 5 to 60 ms
// from when it was made, and the moment the board took the valves as far either way, each doubt
// known. Within cdPinnedPsi or refused; at a fixed 20 s on gas settled by then, they measure.
TEST(SlowGridSampler, ReadingsTimedWhenSeenCountOnlyWithin) {
    CTable table("readings and the valves' moment in doubt by 5-60 ms", false);
    CTable tableSettled("readings and the valves' moment in doubt by 5-60 ms, at a fixed 20 s", true);
    std::mt19937 gen(11);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    for (const SCurve &cCurve : Curves())
        for (const int ciEnd : {9, 10, 20}) {
            const double cdPrompt = PromptValue(cCurve, ciEnd);
            for (const uint32_t cuiDoubt : {5u, 20u, 60u})
                for (const SNoise &cNoise : {csNone, csUniform05})
                    for (unsigned uiSeed = 1; uiSeed <= 2; ++uiSeed) {
                        // The valves were taken at 0.1 s, the moment taken for it as far as cuiDoubt
                        // either way: the grid's second 0 is the latest they may have been.
                        const auto cuiStart = static_cast<uint32_t>(100.0 + cuiDoubt * (1.0 + unit(gen)));
                        std::vector<SReadingAt> v;
                        for (SReadingAt c : Readings(cCurve, Times(30, 100, 40000), cNoise, uiSeed)) {
                            c.uiMs = static_cast<uint32_t>(c.uiMs + 100.0 + cuiDoubt * unit(gen));
                            c.uiDoubtMs = cuiDoubt;
                            v.push_back(c);
                        }
                        // Taken in the order they were seen.
                        std::sort(v.begin(), v.end(),
                                  [](const SReadingAt &a, const SReadingAt &b) { return a.uiMs < b.uiMs; });
                        (ciEnd == 20 && SettledBy(cCurve, 12.0) ? tableSettled : table)
                            .Judge(ValueAsAsked(v, ciEnd, {cuiStart, 2u * cuiDoubt, {}}), cdPrompt,
                                   Case(cCurve, cNoise, uiSeed,
                                        "second " + std::to_string(ciEnd) + ", " + std::to_string(cuiDoubt) +
                                            " ms either way"));
                    }
        }
}

// A valve command that took a second try: the board took the valves at the first try or at the
// second, 1 to 1.3 s later, and the step's second 0 may lie anywhere between. A value whose window
// moves by more than cdPinnedPsi across that is refused; one at a fixed 20 s on gas settled by
// then measures. Before, second 0 was put at the first try: with the frame opening the expansion
// lost once, a fixed 10 s counted P2 about 0.115 psi off.
TEST(SlowGridSampler, ASecondTryOfTheValvesCountsOnlyWithin) {
    CTable table("second 0 in doubt by a try, at a fixed 5 and 10 s", false);
    CTable tableSettled("second 0 in doubt by a try, at a fixed 20 s", true);
    for (const SCurve &cCurve : Curves())
        for (const int ciEnd : {9, 10, 20}) {
            const double cdPrompt = PromptValue(cCurve, ciEnd);
            for (const uint32_t cuiRetry : {1000u, 1300u})
                for (const uint32_t cuiTaken : {0u, cuiRetry / 2, cuiRetry}) {
                    // The first try at 0, the second at cuiRetry, the valves taken at cuiTaken: the
                    // readings count from then.
                    std::vector<SReadingAt> v;
                    for (SReadingAt c : Readings(cCurve, Times(50, 100, 40000), csUniform05, cuiTaken)) {
                        c.uiMs += cuiTaken;
                        v.push_back(c);
                    }
                    (ciEnd == 20 && SettledBy(cCurve, 12.0) ? tableSettled : table)
                        .Judge(ValueAsAsked(v, ciEnd, {cuiRetry, cuiRetry, {}}), cdPrompt,
                               Case(cCurve, csUniform05, cuiTaken,
                                    "second " + std::to_string(ciEnd) + ", retried after " +
                                        std::to_string(cuiRetry) + " ms, taken at " +
                                        std::to_string(cuiTaken)));
                }
        }
}
