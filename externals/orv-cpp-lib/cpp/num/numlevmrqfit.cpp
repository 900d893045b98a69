/*
 * Fits a sum of curves to weighted data by damped normal equations. mrqcof builds the curvature
 * matrix and gradient packed over the fitted parameters, mrqmin damps and solves them for a step
 * and tries it, and covsrt spreads the final matrices over all parameters. The trial point,
 * gradient and best chi-square stay in the object between calls, while alpha stays with the caller
 * and has to come back unchanged, so one object serves one fit at a time.
 */
#include "num/numlevmrqfit.h"

#include "base/orvdebug.h"
#include "num/numgaussjordan.h"

#include <algorithm>
#include <utility>

namespace {

int CountFitted(const int *ia, int ma) {
    return ma > 0 ? static_cast<int>(std::count_if(ia, ia + ma, [](int i) { return i != 0; })) : 0;
}

// The curves' parameters must lie within a, and the matrices must hold n x n.
bool IsConsistent(int ma, const CNumParamCurve *pcCurve, int nCurves, const CNumMatrix<double> &m, int n) {
    int iParams = 0;
    for (int c = 0; c < nCurves; ++c)
        iParams += pcCurve[c].NumParams();
    const size_t cn = static_cast<size_t>(std::max(n, 0));
    if (ma < 0 || nCurves < 0 || iParams > ma || m.Rows() < cn || m.Columns() < cn) {
        OrvAssertFailed(10, __FILE__, __LINE__);
        return false;
    }
    return true;
}

} // namespace

void CNumLevMrqFit::mrqcof(const double *x, const double *y, const double *sig, int ndata, const double *a,
                           const int *ia, int ma, CNumMatrix<double> &alpha, double *beta, double *chisq,
                           const CNumParamCurve *pcCurve, int nCurves) {
    *chisq = 0.0;
    const int mfit = CountFitted(ia, ma);
    if (!IsConsistent(ma, pcCurve, nCurves, alpha, mfit))
        return;
    for (int j = 0; j < mfit; ++j) {
        for (int k = 0; k <= j; ++k)
            alpha(j, k) = 0.0;
        beta[j] = 0.0;
    }
    std::vector<double> vd(static_cast<size_t>(ma), 0.0);
    for (int i = 0; i < ndata; ++i) {
        double ymod = 0.0;
        // Each curve reads its parameters from a and fills in its derivatives at the same offset k
        // of vd. vd is not cleared between points, so Y has to write them on each call.
        for (int c = 0, k = 0; c < nCurves; k += pcCurve[c].NumParams(), ++c)
            ymod += pcCurve[c].Y(x[i], a + k, vd.data() + k);
        const double sig2i = 1.0 / (sig[i] * sig[i]);
        const double dy = y[i] - ymod;
        // j and k count fitted parameters only, which packs the result: with ia = {1, 0, 1},
        // parameter 2 adds to row 1. Only the lower triangle is summed; it is mirrored after the
        // loop.
        for (int l = 0, j = 0; l < ma; ++l) {
            if (!ia[l])
                continue;
            const double wt = vd[l] * sig2i;
            for (int m = 0, k = 0; m <= l; ++m)
                if (ia[m])
                    alpha(j, k++) += wt * vd[m];
            beta[j++] += dy * wt;
        }
        *chisq += dy * dy * sig2i;
    }
    for (int j = 1; j < mfit; ++j)
        for (int k = 0; k < j; ++k)
            alpha(k, j) = alpha(j, k);
}

int CNumLevMrqFit::mrqmin(const double *x, const double *y, const double *sig, int ndata, double *a,
                          const int *ia, int ma, CNumMatrix<double> &covar, CNumMatrix<double> &alpha,
                          double *chisq, const CNumParamCurve *pcCurve, int nCurves, double *alamda) {
    if (!IsConsistent(ma, pcCurve, nCurves, alpha, ma) || !IsConsistent(ma, pcCurve, nCurves, covar, ma))
        return CNumGaussJordan::ceSingularPivot;
    // Starting also takes a first step in the same call, so lambda comes back as 0.0001 if that
    // step is accepted and 0.01 if it is rejected.
    if (*alamda < 0.0) {
        m_atry.assign(a, a + ma);
        m_beta.assign(static_cast<size_t>(ma), 0.0);
        m_da.assign(static_cast<size_t>(ma), 0.0);
        m_mfit = CountFitted(ia, ma);
        m_oneda.SetDim(static_cast<size_t>(m_mfit), 1);
        *alamda = 0.001;
        mrqcof(x, y, sig, ndata, a, ia, ma, alpha, m_beta.data(), chisq, pcCurve, nCurves);
        m_ochisq = *chisq;
    } else if (m_atry.size() != static_cast<size_t>(ma) || CountFitted(ia, ma) != m_mfit) {
        // A step without a started fit, or with other parameters than the fit started with.
        OrvAssertFailed(10, __FILE__, __LINE__);
        return CNumGaussJordan::ceSingularPivot;
    }
    for (int j = 0; j < m_mfit; ++j) {
        for (int k = 0; k < m_mfit; ++k)
            covar(j, k) = alpha(j, k);
        // Raising the diagonal shortens the step and turns it towards steepest descent; lambda 0
        // leaves the plain curvature, whose inverse is the covariance.
        covar(j, j) = alpha(j, j) * (1.0 + *alamda);
        m_oneda(j, 0) = m_beta[j];
    }
    const int iResult = CNumGaussJordan::gaussj(covar, m_mfit, m_oneda, 1);
    if (iResult != 0)
        return iResult;
    for (int j = 0; j < m_mfit; ++j)
        m_da[j] = m_oneda(j, 0);
    if (*alamda == 0.0) {
        covsrt(covar, ma, ia, m_mfit);
        covsrt(alpha, ma, ia, m_mfit);
        // Empties m_atry, so with ma > 0 the next call has to start a new fit with a negative
        // lambda.
        Release();
        return 0;
    }
    for (int l = 0, j = 0; l < ma; ++l)
        if (ia[l])
            m_atry[l] = a[l] + m_da[j++];
    // Fixed parameters are tested too: a step is accepted only if no value in m_atry is below
    // 1e-16.
    if (std::any_of(m_atry.begin(), m_atry.end(), [](double d) { return d < 1e-16; })) {
        // Parameters stay positive: a step that leaves that range is rejected.
        *alamda *= 10.0;
        *chisq = m_ochisq;
        return 0;
    }
    // covar and m_da are scratch space for the trial's curvature and gradient, so covar is no
    // covariance before the final call. On rejection alpha and m_beta still describe a.
    mrqcof(x, y, sig, ndata, m_atry.data(), ia, ma, covar, m_da.data(), chisq, pcCurve, nCurves);
    if (*chisq < m_ochisq) {
        *alamda *= 0.1;
        m_ochisq = *chisq;
        for (int j = 0; j < m_mfit; ++j) {
            for (int k = 0; k < m_mfit; ++k)
                alpha(j, k) = covar(j, k);
            m_beta[j] = m_da[j];
        }
        std::copy(m_atry.begin(), m_atry.end(), a);
    } else {
        *alamda *= 10.0;
        *chisq = m_ochisq;
    }
    return 0;
}

void CNumLevMrqFit::covsrt(CNumMatrix<double> &covar, int ma, const int *ia, int mfit) {
    const size_t cma = static_cast<size_t>(std::max(ma, 0));
    if (covar.Rows() < cma || covar.Columns() < cma || CountFitted(ia, ma) != mfit) {
        OrvAssertFailed(10, __FILE__, __LINE__);
        return;
    }
    for (int i = mfit; i < ma; ++i)
        for (int j = 0; j < i; ++j)
            covar(i, j) = covar(j, i) = 0.0;
    int k = mfit - 1;
    // Going down from the last parameter moves each packed row out before another takes its place.
    // With ia = {1, 0, 1}, index 1 swaps with 2, then 0 with itself.
    for (int j = ma - 1; j >= 0; --j) {
        if (!ia[j])
            continue;
        for (int i = 0; i < ma; ++i)
            std::swap(covar(i, k), covar(i, j));
        for (int i = 0; i < ma; ++i)
            std::swap(covar(k, i), covar(j, i));
        --k;
    }
}

void CNumLevMrqFit::Release() {
    m_atry = std::vector<double>();
    m_beta = std::vector<double>();
    m_da = std::vector<double>();
    m_oneda.SetDim(0, 0);
}
