#pragma once
// Reading back what the report builders put on a page: items in page order, table cells as shown,
// column headers and curve points.

#include "report/rsgraphcurvedata.h"
#include "report/rsgraphdata.h"
#include "report/rspagedata.h"
#include "report/rstabledata.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace NReportItems {

using VRows = std::vector<std::vector<std::string>>;
using VPoints = std::vector<std::pair<double, double>>;

inline std::vector<CReportDataItemBase *> Items(CReportPageData &rPage) {
    return std::vector<CReportDataItemBase *>(rPage.begin(), rPage.end());
}

// Every row of a table item as its cells show it; nothing for another item.
inline VRows Rows(const CReportDataItemBase *pItem) {
    VRows v;
    const auto *pTable = dynamic_cast<const CReportTableData *>(pItem);
    if (!pTable || pTable->GetColumnCount() == 0)
        return v;
    for (size_t i = 0; i < pTable->GetIndexedColumnInfo(0)->GetItemCount(); ++i) {
        v.emplace_back();
        for (size_t c = 0; c < pTable->GetColumnCount(); ++c)
            v.back().emplace_back(pTable->GetIndexedColumnInfo(c)->GetItemString(i));
    }
    return v;
}

// The headers of a table item, expanded by its units context, without units.
inline std::vector<std::string> Headers(const CReportDataItemBase *pItem) {
    std::vector<std::string> v;
    if (const auto *pTable = dynamic_cast<const CReportTableData *>(pItem))
        for (size_t c = 0; c < pTable->GetColumnCount(); ++c)
            v.emplace_back(pTable->GetIndexedColumnInfo(c)->HeaderString(false));
    return v;
}

inline VPoints Points(const CRSGraphCurveData &cCurve) {
    VPoints v;
    const auto pX = cCurve.GetHorzDataSet(), pY = cCurve.GetVertDataSet();
    if (!pX || !pY)
        return v;
    const auto &vdX = pX->GetFloatList(), &vdY = pY->GetFloatList();
    for (size_t i = 0; i < std::min(vdX.size(), vdY.size()); ++i)
        v.emplace_back(vdX[i], vdY[i]);
    return v;
}

} // namespace NReportItems
