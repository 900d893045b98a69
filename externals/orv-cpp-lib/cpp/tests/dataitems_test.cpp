/*
 * Checks the static formatters of the data item types, with their limits, default, number format
 * and units, and then the texts that items give under different unit choices. ExpectRow() compares
 * one formatter with one SRow of expected values. The string table and the unit choices outlive a
 * single test, so the fixture loads or saves them before each test and puts them back afterwards.
 */
#include "base/dataitems.h"
#include "base/unitcatalogue.h"

#include <cfloat>
#include <gtest/gtest.h>

namespace {

struct DataItems : ::testing::Test {
    void SetUp() override {
        CStr::InitStringTable(g_baselib_id_lookup);
        // The tests change these two choices, so the present ones are kept for TearDown().
        m_iPressure = UnitSelGasPressure()->GetCurrentChoice();
        m_iTemp = UnitSelAbsTemp()->GetCurrentChoice();
    }
    // GoogleTest calls this after a failed test body too, so changed units do not leak into the
    // next test.
    void TearDown() override {
        UnitSelGasPressure()->SetCurrentChoice(m_iPressure);
        UnitSelAbsTemp()->SetCurrentChoice(m_iTemp);
        CStr::InitStringTable({});
    }
    int m_iPressure = 0, m_iTemp = 0;
};

// One expected row, filled by position: formatter, minimum, maximum, default, width, precision,
// style, units. The two pointers are not owned, and what they point to must live through the
// ExpectRow() call.
template <typename T> struct SRow {
    const TFormatter<T>* pFormatter;
    T tMin, tMax, tDefault;
    int iWidth, iPrecision;
    CNumericFormat::EStyle eStyle;
    const CUnits* pUnits;
};

// Callers must name T, since it cannot be deduced from a braced list.
template <typename T> void ExpectRow(const char* cszName, const SRow<T>& c) {
    // Adds the row's name to each failure below, which would otherwise show only a line shared by
    // all rows.
    SCOPED_TRACE(cszName);
    const TFormatter<T>& f = *c.pFormatter;
    EXPECT_EQ(f.GetMinimum(), c.tMin);
    EXPECT_EQ(f.GetMaximum(), c.tMax);
    EXPECT_EQ(f.GetDefault(), c.tDefault);
    EXPECT_EQ(f.GetInternalEditFormat().GetWidth(), c.iWidth);
    EXPECT_EQ(f.GetInternalEditFormat().GetPrecision(), c.iPrecision);
    EXPECT_EQ(f.GetInternalEditFormat().GetStyle(), c.eStyle);
    // Print format: the edit format with width 0.
    EXPECT_EQ(f.GetInternalPrintFormat().GetWidth(), 0);
    EXPECT_EQ(f.GetInternalPrintFormat().GetPrecision(), c.iPrecision);
    EXPECT_EQ(f.GetInternalPrintFormat().GetStyle(), c.eStyle);
    // Compares the units by value, so the row may point to another object than the formatter does.
    EXPECT_TRUE(f.GetUnitsMask() == *c.pUnits);
}

} // namespace

TEST_F(DataItems, SampleRowsInFull) {
    const auto F = CNumericFormat::ceFixed;
    // Reads as: range 1 to 10, default 3.86, four characters wide with one decimal, fixed style.
    ExpectRow<double>("DHardSphereDiameter", {&DHardSphereDiameter::sm_Formatter, 1, 10, 3.86, 4, 1, F, &fcn_UT_SmallLength()});
    ExpectRow<double>("DHiResVacuumGauge", {&DHiResVacuumGauge::sm_Formatter, 0, 1000, 0, 12, 2,
                                            CNumericFormat::ceScientific, &fcn_UT_GasPressure()});
    ExpectRow<double>("DGeneric", {&DGeneric::sm_Formatter, -10000, 10000, 0, 11, 4, F, &NULL_UNITS_MASK});
    ExpectRow<double>("DPressure8", {&DPressure8::sm_Formatter, 1e-08, 1000, 1e-08, 13, 8, F, &fcn_UT_GasPressure()});
    ExpectRow<double>("DNonIdeality", {&DNonIdeality::sm_Formatter, -1, 1, 6.2e-05, 10, 7, F, &NULL_UNITS_MASK});
    ExpectRow<double>("DTaskTemperature",
                      {&DTaskTemperature::sm_Formatter, -200, 1100, 50, 6, 1, F, &fcn_UT_AbsTempInternalC()});
    ExpectRow<double>("DPressureRel", {&DPressureRel::sm_Formatter, 0, 1, 1, 11, 9, F, &fcn_UT_RelativePressure()});
    ExpectRow<double>("DPressPSIG", {&DPressPSIG::sm_Formatter, 0, 500, 0, 5, 1, F, &fcn_UT_GaugePressure()});
    ExpectRow<double>("DTaskDuration", {&DTaskDuration::sm_Formatter, 1, 1000, 60, 4, 0, F, &fcn_UT_Time_Minutes()});
    // The integer items use short as their value type and have precision 0.
    ExpectRow<short>("IOxygenAtoms", {&IOxygenAtoms::sm_Formatter, 0, 99, 0, 2, 0, F, &NULL_UNITS_MASK});
    ExpectRow<short>("IMSIntensity", {&IMSIntensity::sm_Formatter, 0, 9999, 9999, 4, 0, F, &NULL_UNITS_MASK});
    const CUnits cDefault;
    ExpectRow<double>("DGeneric7", {&DGeneric7::sm_Formatter, DBL_MIN, DBL_MAX, 0, 12, 7, F, &cDefault});
    // Compares addresses: the static accessor must return the very same formatter object.
    EXPECT_EQ(&DVolAds0::GetStaticFormat(), &DVolAds0::sm_Formatter);
}

TEST_F(DataItems, ValuesAndTexts) {
    // A default-constructed item takes its formatter's default, here 1, and prints it with the
    // nine decimals of its row.
    DPressureRel xRel;
    EXPECT_EQ(xRel.InternalValue(), 1.0);
    EXPECT_EQ(xRel.Value(), "1.000000000");
    CStr szLabel = xRel.ValueAndUnits();
    // Either spelling of the unit label is accepted.
    EXPECT_TRUE(szLabel == "1.000000000 p/p°" || szLabel == "1.000000000 P/Po") << szLabel;
    EXPECT_EQ(DBETTransform(250.0).InternalValue(), 250.0); // kept as given, not clipped

    UnitSelAbsTemp()->SetCurrentChoice(ceOrvUnitTemp_K);
    // 50 + 273.15 = 323.15, which prints as 323.1 with one decimal. The leading space fills the
    // edit width of 6.
    EXPECT_EQ(DTaskTemperature(50).EditValue(), " 323.1");

    UnitSelGasPressure()->SetCurrentChoice(ceOrvUnitGasPress_mmHg);
    // Eight characters although the edit width is 12: Value() does not pad.
    EXPECT_EQ(DHiResVacuumGauge(0.5).Value(), "5.00e-01");
    UnitSelGasPressure()->SetCurrentChoice(ceOrvUnitGasPress_kPa);
    // The stored 0.5 stays the same and only the text is converted: 0.5 mmHg * 0.13332 = 0.0667
    // kPa.
    EXPECT_EQ(DHiResVacuumGauge(0.5).Value(), "6.67e-02");

    DGeneric3 xGeneric;
    xGeneric.SetInternalValue(0);
    // SetInternalValue() raised the 0 to the minimum, DBL_MIN, which is the smallest positive
    // normal double. The constructor does not clip, so the -1 below stays and is out of range.
    EXPECT_EQ(xGeneric.InternalValue(), 2.2250738585072014e-308);
    EXPECT_FALSE(DGeneric3(-1).InRange());
}
