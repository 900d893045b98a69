#pragma once
// CReportImageView: the view of an image item. It keeps the place of the image in the layout and
// on the printed pages but paints nothing. CReportImageMetafileCache: the cache of picture files
// that image views lock while they show one; it holds nothing, so locking has no effect.

#include "base/cstr.h"
#include "report/rsimagedata.h"
#include "view/rsdataitemview.h"

class CReportImageMetafileCache {
public:
    static CReportImageMetafileCache &Get();
    void Lock(const CStr &cszFilename);
    void Unlock(const CStr &cszFilename);

private:
    CReportImageMetafileCache() = default;
};

class CReportImageView : public TReportDataItemView<CReportImageData> {
public:
    CReportImageView() = default;
    // Unlocks the file it holds.
    ~CReportImageView() override;

    // A change of the item lets go of the file it held.
    void OnBaseChanged(unsigned int uiUpdateFlag) override;
    void PrintPartial(uint32_t uPageIndex, const CPageInfoVec &cPageInfo) override;
    void DrawItem(const SRect &cLocation) override;
    // Takes and frees the display's lock; paints nothing.
    void Draw(int x1, int y1, int x2, int y2);

private:
    void UnlockFile();

    bool m_fLocked = false;
    CStr m_szLockedFile;
};
