#include "pycnometry/pycunits.h"

namespace {

// kPa per psi as the base library's pressure units hold it, so that a pressure reads the same in
// every unit of the system.
constexpr double cdKPaPerPsi = 6.8947332607512255;

} // namespace

PCUnitSelection UnitSelGaugePressurePyc() {
    static const PCUnitSelection s_pSel =
        CUnitSelection::Create("GaugePressurePyc", {{ceOrvUnitPSIA, 10051}, {ceOrvUnitKiloPascals, 10074}});
    return s_pSel;
}

const CUnits &fcn_UT_AbsPressurePSIA() {
    static const CUnits s_cUnits(
        "UT_AbsPressurePSIA", UnitSelGaugePressurePyc(),
        {{ceOrvUnitPSIA, 13001, 1.0, 0.0}, {ceOrvUnitKiloPascals, 13002, cdKPaPerPsi, 0.0}}, true);
    return s_cUnits;
}

const CUnits &fcn_UT_GaugePressurePSIG() {
    static const CUnits s_cUnits(
        "UT_GaugePressurePSIG", UnitSelGaugePressurePyc(),
        {{ceOrvUnitPSIA, 13003, 1.0, 0.0}, {ceOrvUnitKiloPascals, 13004, cdKPaPerPsi, 0.0}}, true);
    return s_cUnits;
}
