/*
 * Stands in the layout for an image without painting it: PrintPartial and DrawItem both end in
 * Draw, which just holds the display's lock until it returns. UnlockFile serves the destructor and
 * each change of the item.
 */
#include "view/rsimageview.h"

CReportImageMetafileCache &CReportImageMetafileCache::Get() {
    static CReportImageMetafileCache s_cache;
    return s_cache;
}

void CReportImageMetafileCache::Lock(const CStr &) {}
void CReportImageMetafileCache::Unlock(const CStr &) {}

CReportImageView::~CReportImageView() { UnlockFile(); }

void CReportImageView::UnlockFile() {
    if (!m_fLocked)
        return;
    CReportImageMetafileCache::Get().Unlock(m_szLockedFile);
    // Cleared so that a later change or the destructor does not unlock the same file again.
    m_fLocked = false;
}

void CReportImageView::OnBaseChanged(unsigned int) { UnlockFile(); }

void CReportImageView::PrintPartial(uint32_t uPageIndex, const CPageInfoVec &cPageInfo) {
    if (!GetLinkToBase() || !cPageInfo.IsVisibleOnPage(uPageIndex))
        return;
    const SRect csRect = cPageInfo.GetPageRect(uPageIndex);
    Draw(csRect.left, csRect.top, csRect.right, csRect.bottom);
}

void CReportImageView::DrawItem(const SRect &cLocation) {
    Draw(cLocation.left, cLocation.top, cLocation.right, cLocation.bottom);
}

void CReportImageView::Draw(int, int, int, int) {
    if (!GetLinkToBase())
        return;
    auto lock = GetDisplay().LockContext();
}
