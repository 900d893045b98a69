#pragma once
// What a report object shows, as the tests compare it: its JSON text, and the texts of a table
// column.

#include "base/jsonhelpers.h"
#include "report/rstabledata.h"

#include <rapidjson/document.h>
#include <string>
#include <vector>

// The JSON text of anything ToJson writes (tables, columns, headers, pages).
template <class T> std::string Json(const T &c) {
    rapidjson::Document doc;
    return ToStdString(ToJson(doc.GetAllocator(), c));
}

// The texts of one column, as shown.
inline std::vector<std::string> Rows(const CReportTableData &cTable, size_t uiColumn) {
    std::vector<std::string> v;
    auto pColumn = cTable.GetIndexedColumnInfo(uiColumn);
    for (size_t i = 0; i < pColumn->GetItemCount(); ++i)
        v.emplace_back(pColumn->GetItemString(i));
    return v;
}
