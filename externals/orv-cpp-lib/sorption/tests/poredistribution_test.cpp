/*
 * Pins down how a pore size distribution, held as falling interval boundaries with one amount
 * fewer, turns into cumulative curves, interval averages and densities per unit of size or per
 * decade. The first tests use small histograms whose results can be worked out by hand, then
 * amounts beyond the outer boundaries and the way back from a cumulative curve. The later ones
 * feed curves with known slopes to NGasAds::ComputeDifferentials, which the smoothed densities
 * rely on. Outputs are often filled with marker values first, so that a refused call can be seen
 * to leave them alone.
 */
#include "sorption/computedifferentials.h"
#include "sorption/poredistribution.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace {

using VD = std::vector<double>;
using NV = CNumVector<double>;

// Turns the library vector into a std::vector through its implicit conversion, so that EXPECT_EQ
// compares length and elements together.
VD V(const NV &v) { return v; }

// The tolerance is absolute. A length mismatch ends just this helper, before the loop could index
// past the shorter vector; the calling test carries on.
void ExpectNear(const VD &vdActual, const VD &vdExpected, double dTol, const char *cszWhat) {
    ASSERT_EQ(vdActual.size(), vdExpected.size()) << cszWhat;
    for (size_t i = 0; i < vdExpected.size(); ++i)
        EXPECT_NEAR(vdActual[i], vdExpected[i], dTol) << cszWhat << " [" << i << "]";
}

// Boundaries 100, 50, 20 with amounts 2 and 3.
const NV cvdBounds(100.0, 50.0, 20.0);
// Amount i lies between boundaries i and i + 1: 2 between 100 and 50, 3 between 50 and 20.
const NV cvdAmounts(2.0, 3.0);

} // namespace

TEST(PoreDistribution, HistogramForms) {
    const CBJHPoreDistribution c(cvdBounds, cvdAmounts);
    ASSERT_TRUE(c.IsValid());
    NV v, x;
    // True sums from the largest pores down (2, then 2 + 3 = 5); false gives at each interval the
    // sum from there to the smallest pores (2 + 3 = 5, then 3).
    c.GetCumulative(v, true);
    EXPECT_EQ(V(v), (VD{2, 5}));
    c.GetCumulative(v, false);
    EXPECT_EQ(V(v), (VD{5, 3}));
    ASSERT_TRUE(c.GetCumulativeXY(x, v, true));
    // A running sum belongs to the lower boundary of its interval, the size down to which it has
    // counted, so 100 does not appear.
    EXPECT_EQ(V(x), (VD{50, 20}));
    EXPECT_EQ(V(v), (VD{2, 5}));
    c.GetAverageDiameters(x);
    EXPECT_EQ(V(x), (VD{75, 35}));
    ASSERT_TRUE(c.GetDifferential(v, false));
    // Amount over interval width: 100 - 50 = 50 and 50 - 20 = 30.
    EXPECT_EQ(V(v), (VD{2.0 / 50, 3.0 / 30}));
    ASSERT_TRUE(c.GetLogDifferential(v, false));
    // Here the width is the log10 of the boundary ratio: 100 / 50 = 2 and 50 / 20 = 2.5.
    ExpectNear(V(v), {2 / std::log10(2.0), 3 / std::log10(2.5)}, 1e-15, "log differential");

    // An interval of zero width has no density.
    const CBJHPoreDistribution cFlat(NV(100.0, 100.0, 20.0), cvdAmounts);
    ASSERT_TRUE(cFlat.GetDifferential(v, false));
    // The flat first interval yields 0 instead of a division by zero, and the second is
    // unaffected: 3 / (100 - 20).
    EXPECT_EQ(V(v), (VD{0, 3.0 / 80}));
    ASSERT_TRUE(cFlat.GetLogDifferential(v, false));
    EXPECT_EQ(v[0], 0);
    EXPECT_NEAR(v[1], 3 / std::log10(5.0), 1e-15);

    // One boundary, no amount: valid, with nothing in it.
    const CBJHPoreDistribution cEmpty(NV(1, std::vector<double>{100}.data()), NV());
    EXPECT_TRUE(cEmpty.IsValid());
    EXPECT_TRUE(cEmpty.GetCumulativeXY(x, v, true));
    EXPECT_TRUE(x.empty() && v.empty());
    v = NV(7.0, 7.0);
    EXPECT_FALSE(cEmpty.GetDifferential(v, true)) << "no curve to smooth";
    EXPECT_EQ(V(v), (VD{7, 7}));
}

// Amounts must number one fewer than boundaries. Set ignores a pair that breaks this and keeps the
// old contents, whereas a constructor has nothing to fall back on and leaves an invalid object.
TEST(PoreDistribution, SizesThatDoNotFit) {
    const NV vdFive(5, VD{100, 80, 60, 40, 20}.data());
    const NV vdFiveAmounts(5, VD{1, 1, 1, 1, 1}.data());
    CBJHPoreDistribution c(cvdBounds, cvdAmounts);
    c.Set(vdFive, vdFiveAmounts);
    c.Set(NV(), NV());
    NV v;
    c.GetIncremental(v);
    EXPECT_EQ(V(v), (VD{2, 3})) << "Set changes nothing";

    const CBJHPoreDistribution cBad(vdFive, vdFiveAmounts);
    const CImportedPoreDistribution cImported(vdFive, vdFiveAmounts, 1, 1);
    // Going through base pointers holds both classes to the same behaviour when invalid.
    for (const CPoreDistribution *p : {static_cast<const CPoreDistribution *>(&cBad),
                                       static_cast<const CPoreDistribution *>(&cImported)}) {
        EXPECT_FALSE(p->IsValid());
        // The getters differ on an invalid object: GetPoreDiameters and GetCumulative empty their
        // output, while the differentials, GetCumulativeXY and GetAverageDiameters leave it as it
        // was. Callers of the latter group must not read the output as a result.
        p->GetPoreDiameters(v);
        EXPECT_TRUE(v.empty());
        v = NV(7.0, 7.0);
        p->GetCumulative(v, true);
        EXPECT_TRUE(v.empty());
        for (bool fSmooth : {false, true}) {
            v = NV(7.0, 7.0);
            EXPECT_FALSE(p->GetDifferential(v, fSmooth));
            EXPECT_FALSE(p->GetLogDifferential(v, fSmooth));
            NV x(8.0, 8.0);
            EXPECT_FALSE(p->GetCumulativeXY(x, v, true));
            EXPECT_EQ(V(v), (VD{7, 7}));
            EXPECT_EQ(V(x), (VD{8, 8}));
        }
        v = NV(7.0, 7.0);
        p->GetAverageDiameters(v);
        EXPECT_EQ(V(v), (VD{7, 7}));
    }
}

TEST(PoreDistribution, ImportedTails) {
    // With tails there is one value per boundary, three here, so there is room for one tail. A
    // large tail of 1 goes in front and the small tail of 4 is dropped: 1, 2, 3. With no large
    // tail the 4 goes at the end: 2, 3, 4. With neither, a 0 fills the front.
    struct SCase {
        double dLarge, dSmall;
        VD vdInc, vdCumlLarger, vdCumlSmaller;
    } const aCases[] = {
        {1, 4, {1, 2, 3}, {1, 3, 6}, {6, 5, 3}},
        {0, 4, {2, 3, 4}, {2, 5, 9}, {9, 7, 4}},
        {0, 0, {0, 2, 3}, {0, 2, 5}, {5, 5, 3}},
        // A negative large tail with no small one still goes in front.
        {-1, 0, {-1, 2, 3}, {-1, 1, 4}, {4, 5, 3}},
    };
    for (const SCase &s : aCases) {
        SCOPED_TRACE(testing::Message() << "tails " << s.dLarge << ", " << s.dSmall);
        const CImportedPoreDistribution c(cvdBounds, cvdAmounts, s.dLarge, s.dSmall);
        NV x, v;
        c.GetIncrementalXY(x, v);
        EXPECT_EQ(V(x), (VD{100, 50, 20}));
        EXPECT_EQ(V(v), s.vdInc);
        c.GetCumulative(v, true);
        EXPECT_EQ(V(v), s.vdCumlLarger);
        c.GetCumulative(v, false);
        EXPECT_EQ(V(v), s.vdCumlSmaller);
        ASSERT_TRUE(c.GetCumulativeXY(x, v, true));
        EXPECT_EQ(V(x), (VD{100, 50, 20}));
        EXPECT_EQ(V(v), s.vdCumlLarger);
        // The plain differentials leave the tails out.
        ASSERT_TRUE(c.GetDifferential(v, false));
        EXPECT_EQ(V(v), (VD{2.0 / 50, 3.0 / 30}));
    }
    // Not valid: the tail joins nothing.
    const CImportedPoreDistribution cBad(cvdBounds, NV(1.0, 2.0, 3.0), 1, 4);
    NV x, v;
    cBad.GetIncrementalXY(x, v);
    EXPECT_TRUE(x.empty() && v.empty());

    VD vdDist = {2, 3};
    // The static form works in place and lengthens the vector: 2, 3 gains the small tail 4, and
    // summing from the small end gives 9, 7, 4.
    EXPECT_TRUE(CImportedPoreDistribution::IncrementalToCumulative({100, 50, 20}, vdDist, 0, 4, false));
    EXPECT_EQ(vdDist, (VD{9, 7, 4}));
    vdDist = {};
    EXPECT_FALSE(CPoreDistribution::IncrementalToCumulative(vdDist, true));
}

// The direction of the curve is taken from its rises and falls, and one direction must clearly
// prevail: 9 to 2 and 3 to 1 are accepted, 6 to 3 and 1 to 1 are not. Equal neighbours do not
// spoil a rising curve, but a wholly flat one has no direction. Minority steps stay in the result
// as negative amounts.
TEST(PoreDistribution, CumulativeToIncremental) {
    VD vd9Rises2Falls = {0, 1, 2, 3, 2, 3, 4, 5, 4, 5, 6, 7};
    VD vd6Rises3Falls = {0, 1, 2, 1, 2, 3, 2, 3, 4, 3};
    struct SCase {
        const char *cszName;
        VD vdCuml;
        bool fOK;
        VD vdInc;
        // The starting value of the sum becomes a tail: a rising 1, 3, 6 leaves 1 as the large
        // tail, a falling 6, 3, 1 leaves 1 as the small one.
        double dLarge, dSmall;
    } const aCases[] = {
        {"rising", {1, 3, 6}, true, {2, 3}, 1, 0},
        {"falling", {6, 3, 1}, true, {3, 2}, 0, 1},
        {"one rise, one fall", {1, 3, 2}, false, {}, 0, 0},
        {"nine rises, two falls", vd9Rises2Falls, true, {1, 1, 1, -1, 1, 1, 1, -1, 1, 1, 1}, 0, 0},
        {"six rises, three falls", vd6Rises3Falls, false, {}, 0, 0},
        {"flat", {2, 2, 2}, false, {}, 0, 0},
        {"one point", {2}, false, {}, 0, 0},
        {"rises with equal neighbours", {1, 1, 4, 4}, true, {0, 3, 0}, 1, 0},
        {"three falls, one rise", {9, 8, 7, 8, 6}, true, {1, 1, -1, 2}, 0, 6},
    };
    for (const SCase &s : aCases) {
        SCOPED_TRACE(s.cszName);
        VD vdX(s.vdCuml.size());
        for (size_t i = 0; i < vdX.size(); ++i)
            vdX[i] = 100.0 - static_cast<double>(i);
        VD vd = s.vdCuml;
        // Markers that no accepted case yields, to show that a refusal writes neither tail.
        double dLarge = -7, dSmall = -8;
        ASSERT_EQ(CImportedPoreDistribution::CumulativeToIncremental(vdX, vd, dLarge, dSmall), s.fOK);
        if (!s.fOK) {
            EXPECT_EQ(vd, s.vdCuml);
            EXPECT_EQ(dLarge, -7);
            EXPECT_EQ(dSmall, -8);
            continue;
        }
        EXPECT_EQ(vd, s.vdInc);
        EXPECT_EQ(dLarge, s.vdCuml.size() == 12 ? 0 : s.dLarge);
        EXPECT_EQ(dSmall, s.dSmall);
    }
    // Sizes and curve of different lengths.
    VD vd = {1, 3, 6};
    double dLarge = -7, dSmall = -8;
    EXPECT_FALSE(CImportedPoreDistribution::CumulativeToIncremental({100, 50}, vd, dLarge, dSmall));
    EXPECT_EQ(vd, (VD{1, 3, 6}));
    EXPECT_EQ(dLarge, -7);

    // What the host then builds: the large tail in front again.
    vd = {1, 3, 6};
    ASSERT_TRUE(CImportedPoreDistribution::CumulativeToIncremental({100, 50, 20}, vd, dLarge, dSmall));
    const CImportedPoreDistribution c(cvdBounds, NV(vd), dLarge, dSmall);
    NV v;
    c.GetCumulative(v, true);
    // The round trip closes: tail 1 and amounts 2, 3 sum to 1, 3, 6 again.
    EXPECT_EQ(V(v), (VD{1, 3, 6}));
}

TEST(PoreDistribution, DifferentialOfAStraightLine) {
    // y = 4 + 2.5 log10 x has the slope 2.5 per decade everywhere: the resampling, the 9-point
    // formula and its reflections at both ends are exact for it.
    const double a = 4, c = 2.5;
    const size_t n = 12;
    NV vdX(n), vdY(n), vdXDown(n), vdYDown(n);
    for (size_t i = 0; i < n; ++i) {
        // The grid runs from 10 to about 865, so the evaluation points 5 and 1300 lie beyond its
        // ends and test the extrapolation as well.
        vdX[i] = 10 * std::pow(1.5, static_cast<double>(i));
        vdY[i] = a + c * std::log10(vdX[i]);
        vdXDown[n - 1 - i] = vdX[i];
        vdYDown[n - 1 - i] = vdY[i];
    }
    const NV vdEval(5, VD{5, 10, 33, 200, 1300}.data());
    struct SCase {
        const char *cszName;
        const NV &x, &y;
        bool fAscending;
        // With fAscending false the slope comes back negated, which makes the density positive for
        // a sum that grows towards smaller pores. The same line therefore gives -2.5.
        double dExpected;
    } const aCases[] = {{"ascending", vdX, vdY, true, c}, {"descending", vdXDown, vdYDown, false, -c}};
    for (const SCase &s : aCases) {
        SCOPED_TRACE(s.cszName);
        NV v;
        ASSERT_TRUE(NGasAds::ComputeDifferentials(s.x, s.y, vdEval, v, s.fAscending, true));
        ASSERT_EQ(v.Dim(), vdEval.Dim());
        for (size_t j = 0; j < v.Dim(); ++j)
            EXPECT_NEAR(v[j], s.dExpected, 1e-12 * c) << vdEval[j];
    }
}

TEST(PoreDistribution, DifferentialOfALogNormalCurve) {
    // The cumulative curve of a log-normal pore population (median 50 Å, σ 0.4 in ln) at 80
    // log-spaced sizes from 10 to 1000 Å.
    const size_t n = 80;
    NV vdX(n), vdY(n);
    for (size_t i = 0; i < n; ++i) {
        vdX[i] = 10 * std::pow(100.0, static_cast<double>(i) / (n - 1));
        // This is the normal distribution function of z = ln(x / 50) / 0.4, written with erfc to
        // keep precision in the lower tail. At x = 50 it gives 0.5.
        vdY[i] = 0.5 * std::erfc(-(std::log(vdX[i] / 50) / 0.4) / std::sqrt(2.0));
    }
    const NV vdEval(9, VD{20, 30, 40, 50, 60, 80, 100, 150, 200}.data());
    // /usr/bin/python3 with scipy 1.10.1: z = (ln x - ln 50) / 0.4; per decade
    // scipy.stats.norm.pdf(z) / 0.4 * ln 10, per ångström norm.pdf(z) / (0.4 x); the peaks are
    // norm.pdf(0) / 0.4 * ln 10 and the per-ångström density at its mode 50 exp(-0.16).
    const VD vdPerDecade = {0.16657159529688872, 1.0160660308034108,  1.9655682315447396,
                            2.2964963695434735,  2.069911908192852,   1.1514954431646252,
                            0.5116927024906636,  0.05284824054941394, 0.005660302007018421};
    const VD vdPerAngstrom = {0.0036170562339630217, 0.014709062347575365,   0.021340885919105344,
                              0.019947114020071634,  0.01498252199589977,    0.006251101461289204,
                              0.0022222531712185753, 0.00015301132832604104, 1.229118963777001e-05};
    NV v;
    ASSERT_TRUE(NGasAds::ComputeDifferentials(vdX, vdY, vdEval, v, true, true));
    // The allowance is one per cent of the peak at all points, not of the local value. The last
    // argument of ComputeDifferentials selects the density: true per decade, false per unit of
    // size.
    ExpectNear(V(v), vdPerDecade, 0.01 * 2.2964963695434735, "per decade");
    ASSERT_TRUE(NGasAds::ComputeDifferentials(vdX, vdY, vdEval, v, true, false));
    ExpectNear(V(v), vdPerAngstrom, 0.01 * 0.021608450655381452, "per ångström");

    // The same curve as a distribution of 79 intervals, largest pores first: the smoothed
    // density, positive, at the lower boundaries.
    NV vdBounds(n), vdInc(n - 1);
    for (size_t i = 0; i < n; ++i)
        vdBounds[i] = vdX[n - 1 - i];
    // The curve rises with size, so subtracting its value at the smaller boundary from that at the
    // larger one keeps the amounts positive.
    for (size_t i = 0; i + 1 < n; ++i)
        vdInc[i] = vdY[n - 1 - i] - vdY[n - 2 - i];
    const CBJHPoreDistribution cDist(vdBounds, vdInc);
    ASSERT_TRUE(cDist.GetLogDifferential(v, true));
    ASSERT_EQ(v.Dim(), n - 1);
    for (size_t i = 0; i + 1 < n; ++i) {
        const double x = vdBounds[i + 1], z = std::log(x / 50) / 0.4;
        // Compares the same span of sizes as above and leaves out the ends of the curve.
        if (x < 20 || x > 200)
            continue;
        // The normal density of z over 0.4 is the slope per unit of ln x; the factor ln 10 makes
        // it per decade.
        EXPECT_NEAR(v[i], std::exp(-z * z / 2) / std::sqrt(2 * M_PI) / 0.4 * std::log(10.0),
                    0.01 * 2.2964963695434735)
            << x;
    }
}

// The smoothing needs at least two points, as many sizes as values, and finite positive sizes
// whose first and last differ, since it works on their logarithms.
TEST(PoreDistribution, DifferentialWithoutAGrid) {
    const double dInf = std::numeric_limits<double>::infinity();
    struct SCase {
        const char *cszName;
        VD vdX, vdY;
    } const aCases[] = {
        {"no point", {}, {}},
        {"one point", {50}, {1}},
        {"x longer than y", {50, 20, 10}, {1, 2}},
        {"y longer than x", {50, 20}, {1, 2, 3}},
        {"first and last size equal", {50, 20, 50}, {1, 2, 3}},
        {"sizes of zero and below", {0, 20, -5}, {1, 2, 3}},
        {"infinite size", {dInf, 20, 10}, {1, 2, 3}},
    };
    const NV vdEval(30.0, 40.0);
    for (const SCase &s : aCases) {
        for (bool fAscending : {false, true}) {
            SCOPED_TRACE(testing::Message() << s.cszName << (fAscending ? ", ascending" : ", descending"));
            // Three markers against two evaluation points, so a mere resize of the output would
            // show too.
            NV v(7.0, 8.0, 9.0);
            EXPECT_FALSE(NGasAds::ComputeDifferentials(NV(s.vdX), NV(s.vdY), vdEval, v, fAscending, true));
            EXPECT_EQ(V(v), (VD{7, 8, 9}));
        }
    }
    // A single reported interval reaches it through the smoothed forms.
    const CBJHPoreDistribution cOne(NV(100.0, 50.0), NV(1, VD{2}.data()));
    NV v(7.0, 8.0);
    // One interval makes a cumulative curve of a single point, which has no slope. The plain form
    // needs no neighbour and still gives 2 / 50.
    EXPECT_FALSE(cOne.GetDifferential(v, true));
    EXPECT_FALSE(cOne.GetLogDifferential(v, true));
    EXPECT_EQ(V(v), (VD{7, 8}));
    EXPECT_TRUE(cOne.GetDifferential(v, false));
    EXPECT_EQ(V(v), (VD{2.0 / 50}));
}
