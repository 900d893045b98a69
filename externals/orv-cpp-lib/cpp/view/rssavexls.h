#pragma once
// The XLSX export of a report model: one worksheet per page, named by WorksheetNames; texts as
// text cells, tables as a block of header and value cells, graphs as x and y column pairs per
// curve (internal units for a surface), each item below the one before it.

#include "base/cstr.h"

#include <cstdint>

class CReportDataItemBase;
class CReportModel;
class CReportPageData;

namespace NRSSaveAs {

class CRSXLSOutput;

// Writes the workbook; empty on success, else the error text of CRSXLSOutput::Close.
CStr ExportXLSX(const CReportModel &cModel, const CStr &szFileName);
// ExportXLSX, showing a failure to the user with NLogQuery::InformWait.
void SaveAsXLS(const CReportModel &cModel, const CStr &szFileName);

// The page's items in layout order into the current worksheet, from row 0.
void XLSOut(const CReportPageData &cPage, CRSXLSOutput &rOut);
// One item from row uiRow, by its type (text, table, graph, header; nothing for others); gives
// the number of rows the next item moves down.
uint32_t XLSOut(const CReportDataItemBase &cItem, CRSXLSOutput &rOut, uint32_t uiRow);

} // namespace NRSSaveAs
