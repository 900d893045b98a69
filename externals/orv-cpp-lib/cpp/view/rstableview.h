#pragma once
// CReportTableView: the view of a table item. It measures the table (a title band, a column
// header band, the rows), lays the visible columns out across the item's frame, side by side in
// several groups (snakes) when the table snakes its columns and the frame has room, draws it on
// the screen, splits its rows over printed pages and draws the rows of one printed page.
//
// Column widths and frames are report units (1/100 inch); a column takes ppiX * width / 100
// pixels, and its cells 6 report units less (never below 0), which stay empty on its right. Every
// text is measured at the width it is drawn in (the title at the frame's width on the display,
// headers and cells at their cells'), so that it takes the lines it was measured with. With one
// snake every row has its own height (the tallest cell); with several, all rows have one height.
//
// Cells of centred number columns line up on the decimal point; other cells too wide for their
// column are broken into lines at blanks, and words too long for a line are cut into pieces at
// character boundaries. NaN leaves a cell empty. The layout is recomputed from the item at every
// use. A table without rows shows the message that there is no data only where it fits in its
// frame; in a frame too small for it, it shows nothing.

#include "report/rstabledata.h"
#include "view/rsdataitemview.h"
#include "view/rsdisplay.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class CReportTableView : public TReportDataItemView<CReportTableData> {
public:
    CReportTableView() = default;

    // Nothing to keep: the layout is recomputed at every use.
    void OnBaseChanged(unsigned int) override {}
    // The title on every page, then the header and the rows of that page.
    void PrintPartial(uint32_t uPageIndex, const CPageInfoVec &cPageInfo) override;
    // The whole table on the screen, its top left at the location's.
    void DrawItem(const SRect &cLocation) override;
    // The item's height becomes the table's full height with a frame edge.
    void AutoSize() override;
    // The rows split over pages from uPageOffset down on page ruiStartPageIndex (moved to the
    // next page, ruiStartPageIndex advanced, when title, header and the first two rows do not fit
    // there). Page entries count rows of the snaked layout: uItemIndexMin to one before
    // uItemIndexMax. A row taller than a page stands alone on its page. Stored in rLayout too.
    CPageInfoVec CalculatePrintInfo(uint32_t uPageOffset, uint32_t &ruiStartPageIndex,
                                    const SRect &csItemRect, const SRect &csPrintRect,
                                    CLayoutSupport &rLayout) override;

    // The layout from the item and the current display.
    void UpdateLayout();
    // Whether the table shows nothing at all: no rows, and no title (a header band without rows
    // stays blank). False without a table.
    bool ShowsNothing() const;
    bool IsVariableHeight() const { return m_iNumSnake == 1; }
    // The part of the table in the band of iVisHeight pixels from iVisTop down (both from the
    // table's top; 0 and 0: the whole table, all rows in the first snake), drawn with the table's
    // top left at (iXOffs, iYOffs).
    void Draw(int iVisTop, int iVisHeight, int iXOffs, int iYOffs);
    // The header band at iHeaderTop: one header cell for each visible column of each snake that
    // has items from that snake's first row (iRowStart + snake * iRowNum).
    void DrawHeader(CReportDisplay &rDisp, int iLeft, int iHeaderTop, int iRowStart, int iRowNum,
                    bool fScreen);
    // Rows iRowStart on (iRowNum of them in each snake) from iTableTop down; with one snake and no
    // rows the message that there is no data, placed in the frame that the title and header bands
    // of the last layout put above iTableTop, when it fits there. On the screen cells are filled
    // with the background colour first.
    void DrawTable(CReportDisplay &rDisp, int iLeft, int iTableTop, int iRowStart, int iRowNum, bool fScreen);

    // The last layout, in pixels.
    int GetTitleHeight() const { return m_iTitleHeight; }
    int GetHeaderHeight() const { return m_iHeaderHeight; }
    int GetNumSnake() const { return m_iNumSnake; }
    int GetSnakeSep() const { return m_iSnakeSep; }
    int GetLeftOffset() const { return m_iLeftOffset; }
    int GetRowHeight() const { return m_iRowHeight; }
    // With one snake: the top of each row from the first row's, then the height of all rows.
    const std::vector<int> &GetStartHeights() const { return m_viStartHeight; }

private:
    // UpdateLayout; returns the row count (the most items of a visible column).
    size_t LayOut();
    // DrawTable with the frame's top left at (lOriginX, lOriginY).
    void DrawRows(CReportDisplay &rDisp, int iLeft, int iTableTop, int iRowStart, int iRowNum, bool fScreen,
                  int64_t lOriginX, int64_t lOriginY);
    // The height of all rows of the last layout.
    int64_t RowsHeight(size_t uiRows) const;
    // The message that the table has no data, in the frame whose top left is at (lOriginX,
    // lOriginY), below the title band; nothing when it does not fit or the table has rows.
    void DrawNoData(CReportDisplay &rDisp, const CReportTableData &cTable, int64_t lOriginX,
                    int64_t lOriginY);

    int m_iTitleHeight = 0;
    int m_iHeaderHeight = 0;
    int m_iNumSnake = 1;
    int m_iSnakeSep = 0;
    int m_iLeftOffset = 0;
    int m_iRowHeight = 0;
    std::vector<int> m_viStartHeight;
    size_t m_uiStartHeightNum = 0;
};
