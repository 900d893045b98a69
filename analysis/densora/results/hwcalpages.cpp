/*
 * Shows a pressure or a temperature calibration as the same five-row table on a page the caller
 * supplies. The two public functions differ in the title, the two values of the calibration point
 * and the data items that give each number its units; one shared template lays out the rows.
 */
#include "results/hwcalpages.h"

#include "hardware/densoradataitems.h"
#include "hardware/translatedtext.h"
#include "report/rsoptionstable.h"

namespace {

constexpr int ciLeft = 75, ciRight = 775;

// The five rows, each value under its own data item D*.
template <typename DOffset0, typename DOffset1, typename DSlope, typename DCheck, typename R>
void AddCalTable(CReportPageData &rPage, const char *cszTitle, float flOffset0, float flOffset1,
                 const R &csResults) {
    // R can be any result type with the gauge, date, slope and check members read below; the two
    // point values are parameters because their member names differ between the types.
    CReportOptionsTable cTable(&rPage, CUnitsStr(TranslatedText(cszTitle)), ciLeft, ciRight);
    cTable.AddItem(TranslatedText("Gauge:"), csResults.szGaugeSerial);
    cTable.AddItem(TranslatedText("Date:"), CStr(csResults.timeDate.GetBoth()));
    // Each half of the point has its own data item, since a pressure calibration pairs a voltage
    // with a pressure.
    cTable.AddItem(CUnitsStr(TranslatedText("Offset:")),
                   CUnitsStr(CStr("{%0%}, {%1%}"), {DOffset0(flOffset0), DOffset1(flOffset1)}));
    cTable.AddNumericLine<double>(TranslatedText("Slope:"), DSlope(csResults.flSlope));
    // The difference as the instrument computes it, in single precision.
    const float flDifference = csResults.flCheckReference - csResults.flCheckReading;
    // The v placeholders print bare numbers and the u placeholder prints the units once at the
    // end, which works because all three values use the same item DCheck.
    cTable.AddItem(CUnitsStr(TranslatedText("Check:")),
                   CUnitsStr(CStr("{%0-v%}, {%1-v%}: {%2-v%} {%0-u%}"),
                             {DCheck(csResults.flCheckReference), DCheck(csResults.flCheckReading),
                              DCheck(flDifference)}));
}

} // namespace

void AddCalPressureResults(CReportPageData &rPage, const SHWCalPressureResults &csResults) {
    AddCalTable<DPycPressureVoltage, DPycPressureAbsLowCal, DPycPressureCalSlope, DPycPressureAbsCheckCal>(
        rPage, "HW Pressure Calibration Results", csResults.flPtVoltage, csResults.flPtPressure, csResults);
}

void AddCalRTDResults(CReportPageData &rPage, const SHWCalRTDResults &csResults) {
    const char *cszTitle = csResults.eChannel == ceTempChannelBlock
                               ? "HW Block Temperature Calibration Results"
                               : "HW Inlet Temperature Calibration Results";
    // Raw and actual value are both resistances here, so the same item serves for both offsets.
    AddCalTable<DPycTempResistance, DPycTempResistance, DPycTempCalSlope, DPycTemperatureCheckCal>(
        rPage, cszTitle, csResults.flPtRawResistance, csResults.flPtActualResistance, csResults);
}
