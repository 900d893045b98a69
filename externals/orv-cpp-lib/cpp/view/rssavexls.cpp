/*
 * Writes a report model into an XLSX workbook by walking the pages, the items of each page and the
 * parts of each item. Placement rests on a running row: an item writer gets its top row and
 * returns how many rows to move down, spacing included, and the caller adds that before the next
 * item, so a count that is too small makes items overwrite each other. Inside a graph the curves
 * go side by side instead, with a running column. The writers share nothing but the CRSXLSOutput,
 * whose current worksheet they fill.
 */
#include "view/rssavexls.h"

#include "base/unitscontext.h"
#include "log-query/logquery.h"
#include "report/rsgraphdata.h"
#include "report/rsheaderdata.h"
#include "report/rsreportmodel.h"
#include "report/rstabledata.h"
#include "report/rstextdata.h"
#include "view/rsxls.h"
#include "view/rsxlssheetnames.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace NRSSaveAs {

namespace {

// An axis's title with its units and a value in its display units; without the axis, no title and
// the value as stored.
CStr AxisTitle(const CRSGraphAxisData *pAxis) { return pAxis ? pAxis->GetTitleText(true) : CStr(); }
double AxisValue(const CRSGraphAxisData *pAxis, double d) { return pAxis ? pAxis->DisplayValue(d) : d; }

// One curve without its sub-curves: its title, the axis titles, then a row per point pair with the
// point's label in a third column when the curve has labels. False, writing nothing, for a curve
// without an x or a y column.
bool CurveOut(const CRSGraphCurveData &cCurve, CRSXLSOutput &rOut, const CRSGraphAxisData *pXAxis,
              const CRSGraphAxisData *pYAxis, uint32_t uiRow, uint32_t uiCol, uint32_t &ruiRows,
              uint32_t &ruiCols) {
    const auto pX = cCurve.GetHorzDataSet();
    const auto pY = cCurve.GetVertDataSet();
    if (!pX || !pY)
        return false;
    const bool fLabels = cCurve.IsUsed(NRSGraphCurveData::ceLabel);
    rOut.AddLabel(uiRow, uiCol, cCurve.GetTitleText());
    rOut.AddLabel(uiRow + 1, uiCol, AxisTitle(pXAxis));
    rOut.AddLabel(uiRow + 1, uiCol + 1, AxisTitle(pYAxis));
    if (fLabels)
        rOut.AddLabel(uiRow + 1, uiCol + 2, CStr(10411));

    const auto pLabels = cCurve.GetLabelDataSet();
    const auto pContext = CUnitsContext::GetDefault();
    // The shorter list sets the number of points: 10 x values and 8 y values give 8 point rows
    // and, with the title and axis rows, ruiRows = 10.
    const size_t uiPoints = std::min(pX->GetFloatList().size(), pY->GetFloatList().size());
    for (size_t i = 0; i < uiPoints; ++i) {
        const uint32_t uiPointRow = uiRow + 2 + static_cast<uint32_t>(i);
        rOut.AddFloat(uiPointRow, uiCol, AxisValue(pXAxis, pX->GetFloatList()[i]));
        rOut.AddFloat(uiPointRow, uiCol + 1, AxisValue(pYAxis, pY->GetFloatList()[i]));
        // A missing or short label list leaves the label cell empty; the point's numbers are
        // written all the same.
        if (fLabels && pLabels && i < pLabels->GetStringList().size())
            rOut.AddLabel(uiPointRow, uiCol + 2, pContext->ConvertString(pLabels->GetStringList()[i]));
    }
    ruiRows = static_cast<uint32_t>(uiPoints) + 2;
    // Three columns whenever labels are in use, even if no label was found, because the third
    // heading is already written there.
    ruiCols = fLabels ? 3 : 2;
    return true;
}

// A curve and its chain of sub-curves side by side from (uiRow, uiCol), each on the curve's axes:
// the rows of the longest and the columns of all. The chain ends at a curve without columns.
void XLSOut(const CRSGraphCurveData &cCurve, CRSXLSOutput &rOut, const CRSGraphAxisData *pXAxis,
            const CRSGraphAxisData *pYAxis, uint32_t uiRow, uint32_t uiCol, uint32_t *puiRows,
            uint32_t *puiCols) {
    std::vector<const CRSGraphCurveData *> vpChain = cCurve.GetSubCurves();
    // The curve goes in front of its sub-curves so that it takes the leftmost columns.
    vpChain.insert(vpChain.begin(), &cCurve);
    *puiRows = 0;
    *puiCols = 0;
    // *puiCols is both the running offset and the result: curves of 2, 3 and 2 columns start at
    // uiCol, uiCol + 2 and uiCol + 5, and the total is 7.
    for (const CRSGraphCurveData *pCurve : vpChain) {
        uint32_t uiRows = 0, uiCols = 0;
        if (!CurveOut(*pCurve, rOut, pXAxis, pYAxis, uiRow, uiCol + *puiCols, uiRows, uiCols))
            break;
        *puiRows = std::max(*puiRows, uiRows);
        *puiCols += uiCols;
    }
}

// Internal units: a row per x value, the x value and then each vertical set's value at it.
uint32_t SurfaceOut(const CRSGraphSurfaceData &cSurface, CRSXLSOutput &rOut, uint32_t uiRow, uint32_t uiCol) {
    const auto pX = cSurface.GetHorzDataSet();
    if (!pX)
        return 0;
    const auto &cvdX = pX->GetFloatList();
    for (size_t i = 0; i < cvdX.size(); ++i) {
        const uint32_t uiValueRow = uiRow + static_cast<uint32_t>(i);
        rOut.AddFloat(uiValueRow, uiCol, cvdX[i]);
        for (int k = 0; k < cSurface.GetVertDataSetNum(); ++k) {
            // Set k keeps column uiCol + 1 + k even when it is missing or too short, so the sets
            // after it do not shift to the left.
            const auto pY = cSurface.GetVertDataSet(k);
            if (pY && i < pY->GetFloatList().size())
                rOut.AddFloat(uiValueRow, uiCol + 1 + static_cast<uint32_t>(k), pY->GetFloatList()[i]);
        }
    }
    return static_cast<uint32_t>(cvdX.size());
}

uint32_t GraphOut(const CReportGraphData &cGraph, CRSXLSOutput &rOut, uint32_t uiRow) {
    rOut.AddLabel(uiRow, 0, cGraph.GetTitleData().GetTextData());
    rOut.AddLabel(uiRow + 1, 0, cGraph.GetSubTitleData().GetTextData());
    // The title, the subtitle and one empty row come first.
    const uint32_t uiTop = uiRow + 3;
    uint32_t uiCol = 0, uiRows = 0;
    for (const auto &pCurve : cGraph.GetCurves()) {
        if (!pCurve)
            continue;
        uint32_t uiCurveRows = 0, uiCurveCols = 0;
        XLSOut(*pCurve, rOut, cGraph.GetAxis(pCurve->GetHorzAxisID()),
               cGraph.GetAxis(pCurve->GetVertAxisID()), uiTop, uiCol, &uiCurveRows, &uiCurveCols);
        uiCol += uiCurveCols;
        uiRows = std::max(uiRows, uiCurveRows);
    }
    // The surface starts in the same row as the curves, in the first column to their right.
    if (const CRSGraphSurfaceData *pSurface = cGraph.GetSurface())
        uiRows = std::max(uiRows, SurfaceOut(*pSurface, rOut, uiTop, uiCol));
    // The 3 rows above uiTop plus an empty one below: a single curve of 5 points has 7 rows, so
    // the next item starts at uiRow + 11 and row uiRow + 10 stays empty.
    return uiRows + 4;
}

// A column without data counts as empty, which also keeps TableOut from dereferencing its null
// data pointer.
size_t ItemCount(const CTableColumnInfo &cColumn) {
    const auto pData = cColumn.GetDataSetPtr();
    return pData ? pData->GetItemCount() : 0;
}

// Title, a blank row, the header row, then the rows up to the first that no column reaches;
// two empty rows follow that one.
uint32_t TableOut(const CReportTableData &cTable, CRSXLSOutput &rOut, uint32_t uiRow) {
    uint32_t uiNext = uiRow;
    if (cTable.IsTitleVisible()) {
        rOut.AddLabel(uiRow, 0, cTable.GetTitle());
        uiNext = uiRow + 2;
    }
    // Hidden columns are dropped here, so c below counts visible columns only and they leave no
    // gap in the sheet.
    std::vector<std::shared_ptr<const CTableColumnInfo>> vpColumns;
    for (size_t i = 0; i < cTable.GetColumnCount(); ++i)
        if (const auto pColumn = cTable.GetIndexedColumnInfo(i); pColumn && pColumn->IsVisible())
            vpColumns.push_back(pColumn);
    if (cTable.IsHeaderVisible()) {
        for (size_t c = 0; c < vpColumns.size(); ++c) {
            std::string szHeader = vpColumns[c]->HeaderString(true);
            // '\b' separates the units from the title in a header text; the cell gets a blank in
            // its place.
            std::replace(szHeader.begin(), szHeader.end(), '\b', ' ');
            rOut.AddLabel(uiNext, static_cast<uint32_t>(c), szHeader);
        }
        ++uiNext;
    }
    for (size_t i = 0;; ++i, ++uiNext) {
        bool fAny = false;
        for (size_t c = 0; c < vpColumns.size(); ++c) {
            const CTableColumnInfo &cColumn = *vpColumns[c];
            if (i >= ItemCount(cColumn))
                continue;
            // Set before looking at the type or the value, so a row whose numbers are all left out
            // still counts and does not end the table early.
            fAny = true;
            const auto pData = cColumn.GetDataSetPtr();
            if (pData->IsTypeString()) {
                rOut.AddLabel(uiNext, static_cast<uint32_t>(c), cColumn.GetItemString(i));
            } else if (pData->IsTypeNumber()) {
                const double d = cColumn.GetItemValue(i);
                if (!CReportTableData::DontShowNum(d))
                    rOut.AddFloat(uiNext, static_cast<uint32_t>(c), d);
            }
        }
        if (!fAny)
            break;
    }
    // With a title, a header and columns of 3 and 5 items, uiNext stops at uiRow + 2 + 1 + 5 =
    // uiRow + 8 and 10 is returned, so rows uiRow + 8 and uiRow + 9 stay empty.
    return uiNext - uiRow + 2;
}

// The parts go back through the general XLSOut, so a part is handled like an item of the page
// itself; the result is the sum of their rows, 0 for a header without parts.
uint32_t HeaderOut(const CReportHeaderData &cHeader, CRSXLSOutput &rOut, uint32_t uiRow) {
    uint32_t uiNext = uiRow;
    for (const CReportDataItemBase *pPart : cHeader)
        if (pPart)
            uiNext += XLSOut(*pPart, rOut, uiNext);
    return uiNext - uiRow;
}

} // namespace

// The first matching cast picks the writer. A text moves the next item down by one row with no
// gap; for an item of no known kind the result is 0, so the next item takes its row.
uint32_t XLSOut(const CReportDataItemBase &cItem, CRSXLSOutput &rOut, uint32_t uiRow) {
    if (const auto *pText = dynamic_cast<const CReportTextData *>(&cItem)) {
        rOut.AddLabel(uiRow, 0, pText->GetTextData());
        return 1;
    }
    if (const auto *pTable = dynamic_cast<const CReportTableData *>(&cItem))
        return TableOut(*pTable, rOut, uiRow);
    if (const auto *pGraph = dynamic_cast<const CReportGraphData *>(&cItem))
        return GraphOut(*pGraph, rOut, uiRow);
    if (const auto *pHeader = dynamic_cast<const CReportHeaderData *>(&cItem))
        return HeaderOut(*pHeader, rOut, uiRow);
    return 0;
}

void XLSOut(const CReportPageData &cPage, CRSXLSOutput &rOut) {
    cPage.OrderItems();
    uint32_t uiRow = 0;
    for (const CReportDataItemBase *pItem : cPage)
        uiRow += XLSOut(*pItem, rOut, uiRow);
}

CStr ExportXLSX(const CReportModel &cModel, const CStr &szFileName) {
    CRSXLSOutput out(szFileName);
    std::vector<CStr> vszPageNames;
    for (const CReportPageData *pPage : cModel)
        vszPageNames.push_back(pPage->GetName());
    // Named in one go before a sheet is made, since WorksheetNames takes the whole list. Both
    // loops walk the model in the same order, so name number uiSheet belongs to the page being
    // written; the list must hold a name for each page.
    const std::vector<CStr> cvszSheetNames = WorksheetNames(vszPageNames);
    size_t uiSheet = 0;
    for (const CReportPageData *pPage : cModel) {
        out.UseNewWorksheet(cvszSheetNames[uiSheet++]);
        XLSOut(*pPage, out);
    }
    // The result of the whole export comes from Close; no step before it is checked here.
    return out.Close();
}

void SaveAsXLS(const CReportModel &cModel, const CStr &szFileName) {
    const CStr szError = ExportXLSX(cModel, szFileName);
    if (!szError.IsEmpty())
        NLogQuery::InformWait(szError, 0, NLogQuery::ceDefaultError);
}

} // namespace NRSSaveAs
