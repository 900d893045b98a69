#include "num/numnnls.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

namespace {

CNumMatrix<double> MakeMatrix(std::initializer_list<std::initializer_list<double>> rows) {
    CNumMatrix<double> a(rows.size(), rows.begin()->size());
    size_t i = 0;
    for (const auto &row : rows) {
        size_t j = 0;
        for (double d : row)
            a(i, j++) = d;
        ++i;
    }
    return a;
}

CNumVector<double> MakeVector(const std::vector<double> &v) { return CNumVector<double>(v); }

// IsDone calls until the run has finished (the first call only starts it).
int CallsToFinish(CNumLongFunction &f) {
    int iCalls = 1;
    while (!f.IsDone())
        ++iCalls;
    return iCalls;
}

// Non-negativity and the optimality conditions of min |Ax - b|, x >= 0: the gradient A'(b - Ax)
// vanishes where x > 0 and is not positive where x = 0.
void ExpectOptimal(const CNumMatrix<double> &A, const CNumVector<double> &b, const CNumVector<double> &x,
                   double dTol) {
    ASSERT_EQ(x.Dim(), A.Columns());
    std::vector<double> vdRes(b.Dim());
    for (size_t i = 0; i < A.Rows(); ++i) {
        vdRes[i] = b[i];
        for (size_t j = 0; j < A.Columns(); ++j)
            vdRes[i] -= A(i, j) * x[j];
    }
    for (size_t j = 0; j < A.Columns(); ++j) {
        double dGrad = 0.0;
        for (size_t i = 0; i < A.Rows(); ++i)
            dGrad += A(i, j) * vdRes[i];
        EXPECT_GE(x[j], 0.0) << "x[" << j << "]";
        if (x[j] > 0.0)
            EXPECT_NEAR(dGrad, 0.0, dTol) << "gradient on free variable " << j;
        else
            EXPECT_LE(dGrad, dTol) << "gradient on fixed variable " << j;
    }
}

// A 6 x 4 problem whose solution has two active constraints.
struct SActiveProblem {
    CNumMatrix<double> A = MakeMatrix(
        {{1, 2, 0.5, 3}, {0.2, 1, 4, 1}, {3, 0.1, 1, 2}, {1, 1, 1, 1}, {0.5, 3, 2, 0}, {2, 0, 1, 4}});
    CNumVector<double> b = MakeVector({2, -1, 3, 1, -2, 4});
    // scipy.optimize.nnls(A, b) under /usr/bin/python3 (scipy 1.10.1).
    std::vector<double> vdExpected{0.5127845884413311, 0.0, 0.0, 0.6021716287215413};
};

void ExpectNear(const CNumVector<double> &x, const std::vector<double> &vdExpected, double dTol) {
    ASSERT_EQ(x.Dim(), vdExpected.size());
    for (size_t j = 0; j < x.Dim(); ++j)
        EXPECT_NEAR(x[j], vdExpected[j], dTol) << "x[" << j << "]";
}

} // namespace

TEST(NumNNLS, EveryStartAndCriterionReachesScipysSolution) {
    SActiveProblem p;
    const double adNormX[4] = {2.0, 0.5, 1.0, 3.0};
    struct SCase {
        CNumNNLS::EInitCond eInit;
        CNumNNLS::EWMaxType eType;
        const double *pNormX;
    };
    for (const SCase &c : {SCase{CNumNNLS::ceNone, CNumNNLS::ceSteepestDescent, nullptr},
                           SCase{CNumNNLS::ceNone, CNumNNLS::ceLargestStep, nullptr},
                           SCase{CNumNNLS::ceNone, CNumNNLS::ceLargestStep, adNormX},
                           // Column 1 has the largest squared gradient but a negative one: it must
                           // not compete, or the run cycles on it and never frees column 0.
                           SCase{CNumNNLS::ceNone, CNumNNLS::ceMostDecrease, nullptr},
                           SCase{CNumNNLS::ceAll, CNumNNLS::ceSteepestDescent, nullptr},
                           SCase{CNumNNLS::ceAll, CNumNNLS::ceMostDecrease, nullptr}}) {
        SCOPED_TRACE(testing::Message() << "start " << c.eInit << " criterion " << c.eType);
        CNumNNLS nnls(p.A, p.b);
        nnls.InitCond(c.eInit);
        nnls.WMaxType(c.eType, c.pNormX);
        nnls.Run();
        ExpectNear(nnls.X(), p.vdExpected, 1e-12);
    }
}

TEST(NumNNLS, IdentityDropsTheNegativeComponent) {
    CNumMatrix<double> A = MakeMatrix({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
    CNumVector<double> b = MakeVector({1, -2, 3});
    for (CNumNNLS::EInitCond eInit : {CNumNNLS::ceNone, CNumNNLS::ceAll}) {
        CNumNNLS nnls(A, b);
        nnls.InitCond(eInit);
        nnls.Run();
        ExpectNear(nnls.X(), {1, 0, 3}, 1e-15);
    }
}

TEST(NumNNLS, SolvesProblemsWithMoreThan256Unknowns) {
    // Column indices past 255 must not wrap: the solution's support includes 276 and 289.
    const size_t cm = 40, cn = 300;
    CNumMatrix<double> A(cm, cn);
    CNumVector<double> b(cm);
    for (size_t i = 0; i < cm; ++i) {
        for (size_t j = 0; j < cn; ++j)
            A(i, j) = static_cast<double>((i * 131 + j * 71 + (i * j) % 97) % 101) / 100.0;
        b[i] = (static_cast<double>((i * 37) % 29) - 10.0) / 10.0;
    }
    // The same problem built in numpy and solved by scipy.optimize.nnls(A, b, maxiter=10000)
    // under /usr/bin/python3; every other component is 0.
    const std::vector<std::pair<size_t, double>> cvSupport{
        // clang-format off
        {121, 0.052893290349376072},
        {191, 0.059642101751735607},
        {192, 0.69759564636761462},
        {219, 0.061770569392342163},
        {276, 0.12808419554624489},
        {289, 0.050406199659947505},
        // clang-format on
    };
    std::vector<double> vdExpected(cn, 0.0);
    for (const auto &s : cvSupport)
        vdExpected[s.first] = s.second;
    for (CNumNNLS::EInitCond eInit : {CNumNNLS::ceNone, CNumNNLS::ceAll}) {
        SCOPED_TRACE(testing::Message() << "start " << eInit);
        CNumNNLS nnls(A, b);
        nnls.InitCond(eInit);
        nnls.Run();
        ExpectNear(nnls.X(), vdExpected, 1e-10);
        ExpectOptimal(A, b, nnls.X(), 1e-9);
    }
}

TEST(NumNNLS, ResultsStayBitForBit) {
    // Column 44 repeats column 3, so the subproblems with every column free are rank deficient
    // and take the minimum-length fold. The values were printed (%a) from the solver before its
    // work arrays changed layout: any change of the arithmetic or its order shows here.
    const size_t cm = 30, cn = 45;
    CNumMatrix<double> A(cm, cn);
    CNumVector<double> b(cm);
    for (size_t i = 0; i < cm; ++i) {
        for (size_t j = 0; j < cn; ++j)
            A(i, j) = static_cast<double>((i * 17 + j * 29 + (i * j) % 13) % 31) / 7.0;
        A(i, 44) = A(i, 3);
        b[i] = static_cast<double>((i * 11) % 19) - 6.0;
    }
    struct SCase {
        CNumNNLS::EInitCond eInit;
        size_t uiMaxIter;
        int iCalls;
        std::vector<std::pair<size_t, double>> vSupport; // every other value is 0
    };
    const SCase acCases[] = {
        // clang-format off
        {CNumNNLS::ceNone, 500, 10, {{1, 0x1.4d988910cbb85p-2}, {13, 0x1.013284e13396fp-5},
                                     {19, 0x1.27fb694e54b4cp-4}, {23, 0x1.c62c0077f0d9ep-2},
                                     {26, 0x1.3c82f2cd3050ep-3}, {31, 0x1.579f98a34426ap-2},
                                     {40, 0x1.9701838173711p-6}}},
        // Stopped after one iteration: the point the fold and the removals led to.
        {CNumNNLS::ceAll, 1, 9, {{1, 0x1.3678e14836ef2p-1}, {25, 0x1.fff26a35d89afp-3},
                                 {26, 0x1.ddf80bbbfdd68p-3}, {33, 0x1.72785044e80c4p-5},
                                 {40, 0x1.362a207b5d24fp-2}, {41, 0x1.0687fea0f69d7p-6}}},
        // clang-format on
    };
    for (const SCase &c : acCases) {
        SCOPED_TRACE(testing::Message() << "start " << c.eInit);
        CNumNNLS nnls(A, b);
        nnls.InitCond(c.eInit);
        nnls.MaxIter(c.uiMaxIter);
        EXPECT_EQ(CallsToFinish(nnls), c.iCalls);
        std::vector<double> vdExpected(cn, 0.0);
        for (const auto &s : c.vSupport)
            vdExpected[s.first] = s.second;
        ASSERT_EQ(nnls.X().Dim(), cn);
        for (size_t j = 0; j < cn; ++j)
            EXPECT_EQ(nnls.X()[j], vdExpected[j]) << "x[" << j << "]";
    }
}

// A dense problem from a fixed integer sequence (the same on every platform): b = A x0 less a
// part, x0 with two of every three values positive, so that many variables end free.
struct SDenseProblem {
    CNumMatrix<double> A;
    CNumVector<double> b;
};

SDenseProblem DenseProblem(size_t cm, size_t cn) {
    uint32_t uiState = 12345;
    const auto Next = [&uiState] {
        uiState = uiState * 1664525u + 1013904223u;
        return static_cast<double>(uiState >> 8) / 16777216.0;
    };
    std::vector<double> vdX0(cn);
    for (size_t j = 0; j < cn; ++j)
        vdX0[j] = j % 3 != 0 ? Next() : 0.0;
    SDenseProblem p{CNumMatrix<double>(cm, cn), CNumVector<double>(cm)};
    for (size_t i = 0; i < cm; ++i) {
        double dSum = 0.0;
        for (size_t j = 0; j < cn; ++j) {
            p.A(i, j) = Next();
            dSum += p.A(i, j) * vdX0[j];
        }
        p.b[i] = dSum - 0.5 * Next();
    }
    return p;
}

// FNV-1a over the bytes of every value.
uint64_t BitsHash(const CNumVector<double> &x) {
    uint64_t uiHash = 14695981039346656037ull;
    for (double d : x) {
        uint64_t u;
        std::memcpy(&u, &d, sizeof u);
        for (int k = 0; k < 8; ++k) {
            uiHash ^= (u >> (8 * k)) & 0xff;
            uiHash *= 1099511628211ull;
        }
    }
    return uiHash;
}

TEST(NumNNLS, LargeSolutionsStayBitForBit) {
    // Dozens of free variables, so that the triangularisation runs over wide blocks of columns
    // and narrow remainders; 60 x 150 with every column free takes the minimum-length fold. The
    // hashes were taken from the solver before its work arrays changed layout.
    const SDenseProblem tall = DenseProblem(120, 100), wide = DenseProblem(60, 150);
    struct SCase {
        const char *szName;
        std::function<CNumVector<double>(int &)> fnSolve; // counts the calls to finish
        int iCalls;
        long iNonZero;
        uint64_t uiHash;
        double dFirst; // the first positive value
    };
    // iCancelAfter > 0: a first run is cancelled after that many calls, and what it kept must not
    // reach the next run.
    const auto Plain = [](const SDenseProblem &p, const std::function<void(CNumNNLS &)> &fnSetUp,
                          int iCancelAfter = 0) {
        return [&p, fnSetUp, iCancelAfter](int &riCalls) {
            CNumNNLS nnls(p.A, p.b);
            fnSetUp(nnls);
            for (int i = 0; i < iCancelAfter; ++i)
                EXPECT_FALSE(nnls.IsDone());
            nnls.Cancel();
            riCalls = CallsToFinish(nnls);
            return nnls.X();
        };
    };
    const SCase acCases[] = {
        {"defaults", Plain(tall, [](CNumNNLS &) {}), 82, 72, 0x295cbd5136df7dd5ull, 0x1.1cc7542a3a64ap-1},
        {"cancelled, then again",
         Plain(
             tall, [](CNumNNLS &) {}, 40),
         82, 72, 0x295cbd5136df7dd5ull, 0x1.1cc7542a3a64ap-1},
        {"all free first",
         Plain(tall,
               [](CNumNNLS &n) {
                   n.Tau(1e-7);
                   n.InitCond(CNumNNLS::ceAll);
                   n.Cutoff(1e-5);
                   n.MaxIter(100);
               }),
         15, 72, 0x295cbd5136df7dd5ull, 0x1.1cc7542a3a64ap-1},
        {"second differences",
         [&tall](int &riCalls) {
             CNumD2RegNNLS reg(tall.A, tall.b, 0.01, 1e-9);
             riCalls = 1;
             while (!reg.IsDone())
                 ++riCalls;
             return reg.X();
         },
         91, 72, 0xf7cb31ef33307952ull, 0x1.1a5e6bccbe309p-1},
        {"rank deficient", Plain(wide, [](CNumNNLS &n) { n.InitCond(CNumNNLS::ceAll); }), 5, 141,
         0xf9a3be56d8606569ull, 0x1.2fb6606ec9126p-1},
    };
    for (const SCase &c : acCases) {
        SCOPED_TRACE(c.szName);
        int iCalls = 0;
        const CNumVector<double> x = c.fnSolve(iCalls);
        EXPECT_EQ(iCalls, c.iCalls);
        EXPECT_EQ(std::count_if(x.begin(), x.end(), [](double d) { return d > 0.0; }), c.iNonZero);
        const auto it = std::find_if(x.begin(), x.end(), [](double d) { return d > 0.0; });
        ASSERT_NE(it, x.end());
        EXPECT_EQ(*it, c.dFirst);
        EXPECT_EQ(BitsHash(x), c.uiHash);
    }
}

TEST(NumNNLS, CancelOrResetBetweenStepsStartsOver) {
    SActiveProblem p;
    for (CNumNNLS::EInitCond eInit : {CNumNNLS::ceNone, CNumNNLS::ceAll}) {
        for (int iSteps = 1; iSteps <= 4; ++iSteps) {
            SCOPED_TRACE(testing::Message() << "start " << eInit << ", stopped after " << iSteps << " calls");
            CNumNNLS nnls(p.A, p.b);
            nnls.InitCond(eInit);
            for (int i = 0; i < iSteps; ++i)
                ASSERT_FALSE(nnls.IsDone());
            nnls.Cancel();
            nnls.Run();
            ExpectNear(nnls.X(), p.vdExpected, 1e-12);
            nnls.Reset();
            nnls.Run();
            ExpectNear(nnls.X(), p.vdExpected, 1e-12);
        }
    }
}

TEST(NumNNLS, SettersMakeTheNextRunComputeAfresh) {
    SActiveProblem p;
    CNumNNLS nnls(p.A, p.b);
    nnls.Run();
    nnls.MaxIter(0);
    nnls.Run();
    ExpectNear(nnls.X(), {0, 0, 0, 0}, 0.0);
    nnls.SetDefault();
    nnls.Set(p.A, p.b);
    nnls.Run();
    ExpectNear(nnls.X(), p.vdExpected, 1e-12);
}

TEST(NumNNLS, IterationLimitKeepsTheLastPoint) {
    SActiveProblem p;
    // Steepest descent frees column 3 first (A'b = 18.8, -1.7, 1, 28); with one variable freed the
    // run keeps the least-squares value on that column, a3.b / a3.a3 = 28 / 31.
    struct SCase {
        size_t uiMaxIter;
        std::vector<double> vdX;
        int iCalls;
    };
    for (const SCase &c : {SCase{0, {0, 0, 0, 0}, 3}, SCase{1, {0, 0, 0, 28.0 / 31.0}, 4}}) {
        SCOPED_TRACE(testing::Message() << "limit " << c.uiMaxIter);
        CNumNNLS nnls(p.A, p.b);
        nnls.MaxIter(c.uiMaxIter);
        EXPECT_EQ(CallsToFinish(nnls), c.iCalls);
        ExpectNear(nnls.X(), c.vdX, 1e-14);
    }
}

TEST(NumNNLS, CutoffAboveEveryGradientEndsAtTheFirstStep) {
    SActiveProblem p;
    CNumNNLS nnls(p.A, p.b);
    nnls.Cutoff(28.5);
    EXPECT_EQ(CallsToFinish(nnls), 3);
    ExpectNear(nnls.X(), {0, 0, 0, 0}, 0.0);
    nnls.Cutoff(27.5);
    nnls.MaxIter(1);
    nnls.Run();
    ExpectNear(nnls.X(), {0, 0, 0, 28.0 / 31.0}, 1e-14);
}

TEST(NumNNLS, RepeatCheckEndsACyclingRun) {
    // With a tolerance of one half, the second variable is freed on every iteration and fixed
    // again at once: the zero set repeats until a limit ends the run.
    CNumMatrix<double> A = MakeMatrix({{1, 0}, {0, 1}});
    CNumVector<double> b = MakeVector({10, 1});
    struct SCase {
        uint16_t uiRepeat;
        size_t uiMaxIter;
        int iCalls;
    };
    // Start, InitExec, then one call per iteration; the iteration that sees a repeated zero set
    // (the third) still runs, the one past the limit does not.
    for (const SCase &c : {SCase{2, 500, 5}, SCase{1, 500, 5}, SCase{0, 10, 13}, SCase{0, 500, 503}}) {
        SCOPED_TRACE(testing::Message() << "repeat " << c.uiRepeat << " limit " << c.uiMaxIter);
        CNumNNLS nnls(A, b);
        nnls.Tau(0.5);
        nnls.MaxIter(c.uiMaxIter);
        nnls.RepeatCheck(c.uiRepeat);
        EXPECT_EQ(CallsToFinish(nnls), c.iCalls);
        ExpectNear(nnls.X(), {10, 0}, 0.0);
    }
}

TEST(NumNNLS, ZeroColumnIsNeverFreed) {
    CNumMatrix<double> A = MakeMatrix({{1, 0, 1}, {0, 0, 1}, {1, 0, 0}});
    CNumVector<double> b = MakeVector({2, 3, 1});
    for (CNumNNLS::EWMaxType eType :
         {CNumNNLS::ceSteepestDescent, CNumNNLS::ceLargestStep, CNumNNLS::ceMostDecrease}) {
        SCOPED_TRACE(testing::Message() << "criterion " << eType);
        CNumNNLS nnls(A, b);
        nnls.WMaxType(eType);
        nnls.Run();
        EXPECT_EQ(nnls.X()[1], 0.0);
        ExpectOptimal(A, b, nnls.X(), 1e-12);
    }
}

TEST(NumNNLS, IdenticalColumnsShareTheMinimumLengthSolution) {
    // Columns 0 and 1 are equal: the first subproblem has pseudo-rank 2 of 3, and of all splits
    // of x0 + x1 = 2 the shortest is 1, 1.
    CNumMatrix<double> A = MakeMatrix({{1, 1, 0}, {2, 2, 1}, {0, 0, 1}, {1, 1, 2}});
    CNumVector<double> b = MakeVector({2, 5, 1, 4});
    CNumNNLS nnls(A, b);
    nnls.InitCond(CNumNNLS::ceAll);
    nnls.Run();
    ExpectNear(nnls.X(), {1, 1, 1}, 1e-12);
}

TEST(NumNNLS, EmptyProblemsGiveNeutralResults) {
    CNumMatrix<double> A0(0, 3), A1(2, 0);
    CNumVector<double> b0(0), b1 = MakeVector({1, 2});
    CNumNNLS noRows(A0, b0);
    noRows.Run();
    ExpectNear(noRows.X(), {0, 0, 0}, 0.0);
    CNumNNLS noColumns(A1, b1);
    noColumns.InitCond(CNumNNLS::ceAll);
    noColumns.Run();
    EXPECT_TRUE(noColumns.X().empty());
}

TEST(NumNNLS, InconsistentInputIsAnInternalError) {
    SActiveProblem p;
    CNumVector<double> bShort = MakeVector({1, 2});
    for (const auto &fnBody : std::vector<std::function<void()>>{[&] { CNumNNLS nnls(p.A, bShort); },
                                                                 [] {
                                                                     CNumNNLS nnls;
                                                                     nnls.Run();
                                                                 }}) {
        NTest::SChildResult r = NTest::RunInChild(fnBody);
        ASSERT_TRUE(r.fExited);
        EXPECT_EQ(r.iExitStatus, 255);
    }
}

TEST(NumD2RegNNLS, MatchesScipyOnThePenalisedNormalEquations) {
    const size_t cm = 10, cn = 6;
    CNumMatrix<double> A(cm, cn);
    CNumVector<double> b(cm);
    for (size_t i = 0; i < cm; ++i) {
        for (size_t j = 0; j < cn; ++j)
            A(i, j) = static_cast<double>((i * 7 + j * 3 + i * j) % 11) / 10.0;
        b[i] = (static_cast<double>((i * 5) % 7) - 2.0) / 4.0;
    }
    // scipy.optimize.nnls(A.T @ A + gamma * P, A.T @ b) under /usr/bin/python3, the same A and b
    // built in numpy, P the band matrix with 5 on the diagonal, -4 and 2 beside it.
    struct SCase {
        double dGamma;
        std::vector<double> vdX;
    };
    for (const SCase &c :
         {SCase{0.0, {0, 0, 0.29695845306121366, 0.0036483242479901112, 0, 0.12563606384647658}},
          SCase{0.5,
                {0, 0, 0.16082756993151687, 0.071345977300964952, 0.091572552471769389, 0.14902150968180089}},
          SCase{5.0,
                {0, 0.071424540288882482, 0.16563656538561403, 0.13359045414788262, 0.041036851102343001,
                 0}}}) {
        SCOPED_TRACE(testing::Message() << "gamma " << c.dGamma);
        CNumD2RegNNLS reg(A, b, c.dGamma, 1e-12);
        reg.Run();
        ExpectNear(reg.X(), c.vdX, 1e-11);
        // Set again on the same object, started from all variables free.
        reg.Set(A, b, c.dGamma, 1e-12);
        reg.InitCond(CNumNNLS::ceAll);
        reg.Run();
        ExpectNear(reg.X(), c.vdX, 1e-11);
    }
}

TEST(NumD2RegNNLS, ThresholdScalesTheCutoff) {
    // A'b = (1, 2): |A'b| max|A'b| = 2 sqrt(5). With no penalty the normal equations are the
    // identity, whose gradients at 0 are 1 and 2.
    CNumMatrix<double> A = MakeMatrix({{1, 0}, {0, 1}});
    CNumVector<double> b = MakeVector({1, 2});
    struct SCase {
        double dThresh;
        std::vector<double> vdX;
    };
    for (const SCase &c :
         {SCase{1.0 / (2.0 * std::sqrt(5.0)) * 0.99, {1, 2}}, SCase{1.5 / (2.0 * std::sqrt(5.0)), {0, 2}},
          SCase{2.01 / (2.0 * std::sqrt(5.0)), {0, 0}}}) {
        SCOPED_TRACE(testing::Message() << "threshold " << c.dThresh);
        CNumD2RegNNLS reg;
        reg.Set(A, b, 0.0, c.dThresh);
        reg.Run();
        ExpectNear(reg.X(), c.vdX, 1e-15);
    }
}

TEST(NumD2RegNNLS, MismatchedSizesAreAnInternalError) {
    NTest::SChildResult r = NTest::RunInChild([] {
        CNumMatrix<double> A(3, 2);
        CNumVector<double> b(2);
        CNumD2RegNNLS reg(A, b, 1.0, 1e-6);
    });
    ASSERT_TRUE(r.fExited);
    EXPECT_EQ(r.iExitStatus, 255);
}
