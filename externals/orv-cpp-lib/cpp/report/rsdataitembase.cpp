/*
 * Keeps a report item's frame, layout links and flags, and carries them to and from a page
 * archive. A setter stores the new state first and calls UpdateView after it, with a flag that
 * names the kind of change. A link is kept on both sides: the item that is laid out stores its
 * neighbour, and the neighbour takes a back link if that slot is free. In an archive the pointers
 * become positions in the page's item list, so the list must already hold the items when a record
 * is read.
 */
#include "report/rsdataitembase.h"

#include "base/dataarchive.h"

#include <algorithm>
#include <sstream>

CReportDataItemBase::CReportDataItemBase() { SetLayoutAbsolute(); }

void CReportDataItemBase::SetFrameRect(const SRect &rcRect, bool fUpdate) {
    if (rcRect == m_sFrameRect)
        return;
    m_sFrameRect = rcRect;
    if (fUpdate)
        UpdateView(ceFramePosSize);
}

void CReportDataItemBase::SetFramePos(int lPosX, int lPosY, bool fUpdate) {
    if (m_sFrameRect.left == lPosX && m_sFrameRect.top == lPosY)
        return;
    m_sFrameRect = SRect(SPoint(lPosX, lPosY), m_sFrameRect.Size());
    if (fUpdate)
        UpdateView(ceFramePos);
}

// Width and height count both edges: with left 75, a width of 100 puts right at 174.
void CReportDataItemBase::SetFrameSize(int lWidth, int lHeight, bool fUpdate) {
    if (Width() == lWidth && Height() == lHeight)
        return;
    m_sFrameRect.SetWidth(lWidth);
    m_sFrameRect.SetHeight(lHeight);
    if (fUpdate)
        UpdateView(ceFrameSize);
}

void CReportDataItemBase::SetLayoutBottom(CReportDataItemBase *pReportDataItem, int lSpacing) {
    if (!pReportDataItem || pReportDataItem == this ||
        (pReportDataItem->IsLayoutVert() && pReportDataItem->GetTopItem() == this))
        return;
    // The slot says where the other item lies seen from this one (top), while the layout type says
    // where this one lies seen from the other (bottom).
    m_apRelativeItem[ceLayoutTop] = pReportDataItem;
    m_eVertLayoutType = ceLayoutBottom;
    m_alRelativeItemSpacing[ceLayoutTop] = lSpacing;
    // The back link has room for one item and the first keeps it: with B and then C laid below A,
    // both have A as top item, but A's bottom item stays B, so a chain down from A does not reach
    // C.
    if (!pReportDataItem->m_apRelativeItem[ceLayoutBottom])
        pReportDataItem->m_apRelativeItem[ceLayoutBottom] = this;
    UpdateView(ceLayoutChanged);
}

void CReportDataItemBase::SetLayoutRight(CReportDataItemBase *pReportDataItem, int lSpacing) {
    if (!pReportDataItem || pReportDataItem == this ||
        (pReportDataItem->IsLayoutHorz() && pReportDataItem->GetLeftItem() == this))
        return;
    m_apRelativeItem[ceLayoutLeft] = pReportDataItem;
    m_eHorzLayoutType = ceLayoutRight;
    m_alRelativeItemSpacing[ceLayoutLeft] = lSpacing;
    // As with the bottom slot, the first item laid to the right keeps the back link.
    if (!pReportDataItem->m_apRelativeItem[ceLayoutRight])
        pReportDataItem->m_apRelativeItem[ceLayoutRight] = this;
    UpdateView(ceLayoutChanged);
}

void CReportDataItemBase::SetLayoutAbsolute() {
    m_eHorzLayoutType = ceLayoutAbsolute;
    m_eVertLayoutType = ceLayoutAbsolute;
    m_apRelativeItem.fill(nullptr);
    m_alRelativeItemSpacing.fill(0);
    UpdateView(ceLayoutChanged);
}

CReportDataItemBase *CReportDataItemBase::GetRelativeItem(EItemLayout eSlot) const {
    return eSlot < cuiLayoutSlots ? m_apRelativeItem[eSlot] : nullptr;
}

// Bit numbers are slot numbers: an item with only a top and a left neighbour gives 1 + 8 = 9.
uint32_t CReportDataItemBase::GetLayoutFlags() const {
    uint32_t uiFlags = 0;
    for (size_t i = 0; i < cuiLayoutSlots; ++i)
        if (m_apRelativeItem[i])
            uiFlags |= 1u << i;
    return uiFlags;
}

std::vector<CReportDataItemBase *> CReportDataItemBase::GetLayoutChain(EItemLayout eSlot) const {
    // The links are pointers to non-const items, so the walk needs a non-const start; nothing is
    // changed through it.
    return FollowLayoutLinks(const_cast<CReportDataItemBase *>(this),
                             [eSlot](CReportDataItemBase *p) { return p->GetRelativeItem(eSlot); });
}

namespace {

// An item that is not in the list gets the same marker as null, so a link that leads off the page
// is written as no link. The test of uiPos keeps a real position from being taken for that marker
// or cut short by the cast.
uint32_t IndexOf(const CReportDataItemBase *pItem, const VDataItem &cvDataItems) {
    if (!pItem)
        return CReportDataItemBase::cuiNoItem;
    auto it =
        std::find_if(cvDataItems.begin(), cvDataItems.end(),
                     [pItem](const std::unique_ptr<CReportDataItemBase> &p) { return p.get() == pItem; });
    size_t uiPos = static_cast<size_t>(it - cvDataItems.begin());
    return it == cvDataItems.end() || uiPos >= CReportDataItemBase::cuiNoItem ? CReportDataItemBase::cuiNoItem
                                                                              : static_cast<uint32_t>(uiPos);
}

// The bounds test also covers cuiNoItem. In a list of three items, index 2 gives the last one and
// 3 gives null, so a damaged index never reads past the list.
CReportDataItemBase *ItemAt(uint32_t uiIndex, const VDataItem &cvDataItems) {
    return uiIndex < cvDataItems.size() ? cvDataItems[uiIndex].get() : nullptr;
}

} // namespace

void CReportDataItemBase::SerializeBaseData(CDataArchive &rAr, const VDataItem &cvDataItems) {
    if (!rAr.IsValid())
        return;
    // Read into a copy, taken over only when the whole record arrived.
    uint8_t ubVersion = 1;
    // One sequence serves both directions: the locals start with the item's current values, which
    // writing sends out and reading overwrites.
    SRect sFrame = m_sFrameRect;
    uint16_t uiHorz = m_eHorzLayoutType;
    uint16_t uiVert = m_eVertLayoutType;
    bool afFlags[3] = {m_fIsSizeable, m_fAllowInteraction, m_fAutoSize};
    std::array<int32_t, cuiLayoutSlots> alSpacing = m_alRelativeItemSpacing;
    std::array<uint32_t, cuiLayoutSlots> auiIndex;
    for (size_t i = 0; i < cuiLayoutSlots; ++i)
        auiIndex[i] = IndexOf(m_apRelativeItem[i], cvDataItems);

    // The order of these calls is the record's layout; changing it would make existing archives
    // unreadable.
    Serialize(rAr, ubVersion);
    Serialize(rAr, sFrame);
    Serialize(rAr, uiHorz);
    Serialize(rAr, uiVert);
    for (bool &f : afFlags)
        Serialize(rAr, f);
    Serialize(rAr, alSpacing);
    Serialize(rAr, auiIndex);
    if (!rAr.IsLoadingValid())
        return;

    m_sFrameRect = sFrame;
    m_eHorzLayoutType = static_cast<EItemLayout>(uiHorz);
    m_eVertLayoutType = static_cast<EItemLayout>(uiVert);
    m_fIsSizeable = afFlags[0];
    m_fAllowInteraction = afFlags[1];
    m_fAutoSize = afFlags[2];
    m_alRelativeItemSpacing = alSpacing;
    // Indexes are resolved at once and not revisited, so an item that joins the list later would
    // leave its link null here.
    for (size_t i = 0; i < cuiLayoutSlots; ++i)
        m_apRelativeItem[i] = ItemAt(auiIndex[i], cvDataItems);
}

std::string CReportDataItemBase::ReadBaseRecord(CDataArchive &rAr) {
    std::string szRecord(cuiBaseRecordSize, '\0');
    rAr.SerializeUnsafeBuffer(szRecord.data(), szRecord.size());
    return szRecord;
}

// Replays the kept bytes through a memory archive, so both ways of reading share one parser and
// the same rule of all or nothing.
void CReportDataItemBase::ApplyBaseRecord(const std::string &cszRecord, const VDataItem &cvDataItems) {
    std::istringstream is(cszRecord);
    CDataArchive ar(is);
    SerializeBaseData(ar, cvDataItems);
}

void CReportDataItemBase::SerializePlainRecord(CDataArchive &rAr, const VDataItem &cvDataItems) {
    if (!rAr.IsValid())
        return;
    uint8_t ubVersion = 1;
    // This byte belongs to the outer record; the base record that follows starts with a version
    // byte of its own.
    Serialize(rAr, ubVersion);
    SerializeBaseData(rAr, cvDataItems);
}

std::string NReportDataItem::EmptyJsonSchema() { return "{\"type\": \"object\", \"maxProperties\": 0}"; }
