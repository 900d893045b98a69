// Scales are the stored doubles, copied as they stand; do not recompute them.
#include "porometry/cfpunits.h"

namespace {

// Choice numbers of the porometry selections.
enum ECfpChoice : int {
    // Choice numbers join a selection to the units built on it: ceCfpLength_mm (1) stands in the
    // sample dimension selection and in both the length and the area table. Thickness has numbers
    // of its own, so its mm is 5, not 1.
    ceCfpLength_cm = 0,
    ceCfpLength_mm = 1,
    ceCfpLength_in = 2,
    ceCfpThickness_cm = 3,
    ceCfpThickness_um = 4,
    ceCfpThickness_mm = 5,
    ceCfpFlow_slpm = 6,
    ceCfpPressure_psig = 12,
    ceCfpPressure_kPag = 21,
    ceCfpPressure_bar = 36,
};

} // namespace

// Offers mm and in; cm, the internal unit, has a row in the length and area tables but is no
// choice here.
PCUnitSelection UnitSelCfpSampleDimension() {
    static const PCUnitSelection s_pSel =
        CUnitSelection::Create("CfpSampleDimension", {{ceCfpLength_mm, 10223}, {ceCfpLength_in, 10202}});
    return s_pSel;
}

PCUnitSelection UnitSelCfpSampleThickness() {
    // Spelled so: stored selection files and the web application use this name.
    static const PCUnitSelection s_pSel = CUnitSelection::Create(
        "CflSampleThickness", {{ceCfpThickness_um, 10058}, {ceCfpThickness_mm, 10223}});
    return s_pSel;
}

PCUnitSelection UnitSelSLPMFromSCCM() {
    static const PCUnitSelection s_pSel = CUnitSelection::Create("slpm_from_sccm", {{ceCfpFlow_slpm, 25501}});
    return s_pSel;
}

PCUnitSelection UnitSelGaugePressureCfp() {
    static const PCUnitSelection s_pSel = CUnitSelection::Create(
        "GaugePressureCfp",
        {{ceCfpPressure_psig, 10191}, {ceCfpPressure_kPag, 10193}, {ceCfpPressure_bar, 10182}});
    return s_pSel;
}

// Id 25500 is in the porometry string table; 10058 and 10001 of the next two units are not, and
// come from the base library's table.
const CUnits &fcn_UT_SurfaceTension() {
    static const CUnits s_cUnits("UT_SurfaceTension", 25500);
    return s_cUnits;
}

const CUnits &fcn_UT_Microns() {
    static const CUnits s_cUnits("UT_Microns", 10058);
    return s_cUnits;
}

const CUnits &fcn_UT_SCCM() {
    static const CUnits s_cUnits("UT_SCCM", 10001);
    return s_cUnits;
}

const CUnits &fcn_UT_CfpLength() {
    // The selection is fetched within the initialiser, so it is built before the unit that needs
    // it, whichever of the two a caller asks for first.
    static const CUnits s_cUnits("UT_CfpLength", UnitSelCfpSampleDimension(),
                                 {{ceCfpLength_cm, 10196, 1.0, 0.0},
                                  {ceCfpLength_mm, 10223, 10.0, 0.0},
                                  {ceCfpLength_in, 10202, 0.39370078740157477, 0.0}},
                                 false);
    return s_cUnits;
}

// On the same selection as the length, so one choice switches both. The scales are the squares of
// the length scales: 10 gives 100 for mm, and 6.4516 cm² shows as 1 in².
const CUnits &fcn_UT_CfpArea() {
    static const CUnits s_cUnits("UT_CfpArea", UnitSelCfpSampleDimension(),
                                 {{ceCfpLength_cm, 10198, 1.0, 0.0},
                                  {ceCfpLength_mm, 10224, 100.0, 0.0},
                                  {ceCfpLength_in, 10204, 0.15500031000061998, 0.0}},
                                 false);
    return s_cUnits;
}

// For example 0.0125 cm shows as 125 µm or 0.125 mm.
const CUnits &fcn_UT_CfpSampleThickness() {
    static const CUnits s_cUnits("UT_CfpSampleThickness", UnitSelCfpSampleThickness(),
                                 {{ceCfpThickness_cm, 10196, 1.0, 0.0},
                                  {ceCfpThickness_mm, 10223, 10.0, 0.0},
                                  {ceCfpThickness_um, 10058, 10000.0, 0.0}},
                                 false);
    return s_cUnits;
}

const CUnits &fcn_UT_SLPM_FROM_SCCM() {
    // Its one choice is not the selection's, so it always shows slpm.
    static const CUnits s_cUnits("UT_SLPM_FROM_SCCM", UnitSelSLPMFromSCCM(), {{0, 25501, 0.001, 0.0}}, true);
    return s_cUnits;
}

// 10 psig shows as 68.95 kPag or 0.689 bar. The string ids are not those of the selection: psig is
// 10192 here and 10191 there.
const CUnits &fcn_UT_CfpGaugePressurePSIG() {
    static const CUnits s_cUnits("UT_CfpGaugePressurePSIG", UnitSelGaugePressureCfp(),
                                 {{ceCfpPressure_psig, 10192, 1.0, 0.0},
                                  {ceCfpPressure_kPag, 10194, 6.8947332607512255, 0.0},
                                  {ceCfpPressure_bar, 10181, 0.06894733260751225, 0.0}},
                                 false);
    return s_cUnits;
}

// The seconds stay as they are, so the scales must equal those of the gauge pressure: 2 psig/s
// shows as 13.79 kPag/s.
const CUnits &fcn_UT_CfpGaugePressurePSIGPerSec() {
    static const CUnits s_cUnits("UT_CfpGaugePressurePSIGPerSec", UnitSelGaugePressureCfp(),
                                 {{ceCfpPressure_psig, 25502, 1.0, 0.0},
                                  {ceCfpPressure_kPag, 25503, 6.8947332607512255, 0.0},
                                  {ceCfpPressure_bar, 25504, 0.06894733260751225, 0.0}},
                                 false);
    return s_cUnits;
}
