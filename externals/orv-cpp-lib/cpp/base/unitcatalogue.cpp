// Scales and offsets are the stored doubles, copied as they stand; do not recompute them.
#include "base/unitcatalogue.h"

// The selection is built on the first call and shared by the later ones. C++ initialises a
// function-local static once, even when several threads call, and the unit tables below call this
// from their own initialisers, so no start-up order has to be arranged.
PCUnitSelection UnitSelSmallLength() {
    // Each pair joins a unit enumerator with an id. The ids differ from those the unit tables give
    // the same unit: angstroms have 10006 here but 10005 in UT_SmallLength.
    static const PCUnitSelection s_pSel = CUnitSelection::Create(
        "Length", {{ceOrvUnitAngstroms, 10006}, {ceOrvUnitNanometers, 10003}, {ceOrvUnitMicrometers, 10057}});
    return s_pSel;
}

// The stored name is Poresize, not the name in the function. Both ids return in UnitSelBJHPoreDim,
// there with other enumerators for radius and diameter.
PCUnitSelection UnitSelCircleArea() {
    static const PCUnitSelection s_pSel =
        CUnitSelection::Create("Poresize", {{ceOrvUnitDiameter, 10009}, {ceOrvUnitRadius, 10011}});
    return s_pSel;
}

// Holds only the choice between fraction and percent; the factor of 100 between them is kept in
// fcn_UT_RelationValue.
PCUnitSelection UnitSelRelationValue() {
    static const PCUnitSelection s_pSel =
        CUnitSelection::Create("Relation", {{ceOrvUnitFraction, 10013}, {ceOrvUnitPercent, 10015}});
    return s_pSel;
}

// UT_Cumulative, UT_Cumulative_Std and UT_Cumulative_Sieve share this selection, so a change to
// its units touches all three.
PCUnitSelection UnitSelCumulative() {
    static const PCUnitSelection s_pSel =
        CUnitSelection::Create("Cumulative", {{ceOrvUnitCoarser, 10017}, {ceOrvUnitFiner, 10019}});
    return s_pSel;
}

// Psi comes first and also has scale 1 in UT_Pressure, but the position does not mark the stored
// unit: UnitSelGasPressure starts with kPa, while UT_GasPressure has its scale of 1 at mmHg.
PCUnitSelection UnitSelPressure() {
    static const PCUnitSelection s_pSel = CUnitSelection::Create("Pressure", {{ceOrvUnitPSIA, 10051},
                                                                              {ceOrvUnitPascals, 10125},
                                                                              {ceOrvUnitKgForce_cm2, 10211},
                                                                              {ceOrvUnitMegaPascals, 10053},
                                                                              {ceOrvUnitKiloPascals, 10074},
                                                                              {ceOrvUnitmmHg, 10076},
                                                                              {ceOrvUnitmbar, 10109},
                                                                              {ceOrvUnitbar, 10182},
                                                                              {ceOrvUnitAtm, 10184}});
    return s_pSel;
}

// ceOrvUnitPSIA has id 10191 here, 10051 in UnitSelPressure and 10078 in UnitSelPressureRate. The
// enumerator alone therefore does not settle the id; the selection must be known too. Bar has
// 10182 both here and in UnitSelPressure.
PCUnitSelection UnitSelGaugePressure() {
    static const PCUnitSelection s_pSel = CUnitSelection::Create(
        "GaugePressure", {{ceOrvUnitPSIA, 10191}, {ceOrvUnitKiloPascals, 10193}, {ceOrvUnitbar, 10182}});
    return s_pSel;
}

// Reuses two enumerators of UnitSelPressure and pairs them with other ids, so a pressure and a
// rate can be told apart only by their selection.
PCUnitSelection UnitSelPressureRate() {
    static const PCUnitSelection s_pSel =
        CUnitSelection::Create("PressureRate", {{ceOrvUnitPSIA, 10078}, {ceOrvUnitMegaPascals, 10080}});
    return s_pSel;
}

PCUnitSelection UnitSelViscosity() {
    static const PCUnitSelection s_pSel = CUnitSelection::Create(
        "Viscosity", {{ceOrvUnitCentipoise, 10070}, {ceOrvUnitMegaPascals_Second, 10072}});
    return s_pSel;
}

// The mmol entry comes first, but the five tables on this selection have scale 1 and offset 0 at
// ceOrvUnitGas_ccSTP, the unit their stored values are in.
PCUnitSelection UnitSelGasAmountAdsorbed() {
    static const PCUnitSelection s_pSel = CUnitSelection::Create(
        "GasAdsorbed", {{ceOrvUnitGas_mmol, 10103}, {ceOrvUnitGas_ccSTP, 10105}, {ceOrvUnitGas_umol, 10186}});
    return s_pSel;
}

// Width and diameter are separate entries with separate ids, although both tables on this
// selection give them the same scale of 1.
PCUnitSelection UnitSelBJHPoreDim() {
    static const PCUnitSelection s_pSel =
        CUnitSelection::Create("BJHPoreDim", {{ceOrvUnitBJHPore_width, 10107},
                                              {ceOrvUnitBJHPore_radius, 10011},
                                              {ceOrvUnitBJHPore_diameter, 10009}});
    return s_pSel;
}

// The ids are those UnitSelPressure uses for the same units, but the enumerators form a separate
// family. Tables on this selection must use the ceOrvUnitGasPress_ names, not the similar ones of
// UnitSelPressure.
PCUnitSelection UnitSelGasPressure() {
    static const PCUnitSelection s_pSel =
        CUnitSelection::Create("GasPressure", {{ceOrvUnitGasPress_kPa, 10074},
                                               {ceOrvUnitGasPress_mbar, 10109},
                                               {ceOrvUnitGasPress_mmHg, 10076},
                                               {ceOrvUnitGasPress_Atm, 10184},
                                               {ceOrvUnitGasPress_bar, 10182},
                                               {ceOrvUnitGasPress_psia, 10051}});
    return s_pSel;
}

// A third family of pressure enumerators, again with the ids of UnitSelPressure. It has the same
// units except ceOrvUnitKgForce_cm2.
PCUnitSelection UnitSelGasPressureFlowChem() {
    static const PCUnitSelection s_pSel =
        CUnitSelection::Create("GasPressureFlowChem", {{ceOrvUnitGasPressFlowChem_psia, 10051},
                                                       {ceOrvUnitGasPressFlowChem_Pa, 10125},
                                                       {ceOrvUnitGasPressFlowChem_MPa, 10053},
                                                       {ceOrvUnitGasPressFlowChem_kPa, 10074},
                                                       {ceOrvUnitGasPressFlowChem_mmHg, 10076},
                                                       {ceOrvUnitGasPressFlowChem_mbar, 10109},
                                                       {ceOrvUnitGasPressFlowChem_bar, 10182},
                                                       {ceOrvUnitGasPressFlowChem_atm, 10184}});
    return s_pSel;
}

// Changes the id that goes with a value, not its size: the five tables built on this selection
// have scale 1 and offset 0 throughout.
PCUnitSelection UnitSelGasPressureSym() {
    static const PCUnitSelection s_pSel = CUnitSelection::Create(
        "GasPressureSym", {{ceOrvUnitGasPressSym_iso, 10113}, {ceOrvUnitGasPressSym_orv, 10117}});
    return s_pSel;
}

// Four tables share this selection but not their offsets, because the stored value may be in
// kelvin, in Celsius or a difference of temperatures.
PCUnitSelection UnitSelAbsTemp() {
    static const PCUnitSelection s_pSel =
        CUnitSelection::Create("AbsTemp", {{ceOrvUnitTemp_K, 10123}, {ceOrvUnitTemp_C, 10121}});
    return s_pSel;
}

// Has the ids of UnitSelAbsTemp but its own name and enumerators, so the two selections stay
// separate and their enumerators must not be mixed.
PCUnitSelection UnitSelAbsAnlTemp() {
    static const PCUnitSelection s_pSel =
        CUnitSelection::Create("AbsAnlTemp", {{ceOrvUnitAnlTemp_K, 10123}, {ceOrvUnitAnlTemp_C, 10121}});
    return s_pSel;
}

PCUnitSelection UnitSelLengthVolume() {
    static const PCUnitSelection s_pSel =
        CUnitSelection::Create("LengthVolume", {{ceOrvUnitVolume, 10162}, {ceOrvUnitLength, 10164}});
    return s_pSel;
}

PCUnitSelection UnitSelVolumeAbsolute() {
    static const PCUnitSelection s_pSel =
        CUnitSelection::Create("VolumeAbsolute", {{ceOrvUnitVolAbs_um3, 10166}, {ceOrvUnitVolAbs_fL, 10168}});
    return s_pSel;
}

// The entries are reference volumes that an amount is given per, not units of the amount itself.
// That is why the scales in UT_VolumeSpecific grow with the volume, from 1 to 1000.
PCUnitSelection UnitSelVolumeSpecific() {
    static const PCUnitSelection s_pSel =
        CUnitSelection::Create("VolumeSpecific", {{ceOrvUnitVolSpec_1mL, 10170},
                                                  {ceOrvUnitVolSpec_10mL, 10172},
                                                  {ceOrvUnitVolSpec_100mL, 10174},
                                                  {ceOrvUnitVolSpec_1L, 10176}});
    return s_pSel;
}

// UnitSelHeight offers these three units too, with the same enumerators and ids. The tables start
// from different units, though: centimetres in UT_Length_cm, inches in UT_Height.
PCUnitSelection UnitSelLength_cm() {
    static const PCUnitSelection s_pSel = CUnitSelection::Create(
        "Length_cm", {{ceOrvUnitLength_cm, 10195}, {ceOrvUnitLength_in, 10201}, {ceOrvUnitmilimeter, 10222}});
    return s_pSel;
}

PCUnitSelection UnitSelArea_cm() {
    static const PCUnitSelection s_pSel =
        CUnitSelection::Create("Area_cm", {{ceOrvUnitArea_cm2, 10197}, {ceOrvUnitArea_in2, 10203}});
    return s_pSel;
}

PCUnitSelection UnitSelVolume_cm() {
    static const PCUnitSelection s_pSel =
        CUnitSelection::Create("Volume_cm", {{ceOrvUnitVolume_cm3, 10199}, {ceOrvUnitVolume_in3, 10205}});
    return s_pSel;
}

PCUnitSelection UnitSelForce() {
    static const PCUnitSelection s_pSel = CUnitSelection::Create(
        "Force", {{ceOrvUnitpoundsforce, 10213}, {ceOrvUnitNewton, 10215}, {ceOrvUnitkiloNewton, 10217}});
    return s_pSel;
}

// Besides the metre, these are the units of UnitSelLength_cm in another order; keep the shared ids
// equal in both.
PCUnitSelection UnitSelHeight() {
    static const PCUnitSelection s_pSel = CUnitSelection::Create("Height", {{ceOrvUnitLength_in, 10201},
                                                                            {ceOrvUnitmeter, 10219},
                                                                            {ceOrvUnitmilimeter, 10222},
                                                                            {ceOrvUnitLength_cm, 10195}});
    return s_pSel;
}

PCUnitSelection UnitSelIntrusion() {
    static const PCUnitSelection s_pSel =
        CUnitSelection::Create("Intrusion", {{ceOrvUnitmL, 10266}, {ceOrvUnitmm3, 10268}});
    return s_pSel;
}

// A unit table gives each unit an id, a scale and an offset that turn the stored value into the
// shown one. Scale 1 with offset 0 shows the stored value as it is, here angstroms: 500 gives 50
// nanometers or 0.05 micrometers. No entry in this catalogue has both a scale other than 1 and an
// offset other than 0, so the order of multiplying and adding does not matter.
const CUnits& fcn_UT_SmallLength() {
    // The selection's static is complete before this table's constructor runs, so at exit C++
    // destroys the table first and the selection after it.
    static const CUnits s_cUnits("UT_SmallLength", UnitSelSmallLength(),
                                 {{ceOrvUnitAngstroms, 10005, 1.0, 0.0},
                                  {ceOrvUnitNanometers, 10002, 0.1, 0.0},
                                  {ceOrvUnitMicrometers, 10058, 0.0001, 0.0}},
                                 true);
    // The reference names a static object: callers may keep it while the program runs, but they do
    // not own it.
    return s_cUnits;
}

// The scales are the squares of those in UT_SmallLength: 0.1 squared is 0.01, and 0.0001 squared
// is 1e-8. So 500 square angstroms give 5 square nanometers, where the plain length table would
// give 50.
const CUnits& fcn_UT_SmallLength_Sqr() {
    static const CUnits s_cUnits("UT_SmallLength_Sqr", UnitSelSmallLength(),
                                 {{ceOrvUnitAngstroms, 10007, 1.0, 0.0},
                                  {ceOrvUnitNanometers, 10004, 0.01, 0.0},
                                  {ceOrvUnitMicrometers, 10061, 1e-8, 0.0}},
                                 true);
    return s_cUnits;
}

// The scales are the reciprocals of those in UT_SmallLength, because a value per length grows with
// the length it refers to: 0.02 per angstrom is 0.2 per nanometer and 200 per micrometer.
const CUnits& fcn_UT_SmallLength_Inv() {
    static const CUnits s_cUnits("UT_SmallLength_Inv", UnitSelSmallLength(),
                                 {{ceOrvUnitAngstroms, 10049, 1.0, 0.0},
                                  {ceOrvUnitNanometers, 10047, 10.0, 0.0},
                                  {ceOrvUnitMicrometers, 10060, 10000.0, 0.0}},
                                 true);
    return s_cUnits;
}

// An amount per length step scales like a reciprocal length, so the scales equal those of
// UT_SmallLength_Inv: 0.003 per angstrom is 0.03 per nanometer and 30 per micrometer. Only the
// length in the denominator is converted; the volume in the numerator keeps its unit.
const CUnits& fcn_UT_DifferentialVolume() {
    static const CUnits s_cUnits("UT_DifferentialVolume", UnitSelSmallLength(),
                                 {{ceOrvUnitAngstroms, 10034, 1.0, 0.0},
                                  {ceOrvUnitNanometers, 10032, 10.0, 0.0},
                                  {ceOrvUnitMicrometers, 10311, 10000.0, 0.0}},
                                 true);
    return s_cUnits;
}

// The scales are those of UT_DifferentialVolume, since here too only the length in the denominator
// changes. The ids differ, so one table cannot stand in for the other.
const CUnits& fcn_UT_DifferentialArea() {
    static const CUnits s_cUnits("UT_DifferentialArea", UnitSelSmallLength(),
                                 {{ceOrvUnitAngstroms, 10038, 1.0, 0.0},
                                  {ceOrvUnitNanometers, 10036, 10.0, 0.0},
                                  {ceOrvUnitMicrometers, 10313, 10000.0, 0.0}},
                                 true);
    return s_cUnits;
}

// The stored value is a diameter, and 20 is shown as a radius of 10. The scale is a half and not a
// quarter because the value is a length, whatever the table's name suggests.
const CUnits& fcn_UT_CircleArea() {
    static const CUnits s_cUnits("UT_CircleArea", UnitSelCircleArea(),
                                 {{ceOrvUnitDiameter, 10008, 1.0, 0.0}, {ceOrvUnitRadius, 10010, 0.5, 0.0}},
                                 false);
    return s_cUnits;
}

// The reciprocal doubles where the length halves: a diameter of 20 is stored as 0.05, and the
// radius entry shows 0.1, which is 1 / 10. The ids are the same as in UT_CircleArea, so only the
// scale tells the two apart.
const CUnits& fcn_UT_CircleArea_Inv() {
    static const CUnits s_cUnits("UT_CircleArea_Inv", UnitSelCircleArea(),
                                 {{ceOrvUnitDiameter, 10008, 1.0, 0.0}, {ceOrvUnitRadius, 10010, 2.0, 0.0}},
                                 false);
    return s_cUnits;
}

// The stored value must be a fraction: 0.25 is shown as 25 percent. A value that is already a
// percentage belongs with fcn_UT_Percentage, or it would be multiplied by 100 again.
const CUnits& fcn_UT_RelationValue() {
    static const CUnits s_cUnits(
        "UT_RelationValue", UnitSelRelationValue(),
        {{ceOrvUnitFraction, 10012, 1.0, 0.0}, {ceOrvUnitPercent, 10014, 100.0, 0.0}}, true);
    return s_cUnits;
}

// Both scales are 1 and both offsets 0, so switching between coarser and finer leaves the number
// alone. A stored 30 stays 30; these factors do not form the complement of 70.
const CUnits& fcn_UT_Cumulative() {
    static const CUnits s_cUnits("UT_Cumulative", UnitSelCumulative(),
                                 {{ceOrvUnitCoarser, 10016, 1.0, 0.0}, {ceOrvUnitFiner, 10018, 1.0, 0.0}},
                                 true);
    return s_cUnits;
}

// Differs from UT_Cumulative only in its name and in the last constructor argument, false instead
// of true. Keep the ids of the two in step.
const CUnits& fcn_UT_Cumulative_Std() {
    static const CUnits s_cUnits("UT_Cumulative_Std", UnitSelCumulative(),
                                 {{ceOrvUnitCoarser, 10016, 1.0, 0.0}, {ceOrvUnitFiner, 10018, 1.0, 0.0}},
                                 false);
    return s_cUnits;
}

// Has the last argument of UT_Cumulative_Std but ids of its own, 10020 and 10022, and again leaves
// the number unchanged.
const CUnits& fcn_UT_Cumulative_Sieve() {
    static const CUnits s_cUnits("UT_Cumulative_Sieve", UnitSelCumulative(),
                                 {{ceOrvUnitCoarser, 10020, 1.0, 0.0}, {ceOrvUnitFiner, 10022, 1.0, 0.0}},
                                 false);
    return s_cUnits;
}

// Stored in psi. Several scales rest on 14.696 psi per atmosphere: 1 / 14.696 = 0.0680457 for atm,
// 760 / 14.696 = 51.71475 for mmHg and 101.325 / 14.696 = 6.894733 for kPa. The MPa scale is
// 0.006894757, so 100 psi give 0.6894757 MPa and 689.4733 kPa. Do not derive one entry from
// another or expect results in two units to agree to the last digit.
const CUnits& fcn_UT_Pressure() {
    static const CUnits s_cUnits("UT_Pressure", UnitSelPressure(),
                                 {{ceOrvUnitPSIA, 10052, 1.0, 0.0},
                                  {ceOrvUnitPascals, 10124, 6894.733260751225, 0.0},
                                  {ceOrvUnitKgForce_cm2, 10212, 0.070306958, 0.0},
                                  {ceOrvUnitMegaPascals, 10054, 0.006894757, 0.0},
                                  {ceOrvUnitKiloPascals, 10075, 6.8947332607512255, 0.0},
                                  {ceOrvUnitmmHg, 10077, 51.71475231355471, 0.0},
                                  {ceOrvUnitmbar, 10108, 68.94801306477953, 0.0},
                                  {ceOrvUnitbar, 10181, 0.06894733260751225, 0.0},
                                  {ceOrvUnitAtm, 10183, 0.06804572672836146, 0.0}},
                                 true);
    return s_cUnits;
}

// A value per pressure grows where the unit is larger than psi and shrinks where it is smaller:
// 0.5 per psi is about 72.5 per MPa but only about 0.0097 per mmHg.
const CUnits& fcn_UT_Pressure_Inv() {
    static const CUnits s_cUnits("UT_Pressure_Inv", UnitSelPressure(),
                                 {{ceOrvUnitPSIA, 10083, 1.0, 0.0},
                                  {ceOrvUnitMegaPascals, 10085, 145.03773773, 0.0},
                                  {ceOrvUnitKiloPascals, 10087, 0.1450377377, 0.0},
                                  {ceOrvUnitmmHg, 10089, 0.0193367747, 0.0}},
                                 true);
    return s_cUnits;
}

// The scales are the squares of those in UT_Pressure_Inv: 145.03773773 squared is about 21035.945,
// and 0.0193367747 squared is about 0.000373911. If a scale there changes, its square here must
// change with it.
const CUnits& fcn_UT_Pressure_Inv_Sqr() {
    static const CUnits s_cUnits("UT_Pressure_Inv_Sqr", UnitSelPressure(),
                                 {{ceOrvUnitPSIA, 10091, 1.0, 0.0},
                                  {ceOrvUnitMegaPascals, 10093, 21035.9453658, 0.0},
                                  {ceOrvUnitKiloPascals, 10095, 0.0210359454, 0.0},
                                  {ceOrvUnitmmHg, 10097, 0.0003739109, 0.0}},
                                 true);
    return s_cUnits;
}

// The stored name is UT_PercentPerPress, so a search for the function's name does not find it. The
// scales are the reciprocals of those in UT_GaugePressure: 1 / 6.894733 = 0.145038, so 2 percent
// per psi are about 0.29 percent per kPa.
const CUnits& fcn_UT_PercentPerPSIG() {
    static const CUnits s_cUnits("UT_PercentPerPress", UnitSelGaugePressure(),
                                 {{ceOrvUnitPSIA, 10330, 1.0, 0.0},
                                  {ceOrvUnitKiloPascals, 10353, 0.14503824327658524, 0.0},
                                  {ceOrvUnitbar, 10355, 14.503824327658524, 0.0}},
                                 true);
    return s_cUnits;
}

// The offsets are 0, so a gauge reading stays a gauge reading: 0 psi is 0 kPa, and 10 psi are
// about 68.95 kPa. Atmospheric pressure is not added here; a caller who needs an absolute value
// must add it before using UT_Pressure.
const CUnits& fcn_UT_GaugePressure() {
    static const CUnits s_cUnits("UT_GaugePressure", UnitSelGaugePressure(),
                                 {{ceOrvUnitPSIA, 10192, 1.0, 0.0},
                                  {ceOrvUnitKiloPascals, 10194, 6.8947332607512255, 0.0},
                                  {ceOrvUnitbar, 10181, 0.06894733260751225, 0.0}},
                                 true);
    return s_cUnits;
}

// Only the pressure part of the rate is converted, with the MPa scale of UT_Pressure: 1000 becomes
// 6.894757. The unit of time is the same for both entries.
const CUnits& fcn_UT_PressureRate() {
    static const CUnits s_cUnits(
        "UT_PressureRate", UnitSelPressureRate(),
        {{ceOrvUnitPSIA, 10079, 1.0, 0.0}, {ceOrvUnitMegaPascals, 10081, 0.006894757, 0.0}}, true);
    return s_cUnits;
}

// With scale 1 for both entries, a viscosity of 5 stays 5 and only the id changes.
const CUnits& fcn_UT_Viscosity() {
    static const CUnits s_cUnits(
        "UT_Viscosity", UnitSelViscosity(),
        {{ceOrvUnitCentipoise, 10071, 1.0, 0.0}, {ceOrvUnitMegaPascals_Second, 10073, 1.0, 0.0}}, true);
    return s_cUnits;
}

// Stored in cubic centimeters of gas at STP. One mmol fills 22.4141 of them, so the mmol scale is
// 1 / 22.4141 = 0.0446148 and the umol scale is 1000 times that: 100 are shown as 4.46148 mmol or
// 4461.48 umol.
const CUnits& fcn_UT_GasAmountAdsorbed() {
    static const CUnits s_cUnits("UT_GasAmountAdsorbed", UnitSelGasAmountAdsorbed(),
                                 {{ceOrvUnitGas_mmol, 10102, 0.04461477373617499, 0.0},
                                  {ceOrvUnitGas_ccSTP, 10104, 1.0, 0.0},
                                  {ceOrvUnitGas_umol, 10185, 44.614773736174996, 0.0}},
                                 true);
    return s_cUnits;
}

// For values that are already decimal logarithms. The factor of UT_GasAmountAdsorbed becomes an
// added term: log10(0.0446148) = -1.35052 for mmol, and 3 more for umol. An amount of 100 is
// stored as 2 and shown as 0.64948, the logarithm of 4.46148.
const CUnits& fcn_UT_GasLogAmountAdsorbed() {
    static const CUnits s_cUnits("UT_GasLogAmountAdsorbed", UnitSelGasAmountAdsorbed(),
                                 {{ceOrvUnitGas_mmol, 10046, 1.0, -1.3505213051968645},
                                  {ceOrvUnitGas_ccSTP, 10046, 1.0, 0.0},
                                  {ceOrvUnitGas_umol, 10046, 1.0, 1.6494786948031355}},
                                 true);
    return s_cUnits;
}

// Repeats the scales of UT_GasAmountAdsorbed with other ids, so a change to the gas constant
// 22.4141 has to reach both tables.
const CUnits& fcn_UT_GasAmountAdsorbedAbs() {
    static const CUnits s_cUnits("UT_GasAmountAdsorbedAbs", UnitSelGasAmountAdsorbed(),
                                 {{ceOrvUnitGas_mmol, 10098, 0.04461477373617499, 0.0},
                                  {ceOrvUnitGas_ccSTP, 10100, 1.0, 0.0},
                                  {ceOrvUnitGas_umol, 10187, 44.614773736174996, 0.0}},
                                 true);
    return s_cUnits;
}

// Reciprocals of the amount scales: a value of 0.01 per stored unit becomes 0.224141 per mmol and
// 0.000224141 per umol.
const CUnits& fcn_UT_GasAmountAdsorbedInv() {
    static const CUnits s_cUnits("UT_GasAmountAdsorbedInv", UnitSelGasAmountAdsorbed(),
                                 {{ceOrvUnitGas_mmol, 10142, 22.4141, 0.0},
                                  {ceOrvUnitGas_ccSTP, 10144, 1.0, 0.0},
                                  {ceOrvUnitGas_umol, 10189, 0.0224141, 0.0}},
                                 true);
    return s_cUnits;
}

// Converts only the amount, with the scales of UT_GasAmountAdsorbed; the time in the denominator
// is the same for all three entries. The id 10045 of the ccSTP entry is also the one in
// UT_GasFlowRate.
const CUnits& fcn_UT_GasAmountPerMin() {
    static const CUnits s_cUnits("UT_GasAmountPerMin", UnitSelGasAmountAdsorbed(),
                                 {{ceOrvUnitGas_mmol, 10307, 0.04461477373617499, 0.0},
                                  {ceOrvUnitGas_ccSTP, 10045, 1.0, 0.0},
                                  {ceOrvUnitGas_umol, 10309, 44.614773736174996, 0.0}},
                                 true);
    return s_cUnits;
}

// The stored value is shown unchanged as width or diameter and halved as radius: 40 gives a radius
// of 20. Radius and diameter have the ids of UT_CircleArea.
const CUnits& fcn_UT_BJHPoreDim() {
    static const CUnits s_cUnits("UT_BJHPoreDim", UnitSelBJHPoreDim(),
                                 {{ceOrvUnitBJHPore_width, 10106, 1.0, 0.0},
                                  {ceOrvUnitBJHPore_radius, 10010, 0.5, 0.0},
                                  {ceOrvUnitBJHPore_diameter, 10008, 1.0, 0.0}},
                                 false);
    return s_cUnits;
}

// The radius scale is 2 instead of 0.5, because halving a length doubles its reciprocal: 0.025 for
// a diameter of 40 becomes 0.05 for the radius of 20.
const CUnits& fcn_UT_BJHPoreDim_Inv() {
    static const CUnits s_cUnits("UT_BJHPoreDim_Inv", UnitSelBJHPoreDim(),
                                 {{ceOrvUnitBJHPore_width, 10106, 1.0, 0.0},
                                  {ceOrvUnitBJHPore_radius, 10010, 2.0, 0.0},
                                  {ceOrvUnitBJHPore_diameter, 10008, 1.0, 0.0}},
                                 false);
    return s_cUnits;
}

const CUnits& fcn_UT_GasPressure() {
    static const CUnits s_cUnits("UT_GasPressure", UnitSelGasPressure(),
                                 {{ceOrvUnitGasPress_kPa, 10075, 0.133322, 0.0},
                                  {ceOrvUnitGasPress_mbar, 10108, 1.33322, 0.0},
                                  {ceOrvUnitGasPress_mmHg, 10077, 1.0, 0.0},
                                  {ceOrvUnitGasPress_Atm, 10183, 0.0013157894736842105, 0.0},
                                  {ceOrvUnitGasPress_bar, 10181, 0.00133322, 0.0},
                                  {ceOrvUnitGasPress_psia, 10052, 0.01933684210526316, 0.0}},
                                 true);
    return s_cUnits;
}

// For natural logarithms of a pressure in mmHg. Multiplying the pressure by a scale adds the
// logarithm of that scale, so atm has the offset -ln(760) = -6.63332: a pressure of 760 is stored
// as 6.63332 and shown as 0, which is ln(1).
const CUnits& fcn_UT_GasLnPressure() {
    static const CUnits s_cUnits("UT_GasLnPressure", UnitSelGasPressure(),
                                 {{ceOrvUnitGasPress_kPa, 10046, 1.0, -2.0149880241549694},
                                  {ceOrvUnitGasPress_mbar, 10046, 1.0, 0.28759706883907626},
                                  {ceOrvUnitGasPress_mmHg, 10046, 1.0, 0.0},
                                  {ceOrvUnitGasPress_Atm, 10046, 1.0, -6.633318433280377},
                                  {ceOrvUnitGasPress_bar, 10046, 1.0, -6.620158210143061},
                                  {ceOrvUnitGasPress_psia, 10046, 1.0, -3.9457430853675524}},
                                 true);
    return s_cUnits;
}

// The root of a product is the product of the roots, so each scale is the square root of the one
// in UT_GasPressure: the root of 0.133322 is 0.365133. For 760 mmHg the stored 27.5681 becomes 1
// under atm.
const CUnits& fcn_UT_GasSqrtPressure() {
    static const CUnits s_cUnits("UT_GasSqrtPressure", UnitSelGasPressure(),
                                 {{ceOrvUnitGasPress_kPa, 10225, 0.3651328525345261, 0.0},
                                  {ceOrvUnitGasPress_mbar, 10227, 1.1546514625634872, 0.0},
                                  {ceOrvUnitGasPress_mmHg, 10229, 1.0, 0.0},
                                  {ceOrvUnitGasPress_Atm, 10231, 0.03627381250550058, 0.0},
                                  {ceOrvUnitGasPress_bar, 10233, 0.03651328525345261, 0.0},
                                  {ceOrvUnitGasPress_psia, 10235, 0.13905697431363578, 0.0}},
                                 true);
    return s_cUnits;
}

// Each scale is the reciprocal of the one in UT_GasPressure, such as 1 / 0.133322 = 7.50064 for
// kPa. A value of 0.01 per mmHg is shown as 7.6 per atm.
const CUnits& fcn_UT_GasPressureInv() {
    static const CUnits s_cUnits("UT_GasPressureInv", UnitSelGasPressure(),
                                 {{ceOrvUnitGasPress_kPa, 10087, 7.500637554192107, 0.0},
                                  {ceOrvUnitGasPress_mbar, 10160, 0.7500637554192106, 0.0},
                                  {ceOrvUnitGasPress_mmHg, 10089, 1.0, 0.0},
                                  {ceOrvUnitGasPress_Atm, 10250, 760.0, 0.0},
                                  {ceOrvUnitGasPress_bar, 10252, 750.0637554192107, 0.0},
                                  {ceOrvUnitGasPress_psia, 10083, 51.71475231355471, 0.0}},
                                 true);
    return s_cUnits;
}

// The decimal counterpart of UT_GasLnPressure, and the two are easily confused: the atm offset is
// -log10(760) = -2.88081 here and -6.63332 there. The ids are 10046 in both tables and give no
// hint of the base.
const CUnits& fcn_UT_GasLogPressure() {
    static const CUnits s_cUnits("UT_GasLogPressure", UnitSelGasPressure(),
                                 {{ceOrvUnitGasPress_kPa, 10046, 1.0, -0.8750981799916395},
                                  {ceOrvUnitGasPress_mbar, 10046, 1.0, 0.12490182000836048},
                                  {ceOrvUnitGasPress_mmHg, 10046, 1.0, 0.0},
                                  {ceOrvUnitGasPress_Atm, 10046, 1.0, -2.8808135922807914},
                                  {ceOrvUnitGasPress_bar, 10046, 1.0, -2.8750981799916397},
                                  {ceOrvUnitGasPress_psia, 10046, 1.0, -1.7136144489830394}},
                                 true);
    return s_cUnits;
}

// Uses the scales of UT_GasPressure, because the time part of the rate is not converted. Only the
// ids differ.
const CUnits& fcn_UT_GasPressureRate() {
    static const CUnits s_cUnits("UT_GasPressureRate", UnitSelGasPressure(),
                                 {{ceOrvUnitGasPress_kPa, 10132, 0.133322, 0.0},
                                  {ceOrvUnitGasPress_mbar, 10134, 1.33322, 0.0},
                                  {ceOrvUnitGasPress_mmHg, 10136, 1.0, 0.0},
                                  {ceOrvUnitGasPress_Atm, 10253, 0.0013157894736842105, 0.0},
                                  {ceOrvUnitGasPress_bar, 10255, 0.00133322, 0.0},
                                  {ceOrvUnitGasPress_psia, 10257, 0.01933684210526316, 0.0}},
                                 true);
    return s_cUnits;
}

// Its scales equal those of UT_GasPressureRate, so going from one table to the other does not
// bring in a factor of 60; the stored value must already be in the time unit that the table stands
// for.
const CUnits& fcn_UT_GasPressureRateMin() {
    static const CUnits s_cUnits("UT_GasPressureRateMin", UnitSelGasPressure(),
                                 {{ceOrvUnitGasPress_kPa, 10154, 0.133322, 0.0},
                                  {ceOrvUnitGasPress_mbar, 10156, 1.33322, 0.0},
                                  {ceOrvUnitGasPress_mmHg, 10158, 1.0, 0.0},
                                  {ceOrvUnitGasPress_Atm, 10259, 0.0013157894736842105, 0.0},
                                  {ceOrvUnitGasPress_bar, 10261, 0.00133322, 0.0},
                                  {ceOrvUnitGasPress_psia, 10263, 0.01933684210526316, 0.0}},
                                 true);
    return s_cUnits;
}

// Again converts pressure alone, from mmHg: 0.5 becomes 0.066661 under kPa and 0.66661 under mbar.
const CUnits& fcn_UT_GasOutgasRate() {
    static const CUnits s_cUnits("UT_GasOutgasRate", UnitSelGasPressure(),
                                 {{ceOrvUnitGasPress_kPa, 10147, 0.133322, 0.0},
                                  {ceOrvUnitGasPress_mbar, 10149, 1.33322, 0.0},
                                  {ceOrvUnitGasPress_mmHg, 10151, 1.0, 0.0}},
                                 true);
    return s_cUnits;
}

// The scales match UT_GasPressure, but the ids do not. The kPa entry has 10124, which UT_Pressure
// pairs with pascals, where UT_GasPressure has 10075, so the two tables are not interchangeable.
const CUnits& fcn_UT_GasVacLevel() {
    static const CUnits s_cUnits("UT_GasVacLevel", UnitSelGasPressure(),
                                 {{ceOrvUnitGasPress_kPa, 10124, 0.133322, 0.0},
                                  {ceOrvUnitGasPress_mbar, 10110, 1.33322, 0.0},
                                  {ceOrvUnitGasPress_mmHg, 10126, 1.0, 0.0}},
                                 true);
    return s_cUnits;
}

// Stored in psi like UT_Pressure, whose scales and ids it repeats under other enumerators, and not
// in mmHg like UT_GasPressure. One atmosphere is 14.696 here but 760 there, so a stored value must
// stay with its own table.
const CUnits& fcn_UT_GasPressureFlowChem() {
    static const CUnits s_cUnits("UT_GasPressureFlowChem", UnitSelGasPressureFlowChem(),
                                 {{ceOrvUnitGasPressFlowChem_psia, 10052, 1.0, 0.0},
                                  {ceOrvUnitGasPressFlowChem_Pa, 10124, 6894.733260751225, 0.0},
                                  {ceOrvUnitGasPressFlowChem_MPa, 10054, 0.006894757, 0.0},
                                  {ceOrvUnitGasPressFlowChem_kPa, 10075, 6.8947332607512255, 0.0},
                                  {ceOrvUnitGasPressFlowChem_mmHg, 10077, 51.71475231355471, 0.0},
                                  {ceOrvUnitGasPressFlowChem_mbar, 10108, 68.94801306477953, 0.0},
                                  {ceOrvUnitGasPressFlowChem_bar, 10181, 0.06894733260751225, 0.0},
                                  {ceOrvUnitGasPressFlowChem_atm, 10183, 0.06804572672836146, 0.0}},
                                 true);
    return s_cUnits;
}

// Both entries leave the value alone; the choice selects the id only. The last argument is false
// here and true in the other four tables on this selection.
const CUnits& fcn_UT_GasPressureSym() {
    static const CUnits s_cUnits(
        "UT_GasPressureSym", UnitSelGasPressureSym(),
        {{ceOrvUnitGasPressSym_iso, 10112, 1.0, 0.0}, {ceOrvUnitGasPressSym_orv, 10116, 1.0, 0.0}}, false);
    return s_cUnits;
}

// A ratio of two pressures has no unit to convert, so 0.3 stays 0.3 under either entry.
const CUnits& fcn_UT_RelativePressure() {
    static const CUnits s_cUnits(
        "UT_RelativePressure", UnitSelGasPressureSym(),
        {{ceOrvUnitGasPressSym_iso, 10138, 1.0, 0.0}, {ceOrvUnitGasPressSym_orv, 10140, 1.0, 0.0}}, true);
    return s_cUnits;
}

// The reciprocal of a scale of 1 is again 1, so the inverse needs no factors of its own, only its
// own ids.
const CUnits& fcn_UT_InvRelativePressure() {
    static const CUnits s_cUnits(
        "UT_InvRelativePressure", UnitSelGasPressureSym(),
        {{ceOrvUnitGasPressSym_iso, 10306, 1.0, 0.0}, {ceOrvUnitGasPressSym_orv, 10305, 1.0, 0.0}}, true);
    return s_cUnits;
}

const CUnits& fcn_UT_GasPo() {
    static const CUnits s_cUnits(
        "UT_GasPo", UnitSelGasPressureSym(),
        {{ceOrvUnitGasPressSym_iso, 10114, 1.0, 0.0}, {ceOrvUnitGasPressSym_orv, 10118, 1.0, 0.0}}, true);
    return s_cUnits;
}

const CUnits& fcn_UT_GasPressureInvSym() {
    static const CUnits s_cUnits(
        "UT_GasPressureInvSym", UnitSelGasPressureSym(),
        {{ceOrvUnitGasPressSym_iso, 10299, 1.0, 0.0}, {ceOrvUnitGasPressSym_orv, 10301, 1.0, 0.0}}, true);
    return s_cUnits;
}

// Stored in kelvin. The offset is 273.15 rounded to single precision and written out as a double,
// so 300 K is shown as 26.8500061 rather than 26.85. UT_AbsTempInternalC has the same digits with
// the opposite sign; change both or neither, or a round trip no longer returns the starting value.
const CUnits& fcn_UT_AbsTemp() {
    static const CUnits s_cUnits(
        "UT_AbsTemp", UnitSelAbsTemp(),
        {{ceOrvUnitTemp_K, 10122, 1.0, 0.0}, {ceOrvUnitTemp_C, 10120, 1.0, -273.1499938964844}}, true);
    return s_cUnits;
}

// A rate rests on a difference of temperatures, in which the offset cancels: 5 K per unit of time
// is also 5 degrees Celsius per unit of time.
const CUnits& fcn_UT_AbsTempRate() {
    static const CUnits s_cUnits("UT_AbsTempRate", UnitSelAbsTemp(),
                                 {{ceOrvUnitTemp_K, 10130, 1.0, 0.0}, {ceOrvUnitTemp_C, 10128, 1.0, 0.0}},
                                 false);
    return s_cUnits;
}

// The mirror of UT_AbsTemp for values stored in Celsius: here the kelvin entry has the offset,
// with a plus sign, and 25 becomes 298.1499939. The ids are equal in both tables, so the caller
// must know which unit a value is stored in.
const CUnits& fcn_UT_AbsTempInternalC() {
    static const CUnits s_cUnits(
        "UT_AbsTempInternalC", UnitSelAbsTemp(),
        {{ceOrvUnitTemp_K, 10122, 1.0, 273.1499938964844}, {ceOrvUnitTemp_C, 10120, 1.0, 0.0}}, true);
    return s_cUnits;
}

// For temperature differences: 10 K are 10 degrees Celsius. UT_AbsTemp has the same ids but would
// show that difference as about -263.15.
const CUnits& fcn_UT_RelTemp() {
    static const CUnits s_cUnits("UT_RelTemp", UnitSelAbsTemp(),
                                 {{ceOrvUnitTemp_K, 10122, 1.0, 0.0}, {ceOrvUnitTemp_C, 10120, 1.0, 0.0}},
                                 true);
    return s_cUnits;
}

// Repeats the numbers of UT_AbsTemp on UnitSelAbsAnlTemp; keep both offsets alike.
const CUnits& fcn_UT_AbsAnlTemp() {
    static const CUnits s_cUnits(
        "UT_AbsAnlTemp", UnitSelAbsAnlTemp(),
        {{ceOrvUnitAnlTemp_K, 10122, 1.0, 0.0}, {ceOrvUnitAnlTemp_C, 10120, 1.0, -273.1499938964844}}, true);
    return s_cUnits;
}

const CUnits& fcn_UT_LengthVolume() {
    static const CUnits s_cUnits("UT_LengthVolume", UnitSelLengthVolume(),
                                 {{ceOrvUnitVolume, 10163, 1.0, 0.0}, {ceOrvUnitLength, 10165, 1.0, 0.0}},
                                 true);
    return s_cUnits;
}

// One cubic micrometer is exactly one femtoliter, so scale 1 is the true conversion for both
// entries.
const CUnits& fcn_UT_VolumeAbsolute() {
    static const CUnits s_cUnits(
        "UT_VolumeAbsolute", UnitSelVolumeAbsolute(),
        {{ceOrvUnitVolAbs_um3, 10167, 1.0, 0.0}, {ceOrvUnitVolAbs_fL, 10169, 1.0, 0.0}}, true);
    return s_cUnits;
}

// The stored value is an amount per 1 mL. The larger the reference volume, the more it holds: 3
// per mL are 30 per 10 mL and 3000 per liter.
const CUnits& fcn_UT_VolumeSpecific() {
    static const CUnits s_cUnits("UT_VolumeSpecific", UnitSelVolumeSpecific(),
                                 {{ceOrvUnitVolSpec_1mL, 10171, 1.0, 0.0},
                                  {ceOrvUnitVolSpec_10mL, 10173, 10.0, 0.0},
                                  {ceOrvUnitVolSpec_100mL, 10175, 100.0, 0.0},
                                  {ceOrvUnitVolSpec_1L, 10177, 1000.0, 0.0}},
                                 true);
    return s_cUnits;
}

// Stored in centimeters, with 1 / 2.54 = 0.393701 for inches: 5.08 cm are 2 in or 50.8 mm.
const CUnits& fcn_UT_Length_cm() {
    static const CUnits s_cUnits("UT_Length_cm", UnitSelLength_cm(),
                                 {{ceOrvUnitLength_cm, 10196, 1.0, 0.0},
                                  {ceOrvUnitLength_in, 10202, 0.39370078740157477, 0.0},
                                  {ceOrvUnitmilimeter, 10223, 10.0, 0.0}},
                                 true);
    return s_cUnits;
}

const CUnits& fcn_UT_Area_cm() {
    static const CUnits s_cUnits(
        "UT_Area_cm", UnitSelArea_cm(),
        {{ceOrvUnitArea_cm2, 10198, 1.0, 0.0}, {ceOrvUnitArea_in2, 10204, 0.15500031000061998, 0.0}}, true);
    return s_cUnits;
}

// Here the inch factor is cubed: 0.393701 to the third power is 0.0610237, and 16.387064 cubic
// centimeters give 1 cubic inch.
const CUnits& fcn_UT_Volume_cm() {
    static const CUnits s_cUnits(
        "UT_Volume_cm", UnitSelVolume_cm(),
        {{ceOrvUnitVolume_cm3, 10200, 1.0, 0.0}, {ceOrvUnitVolume_in3, 10206, 0.06102374409473227, 0.0}},
        true);
    return s_cUnits;
}

// Stored in pounds-force: 100 are shown as 444.822216 N or 0.444822216 kN.
const CUnits& fcn_UT_Force() {
    static const CUnits s_cUnits("UT_Force", UnitSelForce(),
                                 {{ceOrvUnitpoundsforce, 10214, 1.0, 0.0},
                                  {ceOrvUnitNewton, 10216, 4.44822216, 0.0},
                                  {ceOrvUnitkiloNewton, 10218, 0.00444822216, 0.0}},
                                 true);
    return s_cUnits;
}

// Stored in inches, while UT_Length_cm is stored in centimeters, although ids and enumerators
// overlap. A height of 10 gives 0.254 m, 254 mm or 25.4 cm; the other table would read the same 10
// as centimeters.
const CUnits& fcn_UT_Height() {
    static const CUnits s_cUnits("UT_Height", UnitSelHeight(),
                                 {{ceOrvUnitLength_in, 10202, 1.0, 0.0},
                                  {ceOrvUnitmeter, 10220, 0.0254, 0.0},
                                  {ceOrvUnitmilimeter, 10223, 25.4, 0.0},
                                  {ceOrvUnitLength_cm, 10196, 2.54, 0.0}},
                                 true);
    return s_cUnits;
}

// The scales are the squares of those in UT_Height, such as 25.4 squared = 645.16. The inch and
// centimeter entries have the ids of the square units in UT_Area_cm.
const CUnits& fcn_UT_Height_Sqr() {
    static const CUnits s_cUnits("UT_Height_Sqr", UnitSelHeight(),
                                 {{ceOrvUnitLength_in, 10204, 1.0, 0.0},
                                  {ceOrvUnitmeter, 10221, 0.00064516, 0.0},
                                  {ceOrvUnitmilimeter, 10224, 645.16, 0.0},
                                  {ceOrvUnitLength_cm, 10198, 6.4516, 0.0}},
                                 true);
    return s_cUnits;
}

// One milliliter is 1000 cubic millimeters, so a stored 0.25 is shown as 250.
const CUnits& fcn_UT_Intrusion() {
    static const CUnits s_cUnits("UT_Intrusion", UnitSelIntrusion(),
                                 {{ceOrvUnitmL, 10265, 1.0, 0.0}, {ceOrvUnitmm3, 10267, 1000.0, 0.0}}, true);
    return s_cUnits;
}

// The volume part converts as in UT_Intrusion; only the ids differ.
const CUnits& fcn_UT_IntrusionSpecific() {
    static const CUnits s_cUnits("UT_IntrusionSpecific", UnitSelIntrusion(),
                                 {{ceOrvUnitmL, 10269, 1.0, 0.0}, {ceOrvUnitmm3, 10271, 1000.0, 0.0}}, true);
    return s_cUnits;
}

const CUnits& fcn_UT_IntrusionEquil() {
    static const CUnits s_cUnits("UT_IntrusionEquil", UnitSelIntrusion(),
                                 {{ceOrvUnitmL, 10273, 1.0, 0.0}, {ceOrvUnitmm3, 10275, 1.0, 0.0}}, true);
    return s_cUnits;
}

// This and the tables below are made from a name and one id, with no selection and no scale, so
// they offer no choice of unit. The id 10046 is also the one in the logarithm tables above.
const CUnits& fcn_UT_InvalidUnits() {
    static const CUnits s_cUnits("UT_InvalidUnits", 10046);
    return s_cUnits;
}

// Has the same id as UT_Mass, so the two differ only in their names.
const CUnits& fcn_UT_Weight() {
    static const CUnits s_cUnits("UT_Weight", 10056);
    return s_cUnits;
}

// A value must already be in the table's one unit. Volumes with a choice of unit belong to
// UT_VolumeAbsolute or UT_Volume_cm.
const CUnits& fcn_UT_Volume() {
    static const CUnits s_cUnits("UT_Volume", 10024);
    return s_cUnits;
}

// A gas volume at STP has its own id, 10026, and is not interchangeable with UT_Volume, which has
// 10024.
const CUnits& fcn_UT_Volume_STP() {
    static const CUnits s_cUnits("UT_Volume_STP", 10026);
    return s_cUnits;
}

const CUnits& fcn_UT_Energy() {
    static const CUnits s_cUnits("UT_Energy", 10028);
    return s_cUnits;
}

const CUnits& fcn_UT_SurfaceArea() {
    static const CUnits s_cUnits("UT_SurfaceArea", 10030);
    return s_cUnits;
}

const CUnits& fcn_UT_Area() {
    static const CUnits s_cUnits("UT_Area", 10040);
    return s_cUnits;
}

const CUnits& fcn_UT_Mass() {
    static const CUnits s_cUnits("UT_Mass", 10056);
    return s_cUnits;
}

// Does not follow UnitSelAbsTemp; its id, 10063, is in none of the selectable temperature tables.
const CUnits& fcn_UT_Temperature() {
    static const CUnits s_cUnits("UT_Temperature", 10063);
    return s_cUnits;
}

// The four time tables are independent of each other and hold no factor between them. Whoever
// picks the hours table for a value in minutes must divide by 60 first: 90 becomes 1.5.
const CUnits& fcn_UT_Time_Hours() {
    static const CUnits s_cUnits("UT_Time_Hours", 10304);
    return s_cUnits;
}

const CUnits& fcn_UT_Time_Minutes() {
    static const CUnits s_cUnits("UT_Time_Minutes", 10065);
    return s_cUnits;
}

const CUnits& fcn_UT_Time_Seconds() {
    static const CUnits s_cUnits("UT_Time_Seconds", 10067);
    return s_cUnits;
}

const CUnits& fcn_UT_Time_MicroSeconds() {
    static const CUnits s_cUnits("UT_Time_MicroSeconds", 10069);
    return s_cUnits;
}

const CUnits& fcn_UT_freeSpaceVolume() {
    static const CUnits s_cUnits("UT_freeSpaceVolume", 10291);
    return s_cUnits;
}

const CUnits& fcn_UT_Density() {
    static const CUnits s_cUnits("UT_Density", 10335);
    return s_cUnits;
}

const CUnits& fcn_UT_Conductivity() {
    static const CUnits s_cUnits("UT_Conductivity", 10180);
    return s_cUnits;
}

// Has the percent id of UT_RelationValue but no scale of 100, so the value must already be a
// percentage: 25, not 0.25.
const CUnits& fcn_UT_Percentage() {
    static const CUnits s_cUnits("UT_Percentage", 10014);
    return s_cUnits;
}

const CUnits& fcn_UT_MolarEnergy() {
    static const CUnits s_cUnits("UT_MolarEnergy", 10043);
    return s_cUnits;
}

// The id is that of the ccSTP entry in UT_GasAmountPerMin; use that table where the user may
// choose the amount unit.
const CUnits& fcn_UT_GasFlowRate() {
    static const CUnits s_cUnits("UT_GasFlowRate", 10045);
    return s_cUnits;
}

const CUnits& fcn_UT_TubeDiameter() {
    static const CUnits s_cUnits("UT_TubeDiameter", 10282);
    return s_cUnits;
}

// Stays in one unit whatever is chosen in UnitSelSmallLength, unlike UT_SmallLength_Sqr.
const CUnits& fcn_UT_AtomicArea() {
    static const CUnits s_cUnits("UT_AtomicArea", 10294);
    return s_cUnits;
}

// The id is the one UT_Length_cm and UT_Height give to inches, here without the choice of another
// length unit.
const CUnits& fcn_UT_GraphicSize() {
    static const CUnits s_cUnits("UT_GraphicSize", 10202);
    return s_cUnits;
}

const CUnits& fcn_UT_PercentPerMin() {
    static const CUnits s_cUnits("UT_PercentPerMin", 10316);
    return s_cUnits;
}

const CUnits& fcn_UT_PercentPerMinSquared() {
    static const CUnits s_cUnits("UT_PercentPerMinSquared", 10318);
    return s_cUnits;
}

const CUnits& fcn_UT_PercentFullScale() {
    static const CUnits s_cUnits("UT_PercentFullScale", 10320);
    return s_cUnits;
}

const CUnits& fcn_UT_PercentFullScalePerMin() {
    static const CUnits s_cUnits("UT_PercentFullScalePerMin", 10322);
    return s_cUnits;
}

// The length in the denominator is fixed, so this table does not follow UnitSelSmallLength as the
// differential tables do.
const CUnits& fcn_UT_PercentPerMicrometer() {
    static const CUnits s_cUnits("UT_PercentPerMicrometer", 10332);
    return s_cUnits;
}

const CUnits& fcn_UT_Current() {
    static const CUnits s_cUnits("UT_Current", 10328);
    return s_cUnits;
}
