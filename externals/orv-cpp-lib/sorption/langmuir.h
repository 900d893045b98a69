#pragma once
// CLangmuir: the Langmuir isotherm q = Qm b P / (1 + b P), fitted as the straight line of P/Q
// against P (slope 1/Qm, intercept 1/(b Qm)). Quantities in cm³ STP/g give the surface area in
// m²/g from a molecular cross-section in nm².

#include "sorption/isothermmodel.h"

#include <vector>

namespace NIsothermModel {

class CLangmuir : public CModel {
public:
    enum EStatus {
        ceCalcUninitialized = 0,
        ceCalcFailLessThanTwoPoints = 1,
        ceCalcFailSlopeIsZero = 2,
        ceCalcFailYInterceptIsZero = 3,
        ceCalcSuccess = 4,
        ceCalcFailNotFinite = 5 // Qm, b or the area error is no finite number
    };

    // Points with Q = 0 or a value that is not finite are left out of the line but count toward
    // the two points needed. A Qm, b or area error that is no finite number gives
    // ceCalcFailNotFinite; a model that is not valid keeps its parameters at 0.
    explicit CLangmuir(const std::vector<SPressQAds> &vPoints);
    ~CLangmuir() override = default;

    // 0 only where 1 + bP = 0.
    static double GetModelQuantityAds(double dP, double dQm, double db);

    bool IsValid() const override { return m_eStatus == ceCalcSuccess; }
    double GetModelQuantityAds(double dP) const override { return GetModelQuantityAds(dP, m_dQm, m_db); }
    // Qm ln(1 + bP), Qm 1e-9 where 1 + bP is not positive.
    double GetModelSpreadingPressure(double dP) const override;

    EStatus GetStatus() const { return m_eStatus; }
    double GetMonoLayerQAds() const { return m_dQm; }
    double GetLangmuirConstant() const { return m_db; }
    // m²/g from the cross-section dCSA in nm².
    double GetSurfaceArea(double dCSA) const;
    // GetSurfaceArea times the relative error of the slope (0 for points exactly on the line).
    double GetSurfaceAreaError(double dCSA) const { return GetSurfaceArea(dCSA) * m_dAreaRelError; }

private:
    EStatus m_eStatus = ceCalcUninitialized;
    double m_db = 0;
    double m_dQm = 0;
    double m_dAreaRelError = 0;
};

} // namespace NIsothermModel
