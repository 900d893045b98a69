#pragma once
// The pycnometry units and their unit selection. Each function builds its object on the first call
// and returns the same process-wide object ever after, so other libraries may call them while they
// are being loaded. Internal units: psia for absolute and psig for gauge pressures. The
// selection's choice is per process: a forked child starts with its parent's and then follows the
// unit-selection updates it receives itself.

#include "base/units.h"

// Pressures in psi or kPa; absolute and gauge pressures follow the one choice.
PCUnitSelection UnitSelGaugePressurePyc();

const CUnits &fcn_UT_AbsPressurePSIA();
const CUnits &fcn_UT_GaugePressurePSIG();
