// The inner products of the cubic B-splines on a clamped uniform knot vector, from the generated
// table of exact fractions.

#include "sorption/bsplineinnerproduct.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct SEntry {
    unsigned n, i, j;
    double dValue;
};

} // namespace

TEST(BSplineInnerProduct, FourIntervalsExactly) {
    // The first four rows for n = 4; the other three mirror them (G(i, j) = G(6 - i, 6 - j)).
    struct SRow {
        unsigned i;
        std::vector<std::pair<unsigned, unsigned>> vFractions; // G(i, 0), G(i, 1), ...
    };
    const SRow acRows[] = {
        {0, {{1, 28}, {7, 320}, {31, 6720}, {1, 3360}}},
        {1, {{7, 320}, {31, 560}, {5, 128}, {29, 3360}, {1, 13440}}},
        {2, {{31, 6720}, {5, 128}, {183, 2240}, {283, 5040}, {17, 2880}, {1, 13440}}},
        {3, {{1, 3360}, {29, 3360}, {283, 5040}, {151, 1260}, {283, 5040}, {29, 3360}, {1, 3360}}},
    };
    for (const SRow &r : acRows) {
        for (unsigned j = 0; j < r.vFractions.size(); ++j) {
            const double cdExact = double(r.vFractions[j].first) / r.vFractions[j].second;
            EXPECT_EQ(GetBSplineInnerProduct(4, r.i, j), cdExact) << "G(" << r.i << ", " << j << ")";
            EXPECT_EQ(GetBSplineInnerProduct(4, 6 - r.i, 6 - j), cdExact)
                << "mirror of G(" << r.i << ", " << j << ")";
        }
    }
}

TEST(BSplineInnerProduct, InteriorEntriesFollowTheClosedForms) {
    // Between B-splines whose knots are all distinct (3 <= i, j <= n - 1): numerator and
    // denominator over n for i and j 0, 1, 2 and 3 apart.
    const std::pair<double, double> acForms[] = {{151, 315}, {397, 1680}, {1, 42}, {1, 5040}};
    for (unsigned n = 4; n <= 26; ++n) {
        for (unsigned i = 3; i <= n - 1; ++i) {
            for (unsigned d = 0; d < 4 && i + d <= n - 1; ++d) {
                EXPECT_EQ(GetBSplineInnerProduct(n, i, i + d), acForms[d].first / (acForms[d].second * n))
                    << "n " << n << ": " << i << ", " << i + d;
            }
        }
    }
}

TEST(BSplineInnerProduct, SymmetricBandSummingToOne) {
    for (unsigned n = 4; n <= 26; ++n) {
        SCOPED_TRACE(testing::Message() << "n " << n);
        double dSum = 0;
        for (unsigned i = 0; i <= n + 2; ++i) {
            for (unsigned j = 0; j <= n + 2; ++j) {
                const double d = GetBSplineInnerProduct(n, i, j);
                EXPECT_EQ(d, GetBSplineInnerProduct(n, j, i)) << i << ", " << j;
                if (i > j + 3 || j > i + 3)
                    EXPECT_EQ(d, 0.0) << i << ", " << j;
                else
                    EXPECT_GT(d, 0.0) << i << ", " << j;
                dSum += d;
            }
        }
        EXPECT_NEAR(dSum, 1.0, 1e-14);
    }
}

TEST(BSplineInnerProduct, OutsideTheTableIsZero) {
    const SEntry acOutside[] = {{3, 0, 0, 0}, {27, 0, 0, 0},   {0, 0, 0, 0}, {4, 7, 7, 0},
                                {4, 6, 7, 0}, {26, 29, 28, 0}, {26, 0, 4, 0}};
    for (const SEntry &e : acOutside)
        EXPECT_EQ(GetBSplineInnerProduct(e.n, e.i, e.j), 0.0) << e.n << ": " << e.i << ", " << e.j;
}

TEST(BSplineInnerProduct, BoundaryEntriesMatchNumericalIntegration) {
    // scipy.interpolate.BSpline.basis_element over the clamped knots (knots i .. i+4), the
    // product integrated with scipy.integrate.quad between the knots, under /usr/bin/python3
    // (scipy 1.10.1).
    const SEntry acEntries[] = {
        {7, 0, 0, 0.02040816326530612},      {7, 0, 1, 0.012499999999999999},
        {7, 0, 3, 0.00017006802721088434},   {7, 1, 1, 0.03163265306122448},
        {7, 1, 2, 0.02232142857142856},      {7, 2, 2, 0.046683673469387746},
        {7, 2, 4, 0.0033871882086167803},    {7, 7, 9, 0.0026360544217687077},
        {7, 8, 8, 0.031632653061224474},     {7, 9, 9, 0.020408163265306197},
        {26, 0, 0, 0.0054945054945054975},   {26, 0, 2, 0.0007097069597069599},
        {26, 1, 1, 0.008516483516483517},    {26, 1, 4, 1.1446886446886449e-05},
        {26, 2, 2, 0.012568681318681319},    {26, 26, 27, 0.006009615384615365},
        {26, 27, 28, 0.0033653846153846125}, {26, 28, 28, 0.005494505494505556},
    };
    for (const SEntry &e : acEntries)
        EXPECT_NEAR(GetBSplineInnerProduct(e.n, e.i, e.j), e.dValue, 1e-15)
            << e.n << ": " << e.i << ", " << e.j;
}
