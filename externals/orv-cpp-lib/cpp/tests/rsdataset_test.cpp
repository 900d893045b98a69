/*
 * Checks a data set column that holds either texts or numbers and changes kind according to the
 * operation applied to it. The first two tests are tables: a function acts on a new column, then
 * the results are compared with the row. The third follows one column through several changes of
 * kind, so its steps depend on their order. The list of the other kind can stay in the column
 * unread, which is why counts and extremes must follow the current kind. The last test shares one
 * column between two owners.
 */
#include "base/formatter.h"
#include "report/rsdataset.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <limits>

namespace {

using E = CDataSetColumn::EDataType;
// A blank in a number column is stored as NaN, so the rows below use this value to place blanks at
// chosen positions.
const double cdNaN = std::numeric_limits<double>::quiet_NaN();

// Equal values, NaN equal to NaN.
bool Same(double a, double b) { return (std::isnan(a) && std::isnan(b)) || a == b; }

} // namespace

TEST(DataSetColumn, MinAndMax) {
    struct SCase {
        const char *cszWhat;
        std::function<void(CDataSetColumn &)> fnFill;
        double dMin, dMax;
    } const acCases[] = {
        {"new column", [](CDataSetColumn &) {}, 0, 0},
        {"3 1 2",
         [](CDataSetColumn &c) {
             c.FillData({3, 1, 2});
         },
         1, 3},
        {"a blank first stays",
         [](CDataSetColumn &c) {
             // The expected results fit a scan that starts from the first item and replaces it
             // only when a comparison succeeds. Comparisons with NaN are false, so a leading NaN
             // stays as both extremes, while in {1, NaN, 2} it is passed over and gives 1 and 2.
             c.FillData({cdNaN, 1, 2});
         },
         cdNaN, cdNaN},
        {"a blank later is passed over",
         [](CDataSetColumn &c) {
             c.FillData({1, cdNaN, 2});
         },
         1, 2},
        {"appended blank",
         [](CDataSetColumn &c) {
             c.FillData({-4, 7}), c.AppendBlank();
         },
         -4, 7},
        {"one value", [](CDataSetColumn &c) { c.FillData({-0.5}); }, -0.5, -0.5},
        {"number column without numbers", [](CDataSetColumn &c) { c.GetFloatList(); }, 0, 0},
        {"texts that look like numbers",
         [](CDataSetColumn &c) { c.AppendItem(CStr("5")), c.AppendItem(CStr("-9")); }, 0, 0},
        {"numbers left behind by texts",
         [](CDataSetColumn &c) {
             // The 8 and 9 are still in the number list here, but the appended text made this a
             // text column, which reports 0 for both extremes.
             c.FillData({8, 9}), c.AppendItem(CStr("a"));
         },
         0, 0},
        {"numbers again after texts",
         [](CDataSetColumn &c) {
             c.AppendItem(CStr("a")), c.FillData({8, 9});
         },
         8, 9},
    };
    for (const SCase &c : acCases) {
        auto p = CDataSetColumn::Create();
        c.fnFill(*p);
        // A plain equality check would fail for the rows that expect NaN, hence the comparison
        // through Same.
        EXPECT_TRUE(Same(p->GetMinValue(), c.dMin)) << c.cszWhat << ": " << p->GetMinValue();
        EXPECT_TRUE(Same(p->GetMaxValue(), c.dMax)) << c.cszWhat << ": " << p->GetMaxValue();
    }
}

TEST(DataSetColumn, KindTransitions) {
    // Static, so that the lambdas below can use the arrays without capturing them.
    static CStr s_aszTwo[] = {CStr("a"), CStr("b")};
    static const double s_ad[] = {1.5, 2.5};
    struct SCase {
        const char *cszWhat;
        std::function<void(CDataSetColumn &)> fn;
        E eKind;
        // Counts the items of the current kind only, not what the column still holds of the other
        // kind.
        size_t uiCount;
    } const acCases[] = {
        {"new", [](CDataSetColumn &) {}, E::ceEmpty, 0},
        {"blank on a new column is a text", [](CDataSetColumn &c) { c.AppendBlank(); }, E::ceText, 1},
        {"blank on a text column", [](CDataSetColumn &c) { c.AppendItem(CStr("a")), c.AppendBlank(); },
         E::ceText, 2},
        {"blank on a number column", [](CDataSetColumn &c) { c.FillData({1}), c.AppendBlank(); }, E::ceFloat,
         2},
        {"no texts filled", [](CDataSetColumn &c) { c.FillData(s_aszTwo, 0); }, E::ceEmpty, 0},
        {"texts filled over numbers", [](CDataSetColumn &c) { c.FillData({1}), c.FillData(s_aszTwo, 2); },
         E::ceText, 2},
        {"no numbers filled", [](CDataSetColumn &c) { c.FillData(s_ad, 0); }, E::ceFloat, 0},
        {"numbers filled over texts", [](CDataSetColumn &c) { c.AppendItem(CStr("a")), c.FillData(s_ad, 2); },
         E::ceFloat, 2},
        {"a text on a number column counts texts only",
         [](CDataSetColumn &c) {
             // Three numbers and one text give a count of 1, not 4, because the count switches to
             // the text list together with the kind.
             c.FillData({1, 2, 3}), c.AppendItem(CStr("a"));
         },
         E::ceText, 1},
        {"appending no texts makes a text column", [](CDataSetColumn &c) { c.AppendItem(s_aszTwo, 0); },
         E::ceText, 0},
        {"appending no numbers makes a number column", [](CDataSetColumn &c) { c.AppendItem(s_ad, 0); },
         E::ceFloat, 0},
        {"a number list to change",
         [](CDataSetColumn &c) { c.AppendItem(CStr("a")), c.GetFloatList().push_back(4); }, E::ceFloat, 1},
        {"cleared", [](CDataSetColumn &c) { c.FillData({1}), c.AppendItem(CStr("a")), c.Clear(); },
         E::ceEmpty, 0},
    };
    for (const SCase &c : acCases) {
        auto p = CDataSetColumn::Create();
        c.fn(*p);
        EXPECT_EQ(p->GetType(), c.eKind) << c.cszWhat;
        EXPECT_EQ(p->IsEmpty(), c.eKind == E::ceEmpty) << c.cszWhat;
        EXPECT_EQ(p->IsTypeString(), c.eKind == E::ceText) << c.cszWhat;
        EXPECT_EQ(p->IsTypeNumber(), c.eKind == E::ceFloat) << c.cszWhat;
        EXPECT_EQ(p->GetItemCount(), c.uiCount) << c.cszWhat;
    }
}

TEST(DataSetColumn, ContentsAndBlanks) {
    auto p = CDataSetColumn::Create();
    p->FillData({1, 2});
    p->AppendItem(CStr("x"));
    p->AppendBlank();
    // The numbers stay behind the texts, unread, until a number operation brings them back.
    const CDataSetColumn &rc = *p;
    // An assertion that ends the test, since the next lines index the list and would read past its
    // end if it were shorter.
    ASSERT_EQ(rc.GetStringList().size(), 2u);
    EXPECT_EQ(rc.GetStringList()[0].GetFormat(), "x");
    EXPECT_EQ(rc.GetStringList()[1].GetFormat(), " ");
    // Reading through the const reference returns the numbers without changing the kind, as the
    // next two checks confirm.
    EXPECT_EQ(rc.GetFloatList(), (CDataSetColumn::CFloatList{1, 2}));
    EXPECT_TRUE(rc.IsTypeString());
    EXPECT_EQ(rc.GetItemCount(), 2u);
    // Called only for its effect: the non-const access turns the column back into a number column,
    // with 1 and 2 still in it.
    p->GetFloatList();
    EXPECT_TRUE(rc.IsTypeNumber());
    p->AppendBlank();
    ASSERT_EQ(rc.GetFloatList().size(), 3u);
    // NaN is unequal to itself, so the blank is compared by its bits: a positive quiet NaN with no
    // payload.
    uint64_t uiBits;
    std::memcpy(&uiBits, &rc.GetFloatList()[2], sizeof uiBits);
    EXPECT_EQ(uiBits, 0x7ff8000000000000u);
    EXPECT_EQ(p->GetStringList().size(), 2u);

    // Texts with values keep them; a template fill with quantities takes their internal values.
    const TFormatter<double> cFmt(0, 10, 0, CNumericFormat(5, 2, CNumericFormat::ceFixed),
                                  CNumericFormat(5, 2, CNumericFormat::ceFixed), CUnits());
    const TFormattedNumeric<double> axd[] = {{cFmt, 0.25}, {cFmt, 20}};
    p->AppendItem(CUnitsStr("{%0-v%}", {axd[0]}));
    EXPECT_EQ(p->GetStringList().back().GetValues().size(), 1u);
    p->FillData(axd, 2);
    EXPECT_EQ(p->GetFloatList(), (CDataSetColumn::CFloatList{0.25, 20}));
    // Unlike a number append, a fill also drops the texts that were waiting behind the numbers.
    EXPECT_TRUE(p->GetStringList().empty());
    const int ai[] = {-3, 7};
    p->AppendItem(ai, 2);
    EXPECT_EQ(p->GetFloatList(), (CDataSetColumn::CFloatList{0.25, 20, -3, 7}));
}

TEST(DataSetColumn, SharedByTwoHolders) {
    struct SHolder {
        PCDataSetColumn pColumn;
    } cFirst{CDataSetColumn::Create()}, cSecond{cFirst.pColumn};
    cFirst.pColumn->FillData({1});
    cSecond.pColumn->AppendBlank();
    cFirst.pColumn->GetFloatList().push_back(3);
    // One number, one blank and the 3 pushed through the other holder make three items; the blank
    // is counted but does not affect the extremes.
    EXPECT_EQ(cSecond.pColumn->GetItemCount(), 3u);
    EXPECT_EQ(cFirst.pColumn->GetMaxValue(), 3);
    EXPECT_EQ(cSecond.pColumn->GetMinValue(), 1);

    // The column lives as long as its last holder.
    std::weak_ptr<CDataSetColumn> pWeak = cFirst.pColumn;
    cFirst.pColumn.reset();
    EXPECT_FALSE(pWeak.expired());
    cSecond.pColumn.reset();
    EXPECT_TRUE(pWeak.expired());
}
