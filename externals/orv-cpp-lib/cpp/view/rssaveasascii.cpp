/*
 * Writes a report model as plain text, page by page and item by item. ExportASCII opens the file
 * and passes each page to ASCIIOut, which writes the header first and then the other items, each
 * through a dispatcher on the item's class. Tables become padded columns, graphs become
 * tab-separated numbers, and a header sends its parts back through the same dispatcher. Tables and
 * texts end their lines with CR LF, while graph lines end with LF alone. A failed write removes
 * the unfinished file and yields an error text.
 */
#include "view/rssaveasascii.h"

#include "base/fmt.h"
#include "base/utf8convert.h"
#include "log-query/logquery.h"
#include "report/rsgraphdata.h"
#include "report/rsheaderdata.h"
#include "report/rsimagedata.h"
#include "report/rsreportmodel.h"
#include "report/rstabledata.h"
#include "report/rstextdata.h"
#include "view/rsasciicolumn.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <exception>
#include <fstream>
#include <locale>
#include <ostream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

constexpr unsigned int ciIdsUnableToWrite = 10384;
constexpr uint32_t cuiMargin = 2;
const char cszTableEOL[] = "\r\n";

// Writes by length and unformatted, so a field width set on the stream has no effect and a zero
// byte does not cut the text short.
void Put(std::ostream &os, const CStr &sz) {
    os.write(sz.GetStringPtr(), static_cast<std::streamsize>(sz.GetLength()));
}

// ---- tables ----

void TableOut(const CReportTableData &cTable, std::ostream &os) {
    std::vector<CASCIIColumn> vColumns;
    for (size_t i = 0; i < cTable.GetColumnCount(); ++i) {
        const std::shared_ptr<const CTableColumnInfo> pColumn = cTable.GetIndexedColumnInfo(i);
        // Columns that are hidden or have no data set are left out here, so they count neither for
        // the widths nor for the rows.
        if (pColumn && pColumn->GetDataSetPtr() && pColumn->IsVisible())
            vColumns.emplace_back(*pColumn, cuiMargin);
    }
    size_t uiHeaderLines = 0;
    size_t uiRows = 0;
    uint64_t uiTableWidth = 0;
    for (const CASCIIColumn &c : vColumns) {
        if (cTable.IsHeaderVisible())
            uiHeaderLines = std::max(uiHeaderLines, c.GetNumHeaderLines());
        // The longest column sets the number of rows; shorter ones are filled with blank cells
        // below.
        uiRows = std::max(uiRows, c.GetNumData());
        uiTableWidth += c.GetTotalWidth();
    }

    if (cTable.IsTitleVisible()) {
        // Centred over the table; a title as wide as the table or wider follows one blank.
        const CStr szTitle = cTable.GetTitle();
        const uint64_t uiTitleWidth = NUtf8::DisplayWidth(szTitle);
        // A title 10 wide over a table 40 wide gets 15 blanks. The test before the subtraction
        // keeps the unsigned difference from wrapping when the title is wider.
        const uint64_t uiLead = uiTitleWidth < uiTableWidth ? (uiTableWidth - uiTitleWidth) / 2 : 0;
        os << std::string(std::max<uint64_t>(uiLead, 1), ' ');
        Put(os, szTitle);
        os << cszTableEOL;
    }
    // Written with or without a title: an empty line after the title, or at the start of the
    // table.
    os << cszTableEOL;

    if (cTable.IsHeaderVisible()) {
        // Headers of fewer lines stand at the bottom.
        for (size_t uiLine = 0; uiLine < uiHeaderLines; ++uiLine) {
            for (const CASCIIColumn &c : vColumns) {
                const size_t uiAbove = uiHeaderLines - c.GetNumHeaderLines();
                if (uiLine < uiAbove)
                    c.WriteBlankCell(os);
                else
                    c.WriteHeaderCell(os, uiLine - uiAbove);
            }
            os << cszTableEOL;
        }
        for (const CASCIIColumn &c : vColumns)
            os << (uiHeaderLines > 1 && c.GetTotalWidth() - 2 > uiHeaderLines ? '-' : ' ');
        os << cszTableEOL;
    }

    for (size_t uiRow = 0; uiRow < uiRows; ++uiRow) {
        for (const CASCIIColumn &c : vColumns) {
            // A blank cell keeps the columns to the right in place once this one has run out of
            // values.
            if (uiRow < c.GetNumData())
                c.WriteDataCell(os, uiRow);
            else
                c.WriteBlankCell(os);
        }
        os << cszTableEOL;
    }
}

// ---- headers ----

// The parts in order, without a hidden title or logo or an empty comment.
void HeaderOut(const CReportHeaderData &cHeader, std::ostream &os) {
    const CReportTextData *pComment = cHeader.GetCommentItem();
    for (const CReportDataItemBase *pPart : cHeader) {
        // Parts are recognised by their address, not their class, as title and comment may both be
        // texts. A null pComment equals no part that got past the first test, so it is never
        // dereferenced.
        if (!pPart || (pPart == cHeader.GetTitleItem() && !cHeader.GetShowTitle()) ||
            (pPart == cHeader.GetBitmapItem() && !cHeader.GetShowBitmap()) ||
            (pPart == pComment && pComment->GetTextData().IsEmpty()))
            continue;
        NRSSaveAs::ASCIIOut(*pPart, os);
    }
}

// ---- graphs ----

// The values of a number column; none for a missing or text column.
size_t ValueCount(const std::shared_ptr<const CDataSetColumn> &pColumn) {
    // Callers bound their indexes with this count, so a missing or text column is never read: its
    // count of 0 keeps the loops from starting.
    return pColumn && pColumn->IsTypeNumber() ? pColumn->GetFloatList().size() : 0;
}

// In the axis's display units; as stored without an axis.
double Shown(const CRSGraphAxisData *pAxis, double dValue) {
    return pAxis ? pAxis->DisplayValue(dValue) : dValue;
}

// The shortest text that reads back as the same number, in the C locale's form (infinities and
// NaN as "inf", "-inf" and "nan").
struct SNumber {
    double d;
};
std::ostream &operator<<(std::ostream &os, SNumber sNumber) {
    // 32 characters hold the shortest form of every double, which needs 24 at most, so the
    // result's error code need not be tested. The stream's precision and locale play no part.
    char ach[32];
    const std::to_chars_result r = std::to_chars(ach, ach + sizeof ach, sNumber.d);
    return os.write(ach, r.ptr - ach);
}

CStr AxisTitle(const CRSGraphAxisData *pAxis) { return pAxis ? pAxis->GetTitleText(true) : CStr(); }

// Writes the graph's lines, numbers through SNumber.
class CGraphWriter {
public:
    CGraphWriter(const CReportGraphData &cGraph, std::ostream &os) : m_cGraph(cGraph), m_os(os) {}

    void Write() {
        Put(m_os, m_cGraph.GetTitleData().GetTextData());
        m_os << '\n';
        Put(m_os, m_cGraph.GetSubTitleData().GetTextData());
        m_os << "\n\n";
        for (const auto &pCurve : m_cGraph.GetCurves()) {
            // A null curve still gets its empty line after it.
            if (pCurve)
                WriteChain(*pCurve);
            m_os << '\n';
        }
        if (const CRSGraphSurfaceData *pSurface = m_cGraph.GetSurface()) {
            WriteSurface(*pSurface);
            m_os << '\n';
        }
    }

private:
    // Up to where the rest of the chain holds no values; curves left out of exports are passed over.
    void WriteChain(const CRSGraphCurveData &cCurve) {
        // The sub-curves come without the curve itself, so it is put in front to be handled like
        // the rest.
        std::vector<const CRSGraphCurveData *> vpChain = cCurve.GetSubCurves();
        vpChain.insert(vpChain.begin(), &cCurve);
        for (const CRSGraphCurveData *p : vpChain) {
            // Tested before the export flag, so a curve left out of exports can end the chain too.
            // In a chain A, B, C with only B left out, A and C are written; if B reports itself
            // empty, C is not reached.
            if (p->IsDataSetEmpty(true))
                return;
            if (p->IsIncludeInExport())
                WriteCurve(*p);
        }
    }

    void WriteCurve(const CRSGraphCurveData &cCurve) {
        const CRSGraphAxisData *pX = m_cGraph.GetAxis(cCurve.GetHorzAxisID());
        const CRSGraphAxisData *pY = m_cGraph.GetAxis(cCurve.GetVertAxisID());
        Put(m_os, cCurve.GetTitleText());
        m_os << '\n';
        Put(m_os, AxisTitle(pX));
        m_os << '\t';
        Put(m_os, AxisTitle(pY));
        m_os << '\n';
        const auto pXData = cCurve.GetHorzDataSet();
        const auto pYData = cCurve.GetVertDataSet();
        // Only complete pairs are written: 5 x values and 3 y values give 3 lines. If either
        // column is missing or holds text, the title and axis lines stand alone.
        const size_t uiPoints = std::min(ValueCount(pXData), ValueCount(pYData));
        for (size_t i = 0; i < uiPoints; ++i)
            m_os << SNumber{Shown(pX, pXData->GetFloatList()[i])} << '\t'
                 << SNumber{Shown(pY, pYData->GetFloatList()[i])} << '\n';
    }

    // With its y axis shown: a line per x value with every y set's value at that index (nothing
    // after the tab of a set without one). Otherwise, with x and z axes: x, z and y per point of
    // each y set as long as the sets have as many values as x (no z value for a set beyond the
    // depth values).
    void WriteSurface(const CRSGraphSurfaceData &cSurface) {
        const CRSGraphAxisData *pX = m_cGraph.GetAxis(cSurface.GetXAxisID());
        const CRSGraphAxisData *pY = m_cGraph.GetAxis(cSurface.GetYAxisID());
        const CRSGraphAxisData *pZ = m_cGraph.GetAxis(cSurface.GetZAxisID());
        const auto pXData = cSurface.GetHorzDataSet();
        // Zero for a missing x column, in which case no loop below reaches pXData.
        const size_t uiX = ValueCount(pXData);
        const int iSets = cSurface.GetVertDataSetNum();
        if (pY && pY->IsShown()) {
            for (size_t i = 0; i < uiX; ++i) {
                m_os << SNumber{Shown(pX, pXData->GetFloatList()[i])};
                for (int k = 0; k < iSets; ++k) {
                    const auto pSet = cSurface.GetVertDataSet(k);
                    // Written even when the set has no value here, so that the values of later
                    // sets stay in their own columns.
                    m_os << '\t';
                    if (i < ValueCount(pSet))
                        m_os << SNumber{Shown(pY, pSet->GetFloatList()[i])};
                }
                m_os << '\n';
            }
        } else if (pX && pZ) {
            Put(m_os, AxisTitle(pX));
            m_os << '\t';
            Put(m_os, AxisTitle(pZ));
            m_os << '\t';
            Put(m_os, AxisTitle(pY));
            m_os << '\n';
            const auto pZData = cSurface.GetDepthDataSet();
            for (int k = 0; k < iSets; ++k) {
                const auto pSet = cSurface.GetVertDataSet(k);
                if (ValueCount(pSet) != uiX)
                    break;
                // One block of lines per y set, all with the same z value, as set k belongs to
                // depth value k. With 2 depth values and 3 sets, the third block has an empty z
                // field between its tabs.
                for (size_t i = 0; i < uiX; ++i) {
                    m_os << SNumber{Shown(pX, pXData->GetFloatList()[i])} << '\t';
                    if (static_cast<size_t>(k) < ValueCount(pZData))
                        m_os << SNumber{Shown(pZ, pZData->GetFloatList()[k])};
                    m_os << '\t' << SNumber{Shown(pY, pSet->GetFloatList()[i])} << '\n';
                }
            }
        }
    }

    const CReportGraphData &m_cGraph;
    std::ostream &m_os;
};

void GraphOut(const CReportGraphData &cGraph, std::ostream &os) {
    // The graph is put together in a stream of its own, so the locale and format flags of os do
    // not matter, and an exception on the way leaves nothing of the graph in os.
    std::ostringstream osGraph;
    osGraph.imbue(std::locale::classic());
    CGraphWriter(cGraph, osGraph).Write();
    os << osGraph.str();
}

// Only a regular file: a device or pipe named by the caller stays.
void RemovePartialFile(const CStr &szFilename) {
    struct stat sStat;
    // lstat looks at the name itself, so a symbolic link is not a regular file here and stays as
    // well.
    if (lstat(szFilename.GetStringPtr(), &sStat) == 0 && S_ISREG(sStat.st_mode))
        std::remove(szFilename.GetStringPtr());
}

} // namespace

namespace NRSSaveAs {

// The first class that matches decides; an item of none of these classes writes nothing.
void ASCIIOut(const CReportDataItemBase &cItem, std::ostream &os) {
    if (const auto *pText = dynamic_cast<const CReportTextData *>(&cItem)) {
        os << cszTableEOL;
        Put(os, pText->GetTextData());
        os << cszTableEOL;
    } else if (const auto *pTable = dynamic_cast<const CReportTableData *>(&cItem)) {
        TableOut(*pTable, os);
    } else if (const auto *pGraph = dynamic_cast<const CReportGraphData *>(&cItem)) {
        GraphOut(*pGraph, os);
    } else if (const auto *pHeader = dynamic_cast<const CReportHeaderData *>(&cItem)) {
        HeaderOut(*pHeader, os);
    }
}

void ASCIIOut(const CReportPageData &cPage, std::ostream &os) {
    // Done before the loop, since items are written in the sequence in which the page yields them.
    cPage.OrderItems();
    const CReportHeaderData *pHeader = cPage.GetReportHeaderData();
    if (pHeader) {
        HeaderOut(*pHeader, os);
        os << cszTableEOL;
    }
    for (const CReportDataItemBase *pItem : cPage) {
        // Already written above; without this the header would appear a second time at its place
        // among the items.
        if (pItem == pHeader)
            continue;
        ASCIIOut(*pItem, os);
        os << cszTableEOL;
    }
}

CStr ExportASCII(const CReportModel &cModel, const CStr &szFilename) {
    std::ofstream os(szFilename.GetStringPtr(), std::ios::binary | std::ios::trunc);
    // Keeps numbers that go to the stream directly free of the global locale's digit grouping and
    // decimal sign.
    os.imbue(std::locale::classic());
    if (os.is_open()) {
        try {
            for (const CReportPageData *pPage : cModel)
                ASCIIOut(*pPage, os);
            // Closing flushes what is still buffered, so a full disk may show only now; the state
            // is therefore tested after it.
            os.close();
            if (os)
                return CStr();
        } catch (const std::exception &) {
            os.close();
        }
        // Reached after a failed write or an exception, but not when the file could not be opened:
        // then there is nothing of this export to remove.
        RemovePartialFile(szFilename);
    }
    return CStr(Fmt(ciIdsUnableToWrite) % szFilename);
}

// For callers that want the user told: the error text goes to a message instead of being returned,
// and success stays silent.
void SaveAsASCII(const CReportModel &cModel, const CStr &szFilename) {
    const CStr szError = ExportASCII(cModel, szFilename);
    if (!szError.IsEmpty())
        NLogQuery::InformWait(szError, 0, NLogQuery::ceDefaultError);
}

} // namespace NRSSaveAs
