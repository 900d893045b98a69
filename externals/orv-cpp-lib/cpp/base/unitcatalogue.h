/*
 * Declares accessor functions for shared unit selections and for the units that convert and label
 * quantities. A caller takes a unit here, shows values through CUnits, and steers the choice in
 * force through the selection that the unit stands on. Because repeated calls return the same
 * object, the result and its copies compare equal under CUnits::operator==, which compares
 * simple-unit addresses, not names or scales. Building on first call also frees callers from
 * static initialisation order. A simple unit is registered when it is built, so
 * CUnits::GlobalToJson lists a catalogue unit only once its function has been called.
 */
#pragma once
// The unit catalogue: the base library's unit selections and units. Each function builds its
// object on the first call and returns the same process-wide object ever after; a unit's
// selection is built before the unit.

#include "base/units.h"

// Selections.
PCUnitSelection UnitSelSmallLength();
// A selection also serves as a key of CUnits::CSelectionMap: an entry of selection and choice id
// makes ConvertFromInternal and ConvertToInternal use that choice while the selection's own
// current choice stays as it is. The key has to be the same selection object that the unit holds,
// or the entry has no effect on that unit.
PCUnitSelection UnitSelCircleArea();
PCUnitSelection UnitSelRelationValue();
PCUnitSelection UnitSelCumulative();
PCUnitSelection UnitSelPressure();
PCUnitSelection UnitSelGaugePressure();
PCUnitSelection UnitSelPressureRate();
PCUnitSelection UnitSelViscosity();
PCUnitSelection UnitSelGasAmountAdsorbed();
PCUnitSelection UnitSelBJHPoreDim();
PCUnitSelection UnitSelGasPressure();
PCUnitSelection UnitSelGasPressureFlowChem();
PCUnitSelection UnitSelGasPressureSym();
PCUnitSelection UnitSelAbsTemp();
PCUnitSelection UnitSelAbsAnlTemp();
PCUnitSelection UnitSelLengthVolume();
PCUnitSelection UnitSelVolumeAbsolute();
PCUnitSelection UnitSelVolumeSpecific();
PCUnitSelection UnitSelLength_cm();
PCUnitSelection UnitSelArea_cm();
PCUnitSelection UnitSelVolume_cm();
PCUnitSelection UnitSelForce();
PCUnitSelection UnitSelHeight();
PCUnitSelection UnitSelIntrusion();

// Units on a selection.
const CUnits& fcn_UT_SmallLength();
// Joining these references with operator| builds a new list and leaves the shared units unchanged.
// Values then run through the simple units in order, so a choice with scale 2 joined to one with
// scale 5 multiplies by 10 when both offsets are 0.
const CUnits& fcn_UT_SmallLength_Sqr();
const CUnits& fcn_UT_SmallLength_Inv();
const CUnits& fcn_UT_DifferentialVolume();
const CUnits& fcn_UT_DifferentialArea();
const CUnits& fcn_UT_CircleArea();
const CUnits& fcn_UT_CircleArea_Inv();
const CUnits& fcn_UT_RelationValue();
const CUnits& fcn_UT_Cumulative();
const CUnits& fcn_UT_Cumulative_Std();
const CUnits& fcn_UT_Cumulative_Sieve();
// Units that hold the same selection switch together, since each looks up the current choice again
// on every call. Text or display values a caller has stored go stale when that choice changes.
const CUnits& fcn_UT_Pressure();
const CUnits& fcn_UT_Pressure_Inv();
const CUnits& fcn_UT_Pressure_Inv_Sqr();
const CUnits& fcn_UT_PercentPerPSIG();
const CUnits& fcn_UT_GaugePressure();
const CUnits& fcn_UT_PressureRate();
const CUnits& fcn_UT_Viscosity();
const CUnits& fcn_UT_GasAmountAdsorbed();
const CUnits& fcn_UT_GasLogAmountAdsorbed();
const CUnits& fcn_UT_GasAmountAdsorbedAbs();
const CUnits& fcn_UT_GasAmountAdsorbedInv();
const CUnits& fcn_UT_GasAmountPerMin();
const CUnits& fcn_UT_BJHPoreDim();
const CUnits& fcn_UT_BJHPoreDim_Inv();
const CUnits& fcn_UT_GasPressure();
const CUnits& fcn_UT_GasLnPressure();
const CUnits& fcn_UT_GasSqrtPressure();
const CUnits& fcn_UT_GasPressureInv();
const CUnits& fcn_UT_GasLogPressure();
const CUnits& fcn_UT_GasPressureRate();
const CUnits& fcn_UT_GasPressureRateMin();
const CUnits& fcn_UT_GasOutgasRate();
const CUnits& fcn_UT_GasVacLevel();
const CUnits& fcn_UT_GasPressureFlowChem();
const CUnits& fcn_UT_GasPressureSym();
const CUnits& fcn_UT_RelativePressure();
const CUnits& fcn_UT_InvRelativePressure();
const CUnits& fcn_UT_GasPo();
const CUnits& fcn_UT_GasPressureInvSym();
const CUnits& fcn_UT_AbsTemp();
const CUnits& fcn_UT_AbsTempRate();
const CUnits& fcn_UT_AbsTempInternalC();
const CUnits& fcn_UT_RelTemp();
const CUnits& fcn_UT_AbsAnlTemp();
const CUnits& fcn_UT_LengthVolume();
const CUnits& fcn_UT_VolumeAbsolute();
const CUnits& fcn_UT_VolumeSpecific();
const CUnits& fcn_UT_Length_cm();
const CUnits& fcn_UT_Area_cm();
const CUnits& fcn_UT_Volume_cm();
const CUnits& fcn_UT_Force();
const CUnits& fcn_UT_Height();
const CUnits& fcn_UT_Height_Sqr();
const CUnits& fcn_UT_Intrusion();
const CUnits& fcn_UT_IntrusionSpecific();
const CUnits& fcn_UT_IntrusionEquil();

// Fixed units.
const CUnits& fcn_UT_InvalidUnits();
// A unit made with the name-and-label constructor of CUnits holds no selection, so a selection map
// has no effect on it and values pass through unchanged.
const CUnits& fcn_UT_Weight();
const CUnits& fcn_UT_Volume();
const CUnits& fcn_UT_Volume_STP();
const CUnits& fcn_UT_Energy();
const CUnits& fcn_UT_SurfaceArea();
const CUnits& fcn_UT_Area();
const CUnits& fcn_UT_Mass();
const CUnits& fcn_UT_Temperature();
const CUnits& fcn_UT_Time_Hours();
const CUnits& fcn_UT_Time_Minutes();
const CUnits& fcn_UT_Time_Seconds();
const CUnits& fcn_UT_Time_MicroSeconds();
const CUnits& fcn_UT_freeSpaceVolume();
const CUnits& fcn_UT_Density();
const CUnits& fcn_UT_Conductivity();
const CUnits& fcn_UT_Percentage();
const CUnits& fcn_UT_MolarEnergy();
const CUnits& fcn_UT_GasFlowRate();
const CUnits& fcn_UT_TubeDiameter();
const CUnits& fcn_UT_AtomicArea();
const CUnits& fcn_UT_GraphicSize();
const CUnits& fcn_UT_PercentPerMin();
const CUnits& fcn_UT_PercentPerMinSquared();
const CUnits& fcn_UT_PercentFullScale();
const CUnits& fcn_UT_PercentFullScalePerMin();
const CUnits& fcn_UT_PercentPerMicrometer();
const CUnits& fcn_UT_Current();
