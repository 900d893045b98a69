#pragma once
// CSips: the Sips isotherm q = Qm a / (1 + a), a = (bP)^t, fitted by Levenberg-Marquardt from
// Qm = the quantity at the highest pressure, b = 0.5, t = 1.

#include "num/marquettefit.h"
#include "sorption/isothermmodel.h"

#include <vector>

namespace NIsothermModel {

class CSips : public CModel {
public:
    enum EStatus { ceCalcUninitialized = 0, ceCalcFailLessThanTwoPoints = 1, ceCalcSuccess = 2 };

    // Every point takes part. Fewer than two points, a point with a value that is not finite, a
    // failed fit or parameters that are not finite leave the model invalid with every parameter 0.
    explicit CSips(const std::vector<SPressQAds> &vPoints);
    ~CSips() override = default;

    // 0 for P <= 0.
    static double GetModelQuantityAds(double dP, double dQm, double db, double dt);

    bool IsValid() const override { return m_eStatus == ceCalcSuccess; }
    double GetModelQuantityAds(double dP) const override {
        return GetModelQuantityAds(dP, m_dQm, m_db, m_dt);
    }
    // (Qm / t) ln(1 + a); 0 for P <= 0.
    double GetModelSpreadingPressure(double dP) const override;

    double GetQm() const { return m_dQm; }
    double Getb() const { return m_db; }
    double GetExponent() const { return m_dt; }

private:
    EStatus m_eStatus = ceCalcUninitialized;
    double m_dt = 0;
    double m_db = 0;
    double m_dQm = 0;
};

// The fit function over the parameters (Qm, b, t): q at dP, and dq/dQm, dq/db, dq/dt in their
// dDyda. Another number of parameters gives 0 and leaves them alone; P <= 0 gives 0 and zero
// derivatives.
double GetSipsQAdsWithParams(double dP, VCurveParam &rvParam);

} // namespace NIsothermModel
