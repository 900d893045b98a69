#pragma once
// A report item's archive record: written from an item, read back into one.

#include "base/dataarchive.h"
#include "report/rsdataitembase.h"

#include <gtest/gtest.h>
#include <sstream>
#include <string>

// The record rItem writes, its layout links given as indexes into cvItems; writing must leave the
// archive valid.
inline std::string ItemRecord(CReportDataItemBase &rItem, const VDataItem &cvItems = {}) {
    std::ostringstream os;
    CDataArchive ar(os);
    rItem.SerializeData(ar, cvItems);
    EXPECT_TRUE(ar.IsValid());
    return os.str();
}

// Reads cszRecord into rItem, its layout indexes resolved against cvItems; true when the archive
// stayed valid.
inline bool ReadItemRecord(CReportDataItemBase &rItem, const std::string &cszRecord,
                           const VDataItem &cvItems = {}) {
    std::istringstream is(cszRecord);
    CDataArchive ar(is);
    rItem.SerializeData(ar, cvItems);
    return ar.IsValid();
}
