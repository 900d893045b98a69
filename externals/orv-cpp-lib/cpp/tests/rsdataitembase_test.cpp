#include "base/dataarchive.h"
#include "bytes.h"
#include "itemrecord.h"
#include "recordingview.h"
#include "report/rsdataitembase.h"

#include <climits>
#include <gtest/gtest.h>
#include <sstream>

namespace {

using C = CReportDataItemBase;
using VFlags = std::vector<unsigned int>;

// An item whose record is the item base record alone.
class CBaseItem : public CReportDataItemBase {
public:
    void SerializeData(CDataArchive &rAr, const VDataItem &cvDataItems) override {
        SerializeBaseData(rAr, cvDataItems);
    }
};

// A page's list of items: n base items.
VDataItem Items(size_t n) {
    VDataItem v;
    for (size_t i = 0; i < n; ++i)
        v.push_back(std::make_unique<CBaseItem>());
    return v;
}

// The base record of an item with the given layout types and related indexes.
std::string Record(uint16_t uiHorz, uint16_t uiVert, std::array<uint32_t, 4> auiIndex) {
    std::string sz = Bytes({1, 1}) + I32(75) + I32(0) + I32(624) + I32(249) + U16(uiHorz) + U16(uiVert) +
                     Bytes({1, 0, 1, 0, 0, 0}) + I32(6) + I32(0) + I32(0) + I32(0);
    for (uint32_t ui : auiIndex)
        sz += I32(static_cast<int32_t>(ui));
    return sz;
}

constexpr uint32_t cuiNo = C::cuiNoItem;

} // namespace

TEST(ReportItemBase, NewItem) {
    CBaseItem c;
    EXPECT_EQ(c.GetFrameRect(), SRect(0, 0, 0, 0));
    EXPECT_EQ(c.Width(), 1);
    EXPECT_EQ(c.Height(), 1);
    EXPECT_EQ(c.GetHorzLayoutType(), C::ceLayoutAbsolute);
    EXPECT_EQ(c.GetVertLayoutType(), C::ceLayoutAbsolute);
    EXPECT_EQ(c.GetLayoutFlags(), 0u);
    EXPECT_TRUE(c.IsLayoutAbsolute());
    EXPECT_TRUE(c.IsSizeable());
    EXPECT_TRUE(c.IsInteractionAllowed());
    EXPECT_FALSE(c.IsAutoSize());
    EXPECT_FALSE(c.CanExpandView());
}

TEST(ReportItemBase, FrameSetters) {
    enum ESetter { ceRect, cePos, ceSize };
    struct SCase {
        const char *cszWhat;
        SRect sStart;
        ESetter eSetter;
        SRect sArg; // ceRect: the rectangle; cePos and ceSize: left and top carry the two values
        bool fUpdate;
        SRect sWant;
        VFlags vuiTold;
    } const acCases[] = {
        {"size keeps left and top",
         SRect(75, 0, 775, 650),
         ceSize,
         SRect(550, 250, 0, 0),
         true,
         SRect(75, 0, 624, 249),
         {C::ceFrameSize}},
        {"the same size again",
         SRect(75, 0, 624, 249),
         ceSize,
         SRect(550, 250, 0, 0),
         true,
         SRect(75, 0, 624, 249),
         {}},
        {"size 1 by 1",
         SRect(5, 6, 50, 60),
         ceSize,
         SRect(1, 1, 0, 0),
         true,
         SRect(5, 6, 5, 6),
         {C::ceFrameSize}},
        {"position keeps the size",
         SRect(75, 0, 624, 249),
         cePos,
         SRect(100, 50, 0, 0),
         true,
         SRect(100, 50, 649, 299),
         {C::ceFramePos}},
        {"the current position",
         SRect(75, 0, 624, 249),
         cePos,
         SRect(75, 0, 0, 0),
         true,
         SRect(75, 0, 624, 249),
         {}},
        {"a real move without update",
         SRect(75, 0, 624, 249),
         cePos,
         SRect(10, 20, 0, 0),
         false,
         SRect(10, 20, 559, 269),
         {}},
        {"a new rectangle",
         SRect(75, 0, 624, 249),
         ceRect,
         SRect(1, 2, 3, 4),
         true,
         SRect(1, 2, 3, 4),
         {C::ceFramePosSize}},
        {"the current rectangle", SRect(1, 2, 3, 4), ceRect, SRect(1, 2, 3, 4), true, SRect(1, 2, 3, 4), {}},
        {"a new rectangle without update",
         SRect(1, 2, 3, 4),
         ceRect,
         SRect(0, 0, 9, 9),
         false,
         SRect(0, 0, 9, 9),
         {}},
        // Extreme frames from a damaged archive wrap instead of overflowing.
        {"a move across the whole range",
         SRect(INT_MIN, 0, INT_MAX, 0),
         cePos,
         SRect(INT_MAX, 0, 0, 0),
         true,
         SRect(INT_MAX, 0, INT_MAX - 1, 0),
         {C::ceFramePos}},
    };
    for (const SCase &c : acCases) {
        CBaseItem cItem;
        cItem.SetFrameRect(c.sStart, false);
        CRecordingView cView;
        cView.LinkToBase(&cItem);
        switch (c.eSetter) {
        case ceRect:
            cItem.SetFrameRect(c.sArg, c.fUpdate);
            break;
        case cePos:
            cItem.SetFramePos(c.sArg.left, c.sArg.top, c.fUpdate);
            break;
        case ceSize:
            cItem.SetFrameSize(c.sArg.left, c.sArg.top, c.fUpdate);
            break;
        }
        EXPECT_EQ(cItem.GetFrameRect(), c.sWant) << c.cszWhat;
        EXPECT_EQ(cView.Flags(), c.vuiTold) << c.cszWhat;
    }
}

// The same layout rules on both axes: below (top item, back link bottom) and to the right
// (left item, back link right).
struct SAxis {
    const char *cszName;
    void (C::*pfnLay)(C *, int);
    C::EItemLayout eFront; // the slot that names the item laid against
    C::EItemLayout eBack;  // the back link on that item
    bool (C::*pfnIsTyped)() const;
};

const SAxis acAxes[] = {
    {"below", &C::SetLayoutBottom, C::ceLayoutTop, C::ceLayoutBottom, &C::IsLayoutBottom},
    {"right", &C::SetLayoutRight, C::ceLayoutLeft, C::ceLayoutRight, &C::IsLayoutRight},
};

TEST(ReportItemBase, LayoutRulesAndBackLinks) {
    for (const SAxis &ax : acAxes) {
        SCOPED_TRACE(ax.cszName);
        CBaseItem a, b, c;
        CRecordingView va, vb;
        va.LinkToBase(&a);
        vb.LinkToBase(&b);

        // Refused: null and the item itself; nothing changes, nobody is told.
        (a.*ax.pfnLay)(nullptr, 6);
        (a.*ax.pfnLay)(&a, 6);
        EXPECT_TRUE(a.IsLayoutAbsolute());
        EXPECT_EQ(va.Flags(), VFlags());

        (a.*ax.pfnLay)(&b, 6);
        EXPECT_EQ(a.GetRelativeItem(ax.eFront), &b);
        EXPECT_TRUE((a.*ax.pfnIsTyped)());
        EXPECT_EQ(ax.eFront == C::ceLayoutTop ? a.GetTopItemSpacing() : a.GetLeftItemSpacing(), 6);
        EXPECT_EQ(b.GetRelativeItem(ax.eBack), &a);
        EXPECT_FALSE((b.*ax.pfnIsTyped)());
        EXPECT_EQ(va.Flags(), VFlags{C::ceLayoutChanged});
        EXPECT_EQ(vb.Flags(), VFlags()); // the back link tells nobody

        // The reverse of an existing link is refused.
        (b.*ax.pfnLay)(&a, 6);
        EXPECT_EQ(b.GetRelativeItem(ax.eFront), nullptr);
        EXPECT_EQ(vb.Flags(), VFlags());

        // A second item laid against b leaves b's back link on the first.
        (c.*ax.pfnLay)(&b, 3);
        EXPECT_EQ(c.GetRelativeItem(ax.eFront), &b);
        EXPECT_EQ(b.GetRelativeItem(ax.eBack), &a);

        // Absolute clears only a's own links: b still points back at a.
        a.SetLayoutAbsolute();
        EXPECT_TRUE(a.IsLayoutAbsolute());
        EXPECT_EQ(a.GetTopItemSpacing(), 0);
        EXPECT_EQ(a.GetLeftItemSpacing(), 0);
        EXPECT_EQ(b.GetRelativeItem(ax.eBack), &a);
        EXPECT_FALSE(b.IsLayoutAbsolute());
        EXPECT_EQ(va.Flags(), (VFlags{C::ceLayoutChanged, C::ceLayoutChanged}));
    }
}

TEST(ReportItemBase, LayoutQueries) {
    CBaseItem a, b, c;
    a.SetLayoutBottom(&b, 0);
    c.SetLayoutRight(&a, 0);
    EXPECT_EQ(a.GetLayoutFlags(), 0x1u | 0x4u); // top item b, right item c
    EXPECT_EQ(b.GetLayoutFlags(), 0x2u);        // bottom item a
    EXPECT_EQ(c.GetLayoutFlags(), 0x8u);        // left item a
    EXPECT_TRUE(a.IsLayoutVert());
    EXPECT_TRUE(a.IsLayoutHorz());
    EXPECT_TRUE(b.IsLayoutVert());
    EXPECT_FALSE(b.IsLayoutHorz());
    EXPECT_FALSE(c.IsLayoutVert());
    EXPECT_TRUE(c.IsLayoutHorz());
    EXPECT_EQ(a.GetRelativeItem(C::ceLayoutAbsolute), nullptr);
}

TEST(ReportItemBase, WalksEndAtLoopsOfAnyLength) {
    // a below b below c below a: each step passes the two-item refusal.
    CBaseItem a, b, c, d;
    a.SetLayoutBottom(&b, 1);
    b.SetLayoutBottom(&c, 1);
    c.SetLayoutBottom(&a, 1);
    ASSERT_EQ(c.GetTopItem(), &a);
    EXPECT_EQ(a.GetLayoutChain(C::ceLayoutTop), (std::vector<C *>{&b, &c}));
    EXPECT_EQ(c.GetLayoutChain(C::ceLayoutTop), (std::vector<C *>{&a, &b}));
    // The back links close the same loop the other way round.
    EXPECT_EQ(a.GetLayoutChain(C::ceLayoutBottom), (std::vector<C *>{&c, &b}));

    // A chain without a loop ends at the empty slot; a loop further on is not entered twice.
    d.SetLayoutRight(&a, 0);
    EXPECT_EQ(d.GetLayoutChain(C::ceLayoutLeft), (std::vector<C *>{&a}));
    EXPECT_EQ(d.GetLayoutChain(C::ceLayoutTop), (std::vector<C *>()));
    EXPECT_EQ(d.GetLayoutChain(C::ceLayoutAbsolute), (std::vector<C *>()));

    // An item laid against itself, as an archive can say.
    VDataItem vItems = Items(1);
    ASSERT_TRUE(ReadItemRecord(*vItems[0],
                               Record(C::ceLayoutAbsolute, C::ceLayoutBottom, {0, 0, cuiNo, cuiNo}), vItems));
    EXPECT_EQ(vItems[0]->GetTopItem(), vItems[0].get());
    EXPECT_EQ(vItems[0]->GetLayoutChain(C::ceLayoutTop), (std::vector<C *>()));
}

TEST(ReportItemBase, BaseRecordBytes) {
    VDataItem vItems = Items(3);
    CBaseItem cOutside;
    C &a = *vItems[0];
    C &b = *vItems[1];
    C &c = *vItems[2];
    b.SetFrameRect(SRect(75, 0, 624, 249), false);
    b.SetLayoutBottom(&a, 6);
    c.SetLayoutRight(&b, 10);
    b.SetLayoutRight(&cOutside, 4); // an item not in the list travels as no item
    b.Sizeable(false);
    b.SetAutoSize(true);

    const std::string cszRecord = Bytes({1, 1}) + I32(75) + I32(0) + I32(624) + I32(249) +
                                  U16(C::ceLayoutRight) + U16(C::ceLayoutBottom) + Bytes({0, 0, 1, 0, 1, 0}) +
                                  I32(6) + I32(0) + I32(0) + I32(4) + I32(0) + I32(-1) + I32(2) + I32(-1);
    const std::string cszWritten = ItemRecord(b, vItems);
    EXPECT_EQ(cszWritten.size(), C::cuiBaseRecordSize);
    EXPECT_EQ(cszWritten, cszRecord);

    // Read back into a new list: links resolve to the items at the same positions.
    VDataItem vRead = Items(3);
    CRecordingView cView;
    cView.LinkToBase(vRead[1].get());
    ASSERT_TRUE(ReadItemRecord(*vRead[1], cszRecord, vRead));
    C &r = *vRead[1];
    EXPECT_EQ(r.GetFrameRect(), SRect(75, 0, 624, 249));
    EXPECT_TRUE(r.IsLayoutRight());
    EXPECT_TRUE(r.IsLayoutBottom());
    EXPECT_FALSE(r.IsSizeable());
    EXPECT_TRUE(r.IsInteractionAllowed());
    EXPECT_TRUE(r.IsAutoSize());
    EXPECT_EQ(r.GetTopItem(), vRead[0].get());
    EXPECT_EQ(r.GetTopItemSpacing(), 6);
    EXPECT_EQ(r.GetRelativeItem(C::ceLayoutBottom), nullptr);
    EXPECT_EQ(r.GetRelativeItem(C::ceLayoutRight), vRead[2].get());
    EXPECT_EQ(r.GetLeftItem(), nullptr);
    EXPECT_EQ(r.GetLeftItemSpacing(), 4);
    EXPECT_EQ(cView.Flags(), VFlags()); // reading tells no view
    EXPECT_EQ(ItemRecord(r, vRead), cszRecord);
}

TEST(ReportItemBase, RecordIndexRules) {
    VDataItem vItems = Items(3);
    vItems[2].reset(); // a place in the list without an item
    struct SCase {
        const char *cszWhat;
        uint32_t uiIndex;
        const C *pWant;
    } const acCases[] = {
        {"first", 0, vItems[0].get()},     {"self", 1, vItems[1].get()}, {"an empty place", 2, nullptr},
        {"the list's length", 3, nullptr}, {"beyond", 1000, nullptr},    {"no item", cuiNo, nullptr},
    };
    for (const SCase &c : acCases) {
        CBaseItem cItem;
        ASSERT_TRUE(ReadItemRecord(
            cItem, Record(C::ceLayoutAbsolute, C::ceLayoutBottom, {c.uiIndex, cuiNo, cuiNo, cuiNo}), vItems))
            << c.cszWhat;
        EXPECT_EQ(cItem.GetTopItem(), c.pWant) << c.cszWhat;
    }

    // Layout types without any related item: absolute all the same.
    CBaseItem cTyped;
    ASSERT_TRUE(ReadItemRecord(
        cTyped, Record(C::ceLayoutRight, C::ceLayoutBottom, {cuiNo, cuiNo, cuiNo, cuiNo}), vItems));
    EXPECT_TRUE(cTyped.IsLayoutBottom());
    EXPECT_TRUE(cTyped.IsLayoutRight());
    EXPECT_TRUE(cTyped.IsLayoutAbsolute());

    // A link may point forward in the list.
    ASSERT_TRUE(ReadItemRecord(
        *vItems[0], Record(C::ceLayoutAbsolute, C::ceLayoutBottom, {1, cuiNo, cuiNo, cuiNo}), vItems));
    EXPECT_EQ(vItems[0]->GetTopItem(), vItems[1].get());
}

TEST(ReportItemBase, ShortRecordChangesNothing) {
    VDataItem vItems = Items(2);
    const std::string cszRecord = Record(C::ceLayoutAbsolute, C::ceLayoutBottom, {1, cuiNo, cuiNo, cuiNo});
    for (size_t uiLen : {size_t(0), size_t(1), size_t(20), C::cuiBaseRecordSize - 1}) {
        C &r = *vItems[0];
        r.SetFrameRect(SRect(1, 2, 3, 4), false);
        EXPECT_FALSE(ReadItemRecord(r, cszRecord.substr(0, uiLen), vItems)) << uiLen;
        EXPECT_EQ(r.GetFrameRect(), SRect(1, 2, 3, 4)) << uiLen;
        EXPECT_TRUE(r.IsLayoutAbsolute()) << uiLen;
        EXPECT_TRUE(r.IsSizeable()) << uiLen;
    }
}
