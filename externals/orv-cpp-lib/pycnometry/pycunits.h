#pragma once
// The pycnometry units and their unit selections. Each function builds its object on the first
// call and returns the same process-wide object ever after, so other libraries may call them while
// they are being loaded. The selections' choices are per process: a forked child starts with its
// parent's and then follows the unit-selection updates it receives itself.

#include "base/units.h"

// Pressures in psi (ceOrvUnitPSIA) or kPa (ceOrvUnitKiloPascals); absolute and gauge pressures and
// the equilibration rate follow the one choice.
PCUnitSelection UnitSelGaugePressurePyc();
// Cell sizes in cm (ceOrvUnitLength_cm) or in (ceOrvUnitLength_in).
PCUnitSelection UnitSelLengthPyc_cm();

// Internal units: psia, psig, psi/min, cm; "UT_ThermalExpansionPyc" is per degree C, fixed.
const CUnits &fcn_UT_AbsPressurePSIA();
const CUnits &fcn_UT_GaugePressurePSIG();
const CUnits &fcn_UT_EquilRatePyc();
const CUnits &fcn_UT_LengthPyc_cm();
const CUnits &fcn_UT_ThermalExpansionPyc();
