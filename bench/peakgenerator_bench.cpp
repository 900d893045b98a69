// Peak picking on long runs beside scipy's Savitzky-Golay filter plus peak finder on the same
// signal: 1,000,000 points with 50 Gaussian peaks, and the same length with one clipped peak
// whose flat top spans 100,000 points. Prints each time and the ratio to the anchor.
#include "base/timetimer.h"
#include "pulsechem/peakgenerator.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int ciNumPts = 1000000;
constexpr double cdMinPerPt = 0.001;

struct SRun {
    std::vector<double> vdTim, vdTmp, vdSig;
};

struct SGaussian {
    double dHeight, dCentre, dSigma; // minutes
};

// Gaussian peaks on a slowly drifting baseline with small seeded noise, cut at dClip.
SRun MakeRun(const std::vector<SGaussian> &cvsPeaks, double dClip) {
    SRun r;
    uint64_t uiState = 12345;
    for (int i = 0; i < ciNumPts; ++i) {
        const double t = i * cdMinPerPt;
        double dSig = 0.2 + 0.0005 * t;
        for (const SGaussian &g : cvsPeaks) {
            const double d = t - g.dCentre;
            dSig += g.dHeight * std::exp(-(d * d) / (2 * g.dSigma * g.dSigma));
        }
        uiState = uiState * 6364136223846793005ULL + 1442695040888963407ULL;
        dSig += 2e-5 * (2 * double(uiState >> 11) / 9007199254740992.0 - 1);
        r.vdTim.push_back(t);
        r.vdTmp.push_back(40 + 10 * t);
        r.vdSig.push_back(std::min(dSig, dClip));
    }
    return r;
}

// 50 peaks of σ = 1 min, one every 20 minutes.
SRun MakePeaksRun() {
    std::vector<SGaussian> vsPeaks;
    for (int k = 0; k < 50; ++k)
        vsPeaks.push_back({0.5 + 0.01 * k, 10.0 + 20 * k, 1.0});
    return MakeRun(vsPeaks, 1e30);
}

// One peak of height 3 at the middle, cut 1 above the baseline: 3·exp(−d²/2σ²) = 1 at
// d = ±50 minutes, a flat top of about 100,000 points. No noise, and a transient at the start, so
// that the steady baseline before the peak is a plateau of about 160,000 points inside the run:
// scanned point by point for differing neighbours, it would cost its length squared.
SRun MakeClippedRun() {
    const double dSigma = 50 / std::sqrt(2 * std::log(3.0));
    SRun r;
    for (int i = 0; i < ciNumPts; ++i) {
        const double t = i * cdMinPerPt;
        const double d = t - 500;
        r.vdTim.push_back(t);
        r.vdTmp.push_back(40 + 10 * t);
        r.vdSig.push_back(std::min(0.2 + std::exp(-t) + 3 * std::exp(-(d * d) / (2 * dSigma * dSigma)), 1.2));
    }
    return r;
}

// Best of up to iRepeats runs (one when a run takes more than 5 s), in seconds.
double TimePickPeaks(const SRun &r, const SIntegrateOptions *cpsPrm, int &riRepeats, short &riFound) {
    const CPeakGenerator gen;
    std::vector<SPeakData> vsOut(100);
    double dBest = 1e30;
    for (int k = 0; k < riRepeats; ++k) {
        CTimeTimer timer;
        gen.PickPeaks(cpsPrm, ciNumPts, r.vdSig.data(), r.vdTmp.data(), r.vdTim.data(), &riFound,
                      vsOut.data(), int(vsOut.size()));
        dBest = std::min(dBest, timer.Elapsed().MilliSeconds() / 1000.0);
        if (dBest > 5)
            riRepeats = k + 1;
    }
    return dBest;
}

// The anchor's best time in seconds and its peak count, through Debian's python3.
bool TimeAnchor(const SRun &r, int iWindow, double dProminence, int iRepeats, double &rdSeconds,
                int &riFound) {
    char szPath[] = "/tmp/bench-peaks-XXXXXX";
    const int fd = mkstemp(szPath);
    if (fd < 0)
        return false;
    const size_t uiBytes = r.vdSig.size() * sizeof(double);
    const bool fWritten = write(fd, r.vdSig.data(), uiBytes) == ssize_t(uiBytes);
    close(fd);
    bool fOk = false;
    if (fWritten) {
        const std::string szCommand = std::string("/usr/bin/python3 ") + ORV_BENCH_DIR +
                                      "/peakgenerator_anchor.py " + szPath + " " + std::to_string(iWindow) +
                                      " " + std::to_string(dProminence) + " " + std::to_string(iRepeats);
        if (FILE *pipe = popen(szCommand.c_str(), "r")) {
            fOk = fscanf(pipe, "%lf %d", &rdSeconds, &riFound) == 2;
            fOk = pclose(pipe) == 0 && fOk;
        }
    }
    unlink(szPath);
    return fOk;
}

void Report(const char *szName, const SRun &r, const SIntegrateOptions *cpsPrm, int iWindow, int iRepeats) {
    // The anchor's prominence: the default height threshold, 0.25 % of full scale.
    double dMin = 1e300, dMax = -1e300;
    for (double d : r.vdSig) {
        dMin = std::min(dMin, d);
        dMax = std::max(dMax, d);
    }
    short iFound = 0;
    const double dOurs = TimePickPeaks(r, cpsPrm, iRepeats, iFound);
    double dAnchor = 0;
    int iAnchorFound = 0;
    if (!TimeAnchor(r, iWindow, 0.0025 * (dMax - dMin), iRepeats, dAnchor, iAnchorFound)) {
        std::printf("%-40s PickPeaks %8.3f s (%d peaks); anchor failed\n", szName, dOurs, iFound);
        return;
    }
    std::printf("%-40s PickPeaks %8.3f s (%d peaks)  scipy %8.3f s (%d peaks)  ratio %6.2f\n", szName, dOurs,
                iFound, dAnchor, iAnchorFound, dOurs / dAnchor);
}

} // namespace

int main(int argc, char **argv) {
    // "quick": a single run of each, as a smoke run.
    const int iRepeats = argc > 1 && std::string(argv[1]) == "quick" ? 1 : 3;
    const SRun sPeaks = MakePeaksRun();
    const SRun sClipped = MakeClippedRun();
    const long iFlatTop = std::count(sClipped.vdSig.begin(), sClipped.vdSig.end(), 1.2);
    const long iFlatBase = std::count(sClipped.vdSig.begin(), sClipped.vdSig.begin() + ciNumPts / 2, 0.2);
    SIntegrateOptions sGiven;
    sGiven.uiSmoothing = 101;
    std::printf("1,000,000 points, best of up to %d runs; anchor: scipy.signal.savgol_filter (same window, "
                "order 1) + find_peaks; ratio = PickPeaks / anchor\n",
                iRepeats);
    std::printf("clipped peak: flat top of %ld points, steady baseline of %ld points before it\n", iFlatTop,
                iFlatBase);
    Report("50 peaks, automatic window (10001)", sPeaks, nullptr, 10001, iRepeats);
    Report("50 peaks, window 101", sPeaks, &sGiven, 101, iRepeats);
    Report("clipped peak, automatic window (10001)", sClipped, nullptr, 10001, iRepeats);
    Report("clipped peak, window 101", sClipped, &sGiven, 101, iRepeats);
    return 0;
}
