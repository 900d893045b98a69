#pragma once
// The porometry units and unit selections. Each function builds its object on the first call and
// returns the same process-wide object ever after. Internal units: cm for lengths and thickness,
// cm² for areas, sccm (cm³/min) for flow, psig for pressure.

#include "base/units.h"

// Selections.
PCUnitSelection UnitSelCfpSampleDimension();
PCUnitSelection UnitSelCfpSampleThickness();
PCUnitSelection UnitSelSLPMFromSCCM();
PCUnitSelection UnitSelGaugePressureCfp();

// Fixed units.
const CUnits &fcn_UT_SurfaceTension();
const CUnits &fcn_UT_Microns();
const CUnits &fcn_UT_SCCM();

// Units on a selection.
const CUnits &fcn_UT_CfpLength();
const CUnits &fcn_UT_CfpArea();
const CUnits &fcn_UT_CfpSampleThickness();
const CUnits &fcn_UT_SLPM_FROM_SCCM();
const CUnits &fcn_UT_CfpGaugePressurePSIG();
const CUnits &fcn_UT_CfpGaugePressurePSIGPerSec();
