/*
 * Checks the catalogue of porometry data items against a table of units, limits, defaults and
 * number formats, and then the texts the items produce. Rows for double and for unsigned short
 * items go through one templated check. The texts depend on two pieces of shared state, the string
 * table and the chosen gauge pressure unit, which the fixture sets up or puts back around each
 * test.
 */
#include "porometry/cfpdataitems.h"
#include "porometry/cfpunits.h"
#include "porometry/porometrystrings.h"

#include "base/unitcatalogue.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// Loads the porometry and base library strings before each test, since the unit names in the
// expected texts come through the string table.
struct CfpDataItems : ::testing::Test {
    void SetUp() override { CStr::InitStringTable({&g_porometry_id_lookup, &g_baselib_id_lookup}); }
    void TearDown() override {
        // The last test switches this selector to 21. Putting 12 back here, even after a failed
        // expectation, keeps that choice from reaching a test that expects psig.
        UnitSelGaugePressureCfp()->SetCurrentChoice(12);
        CStr::InitStringTable({});
    }
};

// One expected catalogue row. The formatter and units are held by reference, so both must outlive
// the row; iWidth is the width for editing only, while iPrecision holds for editing and printing.
template <typename T> struct SRow {
    const char *cszName;
    const TFormatter<T> &rFormatter;
    const CUnits &rUnits;
    T tMin, tMax, tDefault;
    int iWidth, iPrecision;
};

// The trace puts the item's name on each failure, as the rows share these lines and could not be
// told apart otherwise.
template <typename T> void ExpectRow(const SRow<T> &c) {
    SCOPED_TRACE(c.cszName);
    EXPECT_TRUE(c.rFormatter.GetUnitsMask() == c.rUnits);
    EXPECT_EQ(c.rFormatter.GetMinimum(), c.tMin);
    EXPECT_EQ(c.rFormatter.GetMaximum(), c.tMax);
    EXPECT_EQ(c.rFormatter.GetDefault(), c.tDefault);
    // Both formats must be fixed-point with the same precision and no exponent range; they differ
    // only in width, which is checked after the loop.
    for (const CNumericFormat &f :
         {c.rFormatter.GetInternalEditFormat(), c.rFormatter.GetInternalPrintFormat()}) {
        EXPECT_EQ(f.GetStyle(), CNumericFormat::ceFixed);
        EXPECT_EQ(f.GetPrecision(), c.iPrecision);
        EXPECT_EQ(f.GetExpMin(), 0);
        EXPECT_EQ(f.GetExpMax(), 0);
    }
    EXPECT_EQ(c.rFormatter.GetInternalEditFormat().GetWidth(), c.iWidth);
    // Width 0 for printing means no padding, whatever the edit width is.
    EXPECT_EQ(c.rFormatter.GetInternalPrintFormat().GetWidth(), 0);
}

} // namespace

TEST_F(CfpDataItems, CatalogueAsListed) {
    // Default-constructed units stand for items without a unit, such as the shape factor and the
    // counts.
    const CUnits cNone;
    const SRow<double> acDoubles[] = {
        // clang-format off
        {"DTimeSeconds", DTimeSeconds::sm_Formatter, fcn_UT_Time_Seconds(), 0, 65536, 0, 5, 0},
        {"DCfpPressure", DCfpPressure::sm_Formatter, fcn_UT_CfpGaugePressurePSIG(), 0.1, 100, 1, 7, 3},
        {"DCfpPressurePerS", DCfpPressurePerS::sm_Formatter, fcn_UT_CfpGaugePressurePSIGPerSec(), 0.002, 5, 0.2, 6, 3},
        {"DCfpSurfaceTension", DCfpSurfaceTension::sm_Formatter, fcn_UT_SurfaceTension(), 10, 100, 15.9, 4, 1},
        {"DLumoraSurfaceTension", DLumoraSurfaceTension::sm_Formatter, fcn_UT_SurfaceTension(), 10, 100, 16.1, 4, 1},
        {"DVestraSurfaceTension", DVestraSurfaceTension::sm_Formatter, fcn_UT_SurfaceTension(), 10, 100, 20.1, 4, 1},
        {"DCorvelSurfaceTension", DCorvelSurfaceTension::sm_Formatter, fcn_UT_SurfaceTension(), 10, 100, 15.4, 4, 1},
        {"DCfpLength", DCfpLength::sm_Formatter, fcn_UT_CfpLength(), 0.1, 1000, 10, 6, 1},
        {"DCfpArea", DCfpArea::sm_Formatter, fcn_UT_CfpArea(), 0.01, 100000, 100, 9, 2},
        {"DCfpShapeFactor", DCfpShapeFactor::sm_Formatter, cNone, 0.1, 1, 1, 6, 3},
        {"DCfpInitialPressure", DCfpInitialPressure::sm_Formatter, fcn_UT_CfpGaugePressurePSIG(), 0.018, 500, 1, 7, 3},
        {"DCfpFinalPressure", DCfpFinalPressure::sm_Formatter, fcn_UT_CfpGaugePressurePSIG(), 0.018, 500, 50, 7, 3},
        {"DCfpPoreSize", DCfpPoreSize::sm_Formatter, fcn_UT_Microns(), 0.013, 500, 5, 10, 3},
        {"DCfpSampleThickness", DCfpSampleThickness::sm_Formatter, fcn_UT_CfpSampleThickness(), 0.0001, 2, 0.0025, 5, 3},
        {"DCfpFlow", DCfpFlow::sm_Formatter, fcn_UT_SCCM(), 0, 200000, 0, 7, 3},
        {"DCfpFlowSLPM", DCfpFlowSLPM::sm_Formatter, fcn_UT_SLPM_FROM_SCCM(), 0, 200000, 200000, 7, 0},
        {"DCfpFlowPercent", DCfpFlowPercent::sm_Formatter, fcn_UT_Percentage(), 0, 100, 0, 7, 3},
        {"DCfpFlowPercentPerPressUnit", DCfpFlowPercentPerPressUnit::sm_Formatter, fcn_UT_PercentPerPSIG(), 0, 1000000, 0, 7, 3},
        {"DCfpFlowPercentPerMicrometer", DCfpFlowPercentPerMicrometer::sm_Formatter, fcn_UT_PercentPerMicrometer(), 0, 1000000, 0, 7, 3},
        {"DCfpCVValue", DCfpCVValue::sm_Formatter, cNone, 0, 500, 0, 7, 3},
        {"DCfpTemperature", DCfpTemperature::sm_Formatter, fcn_UT_Temperature(), 10, 50, 22, 5, 2},
        // clang-format on
    };
    for (const SRow<double> &c : acDoubles)
        ExpectRow(c);
    // The counts are a separate array because the row type fixes the formatter's value type, here
    // unsigned short.
    const SRow<unsigned short> acCounts[] = {
        {"UCfpNumAnalysisPoints", UCfpNumAnalysisPoints::sm_Formatter, cNone, 1, 500, 50, 3, 0},
        {"UCfpPrecision", UCfpPrecision::sm_Formatter, cNone, 1, 5, 3, 1, 0},
        {"UCfpResolution", UCfpResolution::sm_Formatter, cNone, 1, 8, 8, 2, 0},
    };
    for (const SRow<unsigned short> &c : acCounts)
        ExpectRow(c);
}

// Compares addresses, not contents: an item has to use the one static formatter of its type. The
// default-constructed items show that the formatter's default becomes the starting value.
TEST_F(CfpDataItems, ItemsBindTheirFormatter) {
    EXPECT_EQ(&DCfpPoreSize::GetStaticFormat(), &DCfpPoreSize::sm_Formatter);
    EXPECT_EQ(DCfpFlowSLPM().InternalValue(), 200000);
    EXPECT_EQ(UCfpResolution().InternalValue(), 8);
    EXPECT_EQ(DCfpPressure(2.5).GetFormatter(), &DCfpPressure::sm_Formatter);
}

TEST_F(CfpDataItems, TextsInTheChosenUnits) {
    EXPECT_EQ(std::string(DCfpPressure(10).ValueAndUnits()), "10.000 psig");
    // Precision follows the display scale: three more digits for slpm, four fewer for µm.
    EXPECT_EQ(std::string(DCfpFlowSLPM().ValueAndUnits()), "200.000 slpm");
    EXPECT_EQ(std::string(DCfpSurfaceTension().ValueAndUnits()), "15.9 dynes/cm");
    // The default of 0.0025 is shown multiplied by 10000. Its 3 decimals less 4 would fall below
    // zero, so the text has none.
    EXPECT_EQ(std::string(DCfpSampleThickness().ValueAndUnits()), "25 µm");
    // One selector governs both pressure and pressure rate: 10 psig times 6.894757 gives 68.947,
    // and the default rate of 0.2 gives 1.379. The stored values stay in psig and only the text
    // changes.
    UnitSelGaugePressureCfp()->SetCurrentChoice(21);
    EXPECT_EQ(std::string(DCfpPressure(10).ValueAndUnits()), "68.947 kPag");
    EXPECT_EQ(std::string(DCfpPressurePerS().ValueAndUnits()), "1.379 kPag/s");
}
