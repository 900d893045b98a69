/*
 * Fits the parameters of a curve model to weighted data by the Levenberg-Marquardt method. The
 * whole fit runs in the constructor, which calls mrqmin repeatedly and steers it through dLambda:
 * negative to set up, positive for a trial step, exactly 0 for the closing call. EvaluateSystem
 * builds the equations for a set of parameters, and mrqmin solves them and keeps a step only when
 * chi-square falls. Between calls, m_ochisq, m_vdBeta and alpha describe the best parameters so
 * far.
 */
#include "num/marquettefit.h"

#include "base/orvdebug.h"
#include "num/numgaussjordan.h"
#include "num/numlevmrqfit.h"

#include <algorithm>

namespace {

constexpr int ciMaxSteps = 100;
constexpr int ciSmallChangesToFinish = 5;
constexpr double cdSmallChange = 1e-6;
constexpr double cdLambdaGiveUp = 1e10;
// A trial with any parameter below this is rejected, fixed parameters included, so the fit works
// on positive parameters only.
constexpr double cdLowestParam = 1e-16;

size_t CountFitted(const VCurveParam &params) {
    return static_cast<size_t>(
        std::count_if(params.begin(), params.end(), [](const SCurveFitParam &p) { return p.fOptimize; }));
}

} // namespace

// Rows and columns of alpha count only the fitted parameters: with the first and third of three
// fitted, the third has index 1. The points need a non-zero dSig.
void EvaluateSystem(const std::vector<CMarquetteFit::SData> &data, VCurveParam &params,
                    CNumMatrix<double> &alpha, std::vector<double> &beta, double &chisq,
                    const FnCurveFit &model) {
    chisq = 0.0;
    const size_t cmfit = CountFitted(params);
    if (alpha.Rows() < cmfit || alpha.Columns() < cmfit || beta.size() < cmfit) {
        OrvAssertFailed(10, __FILE__, __LINE__);
        return;
    }
    for (size_t j = 0; j < cmfit; ++j) {
        for (size_t k = 0; k <= j; ++k)
            alpha(j, k) = 0.0;
        beta[j] = 0.0;
    }
    for (const CMarquetteFit::SData &point : data) {
        // The derivatives dDyda are read from params right after this call, so the model must set
        // them for the fitted parameters.
        const double ymod = model(point.dx, params);
        const double sig2i = 1.0 / (point.dSig * point.dSig);
        const double dy = point.dy - ymod;
        for (size_t l = 0, j = 0; l < params.size(); ++l) {
            if (!params[l].fOptimize)
                continue;
            const double wt = params[l].dDyda * sig2i;
            for (size_t m = 0, k = 0; m <= l; ++m)
                if (params[m].fOptimize)
                    alpha(j, k++) += wt * params[m].dDyda;
            beta[j++] += dy * wt;
        }
        chisq += dy * dy * sig2i;
    }
    // Only the lower triangle was summed; the upper one is its mirror image.
    for (size_t j = 1; j < cmfit; ++j)
        for (size_t k = 0; k < j; ++k)
            alpha(k, j) = alpha(j, k);
}

void SortCovariance(CNumMatrix<double> &covar, const VCurveParam &params) {
    std::vector<int> via(params.size());
    std::transform(params.begin(), params.end(), via.begin(),
                   [](const SCurveFitParam &p) { return p.fOptimize ? 1 : 0; });
    CNumLevMrqFit::covsrt(covar, static_cast<int>(via.size()), via.data(),
                          static_cast<int>(CountFitted(params)));
}

CMarquetteFit::CMarquetteFit(const std::vector<SData> &data, VCurveParam &params, FnCurveFit model) {
    if (data.size() < 2) {
        m_eStatus = ceCalcFailLessThanTwoPoints;
        return;
    }
    if (params.empty()) {
        m_eStatus = ceCalcFailNoParameters;
        return;
    }
    const size_t cn = params.size();
    m_vdBeta.assign(cn, 0.0);
    m_vda.assign(cn, 0.0);
    CNumMatrix<double> covar(cn, cn), alpha(cn, cn);
    double dSumY2 = 0.0;
    for (const SData &point : data)
        dSumY2 += point.dy * point.dy;
    double dPrevChisq = dSumY2, dChisq = dSumY2, dLambda = -1.0;
    int iSmallChanges = 0;
    for (int iStep = 0;;) {
        // The relative fall of chi-square: from 100 to 99.99995 it is 5e-7, a small change. A
        // rejected step gives 0, which neither counts as a small change nor resets the count, so
        // the five need not be consecutive.
        const double d = (dPrevChisq - dChisq) / dPrevChisq;
        if (d > 0.0) {
            if (d >= cdSmallChange)
                iSmallChanges = 0;
            else if (++iSmallChanges == ciSmallChangesToFinish)
                dLambda = 0.0;
        } else if (dLambda >= cdLambdaGiveUp) {
            // Starting from 0.001 it takes about 13 rejected steps in a row to get here; the
            // closing call then ends the fit as a success.
            dLambda = 0.0;
        }
        // mrqmin overwrites dChisq, so the old value is saved for the next comparison.
        const double dBefore = dChisq;
        if (mrqmin(data, params, covar, alpha, dChisq, model, dLambda) != 0) {
            m_eStatus = ceCalcFailSingularMatrix;
            return;
        }
        if (dLambda == 0.0) {
            m_eStatus = ceCalcSuccess;
            return;
        }
        if (++iStep == ciMaxSteps) {
            m_eStatus = ceCalcFailMaxIterationReached;
            return;
        }
        dPrevChisq = dBefore;
    }
}

int CMarquetteFit::mrqmin(const std::vector<SData> &data, VCurveParam &params, CNumMatrix<double> &covar,
                          CNumMatrix<double> &alpha, double &chisq, const FnCurveFit &model, double &lambda) {
    if (lambda < 0.0) {
        m_iFit = static_cast<int>(CountFitted(params));
        m_oneda.SetDim(static_cast<size_t>(m_iFit), 1);
        lambda = 0.001;
        EvaluateSystem(data, params, alpha, m_vdBeta, chisq, model);
        m_ochisq = chisq;
        VCurveParam(params).swap(m_vParamTry);
    }
    const size_t cmfit = static_cast<size_t>(m_iFit);
    for (size_t j = 0; j < cmfit; ++j) {
        for (size_t k = 0; k < cmfit; ++k)
            covar(j, k) = alpha(j, k);
        // Damping enlarges the diagonal: 4 becomes 4.004 at lambda 0.001. A large lambda makes the
        // step short.
        covar(j, j) = alpha(j, j) * (1.0 + lambda);
        m_oneda(j, 0) = m_vdBeta[j];
    }
    const int iResult = CNumGaussJordan::gaussj(covar, m_iFit, m_oneda, 1);
    if (iResult != 0)
        return iResult;
    for (size_t j = 0; j < cmfit; ++j)
        m_vda[j] = m_oneda(j, 0);
    // The closing call solves the undamped equations in covar and leaves before any trial, so
    // params stay as they are.
    if (lambda == 0.0)
        return 0;
    for (size_t l = 0, j = 0; l < params.size(); ++l)
        if (params[l].fOptimize)
            m_vParamTry[l].da = params[l].da + m_vda[j++];
    // Rejected before the model is called, so it never sees such parameters.
    if (std::any_of(m_vParamTry.begin(), m_vParamTry.end(),
                    [](const SCurveFitParam &p) { return p.da < cdLowestParam; })) {
        lambda *= 10.0;
        chisq = m_ochisq;
        return 0;
    }
    // covar and m_vda are reused for the trial's equations; the step in m_vda is already part of
    // m_vParamTry.
    EvaluateSystem(data, m_vParamTry, covar, m_vda, chisq, model);
    // A NaN chi-square fails this test too, so such a trial is rejected and a shorter step
    // follows.
    if (chisq < m_ochisq) {
        lambda *= 0.1;
        m_ochisq = chisq;
        for (size_t j = 0; j < cmfit; ++j) {
            for (size_t k = 0; k < cmfit; ++k)
                alpha(j, k) = covar(j, k);
            m_vdBeta[j] = m_vda[j];
        }
        for (size_t l = 0; l < params.size(); ++l)
            params[l].da = m_vParamTry[l].da;
    } else {
        lambda *= 10.0;
        chisq = m_ochisq;
    }
    return 0;
}
