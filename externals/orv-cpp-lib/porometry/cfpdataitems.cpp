// The formatters of the porometry data items, in catalogue order: one translation unit, so they
// are built in this order at library load, each after the units it uses.

#include "porometry/cfpdataitems.h"

#include "base/unitcatalogue.h"
#include "porometry/cfpunits.h"

namespace {

// Fixed-point edit format of that width and precision; the print format takes its precision.
template <typename T>
TFormatter<T> Fixed(T tMin, T tMax, T tDefault, int iWidth, int iPrecision, const CUnits &cUnits) {
    // The three limits share one type T, so calls for double must write 0.0 rather than 0, or T
    // cannot be deduced.
    return TFormatter<T>(tMin, tMax, tDefault, CNumericFormat(iWidth, iPrecision, CNumericFormat::ceFixed),
                         CNumericFormat(0, iPrecision, CNumericFormat::ceFixed), cUnits);
}

using U = unsigned short;

} // namespace

// clang-format off
const TFormatter<double> DTimeSeconds::sm_Formatter = Fixed(0.0, 65536.0, 0.0, 5, 0, fcn_UT_Time_Seconds());
// Arguments run minimum, maximum, default, width, precision. Width 7 is just enough for the
// maximum, "100.000".
const TFormatter<double> DCfpPressure::sm_Formatter = Fixed(0.1, 100.0, 1.0, 7, 3, fcn_UT_CfpGaugePressurePSIG());
const TFormatter<double> DCfpPressurePerS::sm_Formatter = Fixed(0.002, 5.0, 0.2, 6, 3, fcn_UT_CfpGaugePressurePSIGPerSec());
// This and the next three items share range, format and units and differ only in their default, so
// a change to the range belongs in all four.
const TFormatter<double> DCfpSurfaceTension::sm_Formatter = Fixed(10.0, 100.0, 15.9, 4, 1, fcn_UT_SurfaceTension());
const TFormatter<double> DLumoraSurfaceTension::sm_Formatter = Fixed(10.0, 100.0, 16.1, 4, 1, fcn_UT_SurfaceTension());
const TFormatter<double> DVestraSurfaceTension::sm_Formatter = Fixed(10.0, 100.0, 20.1, 4, 1, fcn_UT_SurfaceTension());
const TFormatter<double> DCorvelSurfaceTension::sm_Formatter = Fixed(10.0, 100.0, 15.4, 4, 1, fcn_UT_SurfaceTension());
const TFormatter<double> DCfpLength::sm_Formatter = Fixed(0.1, 1000.0, 10.0, 6, 1, fcn_UT_CfpLength());
// Width 9 fits the largest value, "100000.00".
const TFormatter<double> DCfpArea::sm_Formatter = Fixed(0.01, 100000.0, 100.0, 9, 2, fcn_UT_CfpArea());
// A plain ratio without units, whose default is also its maximum.
const TFormatter<double> DCfpShapeFactor::sm_Formatter = Fixed(0.1, 1.0, 1.0, 6, 3, NULL_UNITS_MASK);
// The initial and final pressures have the same range and differ only in their default, 1 against
// 50. The range of one does not depend on the value of the other. Three decimals are needed to
// show the minimum of 0.018.
const TFormatter<double> DCfpInitialPressure::sm_Formatter = Fixed(0.018, 500.0, 1.0, 7, 3, fcn_UT_CfpGaugePressurePSIG());
const TFormatter<double> DCfpFinalPressure::sm_Formatter = Fixed(0.018, 500.0, 50.0, 7, 3, fcn_UT_CfpGaugePressurePSIG());
const TFormatter<double> DCfpPoreSize::sm_Formatter = Fixed(0.013, 500.0, 5.0, 10, 3, fcn_UT_Microns());
const TFormatter<double> DCfpSampleThickness::sm_Formatter = Fixed(0.0001, 2.0, 0.0025, 5, 3, fcn_UT_CfpSampleThickness());
// U is given explicitly because the integer literals would otherwise make T an int, and the
// resulting formatter would not match the declared type.
const TFormatter<U> UCfpNumAnalysisPoints::sm_Formatter = Fixed<U>(1, 500, 50, 3, 0, NULL_UNITS_MASK);
const TFormatter<U> UCfpPrecision::sm_Formatter = Fixed<U>(1, 5, 3, 1, 0, NULL_UNITS_MASK);
const TFormatter<U> UCfpResolution::sm_Formatter = Fixed<U>(1, 8, 8, 2, 0, NULL_UNITS_MASK);
// The range is the same as that of DCfpFlowSLPM, but the default here is the minimum, so the two
// items are not interchangeable.
const TFormatter<double> DCfpFlow::sm_Formatter = Fixed(0.0, 200000.0, 0.0, 7, 3, fcn_UT_SCCM());
// Its default is its maximum.
const TFormatter<double> DCfpFlowSLPM::sm_Formatter = Fixed(0.0, 200000.0, 200000.0, 7, 0, fcn_UT_SLPM_FROM_SCCM());
const TFormatter<double> DCfpFlowPercent::sm_Formatter = Fixed(0.0, 100.0, 0.0, 7, 3, fcn_UT_Percentage());
// A rate can far exceed 100 although a percentage cannot: 50 percent over a step of 0.001 is
// already 50000. The same holds for the next item.
const TFormatter<double> DCfpFlowPercentPerPressUnit::sm_Formatter = Fixed(0.0, 1000000.0, 0.0, 7, 3, fcn_UT_PercentPerPSIG());
const TFormatter<double> DCfpFlowPercentPerMicrometer::sm_Formatter = Fixed(0.0, 1000000.0, 0.0, 7, 3, fcn_UT_PercentPerMicrometer());
const TFormatter<double> DCfpCVValue::sm_Formatter = Fixed(0.0, 500.0, 0.0, 7, 3, NULL_UNITS_MASK);
const TFormatter<double> DCfpTemperature::sm_Formatter = Fixed(10.0, 50.0, 22.0, 5, 2, fcn_UT_Temperature());
// clang-format on
