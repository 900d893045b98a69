#include "report/rsoptionstable.h"
#include "report/rspagedata.h"
#include "report/rstablecolumn.h"
#include "report/rstabledata.h"
#include "sorption/broekhoffdeboerthickness.h"
#include "sorption/carbonthickness.h"
#include "sorption/halseythickness.h"
#include "sorption/harkinsthickness.h"
#include "sorption/krukjaroniecsayarithickness.h"
#include "sorption/userdefinedthickness.h"
#include "sorptiontest.h"

#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using VD = std::vector<double>;

class ThicknessCurves : public SorptionTest {};

// Little-endian records, built field by field.
class CRecord {
public:
    CRecord &U8(int i) {
        m_sz.push_back(static_cast<char>(i));
        return *this;
    }
    CRecord &U16(uint16_t ui) { return Raw(&ui, sizeof ui); }
    CRecord &F64(double d) { return Raw(&d, sizeof d); }
    CRecord &Chars(const std::string &sz, size_t uiField) {
        std::string szField(uiField, '\0');
        std::memcpy(szField.data(), sz.data(), std::min(sz.size(), uiField));
        m_sz += szField;
        return *this;
    }
    // A row of a user-defined curve.
    CRecord &Row(double dPress, double dThick) { return U16(2).F64(dPress).F64(dThick); }
    // The stored form of an empty text.
    CRecord &EmptyText() { return U8(0xE0).U16(1).U16(0).U16(0); }
    const std::string &Str() const { return m_sz; }

private:
    CRecord &Raw(const void *p, size_t n) {
        m_sz.append(static_cast<const char *>(p), n);
        return *this;
    }
    std::string m_sz;
};

std::string Hex(const std::string &sz) {
    static const char acDigits[] = "0123456789abcdef";
    std::string szHex;
    for (unsigned char ub : sz) {
        szHex.push_back(acDigits[ub >> 4]);
        szHex.push_back(acDigits[ub & 15]);
    }
    return szHex;
}

std::string Written(CThicknessFunction &r) {
    std::ostringstream os;
    EXPECT_TRUE(r.Write(os));
    return os.str();
}

bool ReadInto(CThicknessFunction &r, const std::string &szBytes) {
    std::istringstream is(szBytes);
    return r.Read(is);
}

VD Values(const CNumVector<double> &v) { return VD(v.begin(), v.end()); }

// The rows a curve prints, "label | value" each, as the options table shows them.
std::vector<std::string> PrintedRows(const CThicknessFunction &rCurve) {
    const auto pPage = std::make_shared<CReportPageData>("P");
    CReportOptionsTable cTable(pPage.get(), CStr("Options"), 75, 775);
    rCurve.Print(cTable);
    const CReportTableData *pTable = nullptr;
    for (CReportDataItemBase *p : *pPage)
        pTable = dynamic_cast<const CReportTableData *>(p);
    std::vector<std::string> v;
    if (!pTable)
        return v;
    const auto pLabels = pTable->GetIndexedColumnInfo(0), pValues = pTable->GetIndexedColumnInfo(1);
    for (size_t i = 0; i < pLabels->GetItemCount(); ++i)
        v.push_back(std::string(pLabels->GetItemString(i)) + " | " + std::string(pValues->GetItemString(i)));
    return v;
}

// The example table of three rows.
CUserDefinedThickness ThreeRows() {
    CUserDefinedThickness c;
    c.SetUserDefinedThicknessCurve(VD{0.1, 0.5, 0.9}, VD{3, 6, 12});
    return c;
}

} // namespace

TEST_F(ThicknessCurves, EquationsAtTheirDefaults) {
    // Reference values from /usr/bin/python3: the closed forms with math.log/math.log10, and
    // scipy.optimize.brentq(lambda t: t*t*(math.log10(P) - 0.1682*math.exp(-0.1137*t)) + 16.11, 1, 50)
    // for Broekhoff-de Boer (q = -10 below 1e-10).
    const CHalseyThickness cHalsey;
    const CHarkinsThickness cHarkins;
    const CKrukJaroniecSayariThickness cKJS;
    const CCarbonThickness cCarbon;
    const CBroekhoffDeBoerThickness cBdB;
    struct SCase {
        const char *cszName;
        const CThicknessFunction &rCurve;
        double dPress;
        double dExpected;
        double dTolerance;
    } aCases[] = {
        {"Halsey", cHalsey, 0.5, 6.835422992716259, 1e-12},
        {"Halsey at 1e-10 still computes", cHalsey, 1e-10, 3.54 * std::pow(-5 / std::log(1e-10), 0.333),
         1e-12},
        {"Halsey below 1e-10", cHalsey, 0.99e-10, 0, 0},
        {"Harkins and Jura", cHarkins, 0.1, 3.678312202306954, 1e-12},
        {"Harkins and Jura below 1e-10", cHarkins, 1e-11, 0, 0},
        {"Kruk-Jaroniec-Sayari", cKJS, 0.1, 5.037495885469364, 1e-12},
        {"Kruk-Jaroniec-Sayari below 1e-10", cKJS, 1e-11, 0, 0},
        {"carbon black STSA", cCarbon, 0.5, 6.425, 1e-12},
        {"carbon black STSA at 0", cCarbon, 0, 2.98, 0},
        // Newton stops at |f| < 1e-6, so the root is only that good.
        {"Broekhoff-de Boer 0.3", cBdB, 0.3, 5.1099848064356745, 1e-6},
        {"Broekhoff-de Boer 0.5", cBdB, 0.5, 6.49949118908326, 1e-6},
        {"Broekhoff-de Boer below 1e-10", cBdB, 1e-12, 1.2601020886442416, 1e-6},
    };
    for (const SCase &c : aCases) {
        EXPECT_TRUE(c.rCurve.OK()) << c.cszName;
        EXPECT_NEAR(c.rCurve.EvalAt(c.dPress), c.dExpected, c.dTolerance) << c.cszName;
    }
    // Halsey at P = 1: -5 / 0 is -inf, its power +inf.
    EXPECT_EQ(cHalsey.EvalAt(1.0), INFINITY);

    CBroekhoffDeBoerThickness cPositive;
    cPositive.GetNumerator() = 1;
    EXPECT_EQ(cPositive.EvalAt(0.3), -1);
}

TEST_F(ThicknessCurves, BroekhoffDeBoerNewtonFailures) {
    CBroekhoffDeBoerThickness c;
    const double q = std::log10(0.3);
    bool fError = true;
    EXPECT_NEAR(c.BDBSolve(5, q, &fError), 5.1099848064356745, 1e-6);
    EXPECT_FALSE(fError);
    EXPECT_NEAR(c.BDBFunc(q, 5.1099848064356745), 0, 1e-9);

    // A zero derivative (at t = 0) ends the pass.
    fError = false;
    EXPECT_EQ(c.BDBSolve(0, q, &fError), 0);
    EXPECT_TRUE(fError);
    // Beyond 1e6 the pass takes one more step and fails.
    fError = false;
    c.BDBSolve(2e6, q, &fError);
    EXPECT_TRUE(fError);
    // No root at all (f = -t² - 1): the pass ends by itself, failed.
    c.GetNumerator() = 1;
    c.GetMultiplier() = 0;
    fError = false;
    c.BDBSolve(5, -1, &fError);
    EXPECT_TRUE(fError);
    EXPECT_EQ(c.EvalAt(0.1), -1);
    // Not a number anywhere: both passes run to their step cap, then -1.
    c.GetNumerator() = NAN;
    EXPECT_EQ(c.EvalAt(0.3), -1);
}

TEST_F(ThicknessCurves, UserDefinedTable) {
    CUserDefinedThickness c = ThreeRows();
    ASSERT_TRUE(c.OK());
    // The range is the first and last rows widened by 1e-7; inside, the spline passes through
    // the rows and stays between their neighbours.
    EXPECT_EQ(c.EvalAt(0.1 - 2e-7), -1);
    EXPECT_EQ(c.EvalAt(0.1 - 5e-8), 3);
    EXPECT_EQ(c.EvalAt(0.1), 3);
    EXPECT_EQ(c.EvalAt(0.5), 6);
    EXPECT_EQ(c.EvalAt(0.9 + 5e-8), 12);
    EXPECT_EQ(c.EvalAt(0.9 + 2e-7), -1);
    EXPECT_EQ(c.EvalAt(0.95), -1);
    const double dMid = c.EvalAt(0.3);
    EXPECT_GT(dMid, 3);
    EXPECT_LT(dMid, 6);

    // The range runs from the first row to the last in row order: rows entered with falling
    // pressures leave no pressure inside it.
    CUserDefinedThickness cDescending;
    cDescending.SetUserDefinedThicknessCurve(VD{0.9, 0.5, 0.1}, VD{12, 6, 3});
    EXPECT_TRUE(cDescending.OK());
    for (double P : {0.1, 0.5, 0.9})
        EXPECT_EQ(cDescending.EvalAt(P), -1) << P;

    // Insert at the row count, or before the first row, changes nothing; Insert never appends.
    for (int iRow : {3, 4, -1}) {
        c.Insert(0.3, 4.5, iRow);
        EXPECT_EQ(Values(c.GetUserDefinedPressures()), (VD{0.1, 0.5, 0.9})) << iRow;
        EXPECT_EQ(Values(c.GetUserDefinedThickness()), (VD{3, 6, 12})) << iRow;
    }
    c.Insert(0.3, 4.5, 1);
    EXPECT_EQ(Values(c.GetUserDefinedPressures()), (VD{0.1, 0.3, 0.5, 0.9}));
    EXPECT_EQ(Values(c.GetUserDefinedThickness()), (VD{3, 4.5, 6, 12}));
    EXPECT_EQ(c.EvalAt(0.3), 4.5);
    c.Append(0.95, 13);
    EXPECT_EQ(c.EvalAt(0.95), 13);

    // Delete(0) reloads: the first row has gone from the range and from the spline.
    CUserDefinedThickness cDel = ThreeRows();
    for (int iRow : {3, -1})
        cDel.Delete(iRow);
    EXPECT_EQ(c.GetUserDefinedPressures().Dim(), 5u);
    cDel.Delete(0);
    EXPECT_EQ(Values(cDel.GetUserDefinedPressures()), (VD{0.5, 0.9}));
    EXPECT_EQ(Values(cDel.GetUserDefinedThickness()), (VD{6, 12}));
    EXPECT_EQ(cDel.EvalAt(0.1), -1);
    EXPECT_EQ(cDel.EvalAt(0.5), 6);
    EXPECT_EQ(cDel.EvalAt(0.7), 9);

    // SetPressure and SetThickness reload; rows out of range change nothing.
    CUserDefinedThickness cSet = ThreeRows();
    cSet.SetThickness(7, 1);
    cSet.SetPressure(0.6, 1);
    cSet.SetThickness(99, 3);
    cSet.SetPressure(0.99, -1);
    EXPECT_EQ(Values(cSet.GetUserDefinedPressures()), (VD{0.1, 0.6, 0.9}));
    EXPECT_EQ(Values(cSet.GetUserDefinedThickness()), (VD{3, 7, 12}));
    EXPECT_EQ(cSet.EvalAt(0.6), 7);
}

TEST_F(ThicknessCurves, UserDefinedNeverAnswersFromRowsThatAreGone) {
    const CUserDefinedThickness cNew;
    EXPECT_EQ(cNew.GetName(), "User-Defined");
    EXPECT_EQ(Values(cNew.GetUserDefinedPressures()), (VD{0}));
    EXPECT_EQ(Values(cNew.GetUserDefinedThickness()), (VD{0}));
    EXPECT_FALSE(cNew.OK());

    // Each edit leaves the table with fewer than two rows: the interpolator is empty, so OK() is
    // false and a pressure inside the one row's range gives 0, not the old spline's value there.
    struct SCase {
        const char *cszName;
        std::function<void(CUserDefinedThickness &)> fnEdit;
        double dPress;  // where the old spline would still answer
        double dExpect; // 0 with one row left, -1 with none
    } aCases[] = {
        {"cut to one row",
         [](CUserDefinedThickness &r) {
             r.Delete(2);
             r.Delete(1);
         },
         0.1, 0},
        {"one row, its thickness edited",
         [](CUserDefinedThickness &r) {
             r.Delete(2);
             r.Delete(1);
             r.SetThickness(8, 0);
         },
         0.1, 0},
        {"one row, its pressure edited",
         [](CUserDefinedThickness &r) {
             r.Delete(2);
             r.Delete(1);
             r.SetPressure(0.5, 0);
         },
         0.5, 0},
        {"cleared", [](CUserDefinedThickness &r) { r.Clear(); }, 0.5, -1},
        {"thicknesses shorter",
         [](CUserDefinedThickness &r) {
             r.SetUserDefinedThicknessCurve(VD{0.1, 0.5}, VD{3});
         },
         0.1, 0},
        {"no thicknesses",
         [](CUserDefinedThickness &r) {
             r.SetUserDefinedThicknessCurve(VD{0.1, 0.5}, VD{});
         },
         0.1, -1},
    };
    for (const SCase &c : aCases) {
        CUserDefinedThickness cCurve = ThreeRows();
        ASSERT_TRUE(cCurve.OK());
        c.fnEdit(cCurve);
        EXPECT_FALSE(cCurve.OK()) << c.cszName;
        EXPECT_EQ(cCurve.EvalAt(c.dPress), c.dExpect) << c.cszName;
    }
}

TEST_F(ThicknessCurves, UserDefinedVectorsOfUnequalLength) {
    // Only the rows both vectors hold reach the interpolator and bound the range.
    CUserDefinedThickness c;
    c.SetUserDefinedThicknessCurve(VD{0.1, 0.5, 0.9}, VD{3, 6});
    EXPECT_TRUE(c.OK());
    EXPECT_EQ(c.EvalAt(0.5), 6);
    EXPECT_EQ(c.EvalAt(0.9), -1);
    EXPECT_EQ(c.GetUserDefinedPressures().Dim(), 3u);

    // SetPressure and SetThickness keep to their own vector.
    c.SetPressure(0.4, 2);
    c.SetThickness(9, 2);
    EXPECT_EQ(Values(c.GetUserDefinedPressures()), (VD{0.1, 0.5, 0.4}));
    EXPECT_EQ(Values(c.GetUserDefinedThickness()), (VD{3, 6}));

    // The row operations drop the entry that has no partner.
    c.Append(0.95, 13);
    EXPECT_EQ(Values(c.GetUserDefinedPressures()), (VD{0.1, 0.5, 0.95}));
    EXPECT_EQ(Values(c.GetUserDefinedThickness()), (VD{3, 6, 13}));
    c.SetUserDefinedThicknessCurve(VD{0.1, 0.5}, VD{3, 6, 9, 12});
    c.Insert(0.3, 4.5, 1);
    EXPECT_EQ(Values(c.GetUserDefinedPressures()), (VD{0.1, 0.3, 0.5}));
    EXPECT_EQ(Values(c.GetUserDefinedThickness()), (VD{3, 4.5, 6}));
    c.SetUserDefinedThicknessCurve(VD{0.1, 0.5}, VD{3, 6, 9, 12});
    c.Delete(1);
    EXPECT_EQ(Values(c.GetUserDefinedPressures()), (VD{0.1}));
    EXPECT_EQ(Values(c.GetUserDefinedThickness()), (VD{3}));

    // Only the paired rows are stored.
    c.SetUserDefinedThicknessCurve(VD{0.1, 0.5, 0.9}, VD{3, 6});
    CUserDefinedThickness cRead;
    EXPECT_TRUE(ReadInto(cRead, Written(c)));
    EXPECT_EQ(Values(cRead.GetUserDefinedPressures()), (VD{0.1, 0.5}));
    EXPECT_EQ(Values(cRead.GetUserDefinedThickness()), (VD{3, 6}));
}

TEST_F(ThicknessCurves, EquationTexts) {
    CHalseyThickness cHalsey;
    const CHarkinsThickness cHarkins;
    const CKrukJaroniecSayariThickness cKJS;
    const CCarbonThickness cCarbon;
    const CBroekhoffDeBoerThickness cBdB;
    CUserDefinedThickness cUser;
    CHalseyThickness cBig;
    cBig.GetMultiplier() = 1234567;
    cBig.GetNumerator() = -0.000012345;
    struct SCase {
        const char *cszName;
        const CThicknessFunction &rCurve;
        const char *cszName_;
        const char *cszUS;
        const char *cszDE;
    } aCases[] = {
        {"Halsey", cHalsey, "Halsey", "t = 3.54 [ -5 / ln(p/p\u00B0) ] ^ 0.333",
         "t = 3,54 [ -5 / ln(p/p\u00B0) ] ^ 0,333"},
        {"Harkins and Jura", cHarkins, "Harkins and Jura", "t = [ 13.99 / ( 0.034 - log(p/p\u00B0) ) ] ^ 0.5",
         "t = [ 13,99 / ( 0,034 - log(p/p\u00B0) ) ] ^ 0,5"},
        {"Kruk-Jaroniec-Sayari", cKJS, "Kruk-Jaroniec-Sayari",
         "t = [ 60.65 / ( 0.03071 - log(p/p\u00B0) ) ] ^ 0.3968",
         "t = [ 60,65 / ( 0,03071 - log(p/p\u00B0) ) ] ^ 0,3968"},
        {"carbon black STSA", cCarbon, "Carbon Black STSA",
         "t = 2.98 + 6.45 (p/p\u00B0) + 0.88 (p/p\u00B0)\u00B2",
         "t = 2,98 + 6,45 (p/p\u00B0) + 0,88 (p/p\u00B0)\u00B2"},
        {"Broekhoff-de Boer", cBdB, "Broekhoff-De Boer",
         "log(p/p\u00B0) = -16.11 / t\u00B2 + 0.1682 exp{ -0.1137 t }",
         "log(p/p\u00B0) = -16,11 / t\u00B2 + 0,1682 exp{ -0,1137 t }"},
        {"user-defined", cUser, "User-Defined", "Reference curve:User-Defined",
         "Reference curve:User-Defined"},
        // "%.3g" of 1234567 and -0.000012345 (checked with /usr/bin/python3).
        {"exponent form", cBig, "Halsey", "t = 1.23e+06 [ -1.23e-05 / ln(p/p\u00B0) ] ^ 0.333",
         "t = 1,23e+06 [ -1,23e-05 / ln(p/p\u00B0) ] ^ 0,333"},
    };
    for (const SCase &c : aCases) {
        EXPECT_EQ(c.rCurve.GetName(), c.cszName_) << c.cszName;
        UseLocale("en_US");
        EXPECT_EQ(c.rCurve.ToString(), c.cszUS) << c.cszName;
        UseLocale("de_DE");
        EXPECT_EQ(c.rCurve.ToString(), c.cszDE) << c.cszName;
    }

    // The report's decimal point, whatever the C library's numeric locale says.
    UseLocale("en_US");
    ASSERT_TRUE(setlocale(LC_ALL, "de_DE"));
    EXPECT_EQ(cHalsey.ToString(), "t = 3.54 [ -5 / ln(p/p\u00B0) ] ^ 0.333");
    UseLocale("de_DE");
    ASSERT_TRUE(setlocale(LC_ALL, "en_US"));
    EXPECT_EQ(cHalsey.ToString(), "t = 3,54 [ -5 / ln(p/p\u00B0) ] ^ 0,333");

    // The unit text in force at the call, and the curve's own name.
    UnitSelGasPressureSym()->SetCurrentChoice(ceOrvUnitGasPressSym_orv);
    EXPECT_EQ(cHalsey.ToString(), "t = 3,54 [ -5 / ln(P/Po) ] ^ 0,333");
    cUser.SetName("Silica 12");
    EXPECT_EQ(cUser.ToString(), "Reference curve:Silica 12");
    EXPECT_EQ(cUser.GetName(), "Silica 12");
}

TEST_F(ThicknessCurves, ExactStoredBytes) {
    // Expected bytes from /usr/bin/python3 struct.pack: the version byte 4, '<3d' of the three
    // members, '<H' 0, then an empty text (E0, '<HI' 1, 0).
    CHalseyThickness cHalsey;
    EXPECT_EQ(Hex(Written(cHalsey)), "0400000000000014c052b81e85eb510c401d5a643bdf4fd53f0000e0010000000000");
    // Version 4, '<H' 2 rows, per row '<Hdd' (2, P, t), then the name as a text: E0, '<HI' 1 and the
    // byte size, its UTF-16LE units and a zero unit.
    CUserDefinedThickness cUser;
    cUser.SetUserDefinedThicknessCurve(VD{0.1, 0.5}, VD{3, 6});
    EXPECT_EQ(Hex(Written(cUser)),
              "04020002009a9999999999b93f00000000000008400200000000000000e03f0000000000001840e001"
              "001a00000055007300650072002d0044006500660069006e00650064000000");
}

TEST_F(ThicknessCurves, ArchiveRoundTrip) {
    CHalseyThickness cHalsey;
    cHalsey.GetNumerator() = -4.5;
    cHalsey.GetMultiplier() = 3.6;
    cHalsey.GetExponent() = 0.35;
    CHarkinsThickness cHarkins;
    cHarkins.GetNumerator() = 14;
    cHarkins.GetDenominator() = 0.03;
    cHarkins.GetExponent() = 0.49;
    CKrukJaroniecSayariThickness cKJS;
    cKJS.GetNumerator() = 61;
    cKJS.GetDenominator() = 0.031;
    cKJS.GetExponent() = 0.4;
    CCarbonThickness cCarbon;
    cCarbon.Get2Order() = 0.9;
    cCarbon.Get1Order() = 6.5;
    cCarbon.Get0Order() = 3;
    CBroekhoffDeBoerThickness cBdB;
    cBdB.GetNumerator() = -16;
    cBdB.GetMultiplier() = 0.17;
    cBdB.GetExponent() = -0.11;
    CUserDefinedThickness cUser = ThreeRows();
    cUser.SetName("Alumina \u00C5 ref");

    struct SCase {
        CThicknessFunction &rCurve;
        std::function<std::unique_ptr<CThicknessFunction>()> fnNew;
    } aCases[] = {
        {cHalsey, [] { return std::make_unique<CHalseyThickness>(); }},
        {cHarkins, [] { return std::make_unique<CHarkinsThickness>(); }},
        {cKJS, [] { return std::make_unique<CKrukJaroniecSayariThickness>(); }},
        {cCarbon, [] { return std::make_unique<CCarbonThickness>(); }},
        {cBdB, [] { return std::make_unique<CBroekhoffDeBoerThickness>(); }},
        {cUser, [] { return std::make_unique<CUserDefinedThickness>(); }},
    };
    for (const SCase &c : aCases) {
        const std::string szBytes = Written(c.rCurve);
        std::unique_ptr<CThicknessFunction> pRead = c.fnNew();
        ASSERT_NE(Written(*pRead), szBytes) << c.rCurve.GetName();
        EXPECT_TRUE(ReadInto(*pRead, szBytes)) << c.rCurve.GetName();
        EXPECT_EQ(Written(*pRead), szBytes) << c.rCurve.GetName();
        EXPECT_EQ(pRead->GetDiskVersion(), 4);
        for (double P : {0.2, 0.45, 0.7})
            EXPECT_EQ(pRead->EvalAt(P), c.rCurve.EvalAt(P)) << c.rCurve.GetName() << " " << P;
        EXPECT_EQ(pRead->GetName(), c.rCurve.GetName());

        // Every cut of the record, and a version of 0 or above 4, leaves the defaults.
        const std::string szDefaults = Written(*c.fnNew());
        for (size_t n = 0; n < szBytes.size(); ++n) {
            std::unique_ptr<CThicknessFunction> pCut = c.fnNew();
            ReadInto(*pCut, szBytes);
            EXPECT_FALSE(ReadInto(*pCut, szBytes.substr(0, n))) << c.rCurve.GetName() << " cut at " << n;
            EXPECT_EQ(Written(*pCut), szDefaults) << c.rCurve.GetName() << " cut at " << n;
        }
        for (int iVersion : {0, 5, 255}) {
            std::unique_ptr<CThicknessFunction> pNewer = c.fnNew();
            ReadInto(*pNewer, szBytes);
            EXPECT_FALSE(ReadInto(*pNewer, static_cast<char>(iVersion) + szBytes.substr(1)));
            EXPECT_EQ(Written(*pNewer), szDefaults) << c.rCurve.GetName() << " version " << iVersion;
        }
    }
}

TEST_F(ThicknessCurves, OlderArchives) {
    // Version 1 of an equation: the three doubles alone.
    CHarkinsThickness cHarkins;
    EXPECT_TRUE(ReadInto(cHarkins, CRecord().U8(1).F64(14).F64(0.03).F64(0.49).Str()));
    EXPECT_EQ(cHarkins.GetNumerator(), 14);
    EXPECT_EQ(cHarkins.GetDenominator(), 0.03);
    EXPECT_EQ(cHarkins.GetExponent(), 0.49);
    EXPECT_EQ(cHarkins.GetDiskVersion(), 1);
    // Versions 2 and 3 pass over the reserved field and the text.
    CCarbonThickness cCarbon;
    EXPECT_TRUE(ReadInto(cCarbon, CRecord().U8(2).F64(1).F64(2).F64(3).U16(7).EmptyText().Str()));
    EXPECT_EQ(cCarbon.EvalAt(1), 6);
    // Bytes that are no text there: the defaults.
    EXPECT_FALSE(ReadInto(cCarbon, CRecord().U8(3).F64(1).F64(2).F64(3).U16(0).U8(0x41).U16(0).Str()));
    EXPECT_EQ(cCarbon.EvalAt(1), 0.88 + 6.45 + 2.98);

    // Version 2 of a user-defined curve stores no name.
    CUserDefinedThickness cUser;
    cUser.SetName("Mine");
    EXPECT_TRUE(ReadInto(cUser, CRecord().U8(2).U16(2).Row(0.1, 3).Row(0.5, 6).Str()));
    EXPECT_EQ(cUser.GetName(), "User-Defined");
    EXPECT_EQ(Values(cUser.GetUserDefinedPressures()), (VD{0.1, 0.5}));
    EXPECT_EQ(cUser.EvalAt(0.5), 6);
    // Version 3: a 40-byte field, read up to its first NUL; a name filling the field is whole.
    const std::string sz40(40, 'n');
    struct SCase {
        std::string szField;
        const char *cszName;
    } aCases[] = {
        {std::string("Silica ref\0junk", 15), "Silica ref"},
        {sz40, sz40.c_str()},
        {"", ""},
    };
    for (const SCase &c : aCases) {
        EXPECT_TRUE(ReadInto(cUser, CRecord().U8(3).U16(1).Row(0.2, 4).Chars(c.szField, 40).Str()));
        EXPECT_EQ(cUser.GetName(), c.cszName);
        EXPECT_EQ(Values(cUser.GetUserDefinedThickness()), (VD{4}));
    }
    // A 39-byte field is cut: the defaults.
    EXPECT_FALSE(ReadInto(cUser, CRecord().U8(3).U16(1).Row(0.2, 4).Chars("Silica", 39).Str()));
    EXPECT_EQ(cUser.GetName(), "User-Defined");
    EXPECT_EQ(Values(cUser.GetUserDefinedPressures()), (VD{0}));
    // A count of rows that the stream does not hold: the defaults, quickly.
    EXPECT_FALSE(ReadInto(cUser, CRecord().U8(4).U16(0xFFFF).Row(0.2, 4).Str()));
    EXPECT_EQ(Values(cUser.GetUserDefinedPressures()), (VD{0}));
}

TEST_F(ThicknessCurves, UserDefinedTableTooLongToStore) {
    // The row count is a 16-bit field: 65,535 rows are stored, one more is refused instead of
    // writing a count that says fewer rows than follow.
    std::vector<double> vd(65535, 0.5);
    CUserDefinedThickness c;
    c.SetUserDefinedThicknessCurve(vd, vd);
    std::ostringstream os;
    EXPECT_TRUE(c.Write(os));
    EXPECT_EQ(os.str().size(), 1 + 2 + 18 * 65535 + 7 + 26u);
    vd.push_back(0.5);
    c.SetUserDefinedThicknessCurve(vd, vd);
    std::ostringstream osLong;
    EXPECT_FALSE(c.Write(osLong));
    EXPECT_EQ(osLong.str().size(), 1u);
}

TEST_F(ThicknessCurves, PrintedRows) {
    // Numeric lines without units end in the blank before the (empty) units.
    CHalseyThickness cHalsey;
    cHalsey.GetNumerator() = -5.12345;
    const CHarkinsThickness cHarkins;
    const CKrukJaroniecSayariThickness cKJS;
    const CCarbonThickness cCarbon;
    const CBroekhoffDeBoerThickness cBdB;
    CUserDefinedThickness cUser;
    cUser.SetUserDefinedThicknessCurve(VD{0.1, 0.5, 0.9}, VD{3, 6.25});
    struct SCase {
        const CThicknessFunction &rCurve;
        std::vector<std::string> vszRows;
    } aCases[] = {
        {cHalsey,
         {"Halsey Thickness Equation |  ", "Numerator: | -5.123 ", "Multiplier: | 3.540 ",
          "Exponent: | 0.333 "}},
        {cHarkins,
         {"Harkins and Jura Thickness Equation |  ", "Numerator: | 13.9900 ", "Denominator: | 0.0340 ",
          "Exponent: | 0.500 "}},
        {cKJS,
         {"Kruk-Jaroniec-Sayari Equation |  ", "Numerator: | 60.6500 ", "Denominator: | 0.031 ",
          "Exponent: | 0.397 "}},
        {cCarbon,
         {"Carbon Black STSA Equation |  ", "Constant: | 2.980 ", "Linear Coefficient: | 6.4500 ",
          "Quadratic Coefficient: | 0.8800 "}},
        {cBdB,
         {"Broekhoff-De Boer Thickness Equation |  ", "Numerator: | -16.110 ", "Multiplier: | 0.168 ",
          "Exponent: | -0.114 "}},
        // Up to the rows both vectors hold.
        {cUser,
         {"Thickness curve:  |  ", "1: 0.100000000 p/p\u00B0 | 3.0000 \u00C5",
          "2: 0.500000000 p/p\u00B0 | 6.2500 \u00C5"}},
    };
    UseLocale("en_US");
    for (const SCase &c : aCases)
        EXPECT_EQ(PrintedRows(c.rCurve), c.vszRows) << c.rCurve.GetName();

    UseLocale("de_DE");
    UnitSelSmallLength()->SetCurrentChoice(ceOrvUnitNanometers);
    EXPECT_EQ(PrintedRows(cUser),
              (std::vector<std::string>{"Thickness curve:  |  ", "1: 0,100000000 p/p\u00B0 | 0,30000 nm",
                                        "2: 0,500000000 p/p\u00B0 | 0,62500 nm"}));
    EXPECT_EQ(PrintedRows(cCarbon)[2], "Linear Coefficient: | 6,4500 ");
}
