/*
 * Holds an image item's file name and style, and serializes only the plain base record.
 */
#include "report/rsimagedata.h"

CReportImageDataBitmapCache &CReportImageDataBitmapCache::Get() {
    static CReportImageDataBitmapCache s_cache;
    return s_cache;
}

void CReportImageDataBitmapCache::Lock(const CStr &) {}

void CReportImageDataBitmapCache::Unlock(const CStr &) {}

CReportImageData::~CReportImageData() { UnlockFile(); }

void CReportImageData::UnlockFile() {
    if (m_fIsLocked && m_eStyle == ceBitmapFile)
        CReportImageDataBitmapCache::Get().Unlock(m_szFilename);
}

bool CReportImageData::SetFile(const CStr &szFName) {
    // Must come before the two assignments: the unlock tests the old style and passes on the old
    // file name.
    UnlockFile();
    m_szFilename = szFName;
    m_eStyle = ceMetafile;
    return true;
}

void CReportImageData::SerializeData(CDataArchive &rAr, const VDataItem &cvDataItems) {
    SerializePlainRecord(rAr, cvDataItems);
}
