/*
 * Runs a weighted polynomial fit in resumable stages. The constructors only store the points,
 * sigmas and exponents; nothing is solved until a result is needed. InitExec rewinds the state,
 * and NextStep then builds the weighted matrix, waits for its decomposition and back-substitutes
 * into m_cFitPoly. The result methods reach the polynomial through GetPolynomial, which calls Run
 * before handing it out. Points supplies the usable count to both the matrix and the statistics,
 * so they agree on which data is rejected.
 */
#include "num/numpolynomialfit.h"

#include "num/nummatrix.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

// Singular values below this fraction of the first are dropped.
const double cdSingularCut = 1e-16;

template <typename T> CNumVector<double> Widened(size_t N, const T *p) {
    CNumVector<double> vd(N);
    std::copy(p, p + N, vd.begin());
    return vd;
}

CNumVector<double> Ones(size_t N) {
    CNumVector<double> vd(N);
    std::fill(vd.begin(), vd.end(), 1.0);
    return vd;
}

} // namespace

CNumPolynomialFit::CNumPolynomialFit(int iDegree, size_t N, const double *X, const double *Y,
                                     EPolynomialType eLineType)
    : m_vdX(N, X), m_vdY(N, Y), m_vdStdDev(Ones(N)) {
    ChooseExponents(iDegree, eLineType);
}

CNumPolynomialFit::CNumPolynomialFit(int iDegree, size_t N, const float *X, const float *Y,
                                     EPolynomialType eLineType)
    : m_vdX(Widened(N, X)), m_vdY(Widened(N, Y)), m_vdStdDev(Ones(N)) {
    ChooseExponents(iDegree, eLineType);
}

CNumPolynomialFit::CNumPolynomialFit(const CNumVector<unsigned short> &cvuiAllowedExp,
                                     const CNumVector<double> &cvdX, const CNumVector<double> &cvdY,
                                     const CNumVector<double> &cvdStdDev)
    : m_vdX(cvdX), m_vdY(cvdY), m_vdStdDev(cvdStdDev), m_vuiAllowedExp(cvuiAllowedExp) {}

// Exponents are 16-bit: a degree above 65,535 fits up to 65,535.
void CNumPolynomialFit::ChooseExponents(int iDegree, EPolynomialType eLineType) {
    // Degree 3 gives exponents 0, 1, 2, 3, or 1, 2, 3 with ceForceZero; every other type counts as
    // general.
    int iFirst = eLineType == ceForceZero ? 1 : 0;
    int iLast = std::min(iDegree, 65535);
    // A negative degree, or degree 0 with ceForceZero, leaves iLast below iFirst and yields an
    // empty exponent list instead of a negative size.
    m_vuiAllowedExp.SetDim(iLast >= iFirst ? iLast - iFirst + 1 : 0);
    for (size_t k = 0; k < m_vuiAllowedExp.Dim(); ++k)
        m_vuiAllowedExp[k] = static_cast<unsigned short>(iFirst + static_cast<int>(k));
}

size_t CNumPolynomialFit::Points() const {
    size_t N = m_vdX.Dim();
    if (m_vdY.Dim() != N || m_vdStdDev.Dim() != N)
        return 0;
    // Each row is divided by its sigma, so a single zero rejects the whole data set, not just its
    // own point.
    for (double dSigma : m_vdStdDev)
        if (dSigma == 0.0)
            return 0;
    return N;
}

void CNumPolynomialFit::InitExec() {
    m_eNextState = ceBuildMatrix;
    m_cSVD.Reset();
}

bool CNumPolynomialFit::NextStep() {
    switch (m_eNextState) {
    case ceBuildMatrix:
        BuildMatrix();
        m_eNextState = ceDoSVD;
        return true;
    case ceDoSVD:
        // The state stays here until the decomposition reports that it is done, so this stage can
        // take many calls.
        if (m_cSVD.IsDone())
            m_eNextState = ceFitData;
        return true;
    case ceFitData:
        FitData();
        m_eNextState = ceDone;
        return false;
    case ceDone:
        break;
    }
    return false;
}

void CNumPolynomialFit::BuildMatrix() {
    size_t N = Points(), K = m_vuiAllowedExp.Dim();
    CNumMatrix<double> A(N, K);
    m_vdYWeighted.SetDim(N);
    for (size_t j = 0; j < N; ++j) {
        // Both sides of each equation are divided by sigma, which weights the squared residual by
        // 1/σ²: a point with σ 2 counts a quarter as much as one with σ 1.
        for (size_t k = 0; k < K; ++k) {
            unsigned short uiExp = m_vuiAllowedExp[k];
            A[j][k] = (uiExp == 0 ? 1.0 : std::pow(m_vdX[j], uiExp)) / m_vdStdDev[j];
        }
        m_vdYWeighted[j] = m_vdY[j] / m_vdStdDev[j];
    }
    m_cSVD.Set(A);
}

void CNumPolynomialFit::FitData() {
    CNumVector<double> vdCoef;
    // This has to come before BackSub, where singular values act as divisors: nearly dependent
    // columns would otherwise produce huge coefficients.
    m_cSVD.ZeroBelowRelative(cdSingularCut);
    m_cSVD.BackSub(m_vdYWeighted, vdCoef);
    m_cFitPoly = CNumPolynomial(m_vuiAllowedExp, vdCoef);
}

const CNumPolynomial &CNumPolynomialFit::GetPolynomial() {
    Run();
    return m_cFitPoly;
}

double CNumPolynomialFit::Coefficient(unsigned short i) { return GetPolynomial().Coefficient(i); }

double CNumPolynomialFit::SumSquaredErrors() {
    const CNumPolynomial &rcPoly = GetPolynomial();
    size_t N = Points();
    double dSum = 0.0;
    for (size_t j = 0; j < N; ++j) {
        double dErr = m_vdY[j] - rcPoly.Eval(m_vdX[j]);
        dSum += dErr * dErr;
    }
    return dSum;
}

double CNumPolynomialFit::GetRMSResidual() {
    size_t N = Points();
    if (N == 0)
        return 0.0;
    return std::sqrt(SumSquaredErrors() / static_cast<double>(N));
}

double CNumPolynomialFit::GetRSquared() {
    size_t N = Points();
    if (N == 0)
        return 0.0;
    double dMean = 0.0;
    for (size_t j = 0; j < N; ++j)
        dMean += m_vdY[j];
    dMean /= static_cast<double>(N);
    double dTot = 0.0;
    for (size_t j = 0; j < N; ++j)
        dTot += (m_vdY[j] - dMean) * (m_vdY[j] - dMean);
    double dErr = SumSquaredErrors();
    // Constant y makes dTot 0 and the quotient undefined. Otherwise, y of 1, 2, 3 has mean 2 and
    // dTot 2, so a squared error sum of 0.5 gives 0.75.
    if (dTot < DBL_EPSILON)
        return 1.0;
    return 1.0 - dErr / dTot;
}
