#include "sorption/isosterecalc.h"

#include "num/numinterpolate.h"
#include "num/numutil.h"
#include "sorption/linefitscatter.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double cdGasConstant = 0.00831441; // kJ/(mol K)
constexpr size_t cuiMaxPoints = 65535;
constexpr double cdNarrowestBracket = 1e-9;
constexpr double cdQuantityTol = 1e-6;
// Halves any bracket of realistic width below 1e-9; a bracket that cannot narrow (an infinite
// pressure, or pressures so large that their spacing exceeds 1e-9) ends the search unresolved.
constexpr int ciMaxBisectionSteps = 200;

// The pressure between dP1 and dP2 at which the interpolation reaches dQTarget; 0 when the
// search ends unresolved or meets a quantity that is not a number.
double Bisect(const CNumInterpolate &cInterp, double dQTarget, double dP1, double dP2) {
    double dMid = 0;
    for (int i = 0; dP2 - dP1 > cdNarrowestBracket; ++i) {
        if (i == ciMaxBisectionSteps)
            return 0;
        dMid = (dP1 + dP2) * 0.5;
        const double d = dQTarget - cInterp.Interpolate(dMid);
        if (std::isnan(d))
            return 0;
        if (d > 0)
            dP1 = dMid;
        else
            dP2 = dMid;
        if (std::fabs(d) <= cdQuantityTol)
            break;
    }
    return dMid;
}

} // namespace

void CIsostereCalc::CInput::AddIsotherm(const CNumVector<double> &cvdP, const CNumVector<double> &cvdQAds,
                                        double dTemp) {
    const size_t n = cvdP.size();
    if (n == 0 || n != cvdQAds.size() || n > cuiMaxPoints || !(dTemp > 0) || !std::isfinite(dTemp))
        return;
    if (!(m_dQTarget >= cvdQAds[0] && m_dQTarget <= cvdQAds[n - 1]))
        return;
    const double *pFirstReaching =
        std::find_if(cvdQAds.begin(), cvdQAds.end(), [this](double dQ) { return !(dQ < m_dQTarget); });
    if (pFirstReaching == cvdQAds.end())
        return;
    const size_t i = size_t(pFirstReaching - cvdQAds.begin());
    double dP = cvdP[0];
    if (i > 0) {
        CNumInterpolate cInterp(CNumInterpolate::ceAkima);
        cInterp.SetAscending(cvdP, cvdQAds);
        dP = Bisect(cInterp, m_dQTarget, cvdP[i - 1], cvdP[i]);
    }
    if (dP > 0 && std::isfinite(dP)) {
        m_vdPressure.push_back(dP);
        m_vdTemp.push_back(dTemp);
    }
}

CIsostereCalc::CIsostereCalc(const CInput &cIn) : m_dQuantityAds(cIn.m_dQTarget) {
    const size_t n = std::min(cIn.m_vdPressure.size(), cIn.m_vdTemp.size());
    for (size_t i = 0; i < n; ++i)
        m_vData.push_back({1 / cIn.m_vdTemp[i], NNumUtil::SafeLog(cIn.m_vdPressure[i])});
    m_fOK = std::any_of(m_vData.begin(), m_vData.end(),
                        [this](const SData &r) { return r.dTempInv != m_vData.front().dTempInv; });
    if (!m_fOK)
        return;
    CNumLineFit cFit(CNumLineFit::ceGeneral);
    for (const SData &r : m_vData)
        cFit.AddPoint(r.dTempInv, r.dLogP);
    const bool fScatter = ScaleVariancesByScatter(cFit);
    m_dSlope = cFit.Slope();
    m_dYIntercept = cFit.YIntercept();
    m_dSigmaSlope = fScatter ? std::sqrt(cFit.VarSlope()) : 0;
}

double CIsostereCalc::HeatOfAdsorption() const { return m_fOK ? -cdGasConstant * m_dSlope : 0; }

double CIsostereCalc::GetUncertainty() const { return m_fOK ? cdGasConstant * m_dSigmaSlope : 0; }
