/*
 * Checks the instrument's data items against tables written out by hand: the limits, defaults,
 * units and number formats of their formatters, the string table with the unit labels, and the
 * texts shown for values. The string tables and the pressure selection are shared by the whole
 * process, so the fixture registers the tables before a test and resets both afterwards. The first
 * two tests look at the definitions, the last at the text they produce together.
 */
#include "hardware/densoradataitems.h"
#include "hardware/densorastrings.h"
#include "hardware/densoraunits.h"

#include "base/unitcatalogue.h"
#include "pycnometry/pycstrings.h"
#include "pycnometry/pycunits.h"

#include <gtest/gtest.h>
#include <map>
#include <string>

namespace {

// The three tables in the program's order; the pressure selection put back afterwards.
struct DensoraDataItems : ::testing::Test {
    void SetUp() override {
        CStr::InitStringTable({&g_densora_id_lookup, &g_pycnometry_id_lookup, &g_baselib_id_lookup});
        m_iPressure = UnitSelGaugePressurePyc()->GetCurrentChoice();
    }
    // gtest calls this after a failed expectation too, so the kilopascals chosen in the last test
    // don't reach tests that run later in the process.
    void TearDown() override {
        UnitSelGaugePressurePyc()->SetCurrentChoice(m_iPressure);
        CStr::InitStringTable({});
    }
    int m_iPressure = 0;
};

// The formatter and the units are held by reference, so both must outlive the row: static
// formatters, units returned by reference, or a local that lasts for the call.
template <typename T> struct SItem {
    const char *cszName;
    const TFormatter<T> &rFormatter;
    const CUnits &rUnits;
    T tMin, tMax, tDefault;
    int iEditWidth, iPrecision;
};

template <typename T> void ExpectItem(const SItem<T> &c) {
    // The expectations below sit on the same lines for all items, so a failure names its item
    // through this trace.
    SCOPED_TRACE(c.cszName);
    const TFormatter<T> &f = c.rFormatter;
    EXPECT_TRUE(f.GetUnitsMask() == c.rUnits);
    EXPECT_EQ(f.GetMinimum(), c.tMin);
    EXPECT_EQ(f.GetMaximum(), c.tMax);
    EXPECT_EQ(f.GetDefault(), c.tDefault);
    // Editing and printing share the precision and the fixed style, with the exponent settings at
    // 0; the two formats differ in width alone.
    for (const CNumericFormat &fmt : {f.GetInternalEditFormat(), f.GetInternalPrintFormat()}) {
        EXPECT_EQ(fmt.GetPrecision(), c.iPrecision);
        EXPECT_EQ(fmt.GetStyle(), CNumericFormat::ceFixed);
        EXPECT_EQ(fmt.GetExpMin(), 0.0);
        EXPECT_EQ(fmt.GetExpMax(), 0.0);
        EXPECT_EQ(fmt.GetExpPrecision(), 0);
    }
    // The edit format pads to a field width, while a print width of 0 leaves the text unpadded.
    EXPECT_EQ(f.GetInternalEditFormat().GetWidth(), c.iEditWidth);
    EXPECT_EQ(f.GetInternalPrintFormat().GetWidth(), 0);
}

} // namespace

TEST_F(DensoraDataItems, EveryItemInFull) {
    // After the units come minimum, maximum, default, edit width and precision: the first item
    // runs from 0 to 2250, starts at 1 and is edited in 90 characters with 4 decimals.
    const SItem<double> aItems[] = {
        {"DPycSampleMass4720", DPycSampleMass4720::sm_Formatter, fcn_UT_Mass(), 0, 2250, 1, 90, 4},
        {"DPycPressureVoltage", DPycPressureVoltage::sm_Formatter, fcn_UT_Volts(), 0, 0, 5, 6, 4},
        {"DPycPressureCalSlope", DPycPressureCalSlope::sm_Formatter, fcn_UT_PsiaPerVolt(), 0, 0, 1, 7, 4},
        {"DPycPressureAbsLowCal", DPycPressureAbsLowCal::sm_Formatter, fcn_UT_AbsPressurePSIA(), 10, 15, 14.7,
         7, 3},
        {"DPycPressureAbsHighCal", DPycPressureAbsHighCal::sm_Formatter, fcn_UT_AbsPressurePSIA(), 25, 40,
         34.7, 7, 3},
        {"DPycPressureGaugeCheckCal", DPycPressureGaugeCheckCal::sm_Formatter, fcn_UT_GaugePressurePSIG(), 8,
         12, 9.75, 7, 3},
        {"DPycPressureGaugeHighCal", DPycPressureGaugeHighCal::sm_Formatter, fcn_UT_GaugePressurePSIG(), 15,
         26, 19.5, 7, 3},
        {"DPycPressureAbsCheckCal", DPycPressureAbsCheckCal::sm_Formatter, fcn_UT_AbsPressurePSIA(), 15, 30,
         24.7, 7, 3},
        {"DPycPressureAbsExport", DPycPressureAbsExport::sm_Formatter, fcn_UT_AbsPressurePSIA(), 0, 500, 0, 7,
         6},
        {"DPycPressureGaugeExport", DPycPressureGaugeExport::sm_Formatter, fcn_UT_GaugePressurePSIG(), 0, 500,
         0, 7, 6},
        {"DPycTemperatureExport", DPycTemperatureExport::sm_Formatter, fcn_UT_Temperature(), 0, 100, 0, 5, 4},
        {"DPycVolumeExport", DPycVolumeExport::sm_Formatter, fcn_UT_Volume_cm(), 0, 100, 0, 5, 6},
        {"DPycTempResistance", DPycTempResistance::sm_Formatter, fcn_UT_Resistance(), 0, 0, 10000, 6, 1},
        {"DPycTempCalSlope", DPycTempCalSlope::sm_Formatter, fcn_UT_ResistanceSlope(), 0, 0, 1, 7, 4},
        {"DPycTemperatureHighCal", DPycTemperatureHighCal::sm_Formatter, fcn_UT_Temperature(), 59, 61, 60, 5,
         2},
        {"DPycTemperatureLowCal", DPycTemperatureLowCal::sm_Formatter, fcn_UT_Temperature(), 3, 5, 4, 5, 2},
        {"DPycTemperatureCheckCal", DPycTemperatureCheckCal::sm_Formatter, fcn_UT_Temperature(), 22, 24, 23,
         5, 2},
        {"DPycPurgeCheckMinTemp", DPycPurgeCheckMinTemp::sm_Formatter, fcn_UT_Temperature(), 4, 60, 15, 5, 1},
        {"DPycPurgeCheckMaxTemp", DPycPurgeCheckMaxTemp::sm_Formatter, fcn_UT_Temperature(), 4, 60, 60, 5, 1},
    };
    for (const SItem<double> &c : aItems)
        ExpectItem(c);
    const CUnits cUnitless;
    // The type is spelled out because a braced list gives the compiler nothing to deduce T from.
    ExpectItem<unsigned short>({"UDaysIdlePurges", UDaysIdlePurges::sm_Formatter, cUnitless, 3, 30, 5, 2, 0});
    // A new item holds its default.
    EXPECT_EQ(DPycPressureAbsHighCal().InternalValue(), 34.7);
    EXPECT_EQ(UDaysIdlePurges().InternalValue(), 5);
}

TEST_F(DensoraDataItems, TheInstrumentsStringTable) {
    const std::map<int, std::string> aExpected = {
        {12001, "V"}, {12002, "\xCE\xA9"}, {12003, "psia/V"}, {12004, "\xCE\xA9/\xCE\xA9"}};
    // Copying into a map makes the comparison independent of the table's order, and a missing or
    // additional id fails it. Of an id listed twice, just the last text would be compared.
    std::map<int, std::string> aTable;
    for (const auto &r : g_densora_id_lookup)
        aTable[r.first] = r.second;
    EXPECT_EQ(aTable, aExpected);

    // Through the registered tables: the first that holds an id gives its text.
    const std::pair<unsigned, const char *> aLookups[] = {
        {12002, "\xCE\xA9"},
        {12004, "\xCE\xA9/\xCE\xA9"},
        {12001, "V"},
        {12003, "psia/V"},
        {13003, "psig"}, // the pycnometry library's
        {10052, "psia"},
        {10063, "\xC2\xB0"
                "C"}, // the base library's
        {12000, ""},
        {12005, ""},
    };
    // 12000 and 12005 lie just outside the instrument's ids and give an empty text. The degree
    // sign is split from its C above because a hex escape would take the C as one more digit.
    for (const auto &c : aLookups)
        EXPECT_EQ(std::string(CStr(c.first)), c.second) << c.first;
}

// The instrument's units show a value as stored, with their label.
TEST_F(DensoraDataItems, ValuesShowWithTheirUnits) {
    // The CUnits() temporary in the last row lives as long as the array, since brace
    // initialization binds it to a reference member.
    const struct {
        const CUnits &rUnits;
        const char *cszLabel;
    } aUnits[] = {{fcn_UT_Volts(), "V"},
                  {fcn_UT_Resistance(), "\xCE\xA9"},
                  {fcn_UT_PsiaPerVolt(), "psia/V"},
                  {fcn_UT_ResistanceSlope(), "\xCE\xA9/\xCE\xA9"},
                  {CUnits(), ""}};
    for (const auto &c : aUnits) {
        SCOPED_TRACE(c.cszLabel);
        EXPECT_EQ(std::string(c.rUnits.DisplayText()), c.cszLabel);
        // Exact equality in both directions shows that these units apply no conversion factor.
        EXPECT_EQ(c.rUnits.DisplayValue(1097.36), 1097.36);
        EXPECT_EQ(c.rUnits.ConvertToInternal(1097.36, {}), 1097.36);
    }
    // Repeated calls must return the same object, which is what lets a row keep a reference to it.
    EXPECT_EQ(&fcn_UT_Volts(), &fcn_UT_Volts());
    EXPECT_EQ(&fcn_UT_Resistance(), &fcn_UT_Resistance());
    EXPECT_EQ(&fcn_UT_PsiaPerVolt(), &fcn_UT_PsiaPerVolt());
    EXPECT_EQ(&fcn_UT_ResistanceSlope(), &fcn_UT_ResistanceSlope());

    // Minimum and maximum of this item are both 0, yet 1097.36 is not clamped; it is just rounded
    // to the one decimal of its format.
    EXPECT_EQ(std::string(DPycTempResistance(1097.36).ValueAndUnits()), "1097.4 \xCE\xA9");
    EXPECT_EQ(std::string(DPycPressureVoltage(0.725).ValueAndUnits()), "0.7250 V");
    EXPECT_EQ(std::string(DPycPressureCalSlope(20.0000019).ValueAndUnits()), "20.0000 psia/V");
    EXPECT_EQ(std::string(UDaysIdlePurges(7).Value()), "7");
    EXPECT_EQ(std::string(UDaysIdlePurges(7).ShortUnits()), "");
    // The edit width is 90: 84 blanks and the 6 characters of 1.5000.
    EXPECT_EQ(std::string(DPycSampleMass4720(1.5).EditValue()), std::string(84, ' ') + "1.5000");
    // The pressures follow the pycnometry library's selection.
    UnitSelGaugePressurePyc()->SetCurrentChoice(ceOrvUnitKiloPascals);
    // The choice made through the gauge selection changes absolute pressures too. The stored
    // defaults stay in psi: at about 6.89474 kPa per psi, 14.7 shows as 101.353 and the gauge
    // default of 19.5 as 134.447.
    EXPECT_EQ(std::string(DPycPressureAbsLowCal().ValueAndUnits()), "101.353 kPa");
    EXPECT_EQ(std::string(DPycPressureGaugeHighCal().ValueAndUnits()), "134.447 kPag");
}
