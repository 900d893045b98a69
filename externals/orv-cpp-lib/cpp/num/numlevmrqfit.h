#pragma once
// CNumLevMrqFit: Levenberg-Marquardt steps for a model that is a sum of peak-shaped curves.
//
// The caller drives the fit: one mrqmin call with *alamda < 0 starts it, further calls step it
// while the caller's own convergence test fails (each rejected step raises lambda tenfold, each
// accepted one lowers it tenfold), and a final call with *alamda = 0 leaves the covariance of
// all parameters in covar and the curvature in alpha.

#include "num/nummatrix.h"
#include "num/numparamcurve.h"

#include <vector>

class CNumLevMrqFit {
public:
    CNumLevMrqFit() = default;

    // a holds the ma parameters of the nCurves curves one after another; ia[i] non-zero marks
    // parameter i as fitted; covar and alpha are at least ma x ma. Returns the elimination's
    // result (0 = success).
    int mrqmin(const double *x, const double *y, const double *sig, int ndata, double *a, const int *ia,
               int ma, CNumMatrix<double> &covar, CNumMatrix<double> &alpha, double *chisq,
               const CNumParamCurve *pcCurve, int nCurves, double *alamda);
    // Curvature matrix (mfit x mfit), gradient and chi-square of the model at a.
    void mrqcof(const double *x, const double *y, const double *sig, int ndata, const double *a,
                const int *ia, int ma, CNumMatrix<double> &alpha, double *beta, double *chisq,
                const CNumParamCurve *pcCurve, int nCurves);
    // Spreads the leading mfit x mfit covariance over all ma parameters; the rows and columns of
    // fixed parameters are 0 off the diagonal.
    static void covsrt(CNumMatrix<double> &covar, int ma, const int *ia, int mfit);

private:
    void Release();

    int m_mfit = 0;
    double m_ochisq = 0.0;
    std::vector<double> m_atry;
    std::vector<double> m_beta;
    std::vector<double> m_da;
    CNumMatrix<double> m_oneda;
};
