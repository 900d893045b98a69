#include "view/rstableview.h"

#include "base/quantityformatter.h"
#include "base/utf8convert.h"
#include "view/rsconvert.h"
#include "view/rslayoutsupport.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <string>

namespace {

using NRSConvert::ClampCoord;
using ETextAlign = CReportDisplay::ETextAlign;

// Base text "2520-  No data points available for reporting."
constexpr unsigned int cuiIdsNoData = 10410;
// Report units on the right of every column that its cells leave empty.
constexpr uint64_t cuiCellGap = 6;

ETextAlign ColumnAlign(const CTableColumnInfo &cColumn) {
    switch (cColumn.m_eAlign) {
    case CTableColumnInfo::ceAlignCenter:
        return CReportDisplay::ceTextAlignCenter;
    case CTableColumnInfo::ceAlignRight:
        return CReportDisplay::ceTextAlignRight;
    default:
        return CReportDisplay::ceTextAlignLeft;
    }
}

// ppi * uWidth / 100 of the unsigned product, clamped like a coordinate; 0 without a resolution.
int PixelWidth(int iPpi, uint64_t uWidth) {
    if (iPpi <= 0)
        return 0;
    const uint64_t uPpi = static_cast<uint64_t>(iPpi);
    if (uWidth > std::numeric_limits<uint64_t>::max() / uPpi)
        return NRSConvert::ciCoordMax;
    return static_cast<int>(std::min<uint64_t>(uPpi * uWidth / 100, NRSConvert::ciCoordMax));
}

// A frame's width in pixels: (right - left + 1) * ppi / 100, integer division.
int64_t FramePixels(const SRect &csFrame, int iPpi) {
    return ClampCoord((int64_t(csFrame.right) - csFrame.left + 1) * iPpi / 100);
}

// The same length divided in single precision and truncated.
int FloatPixels(int64_t lLength, int iPpi) {
    return NRSConvert::TruncCoord(float(double(lLength) * iPpi) / 100.0f);
}

int RectWidth(const SRect &csRect) { return ClampCoord(int64_t(csRect.right) - csRect.left + 1); }

// The title band: a quarter of the title's height more.
int TitleBand(int iTitleHeight) { return ClampCoord(5 * int64_t(iTitleHeight) / 4); }

uint64_t CeilDiv(uint64_t uNum, uint64_t uDen) { return (uNum + uDen - 1) / uDen; }

// A visible column with what the layout needs of it.
struct SColumn {
    std::shared_ptr<const CTableColumnInfo> pInfo;
    size_t uiItems; // texts of a text column, else values
    int iWidth;     // pixels
    int iCellWidth; // pixels
};

// A slot without a column or without data counts as hidden.
std::vector<SColumn> VisibleColumns(const CReportTableData &cTable, int iPpiX) {
    std::vector<SColumn> vColumns;
    for (size_t i = 0; i < cTable.GetColumnCount(); ++i) {
        std::shared_ptr<const CTableColumnInfo> pInfo = cTable.GetIndexedColumnInfo(i);
        if (!pInfo || !pInfo->m_fVisible || !pInfo->m_pDataSetColumn)
            continue;
        const uint64_t uWidth = pInfo->m_uColumnWidth;
        const uint64_t uCell = uWidth > cuiCellGap ? uWidth - cuiCellGap : 0;
        const size_t uiItems = pInfo->m_pDataSetColumn->GetItemCount();
        vColumns.push_back({std::move(pInfo), uiItems, PixelWidth(iPpiX, uWidth), PixelWidth(iPpiX, uCell)});
    }
    return vColumns;
}

size_t RowCount(const std::vector<SColumn> &cvColumns) {
    size_t uiRows = 0;
    for (const SColumn &c : cvColumns)
        uiRows = std::max(uiRows, c.uiItems);
    return uiRows;
}

int64_t ColumnsWidth(const std::vector<SColumn> &cvColumns) {
    int64_t lWidth = 0;
    for (const SColumn &c : cvColumns)
        lWidth = ClampCoord(lWidth + c.iWidth);
    return lWidth;
}

// The header text with its units part (after the byte 0x08) on a line of its own.
CStr HeaderText(const CTableColumnInfo &cColumn) {
    std::string sz = cColumn.HeaderString(true);
    std::replace(sz.begin(), sz.end(), '\b', '\n');
    return sz;
}

// The texts between the bytes ch. Byte-wise, so that no text fails to split; for a separator
// below 0x80 a UTF-8 text splits as character-wise.
std::vector<std::string> SplitAt(const std::string &csz, char ch) {
    std::vector<std::string> v;
    size_t uiStart = 0;
    for (size_t uiPos; (uiPos = csz.find(ch, uiStart)) != std::string::npos; uiStart = uiPos + 1)
        v.push_back(csz.substr(uiStart, uiPos - uiStart));
    v.push_back(csz.substr(uiStart));
    return v;
}

// The words between runs of blanks, byte-wise as well; a blank at the start or the end gives an
// empty word there.
std::vector<std::string> Words(const std::string &csz) {
    std::vector<std::string> v;
    size_t uiStart = 0;
    for (size_t uiPos; (uiPos = csz.find(' ', uiStart)) != std::string::npos;) {
        v.push_back(csz.substr(uiStart, uiPos - uiStart));
        uiStart = std::min(csz.find_first_not_of(' ', uiPos), csz.size());
    }
    v.push_back(csz.substr(uiStart));
    return v;
}

bool IsBlankNumber(const CTableColumnInfo &cColumn, size_t uiIndex) {
    const CDataSetColumn &cData = *cColumn.m_pDataSetColumn;
    return cData.IsTypeNumber() && CReportTableData::DontShowNum(cData.GetFloatList()[uiIndex]);
}

// Numbers of a centred column line up on the decimal point.
bool IsPointAligned(const CTableColumnInfo &cColumn) {
    return cColumn.m_eAlign == CTableColumnInfo::ceAlignCenter && !cColumn.m_pDataSetColumn->IsTypeString();
}

// The text rebuilt for a cell lWidth wide: every word followed by a blank, a word at least as
// wide as the cell cut into pieces of equal byte counts (the last takes the rest), each cut moved
// forward to a character boundary, each piece followed by a blank.
CStr BrokenText(const CReportDisplay &rDisp, const std::string &cszText, int64_t lWidth) {
    std::string szOut;
    for (const std::string &cszWord : Words(cszText)) {
        const int iExtent = rDisp.CalcTextExtent(cszWord).first;
        if (iExtent < lWidth) {
            szOut += cszWord + ' ';
            continue;
        }
        const uint64_t uExtent = static_cast<uint64_t>(iExtent);
        // No more pieces than bytes: the rest would be empty.
        const uint64_t uPieces = std::min<uint64_t>(
            (uExtent + uExtent / 5) / static_cast<uint64_t>(lWidth) + 1, std::max<size_t>(cszWord.size(), 1));
        const size_t uiPiece = cszWord.size() / uPieces;
        size_t uiStart = 0;
        for (uint64_t k = 1; k < uPieces; ++k) {
            const size_t uiEnd = std::max(uiStart, NUtf8::BoundaryAtOrAfter(cszWord, k * uiPiece));
            szOut += cszWord.substr(uiStart, uiEnd - uiStart) + ' ';
            uiStart = uiEnd;
        }
        szOut += cszWord.substr(uiStart) + ' ';
    }
    return szOut;
}

// The text of a cell lWidth wide: as it is when it fits on one line, else broken (BrokenText).
CStr CellText(const CReportDisplay &rDisp, const CStr &cszText, int64_t lWidth) {
    return rDisp.CalcTextExtent(cszText).first < lWidth ? cszText : BrokenText(rDisp, cszText, lWidth);
}

// The height of the cell of row uiIndex in a cell rectangle csRect: the lines DrawItem draws.
int DrawItemHeight(const CReportDisplay &rDisp, const SRect &csRect, const CTableColumnInfo &cColumn,
                   size_t uiIndex) {
    if (IsBlankNumber(cColumn, uiIndex))
        return 0;
    if (IsPointAligned(cColumn))
        return rDisp.CalcTextNominalHeight();
    const int iWidth = std::max(RectWidth(csRect), 1);
    return rDisp.CalcTextHeight(CellText(rDisp, cColumn.GetItemString(uiIndex), iWidth), ColumnAlign(cColumn),
                                iWidth);
}

// Draws the cell of row uiIndex in csRect.
void DrawItem(CReportDisplay &rDisp, const SRect &csRect, const CTableColumnInfo &cColumn, size_t uiIndex) {
    if (IsBlankNumber(cColumn, uiIndex))
        return;
    const CStr cszText = cColumn.GetItemString(uiIndex);
    if (IsPointAligned(cColumn)) {
        // The integer part ends at the middle, the rest starts there with the decimal point.
        const std::string cszPoint = CQuantityFormatter::DecimalPoint();
        const std::vector<std::string> cvPieces =
            cszPoint.empty() ? std::vector<std::string>{cszText} : SplitAt(cszText, cszPoint[0]);
        std::string szRest;
        for (size_t i = 1; i < cvPieces.size(); ++i)
            szRest += cszPoint + cvPieces[i];
        const int iMiddle = ClampCoord((int64_t(csRect.left) + csRect.right) / 2);
        rDisp.DrawText(cvPieces.front(), CReportDisplay::ceTextAlignRight,
                       SRect(csRect.left, csRect.top, iMiddle, csRect.bottom));
        rDisp.DrawText(szRest, CReportDisplay::ceTextAlignLeft,
                       SRect(iMiddle, csRect.top, csRect.right, csRect.bottom));
        return;
    }
    // A text too wide for one line is broken into lines of the cell's width, as measured.
    const int iWidth = std::max(RectWidth(csRect), 1);
    if (rDisp.CalcTextExtent(cszText).first < iWidth)
        rDisp.DrawText(cszText, ColumnAlign(cColumn), csRect);
    else
        rDisp.DrawTextWithBreak(BrokenText(rDisp, cszText, iWidth), ColumnAlign(cColumn), csRect);
}

// The cells of item uiItem from lLeft on, between iTop and iBottom: each column that has the item
// gets its cell (filled with the background first on the screen) and moves the left edge by its
// width. Returns the left edge after them.
int64_t DrawRow(CReportDisplay &rDisp, const std::vector<SColumn> &cvColumns, int64_t lLeft, int iTop,
                int iBottom, size_t uiItem, bool fScreen, COLORREF ulBackground) {
    for (const SColumn &c : cvColumns) {
        if (uiItem >= c.uiItems)
            continue;
        const SRect csCell(ClampCoord(lLeft), iTop, ClampCoord(lLeft + c.iCellWidth), iBottom);
        if (fScreen)
            rDisp.FillRect(ulBackground, csCell);
        DrawItem(rDisp, csCell, *c.pInfo, uiItem);
        lLeft += c.iWidth;
    }
    return lLeft;
}

} // namespace

size_t CReportTableView::LayOut() {
    const CReportTableData *pTable = GetLinkToBase();
    if (!pTable)
        return 0;
    CReportDisplay &rDisp = GetDisplay();
    auto lock = rDisp.LockContext();
    const CReportDisplay::TIntPair cPpi = rDisp.GetPixelsPerInch();
    const SRect &csFrame = pTable->GetFrameRect();
    const std::vector<SColumn> cvColumns = VisibleColumns(*pTable, cPpi.first);
    const size_t uiRows = RowCount(cvColumns);

    m_iTitleHeight = 0;
    if (pTable->IsTitleVisible()) {
        auto font = rDisp.FontContext(CReportDataItemBase::ceTableTitle);
        // At the width it is printed in: the frame on the display.
        m_iTitleHeight = TitleBand(rDisp.CalcTextHeight(pTable->GetTitle(), CReportDisplay::ceTextAlignCenter,
                                                        RectWidth(rDisp.ToDisplay(csFrame))));
    }
    m_iHeaderHeight = 0;
    if (pTable->IsHeaderVisible()) {
        auto font = rDisp.FontContext(CReportDataItemBase::ceTableHeader);
        int iTallest = 0;
        // At the width of the header cells DrawHeader draws.
        for (const SColumn &c : cvColumns)
            iTallest = std::max(iTallest,
                                rDisp.CalcTextHeight(HeaderText(*c.pInfo), CReportDisplay::ceTextAlignCenter,
                                                     RectWidth(SRect(0, 0, c.iCellWidth, 0))));
        m_iHeaderHeight = ClampCoord(int64_t(iTallest) + cPpi.second / 8 + 2);
    }

    // As many snakes as the frame holds, then as few as hold the rows at as many rows a snake.
    const int64_t lColumnsWidth = ColumnsWidth(cvColumns);
    const int64_t lFrameWidth = FramePixels(csFrame, cPpi.first);
    int64_t lSnakes = 1;
    m_iSnakeSep = 0;
    if (pTable->IsColumnSnaking() && lColumnsWidth > 0) {
        const int64_t lFit = lFrameWidth / lColumnsWidth;
        if (lFit >= 2) {
            lSnakes = lFit;
            m_iSnakeSep = static_cast<int>((lFrameWidth % lColumnsWidth) / (lFit - 1));
        }
    }
    const uint64_t uRowsPerSnake = CeilDiv(uiRows, static_cast<uint64_t>(lSnakes));
    lSnakes = uRowsPerSnake < 1 ? 1 : static_cast<int64_t>(CeilDiv(uiRows, uRowsPerSnake));
    m_iNumSnake = static_cast<int>(lSnakes);
    m_iLeftOffset =
        ClampCoord((lFrameWidth - lSnakes * lColumnsWidth - int64_t(m_iSnakeSep) * (lSnakes - 1)) / 2);

    m_viStartHeight.clear();
    m_iRowHeight = 0;
    m_uiStartHeightNum = 0;
    auto font = rDisp.FontContext(pTable->GetTableFont());
    if (m_iNumSnake == 1) {
        // Each row as high as its tallest cell, then the tops as running sums.
        m_viStartHeight.assign(uiRows + 1, 0);
        m_uiStartHeightNum = uiRows;
        for (const SColumn &c : cvColumns) {
            const SRect csCell(0, 0, c.iCellWidth, 0);
            for (size_t k = 0; k < c.uiItems; ++k)
                m_viStartHeight[k + 1] =
                    std::max(m_viStartHeight[k + 1], DrawItemHeight(rDisp, csCell, *c.pInfo, k));
        }
        for (size_t k = 1; k <= uiRows; ++k)
            m_viStartHeight[k] = ClampCoord(int64_t(m_viStartHeight[k - 1]) + m_viStartHeight[k]);
    } else {
        // One line, or the tallest text of a text column.
        for (const SColumn &c : cvColumns) {
            int iHeight = rDisp.CalcTextNominalHeight();
            if (c.pInfo->m_pDataSetColumn->IsTypeString()) {
                const SRect csCell(0, 0, c.iCellWidth, 0);
                for (size_t k = 0; k < c.uiItems; ++k)
                    iHeight = std::max(iHeight, DrawItemHeight(rDisp, csCell, *c.pInfo, k));
            }
            m_iRowHeight = std::max(m_iRowHeight, iHeight);
        }
    }
    return uiRows;
}

void CReportTableView::UpdateLayout() { LayOut(); }

bool CReportTableView::ShowsNothing() const {
    const CReportTableData *pTable = GetLinkToBase();
    return pTable && !pTable->IsTitleVisible() && RowCount(VisibleColumns(*pTable, 0)) == 0;
}

int64_t CReportTableView::RowsHeight(size_t uiRows) const {
    if (IsVariableHeight())
        return m_viStartHeight.empty() ? 0 : m_viStartHeight[m_uiStartHeightNum];
    return ClampCoord(int64_t(CeilDiv(uiRows, static_cast<uint64_t>(m_iNumSnake))) * m_iRowHeight);
}

void CReportTableView::AutoSize() {
    const CReportTableData *pTable = GetLinkToBase();
    if (!pTable)
        return;
    CReportDisplay &rDisp = GetDisplay();
    auto lock = rDisp.LockContext();
    const size_t uiRows = LayOut();
    const int64_t lHeight = (pTable->IsTitleVisible() ? m_iTitleHeight : 0) +
                            (pTable->IsHeaderVisible() ? m_iHeaderHeight : 0) + RowsHeight(uiRows);
    SetDisplayLength(ClampCoord(lHeight + rDisp.CalcCYEdge()));
}

CPageInfoVec CReportTableView::CalculatePrintInfo(uint32_t uPageOffset, uint32_t &ruiStartPageIndex,
                                                  const SRect &csItemRect, const SRect &csPrintRect,
                                                  CLayoutSupport &rLayout) {
    const CReportTableData *pTable = GetLinkToBase();
    if (!pTable)
        return CPageInfoVec();
    const size_t uiRows = LayOut();
    const uint64_t uPerSnake = CeilDiv(uiRows, static_cast<uint64_t>(m_iNumSnake));
    const auto RowHeight = [this](uint64_t uRow) {
        return IsVariableHeight() ? static_cast<uint32_t>(m_viStartHeight[uRow + 1] - m_viStartHeight[uRow])
                                  : static_cast<uint32_t>(m_iRowHeight);
    };
    const uint32_t uTitle = static_cast<uint32_t>(m_iTitleHeight);
    const uint32_t uHeader = static_cast<uint32_t>(m_iHeaderHeight);
    const uint32_t uBottom = static_cast<uint32_t>(csPrintRect.bottom);

    // The title, the header and the first two rows go on the first page.
    const uint64_t uFirstRows = std::min<uint64_t>(uPerSnake, 2);
    const uint32_t uMinUse =
        uHeader + (IsVariableHeight() ? static_cast<uint32_t>(m_viStartHeight[uFirstRows])
                                      : static_cast<uint32_t>(uFirstRows * m_iRowHeight));
    if (uPageOffset + uTitle + uMinUse >= uBottom) {
        ++ruiStartPageIndex;
        uPageOffset = static_cast<uint32_t>(csPrintRect.top);
    }

    CPageInfoVec vPages;
    SPageInfo sPage;
    sPage.uPageIndex = ruiStartPageIndex;
    sPage.sRect = csItemRect;
    sPage.sRect.top = ClampCoord(static_cast<int32_t>(uPageOffset));
    sPage.bIsFirstPage = true;
    uint32_t uY = uPageOffset + uTitle + uHeader;
    for (uint64_t uRow = 0; uRow < uPerSnake; ++uRow) {
        const uint32_t uHeight = RowHeight(uRow);
        if (uY + uHeight <= uBottom) {
            sPage.uItemIndexMax = static_cast<uint32_t>(uRow + 1);
            uY += uHeight;
            continue;
        }
        sPage.sRect.bottom = ClampCoord(static_cast<int32_t>(uY));
        vPages.push_back(sPage);
        ++sPage.uPageIndex;
        sPage.uItemIndexMin = static_cast<uint32_t>(uRow);
        sPage.uItemIndexMax = static_cast<uint32_t>(uRow + 1);
        sPage.sRect.top = csPrintRect.top;
        sPage.bIsFirstPage = false;
        uY = static_cast<uint32_t>(csPrintRect.top) + uTitle + uHeader + uHeight;
    }
    sPage.sRect.bottom = ClampCoord(static_cast<int32_t>(uY));
    vPages.push_back(sPage);
    rLayout.SetPageInfo(pTable, vPages);
    return vPages;
}

void CReportTableView::PrintPartial(uint32_t uPageIndex, const CPageInfoVec &cPageInfo) {
    const CReportTableData *pTable = GetLinkToBase();
    const SPageInfo *pPage = cPageInfo.GetPageInfo(uPageIndex);
    if (!pTable || !pPage)
        return;
    CReportDisplay &rDisp = GetDisplay();
    auto lock = rDisp.LockContext();
    auto font = rDisp.FontContext(CReportDataItemBase::ceTableTitle);
    const SRect &csRect = pPage->sRect;
    int64_t lY = csRect.top;
    if (pTable->IsTitleVisible()) {
        rDisp.SetBkModeTransparent();
        const CStr cszTitle = pTable->GetTitle();
        const int iHeight =
            rDisp.CalcTextHeight(cszTitle, CReportDisplay::ceTextAlignCenter, RectWidth(csRect));
        rDisp.DrawTextWithBreak(cszTitle, CReportDisplay::ceTextAlignCenter,
                                SRect(csRect.left, csRect.top, csRect.right, ClampCoord(lY + iHeight)));
        lY += m_iTitleHeight;
    }
    // Rows of the snaked layout: uItemIndexMax - uItemIndexMin of them in each snake.
    const int iCount = pPage->uItemIndexMax > pPage->uItemIndexMin
                           ? ClampCoord(int64_t(pPage->uItemIndexMax) - pPage->uItemIndexMin)
                           : 0;
    const int iFirst = ClampCoord(int64_t(pPage->uItemIndexMin) * m_iNumSnake);
    const int iLeft = ClampCoord(int64_t(csRect.left) + m_iLeftOffset);
    if (pTable->IsHeaderVisible()) {
        DrawHeader(rDisp, iLeft, ClampCoord(lY), iFirst, iCount, false);
        lY += m_iHeaderHeight;
    }
    DrawTable(rDisp, iLeft, ClampCoord(lY), iFirst, iCount, false);
}

void CReportTableView::DrawItem(const SRect &cLocation) { Draw(0, 0, cLocation.left, cLocation.top); }

void CReportTableView::Draw(int iVisTop, int iVisHeight, int iXOffs, int iYOffs) {
    const CReportTableData *pTable = GetLinkToBase();
    if (!pTable)
        return;
    CReportDisplay &rDisp = GetDisplay();
    auto lock = rDisp.LockContext();
    const size_t uiRows = LayOut();
    if (iVisTop < m_iTitleHeight && pTable->IsTitleVisible()) {
        rDisp.SetBkModeTransparent();
        auto font = rDisp.FontContext(CReportDataItemBase::ceTableTitle);
        const SRect &csFrame = pTable->GetFrameRect();
        const int iWidth =
            FloatPixels(int64_t(csFrame.right) - csFrame.left + 1, rDisp.GetPixelsPerInch().first);
        const CStr cszTitle = pTable->GetTitle();
        const int iHeight = rDisp.CalcTextHeight(cszTitle, CReportDisplay::ceTextAlignCenter, iWidth);
        rDisp.DrawTextWithBreak(cszTitle, CReportDisplay::ceTextAlignCenter,
                                SRect(iXOffs, iYOffs, ClampCoord(int64_t(iXOffs) + iWidth),
                                      ClampCoord(int64_t(iYOffs) + iHeight)));
        m_iTitleHeight = TitleBand(iHeight);
    }

    // From the table's top: the header band below the title, the rows below the header.
    const int64_t lHeaderTop = std::max<int64_t>(iVisTop, m_iTitleHeight);
    const int64_t lRowsTop = lHeaderTop + m_iHeaderHeight;
    const int64_t lRowsRoom = int64_t(iVisTop) + iVisHeight - lRowsTop;
    const int64_t lSkipped = lRowsTop - m_iTitleHeight - m_iHeaderHeight;
    int64_t lFirst = 0;
    int64_t lCount = 0;
    if (iVisTop == 0 && iVisHeight == 0) {
        lCount = static_cast<int64_t>(uiRows);
    } else if (IsVariableHeight()) {
        size_t k = 0;
        while (k < m_uiStartHeightNum && m_viStartHeight[k] < lSkipped)
            ++k;
        size_t c = 0;
        while (k + c < m_uiStartHeightNum &&
               int64_t(m_viStartHeight[k + c + 1]) - m_viStartHeight[k] <= lRowsRoom)
            ++c;
        if (c == 0 && k < m_uiStartHeightNum)
            c = 1;
        lFirst = static_cast<int64_t>(k);
        lCount = static_cast<int64_t>(c);
    } else if (m_iRowHeight >= 1) {
        lCount = lRowsRoom / m_iRowHeight;
        lFirst = lSkipped * m_iNumSnake / m_iRowHeight;
    }

    const int iLeft = ClampCoord(int64_t(iXOffs) + m_iLeftOffset);
    if (pTable->IsHeaderVisible())
        DrawHeader(rDisp, iLeft, ClampCoord(iYOffs + lHeaderTop), ClampCoord(lFirst), ClampCoord(lCount),
                   true);
    DrawRows(rDisp, iLeft, ClampCoord(iYOffs + lRowsTop), ClampCoord(lFirst), ClampCoord(lCount), true,
             iXOffs, iYOffs);
}

void CReportTableView::DrawHeader(CReportDisplay &rDisp, int iLeft, int iHeaderTop, int iRowStart,
                                  int iRowNum, bool fScreen) {
    const CReportTableData *pTable = GetLinkToBase();
    if (!pTable)
        return;
    const CReportDisplay::TIntPair cPpi = rDisp.GetPixelsPerInch();
    const std::vector<SColumn> cvColumns = VisibleColumns(*pTable, cPpi.first);
    const int iBottom = ClampCoord(int64_t(iHeaderTop) + m_iHeaderHeight);
    const int64_t lUnderline = int64_t(iBottom) - cPpi.second / 16 - 1;
    rDisp.SetBkModeTransparent();
    int64_t lLeft = iLeft;
    for (int64_t s = 0; s < m_iNumSnake; ++s) {
        const int64_t lFirstRow = iRowStart + s * iRowNum;
        for (const SColumn &c : cvColumns) {
            if (int64_t(c.uiItems) <= lFirstRow)
                continue;
            const int64_t lRight = lLeft + c.iCellWidth;
            const COLORREF ulBackground = rDisp.GetBackgroundColor();
            const SRect csCell(ClampCoord(lLeft), iHeaderTop, ClampCoord(lRight), iBottom);
            auto font = rDisp.FontContext(CReportDataItemBase::ceTableHeader, 0, 0);
            rDisp.SetBkColor(ulBackground);
            if (fScreen)
                rDisp.FillRect(ulBackground, csCell);
            rDisp.DrawTextWithBreak(HeaderText(*c.pInfo), CReportDisplay::ceTextAlignCenter, csCell);
            rDisp.FillRect(0, SRect(ClampCoord(lLeft + 1), ClampCoord(lUnderline - 1), ClampCoord(lRight - 1),
                                    ClampCoord(lUnderline)));
            lLeft += c.iWidth;
        }
        lLeft += m_iSnakeSep;
    }
}

void CReportTableView::DrawTable(CReportDisplay &rDisp, int iLeft, int iTableTop, int iRowStart, int iRowNum,
                                 bool fScreen) {
    // The frame's top left, by the layout the caller placed the table with.
    DrawRows(rDisp, iLeft, iTableTop, iRowStart, iRowNum, fScreen, int64_t(iLeft) - m_iLeftOffset,
             int64_t(iTableTop) - m_iTitleHeight - m_iHeaderHeight);
}

void CReportTableView::DrawRows(CReportDisplay &rDisp, int iLeft, int iTableTop, int iRowStart, int iRowNum,
                                bool fScreen, int64_t lOriginX, int64_t lOriginY) {
    const CReportTableData *pTable = GetLinkToBase();
    if (!pTable)
        return;
    LayOut();
    const std::vector<SColumn> cvColumns = VisibleColumns(*pTable, rDisp.GetPixelsPerInch().first);
    const size_t uiRows = RowCount(cvColumns);
    const COLORREF ulBackground = fScreen ? rDisp.GetBackgroundColor() : 0;
    if (fScreen) {
        rDisp.SetBkColor(ulBackground);
        rDisp.SetBkModeTransparent();
    }
    auto font = rDisp.FontContext(pTable->GetTableFont());
    if (iRowNum < 0 || iRowStart < 0)
        return;
    const size_t uiStart = static_cast<size_t>(iRowStart);
    int64_t lTop = iTableTop;
    if (IsVariableHeight()) {
        if (iRowNum == 0) {
            DrawNoData(rDisp, *pTable, lOriginX, lOriginY);
            return;
        }
        const size_t uiEnd = std::min(uiStart + static_cast<size_t>(iRowNum), m_uiStartHeightNum);
        for (size_t k = uiStart; k < uiEnd; ++k) {
            const int64_t lBottom = lTop + m_viStartHeight[k + 1] - m_viStartHeight[k];
            DrawRow(rDisp, cvColumns, iLeft, ClampCoord(lTop), ClampCoord(lBottom), k, fScreen, ulBackground);
            lTop = lBottom;
        }
        return;
    }
    // Page row j shows item iRowStart + j + s * iRowNum in snake s; no snake has items past the
    // first one that has none.
    const size_t uiNum = static_cast<size_t>(iRowNum);
    for (size_t j = 0; j < uiNum && uiStart + j < uiRows; ++j) {
        int64_t lLeft = iLeft;
        for (size_t s = 0, uiItem = uiStart + j; s < static_cast<size_t>(m_iNumSnake) && uiItem < uiRows;
             ++s, uiItem += uiNum)
            lLeft = DrawRow(rDisp, cvColumns, lLeft, ClampCoord(lTop), ClampCoord(lTop + m_iRowHeight),
                            uiItem, fScreen, ulBackground) +
                    m_iSnakeSep;
        lTop += m_iRowHeight;
    }
}

void CReportTableView::DrawNoData(CReportDisplay &rDisp, const CReportTableData &cTable, int64_t lOriginX,
                                  int64_t lOriginY) {
    const CStr cszText(cuiIdsNoData);
    const CReportDisplay::TIntPair cPpi = rDisp.GetPixelsPerInch();
    const SRect &csFrame = cTable.GetFrameRect();
    const int iWidth = FloatPixels(int64_t(csFrame.right) - csFrame.left + 1, cPpi.first);
    const int iHeight = FloatPixels(int64_t(csFrame.bottom) - csFrame.top + 1, cPpi.second);
    const int iTextHeight = rDisp.CalcTextHeight(cszText, CReportDisplay::ceTextAlignLeft, iWidth);
    const int64_t lRoom = int64_t(iHeight) - m_iTitleHeight;
    // Nothing where it does not fit in the frame (a display may draw past a rectangle's bottom, over
    // the next item), nor for a table that has rows.
    if (lRoom < iTextHeight || m_uiStartHeightNum > 0)
        return;
    const int64_t lTop = m_iTitleHeight > 0 ? lRoom / 2 : m_iTitleHeight;
    rDisp.DrawTextWithBreak(cszText, CReportDisplay::ceTextAlignLeft,
                            SRect(ClampCoord(lOriginX), ClampCoord(lOriginY + lTop),
                                  ClampCoord(lOriginX + iWidth), ClampCoord(lOriginY + lTop + iTextHeight)));
}
