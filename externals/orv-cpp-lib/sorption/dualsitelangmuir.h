#pragma once
// CDualSiteLangmuir: two independent Langmuir sites, q = Qm1 b1 P / (1 + b1 P) + Qm2 b2 P /
// (1 + b2 P), fitted by Levenberg-Marquardt from Qm1 = the quantity at the highest pressure,
// b1 = 0.5, Qm2 = a tenth of it, b2 = 0.5.

#include "num/marquettefit.h"
#include "sorption/isothermmodel.h"

#include <vector>

namespace NIsothermModel {

class CDualSiteLangmuir : public CModel {
public:
    enum EStatus { ceCalcUninitialized = 0, ceCalcFailLessThanTwoPoints = 1, ceCalcSuccess = 2 };

    // Every point takes part. Fewer than two points, a point with a value that is not finite, a
    // failed fit or parameters that are not finite leave the model invalid with every parameter 0.
    explicit CDualSiteLangmuir(const std::vector<SPressQAds> &vPoints);
    ~CDualSiteLangmuir() override = default;

    // 0 for P <= 0.
    static double GetModelQuantityAds(double dP, double dQm1, double db1, double dQm2, double db2);

    bool IsValid() const override { return m_eStatus == ceCalcSuccess; }
    double GetModelQuantityAds(double dP) const override {
        return GetModelQuantityAds(dP, m_dQm1, m_db1, m_dQm2, m_db2);
    }
    // Qm1 ln(1 + b1 P) + Qm2 ln(1 + b2 P), each logarithm 1e-9 where its argument is not positive.
    double GetModelSpreadingPressure(double dP) const override;

    double GetQm1() const { return m_dQm1; }
    double Getb1() const { return m_db1; }
    double GetQm2() const { return m_dQm2; }
    double Getb2() const { return m_db2; }

private:
    EStatus m_eStatus = ceCalcUninitialized;
    double m_db1 = 0;
    double m_dQm1 = 0;
    double m_db2 = 0;
    double m_dQm2 = 0;
};

// The fit function over the parameters (Qm1, b1, Qm2, b2): q at dP, and the partial derivative
// by each in its dDyda. Another number of parameters gives 0 and leaves them alone; P <= 0
// gives 0 and zero derivatives.
double GetDualSiteLangmuirQAdsWithParams(double dP, VCurveParam &rvParam);

} // namespace NIsothermModel
