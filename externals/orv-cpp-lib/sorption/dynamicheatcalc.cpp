/*
 * Derives a heat of desorption from peak temperatures and heating rates by a straight-line fit.
 * The constructor does the whole calculation: it filters and transforms the peaks, fits the line,
 * scales the slope to kJ/mol, and clears the results if one of them is not finite.
 */
#include "sorption/dynamicheatcalc.h"

#include "num/allfinite.h"
#include "num/numutil.h"
#include "sorption/linefitscatter.h"

#include <algorithm>
#include <cmath>

namespace {
// The gas constant, 8.31441e7 erg/(mol K), and 1e-10 kJ per erg.
constexpr double cdGasConstantErg = 8.31441e7;
constexpr double cdKJPerErg = 1e-10;
} // namespace

CDynamicHeatCalc::CDynamicHeatCalc(std::vector<STempRampRate> vPeaks) {
    for (const STempRampRate &r : vPeaks) {
        const double T = r.dTemperatureKelvin, dRate = r.dRampRate;
        // Written as !(dRate > 0) so that a NaN rate is rejected too.
        if (T == 0 || !std::isfinite(T) || !(dRate > 0) || !std::isfinite(dRate))
            continue;
        m_vdInvTemperatures.push_back(1 / T);
        m_vdTransform.push_back(NNumUtil::SafeLog(T * T / dRate));
    }
    // none_of is true for an empty list, so front() is not reached without an element. Peaks at
    // one single temperature also stop here, as their line has no defined slope.
    if (std::none_of(m_vdInvTemperatures.begin(), m_vdInvTemperatures.end(),
                     [this](double d) { return d != m_vdInvTemperatures.front(); }))
        return;
    CNumLineFit cFit(m_vdInvTemperatures.size(), m_vdInvTemperatures.data(), m_vdTransform.data());
    // The scaling must come before the variances are read; where it returns false the errors are
    // reported as 0.
    const bool fScatter = ScaleVariancesByScatter(cFit);
    m_dSlope = cFit.Slope();
    m_dSlopeErr = fScatter ? std::sqrt(cFit.VarSlope()) : 0;
    m_dYIntercept = cFit.YIntercept();
    m_dYInterceptErr = fScatter ? std::sqrt(cFit.VarYIntercept()) : 0;
    m_dCorrelationCoef = cFit.Correlation();
    // A slope of 10000 K gives 83.1441 kJ/mol.
    m_dHeatOfDesorption = m_dSlope * cdKJPerErg * cdGasConstantErg;
    m_dHeatErr = m_dSlopeErr * cdKJPerErg * cdGasConstantErg;
    // Temperatures far outside any furnace (1e-160 K, 1e155 K) overflow the fit's sums.
    const double adResult[] = {m_dHeatOfDesorption, m_dHeatErr,       m_dSlope,          m_dSlopeErr,
                               m_dYIntercept,       m_dYInterceptErr, m_dCorrelationCoef};
    m_fValid = NNumUtil::AllFinite(adResult);
    if (!m_fValid)
        m_dHeatOfDesorption = m_dHeatErr = m_dSlope = m_dSlopeErr = m_dYIntercept = m_dYInterceptErr =
            m_dCorrelationCoef = 0;
}
