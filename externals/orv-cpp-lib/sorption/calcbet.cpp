/*
 * Sorts the flagged isotherm points into a fit list and a non-fit list, fits a straight line to
 * the transform of the first, and turns slope and intercept into the results. The constructor runs
 * the whole chain once, and its order matters: the fit reads the transformed vector, and the model
 * reads the C and monolayer quantity that the fit leaves behind. Failures are recorded in
 * m_cErrState, and the model is evaluated even after one.
 */
#include "sorption/calcbet.h"

#include "sorption/gasconstants.h"
#include "sorption/linefitscatter.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr short cfTakesPart = 2;
constexpr short cfInFitRange = 4;
// The molar volume, cm³ STP per mole, times 1e18 nm² per m².
constexpr double cdMolarVolumeNm2PerM2 = NGas::cdMolarVolume * 1e18;
constexpr double cdSmallestDivisor = 1e-30;

} // namespace

CCalcBET::CCalcBET() : m_cdCrossSection(1.0), m_cErrState(CErrorState::Error(ceBETErr_toofew)) {}

CCalcBET::CCalcBET(const SInput &rInput)
    : m_cdCrossSection(rInput.dCSA), m_vdPressAll(rInput.vdPress), m_vdVolsAll(rInput.vdVolAds),
      m_vfPointType(rInput.vfBETPointType) {
    // Cleared before the loop, because the loop may already record the warning for a point at P/P0
    // >= 1.
    SetAllToZero();

    std::vector<double> vdPress, vdVols, vdPressNonFit, vdVolsNonFit;
    const size_t N = std::min({m_vdPressAll.size(), m_vdVolsAll.size(), m_vfPointType.size()});
    for (size_t i = 0; i < N; ++i) {
        const double P = m_vdPressAll[i];
        const short f = m_vfPointType[i];
        // A reading that is no number is no point, as in the other calculations.
        if (!std::isfinite(P) || !std::isfinite(m_vdVolsAll[i]))
            continue;
        // Tested before the lists are filled, so a point that reaches the transforms has P below 1
        // and a positive 1 - P.
        if (P >= 1.0 && (f & (cfTakesPart | cfInFitRange)) != 0) {
            m_cErrState.SetErrorState(CErrorState::ceErrDebug, ceBETWarn_RelPressEqual1);
        } else if ((f & cfTakesPart) != 0) {
            // With P below 1, flags 6 put a point in the fit list, 2 in the non-fit list, and 4
            // alone in neither.
            const bool fFit = (f & cfInFitRange) != 0;
            (fFit ? vdPress : vdPressNonFit).push_back(P);
            (fFit ? vdVols : vdVolsNonFit).push_back(m_vdVolsAll[i]);
        }
    }
    m_vdPress = vdPress;
    m_vdVols = vdVols;
    m_vdPressNonFit = vdPressNonFit;
    m_vdVolsNonFit = vdVolsNonFit;
    Transform(m_vdPress, m_vdVols, m_vdTransform);
    Transform(m_vdPressNonFit, m_vdVolsNonFit, m_vdTransformNonFit);
    TransformCheck(m_vdPress, m_vdVols, m_vdCheckTransform);
    TransformCheck(m_vdPressNonFit, m_vdVolsNonFit, m_vdCheckTransformNonFit);

    if (m_vdPress.size() < 2)
        m_cErrState.SetErrorState(CErrorState::ceErrError, ceBETErr_toofew);
    else
        DoLineFit();
    DoIsoCalc();
}

void CCalcBET::SetAllToZero() {
    m_dSurfaceArea = m_dSurfaceAreaErr = 0;
    m_dSlope = m_dSlopeErr = 0;
    m_dYIntercept = m_dYInterceptErr = 0;
    m_dC = m_dVM = m_dCorrCoef = 0;
    m_cErrState.ClearErrorState();
}

bool CCalcBET::DoLineFit() {
    CNumLineFit cFit(CNumLineFit::ceGeneral);
    for (size_t i = 0; i < m_vdPress.size(); ++i)
        cFit.AddPoint(m_vdPress[i], m_vdTransform[i]);
    // Points at one relative pressure carry no line, whatever their number: no fit at all.
    if (!SpreadsAlongX(cFit)) {
        m_cErrState.SetErrorState(CErrorState::ceErrError, ceBETErr_Yintzero);
        return false;
    }
    const bool fScatter = ScaleVariancesByScatter(cFit);
    // Slope, intercept and correlation are stored ahead of the checks below, so they stay readable
    // when the intercept, the sum or the finiteness test fails; area, C and monolayer quantity are
    // then still 0.
    m_dSlope = cFit.Slope();
    m_dSlopeErr = fScatter ? std::sqrt(cFit.VarSlope()) : 0;
    m_dYIntercept = cFit.YIntercept();
    m_dYInterceptErr = fScatter ? std::sqrt(cFit.VarYIntercept()) : 0;
    m_dCorrCoef = cFit.Correlation();

    if (m_dYIntercept == 0) {
        m_cErrState.SetErrorState(CErrorState::ceErrError, ceBETErr_Yintzero);
        return false;
    }
    const double S = m_dSlope + m_dYIntercept;
    if (S == 0) {
        m_cErrState.SetErrorState(CErrorState::ceErrError, ceBETErr_SumZero);
        return false;
    }
    const double dArea = m_cdCrossSection * NGas::cdAvogadro / (S * cdMolarVolumeNm2PerM2);
    // Slope 0.099 and intercept 0.001 give S = 0.1, C = 100 and a monolayer quantity of 1 / (100 ×
    // 0.001) = 10.
    const double dC = S / m_dYIntercept;
    const double dVM = 1 / (dC * m_dYIntercept);
    // A fit whose sums overflow, or a cross-section that is no number, gives no result at all.
    if (!std::isfinite(dArea) || !std::isfinite(dC) || !std::isfinite(dVM)) {
        m_cErrState.SetErrorState(CErrorState::ceErrError, ceBETErr_NotFinite);
        return false;
    }
    m_dSurfaceArea = dArea;
    // The area goes as 1 / S, so its relative error is that of S: errors 0.003 and 0.004 at S =
    // 0.1 combine to 0.005, or 5 %.
    m_dSurfaceAreaErr =
        m_dSurfaceArea * std::sqrt(m_dSlopeErr * m_dSlopeErr + m_dYInterceptErr * m_dYInterceptErr) / S;
    m_dC = dC;
    m_dVM = dVM;
    // A negative cross-section or negative quantities give no surface area for the host; the
    // numbers stay for the report pages, which show them with their negative-area warning.
    if (dArea < 0 || dVM < 0) {
        // Debug severity leaves IsOK() true, which is why DataOK() tests for this code separately.
        m_cErrState.SetErrorState(CErrorState::ceErrDebug, ceBETErr_Negative);
        return false;
    }
    return true;
}

// When the fit stops before storing C and the monolayer quantity, both are 0 and so is every model
// value.
bool CCalcBET::DoIsoCalc() {
    m_vdModel.SetDim(m_vdPressAll.size());
    for (size_t j = 0; j < m_vdPressAll.size(); ++j) {
        const double P = m_vdPressAll[j];
        // A pressure that is no number has no model value to show.
        if (!std::isfinite(P)) {
            m_vdModel[j] = 0;
            continue;
        }
        double d = (1 - P) * (1 + (m_dC - 1) * P);
        if (std::fabs(d) < cdSmallestDivisor)
            d = cdSmallestDivisor;
        m_vdModel[j] = m_dC * m_dVM * P / d;
    }
    return true;
}

double CCalcBET::Transform(double P, double Q) {
    // P = 0.2 and Q = 10 give 0.2 / 8 = 0.025; with Q = 0 the substitute divisor gives a huge but
    // finite 2e29.
    double d = (1 - P) * Q;
    if (std::fabs(d) < cdSmallestDivisor)
        d = cdSmallestDivisor;
    return P / d;
}

bool CCalcBET::Transform(const CNumVector<double> &vdPress, const CNumVector<double> &vdVols,
                         CNumVector<double> &vdOut) {
    vdOut.SetDim(std::min(vdPress.size(), vdVols.size()));
    for (size_t i = 0; i < vdOut.size(); ++i)
        vdOut[i] = Transform(vdPress[i], vdVols[i]);
    return true;
}

bool CCalcBET::TransformCheck(const CNumVector<double> &vdPress, const CNumVector<double> &vdVols,
                              CNumVector<double> &vdOut) {
    vdOut.SetDim(std::min(vdPress.size(), vdVols.size()));
    for (size_t i = 0; i < vdOut.size(); ++i)
        vdOut[i] = vdVols[i] * (1 - vdPress[i]);
    return true;
}
