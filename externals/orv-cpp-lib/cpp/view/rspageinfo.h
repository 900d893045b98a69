#pragma once
// SPageInfo and CPageInfoVec: where the parts of one report item go on the printed pages.

#include "report/rsgeometry.h"

#include <cstdint>
#include <vector>

// The part of one item on one printed page.
struct SPageInfo {
    uint32_t uPageIndex = 0; // 0-based
    // The item's first row on this page and one past its last; 0 for items not split by rows.
    uint32_t uItemIndexMin = 0;
    uint32_t uItemIndexMax = 0;
    SRect sRect; // on that page, display units of the print surface
    bool bIsFirstPage = false;
};

class CPageInfoVec : public std::vector<SPageInfo> {
public:
    using std::vector<SPageInfo>::vector;

    // The first entry of that page, or null.
    const SPageInfo *GetPageInfo(uint32_t uPageIndex) const;
    // Null when empty.
    const SPageInfo *GetLastPageInfo() const { return empty() ? nullptr : &back(); }
    // The first entry's rectangle on that page, else (0, 0, 0, 0).
    SRect GetPageRect(uint32_t uPageIndex) const;
    bool IsVisibleOnPage(uint32_t uPageIndex) const { return GetPageInfo(uPageIndex) != nullptr; }
};
