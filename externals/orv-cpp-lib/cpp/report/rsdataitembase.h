#pragma once
// CReportDataItemBase: what every report item (text, table, graph, header, image) has: its frame
// on the page, its layout links to other items of the page, three behaviour flags, its record in
// a page archive, and the data side of the update link to its views.
//
// Layout links are plain pointers between items of one page. SetLayoutBottom and SetLayoutRight
// refuse only the direct two-item loop; longer loops can be built, and an archive can hold any
// links at all, so whoever walks along the links uses FollowLayoutLinks, which stops at a loop.

#include "report/rsgeometry.h"
#include "report/rsupdatelink.h"

#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

class CDataArchive;
class CReportDataItemBase;

// A page's items, in page order; the page owns them.
using VDataItem = std::vector<std::unique_ptr<CReportDataItemBase>>;

class CReportDataItemBase : public TUpdateDataBase<CReportDataItemBase> {
public:
    enum EItemLayout : uint16_t {
        ceLayoutTop = 0,    // slot: the item this one is laid below
        ceLayoutBottom = 1, // slot: an item laid below this one (back link)
        ceLayoutRight = 2,  // slot: an item laid to the right of this one (back link)
        ceLayoutLeft = 3,   // slot: the item this one is laid to the right of
        ceLayoutAbsolute = 4
    };
    static constexpr size_t cuiLayoutSlots = 4;

    enum EViewUpdateFlag {
        ceGeneric = 0,
        ceFramePos = 1,
        ceFrameSize = 2,
        ceFramePosSize = 3,
        ceLayoutChanged = 4,
        ceDataChanged = 5,
        ceViewUpdateFlagBase = 6 // the first flag after the common ones
    };

    // The font slots of the report style.
    enum EFontType : uint16_t {
        ceNone = 0,
        ceText = 1,
        ceTableTitle = 2,
        ceTableHeader = 3,
        ceTableColumn = 4,
        ceGraphTitle = 5,
        ceGraphAxisTitle = 6,
        ceGraphAxisScale = 7,
        ceGraphCurveLabel = 8,
        ceGraphLegend = 9,
        ceHeaderTable = 10,
        ceFontTypes = 11 // the number of slots
    };

    // The index that stands for no item in an archive.
    static constexpr uint32_t cuiNoItem = 0xFFFFFFFF;
    // The item base record's length in bytes.
    static constexpr size_t cuiBaseRecordSize = 60;

    CReportDataItemBase();
    ~CReportDataItemBase() override = default;

    // The item's own record in a page archive; every record begins with a version byte and then
    // the item base record (SerializeBaseData).
    virtual void SerializeData(CDataArchive &rAr, const VDataItem &cvDataItems) = 0;
    virtual bool CanExpandView() const { return false; }
    // Each changes the frame only when the new one differs, and tells the views only then and
    // only with fUpdate.
    virtual void SetFrameRect(const SRect &rcRect, bool fUpdate);
    // Moves the frame to (lPosX, lPosY), keeping its size.
    virtual void SetFramePos(int lPosX, int lPosY, bool fUpdate);
    // Keeps left and top: right = left + lWidth - 1, bottom = top + lHeight - 1.
    virtual void SetFrameSize(int lWidth, int lHeight, bool fUpdate);

    const SRect &GetFrameRect() const { return m_sFrameRect; }
    int Left() const { return m_sFrameRect.left; }
    int Top() const { return m_sFrameRect.top; }
    int Right() const { return m_sFrameRect.right; }
    int Bottom() const { return m_sFrameRect.bottom; }
    int Width() const { return m_sFrameRect.Width(); }
    int Height() const { return m_sFrameRect.Height(); }

    // Lays this item below pReportDataItem with the gap lSpacing and gives that item this one
    // as its bottom item when it has none. Refused for null, for this item, and for an item laid
    // below this one.
    void SetLayoutBottom(CReportDataItemBase *pReportDataItem, int lSpacing);
    // The same to the right of pReportDataItem.
    void SetLayoutRight(CReportDataItemBase *pReportDataItem, int lSpacing);
    // No links and no gaps on this item; links that other items hold to it stay.
    void SetLayoutAbsolute();

    CReportDataItemBase *GetTopItem() const { return m_apRelativeItem[ceLayoutTop]; }
    CReportDataItemBase *GetLeftItem() const { return m_apRelativeItem[ceLayoutLeft]; }
    // The item in any of the four slots; null for ceLayoutAbsolute.
    CReportDataItemBase *GetRelativeItem(EItemLayout eSlot) const;
    int GetTopItemSpacing() const { return m_alRelativeItemSpacing[ceLayoutTop]; }
    int GetLeftItemSpacing() const { return m_alRelativeItemSpacing[ceLayoutLeft]; }
    EItemLayout GetHorzLayoutType() const { return m_eHorzLayoutType; }
    EItemLayout GetVertLayoutType() const { return m_eVertLayoutType; }

    // Bit 0 top item set, bit 1 bottom, bit 2 right, bit 3 left.
    uint32_t GetLayoutFlags() const;
    // No related item at all, whatever the layout types say.
    bool IsLayoutAbsolute() const { return GetLayoutFlags() == 0; }
    bool IsLayoutVert() const { return GetTopItem() || m_apRelativeItem[ceLayoutBottom]; }
    bool IsLayoutHorz() const { return m_apRelativeItem[ceLayoutRight] || GetLeftItem(); }
    bool IsLayoutBottom() const { return m_eVertLayoutType == ceLayoutBottom; }
    bool IsLayoutRight() const { return m_eHorzLayoutType == ceLayoutRight; }

    // The items reached from this one through slot eSlot, nearest first; the walk ends at an
    // empty slot or before an item met already (this one included).
    std::vector<CReportDataItemBase *> GetLayoutChain(EItemLayout eSlot) const;

    // Plain flags: the views are not told.
    void Sizeable(bool f) { m_fIsSizeable = f; }
    bool IsSizeable() const { return m_fIsSizeable; }
    void AllowInteraction(bool f) { m_fAllowInteraction = f; }
    bool IsInteractionAllowed() const { return m_fAllowInteraction; }
    void SetAutoSize(bool f) { m_fAutoSize = f; }
    bool IsAutoSize() const { return m_fAutoSize; }

protected:
    // The 60-byte item base record; related items travel as indexes into cvDataItems. Reading
    // tells no view, and a short or damaged record leaves the item unchanged.
    void SerializeBaseData(CDataArchive &rAr, const VDataItem &cvDataItems);
    // The item base record in two steps, for records that change the item only once all of them
    // arrived: its bytes as read (a short read leaves the archive bad), then applied to the item.
    static std::string ReadBaseRecord(CDataArchive &rAr);
    void ApplyBaseRecord(const std::string &cszRecord, const VDataItem &cvDataItems);
    // The record of an item that keeps nothing else: a version byte (written as 1, not examined on
    // reading), then the item base record; 61 bytes.
    void SerializePlainRecord(CDataArchive &rAr, const VDataItem &cvDataItems);

private:
    SRect m_sFrameRect;
    EItemLayout m_eHorzLayoutType = ceLayoutAbsolute;
    EItemLayout m_eVertLayoutType = ceLayoutAbsolute;
    std::array<CReportDataItemBase *, cuiLayoutSlots> m_apRelativeItem{};
    std::array<int32_t, cuiLayoutSlots> m_alRelativeItemSpacing{};
    bool m_fIsSizeable = true;
    bool m_fAllowInteraction = true;
    bool m_fAutoSize = false;
};

// Follows fnNext from pStart: every object reached, nearest first, until fnNext gives null or an
// object met already (pStart included), so a loop of any length ends the walk.
template <typename P, typename FnNext> std::vector<P *> FollowLayoutLinks(P *pStart, FnNext fnNext) {
    std::vector<P *> vpChain;
    std::set<const P *> aSeen{pStart};
    for (P *p = pStart ? fnNext(pStart) : nullptr; p && aSeen.insert(p).second; p = fnNext(p))
        vpChain.push_back(p);
    return vpChain;
}

namespace NReportDataItem {
// The schema of the JSON of an item that has none of its own (text and image items, a header's
// logo, title and comment): an empty object.
std::string EmptyJsonSchema();
} // namespace NReportDataItem
