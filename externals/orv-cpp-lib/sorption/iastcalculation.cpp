/*
 * Sweeps a grid of spreading pressures, solves both pure-gas models at each value and turns the
 * two pressures into mole fractions and a total where the result is physical. The constructor
 * checks its input, builds the grid, then runs Solve and AddPoint value by value; GetSelectivity12
 * only reads the finished vectors. The final status follows from how many physical points AddPoint
 * kept.
 */
#include "sorption/iastcalculation.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr size_t cuiMaxNumPiStar = 1000000;
constexpr double cdStartQuantity = 1e-5;

bool IsFraction(double d) { return d >= 0 && d <= 1; }

// A pressure or quantity that is no finite number is no solution either.
bool Solve(const NIsothermModel::CModel &rModel, double dPiStar, double &rdP, double &rdQ) {
    // The copies carry the previous solution in as the starting guess; the caller's pair changes
    // only once both numbers are known to be finite.
    double dP = rdP, dQ = rdQ;
    if (!rModel.GetModelPressureAndQuantityAds(dPiStar, dP, dQ) || !std::isfinite(dP) || !std::isfinite(dQ))
        return false;
    rdP = dP;
    rdQ = dQ;
    return true;
}

} // namespace

CIASTCalculation::CIASTCalculation(CModelPtr pModel1, CModelPtr pModel2, double dMinPress,
                                   double dSystemPressure, size_t uiNumPiStar)
    : m_dSystemPressure(dSystemPressure) {
    if (!pModel1 || !pModel2) {
        m_eStatus = ceCalcFailMissingIsothermModels;
        return;
    }
    // A model that is not complete (a virial fit without its temperature) gives no pressures.
    if (!pModel1->IsValid() || !pModel2->IsValid() || !pModel1->IsComplete() || !pModel2->IsComplete()) {
        m_eStatus = ceCalcFailInvalidIsothermModels;
        return;
    }
    // Tested before the resize, so an excessive count allocates no grid.
    if (uiNumPiStar > cuiMaxNumPiStar) {
        m_eStatus = ceCalcFailInvalidRange;
        return;
    }
    const auto r1 = pModel1->GetModelSpreadingPressureRange(dMinPress, dSystemPressure);
    const auto r2 = pModel2->GetModelSpreadingPressureRange(dMinPress, dSystemPressure);
    const double dLow = std::min(r1.first, r2.first), dHigh = std::max(r1.second, r2.second);
    if (!(dLow > 0) || !(dHigh > 0) || !std::isfinite(dLow) || !std::isfinite(dHigh)) {
        m_eStatus = ceCalcFailInvalidRange;
        return;
    }
    m_vdPiStar.resize(uiNumPiStar);
    for (size_t i = 0; i < uiNumPiStar; ++i)
        m_vdPiStar[i] = dLow + double(i) * (dHigh - dLow) / double(uiNumPiStar);

    double dP1 = dMinPress, dP2 = dMinPress, dQ1 = cdStartQuantity, dQ2 = cdStartQuantity;
    // The grid keeps its full length when the sweep breaks off, so m_vdPiStar can be longer than
    // the pressure vectors.
    for (double dPiStar : m_vdPiStar) {
        if (!Solve(*pModel1, dPiStar, dP1, dQ1) || !Solve(*pModel2, dPiStar, dP2, dQ2))
            break;
        AddPoint(dP1, dQ1, dP2, dQ2);
    }

    // The quarter is an integer division: for a grid of 10 it is 2, so one physical point warns
    // and two succeed.
    if (m_vdx1.empty())
        m_eStatus = ceCalcFailNonPhysical;
    else if (m_vdx1.size() < uiNumPiStar / 4)
        m_eStatus = ceCalcWarnAlotNonPhysical;
    else
        m_eStatus = ceCalcSuccess;
}

void CIASTCalculation::AddPoint(double dP1, double dQ1, double dP2, double dQ2) {
    // Stored before the physical test, so these four vectors can be longer than the five filled
    // below.
    m_vdp1.push_back(dP1);
    m_vdq1.push_back(dQ1);
    m_vdp2.push_back(dP2);
    m_vdq2.push_back(dQ2);
    const double P = m_dSystemPressure;
    // Solves P1 x1 + P2 x2 = P with x1 + x2 = 1. For P = 100, P1 = 200, P2 = 50: x1 = 1/3, x2 =
    // 2/3, y1 = 2/3, y2 = 1/3.
    const double x1 = (P - dP2) / (dP1 - dP2), x2 = (P - dP1) / (dP2 - dP1);
    const double y1 = dP1 * x1 / P, y2 = dP2 * x2 / P;
    // NaN (P1 = P2) fails these too.
    if (!IsFraction(x1) || !IsFraction(x2) || !IsFraction(y1) || !IsFraction(y2))
        return;
    // With those fractions, dQ1 = 2 and dQ2 = 4 give 1 / (1/6 + 1/6) = 3.
    const double dTotal = 1 / (x1 / dQ1 + x2 / dQ2);
    if (!std::isfinite(dTotal))
        return;
    m_vdQAdsTotal.push_back(dTotal);
    m_vdx1.push_back(x1);
    m_vdx2.push_back(x2);
    m_vdy1.push_back(y1);
    m_vdy2.push_back(y2);
}

std::vector<double> CIASTCalculation::GetSelectivity12() const {
    std::vector<double> vd;
    if (!IsValid())
        return vd;
    for (size_t k = 0; k < m_vdx1.size(); ++k) {
        // These three end up in a denominator. The example in AddPoint gives (1/2) / 2 = 0.25.
        const bool fOneGas = m_vdy1[k] == 0 || m_vdx2[k] == 0 || m_vdy2[k] == 0;
        vd.push_back(fOneGas ? std::numeric_limits<double>::quiet_NaN()
                             : (m_vdx1[k] / m_vdy1[k]) / (m_vdx2[k] / m_vdy2[k]));
    }
    return vd;
}
