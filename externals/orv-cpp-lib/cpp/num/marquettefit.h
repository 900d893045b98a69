#pragma once
// CMarquetteFit: a Levenberg-Marquardt fit of a caller's non-linear model y = f(x; a) to weighted
// data. The fit runs in the constructor and writes the fitted values back into the caller's
// parameter list; parameters can be held fixed and are kept positive.

#include "num/nummatrix.h"

#include <functional>
#include <vector>

struct SCurveFitParam {
    SCurveFitParam(double a, bool fOpt) : da(a), fOptimize(fOpt) {}
    double da;
    const bool fOptimize; // false: held fixed
    double dDyda = 0.0;   // df/da at the current x, written by the model
};

using VCurveParam = std::vector<SCurveFitParam>;
// The model value at x for the parameters' values; it also stores df/da in dDyda of every
// parameter that is fitted.
using FnCurveFit = std::function<double(double, VCurveParam &)>;

class CMarquetteFit {
public:
    struct SData {
        SData(double x, double y, double sig) : dx(x), dy(y), dSig(sig) {}
        double dx;
        double dy;
        double dSig; // standard deviation of dy: the weight is 1/dSig^2
    };

    enum EStatus {
        ceCalcUninitialized = 0,
        ceCalcFailLessThanTwoPoints = 1,
        ceCalcFailNoParameters = 2,
        ceCalcFailSingularMatrix = 3,
        ceCalcFailMaxIterationReached = 4,
        ceCalcSuccess = 5
    };

    // Fits params to data. Fitted parameters end at their last accepted values, also when the fit
    // fails after some steps; fixed parameters keep theirs.
    CMarquetteFit(const std::vector<SData> &data, VCurveParam &params, FnCurveFit model);

    bool IsValid() const { return m_eStatus == ceCalcSuccess; }
    EStatus Status() const { return m_eStatus; }

private:
    int mrqmin(const std::vector<SData> &data, VCurveParam &params, CNumMatrix<double> &covar,
               CNumMatrix<double> &alpha, double &chisq, const FnCurveFit &model, double &lambda);

    int m_iFit = 0;
    double m_ochisq = 0.0;
    VCurveParam m_vParamTry;
    std::vector<double> m_vdBeta;
    std::vector<double> m_vda;
    CNumMatrix<double> m_oneda;
    EStatus m_eStatus = ceCalcUninitialized;
};

// Curvature matrix alpha (mfit x mfit), gradient beta and chi-square of the model at params.
void EvaluateSystem(const std::vector<CMarquetteFit::SData> &data, VCurveParam &params,
                    CNumMatrix<double> &alpha, std::vector<double> &beta, double &chisq,
                    const FnCurveFit &model);
// Spreads an mfit x mfit covariance matrix over all parameters, the fitted ones taken from the
// fOptimize flags; the rows and columns of fixed parameters are 0 off the diagonal.
void SortCovariance(CNumMatrix<double> &covar, const VCurveParam &params);
