/*
 * Condenses the rows of a metal table into one set of totals and averages at construction, then
 * scales a quantity chemisorbed by them on request. The constructor filters the rows and hands a
 * lone present metal to TakeSingle, several to TakeComposite; with none, the figures keep their
 * zero defaults. The getters only read these figures, so they can be called in any order.
 */
#include "sorption/activesurfacecalc.h"

#include "sorption/gasconstants.h"

namespace {

constexpr double cdTiny = 1e-30;

bool Present(const SMetalInfo &crMetal) {
    return crMetal.dOxideWeight > 0 && crMetal.dPercentOfSampleMass > 0;
}

} // namespace

CActiveSurfaceCalc::CActiveSurfaceCalc(const std::vector<SMetalInfo> &cvMetals) {
    std::vector<const SMetalInfo *> vpPresent;
    for (const SMetalInfo &r : cvMetals) {
        if (!Present(r))
            continue;
        // These pointers lead into the caller's vector, so they must not outlive the constructor;
        // the names are copied into members.
        vpPresent.push_back(&r);
        m_vszActiveMetals.push_back(r.szMetal);
        if (r.fStoFactorUnknown)
            m_aszStoichiometryErrorMetals.push_back(r.szMetal);
        if (r.dDensity == 0)
            m_fAllDensitiesPresent = false;
    }
    if (vpPresent.size() == 1)
        TakeSingle(*vpPresent.front());
    else if (vpPresent.size() > 1)
        TakeComposite(vpPresent);
}

void CActiveSurfaceCalc::TakeSingle(const SMetalInfo &r) {
    m_dStoichiometryFactor = r.dStoFactor;
    m_dCSArea = r.dCSA;
    m_dDensity = r.dDensity;
    double a = r.dPercentOfSampleMass;
    // A 0 in either value leaves the loading whole: 2 % loaded with 0.5 reduced gives an active
    // fraction of 0.01, without a reduced fraction 0.02.
    if (r.dFractionReduced != 0 && r.iNMetal != 0)
        a *= r.dFractionReduced;
    m_dTotalActiveFraction = a / 100;
    m_dNumMolesMetal = r.dMetalWeight > 0 ? (a / 100) / r.dMetalWeight : 0.0;
}

void CActiveSurfaceCalc::TakeComposite(const std::vector<const SMetalInfo *> &cvpPresent) {
    double dDensitySum = 0, dCSASum = 0, dStoSum = 0;
    for (const SMetalInfo *p : cvpPresent) {
        double f = p->dFractionReduced;
        int32_t n = p->iNMetal;
        // Without a reduced fraction the metal counts whole, by its oxygen atoms.
        if (f == 0) {
            f = 1;
            n = p->iNOxygen;
        }
        // For 5 % loaded, f = 0.8, n = 2 and an oxide weight of 100, c is 0.04 g and m is 0.0008
        // mol per gram of sample.
        const double c = p->dPercentOfSampleMass * 0.01 * f;
        const double m = n * c / p->dOxideWeight;
        m_dTotalActiveFraction += c;
        m_dNumMolesMetal += m;
        dDensitySum += p->dDensity * m;
        dCSASum += p->dCSA * m;
        dStoSum += p->dStoFactor * m;
    }
    // The sums are weighted by moles, so dividing by the total moles makes them averages.
    if (m_dNumMolesMetal > cdTiny) {
        m_dStoichiometryFactor = dStoSum / m_dNumMolesMetal;
        m_dCSArea = dCSASum / m_dNumMolesMetal;
        m_dDensity = dDensitySum / m_dNumMolesMetal;
    }
}

double CActiveSurfaceCalc::GetDispersion(double dCumulative) const {
    if (m_dNumMolesMetal < cdTiny)
        return 0.0;
    return dCumulative * m_dStoichiometryFactor / NGas::cdMolarVolume * 100 / m_dNumMolesMetal;
}

double CActiveSurfaceCalc::GetSurfaceAreaSample(double dCumulative) const {
    // 1 m² is 1e18 nm², the unit of the cross-sectional area.
    return dCumulative * m_dStoichiometryFactor / NGas::cdMolarVolume * NGas::cdAvogadro * m_dCSArea / 1e18;
}

double CActiveSurfaceCalc::GetSurfaceAreaMetal(double dCumulative) const {
    if (m_dTotalActiveFraction < cdTiny)
        return 0.0;
    return GetSurfaceAreaSample(dCumulative) / m_dTotalActiveFraction;
}

double CActiveSurfaceCalc::GetVolumeToAreaRatio(double dCumulative) const {
    const double A = GetSurfaceAreaMetal(dCumulative);
    if (A == 0 || m_dDensity == 0)
        return 0.0;
    // Density times 1e6 is in g/m³ and 1e10 turns metres into ångströms: density 10 and 100 m²/g
    // give 10.
    return 1e10 / (m_dDensity * 1e6 * A);
}
