// Exported PDF reports checked as their reader sees them on paper: the words pdftotext finds on
// each page with their boxes (no word over another, none off the page, every table cell inside its
// column), the pixels pdftoppm paints (colours, rules across words) and the font each character is
// drawn with.
#include "pdfreadback.h"
#include "renderpaths.h"
#include "report/rsgraphdata.h"
#include "report/rsheaderdata.h"
#include "report/rsreportmodel.h"
#include "report/rsstdtable.h"
#include "report/rstabledata.h"
#include "report/rstextdata.h"
#include "temppaths.h"
#include "testsupport.h"
#include "view/rssavepdf.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

using namespace NTest;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

constexpr double cdPageWidth = 612;
constexpr double cdPageHeight = 792;
// Lines of one text stand 17 points apart (the 13 point font's nominal height, truncated), while
// pdftotext makes a word's box the font's ascent and descent, 17.7 points: boxes of neighbouring
// lines overlap by less than a point.
constexpr double cdTolerance = 1.0;

const COLORREF culRed = RgbColor(255, 0, 0);
const COLORREF culBlack = RgbColor(0, 0, 0);
const COLORREF culWhite = RgbColor(255, 255, 255);

int PdfPages(const std::string &cszPdf) {
    const std::string szInfo = PdfTool({"/usr/bin/pdfinfo", cszPdf});
    std::smatch m;
    return std::regex_search(szInfo, m, std::regex("Pages: +([0-9]+)")) ? std::stoi(m[1]) : -1;
}

bool Overlap(const SPdfWord &a, const SPdfWord &b) {
    return std::min(a.dXMax, b.dXMax) - std::max(a.dXMin, b.dXMin) > cdTolerance &&
           std::min(a.dYMax, b.dYMax) - std::max(a.dYMin, b.dYMin) > cdTolerance;
}

std::string Describe(const SPdfWord &w) {
    std::ostringstream os;
    os << '"' << w.szText << "\" (" << w.dXMin << ", " << w.dYMin << ") - (" << w.dXMax << ", " << w.dYMax
       << ")";
    return os.str();
}

// Every page of the document: no word's box over another's, none beyond the paper's edges.
void ExpectWordsApartAndOnThePaper(const std::string &cszPdf) {
    std::vector<std::vector<SPdfWord>> vPages = PdfWordsByPage(cszPdf);
    ASSERT_FALSE(vPages.empty());
    for (size_t uiPage = 0; uiPage < vPages.size(); ++uiPage) {
        std::vector<SPdfWord> &rvWords = vPages[uiPage];
        std::sort(rvWords.begin(), rvWords.end(),
                  [](const SPdfWord &a, const SPdfWord &b) { return a.dYMin < b.dYMin; });
        for (size_t i = 0; i < rvWords.size(); ++i) {
            const SPdfWord &w = rvWords[i];
            if (w.dXMin < 0 || w.dYMin < 0 || w.dXMax > cdPageWidth || w.dYMax > cdPageHeight)
                ADD_FAILURE() << Describe(w) << " leaves page " << uiPage + 1;
            for (size_t j = i + 1; j < rvWords.size() && rvWords[j].dYMin < w.dYMax - cdTolerance; ++j)
                if (Overlap(w, rvWords[j]))
                    ADD_FAILURE() << Describe(w) << " over " << Describe(rvWords[j]) << " on page "
                                  << uiPage + 1;
        }
    }
}

// The rows of the page where black runs at least ciRuleLength pixels long lie: table header
// underlines.
std::vector<int> HorizontalRules(const CPixmap &cPixels) {
    constexpr int ciRuleLength = 40;
    std::vector<int> vRows;
    for (int y = 0; y < cPixels.Height(); ++y) {
        int iRun = 0;
        for (int x = 0; x < cPixels.Width() && iRun < ciRuleLength; ++x)
            iRun = cPixels.At(x, y) == culBlack ? iRun + 1 : 0;
        if (iRun >= ciRuleLength)
            vRows.push_back(y);
    }
    return vRows;
}

std::string Repeated(const std::string &cszWord, int iCount, const char *cszSeparator = " ") {
    std::string sz;
    for (int i = 0; i < iCount; ++i)
        sz += (i ? cszSeparator : "") + cszWord + std::to_string(i);
    return sz;
}

struct PrintedReport : ::testing::Test {
    void SetUp() override { CStr::InitStringTable(g_baselib_id_lookup); }
    void TearDown() override { CStr::InitStringTable({}); }

    std::string Export(CReportModel &rModel, const std::string &cszName) {
        const std::string szPdf = m_cDir.File(cszName);
        EXPECT_EQ(NRSSaveAs::ExportHaruPDF(rModel, CStr(szPdf)), CStr());
        return szPdf;
    }

    CRenderPaths m_cPaths;
    CTempDir m_cDir;
};

CReportTextData *AddText(CReportPageData &rPage, const std::string &csz) {
    CReportTextData *pText = rPage.AddTextData();
    pText->SetTextData(CUnitsStr(CStr(csz)));
    pText->SetFrameRect(SRect(75, 0, 775, 20), false);
    return pText;
}

// A page header as an analysis fills it: a long sample name, an operator name without blanks wider
// than its column and a comment of several lines; options, notes and preparation left empty.
void AddFullHeader(CReportPageData &rPage) {
    CReportHeaderData *pHeader = rPage.AddHeaderData();
    pHeader->SetPageNumber(1);
    pHeader->SetSample(CStr("Sample:"), CStr("Quartz sand from the northern quarry, sieved batch seven"));
    pHeader->SetOperator(CStr("Operator:"),
                         CStr("Maximilian-Alexander-Hieronymus-Wolfgang-Bartholomaeus-von-Hohenstein"));
    pHeader->SetComment(CStr(Repeated("remark", 60)));
}

} // namespace

// A page header, a paragraph, a table whose title and column headers take several lines and a
// table after a graph: every text stands clear of every other one and on the paper, and no header
// underline runs through a header's words.
TEST_F(PrintedReport, NoTextOverlapsAnotherOrLeavesThePage) {
    CReportModel cModel("Report");
    CReportPageData &rPage = *cModel.AddPage("Page");
    AddFullHeader(rPage);
    AddText(rPage, Repeated("paragraph", 70));
    CReportStdTable cTable(&rPage, CStr(Repeated("title", 18)), 3, 75, 775);
    cTable.SetTitle(0, CStr("Equilibration pressure of the sample cell"));
    cTable.SetTitle(1, CStr("Temperature of the sample cell at the end of the run"));
    cTable.SetTitle(2, CStr("Volume"));
    for (int i = 0; i < 5; ++i) {
        cTable.AddItem(0, CStr("cell" + std::to_string(i)));
        cTable.AddItem(1, CStr(Repeated("word", 6)));
        cTable.AddItem(2, CStr("v" + std::to_string(i)));
    }
    const std::string szPdf = Export(cModel, "report.pdf");
    ExpectWordsApartAndOnThePaper(szPdf);

    size_t uiRules = 0;
    for (int iPage = 1, iPages = PdfPages(szPdf); iPage <= iPages; ++iPage) {
        const std::vector<int> viRules = HorizontalRules(RenderPdfPage(szPdf, iPage));
        uiRules += viRules.size();
        for (const SPdfWord &w : PdfWords(szPdf, iPage))
            for (const int y : viRules)
                EXPECT_FALSE(y > w.dYMin + cdTolerance && y < w.dYMax - cdTolerance)
                    << "the rule at y = " << y << " on page " << iPage << " strikes " << Describe(w);
    }
    EXPECT_GT(uiRules, 0u);
}

// A full header whose option, note and preparation tables are empty shows no message for them.
TEST_F(PrintedReport, EmptyHeaderTablesPrintNothing) {
    CReportModel cModel("Report");
    CReportPageData &rPage = *cModel.AddPage("Page");
    rPage.AddHeaderData()->SetPageNumber(1);
    AddText(rPage, "The body begins here");
    const std::string szPdf = Export(cModel, "header.pdf");
    const std::string szText = PdfText(szPdf, 1);
    EXPECT_THAT(szText, HasSubstr("The body begins here"));
    EXPECT_THAT(szText, Not(HasSubstr("No data points")));
    ExpectWordsApartAndOnThePaper(szPdf);
}

// Texts drawn after a graph whose legend is red take their own font's colour: black.
TEST_F(PrintedReport, ATableAfterAGraphIsBlack) {
    CReportModel cModel("Report");
    CReportPageData &rPage = *cModel.AddPage("Page");
    CReportGraphData *pGraph = rPage.AddGraphData(nullptr, 75, 775);
    pGraph->SetTitle(CUnitsStr(CStr("Volume by run")));
    pGraph->AddAxis(CRSGraphAxisData::ceBottom, 1, CStr("Run"))->Setup(true, false, false, 0, 10);
    pGraph->AddAxis(CRSGraphAxisData::ceLeft, 2, CStr("Volume"))->Setup(true, false, false, 0, 10);
    CRSGraphCurveData *pCurve = pGraph->AddCurve(CStr("Red run"), 1, 2, 0);
    for (int x = 0; x <= 10; ++x)
        pCurve->AppendData(x, 1 + x * 0.5);
    pCurve->SetType(NRSGraphCurveData::ceCurve);
    pCurve->SetPenColor(culRed);
    pGraph->AddLegend(CRSGraphLegendData::ceBottom);
    CReportStdTable cTable(&rPage, CStr("Runs after the graph"), 1, 75, 775);
    cTable.SetTitle(0, CStr("Volume"));
    for (int i = 0; i < 3; ++i)
        cTable.AddItem(0, CStr("row" + std::to_string(i)));
    AddText(rPage, "Closing text");
    const std::string szPdf = Export(cModel, "graph.pdf");

    const CPixmap cPixels = RenderPdfPage(szPdf, 1);
    std::set<std::string> setChecked;
    for (const SPdfWord &w : PdfWords(szPdf, 1)) {
        if (w.szText.rfind("row", 0) != 0 && w.szText != "Runs" && w.szText != "Closing")
            continue;
        setChecked.insert(w.szText);
        int iBlack = 0;
        for (int y = int(w.dYMin); y <= int(w.dYMax); ++y)
            for (int x = int(w.dXMin); x <= int(w.dXMax); ++x) {
                const COLORREF ul = cPixels.At(x, y);
                EXPECT_TRUE(ul == culBlack || ul == culWhite)
                    << w.szText << " has a pixel of colour " << std::hex << ul << " at " << std::dec << x
                    << ", " << y;
                iBlack += ul == culBlack;
            }
        EXPECT_GT(iBlack, 10) << w.szText;
    }
    EXPECT_EQ(setChecked, (std::set<std::string>{"row0", "row1", "row2", "Runs", "Closing"}));
}

// A 200-row table whose cells hold words without blanks, far wider than their column: every row
// prints exactly once, in order, and each cell's text, broken over lines, stays in its column and
// reads as given. From page 10 on the header's "Page 10 of 31" takes two lines of its column, as
// the pages were laid out for.
TEST_F(PrintedReport, LongWordsStayInTheirColumns) {
    constexpr int ciRows = 200;
    const auto fnLong = [](int i) {
        char ac[16];
        snprintf(ac, sizeof ac, "%03d", i);
        return "bars-row-" + std::string(ac) + "-" + std::string(30, char('a' + i % 26));
    };
    CReportModel cModel("Report");
    CReportPageData &rPage = *cModel.AddPage("Page");
    CReportHeaderData *pHeader = rPage.AddHeaderData();
    pHeader->SetPageNumber(1);
    pHeader->SetSample(CStr("Sample:"), CStr("Quartz sand"));
    pHeader->SetComment(CStr("dried overnight"));
    const std::set<std::string> csetHeaderWords = {"Page", "of",        "Sample:", "Quartz",
                                                   "sand", "Comments:", "dried",   "overnight"};
    // Two columns of 100 report units (72 points), centred in the 504 point wide frame at x = 54.
    CReportStdTable cTable(false, &rPage, CUnitsStr(CStr("")), 2, 75, 775);
    for (int i = 0; i < ciRows; ++i) {
        cTable.AddItem(0, CStr("r" + std::to_string(1000 + i)));
        cTable.AddItem(1, CStr(fnLong(i)));
    }
    cTable.GetTableItem()->ShowTitle(false);
    cTable.AlignLeft(0);
    cTable.AlignLeft(1);
    const std::string szPdf = Export(cModel, "long.pdf");
    ExpectWordsApartAndOnThePaper(szPdf);

    // Column k spans 54 + 180 + 72 k to its right edge 72 - 6 x 0.72 points on.
    const double adLeft[] = {234, 306};
    const double cdCell = 72 - 4.32;
    const std::regex cNumber("[0-9]+"), cRowId("r1[0-9]{3}");
    std::vector<std::string> vszCells;
    int iRowsSeen = 0;
    const std::vector<std::vector<SPdfWord>> cvPages = PdfWordsByPage(szPdf);
    for (int iPage = 1; iPage <= int(cvPages.size()); ++iPage) {
        std::vector<SPdfWord> vIds, vPieces;
        double dHeaderBottom = 0;
        for (const SPdfWord &w : cvPages[iPage - 1]) {
            if (csetHeaderWords.count(w.szText) || std::regex_match(w.szText, cNumber)) {
                dHeaderBottom = std::max(dHeaderBottom, w.dYMax);
                continue;
            }
            if (w.dXMin >= adLeft[0] - cdTolerance && w.dXMax <= adLeft[0] + cdCell + cdTolerance &&
                std::regex_match(w.szText, cRowId))
                vIds.push_back(w);
            else if (w.dXMin >= adLeft[1] - cdTolerance && w.dXMax <= adLeft[1] + cdCell + cdTolerance)
                vPieces.push_back(w);
            else
                ADD_FAILURE() << Describe(w) << " outside the columns on page " << iPage;
        }
        // The rows begin below the page header, whose page number takes two lines from page 10 on.
        ASSERT_FALSE(vIds.empty());
        EXPECT_GE(vIds.front().dYMin, dHeaderBottom - cdTolerance) << "page " << iPage;
        // A cell's pieces stand from its row's top down to the next row's.
        for (size_t k = 0; k < vIds.size(); ++k) {
            EXPECT_EQ(vIds[k].szText, "r" + std::to_string(1000 + iRowsSeen)) << "page " << iPage;
            ++iRowsSeen;
            const double dBottom = k + 1 < vIds.size() ? vIds[k + 1].dYMin : cdPageHeight;
            std::string szCell;
            for (const SPdfWord &w : vPieces)
                if (w.dYMin >= vIds[k].dYMin - cdTolerance && w.dYMin < dBottom - cdTolerance)
                    szCell += w.szText;
            vszCells.push_back(szCell);
        }
    }
    EXPECT_EQ(iRowsSeen, ciRows);
    for (int i = 0; i < std::min<int>(ciRows, int(vszCells.size())); ++i)
        EXPECT_EQ(vszCells[i], fnLong(i)) << "row " << i;
}

// Chinese, Japanese, Greek and Cyrillic names in an English report, and a Latin name in a
// Japanese one: pdftotext finds each as given, and each character is drawn with a font that has a
// glyph for it.
TEST_F(PrintedReport, NamesInAnyScript) {
    const std::string szChinese = "石英砂样品", szJapanese = "山田太郎", szGreek = "Πυκνότητα",
                      szCyrillic = "Плотность", szLatin = "Quartz 2024";
    // Noto Sans maps Latin, Greek and Cyrillic letters and no CJK ideograph; Droid Sans Fallback
    // maps those ideographs and no Latin, Greek or Cyrillic letter (both read with /usr/bin/python3
    // and fontTools' getBestCmap()).
    const std::string szNoto = "NotoSans-Regular", szDroid = "DroidSansFallback";
    for (const char *cszLocale : {"en_US.UTF-8", "ja_JP.UTF-8"}) {
        SCOPED_TRACE(cszLocale);
        const CScopedLocale cLocale(cszLocale);
        ASSERT_TRUE(cLocale.Set());
        CReportModel cModel("Report");
        CReportPageData &rPage = *cModel.AddPage("Page");
        CReportHeaderData *pHeader = rPage.AddHeaderData();
        pHeader->SetPageNumber(1);
        pHeader->SetSample(CStr("Sample:"), CStr(szChinese));
        pHeader->SetOperator(CStr("Operator:"), CStr(szJapanese));
        AddText(rPage, szGreek + " " + szCyrillic + " " + szLatin);
        const std::string szPdf = Export(cModel, std::string(cszLocale) + ".pdf");
        const std::string szText = PdfText(szPdf, 1);
        for (const std::string &csz : {szChinese, szJapanese, szGreek, szCyrillic, szLatin})
            EXPECT_THAT(szText, HasSubstr(csz));

        const std::map<uint32_t, std::set<std::string>> cFonts = CharacterFonts(szPdf, 1);
        const auto fnExpect = [&](const std::string &cszText, const std::string &cszFont) {
            for (const uint32_t uiChar : CodePoints(cszText)) {
                if (uiChar == ' ')
                    continue;
                const auto it = cFonts.find(uiChar);
                ASSERT_NE(it, cFonts.end()) << std::hex << uiChar << " not drawn";
                EXPECT_EQ(it->second, std::set<std::string>{cszFont})
                    << cszText << ": " << std::hex << uiChar;
            }
        };
        fnExpect(szChinese + szJapanese, szDroid);
        fnExpect(szGreek + szCyrillic + szLatin, szNoto);

        // The fonts embedded draw every one of them whole, composite ideographs (built of parts)
        // included.
        const std::string szAll = szChinese + szJapanese + szGreek + szCyrillic + szLatin;
        const auto cGlyphs = EmbeddedGlyphs(szPdf, szAll);
        for (const uint32_t uiChar : CodePoints(szAll)) {
            if (uiChar == ' ' || !cFonts.count(uiChar))
                continue;
            const std::string &cszFont = *cFonts.at(uiChar).begin();
            ASSERT_TRUE(cGlyphs.count(cszFont)) << cszFont << " not embedded";
            EXPECT_EQ(cGlyphs.at(cszFont).at(uiChar), "whole") << cszFont << ": " << std::hex << uiChar;
        }
    }
}

// A page header that leaves less than an inch of the paper for the page's body (here one taller than
// the paper) fails the export with its error and writes no file, instead of a document of blank
// pages; one that leaves more prints the body below it on every page.
TEST_F(PrintedReport, AHeaderTallerThanThePaper) {
    struct SCase {
        int iCommentLines;
        bool fPrinted;
    } const acCases[] = {{60, false}, {38, false}, {30, true}};
    for (const SCase &c : acCases) {
        SCOPED_TRACE(c.iCommentLines);
        CReportModel cModel("Report");
        CReportPageData &rPage = *cModel.AddPage("Page");
        CReportHeaderData *pHeader = rPage.AddHeaderData();
        pHeader->SetPageNumber(1);
        std::string szComment;
        for (int i = 0; i < c.iCommentLines; ++i)
            szComment += "line" + std::to_string(i) + "\n";
        pHeader->SetComment(CStr(szComment));
        CReportStdTable cTable(&rPage, CStr("Body"), 1, 75, 775);
        for (int i = 0; i < 20; ++i)
            cTable.AddItem(0, CStr("row" + std::to_string(i)));
        const std::string szPdf = m_cDir.File("tall.pdf");
        const CStr szError = NRSSaveAs::ExportHaruPDF(cModel, CStr(szPdf));
        EXPECT_EQ(Exists(szPdf), c.fPrinted);
        if (!c.fPrinted) {
            EXPECT_EQ(szError, CStr("2001-  Error generating PDF file for report."));
            continue;
        }
        ASSERT_EQ(szError, CStr());
        ExpectWordsApartAndOnThePaper(szPdf);
        std::string szAll;
        for (int iPage = 1, iPages = PdfPages(szPdf); iPage <= iPages; ++iPage) {
            const std::string szText = PdfText(szPdf, iPage);
            EXPECT_THAT(szText, ::testing::ContainsRegex("row[0-9]+")) << "page " << iPage;
            szAll += szText;
        }
        for (int i = 0; i < 20; ++i)
            EXPECT_THAT(szAll, HasSubstr("row" + std::to_string(i) + "\n"));
    }
}
