// The grid sampler's value at the centre of a 9-sample window, as an equilibration looking every
// 100 ms asks it, beside the anchor measured in the same run: the smoothed value of a full window
// of a prompt board (CNumSmoothSG), what a rate-ended step takes each second. The cases take each
// second as the fixed-interval value does: a prompt board's by the cubic through the readings about
// it, the others' in gaps by the gap pin's fits and bounds. Only the timed call is timed, call by
// call, on one CPU. With the argument "once", each case is asked once, untimed beyond that call (for
// a sanitizer build or a profiler).
#include "operations/gridsampler.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <random>
#include <sched.h>
#include <vector>

using NOperation::CGridSampler;

namespace {

// Timed calls per case: at least ciLeastCalls, then on until the budget is spent or ciMostCalls.
constexpr int ciLeastCalls = 50;
constexpr int ciMostCalls = 20000;
constexpr double cdBudgetSec = 0.3;

// After an expansion from 34.2 psia, a first-order approach, the board's noise on each reading.
constexpr double cdFrom = 34.2;
constexpr double cdNoisePsi = 0.0005;
double Pressure(double t) { return 24.45 + 9.75 * std::exp(-1.05 * t); }

struct SCase {
    const char *cszName;
    uint32_t uiEveryMs;
    uint32_t uiSilentFromMs; // no reading in [from, to)
    uint32_t uiSilentToMs;
    int iEnd; // the grid second whose sample asks for the value
};

// The first is also the anchor's window.
const SCase casCases[] = {
    {"every 0.1 s, no gap, at 10 s", 100, 0, 0, 10},
    {"every 0.1 s, silent 6.5-8.0 s, at 10 s", 100, 6500, 8000, 10},
    {"every 0.1 s, silent 0-2.5 s, at 10 s", 100, 0, 2500, 10},
    {"every 0.1 s, silent 3-7 s, at 9 s", 100, 3000, 7000, 9},
    {"every 1.2 s, at 20 s", 1200, 0, 0, 20},
    {"every 0.1 s for 40 s, silent 35-36.5 s, at 40 s", 100, 35000, 36500, 40},
};

// The sampler when the equilibration asks the value: the step started at 0, its readings added as
// they come until the sample of the case's end second, and then until no reading after a gap is
// awaited.
CGridSampler Prepared(const SCase &c) {
    std::mt19937 gen(1);
    std::uniform_real_distribution<double> noise(-cdNoisePsi, cdNoisePsi);
    CGridSampler grid(9);
    grid.Restart(0);
    bool fReached = false;
    for (uint32_t ui = 0;; ui += c.uiEveryMs) {
        if (ui >= c.uiSilentFromMs && ui < c.uiSilentToMs)
            continue;
        grid.AddReading(ui, Pressure(ui / 1000.0) + noise(gen));
        while (!fReached) {
            const std::optional<CGridSampler::SSample> os = grid.NextSample();
            if (!os)
                break;
            fReached = os->iSecond == c.iEnd;
        }
        if (fReached && !grid.AwaitsReadings())
            return grid;
    }
}

struct SFigures {
    double dMedianMs;
    double dWorstMs;
    int iCalls;
    std::optional<double> odValue;
};

template <class TCall> SFigures Measure(const TCall &fcnCall, bool fOnce) {
    std::vector<double> vdMs;
    std::optional<double> odValue;
    if (!fOnce)
        odValue = fcnCall(); // warms the caches, untimed
    const auto cStart = std::chrono::steady_clock::now();
    for (;;) {
        const auto t = std::chrono::steady_clock::now();
        odValue = fcnCall();
        const auto tEnd = std::chrono::steady_clock::now();
        vdMs.push_back(std::chrono::duration<double, std::milli>(tEnd - t).count());
        const int ciCalls = static_cast<int>(vdMs.size());
        if (fOnce || ciCalls >= ciMostCalls ||
            (ciCalls >= ciLeastCalls && std::chrono::duration<double>(tEnd - cStart).count() >= cdBudgetSec))
            break;
    }
    const double cdWorst = *std::max_element(vdMs.begin(), vdMs.end());
    std::nth_element(vdMs.begin(), vdMs.begin() + vdMs.size() / 2, vdMs.end());
    return {vdMs[vdMs.size() / 2], cdWorst, static_cast<int>(vdMs.size()), odValue};
}

} // namespace

int main(int argc, char **argv) {
    const bool cfOnce = argc > 1 && std::strcmp(argv[1], "once") == 0;
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(sched_getcpu(), &set);
    sched_setaffinity(0, sizeof set, &set);

    std::printf("CentreValue of a 9-sample window, p(t) = 24.45 + 9.75 exp(-1.05 t) from %.1f psia, "
                "noise +-%.4f psi; one CPU\n",
                cdFrom, cdNoisePsi);
    const CGridSampler cAnchor = Prepared(casCases[0]);
    const SFigures cAnchorFigures =
        Measure([&]() -> std::optional<double> { return cAnchor.Smoother().Smooth(); }, cfOnce);
    const double cdAnchorMs = cAnchorFigures.dMedianMs;
    std::printf("%-50s median %8.5f ms, worst %8.5f ms of %5d calls\n",
                "anchor: the smoothed window, every 0.1 s", cdAnchorMs, cAnchorFigures.dWorstMs,
                cAnchorFigures.iCalls);
    for (const SCase &c : casCases) {
        const CGridSampler cGrid = Prepared(c);
        const SFigures cFigures = Measure([&] { return cGrid.CentreValue(); }, cfOnce);
        char achValue[32] = "refused";
        if (cFigures.odValue)
            std::snprintf(achValue, sizeof achValue, "%.5f psia", *cFigures.odValue);
        std::printf("%-50s median %8.5f ms, worst %8.5f ms of %5d calls, ratio %6.0f; value %s\n", c.cszName,
                    cFigures.dMedianMs, cFigures.dWorstMs, cFigures.iCalls, cFigures.dMedianMs / cdAnchorMs,
                    achValue);
    }
    return 0;
}
