#pragma once
// CNumPolynomialFit: a weighted linear least-squares fit of a polynomial with chosen exponents to
// points (x, y), solved through the singular value decomposition. Minimises
// Σ ((y[j] − P(x[j])) / σ[j])²; with dependent columns it gives the minimum-norm solution.
// The results run the fit to its end on first use.

#include "num/numlongfunction.h"
#include "num/numpolynomial.h"
#include "num/numsvd.h"
#include "num/numvector.h"

#include <cstddef>

class CNumPolynomialFit : public CNumLongFunction {
public:
    enum EPolynomialType {
        ceGeneral = 0,   // exponents 0 .. degree
        ceForceZero = 1, // exponents 1 .. degree: the curve passes through the origin
        ceNumber = 2
    };

    // N points, every σ 1; the exponents follow from the degree and the type.
    CNumPolynomialFit(int iDegree, size_t N, const double *X, const double *Y, EPolynomialType eLineType);
    CNumPolynomialFit(int iDegree, size_t N, const float *X, const float *Y, EPolynomialType eLineType);
    // Points whose vectors differ in length, or with a σ of 0, are no fit data: the fit then has
    // no points.
    CNumPolynomialFit(const CNumVector<unsigned short> &cvuiAllowedExp, const CNumVector<double> &cvdX,
                      const CNumVector<double> &cvdY, const CNumVector<double> &cvdStdDev);
    ~CNumPolynomialFit() override = default;

    const CNumPolynomial &GetPolynomial();
    double Coefficient(unsigned short i);
    // Unweighted; 0 when there are no points.
    double GetRMSResidual();
    // Unweighted; 0 when there are no points, 1 when y does not vary.
    double GetRSquared();

protected:
    void InitExec() override;
    void StopExec() override {}
    bool NextStep() override;

private:
    enum ENextState { ceBuildMatrix = 0, ceDoSVD = 1, ceFitData = 2, ceDone = 3 };

    void ChooseExponents(int iDegree, EPolynomialType eLineType);
    size_t Points() const;
    void BuildMatrix();
    void FitData();
    double SumSquaredErrors();

    ENextState m_eNextState = ceBuildMatrix;
    CNumSVD m_cSVD;
    CNumVector<double> m_vdYWeighted;
    CNumPolynomial m_cFitPoly;
    CNumVector<double> m_vdX;
    CNumVector<double> m_vdY;
    CNumVector<double> m_vdStdDev;
    CNumVector<unsigned short> m_vuiAllowedExp;
};
