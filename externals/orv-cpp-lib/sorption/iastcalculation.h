#pragma once
// CIASTCalculation: the adsorption of a two-gas mixture at one total pressure predicted from the
// pure-gas isotherm models by the ideal adsorbed solution theory. At equal reduced spreading
// pressure the pure-gas pressures P1 and P2 fix the adsorbed phase (P1 x1 + P2 x2 = P) and the
// vapour phase (y_i = P_i x_i / P). The spreading pressure is swept over a grid; each model is
// solved at each grid value, starting from its solution at the one before. Computed in the
// constructor, then only read. Pressures and quantities are in the models' units.

#include "sorption/isothermmodel.h"

#include <cstddef>
#include <vector>

class CIASTCalculation {
public:
    using CModelPtr = NIsothermModel::CModelPtr;

    enum EStatus {
        ceCalcUninitialized = 0,
        ceCalcFailMissingIsothermModels = 1,
        ceCalcFailInvalidRange = 2,
        ceCalcFailNonPhysical = 3,
        ceCalcWarnAlotNonPhysical = 4,
        ceCalcSuccess = 5,
        ceCalcFailInvalidIsothermModels = 6 // a model not valid, or not complete
    };

    // The grid holds uiNumPiStar values from the lower end of the models' spreading-pressure
    // ranges between dMinPress and dSystemPressure up to (not including) the upper end; more
    // than 1,000,000 values, or an end that is not above 0 and finite, give
    // ceCalcFailInvalidRange. A model that is not valid or not complete gives
    // ceCalcFailInvalidIsothermModels. The sweep stops at the first grid value either model cannot
    // reach, or reaches at a pressure or quantity that is no finite number. A point is physical
    // when x1, x2, y1 and y2 all lie within [0, 1] and its total is a finite number. Fewer
    // physical points than uiNumPiStar / 4 give ceCalcWarnAlotNonPhysical, none
    // ceCalcFailNonPhysical. The models are not kept.
    CIASTCalculation(CModelPtr pModel1, CModelPtr pModel2, double dMinPress, double dSystemPressure,
                     size_t uiNumPiStar);

    bool IsValid() const { return m_eStatus == ceCalcWarnAlotNonPhysical || m_eStatus == ceCalcSuccess; }
    EStatus GetStatus() const { return m_eStatus; }

    const std::vector<double> &GetSpreadingPressureVec() const { return m_vdPiStar; }
    // One entry per grid value both models reached.
    const std::vector<double> &GetPressures1() const { return m_vdp1; }
    const std::vector<double> &GetPressures2() const { return m_vdp2; }
    const std::vector<double> &GetQuantityAds1() const { return m_vdq1; }
    const std::vector<double> &GetQuantityAds2() const { return m_vdq2; }
    // One entry per physical point, entry k of each belonging to the same point.
    const std::vector<double> &GetTotalQuantityAds() const { return m_vdQAdsTotal; }
    const std::vector<double> &GetVaporPhaseMoleFraction1() const { return m_vdy1; }
    const std::vector<double> &GetVaporPhaseMoleFraction2() const { return m_vdy2; }
    const std::vector<double> &GetAdsorbedPhaseMoleFraction1() const { return m_vdx1; }
    const std::vector<double> &GetAdsorbedPhaseMoleFraction2() const { return m_vdx2; }
    // (x1 / y1) / (x2 / y2) per physical point; a quiet NaN where y1, x2 or y2 is 0 (only one
    // gas present). Empty when the calculation is not valid.
    std::vector<double> GetSelectivity12() const;

private:
    void AddPoint(double dP1, double dQ1, double dP2, double dQ2);

    EStatus m_eStatus = ceCalcUninitialized;
    std::vector<double> m_vdPiStar;
    std::vector<double> m_vdp1;
    std::vector<double> m_vdp2;
    std::vector<double> m_vdq1;
    std::vector<double> m_vdq2;
    std::vector<double> m_vdx1;
    std::vector<double> m_vdx2;
    std::vector<double> m_vdy1;
    std::vector<double> m_vdy2;
    std::vector<double> m_vdQAdsTotal;
    double m_dSystemPressure;
};
