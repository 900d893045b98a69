/*
 * Answers Z, vapour pressure and liquid volume questions from one gas's stored grids and curves. A
 * Z request goes through operator(), which asks GetRawCompressibility and, where the grid has no
 * value, CalcTempFromPsat for a nearby temperature to try instead. These lookups find their
 * bracket with FindLowerIndex and then interpolate, linearly for Z and molar volume and as ln P
 * against 1/T for the pressure curves. The curves and the columns of Z share the index of the
 * temperature grid, so the temperatures must be in place before a curve is sized or read. The Z
 * lookup keeps its last bracket in two mutable hints.
 */
#include "sorption/gascompressibilitytable.h"

#include "num/numinterpolate.h"

#include <algorithm>
#include <cmath>

namespace {

// Linear interpolation of (x1, y1), (x2, y2) at x, where a y <= 0 is missing: one missing value
// gives the other, both missing give -1, and equal x give y1.
double PairRule(double y1, double y2, double x1, double x2, double x) {
    // The -1 for two missing values is itself a missing value to the next call, so results can be
    // fed back in, as GetRawCompressibility does.
    if (y1 <= 0)
        return y2 > 0 ? y2 : -1.0;
    if (y2 <= 0 || x1 == x2)
        return y1;
    // Nothing clamps x, so a point outside x1..x2 continues the line instead of stopping at its
    // end.
    return y1 + (y2 - y1) * (x - x1) / (x2 - x1);
}

// The answer for a pressure that the line reaches only at 1/T = 0: 273.15 K in single precision,
// as stored tables were made with.
const double cdNoFiniteTemperature = static_cast<double>(273.15f);

// The largest distance, in K, between the temperature asked for and the vapour pressure
// temperature at which Z is still looked up again.
const double cdAdjustWindow = 5.0;

} // namespace

double CGasCompressibilityBase::operator()(double dP, double dT, double *pdAdjustedT) const {
    // Set first, so that the early return for an ordinary gas-phase point reports the temperature
    // unchanged.
    if (pdAdjustedT)
        *pdAdjustedT = dT;
    double dZ = GetRawCompressibility(dP, dT);
    if (dZ > 0)
        return dZ;
    // Condensed in the grid: look at the temperature where dP is the vapour pressure.
    double dTAdjusted = dT;
    // A failed conversion leaves dTAdjusted equal to dT; the difference is then 0, and the second
    // lookup repeats the first and gives the same missing value.
    CalcTempFromPsat(&dTAdjusted, dP, true);
    if (std::fabs(dTAdjusted - dT) <= cdAdjustWindow)
        dZ = GetRawCompressibility(dP, dTAdjusted);
    if (pdAdjustedT)
        *pdAdjustedT = dTAdjusted;
    return dZ;
}

CGasCompressibilityTable::CGasCompressibilityTable(const CStr &szPath) {
    if (!szPath.IsEmpty())
        ReadFromFile(szPath);
}

void CGasCompressibilityTable::Set(const CNumVector<double> &adP, const CNumVector<double> &adT,
                                   const CNumMatrix<double> &aadZ) {
    m_adPressures = adP;
    m_adTemperatures = adT;
    m_aadCompressibility = aadZ;
}

void CGasCompressibilityTable::Set(const SCompressTable &rsFixed) {
    const int32_t nP = rsFixed.iNumPressures, nT = rsFixed.iNumTemperatures;
    // Both counts are checked before the first copy, so a refused record leaves the table as it
    // was. The limits are the array sizes of the record and bound the copies below.
    if (nP < 0 || nP > ceZTablePressNum || nT < 0 || nT > ceZTableTempNum)
        return;
    auto fnWiden = [](const float *pf, size_t n, CNumVector<double> &ad) {
        ad.SetDim(n);
        std::copy(pf, pf + n, ad.begin());
    };
    fnWiden(rsFixed.adPressure, nP, m_adPressures);
    fnWiden(rsFixed.adTemperature, nT, m_adTemperatures);
    fnWiden(rsFixed.adSaturationPressure, nT, m_adSaturationPressure);
    fnWiden(rsFixed.adSublimationPressure, nT, m_adSublimationPressure);
    fnWiden(rsFixed.adSurfaceTension, nT, m_adSurfaceTension);
    fnWiden(rsFixed.adMolarVolume, nT, m_adMolarVolume);
    // Dimensions are pressures by temperatures, so each row filled below holds the Z values of one
    // pressure.
    m_aadCompressibility.SetDim(nP, nT);
    for (int32_t i = 0; i < nP; ++i)
        fnWiden(rsFixed.aadZ[i], nT, m_aadCompressibility[i]);
}

void CGasCompressibilityTable::Get(SCompressTable &rsFixed) const {
    const size_t nP = m_adPressures.Dim(), nT = m_adTemperatures.Dim();
    // The shape of the matrix is tested apart from the grids because it can differ from them, and
    // the loop over the rows at the end follows the matrix, not nP.
    const CNumMatrix<double> &aadZ = m_aadCompressibility;
    if (nP > ceZTablePressNum || nT > ceZTableTempNum || aadZ.Rows() > ceZTablePressNum ||
        aadZ.Columns() > ceZTableTempNum)
        return;
    // A curve or row shorter than the record wants gives what it has.
    auto fnNarrow = [](const CNumVector<double> &ad, size_t n, float *pf) {
        std::copy(ad.begin(), ad.begin() + std::min(n, ad.Dim()), pf);
    };
    rsFixed.iNumPressures = static_cast<int32_t>(nP);
    rsFixed.iNumTemperatures = static_cast<int32_t>(nT);
    fnNarrow(m_adPressures, nP, rsFixed.adPressure);
    fnNarrow(m_adTemperatures, nT, rsFixed.adTemperature);
    fnNarrow(m_adSaturationPressure, nT, rsFixed.adSaturationPressure);
    fnNarrow(m_adSublimationPressure, nT, rsFixed.adSublimationPressure);
    fnNarrow(m_adSurfaceTension, nT, rsFixed.adSurfaceTension);
    fnNarrow(m_adMolarVolume, nT, rsFixed.adMolarVolume);
    for (size_t i = 0; i < aadZ.Rows(); ++i)
        fnNarrow(aadZ[i], aadZ.Columns(), rsFixed.aadZ[i]);
}

void CGasCompressibilityTable::InitializeFluidProperties() {
    // A default-constructed table carries the member initialisers of the class, which keeps the
    // default values in one place.
    CopyScalars(CGasCompressibilityTable());
    InitializeRows();
}

void CGasCompressibilityTable::InitializeRows() {
    for (CNumVector<double> *pad :
         {&m_adSaturationPressure, &m_adSublimationPressure, &m_adSurfaceTension, &m_adMolarVolume}) {
        // The length comes from the temperature grid, so the grid must be set before this runs.
        // Whatever the curves held is overwritten with zeros.
        pad->SetDim(m_adTemperatures.Dim());
        pad->Zero();
    }
}

// Walks down and then up from the hint, so a target close to the last one takes few steps. With
// values 10, 20, 30, 40 and target 25 from index 0, it moves to 1 and stops because 30 is not
// below 25. A target equal to a grid value can end on either side of it: 20 gives 0 when started
// from 0, but 1 when started from 2.
size_t CGasCompressibilityTable::FindLowerIndex(double dTarget, const CNumVector<double> &adValues,
                                                size_t iStartIndex) {
    const size_t n = adValues.Dim();
    if (n < 2)
        return 0;
    // A hint past the last interval (npos from a host that has none) is no hint; compared
    // without adding to it, so that it cannot wrap.
    size_t i = iStartIndex <= n - 2 ? iStartIndex : 0;
    while (i > 0 && adValues[i] > dTarget)
        --i;
    // The bound i + 2 < n stops the walk at n - 2, so callers can read i + 1 whenever there are
    // two or more values.
    while (i + 2 < n && adValues[i + 1] < dTarget)
        ++i;
    return i;
}

// Interpolates along temperature in the two rows around dP, then along pressure between the two
// results. With 0.9 and 0.8 in one row, 0 and 0.7 in the other, and the point midway both ways,
// the rows give 0.85 and 0.7 and the answer is 0.775.
double CGasCompressibilityTable::GetRawCompressibility(double dP, double dT) const {
    const size_t nP = m_adPressures.Dim(), nT = m_adTemperatures.Dim();
    if (nP < 2 || nT < 2)
        return 1.0;
    const size_t iP = FindLowerIndex(dP, m_adPressures, m_uiLastPIndex);
    const size_t iT = FindLowerIndex(dT, m_adTemperatures, m_uiLastTIndex);
    // The brackets are kept even when the row check below ends in 1.0; they depend on the grids
    // alone.
    m_uiLastPIndex = iP;
    m_uiLastTIndex = iT;
    const CNumMatrix<double> &aadZ = m_aadCompressibility;
    // Only the two rows in use are checked for length, so a short row elsewhere does not affect
    // this point.
    if (aadZ.Rows() < nP || !CoversGrid(aadZ[iP]) || !CoversGrid(aadZ[iP + 1]))
        return 1.0;
    const double dT1 = m_adTemperatures[iT], dT2 = m_adTemperatures[iT + 1];
    const double dZ1 = PairRule(aadZ[iP][iT], aadZ[iP][iT + 1], dT1, dT2, dT);
    const double dZ2 = PairRule(aadZ[iP + 1][iT], aadZ[iP + 1][iT + 1], dT1, dT2, dT);
    return PairRule(dZ1, dZ2, m_adPressures[iP], m_adPressures[iP + 1], dP);
}

// The curve is read at i and i + 1 without a length check of its own; both callers test CoversGrid
// first.
bool CGasCompressibilityTable::LineThrough(const CNumVector<double> &adCurve, size_t i, double *pdB) const {
    if (i + 1 >= m_adTemperatures.Dim())
        return false;
    const double dT1 = m_adTemperatures[i], dT2 = m_adTemperatures[i + 1];
    const double dP1 = adCurve[i], dP2 = adCurve[i + 1];
    // Zero temperatures would break 1/T and pressures of 0 or below the logarithm. Equal
    // temperatures would divide by 0, and equal pressures give a flat line that cannot be solved
    // for a temperature.
    if (dT1 == 0 || dT2 == 0 || dT1 == dT2 || dP1 <= 0 || dP2 <= 0 || dP1 == dP2)
        return false;
    *pdB = (std::log(dP2) - std::log(dP1)) / (1 / dT2 - 1 / dT1);
    return true;
}

bool CGasCompressibilityTable::CalcPsatFromTemp(double *pdPsat, double dTemperature, bool fUsePsub) const {
    const CNumVector<double> &adCurve = fUsePsub ? m_adSublimationPressure : m_adSaturationPressure;
    // The critical temperature is 0 by default, and until it is set every positive temperature
    // lies above it and is refused.
    if (IsEmpty() || m_adTemperatures.Dim() < 2 || !CoversGrid(adCurve) ||
        dTemperature > m_dCriticalTemperature || dTemperature <= 0)
        return false;
    // Starts from 0 rather than from the stored hint, so the answer does not depend on earlier
    // lookups.
    const size_t i = FindLowerIndex(dTemperature, m_adTemperatures, 0);
    double dB = 0;
    if (!LineThrough(adCurve, i, &dB))
        return false;
    *pdPsat = std::exp(std::log(adCurve[i]) + dB * (1 / dTemperature - 1 / m_adTemperatures[i]));
    return true;
}

bool CGasCompressibilityTable::CalcTempFromPsat(double *pdTemperature, double dPsat, bool fUsePsub) const {
    // As with the critical temperature above, a critical pressure left at 0 makes every positive
    // pressure fail here.
    if (IsEmpty() || m_adTemperatures.Dim() < 2 || dPsat > m_dCriticalPressure || dPsat <= 0)
        return false;
    // The sublimation curve where it has both values of the bracket; a curve that does not cover
    // the grid has none.
    const CNumVector<double> *padCurve = &m_adSaturationPressure;
    if (fUsePsub && CoversGrid(m_adSublimationPressure)) {
        // The search runs over the pressures themselves, which must therefore ascend. At least two
        // grid temperatures and a covering curve make i + 1 a valid index.
        const size_t i = FindLowerIndex(dPsat, m_adSublimationPressure, 0);
        if (m_adSublimationPressure[i] != 0 && m_adSublimationPressure[i + 1] != 0)
            padCurve = &m_adSublimationPressure;
    }
    if (!CoversGrid(*padCurve))
        return false;
    // The index found among the pressures is used for the temperatures too, since both are stored
    // in the same order.
    const size_t i = FindLowerIndex(dPsat, *padCurve, 0);
    double dB = 0;
    if (!LineThrough(*padCurve, i, &dB))
        return false;
    // The inner bracket is ln P of the line at 1/T = 0, so d = B / T and T = B / d. With B =
    // -2000, T = 200 and ln P = 4 at the lower point, the bracket is 14; a pressure with ln P = 3
    // gives d = -11 and T of about 181.8.
    const double d = std::log(dPsat) - (std::log((*padCurve)[i]) - dB / m_adTemperatures[i]);
    *pdTemperature = d == 0 ? cdNoFiniteTemperature : dB / d;
    return true;
}

double CGasCompressibilityTable::GetLiquidMolarVolume(double dTemperature) const {
    const size_t nT = m_adTemperatures.Dim();
    if (!CoversGrid(m_adMolarVolume))
        return 0;
    // The first run of positive molar volumes.
    size_t iFirst = 0;
    // With volumes 0, 0, 34, 35, 0 at 60, 70, 80, 90, 100 K the run is indices 2 and 3: 85 K gives
    // 34.5 and 95 K gives 0.
    while (iFirst < nT && m_adMolarVolume[iFirst] <= 0)
        ++iFirst;
    size_t iEnd = iFirst;
    while (iEnd < nT && m_adMolarVolume[iEnd] > 0)
        ++iEnd;
    // The empty run is tested first because iEnd can then be 0, and iEnd - 1 would wrap. A
    // temperature below the run is not refused here but passed to the interpolation.
    if (iEnd == iFirst || dTemperature > m_adTemperatures[iEnd - 1])
        return 0;
    const CNumInterpolate cRun(iEnd - iFirst, m_adTemperatures.Data() + iFirst,
                               m_adMolarVolume.Data() + iFirst, CNumInterpolate::ceLinear);
    return cRun(dTemperature);
}

size_t CGasCompressibilityTable::GetTemperatureIndex(double dTemperature) const {
    return FindLowerIndex(dTemperature, m_adTemperatures, m_uiLastTIndex);
}

double CGasCompressibilityTable::GetTemperatureRange(double dT, size_t uiNTemperatures,
                                                     size_t uiNTemperaturesBelow, size_t *puiStartIndex,
                                                     size_t *puiNTemperatures) const {
    const size_t uiIndex = GetTemperatureIndex(dT);
    // Compared before subtracting, as the unsigned difference would wrap near the start of the
    // grid.
    const size_t uiStart = uiIndex > uiNTemperaturesBelow ? uiIndex - uiNTemperaturesBelow : 0;
    // The window is cut at the end of the grid and not shifted back. With 6 temperatures, bracket
    // 4, 1 below and 4 wanted, it starts at 3 and holds 3 values.
    const size_t uiEnd = std::min(m_adTemperatures.Dim(), uiStart + uiNTemperatures);
    const size_t uiN = uiEnd > uiStart ? uiEnd - uiStart : 0;
    *puiStartIndex = uiStart;
    *puiNTemperatures = uiN;
    return uiN == 0 ? 0 : m_adTemperatures[uiEnd - 1] - m_adTemperatures[uiStart];
}

// Serves both the reset to defaults and TakeContents, so a scalar added to the class must be added
// here or it keeps its old value in both.
void CGasCompressibilityTable::CopyScalars(const CGasCompressibilityTable &r) {
    m_iNumberOfAtoms = r.m_iNumberOfAtoms;
    m_dMolecularWeight = r.m_dMolecularWeight;
    m_dMassFlowConstant = r.m_dMassFlowConstant;
    m_iNeedKalrez = r.m_iNeedKalrez;
    m_dHardSphereDiameter = r.m_dHardSphereDiameter;
    m_dThermalConductivity = r.m_dThermalConductivity;
    m_dSpecificHeatCapacity = r.m_dSpecificHeatCapacity;
    m_dCriticalTemperature = r.m_dCriticalTemperature;
    m_dCriticalPressure = r.m_dCriticalPressure;
    m_dTriplePointTemperature = r.m_dTriplePointTemperature;
    m_dTriplePointPressure = r.m_dTriplePointPressure;
}

// After the swaps rNew holds the former grids and curves. The search hints may lie past the end of
// the new grids, which FindLowerIndex allows for by testing a hint against the size.
void CGasCompressibilityTable::TakeContents(CGasCompressibilityTable &&rNew) {
    CopyScalars(rNew);
    m_adPressures.Swap(rNew.m_adPressures);
    m_adTemperatures.Swap(rNew.m_adTemperatures);
    m_adSaturationPressure.Swap(rNew.m_adSaturationPressure);
    m_adSublimationPressure.Swap(rNew.m_adSublimationPressure);
    m_adSurfaceTension.Swap(rNew.m_adSurfaceTension);
    m_adMolarVolume.Swap(rNew.m_adMolarVolume);
    m_aadCompressibility.Swap(rNew.m_aadCompressibility);
}
