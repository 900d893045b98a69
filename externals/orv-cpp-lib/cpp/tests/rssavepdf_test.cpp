// The PDF export and printing end to end: a report model as result pages build it, written by
// libharu with the Debian fonts, read back by poppler-utils and qpdf; print commands are real
// programs.
#include "harudocument.h"
#include "num/numpolynomial.h"
#include "num/numpolynomialextrap.h"
#include "pdfreadback.h"
#include "renderpaths.h"
#include "report/rsgraphdata.h"
#include "report/rsheaderdata.h"
#include "report/rsreportmodel.h"
#include "report/rsstdtable.h"
#include "report/rstextdata.h"
#include "temppaths.h"
#include "testsupport.h"
#include "view/rsdisplayharu.h"
#include "view/rspdfreports.h"
#include "view/rsprinttable.h"
#include "view/rssavepdf.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>
#include <vector>

using namespace NTest;

namespace {

constexpr int ciRows = 200;
const COLORREF culCurveA = RgbColor(255, 0, 0);
const COLORREF culCurveB = RgbColor(0, 0, 255);
const COLORREF culFitLine = RgbColor(0, 128, 0);

// A word of pdftotext -bbox on the page (not the texts measured right of it), by its centre.
struct SWord {
    std::string szText;
    double dXMid = 0;
    double dYMid = 0;
};

std::vector<SWord> Words(const std::string &cszXhtml) {
    std::vector<SWord> v;
    const std::regex cWord(
        "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>");
    for (std::sregex_iterator it(cszXhtml.begin(), cszXhtml.end(), cWord), end; it != end; ++it) {
        const std::smatch &m = *it;
        if (std::stod(m[3]) <= 612)
            v.push_back(
                {m[5], (std::stod(m[1]) + std::stod(m[3])) / 2, (std::stod(m[2]) + std::stod(m[4])) / 2});
    }
    return v;
}

bool Exists(const std::string &cszPath) {
    struct stat sStat;
    return lstat(cszPath.c_str(), &sStat) == 0;
}

// The value of row i of the standard table.
std::string RowValue(int i) { return "v" + std::to_string(1000 + i); }

// Two pages as result pages build them: a full header with its page number, an options table and a
// text; then a full header, a standard table of ciRows rows running over pages and a graph with two
// curves, a legend and a fit line that begins below the plot.
void BuildModel(CReportModel &rModel) {
    CReportPageData &rSummary = *rModel.AddPage("Summary");
    CReportHeaderData *pHeader = rSummary.AddHeaderData();
    pHeader->SetSample(CStr("Sample:"), CStr("Quartz sand"));
    pHeader->SetPageNumber(1);
    CReportPrintTable cOptions(&rSummary, 10427, true);
    cOptions.SetLayoutBottom(pHeader);
    cOptions.AddSubHeading(10411);
    cOptions.GetOptionsTable().AddItem(CStr("Gas"), CStr("Helium"));
    CReportTextData *pText = rSummary.AddTextData();
    pText->SetTextData(CUnitsStr(CStr("Analysis complete")));
    pText->SetFrameRect(SRect(75, 0, 775, 20), false);

    CReportPageData &rData = *rModel.AddPage("Data");
    rData.AddHeaderData()->SetPageNumber(2);
    CReportStdTable cTable(&rData, CStr("Runs"), 1, 75, 775);
    cTable.SetTitle(0, CStr("Volume"));
    for (int i = 0; i < ciRows; ++i)
        cTable.AddItem(0, CStr(RowValue(i)));
    CReportGraphData *pGraph = rData.AddGraphData(nullptr, 75, 775);
    pGraph->SetTitle(CUnitsStr(CStr("Volume by run")));
    pGraph->AddAxis(CRSGraphAxisData::ceBottom, 1, CStr("Run"))->Setup(true, false, false, 0, 10);
    pGraph->AddAxis(CRSGraphAxisData::ceLeft, 2, CStr("Volume"))->Setup(true, false, false, 0, 10);
    for (const auto &[cszName, ulColor, dOffset] :
         {std::make_tuple("Run A", culCurveA, 1.0), std::make_tuple("Run B", culCurveB, 4.0)}) {
        CRSGraphCurveData *pCurve = pGraph->AddCurve(CStr(cszName), 1, 2, 0);
        for (int x = 0; x <= 10; ++x)
            pCurve->AppendData(x, dOffset + x * 0.4);
        pCurve->SetType(NRSGraphCurveData::ceCurve);
        pCurve->SetPenColor(ulColor);
    }
    pGraph->AddLegend(CRSGraphLegendData::ceBottom);
    pGraph->AddOverlayPolynomial(CNumPolynomialExtrap(CNumPolynomial(-4, 1.5)), 1, 2)
        ->SetPenColor(culFitLine);
}

// The printed pages of the model as the frame lays them out on a PDF surface.
uint32_t LaidOutPages(CReportModel &rModel) {
    CHaruDocument cDoc;
    CReportViewDeque aViews;
    for (CReportPageData *pPage : rModel) {
        aViews.push_back(std::make_shared<CReportPageView>(CReportPageView::ceFull));
        aViews.back()->LinkToBase(pPage);
        aViews.back()->OnBaseChanged(0);
    }
    struct SFrame : CPDFReports {
        using CPDFReports::CPDFReports;
        bool IsValid() override { return true; }
        void SaveToFile(const CStr &) override {}
        bool WarnHeaderCancel() override { return false; }
        std::shared_ptr<CReportDisplay> GetFirstPageDisplay() override { return nullptr; }
        std::shared_ptr<CReportDisplay> GetNextPageDisplay() override { return nullptr; }
        void LastPageComplete() override {}
    } cFrame(rModel);
    return cFrame.CalculateNumberOfPagesToPrint(
        aViews, std::make_shared<CReportDisplayHaru>(cDoc.Doc(), cDoc.Font()));
}

int PdfPages(const std::string &cszPdf) {
    const std::string szInfo = PdfTool({"/usr/bin/pdfinfo", cszPdf});
    std::smatch m;
    return std::regex_search(szInfo, m, std::regex("Pages: +([0-9]+)")) ? std::stoi(m[1]) : -1;
}

std::vector<std::string> HeaderTexts(CReportModel &rModel) {
    std::vector<std::string> v;
    for (CReportPageData *pPage : rModel)
        v.push_back(std::string(pPage->GetReportHeaderData()->GetPageNumberText()));
    return v;
}

struct PdfExport : ::testing::Test {
    void SetUp() override { CStr::InitStringTable(g_baselib_id_lookup); }
    void TearDown() override { CStr::InitStringTable({}); }

    CRenderPaths cPaths;
    CTempDir cDir;
};

TEST_F(PdfExport, AReportEndToEnd) {
    CReportModel cModel("Report");
    BuildModel(cModel);
    const std::vector<std::string> vHeaderTexts = HeaderTexts(cModel);
    const uint32_t uiPages = LaidOutPages(cModel);
    ASSERT_GE(uiPages, 4u); // the summary and the table over at least three pages
    const std::string szPdf = cDir.File("report.pdf");
    ASSERT_EQ(NRSSaveAs::ExportHaruPDF(cModel, CStr(szPdf)), CStr());
    EXPECT_EQ(HeaderTexts(cModel), vHeaderTexts);

    ASSERT_EQ(PdfPages(szPdf), int(uiPages));
    const std::string szSizes =
        PdfTool({"/usr/bin/pdfinfo", "-f", "1", "-l", std::to_string(uiPages), szPdf});
    for (uint32_t i = 1; i <= uiPages; ++i)
        EXPECT_THAT(szSizes, ::testing::ContainsRegex("Page +" + std::to_string(i) +
                                                      " size: +612 x 792 pts \\(letter\\)"));
    EXPECT_THAT(PdfTool({"/usr/bin/qpdf", "--check", szPdf}),
                ::testing::HasSubstr("No syntax or stream encoding errors"));
    EXPECT_THAT(PdfTool({"/usr/bin/pdffonts", szPdf}),
                ::testing::ContainsRegex("NotoSans-Regular +CID TrueType"));

    // Every page numbered; each row value once, in order, over the pages; the text item.
    std::string szAll;
    int iGraphPage = 0;
    for (uint32_t i = 1; i <= uiPages; ++i) {
        const std::string szPage =
            PdfTool({"/usr/bin/pdftotext", "-layout", "-x", "0", "-y", "0", "-W", "612", "-H", "792", "-f",
                     std::to_string(i), "-l", std::to_string(i), szPdf, "-"});
        EXPECT_THAT(szPage,
                    ::testing::HasSubstr("Page " + std::to_string(i) + " of " + std::to_string(uiPages)));
        if (szPage.find("Volume by run") != std::string::npos)
            iGraphPage = int(i);
        szAll += szPage;
    }
    EXPECT_THAT(szAll, ::testing::HasSubstr("Analysis complete"));
    EXPECT_THAT(szAll, ::testing::HasSubstr("Quartz sand"));
    size_t uiAt = 0;
    for (int i = 0; i < ciRows; ++i) {
        const size_t uiFound = szAll.find(RowValue(i), uiAt);
        ASSERT_NE(uiFound, std::string::npos) << RowValue(i) << " missing or out of order";
        EXPECT_EQ(szAll.find(RowValue(i), uiFound + 1), std::string::npos) << RowValue(i) << " twice";
        uiAt = uiFound;
    }

    // Both curves and the fit line drawn inside the plot: the rectangle from the axes' end labels
    // "0" and "10" (the horizontal axis's below the vertical one's).
    ASSERT_GT(iGraphPage, 0);
    const std::vector<SWord> vWords = Words(PdfText(szPdf, iGraphPage, true));
    const auto Label = [&](const char *cszText, bool fLowest) {
        const SWord *pFound = nullptr;
        for (const SWord &w : vWords)
            if (w.szText == cszText && (!pFound || (w.dYMid > pFound->dYMid) == fLowest))
                pFound = &w;
        return pFound ? *pFound : SWord{};
    };
    const double dLeft = Label("0", true).dXMid, dRight = Label("10", true).dXMid;
    const double dTop = Label("10", false).dYMid, dBottom = Label("0", false).dYMid;
    ASSERT_LT(dLeft + 100, dRight);
    ASSERT_LT(dTop + 100, dBottom);
    const CPixmap cPixels = RenderPdfPage(szPdf, iGraphPage);
    for (const COLORREF ulColor : {culCurveA, culCurveB, culFitLine}) {
        int iInside = 0;
        for (int y = int(dTop); y <= int(dBottom) + 1; ++y)
            for (int x = int(dLeft); x <= int(dRight) + 1; ++x)
                iInside += cPixels.At(x, y) == ulColor;
        EXPECT_GT(iInside, 50) << std::hex << ulColor;
    }
}

TEST_F(PdfExport, FailuresGiveATextAndNoFile) {
    CReportModel cModel("Report");
    BuildModel(cModel);
    const std::regex cHaruText("^HARU Error: error_no=[0-9A-F]{4}, detail_no=[0-9]+$");

    const CStr szMissingFolder = NRSSaveAs::ExportHaruPDF(cModel, CStr(cDir.File("missing/report.pdf")));
    EXPECT_TRUE(std::regex_match(std::string(szMissingFolder), cHaruText)) << szMissingFolder;

    {
        CTempPlatformPaths cNoFont;
        cNoFont.Change([&](SPlatformPaths &r) { r.szTextFontFile = cDir.File("missing.ttf"); });
        const std::string szPdf = cDir.File("nofont.pdf");
        CStr szError;
        EXPECT_NO_THROW(szError = NRSSaveAs::ExportHaruPDF(cModel, CStr(szPdf)));
        // The last libharu error: the save refuses the document that failed to load its font.
        EXPECT_EQ(szError, CStr("HARU Error: error_no=1025, detail_no=0"));
        EXPECT_FALSE(Exists(szPdf));
    }

    CReportModel cEmpty("Empty");
    const std::string szEmpty = cDir.File("empty.pdf");
    EXPECT_EQ(NRSSaveAs::ExportHaruPDF(cEmpty, CStr(szEmpty)),
              CStr("2520-  No data points available for reporting."));
    EXPECT_FALSE(Exists(szEmpty));

    EXPECT_EQ(NRSSaveAs::ExportHaruPDF(cModel, CStr("")), CStr("Unable to write file ()."));
    const std::string szNul = cDir.File("a") + std::string(1, '\0') + "b.pdf";
    EXPECT_EQ(NRSSaveAs::ExportHaruPDF(cModel, CStr(szNul)),
              CStr("Unable to write file (" + cDir.File("a") + ")."));
    EXPECT_FALSE(Exists(cDir.File("a")));
    EXPECT_EQ(HeaderTexts(cModel), (std::vector<std::string>{"Page 1", "Page 2"}));
}

// An item stored far down the page would make hundreds of thousands of printed pages: the export
// stops at its page limit with a text, and writes no file.
TEST_F(PdfExport, APageCountBeyondTheLimitIsRefused) {
    CReportModel cModel("Report");
    CReportTextData *pText = cModel.AddPage("Page")->AddTextData();
    pText->SetTextData(CUnitsStr(CStr("far")));
    pText->SetFrameRect(SRect(75, 20000000, 775, 20000020), false);
    EXPECT_GT(LaidOutPages(cModel), CSaveReportModelHaruPDF::cuiMaxPrintPages);
    const std::string szPdf = cDir.File("far.pdf");
    EXPECT_EQ(NRSSaveAs::ExportHaruPDF(cModel, CStr(szPdf)), CStr("Unable to write file (" + szPdf + ")."));
    EXPECT_FALSE(Exists(szPdf));
}

// The one embedded font's name without its subset tag, as pdffonts lists it.
std::string EmbeddedFont(const std::string &cszPdf) {
    const std::string szList = PdfTool({"/usr/bin/pdffonts", cszPdf});
    std::smatch m;
    return std::regex_search(szList, m, std::regex("\n[A-Z]{6}\\+([^ ]+) +CID TrueType +Identity-H +yes"))
               ? m[1].str()
               : "none in\n" + szList;
}

// The font by the C library locale's language and region: the CJK font file for Japanese, with or
// without an encoding, Noto Sans otherwise.
TEST_F(PdfExport, TheFontFollowsTheLocale) {
    CReportModel cModel("Report");
    cModel.AddPage("Page")->AddTextData()->SetTextData(CUnitsStr(CStr("text")));
    // libharu names a font by its PostScript name, which begins the file names of both fonts.
    const std::string szCjkFile = std::filesystem::path(BasePlatformPaths().szCJKFontFile).stem().string();
    const std::string szTextFile = std::filesystem::path(BasePlatformPaths().szTextFontFile).stem().string();
    for (const char *cszLocale : {"ja_JP", "ja_JP.utf8", "en_US"}) {
        SCOPED_TRACE(cszLocale);
        const CScopedLocale cLocale(cszLocale);
        ASSERT_TRUE(cLocale.Set());
        const std::string szPdf = cDir.File(std::string(cszLocale) + ".pdf");
        ASSERT_EQ(NRSSaveAs::ExportHaruPDF(cModel, CStr(szPdf)), CStr());
        EXPECT_STREQ(setlocale(LC_ALL, nullptr), cszLocale);
        const std::string szFont = EmbeddedFont(szPdf);
        const bool fCjk = cszLocale[0] == 'j';
        EXPECT_EQ((fCjk ? szCjkFile : szTextFile).rfind(szFont, 0), 0u) << szFont;
        EXPECT_EQ((fCjk ? szTextFile : szCjkFile).rfind(szFont, 0), std::string::npos) << szFont;
    }
}

using PdfPrint = PdfExport;

// Printing through real programs; the temporary folder is empty afterwards in every case.
TEST_F(PdfPrint, PrintCommands) {
    CReportModel cModel("Report");
    BuildModel(cModel);
    CReportModel cEmpty("Empty");
    CReportModel cTallHeader("Tall header");
    std::string szTallComment;
    for (int i = 0; i < 60; ++i)
        szTallComment += "line\n";
    cTallHeader.AddPage("Page")->AddHeaderData()->SetComment(CStr(szTallComment));
    const uint32_t uiPages = LaidOutPages(cModel);
    const std::string szCopy = cDir.File("copy of.pdf");
    const CStr cszFailed("2002-  Error printing PDF file for report.");
    struct SCase {
        const char *cszName;
        std::function<CStr()> fnPrint;
        CStr szWant;
        bool fCopied;
    };
    const std::vector<SCase> vCases = {
        {"dd, vector",
         [&] {
             return NRSSaveAs::PrintHaruPDF(cModel, "/bin/dd", {"of=" + szCopy, "status=none"});
         },
         CStr(), true},
        {"dd, text looked up in PATH",
         [&] { return NRSSaveAs::PrintHaruPDF(cModel, CStr("dd \"of=" + szCopy + "\" status=none")); },
         CStr(), true},
        {"false", [&] { return NRSSaveAs::PrintHaruPDF(cModel, CStr("/bin/false")); }, cszFailed, false},
        {"missing program", [&] { return NRSSaveAs::PrintHaruPDF(cModel, CStr("no-such-print-program -x")); },
         cszFailed, false},
        {"killed",
         [&] {
             return NRSSaveAs::PrintHaruPDF(cModel, "/bin/sh", {"-c", "kill -9 $$"});
         },
         cszFailed, false},
        {"empty", [&] { return NRSSaveAs::PrintHaruPDF(cModel, CStr("")); }, cszFailed, false},
        {"blanks", [&] { return NRSSaveAs::PrintHaruPDF(cModel, CStr("   ")); }, cszFailed, false},
        {"control character", [&] { return NRSSaveAs::PrintHaruPDF(cModel, CStr("/bin/dd\tof=" + szCopy)); },
         cszFailed, false},
        {"control character in an argument",
         [&] {
             return NRSSaveAs::PrintHaruPDF(cModel, "/bin/dd", {"of=" + szCopy, "status=none\n"});
         },
         cszFailed, false},
        {"relative program",
         [&] {
             return NRSSaveAs::PrintHaruPDF(cModel, "bin/dd", {"of=" + szCopy, "status=none"});
         },
         cszFailed, false},
        {"a folder", [&] { return NRSSaveAs::PrintHaruPDF(cModel, "/bin", {"of=" + szCopy}); }, cszFailed,
         false},
        {"no pages",
         [&] {
             return NRSSaveAs::PrintHaruPDF(cEmpty, "/bin/dd", {"of=" + szCopy, "status=none"});
         },
         CStr("2520-  No data points available for reporting."), false},
        {"a header without room for the body",
         [&] {
             return NRSSaveAs::PrintHaruPDF(cTallHeader, "/bin/dd", {"of=" + szCopy, "status=none"});
         },
         CStr("2001-  Error generating PDF file for report."), false},
    };
    for (const SCase &c : vCases) {
        SCOPED_TRACE(c.cszName);
        std::filesystem::remove(szCopy);
        EXPECT_EQ(c.fnPrint(), c.szWant);
        EXPECT_EQ(Exists(szCopy), c.fCopied);
        if (c.fCopied) {
            EXPECT_EQ(PdfPages(szCopy), int(uiPages));
        }
        EXPECT_THAT(cPaths.TempFiles(), ::testing::IsEmpty());
    }
}

// Without a temporary file there is nothing to print, and nothing is started.
TEST_F(PdfPrint, NoTemporaryFile) {
    CReportModel cModel("Report");
    BuildModel(cModel);
    cPaths.Change([&](SPlatformPaths &r) { r.szTempFolder = cDir.File("missing"); });
    const std::string szCopy = cDir.File("copy.pdf");
    EXPECT_EQ(NRSSaveAs::PrintHaruPDF(cModel, "/bin/dd", {"of=" + szCopy, "status=none"}),
              CStr("2002-  Error printing PDF file for report."));
    EXPECT_FALSE(Exists(szCopy));
}

// The print program gets the PDF on its standard input and no other descriptor of the host: not
// one the host left open across exec, nor the font file libharu holds.
TEST_F(PdfPrint, TheProgramInheritsNoOtherDescriptor) {
    CReportModel cModel("Report");
    BuildModel(cModel);
    const int fdHost = open("/dev/null", O_RDONLY);
    ASSERT_GE(fdHost, 3);
    const std::string szListing = cDir.File("descriptors");
    setenv("FD_LISTING_FILE", szListing.c_str(), 1);
    EXPECT_EQ(NRSSaveAs::PrintHaruPDF(cModel, FixturesDir() + "/fd-listing-python3",
                                      {"-I", "-c", "import sys; sys.stdin.buffer.read()"}),
              CStr());
    unsetenv("FD_LISTING_FILE");
    close(fdHost);
    ASSERT_TRUE(Exists(szListing));
    EXPECT_EQ(ReadFile(szListing), "");
}

} // namespace
