#pragma once
// Catalyst figures from static chemisorption: CActiveSurfaceCalc condenses the metal table of a
// sample into the moles of active metal per gram and the mole-weighted stoichiometry factor,
// cross-sectional area and density, then turns a quantity chemisorbed into the metal
// dispersion, the active surface area per gram of sample and of metal, the volume-to-area ratio
// and two crystallite sizes.
//
// Units: quantity chemisorbed in cm³ STP per gram of sample; molar weights in g/mol; loadings
// in percent of the sample mass; cross-sectional areas in nm²; densities in g/cm³. Results:
// dispersion in percent, areas in m²/g, the ratio and sizes in ångströms. A division by fewer
// than 1e-30 moles of metal or active fraction, or a ratio without a density, gives 0.

#include "base/cstr.h"

#include <cstdint>
#include <vector>

// One row of the metal table; present when dOxideWeight and dPercentOfSampleMass are above 0.
struct SMetalInfo {
    double dOxideWeight = 0;     // molar weight of the oxide as loaded
    double dMetalWeight = 0;     // atomic weight of the metal
    double dFractionReduced = 0; // fraction reduced to the active state; 0: not given
    int32_t iNMetal = 0;         // metal atoms per oxide formula unit
    int32_t iNOxygen = 0;        // oxygen atoms per oxide formula unit
    double dPercentOfSampleMass = 0;
    CStr szMetal;
    double dCSA = 0;       // nm² per surface metal atom
    double dStoFactor = 0; // surface metal atoms per adsorbed molecule
    bool fStoFactorUnknown = false;
    double dDensity = 0; // 0: not given
};

class CActiveSurfaceCalc {
public:
    // A single present metal whose atomic weight is not above 0 counts as no moles of metal.
    explicit CActiveSurfaceCalc(const std::vector<SMetalInfo> &cvMetals);

    double GetDispersion(double dCumulative) const;
    double GetSurfaceAreaSample(double dCumulative) const;
    double GetSurfaceAreaMetal(double dCumulative) const;
    double GetVolumeToAreaRatio(double dCumulative) const;
    double GetHemisphereCrystalliteSize(double dCumulative) const {
        return 6 * GetVolumeToAreaRatio(dCumulative);
    }
    double GetCubicCrystalliteSize(double dCumulative) const { return 5 * GetVolumeToAreaRatio(dCumulative); }

    double GetTotalMetalFraction() const { return m_dTotalActiveFraction; }
    double GetNumMolesMetal() const { return m_dNumMolesMetal; }
    double GetCSArea() const { return m_dCSArea; }
    double GetStoichiometryFactor() const { return m_dStoichiometryFactor; }
    double GetDensity() const { return m_dDensity; }
    // True as well when no metal is present.
    bool AllDensitiesPresent() const { return m_fAllDensitiesPresent; }
    // The present metals whose stoichiometry factor is marked unknown, in table order.
    const std::vector<CStr> &GetStoichiometryErrorMetals() const { return m_aszStoichiometryErrorMetals; }
    const std::vector<CStr> &GetActiveMetalNames() const { return m_vszActiveMetals; }
    bool IsComposite() const { return m_vszActiveMetals.size() > 1; }

private:
    void TakeSingle(const SMetalInfo &crMetal);
    void TakeComposite(const std::vector<const SMetalInfo *> &cvpPresent);

    double m_dNumMolesMetal = 0;       // per gram of sample
    double m_dTotalActiveFraction = 0; // active metal mass per sample mass
    double m_dStoichiometryFactor = 0;
    double m_dCSArea = 0;
    double m_dDensity = 0;
    bool m_fAllDensitiesPresent = true;
    std::vector<CStr> m_vszActiveMetals;
    std::vector<CStr> m_aszStoichiometryErrorMetals;
};
