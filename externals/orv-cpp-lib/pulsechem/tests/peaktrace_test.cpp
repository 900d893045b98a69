#include "num/numsmoothsg.h"
#include "pulsechem/peaktrace.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// The flat ends by the definition: every centre's slope from its own full window.
struct SFlatEnds {
    int iStartEnd;
    int iEndStart;
};

// Slope per point of every full window, as the trace takes it, by centre (0 outside).
std::vector<double> WindowSlopes(const std::vector<double> &cvdScaled, int ciWidth) {
    const int n = int(cvdScaled.size());
    const int h = ciWidth / 2;
    std::vector<double> vdSlope(size_t(n), 0.0);
    for (int c = h; c <= n - h - 1; ++c)
        vdSlope[size_t(c)] = CNumSmoothSG{size_t(h), size_t(h), 1, cvdScaled.data() + c - h}.Deriv1();
    return vdSlope;
}

SFlatEnds FlatEndsByEveryWindow(const std::vector<double> &cvdSlope, int ciWidth, double cdSecPerPt,
                                double cdMaxSlope) {
    const int n = int(cvdSlope.size());
    const int h = ciWidth / 2;
    std::vector<bool> vfFlat(size_t(n), false);
    for (int c = h; c <= n - h - 1; ++c)
        vfFlat[size_t(c)] = std::fabs(cvdSlope[size_t(c)] / cdSecPerPt) <= cdMaxSlope;
    int iFlatTo = -1;
    for (int c = h; c <= n - h - 1 && vfFlat[size_t(c)]; ++c)
        iFlatTo = c;
    if (iFlatTo == n - h - 1)
        iFlatTo = n - 1;
    SFlatEnds sEnds{std::min(std::max(iFlatTo, 0), n - 2), 0};
    if (!vfFlat[size_t(n - h - 1)]) {
        sEnds.iEndStart = n - 1;
        return sEnds;
    }
    for (int c = n - h - 2; c > h; --c) {
        if (c <= iFlatTo) {
            sEnds.iEndStart = 1;
            return sEnds;
        }
        if (!vfFlat[size_t(c)]) {
            sEnds.iEndStart = c + 1;
            return sEnds;
        }
    }
    sEnds.iEndStart = vfFlat[size_t(h)] ? 1 : h + 1;
    return sEnds;
}

} // namespace

// The flat ends must be those of the slope of every single window, also when the limit equals a
// window's slope to the last bit, when the slope hovers at the limit, and on long steady stretches.
TEST(SmoothedTrace, FlatEndsMatchTheSlopeOfEveryWindow) {
    const int n = 3000;
    const double dSecPerPt = 0.6;
    std::vector<std::pair<std::string, std::vector<double>>> vShapes;
    {
        // Steady, a decaying start, a flat top cut from a bell and a tail back to steady.
        std::vector<double> v;
        for (int i = 0; i < n; ++i) {
            const double d = (i - 1500) / 250.0;
            v.push_back(std::min(10 + 40 * std::exp(-i / 30.0) + 300 * std::exp(-d * d / 2), 110.0));
        }
        vShapes.emplace_back("clipped bell", v);
    }
    {
        // A ramp whose slope swings slowly about a level, with a little noise.
        std::vector<double> v;
        uint64_t uiState = 7;
        double dLevel = 5;
        for (int i = 0; i < n; ++i) {
            uiState = uiState * 6364136223846793005ULL + 1442695040888963407ULL;
            dLevel +=
                0.003 * (1 + 0.5 * std::sin(i / 90.0)) + 1e-4 * double(uiState >> 11) / 9007199254740992.0;
            v.push_back(dLevel);
        }
        vShapes.emplace_back("wavering ramp", v);
    }
    {
        // Constant, then steps of one unit in the last bit.
        std::vector<double> v(size_t(n), 0.1);
        for (int i = 2000; i < n; i += 37)
            v[size_t(i)] = std::nextafter(0.1, 1.0);
        vShapes.emplace_back("last-bit steps", v);
    }
    for (const auto &[szName, vdScaled] : vShapes) {
        for (int iWidth : {3, 31, 201}) {
            // Limits: loose, tight, and exactly the slope of chosen windows.
            const std::vector<double> vdSlope = WindowSlopes(vdScaled, iWidth);
            std::vector<double> vdLimits = {1.0, 0.01, 1e-4, 0.0};
            for (int c : {iWidth / 2, 700, 1499, 2100, n - 1 - iWidth / 2})
                vdLimits.push_back(std::fabs(vdSlope[size_t(c)] / dSecPerPt));
            for (double dLimit : vdLimits) {
                SCOPED_TRACE(szName + ", width " + std::to_string(iWidth) + ", limit " +
                             std::to_string(dLimit));
                const NPeakTrace::CSmoothedTrace sTrace(vdScaled, iWidth, dSecPerPt, dLimit);
                const SFlatEnds sWant = FlatEndsByEveryWindow(vdSlope, iWidth, dSecPerPt, dLimit);
                EXPECT_EQ(sTrace.FlatStartEnd(), sWant.iStartEnd);
                EXPECT_EQ(sTrace.FlatEndStart(), sWant.iEndStart);
            }
        }
    }
}
