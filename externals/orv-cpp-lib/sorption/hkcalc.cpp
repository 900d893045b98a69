/*
 * Turns an adsorption isotherm into pore widths, cumulative pore volumes and their derivative for
 * slit, cylinder or sphere pores. The constructor does the whole calculation: it derives the model
 * constants, fits a monolayer capacity if the correction is wanted, searches a width for each
 * point, and then forms volumes and summaries. HK_Equation gives the logarithm of the relative
 * pressure at which a width fills, and SearchWidth inverts it numerically. A width of 0 marks a
 * point left out. ComputeVolumes rewrites the widths in place, so the order of the steps matters.
 */
#include "sorption/hkcalc.h"

#include "num/numlinefit.h"
#include "sorption/computedifferentials.h"

#include <algorithm>
#include <cmath>
#include <mutex>

// Shared by all calculations: InitSaitoFoley fills both series tables, and HK_CylinderEquation
// only reads them.
double CHKCalc::sm_dAlpha[CHKCalc::MAX_SF_COEFF];
double CHKCalc::sm_dBeta[CHKCalc::MAX_SF_COEFF];
bool CHKCalc::sm_fInitSatioFoley = false;

namespace {

constexpr double cdGasConstant = 8.31441e7;  // erg / (mol K)
constexpr double cdAvogadro = 6.02214129e23; // per mol
constexpr double cdIPScale = 1e32;           // cm⁴ to Å⁴ with widths in ångströms
// 3π N_A with π = 3.14159265, and 4 R.
constexpr double cdCylNumerator = 5.675734444177655e24;
constexpr double cdCylDenominator = 3.325764e8;
constexpr double cdFourPi = 12.5663706;
constexpr double cdSphereScale = 3.6132847739999997e56; // 6e32 N_A
// The model's narrowest pore, as a multiple of the sum of the two diameters.
constexpr double cdMinWidthFactor = 1.001;
// Start of the width search, as a multiple of the sum of the diameters, for a point whose
// predecessor has no width.
constexpr double cdStartWidthFactor = 1.5;
// Above this relative pressure no width is searched (the largest float below 1).
constexpr double cdMaxPressure = 0.9999998807907104;
constexpr size_t cuiMaxSearchSteps = 100000;
constexpr double cdPressureTolerance = 0.001;
constexpr double cdCylSeriesTolerance = 1e-7;
constexpr double cdThetaFull = 0.9999;
constexpr double cdLangmuirMinPressure = 0.02;
constexpr double cdLangmuirMaxPressure = 0.2;
constexpr double cdMinCorrelation = 0.98;
// Net widths or width steps smaller than this get no derivative, which avoids dividing by almost
// nothing.
constexpr double cdTiny = 2.220446049250313e-12;

double Pow(double x, int n) { return std::pow(x, n); }

double DispersionAs(const CPhysParameterBase &crS, const CPhysParameterBase &crA) {
    return 4.9098e-6 * crS.GetPolar() * crA.GetPolar() /
           (crS.GetPolar() / crS.GetMagSuscept() + crA.GetPolar() / crA.GetMagSuscept());
}

// This is half of what DispersionAs gives for two identical parameter sets: P² / (2P / M) is PM /
// 2, and 4.9098e-6 / 4 is 1.22745e-6.
double DispersionAa(const CPhysParameterBase &crA) {
    return 1.22745e-6 * crA.GetPolar() * crA.GetMagSuscept();
}

std::vector<double> Head(const std::vector<double> &cv, size_t n) {
    return std::vector<double>(cv.begin(), cv.begin() + static_cast<std::ptrdiff_t>(std::min(n, cv.size())));
}

// Lists of unequal length are cut to the shorter one, so that each pressure keeps its own
// quantity.
size_t Common(const std::vector<double> &cvA, const std::vector<double> &cvB) {
    return std::min(cvA.size(), cvB.size());
}

} // namespace

// Plotted against pressure this is a straight line for a Langmuir isotherm, with slope 1 /
// capacity. A quantity of 0 gives 0 instead of a division by zero.
double LangmuirTransform(double dPressure, double dQuantity) {
    return dQuantity == 0 ? 0 : dPressure / dQuantity;
}

CHKCalc::CHKCalc()
    : m_eResult(ceErrFewerThanTwoPoints), m_fApplyChengYangCorrection(false), m_fCYCorrWarning(true),
      m_fSmoothDifferentials(false), m_cePoreModel(ceSlit), m_cdDCF(1), m_cdBathTemp(0), m_dEnteredIP(1),
      m_fComputeIP(true) {}

CHKCalc::CHKCalc(const SInput &crInput)
    : m_eResult(ceSuccess), m_fApplyChengYangCorrection(crInput.fApplyChengYang), m_fCYCorrWarning(false),
      m_fSmoothDifferentials(crInput.fSmoothDifferentials), m_cePoreModel(crInput.ePoreModel),
      m_cAdsorptive(crInput.adsorptive), m_cAdsorbent(crInput.adsorbent), m_cdDCF(crInput.dDCF),
      m_cdBathTemp(crInput.dBathTemp), m_dEnteredIP(crInput.dEnteredIP), m_fComputeIP(crInput.fComputeIP),
      m_vdPressRel(Head(crInput.vdPressRel, Common(crInput.vdPressRel, crInput.vdQuantAds))),
      m_vdQuantAds(Head(crInput.vdQuantAds, Common(crInput.vdPressRel, crInput.vdQuantAds))) {
    if (m_vdPressRel.size() < 2) {
        m_eResult = ceErrFewerThanTwoPoints;
        return;
    }
    // Computed or entered, this parameter reaches only the slit and cylinder coefficients. The
    // sphere model works from the two dispersion constants, so an entered value does not change
    // its widths.
    m_cdInteractionParameter =
        (m_fComputeIP ? ComputeIP(m_cAdsorbent, m_cAdsorptive) : m_dEnteredIP) * cdIPScale;
    m_cdDSum = m_cAdsorbent.GetDiameter() + m_cAdsorptive.GetDiameter();
    m_cdDo = m_cdDSum / 2;
    m_cdDo3 = Pow(m_cdDo, 3);
    m_cdDo4 = Pow(m_cdDo, 4);
    m_cdDo6 = Pow(m_cdDo, 6);
    m_cdDo9 = Pow(m_cdDo, 9);
    m_cdSIGMA = (m_cAdsorbent.GetZeroDia() + m_cAdsorptive.GetZeroDia()) / 2;
    m_cdSIGMA_4 = Pow(m_cdSIGMA, 4);
    m_cdSIGMA_10 = Pow(m_cdSIGMA, 10);
    m_cdDensityS = m_cAdsorbent.GetDensity();
    m_cdDensityA = m_cAdsorptive.GetDensity();
    // The temperature is a divisor in all three models, so it is tested before a coefficient is
    // formed.
    if (m_cdBathTemp == 0) {
        m_eResult = ceErrBathTempIsZero;
        return;
    }
    m_cdSlitCoeff = m_cdInteractionParameter * cdAvogadro / (m_cdBathTemp * cdGasConstant * m_cdSIGMA_4);
    m_cdCylCoeff = m_cdInteractionParameter * cdCylNumerator / (m_cdBathTemp * cdCylDenominator * m_cdDo4);
    m_cdAs = DispersionAs(m_cAdsorbent, m_cAdsorptive);
    m_cdAa = DispersionAa(m_cAdsorptive);
    m_cdSphereEp1 = m_cdAs / (4 * m_cdDo6);
    m_cdSphereEp2 = m_cdAa / (4 * Pow(m_cAdsorptive.GetDiameter(), 6));
    InitSaitoFoley();

    // Must come before ComputeWidths, which divides by the capacity found here. The fit has its
    // own, separately trimmed lists, so it can use points outside the analysed range.
    if (m_fApplyChengYangCorrection)
        ComputeLangmuirVM(Head(crInput.vdPressRelAll, Common(crInput.vdPressRelAll, crInput.vdQuantAdsAll)),
                          Head(crInput.vdQuantAdsAll, Common(crInput.vdPressRelAll, crInput.vdQuantAdsAll)));
    // The widths come first, then the volumes, which also make the widths net of the adsorbent
    // diameter; the summaries read both finished arrays.
    ComputeWidths();
    ComputeVolumes();
    ComputeSummaries();
}

double CHKCalc::ComputeIP(const CPhysParameterBase &crAdsorbent, const CPhysParameterBase &crAdsorptive) {
    return crAdsorbent.GetDensity() * DispersionAs(crAdsorbent, crAdsorptive) +
           crAdsorptive.GetDensity() * DispersionAa(crAdsorptive);
}

void CHKCalc::InitSaitoFoley() {
    // Filled once even when the first calculations run on several threads at the same time.
    static std::once_flag sOnce;
    std::call_once(sOnce, []() {
        // Each coefficient is built from the one before, so k must ascend. For k = 1 the factors
        // are (-5.5)² and (-2.5)², giving 30.25 and 6.25; for k = 2 alpha becomes 30.25 ×
        // (-3.25)², about 319.5.
        sm_dAlpha[0] = 1;
        sm_dBeta[0] = 1;
        for (size_t k = 1; k < MAX_SF_COEFF; ++k) {
            const double dk = static_cast<double>(k);
            sm_dAlpha[k] = sm_dAlpha[k - 1] * Pow((-4.5 - dk) / dk, 2);
            sm_dBeta[k] = sm_dBeta[k - 1] * Pow((-1.5 - dk) / dk, 2);
        }
        sm_fInitSatioFoley = true;
    });
}

void CHKCalc::ComputeLangmuirVM(const std::vector<double> &cvdPressAll,
                                const std::vector<double> &cvdQuantAll) {
    // The fit reaches to 0.2 or to the last analysed pressure, whichever is higher: 0.15 gives
    // 0.2, and 0.35 gives 0.35.
    const double dMaxPress = std::max(cdLangmuirMaxPressure, m_vdPressRel.back());
    CNumLineFit cFit(CNumLineFit::ceGeneral);
    for (size_t i = 0; i < cvdPressAll.size(); ++i) {
        const double p = cvdPressAll[i];
        if (p >= cdLangmuirMinPressure && p <= dMaxPress && std::isfinite(cvdQuantAll[i]))
            cFit.AddPoint(p, LangmuirTransform(p, cvdQuantAll[i]));
    }
    m_fValidLangVM = false;
    if (cFit.NumberOfPoints() < 2) {
        m_eResult = ceWarnCYFewerThanTwoPoints;
        return;
    }
    cFit.CalculateVariance();
    // The tests that follow are negated comparisons, so a slope or correlation that is NaN is
    // refused too.
    const double dSlope = cFit.Slope();
    // A slope that is not positive has no finite positive capacity.
    if (!(cFit.Correlation() >= cdMinCorrelation) || !(dSlope > 0)) {
        m_eResult = ceWarnCYCorrBad;
        return;
    }
    // A slope of 0.01 means a capacity of 100, in the unit of the quantities.
    m_dLangVM = 1 / dSlope;
    m_fValidLangVM = true;
    // A capacity below the last quantity only warns and stays in use; ComputeWidths ends its
    // search at the point where the coverage reaches 0.9999.
    if (m_dLangVM < m_vdQuantAds.back())
        m_eResult = ceWarnCYVMTooLow;
}

void CHKCalc::ComputeWidths() {
    const size_t n = m_vdPressRel.size();
    adPoreDia.SetDim(n);
    adPoreDia.Zero();
    // The pressure at which the narrowest allowed pore fills; a reading below it has no width in
    // this model.
    const double dPMin = std::exp(HK_Equation(m_cdDSum * cdMinWidthFactor));
    for (size_t m = 0; m < n; ++m) {
        const double p = m_vdPressRel[m];
        // No pore fills at a pressure of 0 or below; a model without a finite lowest pressure
        // leaves the point to the search, which reports it. A reading that is no number is
        // left out as well.
        if (p <= 0 || p < dPMin || p > cdMaxPressure || std::isnan(p) || !std::isfinite(m_vdQuantAds[m]))
            continue;
        // The previous width is a close starting point when pressures rise steadily. After a point
        // left out it is 0, and the search starts from the diameters again.
        const double dPrev = m > 0 ? adPoreDia[m - 1] : 0;
        const double L0 = dPrev != 0 ? dPrev : m_cdDSum * cdStartWidthFactor;
        double dTerm = 0;
        if (CanUseChenYangCorrection()) {
            const double dTheta = m_vdQuantAds[m] / m_dLangVM;
            // The logarithm below grows without limit as the coverage nears 1. This point and all
            // later ones take the previous width, or stay 0 when it is the first point.
            if (dTheta >= cdThetaFull) {
                // Only a clean result is replaced, so an earlier warning from the capacity fit is
                // kept.
                if (m_eResult == ceSuccess)
                    m_eResult = ceWarnCYVMTooLow;
                if (m > 0)
                    std::fill(adPoreDia.begin() + m, adPoreDia.end(), dPrev);
                return;
            }
            // The term tends to 0 as the coverage does.
            if (dTheta > 0)
                dTerm = 1 - std::log(1 / (1 - dTheta)) / dTheta;
        }
        double w = 0;
        if (!SearchWidth(p, L0, dTerm, w)) {
            if (m_eResult == ceSuccess)
                m_eResult = ceWarnWidthSearchFailed;
            continue;
        }
        // Widths are expected to grow with the pressure. After a point left out dPrev is 0, so no
        // comparison with an older width takes place.
        if (w < dPrev)
            m_fCYCorrWarning = true;
        adPoreDia[m] = w;
    }
}

// Steps upward by a tenth of the start width until the model pressure passes p, then turns back
// with a step ten times smaller, and so on. From L0 = 10 the steps are 1, then -0.1, then 0.01. It
// ends when the pressure agrees within 0.1 percent or the step falls below 1e-5 of L0.
bool CHKCalc::SearchWidth(double p, double L0, double dTerm, double &rdWidth) const {
    const double dMinWidth = m_cdDSum * cdMinWidthFactor;
    const double dTolerance = 1e-5 * L0;
    // With pc = 0 and a positive p, the first step goes upward; the start width itself is not
    // evaluated.
    double w = L0, s = 0.1 * L0, pc = 0;
    for (size_t uiStep = 0; uiStep < cuiMaxSearchSteps; ++uiStep) {
        if ((pc < p && s < 0) || (pc > p && s > 0))
            s = -0.1 * s;
        if (std::fabs(s) < dTolerance) {
            rdWidth = w;
            return true;
        }
        double dTrial = w + s;
        // A step below the narrowest pore is replaced by a smaller one upward from that limit.
        // Once such a step is under the tolerance, the limit itself is the answer.
        if (dTrial < dMinWidth) {
            s = 0.1 * std::fabs(s);
            if (s < dTolerance) {
                rdWidth = dMinWidth;
                return true;
            }
            dTrial = dMinWidth + s;
        }
        // The correction is subtracted from ln P. At half coverage dTerm is 1 - 0.693 / 0.5 =
        // -0.386, which raises the pressure for a given width by a factor of about 1.47.
        pc = std::exp(HK_Equation(dTrial) - dTerm);
        if (!std::isfinite(pc))
            return false;
        w = dTrial;
        if (std::fabs(pc / p - 1) <= cdPressureTolerance) {
            rdWidth = w;
            return true;
        }
    }
    return false;
}

void CHKCalc::ComputeVolumes() {
    const size_t n = m_vdPressRel.size();
    adCumlVol.SetDim(n);
    adCumlVol.Zero();
    ad_dVdDVol.SetDim(n);
    ad_dVdDVol.Zero();
    const double ds = m_cAdsorbent.GetDiameter();
    for (size_t m = 0; m < n; ++m) {
        // Points without a width keep volume and derivative 0.
        if (adPoreDia[m] == 0)
            continue;
        const double dWidth = adPoreDia[m] - ds;
        const double V = m_vdQuantAds[m] * m_cdDCF;
        // From here on the entry is the net width, without the adsorbent diameter. The step below
        // relies on this, because entry m - 1 has already been converted.
        adPoreDia[m] = dWidth;
        adCumlVol[m] = V;
        // From width 5.6 and volume 0.10 to 6.0 and 0.12 the derivative is 0.02 / 0.4 = 0.05. If
        // the point before was left out, its zeros make the step count from the origin.
        const double dDeltaW = m > 0 ? dWidth - adPoreDia[m - 1] : dWidth;
        const double dDeltaV = m > 0 ? V - adCumlVol[m - 1] : V;
        // Repeated widths, as filled in at full coverage, have a step of 0 and keep the derivative
        // 0.
        if (std::fabs(dWidth) >= cdTiny && std::fabs(dDeltaW) >= cdTiny)
            ad_dVdDVol[m] = dDeltaV / dDeltaW;
    }
    if (m_fSmoothDifferentials) {
        CNumVector<double> vdSmooth;
        // The point-by-point derivative stays in place unless the smoothing reports success.
        if (NGasAds::ComputeDifferentials(adPoreDia, adCumlVol, adPoreDia, vdSmooth, true, false))
            ad_dVdDVol = vdSmooth;
    }
}

void CHKCalc::ComputeSummaries() {
    const size_t n = m_vdPressRel.size();
    m_dMaxPoreVol = 0;
    for (size_t m = 0; m < n; ++m)
        if (adCumlVol[m] > m_dMaxPoreVol) {
            // The strict comparison keeps the first pressure when several points share the largest
            // volume.
            m_dMaxPoreVol = adCumlVol[m];
            m_dPressAtMaxPoreVol = m_vdPressRel[m];
        }
    // The median among the points that have a width: a point left out holds no volume.
    std::vector<size_t> vuiWidth;
    for (size_t m = 0; m < n; ++m)
        if (adPoreDia[m] != 0)
            vuiWidth.push_back(m);
    if (vuiWidth.empty())
        return;
    // Half the volume of the last point that has a width, which need not be the largest volume.
    const double h = adCumlVol[vuiWidth.back()] / 2;
    size_t k = 0;
    while (k < vuiWidth.size() && !(adCumlVol[vuiWidth[k]] >= h))
        ++k;
    if (k == vuiWidth.size())
        return;
    // The first width already holds half the volume, so there is no lower point to interpolate
    // from.
    if (k == 0) {
        m_dMedPoreDia = adPoreDia[vuiWidth[0]];
        return;
    }
    const size_t i0 = vuiWidth[k - 1], i1 = vuiWidth[k];
    const double V0 = adCumlVol[i0], V1 = adCumlVol[i1], w0 = adPoreDia[i0], w1 = adPoreDia[i1];
    // Logarithms need positive volumes, and equal volumes would divide by 0; in those cases the
    // median is not set here.
    if (V0 > 0 && V1 > 0 && w0 != 0 && w1 != 0 && V1 != V0) {
        // Interpolates ln width against ln volume. For volumes 0.1 and 0.4, half volume 0.2 and
        // widths 4 and 9, the fraction is ln 2 / ln 4 = 0.5 and the median is 6.
        const double lw0 = std::log(w0), lw1 = std::log(w1);
        const double lnMedian =
            lw0 + (lw1 - lw0) * (std::log(h) - std::log(V0)) / (std::log(V1) - std::log(V0));
        m_dMedPoreDia = std::exp(lnMedian);
    }
}

double CHKCalc::HK_Equation(double L) const {
    switch (m_cePoreModel) {
    case ceSlit:
        return HK_SlitEquation(L);
    case ceCylinder:
        return HK_CylinderEquation(L);
    case ceSphere:
        return HK_SphereEquation(L);
    }
    // For any other model value ln P = 0 means a lowest pressure of 1, so ComputeWidths leaves out
    // every point.
    return 0;
}

double CHKCalc::HK_SlitEquation(double L) const {
    const double dGap = L - m_cdDo;
    // At L equal to the sum of the diameters the gap is m_cdDo, the bracket cancels to 0 and the
    // divisor is 0 as well. The narrowest width of 1.001 times the sum keeps the search off that
    // point.
    return m_cdSlitCoeff / (L - m_cdDSum) *
           (m_cdSIGMA_4 / (3 * Pow(dGap, 3)) - m_cdSIGMA_10 / (9 * Pow(dGap, 9)) -
            m_cdSIGMA_4 / (3 * m_cdDo3) + m_cdSIGMA_10 / (9 * m_cdDo9));
}

double CHKCalc::HK_CylinderEquation(double L) const {
    // Ratio of m_cdDo to the pore radius: 3 in a pore of width 12 gives x = 0.5, and successive
    // terms are weighted by powers of (1 - x)² = 0.25.
    const double x = m_cdDo / (L / 2);
    const double x4 = Pow(x, 4), x10 = Pow(x, 10), dOneMinus2 = Pow(1 - x, 2);
    double dSum = 0, dPower = 1;
    for (size_t k = 0; k < MAX_SF_COEFF; ++k) {
        const double dTerm =
            dPower * ((21.0 / 32.0) * sm_dAlpha[k] * x10 - sm_dBeta[k] * x4) / static_cast<double>(k + 1);
        dSum += dTerm;
        // Stops once a term no longer matters beside the sum; otherwise the series ends with the
        // coefficient table.
        if (std::fabs(dTerm / dSum) < cdCylSeriesTolerance)
            break;
        dPower *= dOneMinus2;
    }
    return dSum * m_cdCylCoeff;
}

double CHKCalc::HK_SphereEquation(double L) const {
    const double dGap = L - m_cdDo;
    // Here u equals m_cdDo / L: with 3 and 12 the gap is 9, y is 0.75, u is 0.25 and v is 1.75.
    // Both u and v stay above 0 for widths the search allows, so the reciprocal powers below are
    // finite.
    const double y = dGap / L, u = 1 - y, v = 1 + y;
    const double r = m_cdDo / L;
    // Each energy constant is weighted by a density and a spherical area, of radius L for the
    // adsorbent and L - m_cdDo for the adsorptive.
    const double dFront = (m_cdSphereEp1 * m_cdDensityS * cdFourPi * L * L +
                           m_cdSphereEp2 * m_cdDensityA * cdFourPi * dGap * dGap) *
                          cdSphereScale * Pow(L, 3) / (m_cdBathTemp * cdGasConstant * Pow(dGap, 3));
    const double dRepulsive =
        Pow(r, 12) * ((1 / Pow(u, 9) - 1 / Pow(v, 9)) / 90 + (1 / Pow(v, 8) - 1 / Pow(u, 8)) / 80);
    const double dAttractive =
        Pow(r, 6) * ((1 / Pow(u, 3) - 1 / Pow(v, 3)) / 12 + (1 / Pow(v, 2) - 1 / Pow(u, 2)) / 8);
    return dFront * (dRepulsive - dAttractive);
}
