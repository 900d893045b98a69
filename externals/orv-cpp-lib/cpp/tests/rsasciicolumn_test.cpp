// The plain-text table column: headers broken into lines by the wrapping steps (worked by hand
// for each case), and the wide-character column's differences.
#include "base/units.h"
#include "basestringtable.h"
#include "report/rsdataset.h"
#include "report/rstablecolumn.h"
#include "view/rsasciicolumn.h"

#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace {

using VLines = std::vector<CStr>;

using AsciiColumn = BaseStringTableTest;

// A text column with this header over the given cells.
CTableColumnInfo TextColumn(const char *cszHeader, const std::vector<const char *> &vcszCells) {
    CTableColumnInfo c(CDataSetColumn::Create());
    c.SetHeaderString(CUnitsStr(CStr(cszHeader)));
    for (const char *csz : vcszCells)
        c.m_pDataSetColumn->AppendItem(CStr(csz));
    return c;
}

} // namespace

TEST_F(AsciiColumn, HeaderWrapping) {
    struct SCase {
        const char *cszHeader;
        const char *cszWidestCell;
        VLines vLines;
        uint32_t uiTotalWidth; // the text width and two margins of 2
    };
    const SCase acCases[] = {
        // Each word alone: the second line would pass the limit (data width + T / a, at most the
        // longest word); the widest word widens the column.
        {"Cell Volume Ratio", "12345", {"Cell", "Volume", "Ratio"}, 10},
        // The limit is compared with the word index plus the widths, so a wider column does not
        // join "Cell Volume" (11 bytes) either.
        {"Cell Volume Ratio", "1234567890", {"Cell", "Volume", "Ratio"}, 14},
        {"Pore Diameter Range", "12345678", {"Pore", "Diameter", "Range"}, 12},
        {"P / Po", "0.1", {"P", "/", "Po"}, 7},
        // T - acc = 1 takes the line as far as the word before the last and counts the last word
        // into the width: the column is one byte wider than its widest line.
        {"Mass Loss %", "123456789", {"Mass Loss", "%"}, 14},
        {"Incremental Pore Volume (cm³/g)", "12345678", {"Incremental", "Pore", "Volume", "(cm³/g)"}, 15},
        {"Incremental Pore Volume (cm³/g)", "123456789012", {"Incremental", "Pore", "Volume", "(cm³/g)"}, 16},
        {"Incremental Pore Volume (cm³/g)",
         "12345678901234567890",
         {"Incremental Pore", "Volume (cm³/g)"},
         24},
        {"t (Å) at P/Po", "1234", {"t", "(Å)", "at", "P/Po"}, 8},
        // Commas, points, tabs and line ends separate too, runs of them as one.
        {"Sample,\tmass.\r\nnet", "123", {"Sample", "mass", "net"}, 10},
        // Not wider than the data, or one word only: the header stays as it is.
        {"Run  Number", "12345678901", {"Run  Number"}, 15},
        {"Diameter", "123", {"Diameter"}, 12},
        {" Pressure", "123", {" Pressure"}, 13},
        {"Pressure", "", {"Pressure"}, 12},
    };
    for (const SCase &c : acCases) {
        SCOPED_TRACE(std::string(c.cszHeader) + " over " + c.cszWidestCell);
        const CASCIIColumn cColumn(TextColumn(c.cszHeader, {"", c.cszWidestCell}), 2);
        EXPECT_EQ(cColumn.GetHeaderLines(), c.vLines);
        EXPECT_EQ(cColumn.GetTotalWidth(), c.uiTotalWidth);
        EXPECT_EQ(cColumn.GetNumData(), 2u);
    }
}

TEST_F(AsciiColumn, AlignmentOfTheColumn) {
    const struct {
        CTableColumnInfo::EAlign eColumn;
        CASCIIColumnBase::EAlign eText;
        const char *cszCell;
    } acCases[] = {
        {CTableColumnInfo::ceAlignLeft, CASCIIColumnBase::ceAlignLeft, "  12      "},
        {CTableColumnInfo::ceAlignCenter, CASCIIColumnBase::ceAlignCenter, "    12    "},
        {CTableColumnInfo::ceAlignRight, CASCIIColumnBase::ceAlignRight, "      12  "},
    };
    for (const auto &c : acCases) {
        CTableColumnInfo cInfo = TextColumn("N", {"123456", "12"});
        cInfo.m_eAlign = c.eColumn;
        const CASCIIColumn cColumn(cInfo, 2);
        EXPECT_EQ(cColumn.GetAlign(), c.eText);
        std::ostringstream os;
        cColumn.WriteDataCell(os, 1);
        cColumn.WriteDataCell(os, 2);   // no such row: nothing
        cColumn.WriteHeaderCell(os, 1); // no such line: nothing
        EXPECT_EQ(os.str(), c.cszCell);
    }
}

// The wide column cuts its header with NStr::Tokenize: a leading separator gives an empty first
// word and so a header of two lines, where the narrow column keeps one word and one line. Cells
// are wide blanks around the text's bytes, each widened to the character of its value.
TEST_F(AsciiColumn, WideTwin) {
    CTableColumnInfo cInfo = TextColumn(" Pressure", {"µm"});
    const CASCIIColumn cNarrow(cInfo, 2);
    EXPECT_EQ(cNarrow.GetHeaderLines(), VLines{" Pressure"});
    EXPECT_EQ(cNarrow.GetTotalWidth(), 13u);

    const CAsciiColumn cWide(cInfo, 2);
    EXPECT_EQ(cWide.GetHeaderLines(), (VLines{"", "Pressure"}));
    EXPECT_EQ(cWide.GetTotalWidth(), 12u);
    std::wostringstream os;
    cWide.WriteHeaderCell(os, 0);
    os << L'|';
    cWide.WriteHeaderCell(os, 1);
    os << L'|';
    cWide.WriteDataCell(os, 0);
    os << L'|';
    cWide.WriteBlankCell(os);
    const std::wstring cwszWant = std::wstring(12, L' ') + L"|  Pressure  |  " +
                                  std::wstring{0xC2, 0xB5, L'm'} + std::wstring(7, L' ') + L"|" +
                                  std::wstring(12, L' ');
    EXPECT_EQ(os.str(), cwszWant);

    // A header that is no UTF-8 text cannot be tokenized: it stays one line.
    CTableColumnInfo cBrokenInfo = TextColumn("Bad \xFF header", {"1"});
    const CAsciiColumn cBroken(cBrokenInfo, 2);
    EXPECT_EQ(cBroken.GetHeaderLines(), VLines{"Bad \xFF header"});
    EXPECT_EQ(cBroken.GetTotalWidth(), 16u);
    // Empty words around one letter: T / (N - p) is 0 on the first line, which joins "" and "a"
    // but counts one byte for them; the column is as wide as that line all the same, and its cell
    // is written.
    CTableColumnInfo cSeparatorsInfo = TextColumn(",a,", {});
    const CAsciiColumn cSeparators(cSeparatorsInfo, 2);
    EXPECT_EQ(cSeparators.GetHeaderLines(), (VLines{" a", ""}));
    EXPECT_EQ(cSeparators.GetTotalWidth(), 6u);
    std::wostringstream osSeparators;
    cSeparators.WriteHeaderCell(osSeparators, 0);
    EXPECT_EQ(osSeparators.str(), L"   a  ");
}
