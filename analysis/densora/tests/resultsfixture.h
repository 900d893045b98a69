#pragma once
// Helpers of the result tests: records of known cycle volumes, the string tables of the program,
// and tables read back as the pages show them.

#include "base/cstr.h"
#include "base/jsonhelpers.h"
#include "hardware/densorastrings.h"
#include "pycnometry/pycstrings.h"
#include "records/resultrecords.h"
#include "report/rsdataitembase.h"
#include "report/rsgraphdata.h"
#include "report/rsheaderdata.h"
#include "report/rspagedata.h"
#include "report/rsreportmodel.h"
#include "report/rstabledata.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

// The program's string tables in its order, and none again afterwards.
class CResultsTest : public ::testing::Test {
protected:
    void SetUp() override {
        CStr::InitStringTable({&g_densora_id_lookup, &g_pycnometry_id_lookup, &g_baselib_id_lookup});
    }
    void TearDown() override { CStr::InitStringTable({}); }
};

namespace NResultsTest {

// A gas that the pycnometry library takes as ideal.
inline const char *const cszIdealGas = "Ideal";

struct SCycle {
    double dVolume;
    bool fExclude = false;
    uint32_t uiTime_ms = 0;
    float flTemperature = 20.0f;
};

// A run of an ideal gas in chambers of 11 (sample) and 10 cm3, sample chamber filled first. The
// sample volume V of a cycle gives the free volume F = 11 - V, which P2 - P0 = F and
// P1 - P0 = F + 10 psi describe exactly; for volumes of a few halves the pressures are exact in
// single precision and the volume comes back exactly.
inline SSampleVolData PressureRecord(const std::vector<SCycle> &cvCycles) {
    SSampleVolData s;
    s.szGas = cszIdealGas;
    s.sChamberCal = {11.0, 10.0, 11.0, 10.0, 20.0, 0.0};
    for (const SCycle &c : cvCycles) {
        const float flFree = static_cast<float>(11.0 - c.dVolume);
        s.sExpansion.emplace_back(14.5f, 14.5f + flFree + 10.0f, 14.5f + flFree, c.flTemperature, 21.0f,
                                  c.uiTime_ms, c.fExclude);
    }
    return s;
}

// The same cycles stored as volumes, with the gauge pressures of PressureRecord.
inline SSampleVolDataVolume VolumeRecord(const std::vector<SCycle> &cvCycles) {
    SSampleVolDataVolume s;
    for (const SCycle &c : cvCycles) {
        const float flFree = static_cast<float>(11.0 - c.dVolume);
        s.vsExpansion.emplace_back(static_cast<float>(c.dVolume), c.flTemperature, flFree + 10.0f, flFree,
                                   c.uiTime_ms, c.fExclude);
    }
    return s;
}

// Pressures of an ideal gas that fills a chamber of dFilled cm3 and expands into dOther: exact
// when the volumes are whole numbers that keep the sums small.
inline SExpansionPoint Expansion(double dFilled, double dOther, bool fExclude = false) {
    // P1 - P0 = dFilled + dOther, P2 - P0 = dFilled.
    return SExpansionPoint(14.5f, static_cast<float>(14.5 + dFilled + dOther),
                           static_cast<float>(14.5 + dFilled), 20.0f, 21.0f, 0u, fExclude);
}

// "name: item item ..." of every page.
inline std::vector<std::string> Pages(const CReportModel &cModel) {
    std::vector<std::string> v;
    for (const CReportPageData *pPage : cModel) {
        std::string sz = pPage->GetName().GetStringPtr() + std::string(":");
        for (const CReportDataItemBase *pItem : *pPage)
            sz += dynamic_cast<const CReportHeaderData *>(pItem)  ? " header"
                  : dynamic_cast<const CReportGraphData *>(pItem) ? " graph"
                  : dynamic_cast<const CReportTableData *>(pItem) ? " table"
                                                                  : " other";
        v.push_back(sz);
    }
    return v;
}

inline std::string PageJson(const CReportPageData &cPage) {
    rapidjson::Document doc;
    return ToStdString(ToJson(doc.GetAllocator(), cPage));
}

// The page's items of one class, in page order.
template <typename T> std::vector<const T *> ItemsOf(const CReportPageData &cPage) {
    std::vector<const T *> v;
    for (const CReportDataItemBase *pItem : cPage)
        if (const T *p = dynamic_cast<const T *>(pItem))
            v.push_back(p);
    return v;
}

// The cells of one column as shown.
inline std::vector<std::string> ColumnTexts(const CReportTableData &cTable, size_t uiColumn) {
    std::vector<std::string> v;
    const auto pColumn = cTable.GetIndexedColumnInfo(uiColumn);
    for (size_t i = 0; i < pColumn->GetItemCount(); ++i)
        v.push_back(pColumn->GetItemString(i).GetStringPtr());
    return v;
}

// The numbers of one column.
inline std::vector<double> ColumnNumbers(const CReportTableData &cTable, size_t uiColumn) {
    std::vector<double> v;
    const auto pColumn = cTable.GetIndexedColumnInfo(uiColumn);
    for (size_t i = 0; i < pColumn->GetItemCount(); ++i)
        v.push_back(pColumn->GetItemValue(i));
    return v;
}

} // namespace NResultsTest
