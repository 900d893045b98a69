/*
 * Walks one isotherm branch downwards in pressure, turns the drops in quantity into pores with a
 * mean diameter and a length, and hands the reported ones to the volume and area distributions.
 * Calculate drives it: check the settings, prepare the points, check the thickness curve, run one
 * of three pore models, then Report. The models fill shared arrays in which interval c lies
 * between boundaries c and c + 1. A length of 0 marks an interval without pore volume, which adds
 * nothing to later film sums. The first refusal sets m_eResult and ends the calculation.
 */
#include "sorption/calcbjh.h"

#include <algorithm>
#include <cmath>

namespace {

// The pore geometry keeps the method's own constants.
constexpr double cdPi = 3.14159265;
constexpr double cdLowestRelPress = 1e-10;
constexpr double cdHighestRelPress = 0.9998;
constexpr double cdTiny = 1e-30;
constexpr double cdExponentLimit = 11.51292;
constexpr double cdNoRelPress = 99999.0;
constexpr double cdSquareAngstromsToCm2 = 1e-16;
constexpr double cdAngstromsToCm = 1e-8;
// What a thickness curve answers where it has no value.
constexpr double cdNoThickness = -1;

// n / d, or 0 where d is 0 or the quotient is not finite: such a step contributes nothing.
double Quotient(double n, double d) {
    if (d == 0)
        return 0;
    const double q = n / d;
    return std::isfinite(q) ? q : 0;
}

} // namespace

CCalcBJH::CCalcBJH()
    : m_ceCorrection(ceStandardBJH), m_cfIsBJH(true), m_cfIsAdsorption(true), m_cdAPF(1), m_cdDCF(1),
      m_cdMaxPoreDiameter(1), m_cdMinPoreDiameter(1), m_cdPoreFraction(1), m_cpThickness(nullptr) {}

CCalcBJH::CCalcBJH(const SInput &crInput)
    : m_ceCorrection(crInput.eCorrection), m_cfIsBJH(crInput.fIsBJH), m_cfIsAdsorption(crInput.fIsAdsorption),
      m_cdAPF(crInput.dAPF), m_cdDCF(crInput.dDCF), m_cdMaxPoreDiameter(crInput.dMaxPoreDiameter),
      m_cdMinPoreDiameter(crInput.dMinPoreDiameter), m_cdPoreFraction(crInput.dPoreFraction),
      m_cpThickness(crInput.pEq), m_cvdFixedPore(crInput.vdFixedPore) {
    Calculate(crInput.vdPress, crInput.vdQuantAds);
}

void CCalcBJH::Calculate(const std::vector<double> &cvdPress, const std::vector<double> &cvdQuantAds) {
    // A curve that cannot answer (a user table of fewer than two rows) is no curve.
    if (!m_cpThickness || !m_cpThickness->OK()) {
        m_eResult = ceNoThicknessFunction;
        return;
    }
    // Written as !(x > 0) so that NaN is refused together with 0 and negative values.
    if (!(m_cdAPF > 0) || !std::isfinite(m_cdAPF)) {
        m_eResult = ceNoAPF;
        return;
    }
    if (!(m_cdDCF > 0) || !std::isfinite(m_cdDCF)) {
        m_eResult = ceNoDCF;
        return;
    }
    // A fraction of -1 would make KelvinRad divide by 0. Dollimore-Heal does not use the fraction,
    // so any value passes there.
    const bool fPoreFractionOK = !m_cfIsBJH || (m_cdPoreFraction > -1 && std::isfinite(m_cdPoreFraction));
    // 65536 points and the closing point added by PrepIsotherm make 65537, hence at most 65535
    // intervals, the largest count that fits in 16 bits.
    if (cvdPress.size() != cvdQuantAds.size() || cvdPress.size() > cuiMaxPoints || !fPoreFractionOK) {
        m_eResult = ceErrBadInput;
        return;
    }
    if (!PrepIsotherm(cvdPress, cvdQuantAds))
        return;
    // Checked on the prepared points, so a closing point at pressure 0 needs a finite thickness
    // too, while dropped points no longer matter.
    const EResult eThicknesses = CheckThicknesses();
    if (eThicknesses != ceSuccess) {
        m_eResult = eThicknesses;
        return;
    }
    const size_t N = m_vdPress.size();
    m_adPoreLen.assign(N, 0);
    m_adAvgDia.assign(N, 0);
    m_adPoreDia.assign(N + 1, 0);
    m_adPoreRelPr.assign(N + 1, 0);
    size_t uiIntervals = 0;
    if (!m_cfIsBJH)
        uiIntervals = DollimoreHeal();
    else if (m_ceCorrection == ceFaasCorrection)
        uiIntervals = FaasBJH();
    else
        uiIntervals = StandardBJH();
    if (uiIntervals == 0) {
        m_eResult = ceNoDiamIntervals;
        return;
    }
    Report(uiIntervals);
}

bool CCalcBJH::PrepIsotherm(const std::vector<double> &cvdPress, const std::vector<double> &cvdQuantAds) {
    if (cvdPress.size() < 2) {
        m_eResult = ceErrFewerThanTwoPoints;
        return false;
    }
    m_vdPress.resize(cvdPress.size());
    std::transform(cvdPress.begin(), cvdPress.end(), m_vdPress.begin(), LimitRelPress);
    m_vdQuantAds = cvdQuantAds;
    // Reversed before the filter runs, because the filter keeps only points that fall in pressure
    // and quantity.
    if (m_cfIsAdsorption)
        InvertAdsPoints();
    PrepDesPoints();
    if (m_vdPress.size() < 2) {
        m_eResult = ceErrFewerThanTwoPointsMeetCriterion;
        return false;
    }
    // The models never turn the last point into a boundary. The added point at 0 takes that place,
    // so the last measured point can still end an interval; a branch that already ends at quantity
    // 0 needs none.
    if (m_vdPress.back() != 0 && m_vdQuantAds.back() != 0) {
        m_vdPress.push_back(0);
        m_vdQuantAds.push_back(0);
    }
    return true;
}

void CCalcBJH::InvertAdsPoints() {
    std::reverse(m_vdPress.begin(), m_vdPress.end());
    std::reverse(m_vdQuantAds.begin(), m_vdQuantAds.end());
}

// A point stays only where both its pressure and its quantity fall below the point before it in
// the input, whether that one stayed or not. Kept points move down in place, never past the
// point the next comparison reads.
void CCalcBJH::PrepDesPoints() {
    size_t uiKept = 1;
    for (size_t i = 1; i < m_vdPress.size(); ++i) {
        // Comparisons with NaN are false, so a NaN after the first point is dropped, and so is the
        // point that follows it.
        if (m_vdPress[i] < m_vdPress[i - 1] && m_vdQuantAds[i] < m_vdQuantAds[i - 1]) {
            m_vdPress[uiKept] = m_vdPress[i];
            m_vdQuantAds[uiKept] = m_vdQuantAds[i];
            ++uiKept;
        }
    }
    m_vdPress.resize(uiKept);
    m_vdQuantAds.resize(uiKept);
}

// A curve with a value at none of the points answers no more than one without rows. A curve that
// lacks a value at some points only (a user table not covering the branch) gives a film of -1 there.
CCalcBJH::EResult CCalcBJH::CheckThicknesses() const {
    bool fAnyValue = false;
    for (double p : m_vdPress) {
        const double t = T(p);
        if (!std::isfinite(t))
            return ceErrBadInput;
        fAnyValue = fAnyValue || t != cdNoThickness;
    }
    return fAnyValue ? ceSuccess : ceNoThicknessFunction;
}

// The upper limit keeps ln p away from 0: at 0.9998 it is about -0.0002, so -APF / ln p stops near
// 5000 × APF.
double CCalcBJH::LimitRelPress(double p) {
    if (p < cdLowestRelPress)
        return cdLowestRelPress;
    return p > cdHighestRelPress ? cdHighestRelPress : p;
}

double CCalcBJH::KelvinRad(double p) const {
    if (p < cdTiny)
        return 0;
    // At p = 0.5 with APF 9.53 this is 9.53 / 0.693 = 13.75 Å; the logarithm is negative below 1,
    // hence the minus sign.
    double r = -m_cdAPF / std::log(p);
    if (m_cfIsBJH) {
        r /= m_cdPoreFraction + 1;
        if (m_ceCorrection == ceKrukJaroniecCorrection)
            r += 3;
    }
    return r;
}

double CCalcBJH::WgtAvgRelPress(double D) const {
    // Undoes KelvinRad in reverse order: its 3 Å on the radius are 6 Å on the diameter and come
    // off first, then the division by fraction + 1 is reversed. For plain pores with APF 9.53, D =
    // 27.5 Å gives exp(-19.06 / 27.5) = 0.5 again.
    if (m_cfIsBJH)
        D = (m_ceCorrection == ceKrukJaroniecCorrection ? D - 6 : D) * (m_cdPoreFraction + 1);
    if (D < cdTiny)
        return cdHighestRelPress;
    const double x = -2 * m_cdAPF / D;
    return x >= cdExponentLimit ? cdNoRelPress : std::exp(x);
}

double CCalcBJH::WgtAvgCapDiam(double r1, double r2) {
    // Equal radii r give 2r. Radii 30 and 20 Å give 60000 / 1300 = 46.2 Å, below the plain mean of
    // 50, as the smaller radius weighs more.
    const double s = r1 * r1 + r2 * r2;
    return s < cdTiny ? 0 : 2 * r1 * r2 * (r1 + r2) / s;
}

double CCalcBJH::XSectAreaCapl(double D) { return cdPi * (D / 2) * (D / 2) * cdSquareAngstromsToCm2; }

double CCalcBJH::XSectAreaAnnl(double D, double dDelta) {
    return cdPi * ((D / 2 + dDelta) * (D / 2 + dDelta) - (D / 2) * (D / 2)) * cdSquareAngstromsToCm2;
}

double CCalcBJH::IncrPoreVol(double L, double D) {
    return L * cdPi * (D / 2) * (D / 2) * cdSquareAngstromsToCm2;
}

double CCalcBJH::IncrSurfArea(double L, double D) { return L * cdPi * 0.01 * D * 1e-10; }

double CCalcBJH::GetSinglePointPoreWidth(double dPress, double dAPF, const CThicknessFunction &crThickness) {
    // Applies neither the pore fraction nor the 3 Å shift of KelvinRad and does not clamp, so
    // dPress must lie strictly between 0 and 1.
    return 2 * (-dAPF / std::log(dPress) + crThickness.EvalAt(dPress));
}

void CCalcBJH::SetInterval(size_t c, double dLength, double dAvgDia) {
    const bool fFinite = std::isfinite(dAvgDia);
    // The midpoint keeps the diameter usable for the range search in Report, while the length of 0
    // below keeps the interval out of volumes and areas.
    m_adAvgDia[c] = fFinite ? dAvgDia : (m_adPoreDia[c] + m_adPoreDia[c + 1]) / 2;
    m_adPoreLen[c] = fFinite && std::isfinite(dLength) ? dLength : 0;
}

// Every pair of neighbouring points makes an interval; its pore volume follows from the
// desorbed volume less the film thinning on the area and length of the pores emptied before.
size_t CCalcBJH::DollimoreHeal() {
    const size_t N = m_vdPress.size();
    double rPrev = KelvinRad(m_vdPress[0]), tPrev = T(m_vdPress[0]);
    m_adPoreDia[0] = 2 * (rPrev + tPrev);
    m_adPoreRelPr[0] = m_vdPress[0];
    double dSumArea = 0, dSumLength = 0;
    // Stops one short of the last point, which only closes the branch.
    for (size_t k = 1; k + 1 < N; ++k) {
        const double r = KelvinRad(m_vdPress[k]), t = T(m_vdPress[k]);
        m_adPoreDia[k] = 2 * (r + t);
        m_adPoreRelPr[k] = m_vdPress[k];
        const double dAvgDia = (m_adPoreDia[k - 1] + m_adPoreDia[k]) / 2;
        const double dDeltaT = tPrev - t;
        const double dAvgRad = (rPrev + r) / 2;
        const double dDeltaV = (m_vdQuantAds[k - 1] - m_vdQuantAds[k]) * m_cdDCF;
        // Ratio of mean pore radius to mean core radius plus thinning; its square scales core
        // volume to pore volume. A pore radius of 30 Å, a core radius of 22 and a thinning of 0.5
        // give 30 / 22.5 = 1.33, squared 1.78.
        const double R = Quotient(dAvgDia / 2, dAvgRad + dDeltaT);
        // The difference dAvgDia / 2 - dAvgRad is the mean film thickness. Its term reduces the
        // wall area to that of the narrower film surface, and the factors of 1e-8 bring ångströms
        // to the centimetres of the two sums.
        const double V =
            R * R *
            (dDeltaV - dDeltaT * cdAngstromsToCm *
                           (dSumArea - 2 * cdPi * (dAvgDia / 2 - dAvgRad) * cdAngstromsToCm * dSumLength));
        double A = 0, L = 0;
        // A step that thinning alone explains still makes an interval, with length 0, so this
        // method yields one interval per step, unlike the two BJH methods.
        if (V > 0) {
            A = Quotient(4 * V, dAvgDia * cdAngstromsToCm);
            L = Quotient(A, cdPi * dAvgDia * cdAngstromsToCm);
        }
        SetInterval(k - 1, L, dAvgDia);
        // Tests the stored length and not L, so an interval that SetInterval refused cannot spoil
        // the sums for the following steps.
        if (m_adPoreLen[k - 1] != 0) {
            dSumArea += A;
            dSumLength += L;
        }
        rPrev = r;
        tPrev = t;
    }
    return N > 2 ? N - 2 : 0;
}

// A step whose core volume comes out negative makes no interval: the next one spans from the
// last point that ended an interval.
size_t CCalcBJH::StandardBJH() {
    const size_t N = m_vdPress.size();
    m_adPoreDia[0] = 2 * (KelvinRad(m_vdPress[0]) + T(m_vdPress[0]));
    m_adPoreRelPr[0] = m_vdPress[0];
    // s is the point that ended the last interval and C the number of intervals so far; they part
    // company as soon as a step is skipped.
    size_t s = 0, C = 0;
    for (size_t k = 1; k + 1 < N; ++k) {
        const double tk = T(m_vdPress[k]), ts = T(m_vdPress[s]);
        double dFilm = 0;
        // Adds up the liquid released by earlier pores as their film thins from ts to tk. A pore
        // of 80 Å with films of 10 and then 9 Å has a core growing from 60 to 62 Å, which frees π
        // (31² - 30²) = 192 Å² per unit of length.
        for (size_t j = 0; j < C; ++j)
            if (m_adPoreLen[j] != 0)
                dFilm += m_adPoreLen[j] *
                         (XSectAreaCapl(m_adAvgDia[j] - 2 * tk) - XSectAreaCapl(m_adAvgDia[j] - 2 * ts));
        const double dCore = (m_vdQuantAds[s] - m_vdQuantAds[k]) * m_cdDCF - dFilm;
        // Because s stays put, the volume of a skipped step is counted again in the next
        // difference and is not lost. A core volume of exactly 0 still makes an interval, with
        // length 0.
        if (dCore < 0)
            continue;
        const double rk = KelvinRad(m_vdPress[k]);
        m_adPoreDia[C + 1] = 2 * (rk + tk);
        m_adPoreRelPr[C + 1] = m_vdPress[k];
        const double dCapDia = WgtAvgCapDiam(KelvinRad(m_vdPress[s]), rk);
        // The film is taken at the pressure where the mean core empties, and is added on both
        // sides of that core to give the pore diameter.
        const double dAvgT = T(WgtAvgRelPress(dCapDia));
        SetInterval(C, Quotient(dCore, XSectAreaCapl(dCapDia)), dCapDia + 2 * dAvgT);
        ++C;
        s = k;
    }
    return C;
}

// Boundaries are Kelvin diameters of the cores; the film left on the walls of the pores opened
// before thins at every step and widens them, and a step whose desorbed volume the thinning
// alone explains makes no interval.
size_t CCalcBJH::FaasBJH() {
    const size_t N = m_vdPress.size();
    m_adPoreDia[0] = 2 * KelvinRad(m_vdPress[0]);
    m_adPoreRelPr[0] = m_vdPress[0];
    size_t C = 0;
    for (size_t i = 0; i + 1 < N; ++i) {
        double dDeltaT = T(m_vdPress[i]) - T(m_vdPress[i + 1]);
        const double dDeltaV = (m_vdQuantAds[i] - m_vdQuantAds[i + 1]) * m_cdDCF;
        // The final step leads to the closing point, which may not become a boundary; it still
        // thins the film and widens the pores found so far.
        const bool fMayOpen = i + 2 < N;
        bool fNew = false;
        double dCore = 0;
        // No pores are open yet, so there is no film to subtract and the whole desorbed volume
        // comes from cores.
        if (C == 0) {
            fNew = dDeltaV > 0 && fMayOpen;
            dCore = dDeltaV;
        } else {
            double dFilm = 0, dSumArea = 0;
            for (size_t j = 0; j < C; ++j) {
                if (m_adPoreLen[j] == 0)
                    continue;
                // The diameters here are the cores as widened up to point i, so the annulus around
                // them is the film lost in this step.
                dFilm += m_adPoreLen[j] * XSectAreaAnnl(m_adAvgDia[j], dDeltaT);
                // Wall area in m²/g: ångströms times 1e-10 and centimetres times 1e-2 give the
                // factor 1e-12.
                dSumArea += m_adAvgDia[j] * m_adPoreLen[j] * cdPi * 1e-12;
            }
            if (dFilm < dDeltaV) {
                fNew = fMayOpen;
                dCore = dDeltaV - dFilm;
            } else if (dSumArea != 0) {
                // The thinning that releases exactly the desorbed volume.
                const double dThinning = dDeltaV * 1e-6 / (dSumArea * 1e-10);
                // For example, 0.001 cm³/g desorbed from 10 m²/g of wall is a layer of 1 Å. This
                // replaces the thinning from the curve when the pores are widened below.
                if (std::isfinite(dThinning))
                    dDeltaT = dThinning;
            }
        }
        if (fNew) {
            const double ri = KelvinRad(m_vdPress[i]), rNext = KelvinRad(m_vdPress[i + 1]);
            m_adPoreDia[C + 1] = 2 * rNext;
            m_adPoreRelPr[C + 1] = m_vdPress[i + 1];
            const double dCapDia = WgtAvgCapDiam(ri, rNext);
            // Film that the new pores themselves lose between the emptying of their mean core and
            // the end of the step.
            const double dDelta = T(WgtAvgRelPress(dCapDia)) - T(m_vdPress[i + 1]);
            // The new pores release their core and that annulus together, so the length is the
            // volume divided by both cross-sections. The stored diameter already includes this
            // thinning.
            SetInterval(C, Quotient(dCore, XSectAreaCapl(dCapDia) + XSectAreaAnnl(dCapDia, dDelta)),
                        dCapDia + 2 * dDelta);
        }
        // Runs after the film sums, which need the diameters from the start of the step, and
        // before C grows, so that a new interval is not widened twice.
        for (size_t j = 0; j < C; ++j) {
            m_adAvgDia[j] += 2 * dDeltaT;
            m_adPoreDia[j] += 2 * dDeltaT;
        }
        // C intervals have C + 1 boundaries. This one is the last of the old intervals and also
        // the upper boundary of a new one.
        m_adPoreDia[C] += 2 * dDeltaT;
        C += fNew ? 1 : 0;
    }
    return C;
}

void CCalcBJH::Report(size_t uiIntervals) {
    m_uiTot = static_cast<uint16_t>(uiIntervals);
    size_t uiFirst = 0;
    // Mean diameters are expected from largest to smallest. The negated comparison also passes
    // over a NaN, so a limit that is NaN selects nothing.
    while (uiFirst < uiIntervals && !(m_adAvgDia[uiFirst] <= m_cdMaxPoreDiameter))
        ++uiFirst;
    if (uiFirst == uiIntervals) {
        m_eResult = cePoreDimRangeTooNarrow;
        return;
    }
    // Searched from the smallest pores up, never down to the first interval.
    size_t uiLast = uiIntervals - 1;
    while (uiLast > 0 && uiLast >= uiFirst && !(m_adAvgDia[uiLast] >= m_cdMinPoreDiameter))
        --uiLast;
    m_uiFirst = static_cast<uint16_t>(uiFirst);
    // An uiLast of 0 counts as nothing found, so a result needs at least two intervals even when
    // the first one lies in the range.
    if (uiLast == 0 || uiLast < uiFirst) {
        m_uiRpt = 0;
        m_uiEnd = m_uiFirst;
        m_eResult = cePoreDimRangeTooNarrow;
        return;
    }
    // Mean diameters 500, 200, 80 and 30 Å with limits 300 and 50 give uiFirst 1 and uiLast 2, so
    // the end is 3 and two intervals are reported.
    m_uiEnd = static_cast<uint16_t>(uiLast + 1);
    m_uiRpt = static_cast<uint16_t>(m_uiEnd - m_uiFirst);

    CNumVector<double> vdVol(m_uiRpt), vdArea(m_uiRpt);
    // The totals leave their initial -1 only here, so a refused calculation still shows -1.
    m_dTotalPoreVol = 0;
    m_dTotalSurfArea = 0;
    for (size_t i = 0; i < m_uiRpt; ++i) {
        const size_t c = m_uiFirst + i;
        // A reference, so that clearing an overflowing interval below also changes what
        // GetPoreLengths returns and lengths, volumes and areas agree.
        double &rL = m_adPoreLen[c];
        vdVol[i] = rL == 0 ? 0 : IncrPoreVol(rL, m_adAvgDia[c]);
        vdArea[i] = rL == 0 ? 0 : IncrSurfArea(rL, m_adAvgDia[c]);
        if (!std::isfinite(vdVol[i]) || !std::isfinite(vdArea[i])) {
            rL = 0;
            vdVol[i] = 0;
            vdArea[i] = 0;
        }
        m_dTotalPoreVol += vdVol[i];
        m_dTotalSurfArea += vdArea[i];
    }
    // Two intervals need three boundaries, starting at the upper one of the first reported
    // interval; both distributions share them.
    const CNumVector<double> vdBounds(m_uiRpt + 1, m_adPoreDia.data() + m_uiFirst);
    m_VolDist.Set(vdBounds, vdVol);
    m_AreaDist.Set(vdBounds, vdArea);
    m_eResult = ceSuccess;
}

// Like the three getters below, it replaces the caller's vector, with an empty one after a
// failure, so no earlier contents remain.
void CCalcBJH::GetPoreDiameters(CNumVector<double> &rvPoreDiam) const {
    rvPoreDiam =
        OK() ? CNumVector<double>(m_uiRpt + 1, m_adPoreDia.data() + m_uiFirst) : CNumVector<double>();
}

void CCalcBJH::GetPoreRelativePressures(CNumVector<double> &rvRelP) const {
    rvRelP = OK() ? CNumVector<double>(m_uiRpt + 1, m_adPoreRelPr.data() + m_uiFirst) : CNumVector<double>();
}

void CCalcBJH::GetAverageDiameters(CNumVector<double> &rvAvgDiam) const {
    rvAvgDiam = OK() ? CNumVector<double>(m_uiRpt, m_adAvgDia.data() + m_uiFirst) : CNumVector<double>();
}

void CCalcBJH::GetPoreLengths(CNumVector<double> &rvLength) const {
    rvLength = OK() ? CNumVector<double>(m_uiRpt, m_adPoreLen.data() + m_uiFirst) : CNumVector<double>();
}
