#pragma once
// The ASCII export: a report model as one plain text file, page after page: the page header's
// items, then every other item in layout order. Texts stand as they are, tables in columns of
// fixed width (counted in the columns a UTF-8 viewer shows) with their headers wrapped and
// aligned at the bottom, graphs as tab-separated value lists in display units. Table and text
// lines end in "\r\n", the lines of a graph in "\n". Graph values are written in the shortest
// text that reads back as the same number, in the C locale's form whatever locale the stream or
// the host has; table cells are the texts of the columns' formatters.

#include "base/cstr.h"

#include <iosfwd>

class CReportDataItemBase;
class CReportModel;
class CReportPageData;

namespace NRSSaveAs {

// Creates or truncates the file and writes every page. Empty on success; otherwise text 10384
// "Unable to write file (%s)." with the file name, and a partly written regular file is removed.
CStr ExportASCII(const CReportModel &cModel, const CStr &szFilename);
// ExportASCII; a failure is shown to the user and waited for.
void SaveAsASCII(const CReportModel &cModel, const CStr &szFilename);

// One page. Puts the page's items in layout order first.
void ASCIIOut(const CReportPageData &cPage, std::ostream &os);
// One item by its kind: a text, a table, a graph or a header; an image writes nothing.
void ASCIIOut(const CReportDataItemBase &cItem, std::ostream &os);

} // namespace NRSSaveAs
