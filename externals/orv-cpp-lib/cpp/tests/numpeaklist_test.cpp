#include "num/numpeaklist.h"

#include <climits>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace {

using CDoubles = CNumVector<double>;
using CIndexes = CNumVector<unsigned long>;

struct SPeak {
    unsigned long uiMode, uiLower, uiUpper;
    bool operator==(const SPeak &c) const {
        return uiMode == c.uiMode && uiLower == c.uiLower && uiUpper == c.uiUpper;
    }
};

std::ostream &operator<<(std::ostream &os, const SPeak &c) {
    return os << "(" << c.uiMode << ", " << c.uiLower << ", " << c.uiUpper << ")";
}

std::vector<SPeak> Peaks(const CNumPeakList &c) {
    std::vector<SPeak> v;
    for (size_t i = 0; i < c.NumPeaks(); ++i)
        v.push_back({c.Mode(i), c.LowerBound(i), c.UpperBound(i)});
    return v;
}

CDoubles D(std::vector<double> v) { return CDoubles(v); }

// Running total up to the start of each bin, one entry more than the bins.
CDoubles Cumulative(const CDoubles &cvd) {
    CDoubles vdCum(cvd.Dim() + 1);
    vdCum[0] = 0;
    for (size_t i = 0; i < cvd.Dim(); ++i)
        vdCum[i + 1] = vdCum[i] + cvd[i];
    return vdCum;
}

CNumVector<CIndexes> Widths(const std::vector<std::vector<unsigned long>> &cv) {
    CNumVector<CIndexes> a(cv.size());
    for (size_t i = 0; i < cv.size(); ++i)
        a[i] = CIndexes(cv[i]);
    return a;
}

const CDoubles cvdTwoPeaks = D({0, 1, 3, 2, 0, 2, 5, 1, 0});
const CDoubles cvdTwoPeaksCum = D({0, 0, 1, 4, 6, 6, 8, 13, 14, 14});

} // namespace

TEST(NumPeakList, FindWalksMergesAndRemoves) {
    struct {
        CDoubles vdDiff, vdCum;
        double dValley, dPeak;
        std::vector<SPeak> vPeaks;
    } const aCases[] = {
        // a lower bound never reaches back past the previous peak's upper bound
        {cvdTwoPeaks, cvdTwoPeaksCum, 0, 0, {{2, 0, 5}, {6, 5, 9}}},
        {cvdTwoPeaks, cvdTwoPeaksCum, 0.5, 0, {{2, 0, 5}, {6, 5, 9}}}, // a zero valley is 100 % deep
        {cvdTwoPeaks, cvdTwoPeaksCum, 0, 0.5, {{6, 5, 9}}},            // 6 of 14 is too small
        {cvdTwoPeaks, CDoubles(), 0, 1, {{2, 0, 5}, {6, 5, 9}}},       // no cumulative: nothing removed
        {D({1, 2, 2, 1}), CDoubles(), 0, 0, {{2, 0, 4}}},              // flat top: its last point
        {D({3, 2.5, 4, 0}), CDoubles(), 0, 0, {{0, 0, 2}, {2, 2, 4}}},
        {D({3, 2.5, 4, 0}), CDoubles(), 0.16, 0, {{0, 0, 2}, {2, 2, 4}}},
        {D({3, 2.5, 4, 0}), CDoubles(), 0.5 / 3, 0, {{2, 0, 4}}}, // the valley is 1/6 deep: not more
        {D({3, 2.5, 4, 0}), CDoubles(), 0.2, 0, {{2, 0, 4}}},
        {D({4, 2.5, 3, 0}), CDoubles(), 0.2, 0, {{0, 0, 4}}}, // the higher mode stays
        {D({2, 1}), CDoubles(), 0, 0, {{0, 0, 2}}},
        {D({1, 2}), CDoubles(), 0, 0, {}},
        {D({0, 0, 0}), CDoubles(), 0, 0, {}},
        {D({7}), CDoubles(), 0, 0, {}},
        {CDoubles(), CDoubles(), 0, 0, {}},
    };
    for (const auto &c : aCases) {
        EXPECT_EQ(Peaks(CNumPeakList::Find(c.vdDiff, c.vdCum, c.dValley, c.dPeak)), c.vPeaks)
            << c.vdDiff.Dim() << " values, valley " << c.dValley << ", peak " << c.dPeak;
    }
}

TEST(NumPeakList, SmallPeakShares) {
    // Two peaks holding 3 of 6 each: kept at exactly half, removed just above it.
    const CDoubles vdDiff = D({2, 1, 0, 2, 1, 0});
    const std::vector<SPeak> vBoth = {{0, 0, 3}, {3, 3, 6}};
    EXPECT_EQ(Peaks(CNumPeakList::Find(vdDiff, Cumulative(vdDiff), 0, 0.5)), vBoth);
    EXPECT_EQ(Peaks(CNumPeakList::Find(vdDiff, Cumulative(vdDiff), 0, 0.5000001)), std::vector<SPeak>{});
    // A falling cumulative curve measures the same shares.
    const CDoubles vdFalling = D({14, 14, 13, 10, 8, 8, 6, 1, 0, 0});
    EXPECT_EQ(Peaks(CNumPeakList::Find(cvdTwoPeaks, vdFalling, 0, 0.5)), (std::vector<SPeak>{{6, 5, 9}}));
}

// Without its closing entry the cumulative curve is read up to its last entry, never past it.
TEST(NumPeakList, CumulativeWithoutClosingEntry) {
    CDoubles vdShort(9, cvdTwoPeaksCum.Data());
    EXPECT_EQ(Peaks(CNumPeakList::Find(cvdTwoPeaks, vdShort, 0, 0.5)), (std::vector<SPeak>{{6, 5, 9}}));
    CDoubles vdOne(1, cvdTwoPeaksCum.Data());
    EXPECT_EQ(Peaks(CNumPeakList::Find(cvdTwoPeaks, vdOne, 0, 0.5)),
              (std::vector<SPeak>{{2, 0, 5}, {6, 5, 9}}));
}

TEST(NumPeakList, FindFromPositions) {
    const CDoubles vdMin2(2), vdMin3(3), vdMax;
    struct {
        std::vector<std::vector<unsigned long>> vvWidths;
        const CDoubles &rvdMin;
        std::vector<SPeak> vPeaks;
    } const aCases[] = {
        {{{0}, {5}}, vdMin2, {{2, 0, 5}, {6, 5, 9}}},
        {{{5, 99}, {0}}, vdMin2, {{6, 5, 9}, {2, 0, 5}}}, // only the first entry of a width is used
        {{{3}}, vdMin2, {{3, 3, 5}}},                     // fewer widths than positions: bounded
        {{{}, {5}}, vdMin2, {{0, 0, 0}, {6, 5, 9}}},      // an empty width: placeholder
        {{{0}, {8}, {5}}, vdMin3, {{2, 0, 5}}},           // no peak from 8: the search ends
        {{{0}, {ULONG_MAX}, {5}}, vdMin3, {{2, 0, 5}}},
        {{{0}, {5}, {0}}, CDoubles(1), {{2, 0, 5}}}, // widths beyond the positions are not used
    };
    for (const auto &c : aCases) {
        EXPECT_EQ(Peaks(CNumPeakList::Find(cvdTwoPeaks, cvdTwoPeaksCum, Widths(c.vvWidths), c.rvdMin, vdMax)),
                  c.vPeaks)
            << c.vvWidths.size() << " widths, first " << (c.vvWidths[0].empty() ? 0 : c.vvWidths[0][0]);
    }
}

// More positions than half the curve, and placeholders on an empty curve, stay within the inputs.
TEST(NumPeakList, FindFromPositionsBeyondTheCurve) {
    const CDoubles vdSix(6);
    EXPECT_EQ(Peaks(CNumPeakList::Find(cvdTwoPeaks, cvdTwoPeaksCum, Widths({{5}, {5}, {5}, {5}, {5}, {5}}),
                                       vdSix, CDoubles())),
              (std::vector<SPeak>{{6, 5, 9}}));
    EXPECT_EQ(Peaks(CNumPeakList::Find(CDoubles(), CDoubles(), Widths({{}, {}}), CDoubles(2), CDoubles())),
              (std::vector<SPeak>{{0, 0, 0}, {0, 0, 0}}));
    EXPECT_EQ(Peaks(CNumPeakList::Find(CDoubles(), CDoubles(), Widths({{0}}), CDoubles(1), CDoubles())),
              std::vector<SPeak>{});
}

TEST(NumPeakList, CreateFromBounds) {
    const CDoubles vdBounds = D({1, 2, 3, 4, 5, 6});
    const CDoubles vdData = D({0, 5, 1, 7, 2, 0});
    struct {
        CDoubles vdMin, vdMax;
        std::vector<SPeak> vPeaks;
    } const aCases[] = {
        {D({2}), D({4}), {{3, 1, 4}}},
        {D({0.5}), D({1.5}), {{0, 0, 1}}},
        {D({5}), D({100}), {{4, 4, 5}}}, // the upper bound stops at the last bin
        {D({10}), D({20}), {}},          // no bin from the lower end on
        {D({2.5}), D({2.7}), {}},        // no bin inside
        {D({4, 1, 2.5}), D({6, 3, 2.7}), {{3, 3, 5}, {1, 0, 3}}},
        {D({1, 1}), D({6}), {{3, 0, 5}}}, // ranges: as many as both ends have
    };
    for (const auto &c : aCases)
        EXPECT_EQ(Peaks(CNumPeakList::CreateFromBounds(vdData, vdBounds, c.vdMin, c.vdMax)), c.vPeaks)
            << c.vdMin[0] << " to " << c.vdMax[0];
    // The first of equal maxima; bins past the data hold no mode.
    EXPECT_EQ(Peaks(CNumPeakList::CreateFromBounds(D({1, 4, 4, 2}), vdBounds, D({1}), D({6}))),
              (std::vector<SPeak>{{1, 0, 5}}));
    EXPECT_EQ(Peaks(CNumPeakList::CreateFromBounds(D({1, 4, 4, 2}), vdBounds, D({3, 5}), D({6, 6}))),
              (std::vector<SPeak>{{2, 2, 5}}));
}

namespace {

// 0.5 + ripple·0.01·sin(1.3 i) + 5 g(25, 4) + 3 g(55, 5) + 2.4 g(67, 4) + 0.6 g(95, 3) at i = 0 … 119,
// with g(c, w) = exp(-((i - c) / w)²).
CDoubles Signal(bool fRipple) {
    const struct { double a, c, w; } aGauss[] = {{5, 25, 4}, {3, 55, 5}, {2.4, 67, 4}, {0.6, 95, 3}};
    CDoubles vd(120);
    for (size_t i = 0; i < vd.Dim(); ++i) {
        double x = static_cast<double>(i);
        vd[i] = 0.5 + (fRipple ? 0.01 * std::sin(1.3 * x) : 0);
        for (const auto &g : aGauss)
            vd[i] += g.a * std::exp(-((x - g.c) / g.w) * ((x - g.c) / g.w));
    }
    return vd;
}

std::vector<unsigned long> Modes(const CNumPeakList &c) {
    std::vector<unsigned long> v;
    for (const SPeak &p : Peaks(c))
        v.push_back(p.uiMode);
    return v;
}

std::vector<SPeak> Zip(const std::vector<unsigned long> &cvModes, const std::vector<unsigned long> &cvEdges) {
    std::vector<SPeak> v;
    for (size_t i = 0; i < cvModes.size(); ++i)
        v.push_back({cvModes[i], cvEdges[i], cvEdges[i + 1]});
    return v;
}

} // namespace

// Reference values from /usr/bin/python3 with scipy 1.10 on the same signal (built with math.exp and
// math.sin): p = scipy.signal.find_peaks(y)[0]; valleys v = scipy.signal.argrelmin(y)[0];
// relative prominences peak_prominences(y, p)[0] / y[p]; shares from numpy.cumsum.
TEST(NumPeakList, SmoothSignalAgainstScipy) {
    const CDoubles vd = Signal(false);
    const CDoubles vdCum = Cumulative(vd);
    // p = [25, 55, 67, 95], v = [39, 62, 83]: edges 0, v + 1, 120.
    EXPECT_EQ(Peaks(CNumPeakList::Find(vd, vdCum, 0, 0)), Zip({25, 55, 67, 95}, {0, 40, 63, 84, 120}));
    // Relative prominences 0.9091, 0.8571, 0.51, 0.5455: at 0.53 only 67 joins its higher neighbour.
    EXPECT_EQ(Peaks(CNumPeakList::Find(vd, vdCum, 0.53, 0)), Zip({25, 55, 95}, {0, 40, 84, 120}));
    // Shares of those three: 0.3898, 0.4612, 0.149.
    EXPECT_EQ(Peaks(CNumPeakList::Find(vd, vdCum, 0.53, 0.15)), Zip({25, 55}, {0, 40, 84}));
    EXPECT_EQ(Peaks(CNumPeakList::Find(vd, vdCum, 0.53, 0.148)), Zip({25, 55, 95}, {0, 40, 84, 120}));
}

TEST(NumPeakList, RippledSignalAgainstScipy) {
    const CDoubles vd = Signal(true);
    const CDoubles vdCum = Cumulative(vd);
    const std::vector<unsigned long> vModes = {1, 6, 11, 25, 40, 55, 67, 78, 83, 95, 103, 108, 112, 117};
    const std::vector<unsigned long> vValleys = {4, 8, 13, 37, 42, 62, 77, 81, 86, 101, 105, 110, 115};
    std::vector<unsigned long> vEdges = {0};
    for (unsigned long v : vValleys)
        vEdges.push_back(v + 1);
    vEdges.push_back(120);
    EXPECT_EQ(Peaks(CNumPeakList::Find(vd, vdCum, 0, 0)), Zip(vModes, vEdges));
    // Relative prominences: 0.0189, 0.0366, 0.0356, 0.9108, 0.0315, 0.8596, 0.5118, 0.0166, 0.0362,
    // 0.5511, 0.0094, 0.0357, 0.0363, 0.0325. Above 0.1 and above 0.53 remain:
    EXPECT_EQ(Modes(CNumPeakList::Find(vd, vdCum, 0.1, 0)), (std::vector<unsigned long>{25, 55, 67, 95}));
    EXPECT_EQ(Modes(CNumPeakList::Find(vd, vdCum, 0.53, 0)), (std::vector<unsigned long>{25, 55, 95}));
    // Merged at 0.1, each peak reaches to the valley before the next one's first ripple:
    // edges 0, 43, 63, 87, 120 with shares 0.4004, 0.2606, 0.2005, 0.1385.
    EXPECT_EQ(Peaks(CNumPeakList::Find(vd, vdCum, 0.1, 0)), Zip({25, 55, 67, 95}, {0, 43, 63, 87, 120}));
    EXPECT_EQ(Peaks(CNumPeakList::Find(vd, vdCum, 0.1, 0.2)), Zip({25, 55, 67}, {0, 43, 63, 87}));
}
