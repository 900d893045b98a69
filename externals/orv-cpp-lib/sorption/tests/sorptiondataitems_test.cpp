/*
 * Checks the numeric items of the sorption reports against a table: range, default, number format,
 * unit and the text each one shows. Each row pairs an item's static formatter with one value in
 * internal units, and a single loop puts every row through the same checks, first on the formatter
 * and then on the texts under a US and a German locale. Locale and unit choices are shared state
 * that the texts depend on, so they are set before a text is asked for. A second test covers
 * default values and a change of the selected unit.
 */
#include "sorption/sorptiondataitems.h"
#include "sorptiontest.h"

namespace {

using SorptionDataItems = SorptionTest;

// The formatter is held by reference because the test compares addresses: the value must point to
// the item's own static formatter, not to an equal copy. Edit and print texts are separate fields
// since only the edit format has a width.
struct SItem {
    const char *cszName;
    const TFormatter<double> &rFormatter;
    TFormattedNumeric<double> xValue; // one value of the item, in internal units
    CUnits cUnits;
    double dMin, dMax, dDefault;
    int iEditWidth, iPrecision;
    CNumericFormat::EStyle eStyle;
    const char *cszUnits, *cszEditUS, *cszPrintUS, *cszEditDE, *cszPrintDE;
};

} // namespace

// Unit choices of the fixture: cm³/g STP, ångström, pore diameter.
TEST_F(SorptionDataItems, RangesFormatsUnitsAndTexts) {
    const auto F = CNumericFormat::ceFixed, S = CNumericFormat::ceScientific;
    // A pore size depends on two choices, the length unit and whether diameter or radius is shown,
    // so its mask joins both. The inverse pair serves the items given per unit of pore size.
    const CUnits cPoreSize = fcn_UT_SmallLength() | fcn_UT_BJHPoreDim();
    const CUnits cPerPoreSize = fcn_UT_SmallLength_Inv() | fcn_UT_BJHPoreDim_Inv();
    // The edit text is padded on the left to its width: 12.3457 has 7 characters and gets one
    // space to fill 8. The width is a minimum, so 1.2345e+03 keeps its 10 characters in a field of
    // 7.
    const SItem aItems[] = {
        {"DVolumeAds", DVolumeAds::sm_Formatter, DVolumeAds(1234.56789), fcn_UT_GasAmountAdsorbed(), 0, 10000,
         0.0001, 10, 4, F, "cm\xC2\xB3/g STP", "1,234.5679", "1,234.5679", "1.234,5679", "1.234,5679"},
        {"DThickness", DThickness::sm_Formatter, DThickness(12.345678), fcn_UT_SmallLength(), 0, 100, 1, 8, 4,
         F, "\xC3\x85", " 12.3457", "12.3457", " 12,3457", "12,3457"},
        {"DPoreVolume", DPoreVolume::sm_Formatter, DPoreVolume(0.1234567), fcn_UT_Volume(), 0, 99.999999, 1,
         9, 6, F, "cm\xC2\xB3/g", " 0.123457", "0.123457", " 0,123457", "0,123457"},
        {"DPoreSize", DPoreSize::sm_Formatter, DPoreSize(1234.5678), cPoreSize, 1, 99999.999, 1, 9, 3, F,
         "\xC3\x85", "1,234.568", "1,234.568", "1.234,568", "1.234,568"},
        {"DPoreSize1", DPoreSize1::sm_Formatter, DPoreSize1(1234.56), cPoreSize, 1, 99999.999, 1, 7, 1, F,
         "\xC3\x85", "1,234.6", "1,234.6", "1.234,6", "1.234,6"},
        {"DDiffPoreVol", DDiffPoreVol::sm_Formatter, DDiffPoreVol(0.0123), fcn_UT_Volume() | cPerPoreSize, 1,
         99999.999, 1, 7, 4, F, "cm\xC2\xB3/g/\xC3\x85", " 0.0123", "0.0123", " 0,0123", "0,0123"},
        {"DLogDiffPoreVol", DLogDiffPoreVol::sm_Formatter, DLogDiffPoreVol(1234.5), fcn_UT_Volume(), 1,
         99999.999, 1, 7, 4, S, "cm\xC2\xB3/g", "1.2345e+03", "1.2345e+03", "1,2345e+03", "1,2345e+03"},
        {"DPoreSurfArea", DPoreSurfArea::sm_Formatter, DPoreSurfArea(12.3456), fcn_UT_SurfaceArea(), 0,
         99.999999, 1, 9, 3, F, "m\xC2\xB2/g", "   12.346", "12.346", "   12,346", "12,346"},
        {"DDiffPoreSurfArea", DDiffPoreSurfArea::sm_Formatter, DDiffPoreSurfArea(1.5),
         fcn_UT_SurfaceArea() | cPerPoreSize, 1, 99999.999, 1, 7, 4, F, "m\xC2\xB2/g/\xC3\x85", " 1.5000",
         "1.5000", " 1,5000", "1,5000"},
        {"DLogDiffPoreSurfArea", DLogDiffPoreSurfArea::sm_Formatter, DLogDiffPoreSurfArea(0.000123456),
         fcn_UT_SurfaceArea(), 1, 99999.999, 1, 7, 4, S, "m\xC2\xB2/g", "1.2346e-04", "1.2346e-04",
         "1,2346e-04", "1,2346e-04"},
        {"DRelativePressure", DRelativePressure::sm_Formatter, DRelativePressure(0.123456789),
         fcn_UT_RelativePressure(), 1, 99999.999, 1, 11, 9, F, "p/p\xC2\xB0", "0.123456789", "0.123456789",
         "0,123456789", "0,123456789"},
    };
    for (const SItem &c : aItems) {
        SCOPED_TRACE(c.cszName);
        const TFormatter<double> &f = c.rFormatter;
        EXPECT_EQ(c.xValue.GetFormatter(), &f);
        EXPECT_TRUE(f.GetUnitsMask() == c.cUnits);
        EXPECT_EQ(f.GetMinimum(), c.dMin);
        EXPECT_EQ(f.GetMaximum(), c.dMax);
        EXPECT_EQ(f.GetDefault(), c.dDefault);
        // Edit and print formats agree in everything but the width, so these checks run over both.
        for (const CNumericFormat &fmt : {f.GetInternalEditFormat(), f.GetInternalPrintFormat()}) {
            EXPECT_EQ(fmt.GetPrecision(), c.iPrecision);
            EXPECT_EQ(fmt.GetStyle(), c.eStyle);
            EXPECT_EQ(fmt.GetExpMin(), 0);
            EXPECT_EQ(fmt.GetExpMax(), 0);
            EXPECT_EQ(fmt.GetExpPrecision(), 0);
        }
        EXPECT_EQ(f.GetInternalEditFormat().GetWidth(), c.iEditWidth);
        EXPECT_EQ(f.GetInternalPrintFormat().GetWidth(), 0);
        EXPECT_EQ(c.xValue.ShortUnits(), c.cszUnits);

        // Each locale is set right before its texts are read; German swaps the marks, and
        // 1,234.5679 becomes 1.234,5679.
        UseLocale("en_US");
        EXPECT_EQ(c.xValue.EditValue(), c.cszEditUS);
        EXPECT_EQ(c.xValue.Value(), c.cszPrintUS);
        UseLocale("de_DE");
        EXPECT_EQ(c.xValue.EditValue(), c.cszEditDE);
        EXPECT_EQ(c.xValue.Value(), c.cszPrintDE);
    }
}

TEST_F(SorptionDataItems, DefaultsAndStaticFormat) {
    EXPECT_EQ(DVolumeAds().InternalValue(), 0.0001);
    EXPECT_EQ(DRelativePressure().InternalValue(), 1.0);
    EXPECT_EQ(&DPoreSize1::GetStaticFormat(), &DPoreSize1::sm_Formatter);
    // The relative-pressure item's range starts at 1: a relative pressure below it is out of range.
    EXPECT_FALSE(DRelativePressure(0.5).InRange());
    EXPECT_TRUE(DRelativePressure(1.0).InRange());
    EXPECT_EQ(DVolumeAds(19.801980198).ValueAndUnits(), "19.8020 cm\xC2\xB3/g STP");
    // The internal number stays the same and only the display changes: 19.80198 / 22.414 cm³ per
    // mmol = 0.88346. The decimals change with the unit too, from four to five.
    UnitSelGasAmountAdsorbed()->SetCurrentChoice(ceOrvUnitGas_mmol);
    EXPECT_EQ(DVolumeAds(19.801980198).ValueAndUnits(), "0.88346 mmol/g");
}
