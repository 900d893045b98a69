// The print options table: its frame, its title from the string table, labels switched off,
// sub-headings, blank rows and its layout below another item.
#include "basestringtable.h"
#include "report/rspagedata.h"
#include "report/rstabledata.h"
#include "report/rstextdata.h"
#include "view/rsprinttable.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using VRows = std::vector<std::pair<std::string, std::string>>;

// GoogleTest builds a new fixture for each test, so the two tests never share a page; the two
// cases of the first test do add their tables to the same one.
struct ReportPrintTable : BaseStringTableTest {
    CReportPageData m_cPage{"Options"};
};

// String table ids: the first is expected to read "Surface Area" as the title, the second "Label"
// as a row's label.
constexpr unsigned short cuiSurfaceArea = 10427;
constexpr unsigned short cuiLabel = 10411;

CReportTableData &Table(CReportPrintTable &rTable) { return *rTable.GetOptionsTable().GetTableItem(); }

// Label and value of every row, as shown.
VRows Rows(const CReportTableData &cTable) {
    VRows v;
    const auto pLabels = cTable.GetIndexedColumnInfo(0);
    const auto pValues = cTable.GetIndexedColumnInfo(1);
    // The label column's count drives the loop and the same index reads the value, so both columns
    // need an entry per row even where the value is empty: a sub-heading comes back as {"Label",
    // ""}.
    for (size_t i = 0; i < pLabels->GetItemCount(); ++i)
        v.emplace_back(pLabels->GetItemString(i).GetStringPtr(), pValues->GetItemString(i).GetStringPtr());
    return v;
}

} // namespace

TEST_F(ReportPrintTable, FrameTitleAndRows) {
    struct SCase {
        bool fShowLabels;
        bool fTitleVisible;
        VRows vRows;
    };
    const SCase acCases[] = {
        {true, true, {{"Label", ""}, {"  ", "  "}, {"Label", "value"}, {"Gas", "Nitrogen"}}},
        // Every label given by id becomes text 10347, a single blank; a text label stays.
        {false, false, {{" ", ""}, {" ", "  "}, {" ", "value"}, {" ", "Nitrogen"}}},
    };
    for (const SCase &c : acCases) {
        SCOPED_TRACE(c.fShowLabels ? "labels shown" : "labels hidden");
        CReportPrintTable cTable(&m_cPage, cuiSurfaceArea, c.fShowLabels);
        // A reference, not a copy: the rows added further down through cTable show up in it when
        // Rows reads it at the end.
        const CReportTableData &rTable = Table(cTable);
        EXPECT_EQ(rTable.GetFrameRect(), SRect(75, 0, 775, 50));
        EXPECT_EQ(rTable.GetTitle(), CStr("Surface Area"));
        EXPECT_EQ(rTable.IsTitleVisible(), c.fTitleVisible);
        EXPECT_FALSE(rTable.IsHeaderVisible());
        cTable.AddSubHeading(cuiLabel);
        cTable.AddBlank();
        cTable.GetOptionsTable().AddItem(cuiLabel, CStr("value"));
        cTable.GetOptionsTable().AddItem(CStr("Gas"), CStr("Nitrogen"));
        EXPECT_EQ(Rows(rTable), c.vRows);
    }
}

TEST_F(ReportPrintTable, LayoutBelowAnotherItem) {
    CReportTextData *pPrevious = m_cPage.AddTextData();
    CReportPrintTable cTable(nullptr, &m_cPage, cuiSurfaceArea, true);
    CReportTableData *pTable = &Table(cTable);

    // Without an item above, the table keeps the absolute frame it was built with. This has to be
    // checked first, because the next call ties the same table to pPrevious, 12 units below it.
    EXPECT_EQ(cTable.SetLayoutBottom(nullptr), pTable);
    EXPECT_TRUE(pTable->IsLayoutAbsolute());
    EXPECT_EQ(pTable->GetFrameRect(), SRect(75, 0, 775, 50));

    EXPECT_EQ(cTable.SetLayoutBottom(pPrevious), pTable);
    EXPECT_EQ(pTable->GetTopItem(), pPrevious);
    EXPECT_EQ(pTable->GetTopItemSpacing(), 12);
    EXPECT_TRUE(pTable->IsLayoutBottom());
}
