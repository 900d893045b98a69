/*
 * Runs Gauss-Jordan elimination that overwrites the matrix with its inverse and the right-hand
 * sides with their solutions. Matrices are built from nested row lists, passed to gaussj, and
 * compared element by element with reference rows. The return code is 0 for a solved system and 1
 * or 2 for the singular inputs tried here. A call whose matrices are too small ends the process,
 * so it runs in a child.
 */
#include "num/numgaussjordan.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// The first row sets the number of columns, so no later row may be longer; an empty list gives a 0
// by 0 matrix.
CNumMatrix<double> MakeMatrix(const std::vector<std::vector<double>> &rows) {
    CNumMatrix<double> a(rows.size(), rows.empty() ? 0 : rows[0].size());
    for (size_t i = 0; i < rows.size(); ++i)
        for (size_t j = 0; j < rows[i].size(); ++j)
            a(i, j) = rows[i][j];
    return a;
}

void ExpectMatrixNear(const CNumMatrix<double> &a, const std::vector<std::vector<double>> &rows,
                      double dTol) {
    // Only the elements listed in rows are compared, so a must be at least that large, and a
    // larger one passes unchecked beyond them.
    for (size_t i = 0; i < rows.size(); ++i)
        for (size_t j = 0; j < rows[i].size(); ++j)
            EXPECT_NEAR(a(i, j), rows[i][j], dTol) << "(" << i << ", " << j << ")";
}

} // namespace

TEST(NumGaussJordan, InvertsAndSolvesInPlace) {
    // numpy.linalg.inv(A) and numpy.linalg.solve(A, B) under /usr/bin/python3: integers up to
    // rounding. The largest element is off the diagonal, so the pivots need interchanges.
    CNumMatrix<double> a = MakeMatrix({{2, 1, 1}, {1, 3, 2}, {1, 0, 0}});
    CNumMatrix<double> b = MakeMatrix({{4, 5}, {5, 6}, {6, 7}});
    ASSERT_EQ(CNumGaussJordan::gaussj(a, 3, b, 2), 0);
    ExpectMatrixNear(a, {{0, 0, 1}, {-2, 1, 3}, {3, -1, -5}}, 1e-14);
    ExpectMatrixNear(b, {{6, 7}, {15, 17}, {-23, -26}}, 1e-13);
}

TEST(NumGaussJordan, WorksOnTheLeadingBlockOnly) {
    // The leading 2 by 2 block is the identity, so inverse and solution equal the input. The 7s
    // and 9s lie outside it, and tolerance 0.0 shows up a write to them.
    CNumMatrix<double> a = MakeMatrix({{1, 0, 7}, {0, 1, 7}, {7, 7, 7}});
    CNumMatrix<double> b = MakeMatrix({{3, 9}, {4, 9}, {9, 9}});
    ASSERT_EQ(CNumGaussJordan::gaussj(a, 2, b, 1), 0);
    ExpectMatrixNear(a, {{1, 0, 7}, {0, 1, 7}, {7, 7, 7}}, 0.0);
    ExpectMatrixNear(b, {{3, 9}, {4, 9}, {9, 9}}, 0.0);
}

TEST(NumGaussJordan, ReportsSingularMatrices) {
    const double cdNaN = std::nan("");
    struct SCase {
        const char *szName;
        std::vector<std::vector<double>> vvdA;
        int iResult;
    };
    // In the dependent rows, eliminating with one leaves only zeros in the other, hence 2. NaN
    // compares false with everything, so no element qualifies as a pivot, hence 1.
    for (const SCase &c :
         {SCase{"zero row", {{1, 2}, {0, 0}}, 2}, SCase{"dependent rows", {{1, 2}, {2, 4}}, 2},
          SCase{"nothing to pivot on",
                {{cdNaN, cdNaN, cdNaN}, {cdNaN, cdNaN, cdNaN}, {cdNaN, cdNaN, cdNaN}},
                1}}) {
        SCOPED_TRACE(c.szName);
        CNumMatrix<double> a = MakeMatrix(c.vvdA);
        CNumMatrix<double> b(c.vvdA.size(), 1);
        b.Zero();
        EXPECT_EQ(CNumGaussJordan::gaussj(a, static_cast<int>(c.vvdA.size()), b, 1), c.iResult);
    }
}

TEST(NumGaussJordan, EmptySystemIsSolved) {
    CNumMatrix<double> a, b;
    EXPECT_EQ(CNumGaussJordan::gaussj(a, 0, b, 0), 0);
}

TEST(NumGaussJordan, MatricesSmallerThanTheSystemAreAnInternalError) {
    NTest::SChildResult r = NTest::RunInChild([] {
        CNumMatrix<double> a(2, 2), b(2, 1);
        a.Zero();
        b.Zero();
        CNumGaussJordan::gaussj(a, 3, b, 1);
    });
    ASSERT_TRUE(r.fExited);
    EXPECT_EQ(r.iExitStatus, 255);
}
