#include "num/numsvd.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using CMatrix = CNumMatrix<double>;
using CVector = CNumVector<double>;

CMatrix Matrix(size_t iRows, size_t iColumns, const std::function<double(size_t, size_t)> &fnValue) {
    CMatrix A(iRows, iColumns);
    for (size_t i = 0; i < iRows; ++i)
        for (size_t j = 0; j < iColumns; ++j)
            A[i][j] = fnValue(i, j);
    return A;
}

CMatrix Matrix(size_t iRows, size_t iColumns, std::vector<double> vdValues) {
    return Matrix(iRows, iColumns, [&](size_t i, size_t j) { return vdValues[i * iColumns + j]; });
}

CMatrix Hilbert(size_t n) {
    return Matrix(n, n, [](size_t i, size_t j) { return 1.0 / static_cast<double>(i + j + 1); });
}

// A full-rank 10 x 6 matrix without structure.
CMatrix Scrambled() {
    return Matrix(10, 6, [](size_t i, size_t j) {
        double di = static_cast<double>(i), dj = static_cast<double>(j);
        return std::sin(0.37 * di * di + 1.3 * dj + 0.5 * di * dj + 1) * std::cos(0.2 * di - 0.7 * dj * dj);
    });
}

// Rank 2: sin(a + b) = sin a cos b + cos a sin b.
CMatrix RankTwo() {
    return Matrix(10, 6,
                  [](size_t i, size_t j) { return std::sin(static_cast<double>(i * 7 + j * 3) + 1.0); });
}

CVector Product(const CMatrix &A, const CVector &x) {
    CVector b(A.Rows());
    for (size_t i = 0; i < A.Rows(); ++i) {
        b[i] = 0;
        for (size_t j = 0; j < A.Columns(); ++j)
            b[i] += A[i][j] * x[j];
    }
    return b;
}

void ExpectVectorNear(const CVector &vd, const std::vector<double> &vdExpected, double dTol) {
    ASSERT_EQ(vd.Dim(), vdExpected.size());
    for (size_t i = 0; i < vd.Dim(); ++i)
        EXPECT_NEAR(vd[i], vdExpected[i], dTol * (1 + std::fabs(vdExpected[i]))) << i;
}

} // namespace

// The factorisation against numpy.linalg.svd(A, compute_uv=False): the singular values as a
// sorted multiset (zeros added for the missing rows of a wide matrix), A = U·diag(W)·Vᵀ, and
// orthonormal V and orthonormal columns of U where W is non-zero.
TEST(NumSVD, FactorisesLikeNumpy) {
    struct {
        const char *szName;
        CMatrix A;
        std::vector<double> vdSingular;
        double dTol;
    } const caCases[] = {
        {"3x2", Matrix(3, 2, {1, 2, 3, 4, 5, 6}), {9.525518091565107, 0.5143005806586443}, 1e-13},
        {"5x3",
         Matrix(5, 3, {2, -1, 0.5, 1, 3, -2, 0, 1, 4, -1.5, 2, 1, 0.25, -0.5, 3}),
         {5.532167223646789, 3.953713584825306, 2.5643273384605156},
         1e-13},
        {"2x4 wide",
         Matrix(2, 4, {1, -2, 0.5, 3, 2, 1, -1, 0.25}),
         {3.7759272349817725, 2.4606652588523517, 0, 0},
         1e-13},
        {"diagonal", Matrix(2, 2, {3, 0, 0, -2}), {3, 2}, 0},
        {"identity", Matrix(2, 2, {1, 0, 0, 1}), {1, 1}, 0},
        {"10x6",
         Scrambled(),
         {2.4083263751165886, 1.8011038458075586, 1.5440588220204348, 1.4603099158480908, 1.2801678108499381,
          0.37908010410647375},
         1e-12},
        {"Hilbert 8, condition 1.5e10",
         Hilbert(8),
         {1.6959389969219496e+00, 2.9812521131693070e-01, 2.6212843578119052e-02, 1.4676881177418369e-03,
          5.4369433697499579e-05, 1.2943320918700759e-06, 1.7988737454536887e-08, 1.1115390006764151e-10},
         1e-15},
        {"rank 2", RankTwo(), {5.2878244903546738, 1.3011257415279291, 0, 0, 0, 0}, 1e-13},
    };
    for (const auto &c : caCases) {
        SCOPED_TRACE(c.szName);
        CNumSVD cSVD(c.A);
        cSVD.Run();
        const CMatrix &U = cSVD.U(), &V = cSVD.V();
        const CVector &W = cSVD.W();
        size_t m = c.A.Rows(), n = c.A.Columns();
        ASSERT_EQ(W.Dim(), n);
        ASSERT_EQ(U.Rows(), m);
        ASSERT_EQ(U.Columns(), n);
        ASSERT_EQ(V.Rows(), n);
        ASSERT_EQ(V.Columns(), n);

        std::vector<double> vdSorted(W.begin(), W.end());
        std::sort(vdSorted.rbegin(), vdSorted.rend());
        for (size_t k = 0; k < n; ++k) {
            EXPECT_GE(W[k], 0.0);
            // Absolute: the values are compared against the largest one.
            EXPECT_NEAR(vdSorted[k], c.vdSingular[k], 1e-14 + c.dTol * c.vdSingular[0]) << k;
        }
        for (size_t i = 0; i < m; ++i)
            for (size_t j = 0; j < n; ++j) {
                double dSum = 0;
                for (size_t k = 0; k < n; ++k)
                    dSum += U[i][k] * W[k] * V[j][k];
                EXPECT_NEAR(dSum, c.A[i][j], 1e-14 * 20) << i << "," << j;
            }
        for (size_t k = 0; k < n; ++k)
            for (size_t l = 0; l < n; ++l) {
                double dVV = 0, dUU = 0;
                for (size_t i = 0; i < n; ++i)
                    dVV += V[i][k] * V[i][l];
                for (size_t i = 0; i < m; ++i)
                    dUU += U[i][k] * U[i][l];
                EXPECT_NEAR(dVV, k == l ? 1.0 : 0.0, 1e-14 * 20);
                if (W[k] > 1e-14 && W[l] > 1e-14) {
                    EXPECT_NEAR(dUU, k == l ? 1.0 : 0.0, 1e-14 * 20);
                }
            }
    }
}

TEST(NumSVD, KeepsTheDecompositionOrder) {
    CNumSVD cSVD(Matrix(3, 2, {1, 2, 3, 4, 5, 6}));
    cSVD.Run();
    ASSERT_EQ(cSVD.W().Dim(), 2u);
    EXPECT_NEAR(cSVD.W()[0], 0.5143006, 1e-7);
    EXPECT_NEAR(cSVD.W()[1], 9.5255181, 1e-7);
}

TEST(NumSVD, RunsInTwoStepsAndOnlyOnce) {
    CNumSVD cSVD(Matrix(3, 2, {1, 2, 3, 4, 5, 6}));
    EXPECT_FALSE(cSVD.IsDone());
    EXPECT_TRUE(cSVD.IsDone());
    // A new matrix without Reset keeps the old result; with Reset it is decomposed.
    cSVD.Set(Matrix(2, 2, {4, 0, 0, 1}));
    cSVD.Run();
    EXPECT_EQ(cSVD.W().Dim(), 2u);
    EXPECT_NEAR(cSVD.W()[1], 9.5255181, 1e-7);
    cSVD.Reset();
    cSVD.Run();
    EXPECT_EQ(cSVD.W()[0], 4.0);
    EXPECT_EQ(cSVD.W()[1], 1.0);
}

// The cut is relative to W[0] as the decomposition leaves it, not to the largest value.
TEST(NumSVD, ZeroBelowRelativeUsesTheFirstValue) {
    CNumSVD cSVD(Matrix(3, 2, {1, 2, 3, 4, 5, 6}));
    cSVD.ZeroBelowRelative(0.5); // relative to the largest value this would drop 0.514
    EXPECT_NEAR(cSVD.W()[0], 0.5143006, 1e-7);
    EXPECT_NEAR(cSVD.W()[1], 9.5255181, 1e-7);
    cSVD.ZeroBelowRelative(20); // 9.53 < 20 · 0.514: W[1] goes, W[0] is never touched
    EXPECT_NEAR(cSVD.W()[0], 0.5143006, 1e-7);
    EXPECT_EQ(cSVD.W()[1], 0.0);
    cSVD.ZeroBelowRelative(0); // no second decomposition: the edited value stays
    EXPECT_EQ(cSVD.W()[1], 0.0);

    // Only the remaining singular direction contributes: x = v0 (u0 · b) / w0.
    CVector b(3);
    b[0] = 1, b[1] = 0, b[2] = 2;
    CVector x;
    cSVD.BackSub(b, x);
    ASSERT_EQ(x.Dim(), 2u);
    const CMatrix &U = cSVD.U(), &V = cSVD.V();
    double dProj = (U[0][0] * 1 + U[2][0] * 2) / cSVD.W()[0];
    EXPECT_NEAR(x[0], V[0][0] * dProj, 1e-14);
    EXPECT_NEAR(x[1], V[1][0] * dProj, 1e-14);
}

TEST(NumSVD, SolvesWellConditionedSystems) {
    // numpy.linalg.solve(S, [1, 2, 3, 4]).
    CNumSVD cSquare(Matrix(4, 4, {4, 1, 0, 2, 1, 5, 1, 0, 0, 1, 6, 1, 2, 0, 1, 7}));
    CVector b(4), x;
    for (size_t i = 0; i < 4; ++i)
        b[i] = static_cast<double>(i + 1);
    cSquare.BackSub(b, x);
    ExpectVectorNear(x, {-0.11568938193343899, 0.35340729001584786, 0.3486529318541997, 0.554675118858954},
                     1e-14);

    // Least squares, numpy.linalg.lstsq(A, cos(0 .. 9)).
    CNumSVD cTall(Scrambled());
    CVector c(10);
    for (size_t i = 0; i < 10; ++i)
        c[i] = std::cos(static_cast<double>(i));
    cTall.BackSub(c, x);
    ExpectVectorNear(x,
                     {0.7813778608519905, 0.37094770763881596, 0.3014579434057037, 0.29674063397546097,
                      -0.5181923987422948, 0.2747638846646477},
                     1e-13);
}

TEST(NumSVD, SolvesIllConditionedSystems) {
    // Hilbert 8 (condition 1.5e10) with b = H · ones, in full: the residual is at rounding level
    // and x is ones to about condition · rounding.
    CMatrix H = Hilbert(8);
    CVector vdOnes(8);
    std::fill(vdOnes.begin(), vdOnes.end(), 1.0);
    CVector b = Product(H, vdOnes), x;
    CNumSVD cFull(H);
    cFull.BackSub(b, x);
    ASSERT_EQ(x.Dim(), 8u);
    CVector bBack = Product(H, x);
    for (size_t i = 0; i < 8; ++i) {
        EXPECT_NEAR(bBack[i], b[i], 1e-14);
        EXPECT_NEAR(x[i], 1.0, 1e-5);
    }

    // Truncated: numpy.linalg.pinv(H, rcond=1e-6) @ [1, 0, 0, 0, 0, 0, 0, 1]. W[0] is the largest
    // value of this decomposition, so the relative cut matches numpy's.
    CNumSVD cCut(H);
    cCut.ZeroBelowRelative(1e-6);
    EXPECT_EQ(*std::max_element(cCut.W().begin(), cCut.W().end()), cCut.W()[0]);
    EXPECT_EQ(std::count(cCut.W().begin(), cCut.W().end(), 0.0), 3);
    CVector e(8);
    e.Zero();
    e[0] = e[7] = 1;
    cCut.BackSub(e, x);
    ExpectVectorNear(x,
                     {174.76684962469585, -2311.0438926706015, 5624.811141459918, -416.9029140635077,
                      -3916.0404459792267, -3348.3598587824454, -89.73430785915517, 4521.059438589346},
                     1e-8);
}

TEST(NumSVD, MinimumNormSolutionOfARankDeficientSystem) {
    // Third column = first + second; numpy.linalg.pinv(R) @ [1, 0, 2, 1].
    CNumSVD cSVD(Matrix(4, 3, {1, 2, 3, 4, 5, 9, 7, 8, 15, 1, 0, 1}));
    cSVD.ZeroBelowRelative(1e-12);
    EXPECT_EQ(std::count(cSVD.W().begin(), cSVD.W().end(), 0.0), 1);
    CVector b(4), x;
    b[0] = 1, b[1] = 0, b[2] = 2, b[3] = 1;
    cSVD.BackSub(b, x);
    ExpectVectorNear(x, {0.47619047619047505, -0.38095238095238027, 0.09523809523809554}, 1e-12);
}

TEST(NumSVD, EmptyAndShortInputs) {
    // No columns: nothing to decompose.
    CNumSVD cNoColumns(CMatrix(3, 0));
    CVector b(3), x(5);
    b.Zero();
    cNoColumns.BackSub(b, x);
    EXPECT_TRUE(cNoColumns.W().empty());
    EXPECT_EQ(cNoColumns.V().Rows(), 0u);
    EXPECT_TRUE(x.empty());

    // No rows: zero singular values, the solution is 0.
    CNumSVD cNoRows(CMatrix(0, 2));
    cNoRows.BackSub(CVector(), x);
    ASSERT_EQ(x.Dim(), 2u);
    EXPECT_EQ(x[0], 0.0);
    EXPECT_EQ(x[1], 0.0);
    EXPECT_EQ(cNoRows.W()[0], 0.0);

    // A right side shorter than the row count gives no solution rather than reading past it.
    CNumSVD cSVD(Matrix(3, 2, {1, 2, 3, 4, 5, 6}));
    CVector bShort(2);
    bShort.Zero();
    cSVD.BackSub(bShort, x);
    EXPECT_TRUE(x.empty());

    // An empty object.
    CNumSVD cEmpty;
    cEmpty.ZeroBelowRelative(1e-9);
    EXPECT_TRUE(cEmpty.W().empty());
}

TEST(NumSVD, NonFiniteInputEndsWithoutReadingOutside) {
    CNumSVD cSVD(Matrix(3, 3, {1, NAN, 0, 2, 1, 0, 0, 0, INFINITY}));
    CVector b(3), x;
    b.Zero();
    cSVD.BackSub(b, x);
    EXPECT_EQ(x.Dim(), 3u);
}
