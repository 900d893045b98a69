// The formatters, built at library load in this order. The units come from functions that build
// them on their first call, so the order in which the libraries are loaded does not matter.

#include "hardware/densoradataitems.h"

#include "base/unitcatalogue.h"
#include "hardware/densoraunits.h"
#include "pycnometry/pycunits.h"

namespace {

CNumericFormat Fixed(int iWidth, int iPrecision) {
    return CNumericFormat(iWidth, iPrecision, CNumericFormat::ceFixed);
}

// Fixed notation; printed with the edit format's precision, not filled to a width.
template <typename T>
TFormatter<T> Formatter(T tMin, T tMax, T tDefault, int iWidth, int iPrecision, const CUnits &cUnits) {
    // The first format is for editing, the second for printing; both take the same precision. With
    // width 7 and precision 3, the value 14.7 has the decimals 14.700 in either.
    return TFormatter<T>(tMin, tMax, tDefault, Fixed(iWidth, iPrecision), Fixed(0, iPrecision), cUnits);
}

} // namespace

// The edit width 90 is as it stands in the instrument's catalogue.
const TFormatter<double> DPycSampleMass4720::sm_Formatter = Formatter(0.0, 2250.0, 1.0, 90, 4, fcn_UT_Mass());
// With minimum and maximum both 0 there is no range, so the default of 5.0 does not lie outside
// one.
const TFormatter<double> DPycPressureVoltage::sm_Formatter = Formatter(0.0, 0.0, 5.0, 6, 4, fcn_UT_Volts());
const TFormatter<double> DPycPressureCalSlope::sm_Formatter =
    Formatter(0.0, 0.0, 1.0, 7, 4, fcn_UT_PsiaPerVolt());
// The absolute calibration points have separate ranges: low 10 to 15, check 15 to 30, high 25 to
// 40 psia. The check default 24.7 lies midway between the defaults 14.7 and 34.7.
const TFormatter<double> DPycPressureAbsLowCal::sm_Formatter =
    Formatter(10.0, 15.0, 14.7, 7, 3, fcn_UT_AbsPressurePSIA());
const TFormatter<double> DPycPressureAbsHighCal::sm_Formatter =
    Formatter(25.0, 40.0, 34.7, 7, 3, fcn_UT_AbsPressurePSIA());
// The default 9.75 is half the high point's default of 19.5.
const TFormatter<double> DPycPressureGaugeCheckCal::sm_Formatter =
    Formatter(8.0, 12.0, 9.75, 7, 3, fcn_UT_GaugePressurePSIG());
const TFormatter<double> DPycPressureGaugeHighCal::sm_Formatter =
    Formatter(15.0, 26.0, 19.5, 7, 3, fcn_UT_GaugePressurePSIG());
const TFormatter<double> DPycPressureAbsCheckCal::sm_Formatter =
    Formatter(15.0, 30.0, 24.7, 7, 3, fcn_UT_AbsPressurePSIA());
// The export items carry more decimals than the calibration points of the same quantity: six
// against three for pressures, four against two for temperatures.
const TFormatter<double> DPycPressureAbsExport::sm_Formatter =
    Formatter(0.0, 500.0, 0.0, 7, 6, fcn_UT_AbsPressurePSIA());
const TFormatter<double> DPycPressureGaugeExport::sm_Formatter =
    Formatter(0.0, 500.0, 0.0, 7, 6, fcn_UT_GaugePressurePSIG());
const TFormatter<double> DPycTemperatureExport::sm_Formatter =
    Formatter(0.0, 100.0, 0.0, 5, 4, fcn_UT_Temperature());
const TFormatter<double> DPycVolumeExport::sm_Formatter =
    Formatter(0.0, 100.0, 0.0, 5, 6, fcn_UT_Volume_cm());
const TFormatter<double> DPycTempResistance::sm_Formatter =
    Formatter(0.0, 0.0, 10000.0, 6, 1, fcn_UT_Resistance());
const TFormatter<double> DPycTempCalSlope::sm_Formatter =
    Formatter(0.0, 0.0, 1.0, 7, 4, fcn_UT_ResistanceSlope());
// The three calibration temperatures each allow 1 degree either side of their default: 60, 4 and
// 23.
const TFormatter<double> DPycTemperatureHighCal::sm_Formatter =
    Formatter(59.0, 61.0, 60.0, 5, 2, fcn_UT_Temperature());
const TFormatter<double> DPycTemperatureLowCal::sm_Formatter =
    Formatter(3.0, 5.0, 4.0, 5, 2, fcn_UT_Temperature());
const TFormatter<double> DPycTemperatureCheckCal::sm_Formatter =
    Formatter(22.0, 24.0, 23.0, 5, 2, fcn_UT_Temperature());
// Both purge limits accept 4 to 60; the defaults, 15 and 60, put the minimum below the maximum.
const TFormatter<double> DPycPurgeCheckMinTemp::sm_Formatter =
    Formatter(4.0, 60.0, 15.0, 5, 1, fcn_UT_Temperature());
const TFormatter<double> DPycPurgeCheckMaxTemp::sm_Formatter =
    Formatter(4.0, 60.0, 60.0, 5, 1, fcn_UT_Temperature());
// The type is named because the plain int literals would otherwise make this a TFormatter<int>,
// which does not fit the member. The empty CUnits leaves the number of days without a unit.
const TFormatter<unsigned short> UDaysIdlePurges::sm_Formatter =
    Formatter<unsigned short>(3, 30, 5, 2, 0, CUnits());
