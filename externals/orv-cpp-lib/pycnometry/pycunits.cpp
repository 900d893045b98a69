/*
 * Defines the units as tables of label id, factor and offset relative to an internal unit, and
 * ties the switchable ones to a selection. Units that share a selection change together.
 */
#include "pycnometry/pycunits.h"

namespace {

// kPa per psi as the base library's pressure units hold it, so that a pressure reads the same in
// every unit of the system.
constexpr double cdKPaPerPsi = 6.8947332607512255;
// Inches per centimetre, so 2.54 cm shows as 1 in.
constexpr double cdInchPerCm = 1 / 2.54;

} // namespace

// The static local is built once, even when several threads make the first call.
PCUnitSelection UnitSelGaugePressurePyc() {
    static const PCUnitSelection s_pSel =
        CUnitSelection::Create("GaugePressurePyc", {{ceOrvUnitPSIA, 10051}, {ceOrvUnitKiloPascals, 10074}});
    return s_pSel;
}

PCUnitSelection UnitSelLengthPyc_cm() {
    static const PCUnitSelection s_pSel =
        CUnitSelection::Create("LengthPyc_cm", {{ceOrvUnitLength_cm, 10195}, {ceOrvUnitLength_in, 10201}});
    return s_pSel;
}

// The factor multiplies the internal psi value: 14.7 psia becomes about 101.35 kPa.
const CUnits &fcn_UT_AbsPressurePSIA() {
    static const CUnits s_cUnits(
        "UT_AbsPressurePSIA", UnitSelGaugePressurePyc(),
        {{ceOrvUnitPSIA, 13001, 1.0, 0.0}, {ceOrvUnitKiloPascals, 13002, cdKPaPerPsi, 0.0}}, true);
    return s_cUnits;
}

// The offset is 0 because both labels are gauge readings; no atmospheric pressure is added.
const CUnits &fcn_UT_GaugePressurePSIG() {
    static const CUnits s_cUnits(
        "UT_GaugePressurePSIG", UnitSelGaugePressurePyc(),
        {{ceOrvUnitPSIA, 13003, 1.0, 0.0}, {ceOrvUnitKiloPascals, 13004, cdKPaPerPsi, 0.0}}, true);
    return s_cUnits;
}

// The time base is the minute in both choices, so the pressure factor alone converts the rate.
const CUnits &fcn_UT_EquilRatePyc() {
    static const CUnits s_cUnits(
        "UT_EquilRatePyc", UnitSelGaugePressurePyc(),
        {{ceOrvUnitPSIA, 13005, 1.0, 0.0}, {ceOrvUnitKiloPascals, 13006, cdKPaPerPsi, 0.0}}, true);
    return s_cUnits;
}

const CUnits &fcn_UT_LengthPyc_cm() {
    static const CUnits s_cUnits(
        "UT_LengthPyc_cm", UnitSelLengthPyc_cm(),
        {{ceOrvUnitLength_cm, 13007, 1.0, 0.0}, {ceOrvUnitLength_in, 13008, cdInchPerCm, 0.0}}, true);
    return s_cUnits;
}

const CUnits &fcn_UT_ThermalExpansionPyc() {
    static const CUnits s_cUnits("UT_ThermalExpansionPyc", 13009);
    return s_cUnits;
}
