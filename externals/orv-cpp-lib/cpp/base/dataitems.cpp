// The formatters of the shared data items, in catalogue order: one translation unit, so they are
// built in this order after the units they use (function statics of the unit catalogue).

#include "base/dataitems.h"

#include "base/unitcatalogue.h"

namespace {

// Each formatter below takes one format with a width and one with width 0, both at the same
// precision, so a change in decimals has to be made in both.
CNumericFormat Fixed(int iWidth, int iPrecision) { return CNumericFormat(iWidth, iPrecision, CNumericFormat::ceFixed); }
CNumericFormat Scientific(int iWidth, int iPrecision) {
    return CNumericFormat(iWidth, iPrecision, CNumericFormat::ceScientific);
}

} // namespace

// Each definition gives two limits, the default taken by the item's default constructor, two
// formats and the unit. Up to IBTInterval, a fixed width in the first format is the length of the
// longer limit at that precision: here 10.0 has four characters, hence Fixed(4, 1). Changing a
// limit or the decimals can therefore call for a new width. Item constructors read sm_Formatter,
// so a static item in another translation unit must not be built before its formatter.
const TFormatter<double> DHardSphereDiameter::sm_Formatter(1, 10, 3.86, Fixed(4, 1), Fixed(0, 1), fcn_UT_SmallLength());
// Scientific because two fixed decimals would show any value below 0.005 as 0.00. The upper limit
// becomes 1.00e+03, eight characters, so a width of 12 leaves room to spare.
const TFormatter<double> DHiResVacuumGauge::sm_Formatter(0, 1000, 0, Scientific(12, 2), Scientific(0, 2), fcn_UT_GasPressure());
// The upper limit stops one last-place step short of 100: 99.999999 fills nine characters, while
// 100.000000 would need ten.
const TFormatter<double> DBETTransform::sm_Formatter(0, 99.999999, 1, Fixed(9, 6), Fixed(0, 6), fcn_UT_GasAmountAdsorbedInv());
// The sign counts towards the width, so -10000.0000 takes eleven characters.
const TFormatter<double> DGeneric::sm_Formatter(-10000, 10000, 0, Fixed(11, 4), Fixed(0, 4), NULL_UNITS_MASK);
const TFormatter<double> DNSigma::sm_Formatter(0, 9, 3, Fixed(3, 1), Fixed(0, 1), NULL_UNITS_MASK);
const TFormatter<double> DVacSet::sm_Formatter(1, 500, 10, Fixed(3, 0), Fixed(0, 0), fcn_UT_GasVacLevel());
const TFormatter<double> DSequenceNumber::sm_Formatter(0, 999999, 1, Fixed(6, 0), Fixed(0, 0), NULL_UNITS_MASK);
// From here to DMC100mTorr a smaller range gets more decimals: 1000.00, 10.0000 and 1.00000 take
// seven characters each, and 0.100000 takes eight.
const TFormatter<double> DMC1000Torr::sm_Formatter(0, 1000, 0, Fixed(7, 2), Fixed(0, 2), fcn_UT_GasPressure());
const TFormatter<double> DMC10Torr::sm_Formatter(0, 10, 0, Fixed(7, 4), Fixed(0, 4), fcn_UT_GasPressure());
const TFormatter<double> DMC1Torr::sm_Formatter(0, 1, 0, Fixed(7, 5), Fixed(0, 5), fcn_UT_GasPressure());
const TFormatter<double> DMC100mTorr::sm_Formatter(0, 0.1, 0, Fixed(8, 6), Fixed(0, 6), fcn_UT_GasPressure());
const TFormatter<double> DMCVacLevel::sm_Formatter(1, 1000, 3, Fixed(4, 0), Fixed(0, 0), fcn_UT_GasVacLevel());
// Same limits and default as DMCVacLevel, with one decimal: 1000.0 takes two characters more than
// 1000.
const TFormatter<double> DMCVacLevel1::sm_Formatter(1, 1000, 3, Fixed(6, 1), Fixed(0, 1), fcn_UT_GasVacLevel());
const TFormatter<double> DMetalDensity::sm_Formatter(0, 100, 1, Fixed(7, 3), Fixed(0, 3), fcn_UT_Density());
const TFormatter<double> DMFCGasConstant::sm_Formatter(0.01, 2, 1, Fixed(5, 3), Fixed(0, 3), NULL_UNITS_MASK);
const TFormatter<double> DMFCGasInert::sm_Formatter(0, 100, 0, Fixed(7, 3), Fixed(0, 3), NULL_UNITS_MASK);
// The four DCalPressure items keep the same proportions: the lower limit is half the upper one and
// the default 0.76 of it, so 1000 goes with 500 and 760, and 0.1 with 0.05 and 0.076. Their
// formats equal those of the DMC pressure items with the same upper limits.
const TFormatter<double> DCalPressure1000Scale::sm_Formatter(500, 1000, 760, Fixed(7, 2), Fixed(0, 2), fcn_UT_GasPressure());
const TFormatter<double> DCalPressure10Scale::sm_Formatter(5, 10, 7.6, Fixed(7, 4), Fixed(0, 4), fcn_UT_GasPressure());
const TFormatter<double> DCalPressure1Scale::sm_Formatter(0.5, 1, 0.76, Fixed(7, 5), Fixed(0, 5), fcn_UT_GasPressure());
const TFormatter<double> DCalPressure0_1Scale::sm_Formatter(0.05, 0.1, 0.076, Fixed(8, 6), Fixed(0, 6), fcn_UT_GasPressure());
const TFormatter<double> DSVCalVac::sm_Formatter(1, 30, 1, Fixed(2, 0), Fixed(0, 0), fcn_UT_GasVacLevel());
// The lower limit sets the width here: -300.0 takes six characters, 300.0 only five.
const TFormatter<double> DMCServoPercentOpen::sm_Formatter(-300, 300, 10, Fixed(6, 1), Fixed(0, 1), fcn_UT_Percentage());
// 925.0 takes five characters. DMCServoTarget0 has the same range and default without decimals, so
// three are enough.
const TFormatter<double> DMCServoTarget::sm_Formatter(0, 925, 760, Fixed(5, 1), Fixed(0, 1), fcn_UT_GasPressure());
const TFormatter<double> DMCServoTarget0::sm_Formatter(0, 925, 760, Fixed(3, 0), Fixed(0, 0), fcn_UT_GasPressure());
const TFormatter<double> DServoTarget::sm_Formatter(0, 1000, 760, Fixed(6, 1), Fixed(0, 1), fcn_UT_GasPressure());
const TFormatter<double> DServoTarget3::sm_Formatter(0, 1000, 760, Fixed(8, 3), Fixed(0, 3), fcn_UT_GasPressure());
// The three ramp rates start at 0.1, the smallest step one decimal can show, which keeps zero out
// of their range. 10.0 and 20.0 fit four characters, while 100.0 in DFurnaceRampRate needs five.
const TFormatter<double> DHeatingRampRate::sm_Formatter(0.1, 10, 0.5, Fixed(4, 1), Fixed(0, 1), fcn_UT_AbsTempRate());
const TFormatter<double> DHeatingMantleRampRate::sm_Formatter(0.1, 20, 10, Fixed(4, 1), Fixed(0, 1), fcn_UT_AbsTempRate());
const TFormatter<double> DFurnaceRampRate::sm_Formatter(0.1, 100, 10, Fixed(5, 1), Fixed(0, 1), fcn_UT_AbsTempRate());
const TFormatter<double> DFurnacePowerPercent::sm_Formatter(0, 100, 10, Fixed(3, 0), Fixed(0, 0), fcn_UT_Percentage());
const TFormatter<double> DFurnacePowerPercent1::sm_Formatter(0, 100, 10, Fixed(5, 1), Fixed(0, 1), fcn_UT_Percentage());
const TFormatter<double> DPercentOfSample::sm_Formatter(0, 100, 0, Fixed(7, 3), Fixed(0, 3), fcn_UT_Percentage());
// The digit in the name is the number of decimals. With an upper limit of 1000 the width is 4
// without decimals and otherwise 5 plus their number, so DPressure3 has 5 + 3 = 8. The DVolAds,
// DCelsius and DKelvin groups follow the same rule.
const TFormatter<double> DPressure0::sm_Formatter(0, 1000, 0, Fixed(4, 0), Fixed(0, 0), fcn_UT_GasPressure());
const TFormatter<double> DPressure1::sm_Formatter(0, 1000, 0, Fixed(6, 1), Fixed(0, 1), fcn_UT_GasPressure());
const TFormatter<double> DPressure2::sm_Formatter(0, 1000, 0, Fixed(7, 2), Fixed(0, 2), fcn_UT_GasPressure());
const TFormatter<double> DPressure3::sm_Formatter(0, 1000, 0, Fixed(8, 3), Fixed(0, 3), fcn_UT_GasPressure());
const TFormatter<double> DPressure4::sm_Formatter(0, 1000, 0, Fixed(9, 4), Fixed(0, 4), fcn_UT_GasPressure());
const TFormatter<double> DPressure5::sm_Formatter(0, 1000, 0, Fixed(10, 5), Fixed(0, 5), fcn_UT_GasPressure());
const TFormatter<double> DPressure6::sm_Formatter(0, 1000, 0, Fixed(11, 6), Fixed(0, 6), fcn_UT_GasPressure());
// Unlike the others in this group, it starts at 1e-08 instead of 0, the smallest step eight
// decimals can show, and that is also its default. The width is 5 + 8 = 13.
const TFormatter<double> DPressure8::sm_Formatter(1e-08, 1000, 1e-08, Fixed(13, 8), Fixed(0, 8), fcn_UT_GasPressure());
const TFormatter<double> DVolAds0::sm_Formatter(0, 1000, 0, Fixed(4, 0), Fixed(0, 0), fcn_UT_GasAmountAdsorbedAbs());
const TFormatter<double> DVolAds1::sm_Formatter(0, 1000, 0, Fixed(6, 1), Fixed(0, 1), fcn_UT_GasAmountAdsorbedAbs());
const TFormatter<double> DVolAds2::sm_Formatter(0, 1000, 0, Fixed(7, 2), Fixed(0, 2), fcn_UT_GasAmountAdsorbedAbs());
const TFormatter<double> DVolAds3::sm_Formatter(0, 1000, 0, Fixed(8, 3), Fixed(0, 3), fcn_UT_GasAmountAdsorbedAbs());
const TFormatter<double> DVolAds4::sm_Formatter(0, 1000, 0, Fixed(9, 4), Fixed(0, 4), fcn_UT_GasAmountAdsorbedAbs());
const TFormatter<double> DCelsius0::sm_Formatter(0, 1000, 0, Fixed(4, 0), Fixed(0, 0), fcn_UT_AbsTempInternalC());
const TFormatter<double> DCelsius1::sm_Formatter(0, 1000, 0, Fixed(6, 1), Fixed(0, 1), fcn_UT_AbsTempInternalC());
const TFormatter<double> DCelsius2::sm_Formatter(0, 1000, 0, Fixed(7, 2), Fixed(0, 2), fcn_UT_AbsTempInternalC());
// DKelvin0 to DKelvin2 repeat the numbers of DCelsius0 to DCelsius2. Only the unit function sets
// them apart, so a mix-up would not show in limits or widths.
const TFormatter<double> DKelvin0::sm_Formatter(0, 1000, 0, Fixed(4, 0), Fixed(0, 0), fcn_UT_AbsTemp());
const TFormatter<double> DKelvin1::sm_Formatter(0, 1000, 0, Fixed(6, 1), Fixed(0, 1), fcn_UT_AbsTemp());
const TFormatter<double> DKelvin2::sm_Formatter(0, 1000, 0, Fixed(7, 2), Fixed(0, 2), fcn_UT_AbsTemp());
const TFormatter<double> DKelvin3::sm_Formatter(0, 1000, 0, Fixed(8, 3), Fixed(0, 3), fcn_UT_AbsTemp());
const TFormatter<double> DAdsorbateMolWeight::sm_Formatter(2, 1000, 28.01, Fixed(7, 2), Fixed(0, 2), NULL_UNITS_MASK);
// Three decimals fix both limits: 0.001 is the smallest step, and 99.999 the largest value that
// fits six characters.
const TFormatter<double> DAdsorbateCSArea::sm_Formatter(0.001, 99.999, 0.162, Fixed(6, 3), Fixed(0, 3), fcn_UT_AtomicArea());
const TFormatter<double> DAtomicWeight::sm_Formatter(1, 500, 1, Fixed(7, 3), Fixed(0, 3), fcn_UT_Mass());
const TFormatter<double> DActiveGasPctConc::sm_Formatter(0, 100, 0, Fixed(7, 3), Fixed(0, 3), fcn_UT_Percentage());
// The default 0.0015468 uses all seven decimals, so a lower precision would round it on display.
// The lower limit, 1e-07, is one step in the last place.
const TFormatter<double> DDCF::sm_Formatter(1e-07, 1, 0.0015468, Fixed(9, 7), Fixed(0, 7), NULL_UNITS_MASK);
const TFormatter<double> DLength::sm_Formatter(0, 100, 1, Fixed(8, 4), Fixed(0, 4), fcn_UT_SmallLength());
const TFormatter<double> DManifoldPress::sm_Formatter(0.01, 7650, 925, Fixed(7, 2), Fixed(0, 2), fcn_UT_GasPressure());
const TFormatter<double> DMetalCrossSectArea::sm_Formatter(0, 10, 1, Fixed(7, 4), Fixed(0, 4), fcn_UT_AtomicArea());
// Seven decimals show the default 6.2e-05 as 0.0000620; with four it would read 0.0001. The sign
// of the lower limit brings the width to ten.
const TFormatter<double> DNonIdeality::sm_Formatter(-1, 1, 6.2e-05, Fixed(10, 7), Fixed(0, 7), NULL_UNITS_MASK);
const TFormatter<double> DPercentReduced::sm_Formatter(0, 100, 100, Fixed(6, 2), Fixed(0, 2), fcn_UT_Percentage());
const TFormatter<double> DPoPress::sm_Formatter(0.1, 999999, 760, Fixed(10, 3), Fixed(0, 3), fcn_UT_GasPressure());
const TFormatter<double> DPsatTemperature::sm_Formatter(0, 999, 0, Fixed(6, 2), Fixed(0, 2), fcn_UT_AbsAnlTemp());
// Both limits follow from the format: 0.0001 is one step in the fourth decimal, and 999.9999 is
// the largest value in eight characters. Zero stays outside the range.
const TFormatter<double> DSampleMass::sm_Formatter(0.0001, 999.9999, 1, Fixed(8, 4), Fixed(0, 4), fcn_UT_Mass());
const TFormatter<double> DSampleDensity::sm_Formatter(0, 99.999, 1, Fixed(6, 3), Fixed(0, 3), fcn_UT_Density());
const TFormatter<double> DStoichiometryFactor::sm_Formatter(0.001, 100, 1, Fixed(7, 3), Fixed(0, 3), NULL_UNITS_MASK);
const TFormatter<double> DCrystalliteSize::sm_Formatter(0, 1000, 0, Fixed(9, 4), Fixed(0, 4), fcn_UT_SmallLength());
const TFormatter<double> DTaskDuration::sm_Formatter(1, 1000, 60, Fixed(4, 0), Fixed(0, 0), fcn_UT_Time_Minutes());
const TFormatter<double> DTaskHeatingRate::sm_Formatter(0.1, 100, 10, Fixed(5, 1), Fixed(0, 1), fcn_UT_AbsTempRate());
// Same range and default as DTaskHeatingRate with one more decimal, so 100.00 takes six characters
// instead of five.
const TFormatter<double> DReportHeatingRate::sm_Formatter(0.1, 100, 10, Fixed(6, 2), Fixed(0, 2), fcn_UT_AbsTempRate());
// Both limits take six characters, -200.0 and 1100.0, so widening either to another digit means a
// wider format.
const TFormatter<double> DTaskTemperature::sm_Formatter(-200, 1100, 50, Fixed(6, 1), Fixed(0, 1), fcn_UT_AbsTempInternalC());
const TFormatter<double> DThermalConductivity::sm_Formatter(0.01, 100, 1, Fixed(6, 2), Fixed(0, 2), NULL_UNITS_MASK);
// The default equals the upper limit, so lowering that limit means changing the default as well.
const TFormatter<double> DVaporTemperature::sm_Formatter(20, 43, 43, Fixed(4, 1), Fixed(0, 1), fcn_UT_AbsTempInternalC());
// Items of type short hold whole numbers, hence precision 0. Their limits must fit a short, which
// is guaranteed to reach only 32767.
const TFormatter<short> IMetalAtoms::sm_Formatter(1, 99, 1, Fixed(2, 0), Fixed(0, 0), NULL_UNITS_MASK);
const TFormatter<short> IOxygenAtoms::sm_Formatter(0, 99, 0, Fixed(2, 0), Fixed(0, 0), NULL_UNITS_MASK);
// Nine decimals for a range that ends at 1: 1.000000000 takes eleven characters.
const TFormatter<double> DPressureRel::sm_Formatter(0, 1, 1, Fixed(11, 9), Fixed(0, 9), fcn_UT_RelativePressure());
const TFormatter<double> DPressureAbsFull::sm_Formatter(0, 380000, 760, Fixed(6, 0), Fixed(0, 0), fcn_UT_GasPressure());
const TFormatter<double> DVaporParamA::sm_Formatter(0, 9999.9999, 0, Fixed(9, 4), Fixed(0, 4), NULL_UNITS_MASK);
const TFormatter<double> DVaporParamB::sm_Formatter(0, 9999.9999, 0, Fixed(9, 4), Fixed(0, 4), NULL_UNITS_MASK);
// The range lies below zero, with 0 as both upper limit and default. -400.0000 takes nine
// characters, the same as 9999.9999 in the two items above.
const TFormatter<double> DVaporParamC::sm_Formatter(-400, 0, 0, Fixed(9, 4), Fixed(0, 4), NULL_UNITS_MASK);
const TFormatter<double> DHeatOfAdsorption::sm_Formatter(0.001, 1000, 1, Fixed(8, 3), Fixed(0, 3), fcn_UT_MolarEnergy());
const TFormatter<short> IMSMZRatio::sm_Formatter(1, 999, 1, Fixed(3, 0), Fixed(0, 0), NULL_UNITS_MASK);
const TFormatter<short> IMSIntensity::sm_Formatter(0, 9999, 9999, Fixed(4, 0), Fixed(0, 0), NULL_UNITS_MASK);
const TFormatter<double> DPressPSIG::sm_Formatter(0, 500, 0, Fixed(5, 1), Fixed(0, 1), fcn_UT_GaugePressure());
const TFormatter<short> IBTInterval::sm_Formatter(1, 99, 1, Fixed(2, 0), Fixed(0, 0), NULL_UNITS_MASK);
// DGeneric0 to DGeneric9 differ only in their decimals, given by the digit in the name. The width
// stays at 12 because the upper limit, 309 digits long in fixed notation, cannot set it. With nine
// decimals that leaves two characters before the point, as in 12.345678901.
const TFormatter<double> DGeneric0::sm_Formatter(2.2250738585072014e-308, 1.7976931348623157e308, 0, Fixed(12, 0), Fixed(0, 0), CUnits());
const TFormatter<double> DGeneric1::sm_Formatter(2.2250738585072014e-308, 1.7976931348623157e308, 0, Fixed(12, 1), Fixed(0, 1), CUnits());
const TFormatter<double> DGeneric2::sm_Formatter(2.2250738585072014e-308, 1.7976931348623157e308, 0, Fixed(12, 2), Fixed(0, 2), CUnits());
const TFormatter<double> DGeneric3::sm_Formatter(2.2250738585072014e-308, 1.7976931348623157e308, 0, Fixed(12, 3), Fixed(0, 3), CUnits());
const TFormatter<double> DGeneric4::sm_Formatter(2.2250738585072014e-308, 1.7976931348623157e308, 0, Fixed(12, 4), Fixed(0, 4), CUnits());
const TFormatter<double> DGeneric5::sm_Formatter(2.2250738585072014e-308, 1.7976931348623157e308, 0, Fixed(12, 5), Fixed(0, 5), CUnits());
const TFormatter<double> DGeneric6::sm_Formatter(2.2250738585072014e-308, 1.7976931348623157e308, 0, Fixed(12, 6), Fixed(0, 6), CUnits());
const TFormatter<double> DGeneric7::sm_Formatter(2.2250738585072014e-308, 1.7976931348623157e308, 0, Fixed(12, 7), Fixed(0, 7), CUnits());
const TFormatter<double> DGeneric8::sm_Formatter(2.2250738585072014e-308, 1.7976931348623157e308, 0, Fixed(12, 8), Fixed(0, 8), CUnits());
const TFormatter<double> DGeneric9::sm_Formatter(2.2250738585072014e-308, 1.7976931348623157e308, 0, Fixed(12, 9), Fixed(0, 9), CUnits());
