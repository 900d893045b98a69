/*
 * Finds an item's part on one printed page by linear search, so the entries need no page order.
 */
#include "view/rspageinfo.h"

const SPageInfo *CPageInfoVec::GetPageInfo(uint32_t uPageIndex) const {
    for (const SPageInfo &c : *this)
        if (c.uPageIndex == uPageIndex)
            return &c;
    return nullptr;
}

SRect CPageInfoVec::GetPageRect(uint32_t uPageIndex) const {
    const SPageInfo *pInfo = GetPageInfo(uPageIndex);
    return pInfo ? pInfo->sRect : SRect();
}
