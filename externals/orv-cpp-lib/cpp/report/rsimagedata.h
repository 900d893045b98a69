#pragma once
// CReportImageData: an image item naming a picture file (the page header's logo is one).
// CReportImageDataBitmapCache: the process-wide cache of picture files; it holds nothing, so
// locking and unlocking a file has no effect.

#include "base/cstr.h"
#include "report/rsdataitembase.h"

class CReportImageDataBitmapCache {
public:
    static CReportImageDataBitmapCache &Get();

    void Lock(const CStr &cszFile);
    void Unlock(const CStr &cszFile);

private:
    CReportImageDataBitmapCache() = default;
};

class CReportImageData : public CReportDataItemBase {
public:
    enum EStyle { ceUninit = 0, ceBitmapData = 1, ceBitmapFile = 2, ceMetafile = 3 };

    CReportImageData() = default;
    ~CReportImageData() override;

    // Names the picture file, which makes the item a metafile; always true. The views are not told.
    bool SetFile(const CStr &szFName);
    bool IsBitmap() const { return m_eStyle == ceBitmapData || m_eStyle == ceBitmapFile; }
    bool IsMetafile() const { return m_eStyle == ceMetafile; }
    CStr GetFilename() const { return m_szFilename; }

    // A version byte, then the item base record: 61 bytes. File name and style are not kept.
    void SerializeData(CDataArchive &rAr, const VDataItem &cvDataItems) override;

private:
    void UnlockFile();

    EStyle m_eStyle = ceUninit;
    CStr m_szFilename;
    bool m_fIsLocked = false;
};
