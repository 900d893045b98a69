/*
 * Checks what text and image report items show, what their setters tell a linked view, and which
 * of their state survives being written to a byte record. The text tests run in a fixture that
 * loads the string table and puts a switched pressure unit back, since both are shared beyond one
 * test. FilledPage builds a linked image and text pair whose expected record is spelled out as
 * bytes. The record tests write that pair, read the bytes into new items and compare both
 * directions, so a change to the record layout shows up here first.
 */
#include "base/dataarchive.h"
#include "base/formatter.h"
#include "base/quantityformatter.h"
#include "base/unitcatalogue.h"
#include "base/unitscontext.h"
#include "bytes.h"
#include "itemrecord.h"
#include "recordingview.h"
#include "report/rsimagedata.h"
#include "report/rstextdata.h"

#include <functional>
#include <gtest/gtest.h>
#include <sstream>

namespace {

using C = CReportDataItemBase;
using VFlags = std::vector<unsigned int>;

// Restores the pressure selection a test switches, and the string table.
struct ReportTextItem : ::testing::Test {
    // The tests switch the pressure unit for the whole process, so the choice found here is kept
    // for TearDown.
    void SetUp() override {
        CStr::InitStringTable(g_baselib_id_lookup);
        m_iPressure = UnitSelGasPressure()->GetCurrentChoice();
    }
    // Runs even when a fatal assertion ends a test early, so a switched unit does not leak into
    // the tests that follow.
    void TearDown() override {
        UnitSelGasPressure()->SetCurrentChoice(m_iPressure);
        CQuantityFormatter::OverrideLocale("C");
        CStr::InitStringTable({});
    }
    int m_iPressure = 0;
};

// Fixed notation with two decimals: 12.5 comes out as "12.50 cm³" in the expansion test, without
// padding.
const TFormatter<double> s_volume(0, 1000, 0, CNumericFormat(7, 2, CNumericFormat::ceFixed),
                                  CNumericFormat(0, 2, CNumericFormat::ceFixed),
                                  CUnits("UT_TestVolume", 10291));

// Items 0 and 1 of a page: a text item laid below an image item; the text item carries
// everything that its record does not keep.
VDataItem FilledPage() {
    // The items are held by pointer, so growing or returning the vector does not move them, and
    // the link that the text item keeps to the image stays valid.
    VDataItem v;
    v.push_back(std::make_unique<CReportImageData>());
    v.push_back(std::make_unique<CReportTextData>());
    auto &rText = static_cast<CReportTextData &>(*v[1]);
    rText.SetFrameRect(SRect(75, 300, 774, 339), false);
    // Laid 6 below the image. This link and its gap do go into the record, unlike the text,
    // alignment and font settings that follow.
    rText.SetLayoutBottom(v[0].get(), 6);
    rText.AllowInteraction(false);
    rText.SetTextData(CStr("Sample volume"));
    rText.AlignTextRight();
    rText.AutoVFit(true);
    rText.ReadOnly(true);
    rText.ForceUniformFont(true);
    rText.SetFontType(C::ceGraphTitle);
    static_cast<CReportImageData &>(*v[0]).SetFile("orvlogo.emf");
    return v;
}

// The 61-byte record of the text item of FilledPage.
const std::string cszTextRecord =
    Bytes({1, 1, 1, 75, 0, 0, 0, 0x2C, 1,    0,    0,    0x06, 3,    0,    0,    0x53, 1,    0,    0,   4, 0,
           1, 0, 1, 0,  0, 0, 0, 0,    6,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,   0, 0,
           0, 0, 0, 0,  0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});

} // namespace

// These defaults are also what a text item shows after its record is read, because the record
// holds none of the text settings.
TEST_F(ReportTextItem, NewTextItem) {
    CReportTextData c;
    EXPECT_TRUE(c.IsAlignLeft());
    EXPECT_FALSE(c.IsAlignCenter());
    EXPECT_FALSE(c.IsAlignRight());
    EXPECT_FALSE(c.IsAutoVFit());
    EXPECT_FALSE(c.IsReadOnly());
    EXPECT_FALSE(c.IsForceUniformFont());
    EXPECT_EQ(c.GetFontType(), C::ceText);
    EXPECT_EQ(c.GetTextData(), "");
    EXPECT_TRUE(c.IsLayoutAbsolute());
    EXPECT_EQ(c.GetFrameRect(), SRect(0, 0, 0, 0));
}

TEST_F(ReportTextItem, TextExpandsThroughTheDefaultOrItsOwnContext) {
    // Set before the first expansion so that the later switch to kPa is a real change.
    UnitSelGasPressure()->SetCurrentChoice(ceOrvUnitGasPress_mmHg);
    CReportTextData c;
    c.SetTextData(
        CUnitsStr("V = {%0%}, p in {%UT:GasPressure%}", {TFormattedNumeric<double>(s_volume, 12.5)}));
    // The default context has no units of its own: that placeholder stays.
    EXPECT_EQ(c.GetTextData(), "V = 12.50 cm³, p in {%UT:GasPressure%}");

    // The context is given the unit selection itself and not a fixed unit name, so the text
    // follows the selection.
    auto pContext = CUnitsContext::Create("reporttext", {}, {{"GasPressure", fcn_UT_GasPressure()}});
    c.SetUnitsContext(pContext);
    EXPECT_EQ(c.GetTextData(), "V = 12.50 cm³, p in mmHg");
    // The context is shared: a change of selection shows at the next expansion.
    UnitSelGasPressure()->SetCurrentChoice(ceOrvUnitGasPress_kPa);
    // No setter of the item was called in between: the text is expanded anew on GetTextData, not
    // stored in expanded form.
    EXPECT_EQ(c.GetTextData(), "V = 12.50 cm³, p in kPa");

    // Null is allowed and puts the item back on the default context, so the pressure placeholder
    // is left unexpanded again.
    c.SetUnitsContext(nullptr);
    EXPECT_EQ(c.GetTextData(), "V = 12.50 cm³, p in {%UT:GasPressure%}");
    // The item kept its own share until then; the caller's is the last one now.
    EXPECT_EQ(pContext.use_count(), 1);
}

// Each case runs one setter on a new item with a linked view and compares the flags that arrive.
// Setters that tell the view do so without comparing old and new value: centring twice gives two
// flags, and setting left on a left-aligned item still gives one.
TEST_F(ReportTextItem, WhichSettersTellTheViews) {
    struct SCase {
        const char *cszWhat;
        std::function<void(CReportTextData &)> fn;
        // One entry for each notification, in order; an empty list means the setter is silent.
        VFlags vuiTold;
    } const acCases[] = {
        {"centre twice",
         [](CReportTextData &c) { c.AlignTextCenter(), c.AlignTextCenter(); },
         {C::ceGeneric, C::ceGeneric}},
        {"left, unchanged", [](CReportTextData &c) { c.AlignTextLeft(); }, {C::ceGeneric}},
        {"right", [](CReportTextData &c) { c.AlignTextRight(); }, {C::ceGeneric}},
        {"text", [](CReportTextData &c) { c.SetTextData(CStr("x")); }, {C::ceGeneric}},
        {"no context", [](CReportTextData &c) { c.SetUnitsContext(nullptr); }, {C::ceGeneric}},
        {"auto fit, unchanged", [](CReportTextData &c) { c.AutoVFit(false); }, {C::ceGeneric}},
        {"read-only", [](CReportTextData &c) { c.ReadOnly(true); }, {C::ceGeneric}},
        {"uniform font", [](CReportTextData &c) { c.ForceUniformFont(true); }, {C::ceGeneric}},
        {"font slot", [](CReportTextData &c) { c.SetFontType(C::ceGraphTitle); }, {}},
        {"item flags",
         [](CReportTextData &c) { c.Sizeable(false), c.AllowInteraction(false), c.SetAutoSize(true); },
         {}},
    };
    for (const SCase &c : acCases) {
        // The item is declared before the view, so the view is destroyed first and unlinks from an
        // item that still exists.
        CReportTextData cItem;
        CRecordingView cView;
        cView.LinkToBase(&cItem);
        c.fn(cItem);
        EXPECT_EQ(cView.Flags(), c.vuiTold) << c.cszWhat;
    }

    CReportTextData cItem;
    // The font slot is stored although no view is told, so a caller that wants a redraw has to ask
    // for it separately.
    cItem.SetFontType(C::ceGraphTitle);
    EXPECT_EQ(cItem.GetFontType(), C::ceGraphTitle);
    cItem.AlignTextCenter();
    EXPECT_TRUE(cItem.IsAlignCenter());
    EXPECT_FALSE(cItem.IsAlignLeft());
}

TEST_F(ReportTextItem, RecordKeepsOnlyTheItemBase) {
    VDataItem vPage = FilledPage();
    // The page is passed along because a link to a neighbour is written as that item's position on
    // the page: the image is 0, the text item 1.
    const std::string cszWritten = ItemRecord(*vPage[1], vPage);
    EXPECT_EQ(cszWritten.size(), 61u);
    EXPECT_EQ(cszWritten, cszTextRecord);

    // The page to read into needs an image at position 0, or the link in the record would have
    // nothing to point to.
    VDataItem vRead;
    vRead.push_back(std::make_unique<CReportImageData>());
    vRead.push_back(std::make_unique<CReportTextData>());
    auto &rText = static_cast<CReportTextData &>(*vRead[1]);
    ASSERT_TRUE(ReadItemRecord(rText, cszTextRecord, vRead));
    EXPECT_EQ(rText.GetFrameRect(), SRect(75, 300, 774, 339));
    EXPECT_EQ(rText.GetTopItem(), vRead[0].get());
    EXPECT_EQ(rText.GetTopItemSpacing(), 6);
    EXPECT_TRUE(rText.IsLayoutBottom());
    EXPECT_FALSE(rText.IsInteractionAllowed());
    EXPECT_TRUE(rText.IsSizeable());
    // What the record does not hold comes back as a new item has it.
    EXPECT_EQ(rText.GetTextData(), "");
    EXPECT_TRUE(rText.IsAlignLeft());
    EXPECT_FALSE(rText.IsAutoVFit());
    EXPECT_FALSE(rText.IsReadOnly());
    EXPECT_FALSE(rText.IsForceUniformFont());
    EXPECT_EQ(rText.GetFontType(), C::ceText);
    // Writing the item just read gives the same bytes, so nothing the record holds is lost on the
    // way in.
    EXPECT_EQ(ItemRecord(rText, vRead), cszTextRecord);

    // The version byte is not examined; a record one byte short changes nothing.
    std::string szOtherVersion = cszTextRecord;
    szOtherVersion[0] = 7;
    CReportTextData cOther;
    EXPECT_TRUE(ReadItemRecord(cOther, szOtherVersion, vRead));
    EXPECT_EQ(cOther.GetFrameRect(), SRect(75, 300, 774, 339));
    CReportTextData cShort;
    // 60 of 61 bytes. The frame stands near the start and would be readable, so its zeros show
    // that values are taken over only after the whole record was read.
    EXPECT_FALSE(ReadItemRecord(cShort, cszTextRecord.substr(0, 60), vRead));
    EXPECT_EQ(cShort.GetFrameRect(), SRect(0, 0, 0, 0));
    EXPECT_TRUE(cShort.IsLayoutAbsolute());
}

// Needs no fixture: no unit selection or string table plays a part in an image item.
TEST(ReportImageItem, FileAndRecord) {
    CReportImageData cNew;
    EXPECT_FALSE(cNew.IsBitmap());
    EXPECT_FALSE(cNew.IsMetafile());
    EXPECT_EQ(cNew.GetFilename(), "");

    CReportImageData c;
    CRecordingView cView;
    cView.LinkToBase(&c);
    EXPECT_TRUE(c.SetFile("orvlogo.emf"));
    EXPECT_TRUE(c.IsMetafile());
    EXPECT_FALSE(c.IsBitmap());
    EXPECT_EQ(c.GetFilename(), "orvlogo.emf");
    // An empty name is accepted and clears the file name, but the item stays a metafile.
    EXPECT_TRUE(c.SetFile(""));
    EXPECT_TRUE(c.IsMetafile());
    EXPECT_EQ(c.GetFilename(), "");
    // Neither SetFile call told the view.
    EXPECT_EQ(cView.Flags(), VFlags());

    // The same record as a text item with the same base: neither file nor style is kept.
    VDataItem vPage = FilledPage();
    auto &rImage = static_cast<CReportImageData &>(*vPage[0]);
    rImage.SetFrameRect(SRect(75, 300, 774, 339), false);
    rImage.SetLayoutBottom(vPage[1].get(), 6); // refused: the text item lies below the image
    rImage.AllowInteraction(false);
    std::string szWant = cszTextRecord;
    szWant.replace(49, 4, Bytes({1, 0, 0, 0})); // the bottom slot holds the text item
    szWant.replace(21, 2, Bytes({4, 0}));       // not laid below anything
    szWant.replace(29, 4, Bytes({0, 0, 0, 0})); // no gap at the top
    // The slot for the item above is empty, as the link was refused; four 0xFF bytes stand for no
    // item.
    szWant.replace(45, 4, Bytes({0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(ItemRecord(rImage, vPage), szWant);

    CReportImageData cRead;
    ASSERT_TRUE(ReadItemRecord(cRead, szWant, vPage));
    EXPECT_EQ(cRead.GetFrameRect(), SRect(75, 300, 774, 339));
    // The kind is not in the record, so an item read back is no metafile until SetFile is called
    // again.
    EXPECT_FALSE(cRead.IsMetafile());
    EXPECT_EQ(cRead.GetFilename(), "");
}
