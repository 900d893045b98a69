/*
 * Tests how numbers become text: a numeric format holds width, precision and notation, and a
 * formatter pairs an edit and a print format with optional units. A value is converted to the
 * selected unit, the format is adapted to that unit's scale or resolved by the value's size, and
 * the text is written in the formatting locale. The unit choices, the formatting locale and the C
 * library's locale are process-wide state, so the fixture resets them after each test. Further
 * tests cover the JSON form with its schema and the character filter for input.
 */
#include "base/jsonhelpers.h"
#include "base/quantityformatter.h"
#include "base/unitcatalogue.h"

#include <clocale>
#include <gtest/gtest.h>
#include <sstream>
#include <stdexcept>

namespace {

using EStyle = CNumericFormat::EStyle;

// Leaves the formatting locale, the C library's locale and the catalogue choices as found.
struct QuantityFormatter : ::testing::Test {
    // The unit choices belong to shared catalogue objects and outlast a test, so they are
    // remembered here for TearDown to put back.
    void SetUp() override {
        CStr::InitStringTable(g_baselib_id_lookup);
        m_iGasPressure = UnitSelGasPressure()->GetCurrentChoice();
        m_iAbsTemp = UnitSelAbsTemp()->GetCurrentChoice();
    }
    void TearDown() override {
        CQuantityFormatter::OverrideLocale("C");
        setlocale(LC_ALL, "C");
        UnitSelGasPressure()->SetCurrentChoice(m_iGasPressure);
        UnitSelAbsTemp()->SetCurrentChoice(m_iAbsTemp);
        CStr::InitStringTable({});
    }
    // The formatting locale with ".utf8", the C library's under the bare name, as a locale update sets them.
    static void UseLocale(const std::string& csz) {
        // The two locales are separate settings: the formatter's texts follow the first, while
        // CheckChar follows the second. Both the bare and the ".utf8" name must be installed on
        // the machine, or the test fails.
        CQuantityFormatter::OverrideLocale(csz == "C" ? "C" : (csz + ".utf8").c_str());
        ASSERT_TRUE(setlocale(LC_ALL, csz.c_str())) << csz;
    }
    // The document only supplies the allocator for the JSON value.
    static std::string Json(const CNumericFormat& f) {
        rapidjson::Document doc;
        return ToStdString(ToJson(doc.GetAllocator(), f));
    }
    // Joins all six fields into one text, so that a single comparison covers the whole format and
    // a failure shows every field. std::to_string writes floating-point limits with six decimals,
    // so smaller differences would not show.
    static std::string Describe(const CNumericFormat& f) {
        return std::to_string(f.GetWidth()) + "/" + std::to_string(f.GetPrecision()) + "/" +
               std::to_string(f.GetStyle()) + "/" + std::to_string(f.GetExpMin()) + "/" +
               std::to_string(f.GetExpMax()) + "/" + std::to_string(f.GetExpPrecision());
    }
    int m_iGasPressure = 0, m_iAbsTemp = 0;
};

// A formatter without units: values are not converted and formats are not adapted to a scale.
CQuantityFormatter Plain(const CNumericFormat& edit, const CNumericFormat& print) {
    return CQuantityFormatter(NULL_UNITS_MASK, edit, print);
}

} // namespace

TEST_F(QuantityFormatter, NumericFormatJson) {
    EXPECT_EQ(Json(CNumericFormat(12, 2, CNumericFormat::ceScientific)),
              "{\"width\":12,\"precision\":2,\"style\":\"scientific\"}");
    // The three exponent settings are left out of the JSON unless the style is fixedorscientific.
    EXPECT_EQ(Json(CNumericFormat(0, 1, CNumericFormat::ceFixed, 5, 6, 7)),
              "{\"width\":0,\"precision\":1,\"style\":\"fixed\"}");
    // A style value outside the enumeration is written as fixed.
    EXPECT_EQ(Json(CNumericFormat(3, 2, static_cast<EStyle>(7))),
              "{\"width\":3,\"precision\":2,\"style\":\"fixed\"}");
    // The last three arguments are the upper limit, the precision for scientific notation and the
    // lower limit, in that order. Despite the names, GetExpMin is the larger number: scientific
    // notation starts from it upwards, and from GetExpMax downwards.
    CNumericFormat fos(0, 2, CNumericFormat::ceFixedOrScientific, 1e5, 3, 1e-3);
    EXPECT_EQ(fos.GetExpMin(), 1e5);
    EXPECT_EQ(fos.GetExpMax(), 1e-3);
    EXPECT_EQ(fos.GetExpPrecision(), 3);
    EXPECT_EQ(Json(fos), "{\"width\":0,\"precision\":2,\"style\":\"fixedorscientific\",\"expmin\":100000.0,"
                         "\"expmax\":0.001,\"expprecision\":3}");
    EXPECT_TRUE(IsJsonValid(ParseJson(Json(fos)), NNumericFormat::JsonSchema()));
    // The schema refuses a style it does not list, and the next check shows that style may not be
    // missing.
    EXPECT_FALSE(IsJsonValid(ParseJson("{\"width\":0,\"precision\":2,\"style\":\"general\"}"),
                             NNumericFormat::JsonSchema()));
    EXPECT_FALSE(IsJsonValid(ParseJson("{\"width\":0,\"precision\":2}"), NNumericFormat::JsonSchema()));

    CQuantityFormatter f(fcn_UT_GasPressure(), CNumericFormat(7, 2, CNumericFormat::ceFixed),
                         CNumericFormat(0, 1, CNumericFormat::ceFixed));
    // The JSON form describes the print format (0, 1), not the edit format (7, 2).
    EXPECT_EQ(f.JsonFormat(), "{\"width\":0,\"precision\":1,\"style\":\"fixed\"}");
    EXPECT_EQ(f.JsonUnits(), "[\"UT_GasPressure\"]");

    const std::string sz388 =
        R"({"type": "object","additionalProperties": false,"properties": {    "width": {"type": "integer"},)"
        R"(    "precision": {"type": "integer"},    "style": {        "type": "string",        "enum": )"
        R"(["fixedorscientific", "scientific", "fixed"]},    "expmin": {"type": "number"},    "expmax": )"
        R"({"type": "number"},    "expprecision": {"type": "integer"}    },"required":["width", "precision", "style"]})";
    // Checks the expected literal itself, so that an accidental edit of its pieces is noticed
    // separately from a changed schema.
    EXPECT_EQ(sz388.size(), 388u);
    EXPECT_EQ(NNumericFormat::JsonSchema(), sz388);
}

TEST_F(QuantityFormatter, FormatOnStream) {
    std::ostringstream os;
    // The text has nine characters, so the width of 8 adds no padding. 1234.5 is an exact tie at
    // three decimals and rounds to the even digit, giving 1.234.
    os << CNumericFormat(8, 3, CNumericFormat::ceScientific) << 1234.5;
    EXPECT_EQ(os.str(), "1.234e+03");
    os.str("");
    // Sets scientific notation on the stream without writing a number. The fixedorscientific
    // format that follows sets only width and precision, so 1234.5 still comes out as scientific.
    os << CNumericFormat(0, 0, CNumericFormat::ceScientific);
    os << CNumericFormat(8, 1, CNumericFormat::ceFixedOrScientific) << 1234.5;
    EXPECT_EQ(os.str(), " 1.2e+03") << "the notation is left as it was";
    os.str("");
    // A fixed format does replace the notation left on the stream. 2.25 is an exact tie and rounds
    // to the even 2.2.
    os << CNumericFormat(6, 1, CNumericFormat::ceFixed) << 2.25;
    EXPECT_EQ(os.str(), "   2.2");
}

// An edit format of width 7, precision 2 for a pressure held in mmHg.
TEST_F(QuantityFormatter, AdaptationToTheSelectedUnit) {
    CQuantityFormatter f(fcn_UT_GasPressure(), CNumericFormat(7, 2, CNumericFormat::ceFixed),
                         CNumericFormat(0, 2, CNumericFormat::ceFixed));
    struct SCase {
        int iChoice;
        int iEditWidth, iEditPrec, iPrintPrec;
    } aCases[] = {
        {ceOrvUnitGasPress_mmHg, 7, 2, 2},
        {ceOrvUnitGasPress_kPa, 8, 3, 3},
        {ceOrvUnitGasPress_psia, 7, 3, 3},
    };
    // One formatter serves all rows, since the selected unit is looked up at each call. One mmHg
    // is about 0.1333 kPa, so kPa needs one more decimal to keep the resolution: precision 3,
    // width 8. In psia (about 0.0193) the decimals also grow by one, but one integer digit fewer
    // is needed, so the width stays 7.
    for (const SCase& c : aCases) {
        UnitSelGasPressure()->SetCurrentChoice(c.iChoice);
        CNumericFormat e = f.GetEditFormat(1), p = f.GetPrintFormat(1);
        EXPECT_EQ(e.GetWidth(), c.iEditWidth) << c.iChoice;
        EXPECT_EQ(e.GetPrecision(), c.iEditPrec) << c.iChoice;
        EXPECT_EQ(p.GetWidth(), 0) << c.iChoice;
        EXPECT_EQ(p.GetPrecision(), c.iPrintPrec) << c.iChoice;
    }
    UnitSelGasPressure()->SetCurrentChoice(ceOrvUnitGasPress_kPa);
    // 100 mmHg is 13.332 kPa, six characters, padded to the adapted width of 8. The print format
    // has width 0 and is not padded.
    EXPECT_EQ(f.EditValue(100), "  13.332");
    EXPECT_EQ(f.Value(100), "13.332");
    // Adaptation works on copies: the stored formats keep their mmHg width and precision.
    EXPECT_EQ(f.GetInternalEditFormat().GetWidth(), 7);
    EXPECT_EQ(f.GetInternalPrintFormat().GetPrecision(), 2);
}

// Expected widths and precisions re-computed with /usr/bin/python3 from the adaptation formula
// (threshold 1 - log10 7) for each scale; the breaks lie near 7 and 1/7 times a power of ten.
TEST_F(QuantityFormatter, AdaptationAroundTheThresholds) {
    // The width 7 rows follow from log10 of the scale. Integer digits change by its value rounded
    // up; decimals change by its value moved 0.155 away from zero and then truncated. For 7.1,
    // log10 is 0.851: one integer digit more and, as 1.006 truncates to 1, one decimal fewer, so
    // 7/2 becomes 7/1. For 71 no decimals remain and the decimal point's column goes too, giving
    // 6/0. From width 4 the small scales keep precision 2, and only the width shrinks.
    struct SCase {
        double dScale;
        int iWidth7, iPrec7; // from width 7, precision 2
        int iPrec0;          // from width 0, precision 2
        int iWidth4, iPrec4; // from width 4, precision 2
    } aCases[] = {
        {6.9, 8, 2, 2, 5, 2},  {7.1, 7, 1, 1, 4, 1},  {69, 8, 1, 1, 5, 1},     {71, 6, 0, 0, 3, 0},
        {0.15, 7, 2, 2, 4, 2}, {0.14, 8, 3, 3, 4, 2}, {0.0145, 7, 3, 3, 3, 2}, {0.014, 8, 4, 4, 3, 2},
    };
    for (const SCase& c : aCases) {
        CUnits u("UT_TestScale", nullptr, {{0, 0, c.dScale, 0}}, true);
        auto Adapted = [&](int w) {
            return CQuantityFormatter(u, CNumericFormat(w, 2, CNumericFormat::ceFixed), CNumericFormat())
                .GetEditFormat(1);
        };
        EXPECT_EQ(Describe(Adapted(7)),
                  Describe(CNumericFormat(c.iWidth7, c.iPrec7, CNumericFormat::ceFixed)))
            << c.dScale;
        // Width 0 means no padding, so it stays 0 at every scale while the precision is still
        // adapted.
        EXPECT_EQ(Describe(Adapted(0)), Describe(CNumericFormat(0, c.iPrec0, CNumericFormat::ceFixed)))
            << c.dScale;
        EXPECT_EQ(Describe(Adapted(4)),
                  Describe(CNumericFormat(c.iWidth4, c.iPrec4, CNumericFormat::ceFixed)))
            << c.dScale;
    }
    // Only fixed formats of formatters with units are adapted.
    CUnits u71("UT_TestScale", nullptr, {{0, 0, 71, 0}}, true);
    // A scale of 71 would turn a fixed 7/2 into 6/0, so an unwanted adaptation shows at once.
    CNumericFormat sci(7, 2, CNumericFormat::ceScientific),
        fos(7, 2, CNumericFormat::ceFixedOrScientific, 1e9, 4, 0);
    EXPECT_EQ(Describe(CQuantityFormatter(u71, sci, sci).GetEditFormat(1)), Describe(sci));
    // The value 1 lies between the limits 0 and 1e9, so the format resolves to fixed, but with its
    // own width and precision rather than adapted ones.
    EXPECT_EQ(Describe(CQuantityFormatter(u71, fos, fos).GetEditFormat(1)),
              Describe(CNumericFormat(7, 2, CNumericFormat::ceFixed)));
    // Without units the format comes back whole, even the exponent settings that the fixed style
    // does not use.
    CNumericFormat fix(7, 2, CNumericFormat::ceFixed, 3, 4, 5);
    EXPECT_EQ(Describe(Plain(fix, fix).GetEditFormat(1)), Describe(fix));
}

TEST_F(QuantityFormatter, FixedOrScientificBand) {
    CNumericFormat fos(9, 2, CNumericFormat::ceFixedOrScientific, 1e5, 3, 1e-3);
    CQuantityFormatter f = Plain(fos, fos);
    // The size without sign decides: fixed applies strictly between 0.001 and 1e5, and both limits
    // already give scientific. Zero is an exception and stays fixed. Scientific keeps the width 9
    // but takes the exponent precision 3.
    struct SCase {
        double v;
        bool fFixed;
    } aCases[] = {{0, true},       {12.5, true},   {123456, false}, {-123456, false}, {1e5, false},
                  {99999.9, true}, {0.001, false}, {0.0005, false}, {0.0011, true},   {-0.0011, true}};
    for (const SCase& c : aCases) {
        CNumericFormat r = f.GetPrintFormat(c.v);
        CNumericFormat expected = c.fFixed ? CNumericFormat(9, 2, CNumericFormat::ceFixed)
                                           : CNumericFormat(9, 3, CNumericFormat::ceScientific);
        EXPECT_EQ(Describe(r), Describe(expected)) << c.v;
        EXPECT_EQ(Describe(f.GetEditFormat(c.v)), Describe(expected)) << c.v;
    }
    EXPECT_EQ(f.Value(123456), "1.235e+05");
    EXPECT_EQ(f.Value(12.5), "    12.50");
    EXPECT_EQ(f.EditValue(-0.0005), "-5.000e-04") << "widened to 10";
    CNumericFormat fix(0, 2, CNumericFormat::ceFixed), sci(0, 2, CNumericFormat::ceScientific);
    // The plain fixed and scientific styles ignore the size of the value.
    EXPECT_EQ(Describe(Plain(fix, fix).GetPrintFormat(1e9)), Describe(fix));
    EXPECT_EQ(Describe(Plain(sci, sci).GetPrintFormat(1)), Describe(sci));
}

TEST_F(QuantityFormatter, TextsUnderLocales) {
    CQuantityFormatter f =
        Plain(CNumericFormat(10, 2, CNumericFormat::ceFixed), CNumericFormat(0, 2, CNumericFormat::ceFixed));
    CQuantityFormatter s = Plain(CNumericFormat(0, 2, CNumericFormat::ceScientific),
                                 CNumericFormat(0, 2, CNumericFormat::ceScientific));
    // Negative edit texts are 11 columns wide, one more than the format's 10. Scientific texts
    // have a single digit before the decimal point, so only that point varies by locale. Under "C"
    // a comma is reported as thousands separator, yet 1234.50 is written without grouping.
    struct SCase {
        const char* cszLocale;
        const char *cszPoint, *cszSep;
        const char *cszValue, *cszEdit, *cszEditNeg, *cszSci, *cszSmall;
    } aCases[] = {
        {"en_US", ".", ",", "1,234.50", "  1,234.50", "  -1,234.50", "1.23e+04", "0.50"},
        {"de_DE", ",", ".", "1.234,50", "  1.234,50", "  -1.234,50", "1,23e+04", "0,50"},
        {"C", ".", ",", "1234.50", "   1234.50", "   -1234.50", "1.23e+04", "0.50"},
    };
    for (const SCase& c : aCases) {
        UseLocale(c.cszLocale);
        EXPECT_EQ(CQuantityFormatter::DecimalPoint(), c.cszPoint) << c.cszLocale;
        EXPECT_EQ(CQuantityFormatter::ThousandsSep(), c.cszSep) << c.cszLocale;
        EXPECT_EQ(f.Value(1234.5), c.cszValue) << c.cszLocale;
        EXPECT_EQ(f.EditValue(1234.5), c.cszEdit) << c.cszLocale;
        EXPECT_EQ(f.EditValue(-1234.5), c.cszEditNeg) << c.cszLocale;
        EXPECT_EQ(s.Value(12345.678), c.cszSci) << c.cszLocale;
        EXPECT_EQ(f.Value(0.5), c.cszSmall) << c.cszLocale;
    }
}

TEST_F(QuantityFormatter, SignColumnFollowsTheInternalValue) {
    CNumericFormat fmt(4, 1, CNumericFormat::ceFixed);
    CQuantityFormatter f = Plain(fmt, fmt);
    // An edit text gets one column more for a negative value, so width 4 becomes 5. The print text
    // keeps width 4, which "-1.5" fills exactly.
    EXPECT_EQ(f.EditValue(-1.5), " -1.5");
    EXPECT_EQ(f.Value(-1.5), "-1.5");
    EXPECT_EQ(f.EditValue(1.5), " 1.5");

    CQuantityFormatter t(fcn_UT_AbsTemp(), CNumericFormat(7, 2, CNumericFormat::ceFixed),
                         CNumericFormat(0, 2, CNumericFormat::ceFixed));
    // In Celsius the internal kelvin value and the shown value can differ in sign, which tells the
    // two possible rules for the extra column apart.
    UnitSelAbsTemp()->SetCurrentChoice(ceOrvUnitTemp_C);
    EXPECT_EQ(t.EditValue(250), " -23.15") << "internal 250 K is positive: no extra column";
    EXPECT_EQ(t.EditValue(-1), " -274.15") << "7 columns plus one";
    // The literal is split because C is a hexadecimal digit and would otherwise be read as part of
    // the \xB0 escape.
    EXPECT_EQ(t.ShortUnits(), "\xC2\xB0"
                              "C");
    // The digits come from an offset of 273.149993896484375, which is 273.15 in single precision.
    // Converting back gives exactly 300.
    EXPECT_EQ(t.ToOutput(300), 26.850006103515625);
    EXPECT_EQ(t.ToInternal(26.850006103515625), 300.0);
}

TEST_F(QuantityFormatter, LocaleOverride) {
    UseLocale("de_DE");
    // The failed call must throw before it replaces the current locale; the German decimal comma
    // checked next proves that it did.
    EXPECT_THROW(CQuantityFormatter::OverrideLocale("xx_NOWHERE.utf8"), std::runtime_error);
    EXPECT_EQ(CQuantityFormatter::DecimalPoint(), ",") << "a failed override keeps the locale";
    EXPECT_THROW(CQuantityFormatter::OverrideLocale("ZH_HANS"), std::runtime_error);
    CQuantityFormatter::OverrideLocale("C");
    EXPECT_EQ(CQuantityFormatter::DecimalPoint(), ".");
}

TEST_F(QuantityFormatter, CheckChar) {
    // Each filter bit admits a set of characters and combined bits admit the union: 0x6 takes both
    // '5' and '-'. Filter 0 lets even the double quote through, which the non-zero filters tried
    // here refuse. The zero character is listed because a search with strchr would match the
    // string's terminator and wrongly accept it.
    struct SCase {
        char ch;
        unsigned long ulFilter;
        bool fAccepted;
    } aCases[] = {
        {'"', 0, true},      {'"', 0x1, false},   {'"', 0x20, false},  {'"', 0x400, false},
        {'a', 0x1, true},    {' ', 0x1, true},    {'%', 0x1, true},    {'5', 0x1, false},
        {'7', 0x4, true},    {'.', 0x4, false},   {'-', 0x2, true},    {'+', 0x2, true},
        {'a', 0x2, false},   {'-', 0x8, false},   {'d', 0x8, true},    {'.', 0x8, true},
        {',', 0x8, false},   {'e', 0x8, true},    {'x', 0x8, false},   {'e', 0x80, true},
        {'f', 0x10, true},   {'g', 0x10, false},  {'\t', 0x20, true},  {'\n', 0x20, false},
        {'{', 0x40, false},  {'}', 0x40, false},  {'\n', 0x40, true},  {'~', 0x40, true},
        {'\\', 0x100, true}, {'*', 0x100, false}, {'*', 0x200, true},  {'?', 0x200, true},
        {'.', 0x400, false}, {'{', 0x400, true},  {'a', 0x800, false}, {'5', 0x801, false},
        {'5', 0x6, true},    {'-', 0x6, true},    {'\0', 0x8, false},  {'\0', 0x100, false},
    };
    for (const SCase& c : aCases)
        EXPECT_EQ(CQuantityFormatter::CheckChar(c.ch, c.ulFilter), c.fAccepted)
            << "'" << c.ch << "' " << std::hex << c.ulFilter;

    // The float set follows the C library's locale: German adds the comma and takes the point as separator.
    UseLocale("de_DE");
    // The table above has both of these characters refused by the same filter under the "C"
    // locale.
    EXPECT_TRUE(CQuantityFormatter::CheckChar(',', 0x8));
    EXPECT_TRUE(CQuantityFormatter::CheckChar('-', 0x8));
    // Bytes above 0x7F are classified as the code point of the same value.
    EXPECT_TRUE(CQuantityFormatter::CheckChar('\xB5', 0x1));
    // Only the C library's locale changes here; the formatting locale stays German. The changed
    // answer for the same byte shows which of the two CheckChar consults.
    setlocale(LC_ALL, "C");
    EXPECT_FALSE(CQuantityFormatter::CheckChar('\xB5', 0x1));
}
