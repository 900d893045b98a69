// Z lookups of a gas property table on a 250 x 150 grid, along a slowly varying isotherm path
// (the search hints hold) and along a path that jumps across the grid at every lookup, beside
// scipy's RegularGridInterpolator (linear) on the same grid and points. Prints lookups per
// second and the ratio to the anchor.
#include "base/timetimer.h"
#include "sorption/gascompressibilitytable.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr size_t cuiNumP = 250, cuiNumT = 150;
constexpr size_t cuiLookups = 10000000;
constexpr size_t cuiAnchorLookups = 2000000;

struct SGrid {
    std::vector<double> adP, adT, adZ; // Z row by row, a row a pressure
};

// Pressures 0 to 1000 mmHg, denser at the low end; temperatures 50 to 350 K; Z = 1 + B(T) P.
SGrid MakeGrid() {
    SGrid g;
    for (size_t i = 0; i < cuiNumP; ++i)
        g.adP.push_back(1000 * std::pow(double(i) / (cuiNumP - 1), 1.5));
    for (size_t j = 0; j < cuiNumT; ++j)
        g.adT.push_back(50 + 300 * double(j) / (cuiNumT - 1));
    for (double dP : g.adP)
        for (double dT : g.adT)
            g.adZ.push_back(1 + (40 - 20000 / dT) / (62363.59 * dT) * dP);
    return g;
}

CGasCompressibilityTable MakeTable(const SGrid &g) {
    CNumMatrix<double> aadZ(cuiNumP, cuiNumT);
    for (size_t i = 0; i < cuiNumP; ++i)
        std::copy(g.adZ.begin() + i * cuiNumT, g.adZ.begin() + (i + 1) * cuiNumT, aadZ[i].begin());
    CGasCompressibilityTable c;
    c.Set(CNumVector<double>(g.adP), CNumVector<double>(g.adT), aadZ);
    return c;
}

// An isotherm measured up and down in pressure at a bath temperature that drifts a little:
// P and T as consecutive pairs.
std::vector<double> SlowPath() {
    std::vector<double> ad;
    for (size_t k = 0; k < cuiLookups; ++k) {
        const double dPhase = double(k) / cuiLookups;
        ad.push_back(999 * std::fabs(std::sin(3.14159265358979 * 4 * dPhase)));
        ad.push_back(77.35 + 0.5 * std::sin(6.28318530717959 * 50 * dPhase));
    }
    return ad;
}

// Every lookup somewhere else on the grid.
std::vector<double> JumpingPath() {
    std::vector<double> ad;
    uint64_t uiState = 12345;
    auto fnNext = [&uiState] {
        uiState = uiState * 6364136223846793005ULL + 1442695040888963407ULL;
        return double(uiState >> 11) / 9007199254740992.0;
    };
    for (size_t k = 0; k < cuiLookups; ++k) {
        ad.push_back(1000 * fnNext());
        ad.push_back(50 + 300 * fnNext());
    }
    return ad;
}

// Lookups per second, best of the repeats; rdSum keeps the results alive.
double Rate(const CGasCompressibilityTable &c, const std::vector<double> &adPath, int iRepeats,
            double &rdSum) {
    double dBestMs = 1e300;
    for (int r = 0; r < iRepeats; ++r) {
        double dSum = 0;
        CTimeTimer timer;
        for (size_t k = 0; k < adPath.size(); k += 2)
            dSum += c.GetRawCompressibility(adPath[k], adPath[k + 1]);
        dBestMs = std::min(dBestMs, double(timer.Elapsed().MilliSeconds()));
        rdSum = dSum;
    }
    return (adPath.size() / 2) / (std::max(dBestMs, 1.0) / 1000);
}

// scipy's rate on the first points of the path, through Debian's python3; 0 when it fails.
double AnchorRate(const SGrid &g, const std::vector<double> &adPath, int iRepeats) {
    char szPath[] = "/tmp/bench-gastable-XXXXXX";
    const int fd = mkstemp(szPath);
    if (fd < 0)
        return 0;
    std::vector<double> ad = {double(cuiNumP), double(cuiNumT), double(cuiAnchorLookups)};
    ad.insert(ad.end(), g.adP.begin(), g.adP.end());
    ad.insert(ad.end(), g.adT.begin(), g.adT.end());
    ad.insert(ad.end(), g.adZ.begin(), g.adZ.end());
    ad.insert(ad.end(), adPath.begin(), adPath.begin() + 2 * cuiAnchorLookups);
    const size_t uiBytes = ad.size() * sizeof(double);
    const bool fWritten = write(fd, ad.data(), uiBytes) == ssize_t(uiBytes);
    close(fd);
    double dRate = 0;
    if (fWritten) {
        const std::string szCommand = std::string("/usr/bin/python3 ") + ORV_BENCH_DIR +
                                      "/gascompressibility_anchor.py " + szPath + " " +
                                      std::to_string(iRepeats);
        if (FILE *pipe = popen(szCommand.c_str(), "r")) {
            double dSeconds = 0;
            if (fscanf(pipe, "%lf", &dSeconds) == 1 && dSeconds > 0)
                dRate = cuiAnchorLookups / dSeconds;
            if (pclose(pipe) != 0)
                dRate = 0;
        }
    }
    unlink(szPath);
    return dRate;
}

void Report(const char *cszName, const SGrid &g, const CGasCompressibilityTable &c,
            const std::vector<double> &adPath, int iRepeats) {
    double dSum = 0;
    const double dOurs = Rate(c, adPath, iRepeats, dSum);
    const double dAnchor = AnchorRate(g, adPath, iRepeats);
    if (dAnchor == 0) {
        std::printf("%-22s %8.1f M lookups/s; anchor failed (checksum %.6f)\n", cszName, dOurs / 1e6, dSum);
        return;
    }
    std::printf("%-22s %8.1f M lookups/s   scipy %8.1f M lookups/s   ratio %6.2f   (checksum %.6f)\n",
                cszName, dOurs / 1e6, dAnchor / 1e6, dOurs / dAnchor, dSum);
}

} // namespace

int main(int argc, char **argv) {
    // "quick": a single run of each, as a smoke run.
    const int iRepeats = argc > 1 && std::string(argv[1]) == "quick" ? 1 : 3;
    const SGrid g = MakeGrid();
    const CGasCompressibilityTable c = MakeTable(g);
    std::printf(
        "Z lookups on a %zu x %zu grid, %zu lookups a path (scipy: the first %zu), best of %d; anchor: "
        "scipy.interpolate.RegularGridInterpolator (linear), vectorised; ratio = ours / anchor\n",
        cuiNumP, cuiNumT, cuiLookups, cuiAnchorLookups, iRepeats);
    Report("slow isotherm path", g, c, SlowPath(), iRepeats);
    Report("jumping path", g, c, JumpingPath(), iRepeats);
    return 0;
}
