/*
 * Checks how a formatter and the values tied to it judge, read, show and archive numbers. A value
 * holds an internal number and refers to a formatter that supplies range, default, formats and
 * units. Entered text is parsed, converted from the display unit to the internal one and then
 * compared with the limits as they would be shown. Locale, unit choice and string table are shared
 * between tests, so the fixture sets them up and puts them back around each one.
 */
#include "base/formatter.h"
#include "base/unitcatalogue.h"
#include "bytes.h"

#include <clocale>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <sstream>

namespace {

const CNumericFormat cFix0(0, 0, CNumericFormat::ceFixed);
const CNumericFormat cFix8x4(8, 4, CNumericFormat::ceFixed);
const double cdNaN = std::numeric_limits<double>::quiet_NaN();

// Data items in the system's manner: a formatted value with one static formatter.
struct DTestMass : TFormattedNumeric<double> {
    static const TFormatter<double> sm_Formatter;
    explicit DTestMass(double d = sm_Formatter.GetDefault()) : TFormattedNumeric<double>(sm_Formatter, d) {}
};
// The arguments are minimum, maximum, default, edit format, output format and units. Both formats
// show four decimals here, so the smallest step that can be shown equals the minimum.
const TFormatter<double> DTestMass::sm_Formatter(0.0001, 999.9999, 1, cFix8x4, cFix8x4, fcn_UT_Mass());

struct DTestTemp : TFormattedNumeric<double> {
    static const TFormatter<double> sm_Formatter;
    explicit DTestTemp(double d = sm_Formatter.GetDefault()) : TFormattedNumeric<double>(sm_Formatter, d) {}
};
const TFormatter<double> DTestTemp::sm_Formatter(0, 1000, 300, CNumericFormat(7, 2, CNumericFormat::ceFixed),
                                                 CNumericFormat(0, 2, CNumericFormat::ceFixed),
                                                 fcn_UT_AbsTemp());

struct UTestDays : TFormattedNumeric<unsigned short> {
    static const TFormatter<unsigned short> sm_Formatter;
    explicit UTestDays(unsigned short u = sm_Formatter.GetDefault())
        : TFormattedNumeric<unsigned short>(sm_Formatter, u) {}
};
const TFormatter<unsigned short> UTestDays::sm_Formatter(3, 30, 5, cFix0, cFix0, NULL_UNITS_MASK);

struct Formatter : ::testing::Test {
    void SetUp() override {
        CStr::InitStringTable(g_baselib_id_lookup);
        m_iAbsTemp = UnitSelAbsTemp()->GetCurrentChoice();
    }
    void TearDown() override {
        CQuantityFormatter::OverrideLocale("C");
        setlocale(LC_ALL, "C");
        UnitSelAbsTemp()->SetCurrentChoice(m_iAbsTemp);
        CStr::InitStringTable({});
    }
    static void UseLocale(const std::string& csz) {
        // Two settings change together: the formatter's own locale gets the name with .utf8 added,
        // except for C, while the C library gets the plain name. A locale that is not installed
        // fails the assertion, which leaves only this helper, not the calling test.
        CQuantityFormatter::OverrideLocale(csz == "C" ? "C" : (csz + ".utf8").c_str());
        ASSERT_TRUE(setlocale(LC_ALL, csz.c_str())) << csz;
    }
    int m_iAbsTemp = 0;
};

} // namespace

// Minimum 0.0001 g, maximum 999.9999 g, edit width 8 and precision 4: values are judged as shown.
TEST_F(Formatter, SnappingAndRange) {
    struct SCase {
        double dSet;
        double dStored;
        bool fInRange;
    } aCases[] = {
        {0.00006, 0.0001, true},       // shows 0.0001: snapped to the minimum
        {0.00004, 0.00004, false},     // shows 0.0000: kept, out of range
        {999.99996, 999.99996, false}, // shows 1000.0000
        {999.99994, 999.9999, true},   // shows 999.9999: snapped to the maximum
        {500.12345, 500.12345, true},  // inside: kept as given, not rounded
        {-3, -3, false},
    };
    for (const SCase& c : aCases) {
        DTestMass m;
        EXPECT_EQ(m.SetInternalValue(c.dSet), c.dStored) << c.dSet;
        EXPECT_EQ(m.InternalValue(), c.dStored) << c.dSet;
        EXPECT_EQ(m.InRange(), c.fInRange) << c.dSet;
    }
    DTestMass m;
    m.SetInternalValue(cdNaN);
    EXPECT_TRUE(std::isnan(m.InternalValue()));
    EXPECT_FALSE(m.InRange());
    EXPECT_EQ(DTestMass::sm_Formatter.RoundedInternalValue(0.00006), 0.0001);
    EXPECT_EQ(DTestMass::sm_Formatter.RoundedOutputValue(12.34567), 12.3457);

    // Clip takes the maximum first, then the minimum: with the two crossed the minimum wins.
    TFormatter<double> fCrossed(10, 5, 7, cFix0, cFix0, NULL_UNITS_MASK);
    // From 7, the maximum first lowers the value to 5 and the minimum then raises it to 10. From
    // 3, written directly through the reference, the maximum changes nothing and the minimum gives
    // 10.
    TFormattedNumeric<double> v(fCrossed, 7);
    EXPECT_EQ(v.Clip(), 10.0);
    v.InternalValueRef() = 3;
    EXPECT_EQ(v.Clip(), 10.0);

    // Shown values are compared in the display unit.
    UnitSelAbsTemp()->SetCurrentChoice(ceOrvUnitTemp_C);
    // In Celsius, 1000.004 K shows as 726.85, the same text as the maximum of 1000 K, and is
    // snapped to it. 1000.006 K shows as 726.86, so it is kept and counts as out of range.
    DTestTemp t;
    EXPECT_EQ(t.SetInternalValue(1000.004), 1000.0) << "shows 726.85 like the maximum";
    EXPECT_EQ(t.SetInternalValue(1000.006), 1000.006);
    EXPECT_FALSE(t.InRange());
}

TEST_F(Formatter, StoreDataTexts) {
    UnitSelAbsTemp()->SetCurrentChoice(ceOrvUnitTemp_C);
    const double cdOld = 300;
    // This is 273.15 rounded to single precision. The expected values add the same number, so they
    // can be compared exactly. A typed -273.15 gives about -0.000006 K, which shows as -273.15
    // just as 0 K does.
    const double cdZeroC = 273.1499938964844; // the stored Celsius offset
    struct SCase {
        const char* csz;
        bool fValid;
        double dStored; // after StoreData on a value of 300 K
    } aCases[] = {
        {"25.5", true, 25.5 + cdZeroC},
        {" 12", true, 12 + cdZeroC},
        {"1e2", true, 100 + cdZeroC},
        {"", true, cdZeroC},             // an empty text reads as a shown 0
        {"-273.15", true, 0},            // shows like the minimum 0 K: snapped to it
        {"1,000", true, 1000 + cdZeroC}, // separator dropped; shows above the maximum: kept
        {"12abc", false, cdOld},
        {"12 ", false, cdOld},
        {"abc", false, cdOld},
        {"1.2.3", false, cdOld},
        {"1e", false, cdOld},
        {"--1", false, cdOld},
        {" ", false, cdOld},
        // Never a valid entry: texts that read as non-finite numbers.
        {"nan", false, cdOld},
        {"NAN(123)", false, cdOld},
        {"inf", false, cdOld},
        {"-inf", false, cdOld},
        {"Infinity", false, cdOld},
        {"1e999", false, cdOld},
    };
    for (const SCase& c : aCases) {
        // Each case starts from a fresh 300 K, so after a refused text StoreData must still return
        // 300. The 12345 shows whether CheckData wrote a result.
        DTestTemp t(cdOld);
        double d = 12345;
        EXPECT_EQ(t.CheckData(c.csz, nullptr, d), c.fValid) << c.csz;
        if (!c.fValid) {
            EXPECT_EQ(d, 12345.0) << "left alone on failure: " << c.csz;
        }
        EXPECT_EQ(t.StoreData(c.csz), c.dStored) << c.csz;
        EXPECT_EQ(t.InternalValue(), c.dStored) << c.csz;
    }
    char szBuf[] = "x";
    // pStop starts out non-null so that the test can see CheckData set it to null on success.
    char* pStop = szBuf;
    double d = 0;
    EXPECT_TRUE(DTestTemp::sm_Formatter.CheckData("1", &pStop, d));
    EXPECT_EQ(pStop, nullptr);
}

TEST_F(Formatter, SeparatorsFollowTheLocale) {
    TFormatter<double> f(-1e9, 1e9, 0, cFix0, cFix0, NULL_UNITS_MASK);
    struct SCase {
        const char* cszLocale;
        const char* csz;
        bool fValid;
        double d;
    } aCases[] = {
        {"C", "1,234.5", true, 1234.5},
        {"C", "1,2", true, 12},
        {"C", ",,,", true, 0},
        {"C", "1.234,5", true, 1.2345},
        {"en_US", "1,234.5", true, 1234.5},
        {"en_US", "-1,234,567.25", true, -1234567.25},
        {"de_DE", "1.234,5", true, 1234.5},
        {"de_DE", "1,5", true, 1.5},
        {"de_DE", "1.5", true, 15},
        {"de_DE", "1,5.", true, 1.5},
        {"de_DE", "1,5,", false, 0},
    };
    for (const SCase& c : aCases) {
        // Grouping marks are ignored wherever they stand in these texts. In the C locale 1.234,5
        // loses its comma and becomes 1.2345. In de_DE the dot is the grouping mark, so 1.5
        // becomes 15, while a second decimal comma makes the last text invalid.
        UseLocale(c.cszLocale);
        double d = -7;
        EXPECT_EQ(f.CheckData(c.csz, nullptr, d), c.fValid) << c.cszLocale << " " << c.csz;
        EXPECT_EQ(d, c.fValid ? c.d : -7) << c.cszLocale << " " << c.csz;
    }
    // An edit text reads back to the value it shows, grouping and decimal point included.
    TFormatter<double> g(-1e9, 1e9, 0, CNumericFormat(12, 2, CNumericFormat::ceFixed), cFix0,
                         NULL_UNITS_MASK);
    for (const char* csz : {"C", "en_US", "de_DE"}) {
        UseLocale(csz);
        EXPECT_EQ(g.RoundedInternalValue(-1234567.891), -1234567.89)
            << csz << " " << g.EditValue(-1234567.891).GetAsciiPtr();
    }
}

TEST_F(Formatter, SixteenBitIntegers) {
    struct SCase {
        const char* csz;
        bool fValid;
        unsigned short u;
    } aCases[] = {
        {"65535", true, 65535},
        {"65536", false, 0},
        {"-1", false, 0},
        {"", true, 0},
        {"1,000", true, 1000},
        {"12.5", false, 0},
        {" 7", true, 7},
        {"7 ", false, 0},
        {"+7", true, 7},
        {"0x10", false, 0},
        {"99999999999999999999999", false, 0},
    };
    for (const SCase& c : aCases) {
        // 42 is not among the expected results, so it shows that a refused text left u alone. Text
        // that is negative, fractional or above 65535 is refused, not cut to fit.
        unsigned short u = 42;
        EXPECT_EQ(UTestDays::sm_Formatter.CheckData(c.csz, nullptr, u), c.fValid) << c.csz;
        EXPECT_EQ(u, c.fValid ? c.u : 42) << c.csz;
    }
    UTestDays days;
    EXPECT_EQ(days.StoreData("20"), 20);
    EXPECT_TRUE(days.InRange());
    EXPECT_EQ(days.StoreData("65535"), 65535) << "out of range, kept";
    EXPECT_FALSE(days.InRange());
    // 65536 does not fit the type and is refused, so the 65535 stored just before remains. The
    // range of 3 to 30 plays no part in accepting a text.
    EXPECT_EQ(days.StoreData("65536"), 65535);
    EXPECT_EQ(days.Value(), "65535");
    days.SetDefaults();
    EXPECT_EQ(days.InternalValue(), 5);

    TFormatter<short> s(-100, 100, 0, cFix0, cFix0, NULL_UNITS_MASK);
    struct SShort {
        const char* csz;
        bool fValid;
        short i;
    } aShort[] = {{"32767", true, 32767}, {"-32768", true, -32768}, {"32768", false, 0}, {"-32769", false, 0},
                  {"-5", true, -5},       {"1,024", true, 1024},    {"5e1", false, 0}};
    for (const SShort& c : aShort) {
        short i = 42;
        EXPECT_EQ(s.CheckData(c.csz, nullptr, i), c.fValid) << c.csz;
        EXPECT_EQ(i, c.fValid ? c.i : 42) << c.csz;
    }
    TFormattedNumeric<short> sv(s, 0);
    // The limits belong to the range: -100 is inside, while -101 is stored but reported as
    // outside.
    EXPECT_EQ(sv.SetInternalValue(-100), -100);
    EXPECT_TRUE(sv.InRange());
    EXPECT_EQ(sv.SetInternalValue(-101), -101);
    EXPECT_FALSE(sv.InRange());

    // A display unit that puts the internal value outside the type is refused, not wrapped.
    PCUnitSelection pSel = CUnitSelection::Create("TestKiloSel", {{0, 0}});
    // The factor 0.001 turns internal values into displayed ones, so reading divides by it: 65
    // becomes 65000, while 66 would become 66000, above 65535, and u keeps its earlier 65000.
    CUnits cKilo("UT_TestKilo", pSel, {{0, 0, 0.001, 0}}, true);
    TFormatter<unsigned short> k(0, 65535, 0, cFix0, cFix0, cKilo);
    unsigned short u = 1;
    EXPECT_TRUE(k.CheckData("65", nullptr, u));
    EXPECT_EQ(u, 65000);
    EXPECT_FALSE(k.CheckData("66", nullptr, u));
    EXPECT_EQ(u, 65000);
}

TEST_F(Formatter, ValueAndUnits) {
    TFormatter<double> f(0, 100, 1, cFix0, CNumericFormat(0, 2, CNumericFormat::ceFixed),
                         fcn_UT_freeSpaceVolume());
    // The value keeps the address of the formatter it is given, so f must outlive v.
    TFormattedNumeric<double> v(&f, 12.5);
    EXPECT_EQ(v.ValueAndUnits(), "12.50 cm\xC2\xB3");
    EXPECT_EQ(v.ValueAndUnits(0), "12.50 cm\xC2\xB3");
    EXPECT_EQ(v.ValueAndUnits(10056), "12.50 g");
    EXPECT_EQ(v.ShortUnits(), "cm\xC2\xB3");
    EXPECT_EQ(v.GetFormatter(), &f);
    EXPECT_TRUE(v.GetUnitsMask() == fcn_UT_freeSpaceVolume());
    EXPECT_EQ(static_cast<double>(v), 12.5);
    EXPECT_EQ(v.GetMinimum(), 0.0);
    EXPECT_EQ(v.GetMaximum(), 100.0);
    EXPECT_EQ(v.GetDefault(), 1.0);
}

TEST_F(Formatter, ArchiveFormIsTheRawValue) {
    DTestMass m(1.0);
    std::ostringstream os;
    CDataArchive arOut(os);
    Serialize(arOut, m);
    // 0x1234 is 4660, far above the maximum of 30, yet it is kept and written. The archive holds
    // the bare numbers, low byte first: eight bytes for 1.0 and two for the days.
    UTestDays days(0x1234);
    Serialize(arOut, days);
    EXPECT_EQ(os.str(), Bytes({0, 0, 0, 0, 0, 0, 0xF0, 0x3F, 0x34, 0x12}));

    // Read into an item of another class: the same internal value under that class's formatter.
    DTestMass src(12.345678);
    std::stringstream ss;
    // A stringstream is both an input and an output stream, so the cast picks whether the archive
    // writes or reads.
    CDataArchive arW(static_cast<std::ostream&>(ss));
    Serialize(arW, src);
    ASSERT_EQ(ss.str().size(), 8u);
    DTestTemp dst(0);
    CDataArchive arR(static_cast<std::istream&>(ss));
    Serialize(arR, dst);
    EXPECT_TRUE(arR.IsValid());
    // The value arrives unrounded, although the formatter of src would show only 12.3457.
    EXPECT_EQ(dst.InternalValue(), 12.345678);
    EXPECT_EQ(dst.GetFormatter(), &DTestTemp::sm_Formatter);

    // A short archive changes nothing and leaves the archive invalid.
    std::istringstream isShort(Bytes({1, 2, 3, 4}));
    CDataArchive arShort(isShort);
    // Four bytes cannot fill an eight-byte double, so kept stays 7. A further read from the now
    // invalid archive must leave it alone too.
    DTestMass kept(7);
    Serialize(arShort, kept);
    EXPECT_EQ(kept.InternalValue(), 7.0);
    EXPECT_FALSE(arShort.IsValid());
    Serialize(arShort, kept);
    EXPECT_EQ(kept.InternalValue(), 7.0);
}
