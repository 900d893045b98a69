/*
 * Builds interpolation tables from points, then checks values, slopes and extremes under the
 * linear and the Akima method. The setters put x in ascending order and resolve equal or misplaced
 * points, each by its own rule. Evaluation keeps state in the object: the segment last found, and
 * Akima slopes computed at the first use and discarded when the method changes. Equality of two
 * tables ignores that state. The stream format and the template over quantities are held to the
 * same tables.
 */
#include "num/numinterpolate.h"

#include "base/quantity.h"

#include <cmath>
#include <gtest/gtest.h>
#include <sstream>
#include <vector>

namespace {

using CI = CNumInterpolate;

// Const, so that Set takes its copying overload.
const CNumVector<double> Vec(std::vector<double> ad) { return CNumVector<double>(ad); }

// The conversion to std::vector gives the comparisons a plain type to work on.
std::vector<double> Points(const CNumVector<double> &v) { return v; }

// Shared by several tests and therefore const; a test that evaluates it takes a copy, because
// evaluation fills in the Akima slopes.
const CI cAkimaPeak(Vec({0, 1, 2}), Vec({0, 1, 0}), CI::ceAkima);

} // namespace

TEST(NumInterpolate, SetOrdersAndMergesPoints) {
    CI interp;
    // Set sorts by x and averages the y of equal x: x = 1 comes with 12 and 10 and keeps 11.
    interp.Set(Vec({3, 1, 2, 1}), Vec({30, 12, 20, 10}));
    EXPECT_EQ(Points(interp.m_vdX), (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(Points(interp.m_vdY), (std::vector<double>{11, 20, 30}));

    interp.Set(Vec({1, 1, 2}), Vec({2, 4, 6}));
    EXPECT_EQ(Points(interp.m_vdX), (std::vector<double>{1, 2}));
    EXPECT_EQ(Points(interp.m_vdY), (std::vector<double>{3, 6}));

    CI descending;
    descending.SetDescending(Vec({3, 2, 1}), Vec({30, 20, 10}));
    CI sorted(Vec({3, 2, 1}), Vec({30, 20, 10}));
    EXPECT_EQ(descending, sorted);

    // The points are taken from the last to the first, and one that does not rise above the x kept
    // before it is dropped: 1, 2.5, then 2 is dropped, then 3.
    descending.SetDescending(Vec({3, 2, 2.5, 1}), Vec({30, 20, 25, 10}));
    EXPECT_EQ(Points(descending.m_vdX), (std::vector<double>{1, 2.5, 3}));
    EXPECT_EQ(Points(descending.m_vdY), (std::vector<double>{10, 25, 30}));

    CI ascending;
    // Nothing is sorted or averaged here, unlike in Set: 1 is dropped after 2, and the second 3 is
    // dropped, so y stays 30 instead of becoming 30.5.
    ascending.SetAscending(Vec({0, 2, 1, 3, 3}), Vec({0, 20, 10, 30, 31}));
    EXPECT_EQ(Points(ascending.m_vdX), (std::vector<double>{0, 2, 3}));
    EXPECT_EQ(Points(ascending.m_vdY), (std::vector<double>{0, 20, 30}));

    // A y vector shorter than x limits the points.
    interp.Set(Vec({1, 2, 3}), Vec({5, 6}));
    EXPECT_EQ(interp.Dim(), 2u);
}

TEST(NumInterpolate, EmptyAndSinglePointTables) {
    for (CI::EType eType : {CI::ceLinear, CI::ceAkima}) {
        SCOPED_TRACE(eType);
        // The table starts out filled, so the empty input has to clear the old points and not just
        // be ignored.
        CI interp(Vec({1, 2}), Vec({10, 20}), eType);
        interp.SetAscending(CNumVector<double>(), CNumVector<double>());
        EXPECT_EQ(interp.Dim(), 0u);
        interp.Set(Vec({1, 2}), Vec({10, 20}));
        interp.SetDescending(CNumVector<double>(), CNumVector<double>());
        EXPECT_EQ(interp.Dim(), 0u);
        EXPECT_EQ(interp.Interpolate(5.0), 0.0);
        EXPECT_EQ(interp.Slope(5.0), 0.0);
        EXPECT_EQ(interp.NextExtreme(5.0), 0.0);
        EXPECT_TRUE(interp.Interpolate(Vec({})).empty());

        // One point makes a constant: its y everywhere, slope 0, and its own x as the next
        // extreme.
        interp.SetAscending(Vec({4}), Vec({7}));
        for (double x : {-1.0, 4.0, 9.0})
            EXPECT_EQ(interp(x), 7.0);
        EXPECT_EQ(interp.Slope(4.0), 0.0);
        EXPECT_EQ(interp.NextExtreme(0.0), 4.0);
        interp.SetDescending(Vec({4}), Vec({7}));
        EXPECT_EQ(interp(1.0), 7.0);
        // Equal x merge into a single point with y = (6 + 8) / 2 = 7, so no segment of width 0 is
        // left to divide by.
        interp.Set(Vec({4, 4}), Vec({6, 8}));
        EXPECT_EQ(interp(1.0), 7.0);
    }
    // Without points the free function still returns one value per requested x, each 0.
    EXPECT_TRUE(NNumInterpolate::InterpolateAkima({}, {}, {1.0, 2.0}) == (std::vector<double>{0, 0}));
}

// Inside the table against numpy.interp; outside, the end segments are extended.
TEST(NumInterpolate, LinearValuesAndSlopes) {
    CI interp(Vec({0, 1, 2, 3.5, 4, 5, 6}), Vec({0, 0.5, 2, 3, 3.2, 4, 4.8}));
    // numpy 1.24.2: np.interp([0.25, 1.3, 2.7, 3.9, 5.5], x, y)
    const double aadCases[][2] = {
        // clang-format off
        {0.25, 0.125},
        {1.3,  0.9500000000000001},
        {2.7,  2.466666666666667},
        {3.9,  3.16},
        {5.5,  4.4},
        // clang-format on
    };
    for (const auto &ad : aadCases)
        EXPECT_DOUBLE_EQ(interp(ad[0]), ad[1]) << ad[0];
    // The first segment has slope 0.5, so x = -2 gives 0 - 2 * 0.5 = -1. The last has slope 0.8,
    // so x = 8 gives 4.8 + 2 * 0.8 = 6.4.
    EXPECT_DOUBLE_EQ(interp(-2.0), -1.0);
    EXPECT_DOUBLE_EQ(interp(8.0), 6.4);
    EXPECT_DOUBLE_EQ(interp.Slope(-2.0), 0.5);
    EXPECT_DOUBLE_EQ(interp.Slope(8.0), 0.8);
    // The values rise throughout, so there is no turning point and the last x is returned.
    EXPECT_EQ(interp.NextExtreme(0.0), 6.0);
    CNumVector<double> vd = interp(Vec({0.25, 8.0}));
    ASSERT_EQ(vd.Dim(), 2u);
    EXPECT_DOUBLE_EQ(vd[1], 6.4);
}

// At an interior point the segment depends on where the previous search ended.
TEST(NumInterpolate, SearchWalksFromThePreviousSegment) {
    // The segments have slopes 1 and 2, and x = 1 belongs to both. The search stays in the segment
    // it starts from if x fits there, so the preceding call decides which slope is returned.
    CI interp(Vec({0, 1, 2}), Vec({0, 1, 3}));
    interp(1.5);
    EXPECT_EQ(interp.Slope(1.0), 2.0);
    interp(0.5);
    EXPECT_EQ(interp.Slope(1.0), 1.0);
    interp(1.5);
    interp.Set(Vec({0, 1}), Vec({0, 1})); // the stored position is past the smaller table
    EXPECT_EQ(interp(0.5), 0.5);
    // Two points have only segment 0, so the stored index must come back into range before it is
    // used.
    EXPECT_EQ(interp.m_uiLast, 0u);
}

// Data whose last two segments have equal slopes, so that the repeated right-end slopes agree with
// scipy's extrapolated ones, and on which no segment's cubic overshoots.
TEST(NumInterpolate, AkimaAgreesWithScipyWhereTheEndRulesAgree) {
    const std::vector<double> adX{0, 1, 2, 3.5, 4, 5, 6}, adY{0, 0.5, 2, 3, 3.2, 4, 4.8};
    // scipy 1.10.1: a = Akima1DInterpolator(x, y); a(q) and a(q, 1)
    const std::vector<double> adQ{0.25, 0.5, 1.0, 1.3, 2.7, 3.9, 4.5, 5.5, 5.99};
    const std::vector<double> adValue{0.029119318181818184,
                                      0.11931818181818182,
                                      0.5,
                                      0.924629186602871,
                                      2.5329898319372006,
                                      3.135783783783784,
                                      3.6,
                                      4.4,
                                      4.792};
    const std::vector<double> adSlope{0.23579545454545456, 0.48863636363636365, 1.0454545454545454,
                                      1.685287081339713,   0.6796902165323218,  0.5037837837837836,
                                      0.7999999999999998,  0.7999999999999998,  0.7999999999999998};
    CI interp(Vec(adX), Vec(adY), CI::ceAkima);
    std::vector<double> adFree = NNumInterpolate::InterpolateAkima(adX, adY, adQ);
    ASSERT_EQ(adFree.size(), adQ.size());
    for (size_t i = 0; i < adQ.size(); ++i) {
        SCOPED_TRACE(adQ[i]);
        EXPECT_NEAR(interp(adQ[i]), adValue[i], 1e-13);
        EXPECT_NEAR(interp.Slope(adQ[i]), adSlope[i], 1e-13);
        // Exact equality: the free function and the class have to agree to the last bit, not
        // merely within the tolerance used for scipy.
        EXPECT_EQ(adFree[i], interp(adQ[i]));
    }
}

// Where the end rules differ from scipy's: the right-end slopes are repeated, values are clamped
// between neighbours, and the curve is flat outside the table.
TEST(NumInterpolate, AkimaEndRulesAndClamping) {
    CI interp = cAkimaPeak;
    EXPECT_TRUE(interp.m_vdAkimaM.empty()); // set up lazily
    // With end slopes 2 and -1 the first segment is 2x - x³: 0.5 - 0.015625 = 0.484375. At x =
    // 0.75 it would reach 1.078125, which is clamped to the larger neighbour, 1.
    EXPECT_EQ(interp(0.25), 0.484375);
    EXPECT_EQ(interp(0.5), 0.875);
    EXPECT_EQ(interp(0.75), 1.0); // the cubic exceeds 1 here
    EXPECT_EQ(interp(1.25), 0.75);
    EXPECT_EQ(interp(1.5), 0.5); // the second segment is straight
    EXPECT_EQ(interp(-1.0), 0.0);
    EXPECT_EQ(interp(3.0), 0.0);
    std::vector<double> adM = Points(interp.m_vdAkimaM);
    // The segment slopes are 1 and -1. On the left they are continued linearly, 2 * 1 + 1 = 3 and
    // 2 * 3 - 1 = 5; on the right the last slope is repeated.
    EXPECT_EQ(std::vector<double>(adM.begin(), adM.begin() + 6), (std::vector<double>{5, 3, 1, -1, -1, -1}));
    // Each slope at a point is a weighted mean of the two adjoining segment slopes, weighted by
    // the slope change on the opposite side. At x = 0 both weights are 2: (2 * 3 + 2 * 1) / 4 = 2.
    EXPECT_EQ(Points(interp.m_vdAkimaZ), (std::vector<double>{2, -1, -1}));

    EXPECT_EQ(interp.Slope(-0.001), 0.0);
    EXPECT_EQ(interp.Slope(2.001), 0.0);
    EXPECT_EQ(interp.Slope(0.0), 2.0);
    // The derivative of the first cubic, 2 - 3x², is zero at sqrt(2/3). The second segment is
    // straight, so from x = 1 the search runs to the end of the table.
    EXPECT_NEAR(interp.NextExtreme(0.0), std::sqrt(2.0 / 3.0), 1e-15);
    EXPECT_EQ(interp.NextExtreme(1.0), 2.0);

    // Equal slopes make both Akima weights 0, a case that must not end in 0/0.
    CI line(Vec({0, 1, 2, 3}), Vec({1, 3, 5, 7}), CI::ceAkima);
    EXPECT_EQ(line.NextExtreme(0.0), 3.0);
    CI two(Vec({1, 3}), Vec({2, 6}), CI::ceAkima);
    CI twoLinear(Vec({1, 3}), Vec({2, 6}));
    for (double x : {1.5, 2.0, 2.9})
        EXPECT_DOUBLE_EQ(two(x), twoLinear(x));
}

TEST(NumInterpolate, ChangingTheMethodRedoesTheSetUp) {
    CI interp(Vec({0, 1, 2}), Vec({0, 1, 0}));
    EXPECT_EQ(interp(0.25), 0.25);
    // The linear evaluation before this must not leave anything behind that lets the Akima set-up
    // be skipped.
    interp.Set(CI::ceAkima);
    EXPECT_EQ(interp(0.25), 0.484375);
    EXPECT_EQ(interp, cAkimaPeak); // search position and set-up are not compared
    interp.Set(CI::ceLinear);
    EXPECT_EQ(interp(0.25), 0.25);
    EXPECT_TRUE(interp.m_vdAkimaM.empty());
    EXPECT_NE(interp, cAkimaPeak);
}

TEST(NumInterpolate, TextForm) {
    std::ostringstream os;
    // The text holds the method, the number of points, then one x y pair per line.
    os << CI(Vec({0, 2}), Vec({1, 3}));
    EXPECT_EQ(os.str(), "0\n2\n0 1\n2 3\n");

    // Points are taken as read, in their order.
    std::istringstream is("1\n3\n2 5\n0 1\n4 9\n");
    // The leading 1 selects Akima and the 3 is the number of points; x = 2, 0, 4 shows that
    // reading does not sort.
    CI interp;
    is >> interp;
    EXPECT_FALSE(is.fail());
    EXPECT_EQ(interp.m_eType, CI::ceAkima);
    EXPECT_EQ(Points(interp.m_vdX), (std::vector<double>{2, 0, 4}));
    EXPECT_EQ(Points(interp.m_vdY), (std::vector<double>{5, 1, 9}));
}

TEST(NumInterpolate, BadTextLosesNoPoints) {
    // In turn: no count, fewer points than the count promises, a y that is not a number, a count
    // far beyond the data, a negative count.
    const char *aszBad[] = {"0\n", "0\n3\n1 2\n3 4\n", "0\n2\n1 x\n", "0\n99999999999\n", "0\n-1\n1 2\n"};
    for (const char *sz : aszBad) {
        SCOPED_TRACE(sz);
        CI interp(Vec({1, 2}), Vec({10, 20}));
        std::istringstream is(sz);
        is >> interp;
        // A failed read must set the stream's fail state and leave the earlier table untouched, so
        // points may only be replaced once the whole text has been read.
        EXPECT_TRUE(is.fail());
        EXPECT_EQ(Points(interp.m_vdX), (std::vector<double>{1, 2}));
        EXPECT_EQ(Points(interp.m_vdY), (std::vector<double>{10, 20}));
    }
}

// Over quantities the table is the one CNumInterpolate builds from the plain numbers; the points
// handed over last first give the same table, also when they came in descending.
TEST(NumInterpolate, QuantityTablesMatchThePlainOnes) {
    using TP = NUnits::TQuantity<double, NUnits::psig>;
    using TF = NUnits::TQuantity<double, NUnits::pct>;
    struct SCase {
        const char *szName;
        std::vector<double> adX, adY;
    };
    // In the unordered case x = 2 carries 30 and 50, which average to 40 in either order, so
    // forward and reversed tables can be equal.
    const SCase aCases[] = {
        {"ascending", {0, 1, 2, 4}, {0, 10, 40, 60}},
        {"descending", {4, 2, 1, 0}, {60, 40, 10, 0}},
        {"unordered with equal x", {2, 0, 2, 1, 4}, {30, 0, 50, 10, 60}},
        {"one point", {3}, {7}},
        {"none", {}, {}},
    };
    for (const SCase &c : aCases) {
        SCOPED_TRACE(c.szName);
        std::vector<TP> vX(c.adX.begin(), c.adX.end());
        std::vector<TF> vY(c.adY.begin(), c.adY.end());
        const std::vector<double> adXRev(c.adX.rbegin(), c.adX.rend()), adYRev(c.adY.rbegin(), c.adY.rend());
        CI plain, plainRev;
        plain.Set(c.adX.size(), c.adX.data(), c.adY.data());
        plainRev.Set(adXRev.size(), adXRev.data(), adYRev.data());

        TNumInterpolate<TP, TF> interp, reversed;
        interp.Set(vX.size(), vX.data(), vY.data());
        // The template's SetDescending also sorts and averages, as the unordered case shows,
        // whereas CNumInterpolate::SetDescending drops points that are out of order.
        reversed.SetDescending(vX.size(), vX.data(), vY.data());
        EXPECT_EQ(static_cast<const CI &>(interp), plain);
        EXPECT_EQ(static_cast<const CI &>(reversed), plainRev);
        EXPECT_EQ(static_cast<const CI &>(reversed), plain);
        // The queries lie on both sides of the tables as well as inside them, so extrapolation is
        // compared too.
        for (double x : {-1.0, 0.5, 1.5, 3.0, 9.0}) {
            const TF y = interp(TP(x));
            EXPECT_EQ(y.Value(), plain(x)) << x;
            EXPECT_EQ(reversed.Interpolate(TP(x)).Value(), plain(x)) << x;
        }
    }
    // Descending data given last first is what CNumInterpolate::SetDescending keeps.
    const std::vector<double> adX{4, 2, 1, 0}, adY{60, 40, 10, 0};
    CI descending;
    descending.SetDescending(adX.size(), adX.data(), adY.data());
    TNumInterpolate<double, double> interp;
    interp.SetDescending(adX.size(), adX.data(), adY.data());
    EXPECT_EQ(static_cast<const CI &>(interp), descending);
    // Halfway between (2, 40) and (4, 60).
    EXPECT_EQ(interp(3.0), 50.0);
}
