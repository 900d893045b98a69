#pragma once
// CRedlichPeterson: the Redlich-Peterson isotherm q = K P / (1 + a P^g), fitted by
// Levenberg-Marquardt from K = 1, a = 0.5, g = 1. Its spreading pressure has no closed form and
// is integrated numerically.

#include "num/marquettefit.h"
#include "sorption/isothermmodel.h"

#include <vector>

namespace NIsothermModel {

class CRedlichPeterson : public CModel {
public:
    enum EStatus { ceCalcUninitialized = 0, ceCalcFailLessThanTwoPoints = 1, ceCalcSuccess = 2 };

    // Every point takes part. Fewer than two points, a point with a value that is not finite, a
    // failed fit or parameters that are not finite leave the model invalid with every parameter 0.
    explicit CRedlichPeterson(const std::vector<SPressQAds> &vPoints);
    ~CRedlichPeterson() override = default;

    // 0 for P <= 0.
    static double GetModelQuantityAds(double dP, double dK, double da, double dg);

    bool IsValid() const override { return m_eStatus == ceCalcSuccess; }
    double GetModelQuantityAds(double dP) const override { return GetModelQuantityAds(dP, m_dK, m_da, m_dg); }
    // The integral of q(p)/p from 0, where it tends to K; 0 for P <= 0.
    double GetModelSpreadingPressure(double dP) const override;

    double GetK() const { return m_dK; }
    double Geta() const { return m_da; }
    double Getg() const { return m_dg; }

private:
    EStatus m_eStatus = ceCalcUninitialized;
    double m_dK = 0;
    double m_da = 0;
    double m_dg = 0;
};

// The fit function over the parameters (K, a, g): q at dP, and dq/dK, dq/da, dq/dg in their
// dDyda. Another number of parameters gives 0 and leaves them alone; P <= 0 gives 0 and zero
// derivatives.
double GetRedlichPetersonQAdsWithParams(double dP, VCurveParam &rvParam);

} // namespace NIsothermModel
