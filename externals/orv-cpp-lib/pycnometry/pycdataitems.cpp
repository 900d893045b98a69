// The formatters of the table in the header, built at library load. The units come from
// functions that build them on their first call, so the order in which the libraries are loaded
// does not matter.

#include "pycnometry/pycdataitems.h"

#include "base/unitcatalogue.h"
#include "pycnometry/pycunits.h"

namespace {

CNumericFormat Fixed(int iWidth, int iPrecision) {
    return CNumericFormat(iWidth, iPrecision, CNumericFormat::ceFixed);
}

// The edit and print formats share the precision and differ in width: 0 leaves the printed number
// unpadded. Minimum, maximum and default come first, in that order, and are in the internal unit.
TFormatter<double> Formatter(double dMin, double dMax, double dDefault, int iWidth, int iPrecision,
                             const CUnits &cUnits) {
    return TFormatter<double>(dMin, dMax, dDefault, Fixed(iWidth, iPrecision), Fixed(0, iPrecision), cUnits);
}

// Same argument order as Formatter, so an item can change notation without reordering its values.
TFormatter<double> ScientificFormatter(double dMin, double dMax, double dDefault, int iWidth, int iPrecision,
                                       const CUnits &cUnits) {
    const CNumericFormat cFormat(iWidth, iPrecision, CNumericFormat::ceScientific);
    const CNumericFormat cPrint(0, iPrecision, CNumericFormat::ceScientific);
    return TFormatter<double>(dMin, dMax, dDefault, cFormat, cPrint, cUnits);
}

} // namespace

const TFormatter<double> DPycVolume::sm_Formatter = Formatter(0, 0, 0, 9, 4, fcn_UT_Volume_cm());
const TFormatter<double> DPycDensity::sm_Formatter = Formatter(0, 0, 0, 9, 4, fcn_UT_Density());
const TFormatter<double> DPycTemperature::sm_Formatter = Formatter(0, 100, 20, 6, 2, fcn_UT_Temperature());
const TFormatter<double> DPycPressureAbs::sm_Formatter =
    Formatter(0, 100, 14.7, 8, 3, fcn_UT_AbsPressurePSIA());
const TFormatter<double> DPycPressureGauge::sm_Formatter =
    Formatter(0, 0, 0, 8, 3, fcn_UT_GaugePressurePSIG());
const TFormatter<double> DPycSampleMass::sm_Formatter = Formatter(0, 2250, 1, 10, 4, fcn_UT_Mass());
// Four decimals keep the smallest rate, 0.001, visible; with two it would read 0.00.
const TFormatter<double> DPycEquilRate::sm_Formatter =
    Formatter(0.001, 1, 0.005, 8, 4, fcn_UT_EquilRatePyc());
// The limits are psig whatever unit is selected: 25 psig corresponds to about 172.4 kPag.
const TFormatter<double> DPycFillPressure::sm_Formatter =
    Formatter(1, 25, 19.5, 6, 2, fcn_UT_GaugePressurePSIG());
const TFormatter<double> DPycLength::sm_Formatter = Formatter(0, 100, 0, 8, 3, fcn_UT_LengthPyc_cm());
const TFormatter<double> DPycActiveArea::sm_Formatter = Formatter(0, 0, 0, 9, 3, fcn_UT_Area_cm());
// Scientific because the whole range ends at 0.001: in fixed notation with three decimals,
// 0.000025 would read 0.000, whereas here it reads 2.500e-05.
const TFormatter<double> DPycThermalExpansionInsert::sm_Formatter =
    ScientificFormatter(0, 0.001, 0, 10, 3, fcn_UT_ThermalExpansionPyc());
// Values arrive already scaled to percent, 62.5 and not 0.625.
const TFormatter<double> DCellumetPercent::sm_Formatter = Formatter(0, 0, 0, 7, 2, fcn_UT_Percentage());
