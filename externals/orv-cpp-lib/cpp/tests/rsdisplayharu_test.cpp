// The PDF drawing surface: real libharu writing real PDF files, read back by qpdf (structure,
// content streams) and poppler-utils (pixels at 72 dpi without smoothing, text, fonts, page size).

#include "view/rsdisplayharu.h"
#include "view/rsharufonts.h"

#include "harudocument.h"
#include "pdfreadback.h"
#include "report/rsdefaults.h"
#include "temppaths.h"
#include "testsupport.h"

#include <cmath>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>

using namespace NTest;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

using EFontType = CReportDataItemBase::EFontType;
using ETextAlign = CReportDisplay::ETextAlign;

// Pages are rendered without smoothing, so the tests compare pixels with these colours for
// equality.
constexpr COLORREF culWhite = RgbColor(255, 255, 255);
constexpr COLORREF culBlack = RgbColor(0, 0, 0);
constexpr COLORREF culRed = RgbColor(255, 0, 0);
constexpr COLORREF culBlue = RgbColor(0, 0, 255);
constexpr COLORREF culGreen = RgbColor(0, 128, 0);

// Noto Sans: ascent 1069 and descent -293 per 1000 units (HPDF_Font_GetAscent/GetDescent).
// The nominal height of the default 13 pt text, (13.897 + 3.809) truncated.
constexpr int ciNominal13 = 17;

// Sets the height of one style font slot for a test and puts it back.
class CFontHeight {
public:
    // The reference goes into the style data shared by the whole program, so every surface sees
    // the new height until this object ends.
    CFontHeight(EFontType eType, uint32_t ulHeight)
        : m_rulHeight(NRSDefaults::SReportStyleData::Get().asFontData[eType].ulHeight), m_ulOld(m_rulHeight) {
        m_rulHeight = ulHeight;
    }
    // Runs on an exception too; without it a changed height would leak into the tests that follow.
    ~CFontHeight() { m_rulHeight = m_ulOld; }

private:
    // Must stay declared before m_ulOld: members are initialised in this order, and m_ulOld reads
    // through the reference.
    uint32_t &m_rulHeight;
    uint32_t m_ulOld;
};

// The numbers of a content stream line ("1 0 0 RG" gives 1, 0, 0).
std::vector<double> Numbers(const std::string &cszLine) {
    std::istringstream is(cszLine);
    std::vector<double> vd;
    // Ends at the first token that is no number, which is the operator at the end of the line.
    for (double d; is >> d;)
        vd.push_back(d);
    return vd;
}

// The value of an attribute of the first <word> element holding cszWord in pdftotext -bbox output.
double WordBox(const std::string &cszBoxes, const std::string &cszWord, const std::string &cszAttr) {
    std::smatch m;
    // The word goes into the pattern unescaped, so it must not hold characters with a meaning in
    // regular expressions.
    const std::regex re("<word ([^>]*)>" + cszWord + "</word>");
    if (!std::regex_search(cszBoxes, m, re)) {
        ADD_FAILURE() << cszWord << " not found in\n" << cszBoxes;
        // NaN compares false with everything, so an EXPECT_NEAR on the result fails as well.
        return NAN;
    }
    std::smatch mAttr;
    // A named copy, because the match keeps iterators into the searched string and would dangle on
    // a temporary.
    const std::string szAttrs = m[1];
    if (!std::regex_search(szAttrs, mAttr, std::regex(cszAttr + "=\"([-0-9.]+)\""))) {
        ADD_FAILURE() << cszAttr << " missing";
        return NAN;
    }
    return std::stod(mAttr[1]);
}

// Each test draws on pages of one document, saves it and reads the file back with outside tools.
// Pages are numbered by the order in which surfaces are created, so case i of a loop that makes
// one page per case is page i + 1.
class ReportDisplayHaru : public ::testing::Test {
protected:
    // Constructing a surface adds a page to the document. The page stays in the document when the
    // surface is destroyed.
    std::unique_ptr<CReportDisplayHaru> NewPage() {
        return std::make_unique<CReportDisplayHaru>(m_cDoc.Doc(), m_cDoc.Font());
    }
    // Saves the document; its path.
    std::string Save() {
        // The name is fixed, so a second Save in one test overwrites the first file.
        const std::string sz = m_cDir.File("surface.pdf");
        EXPECT_TRUE(m_cDoc.Save(sz)) << "libharu error " << std::hex << m_cDoc.Errors().ulErrorNo;
        return sz;
    }

    // The fonts: Debian's stand-ins.
    CTempPlatformPaths m_cPaths;
    // Members are built from top to bottom and destroyed in reverse, so the paths above are in
    // place before the document is made and outlast it.
    CTempDir m_cDir;
    CHaruDocument m_cDoc;
};

TEST_F(ReportDisplayHaru, IsALetterPageOf72PixelsPerInch) {
    auto pFirst = NewPage();
    auto pSecond = NewPage();
    // The first surface is asked after the second page was added, so its answers must not depend
    // on which page the document has current.
    for (CReportDisplayHaru *p : {pFirst.get(), pSecond.get()}) {
        EXPECT_EQ(p->GetPixelsPerInch(), CReportDisplay::TIntPair(72, 72));
        // 8.5 by 11 inches at 72 per inch, so one display pixel is one PDF point.
        EXPECT_EQ(p->GetPaperSize(), CReportDisplay::TIntPair(612, 792));
        EXPECT_EQ(p->PrintingResOrWndWidth(), 612);
        EXPECT_FALSE(p->IsRaster());
        EXPECT_FALSE(p->IsPrintingBW());
        EXPECT_EQ(p->GetBackgroundColor(), 0x00FFFFFFu);
        EXPECT_EQ(p->CalcFrameHeight(), 1);
        EXPECT_EQ(p->CalcCYEdge(), 1);
    }
    const std::string szInfo = PdfTool({"/usr/bin/pdfinfo", Save()});
    EXPECT_THAT(szInfo, HasSubstr("Pages:           2\n"));
    EXPECT_THAT(szInfo, HasSubstr("Page size:       612 x 792 pts (letter)\n"));
}

TEST_F(ReportDisplayHaru, FillRectCoversItsCornersInclusively) {
    struct SCase {
        SRect cRect;
        COLORREF ulColor;
    };
    // Corners count as part of the rectangle: 10 to 19 is 10 pixels wide, and equal corners give
    // one pixel, not an empty area.
    const SCase acCases[] = {
        {{10, 10, 19, 19}, culRed},      // the 10 x 10 square whose top edge lies at H - 10
        {{100, 200, 100, 200}, culBlue}, // one pixel
        {{300, 400, 309, 402}, culGreen},
    };
    auto pPage = NewPage();
    for (const SCase &c : acCases)
        pPage->FillRect(c.ulColor, c.cRect);
    const CPixmap cPixels = RenderPdfPage(Save(), 1);
    for (const SCase &c : acCases) {
        const SRect &r = c.cRect;
        SCOPED_TRACE(::testing::Message() << r.left << " " << r.top << " " << r.right << " " << r.bottom);
        // The four corners must be filled and their neighbours just outside white; together these
        // catch an edge that is off by one in either direction.
        for (const SPoint &pt : {SPoint(r.left, r.top), SPoint(r.right, r.top), SPoint(r.left, r.bottom),
                                 SPoint(r.right, r.bottom)})
            EXPECT_EQ(cPixels.At(pt.x, pt.y), c.ulColor) << pt.x << ", " << pt.y;
        for (const SPoint &pt : {SPoint(r.left - 1, r.top - 1), SPoint(r.right + 1, r.bottom + 1),
                                 SPoint(r.left - 1, r.bottom), SPoint(r.right + 1, r.top)})
            EXPECT_EQ(cPixels.At(pt.x, pt.y), culWhite) << pt.x << ", " << pt.y;
    }
}

TEST_F(ReportDisplayHaru, TextOutUsesTheDefaultFontWithNothingPushed) {
    auto pPage = NewPage();
    // No FontContext is open, so the font comes from the surface's own set-up.
    pPage->TextOut(100, 200, "Sample density");
    const std::string szPdf = Save();
    EXPECT_THAT(PdfText(szPdf, 1), HasSubstr("Sample density"));
    const std::string szContent = PdfPageContent(szPdf, 1);
    // ceText of the report style: 13 pt, not bold, black.
    EXPECT_EQ(OperatorLines(szContent, "Tf").back(), "/F1 13 Tf");
    EXPECT_EQ(OperatorLines(szContent, "Tr").back(), "0 Tr");
    EXPECT_EQ(OperatorLines(szContent, "rg").back(), "0 0 0 rg");
    EXPECT_EQ(OperatorLines(szContent, "RG").back(), "0 0 0 RG");
    // The top of the font's box lies |descent| above y; the text starts at x. pdftotext takes the
    // box from the embedded font's ascent: 200 - 3.809.
    const std::string szBoxes = PdfText(szPdf, 1, true);
    // The 3.809 below is the descent at 13 pt, 293 x 13 / 1000.
    EXPECT_NEAR(WordBox(szBoxes, "Sample", "xMin"), 100, 0.01);
    EXPECT_NEAR(WordBox(szBoxes, "Sample", "yMin"), 196.191, 0.01);
}

TEST_F(ReportDisplayHaru, TextOutTurnsTheTextByTheFontsOrientation) {
    struct SCase {
        int iOrientation;
        // The first four numbers of the text matrix, in the order in which the Tm operator takes
        // them.
        double a, b, c, d;
    };
    // (cos, sin, -sin, cos) of the angle in tenths of a degree.
    const SCase acCases[] = {{0, 1, 0, 0, 1}, {900, 0, 1, -1, 0}, {-900, 0, -1, 1, 0}, {1800, -1, 0, 0, -1}};
    // Each turn gets a page of its own, so that each content stream holds a single Tm line to look
    // for.
    for (const SCase &c : acCases) {
        auto pPage = NewPage();
        auto cFont = pPage->FontContext(CReportDataItemBase::ceText, culBlack, c.iOrientation);
        pPage->TextOut(300, 400, "Turned");
    }
    const std::string szPdf = Save();
    for (size_t i = 0; i < std::size(acCases); ++i) {
        const SCase &c = acCases[i];
        SCOPED_TRACE(c.iOrientation);
        const std::vector<std::string> vszTm = OperatorLines(PdfPageContent(szPdf, int(i) + 1), "Tm");
        ASSERT_EQ(vszTm.size(), 1u);
        const std::vector<double> vd = Numbers(vszTm[0]);
        ASSERT_EQ(vd.size(), 6u) << vszTm[0];
        // Compared with a tolerance, as the cosine of a quarter turn is not exactly 0 in floating
        // point.
        EXPECT_NEAR(vd[0], c.a, 1e-4);
        EXPECT_NEAR(vd[1], c.b, 1e-4);
        EXPECT_NEAR(vd[2], c.c, 1e-4);
        EXPECT_NEAR(vd[3], c.d, 1e-4);
        // The origin: x, and the page height - y - ascent (13.897).
        EXPECT_NEAR(vd[4], 300, 1e-3);
        // PDF counts y upwards from the bottom of the page, hence the subtraction: 378.103. The
        // origin is the same for every angle, so the text turns about its starting point on the
        // baseline.
        EXPECT_NEAR(vd[5], 792 - 400 - 13.897, 1e-3);
        EXPECT_THAT(PdfText(szPdf, int(i) + 1), HasSubstr("Turned"));
    }
}

TEST_F(ReportDisplayHaru, TextOutPaintsInTheFontsColour) {
    auto pPage = NewPage();
    {
        // The graph title is bold, which is drawn by filling and then stroking the letters. Both
        // colours must therefore be the font's, or the outlines would show in another one.
        auto cFont = pPage->FontContext(CReportDataItemBase::ceGraphTitle, culBlue);
        pPage->TextOut(100, 100, "HHHH");
    }
    const std::string szContent = PdfPageContent(Save(), 1);
    // Read after the font was popped: the pop writes no colour, so the last colour lines are still
    // those of the text.
    EXPECT_EQ(OperatorLines(szContent, "rg").back(), "0 0 1 rg");
    EXPECT_EQ(OperatorLines(szContent, "RG").back(), "0 0 1 RG");
    // Save has already written this file; only its path is needed again.
    const CPixmap cPixels = RenderPdfPage(m_cDir.File("surface.pdf"), 1);
    // Counts pixels in a window around the text: any colour but blue and white is wrong.
    int iBlue = 0, iOther = 0;
    for (int y = 90; y < 130; ++y)
        for (int x = 95; x < 160; ++x) {
            const COLORREF ul = cPixels.At(x, y);
            iBlue += ul == culBlue;
            iOther += ul != culBlue && ul != culWhite;
        }
    // Makes sure the window holds the text at all; on an empty window the count of other colours
    // would be 0 too.
    EXPECT_GT(iBlue, 50);
    EXPECT_EQ(iOther, 0);
}

TEST_F(ReportDisplayHaru, FontTypesTakeSizeAndBoldFromTheReportStyle) {
    // The ceText slot changed, so that a type beyond the slots shows it takes ceText, not ceNone.
    CFontHeight cText(CReportDataItemBase::ceText, 11);
    struct SCase {
        EFontType eType;
        const char *pszTf;
        const char *pszTr; // 0 fill, 2 fill then stroke (bold)
        int iNominal;      // (1069 + 293) x size / 1000, truncated
    };
    // Example for the last column: 1362 x 16 / 1000 = 21.79, so 21. The type 200 has no slot and
    // must give the same 11 pt as ceText.
    const SCase acCases[] = {
        {CReportDataItemBase::ceText, "/F1 11 Tf", "0 Tr", 14},
        {CReportDataItemBase::ceNone, "/F1 13 Tf", "0 Tr", 17},
        {CReportDataItemBase::ceTableTitle, "/F1 13 Tf", "2 Tr", 17},
        {CReportDataItemBase::ceGraphTitle, "/F1 16 Tf", "2 Tr", 21},
        {CReportDataItemBase::ceGraphAxisTitle, "/F1 14 Tf", "0 Tr", 19},
        {EFontType(200), "/F1 11 Tf", "0 Tr", 14},
    };
    auto pPage = NewPage();
    std::vector<int> viNominal;
    for (const SCase &c : acCases) {
        auto cFont = pPage->FontContext(c.eType);
        // Asked while the font is pushed, because the nominal height is that of the current font.
        viNominal.push_back(pPage->CalcTextNominalHeight());
    }
    // After the last pop the default font is current again.
    EXPECT_EQ(pPage->CalcTextNominalHeight(), 14);
    const std::string szContent = PdfPageContent(Save(), 1);
    const std::vector<std::string> vszTf = OperatorLines(szContent, "Tf");
    const std::vector<std::string> vszTr = OperatorLines(szContent, "Tr");
    // The constructor's set-up, then a push and a pop per case.
    ASSERT_EQ(vszTf.size(), 1 + 2 * std::size(acCases));
    ASSERT_EQ(vszTr.size(), vszTf.size());
    for (size_t i = 0; i < std::size(acCases); ++i) {
        SCOPED_TRACE(acCases[i].eType);
        EXPECT_EQ(vszTf[1 + 2 * i], acCases[i].pszTf);
        EXPECT_EQ(vszTr[1 + 2 * i], acCases[i].pszTr);
        EXPECT_EQ(vszTf[2 + 2 * i], "/F1 11 Tf");
        EXPECT_EQ(viNominal[i], acCases[i].iNominal);
    }
}

TEST_F(ReportDisplayHaru, FontFilesAreEmbeddedAndTheirTextsFoundAgain) {
    struct SCase {
        std::string szFontFile;
        const char *pszFontName;
        const char *pszText;
    };
    const SCase acCases[] = {
        {BasePlatformPaths().szTextFontFile, "NotoSans-Regular", "Sample volume"},
        {BasePlatformPaths().szCJKFontFile, "DroidSansFallback", "試料体積"},
    };
    for (const SCase &c : acCases) {
        SCOPED_TRACE(c.szFontFile);
        // A document of its own for each font file, as the font is given when the document is
        // made.
        CHaruDocument cDoc(c.szFontFile);
        {
            // The surface ends before the document is saved.
            CReportDisplayHaru cPage(cDoc.Doc(), cDoc.Font());
            cPage.TextOut(72, 72, c.pszText);
        }
        const std::string szPdf = m_cDir.File("font.pdf");
        ASSERT_TRUE(cDoc.Save(szPdf));
        // Finding the text again shows that the file maps its glyphs back to characters, not just
        // that it draws them.
        EXPECT_THAT(PdfText(szPdf, 1), HasSubstr(c.pszText));
        // name, type, encoding, then emb, sub, uni.
        EXPECT_THAT(
            PdfTool({"/usr/bin/pdffonts", szPdf}),
            ::testing::ContainsRegex(std::string(c.pszFontName) + " +CID TrueType +Identity-H +yes "));
    }
}

// With a second font, each run of characters is drawn with a font that has them: Latin letters
// with Noto Sans, CJK ideographs with Droid Sans Fallback, along the text's direction.
TEST_F(ReportDisplayHaru, RunsOfCharactersTakeAFontThatHasThem) {
    CHaruDocument cDoc;
    // HPDF_TRUE embeds the font. The call returns the font's name within the document, or null if
    // the file cannot be loaded.
    const char *pszSecond =
        HPDF_LoadTTFontFromFile(cDoc.Doc(), BasePlatformPaths().szCJKFontFile.c_str(), HPDF_TRUE);
    ASSERT_NE(pszSecond, nullptr);
    // One set of fonts serves both pages of the document.
    auto pFonts = std::make_shared<CHaruFonts>(cDoc.Doc(), cDoc.Font(), pszSecond);
    for (const int iOrientation : {0, 900}) {
        CReportDisplayHaru cPage(cDoc.Doc(), pFonts);
        auto cFont = cPage.FontContext(CReportDataItemBase::ceText, culBlack, iOrientation);
        // The literal is split because c and d are hexadecimal digits: written in one piece, the
        // escape before them would take them in.
        cPage.TextOut(100, 400,
                      "ab\xE8\xA9\xA6\xE6\x96\x99"
                      "cd");
        cPage.DrawTextWithBreak("\xE8\xA9\xA6\xE6\x96\x99 volume", CReportDisplay::ceTextAlignLeft,
                                SRect(300, 100, 500, 120));
        // One font's width: "試料" as wide as two ideographs of Droid Sans Fallback.
        EXPECT_EQ(cPage.CalcTextExtent("\xE8\xA9\xA6\xE6\x96\x99").first, 26);
    }
    const std::string szPdf = m_cDir.File("fonts.pdf");
    ASSERT_TRUE(cDoc.Save(szPdf));
    for (int iPage : {1, 2}) {
        SCOPED_TRACE(iPage);
        const std::map<uint32_t, std::set<std::string>> cFonts = CharacterFonts(szPdf, iPage);
        // at() throws for a character not found on the page, so a lost character fails the test as
        // well as one in the wrong font.
        for (const uint32_t uiChar : {'a', 'b', 'c', 'd', 'v', 'o', 'l', 'u', 'm', 'e'})
            EXPECT_EQ(cFonts.at(uiChar), std::set<std::string>{"NotoSans-Regular"}) << char(uiChar);
        for (const uint32_t uiChar : {0x8A66u, 0x6599u})
            EXPECT_EQ(cFonts.at(uiChar), std::set<std::string>{"DroidSansFallback"}) << uiChar;
    }
    EXPECT_THAT(PdfText(szPdf, 1), HasSubstr("ab\xE8\xA9\xA6\xE6\x96\x99"
                                             "cd"));
    // Turned by 90 degrees, the runs follow each other upwards on one vertical.
    const std::vector<SPdfWord> vTurned = PdfWords(szPdf, 2);
    // Start values beyond any position on the page, so that the first word replaces both.
    double dXMin = 1e9, dXMax = 0;
    // Keeps the words of the TextOut at x 100 and leaves out those of the DrawTextWithBreak at x
    // 300.
    for (const SPdfWord &w : vTurned)
        if (w.dXMin < 200) {
            dXMin = std::min(dXMin, w.dXMin);
            dXMax = std::max(dXMax, w.dXMax);
        }
    // The two ideographs alone are 26 points wide, so runs that went on sideways could not stay
    // within 20.
    EXPECT_LT(dXMax - dXMin, 20);
}

// Needs no page: the edges come from numbers alone. Left alignment moves the right edge, right
// alignment the left one, and centring moves both by half the missing width rounded up, so 21
// gives 11 on each side: 89 and 131.
TEST(ReportDisplayHaruText, WideningMovesTheEdgesByTheAlignment) {
    struct SCase {
        ETextAlign eAlign;
        int iLeft, iRight, iTextWidth;
        int iWideLeft, iWideRight;
    };
    // A 40 point text needs 41 points; the rectangle has 20: 21 more.
    const SCase acCases[] = {
        {CReportDisplay::ceTextAlignCenter, 100, 120, 40, 89, 131},
        {CReportDisplay::ceTextAlignLeft, 100, 120, 40, 100, 141},
        {CReportDisplay::ceTextAlignRight, 100, 120, 40, 79, 120},
        // Room enough: unchanged.
        {CReportDisplay::ceTextAlignCenter, 100, 141, 40, 100, 141},
        {CReportDisplay::ceTextAlignRight, 100, 200, 40, 100, 200},
        // The width counts however the edges lie.
        {CReportDisplay::ceTextAlignLeft, 120, 100, 40, 120, 121},
        // Near the left edge the left edge goes negative, it does not wrap.
        {CReportDisplay::ceTextAlignRight, 5, 25, 40, -16, 25},
        // An alignment from a stored page that is none of the three aligns left.
        {ETextAlign(7), 100, 120, 40, 100, 141},
    };
    for (const SCase &c : acCases) {
        SCOPED_TRACE(::testing::Message() << c.eAlign << " " << c.iLeft << " " << c.iRight);
        EXPECT_EQ(CReportDisplayHaru::WidenTextEdges(c.eAlign, c.iLeft, c.iRight, c.iTextWidth),
                  std::make_pair(c.iWideLeft, c.iWideRight));
    }
}

TEST_F(ReportDisplayHaru, DrawTextPlacesTheTextInItsWidenedRectangle) {
    struct SCase {
        ETextAlign eAlign;
        const char *pszWord;
        // Where the word's box must start or end (pdftotext -bbox).
        const char *pszAttr;
        double dAt;
    };
    const SCase acCases[] = {
        {CReportDisplay::ceTextAlignLeft, "Leftward", "xMin", 300},
        {CReportDisplay::ceTextAlignRight, "Rightward", "xMax", 320},
    };
    auto pPage = NewPage();
    int iTop = 100;
    for (const SCase &c : acCases) {
        // The rectangles are 20 wide, so a word above 40 surely needs widening; with a shorter one
        // the checks below could pass without it.
        ASSERT_GT(pPage->CalcTextExtent(c.pszWord).first, 40);
        pPage->DrawText(c.pszWord, c.eAlign, SRect(300, iTop, 320, iTop + 20));
        // Steps down so that the words do not overlap in the read-back.
        iTop += 50;
    }
    // A centred text grows to both sides, so it is the middle of its box that must stay at 310,
    // the middle of 300 and 320.
    pPage->DrawText("Centred", CReportDisplay::ceTextAlignCenter, SRect(300, iTop, 320, iTop + 20));
    // In the top font's colour, whatever a TextOut before left.
    {
        auto cFont = pPage->FontContext(CReportDataItemBase::ceText, culRed);
        pPage->TextOut(100, 600, "Red");
    }
    {
        auto cFont = pPage->FontContext(CReportDataItemBase::ceText, culBlue);
        pPage->DrawText("Blue", CReportDisplay::ceTextAlignLeft, SRect(300, 650, 400, 670));
    }
    // With no font pushed this must be black again, although the text before it was blue.
    pPage->DrawText("Black", CReportDisplay::ceTextAlignLeft, SRect(300, 700, 400, 720));
    const std::string szPdf = Save();
    const std::string szBoxes = PdfText(szPdf, 1, true);
    for (const SCase &c : acCases)
        EXPECT_NEAR(WordBox(szBoxes, c.pszWord, c.pszAttr), c.dAt, 0.5) << c.pszWord;
    EXPECT_NEAR((WordBox(szBoxes, "Centred", "xMin") + WordBox(szBoxes, "Centred", "xMax")) / 2, 310, 0.5);
    const std::vector<std::string> vszFill = OperatorLines(PdfPageContent(szPdf, 1), "rg");
    ASSERT_GE(vszFill.size(), 3u);
    // Only the last three fill colours are compared: those of the red, blue and black text, in
    // drawing order.
    EXPECT_EQ(std::vector<std::string>(vszFill.end() - 3, vszFill.end()),
              (std::vector<std::string>{"1 0 0 rg", "0 0 1 rg", "0 0 0 rg"}));
}

TEST_F(ReportDisplayHaru, DrawTextCalcHeightCountsTheLinesItDraws) {
    // "aaaa" is 29.17 points wide, "aaaa aaaa " fits 62 points, "a" 7.29; a word wider than the
    // column is cut between two characters, at least one a line.
    struct SCase {
        const char *pszText;
        int iWidth;
        int iLines;
    };
    // A leading line break gives an empty first line, while breaks in a row and the spaces after
    // them count as one break. The empty text has no line and so no height.
    const SCase acCases[] = {
        {"", 100, 0},
        {"aaaa aaaa aaaa aaaa aaaa aaaa", 70, 3},
        {"aaaa aaaa aaaa aaaa aaaa aaaa", 1000, 1},
        {"\nabc", 100, 2},
        {"aaaa\r\n\n   aaaa", 100, 2},
        // Six characters of 7.29 points in 50.
        {"aaaaaaaaaaaaaaaaaaaa", 50, 4},
        {"bb aaaaaaaaaaaaaaaaaaaa", 50, 5},
        // Widths below one point take a character a line.
        {"aaaa aaaa", 0, 8},
        {"aaaa aaaa", -5, 8},
    };
    for (const SCase &c : acCases) {
        SCOPED_TRACE(c.pszText);
        auto pPage = NewPage();
        // Drawing and measuring must agree on the height, or a layout made with the measured one
        // would not fit what is drawn later.
        EXPECT_EQ(pPage->DrawTextCalcHeight(c.pszText, CReportDisplay::ceTextAlignLeft, 72, 72, c.iWidth),
                  c.iLines * ciNominal13);
        EXPECT_EQ(pPage->CalcTextHeight(c.pszText, CReportDisplay::ceTextAlignLeft, c.iWidth),
                  c.iLines * ciNominal13);
    }
    const std::string szPdf = Save();
    // The empty text: a text object with nothing in it; measuring draws nothing.
    EXPECT_EQ(PdfPageContent(szPdf, 1), "/F1 13 Tf\n0 Tr\n0 TL\n0 Ts\nBT\nET\n");
    EXPECT_EQ(PdfText(szPdf, 2), "aaaa aaaa\naaaa aaaa\naaaa aaaa\n\n\f");
    // Page 6 is the case at index 5: 50 / 7.29 gives six letters a line, so 20 letters split into
    // 6, 6, 6 and 2.
    EXPECT_EQ(PdfText(szPdf, 6), "aaaaaa\naaaaaa\naaaaaa\naa\n\n\f");
    // The long word starts on a new line after the short one and only then is cut.
    EXPECT_EQ(PdfText(szPdf, 7), "bb\naaaaaa\naaaaaa\naaaaaa\naa\n\n\f");
}

// Every text in its column: a word wider than its column is cut between characters, never inside
// a UTF-8 sequence, and each line stays within the column's width, aligned in it.
TEST_F(ReportDisplayHaru, LongWordsStayWithinTheirColumn) {
    // The three umlauts take two bytes each, so a cut made by counting bytes could split one.
    const std::string szWord = "Schwefelhexafluorid-Kalibrierung-\xC3\xA4\xC3\xB6\xC3\xBC-Probe";
    auto pPage = NewPage();
    int iTop = 100;
    for (const ETextAlign eAlign : {CReportDisplay::ceTextAlignLeft, CReportDisplay::ceTextAlignCenter,
                                    CReportDisplay::ceTextAlignRight}) {
        // The returned height places the next block below this one, with a gap of 20.
        iTop += pPage->DrawTextCalcHeight(szWord, eAlign, 200, iTop, 60) + 20;
    }
    const std::string szPdf = Save();
    std::string szLeft;
    const std::vector<SPdfWord> vWords = PdfWords(szPdf, 1);
    ASSERT_FALSE(vWords.empty());
    for (const SPdfWord &w : vWords) {
        // The column runs from 200 to 260, and all three alignments must keep every piece inside
        // it.
        EXPECT_GE(w.dXMin, 200 - 0.01) << w.szText;
        EXPECT_LE(w.dXMax, 260 + 0.01) << w.szText;
        // Words starting above y 200 are those of the first block; their pieces are joined in
        // reading order.
        if (w.dYMin < 200)
            szLeft += w.szText;
    }
    // The first block, left-aligned, reads as the word.
    EXPECT_EQ(szLeft, szWord);
}

TEST_F(ReportDisplayHaru, DrawTextWithBreakBreaksAtTheRectanglesWidth) {
    auto pPage = NewPage();
    // Width 70 + 1 points; the bottom does not cut the text.
    pPage->DrawTextWithBreak("aaaa aaaa aaaa aaaa aaaa aaaa", CReportDisplay::ceTextAlignLeft,
                             SRect(72, 72, 142, 80));
    EXPECT_EQ(PdfText(Save(), 1), "aaaa aaaa\naaaa aaaa\naaaa aaaa\n\n\f");
}

TEST_F(ReportDisplayHaru, PolygonsAndEllipsesFillWithTheBrushAndOutlineWithThePen) {
    const SPoint aTriangle[] = {{100, 100}, {200, 100}, {150, 200}};
    struct SCase {
        const char *pszName;
        bool fEllipse;
        bool fNullBrush;
        SPoint ptOutline, ptInside;
    };
    // The first point lies on the outline and the second well within the shape, clear of the pen.
    const SCase acCases[] = {
        {"triangle", false, false, {150, 100}, {150, 130}},
        {"outlined triangle", false, true, {150, 100}, {150, 130}},
        // Centre (350, 130), radii 50 and 30: the top at y 100.
        {"ellipse", true, false, {350, 100}, {350, 130}},
        {"outlined ellipse", true, true, {350, 100}, {350, 130}},
    };
    for (const SCase &c : acCases) {
        auto pPage = NewPage();
        // Three points wide, so the pixel on the edge is covered even if the outline is placed
        // half a pixel off.
        auto cPen = pPage->PenContext(0, 3, culRed);
        auto cBrush = c.fNullBrush ? pPage->NullBrushContext() : pPage->BrushContext(culBlue);
        if (c.fEllipse)
            pPage->Ellipse(300, 100, 400, 160);
        else
            pPage->Polygon(aTriangle, 3);
    }
    const std::string szPdf = Save();
    for (size_t i = 0; i < std::size(acCases); ++i) {
        const SCase &c = acCases[i];
        SCOPED_TRACE(c.pszName);
        const CPixmap cPixels = RenderPdfPage(szPdf, int(i) + 1);
        EXPECT_EQ(cPixels.At(c.ptOutline.x, c.ptOutline.y), culRed);
        EXPECT_EQ(cPixels.At(c.ptInside.x, c.ptInside.y), c.fNullBrush ? culWhite : culBlue);
        // The state the colours were set in is restored.
        const std::string szContent = PdfPageContent(szPdf, int(i) + 1);
        // One save and one restore per shape, so the brush colour does not reach what is drawn
        // next.
        EXPECT_EQ(OperatorLines(szContent, "q").size(), 1u);
        EXPECT_EQ(OperatorLines(szContent, "Q").size(), 1u);
        // S strokes the path only, B fills and strokes it.
        EXPECT_EQ(OperatorLines(szContent, c.fNullBrush ? "S" : "B").size(), 1u);
    }
}

TEST_F(ReportDisplayHaru, PolygonsOfFewerThanTwoPointsDrawNothing) {
    const SPoint aPoint[] = {{100, 100}};
    // A page with nothing drawn on it gives the set-up lines that every page begins with.
    auto pBlank = NewPage();
    auto pPage = NewPage();
    auto cPen = pPage->PenContext(0, 1, culRed);
    // An open path before the calls shows that a polygon which draws nothing does not end it
    // either.
    pPage->MoveTo(10, 10);
    pPage->Polygon(aPoint, 1);
    pPage->Polygon(aPoint, 0);
    // A null pointer is refused whatever the count says, and a negative count is treated like 0.
    pPage->Polygon(nullptr, 3);
    pPage->Polygon(aPoint, -1);
    const std::string szPdf = Save();
    // Only the move: the path stays open, and libharu ends it unpainted when it writes the page.
    EXPECT_EQ(PdfPageContent(szPdf, 2), PdfPageContent(szPdf, 1) + "1 0 0 RG\n10 782 m\nn\n");
}

TEST_F(ReportDisplayHaru, RectanglesClipsAndBackgroundsLeaveTheContentUnchanged) {
    auto pPlain = NewPage();
    pPlain->FillRect(culRed, SRect(10, 10, 19, 19));
    auto pPage = NewPage();
    // The second page has many more calls than the first but must have the same content: the
    // background settings, Rectangle and the clip region write nothing, and the clip to 15 does
    // not cut the fill, which reaches 19.
    pPage->SetBkModeOpaque();
    pPage->SetBkColor(culBlue);
    pPage->Rectangle(5, 5, 50, 50);
    {
        auto cClip = pPage->ClipRgnContext(0, 0, 15, 15);
        pPage->FillRect(culRed, SRect(10, 10, 19, 19));
        pPage->Rectangle(5, 5, 50, 50);
    }
    pPage->SetBkModeTransparent();
    const std::string szPdf = Save();
    EXPECT_EQ(PdfPageContent(szPdf, 2), PdfPageContent(szPdf, 1));
}

// Sequences that libharu refuses inside a path: each on its own page of one document.
TEST_F(ReportDisplayHaru, PathsEndBeforeOperatorsThatNeedNoPath) {
    struct SCase {
        const char *pszName;
        // Draws one case on its own page; the points below are then read from that page's pixels.
        std::function<void(CReportDisplayHaru &)> fcnDraw;
        std::vector<std::pair<SPoint, COLORREF>> vExpected;
    };
    const SCase acCases[] = {
        {"a second move before the line",
         [](CReportDisplayHaru &r) {
             auto cPen = r.PenContext(0, 1, culRed);
             r.MoveTo(50, 100);
             // Replaces the first move, so the line starts at x 60 and the pixel at x 55 stays
             // white.
             r.MoveTo(60, 100);
             r.LineTo(200, 100);
             r.Stroke();
             r.TextOut(50, 300, "after the line");
         },
         {{{100, 100}, culRed}, {{55, 100}, culWhite}}},
        {"a lone move, then text and a filled rectangle",
         [](CReportDisplayHaru &r) {
             auto cPen = r.PenContext(0, 1, culRed);
             r.MoveTo(50, 100);
             // Text is not allowed while a path is open, so the path must be ended first. It has
             // no line, so nothing is painted at its start.
             r.TextOut(50, 300, "after the move");
             r.FillRect(culBlue, SRect(10, 10, 19, 19));
         },
         {{{15, 15}, culBlue}, {{50, 100}, culWhite}}},
        {"text between the line and its stroke",
         [](CReportDisplayHaru &r) {
             auto cPen = r.PenContext(0, 1, culRed);
             r.MoveTo(50, 100);
             r.LineTo(200, 100);
             // Ends the path before its Stroke call, so the line has to be painted at this point
             // or it would be lost.
             r.TextOut(50, 300, "inside the path");
             r.Stroke();
         },
         {{{100, 100}, culRed}}},
        {"a pen change with a path open",
         [](CReportDisplayHaru &r) {
             auto cRed = r.PenContext(0, 1, culRed);
             r.MoveTo(50, 100);
             r.LineTo(200, 100);
             // PDF paints a whole path in the colour set when it is stroked. The red line must
             // therefore be painted before the pen changes, or it would come out blue.
             auto cBlue = r.PenContext(0, 1, culBlue);
             r.MoveTo(50, 150);
             r.LineTo(200, 150);
             r.Stroke();
         },
         {{{100, 100}, culRed}, {{100, 150}, culBlue}}},
        {"a font pushed with a path open",
         [](CReportDisplayHaru &r) {
             auto cPen = r.PenContext(0, 1, culRed);
             r.MoveTo(50, 100);
             r.LineTo(200, 100);
             auto cFont = r.FontContext(CReportDataItemBase::ceGraphTitle, culGreen);
             // Goes on from (200, 100), where the path stood before the font was pushed, and in
             // the pen's red, not the font's green.
             r.LineTo(200, 200);
             r.Stroke();
         },
         {{{100, 100}, culRed}, {{200, 150}, culRed}}},
        {"shapes with a path open",
         [](CReportDisplayHaru &r) {
             const SPoint aSquare[] = {{300, 300}, {320, 300}, {320, 320}, {300, 320}};
             auto cPen = r.PenContext(0, 1, culRed);
             auto cBrush = r.BrushContext(culBlue);
             r.MoveTo(50, 100);
             r.LineTo(200, 100);
             r.Polygon(aSquare, 4);
             // The polygon has moved libharu's own position, so the line must resume from the
             // remembered point (200, 100).
             r.LineTo(200, 200);
             // Measuring lays text out too.
             r.CalcTextHeight("measured", CReportDisplay::ceTextAlignLeft, 100);
             r.Ellipse(400, 300, 440, 340);
             r.Stroke();
         },
         {{{100, 100}, culRed}, {{200, 150}, culRed}, {{310, 310}, culBlue}, {{420, 320}, culBlue}}},
        {"a line with no path open starts where the last one ended",
         [](CReportDisplayHaru &r) {
             auto cPen = r.PenContext(0, 1, culRed);
             r.MoveTo(50, 100);
             r.LineTo(200, 100);
             r.Stroke();
             // A stroke with no path open must do nothing; libharu would refuse it.
             r.Stroke();
             auto cBlue = r.PenContext(0, 1, culBlue);
             // No MoveTo comes before it: the start is (200, 100), the end of the stroked line,
             // and the colour is that of the new pen.
             r.LineTo(200, 200);
             r.Stroke();
         },
         {{{100, 100}, culRed}, {{200, 150}, culBlue}}},
    };
    for (const SCase &c : acCases) {
        SCOPED_TRACE(c.pszName);
        auto pPage = NewPage();
        c.fcnDraw(*pPage);
        // Checked after each case, so that a refused call is reported under the name of the case
        // that made it.
        EXPECT_EQ(m_cDoc.Errors().iCalls, 0);
    }
    const std::string szPdf = Save();
    const SChildResult r = RunProgram({"/usr/bin/qpdf", "--check", szPdf});
    EXPECT_TRUE(r.fExited && r.iExitStatus == 0) << r.szStdout << r.szStderr;
    EXPECT_THAT(r.szStdout, HasSubstr("No syntax or stream encoding errors found"));
    // A second loop, because the pages can only be rendered once the whole document is saved.
    for (size_t i = 0; i < std::size(acCases); ++i) {
        SCOPED_TRACE(acCases[i].pszName);
        const CPixmap cPixels = RenderPdfPage(szPdf, int(i) + 1);
        for (const auto &[pt, ulColor] : acCases[i].vExpected)
            EXPECT_EQ(cPixels.At(pt.x, pt.y), ulColor) << pt.x << ", " << pt.y;
    }
}

TEST_F(ReportDisplayHaru, ASecondMoveWithTheSamePenContinuesThePath) {
    auto pPage = NewPage();
    auto cPen = pPage->PenContext(0, 1, culRed);
    pPage->MoveTo(50, 100);
    pPage->LineTo(200, 100);
    // Only the colour is the same; style and width differ. The content below has no second RG and
    // no width or dash operator, so the path stays open and one S paints both lines.
    auto cSame = pPage->PenContext(2, 5, culRed);
    pPage->MoveTo(50, 150);
    pPage->LineTo(200, 150);
    pPage->Stroke();
    EXPECT_EQ(PdfPageContent(Save(), 1),
              "/F1 13 Tf\n0 Tr\n1 0 0 RG\n50 692 m\n200 692 l\n50 642 m\n200 642 l\nS\n");
}

// Texts and frames of stored pages can be anything: they still make a sound file.
TEST_F(ReportDisplayHaru, BrokenTextsAndFarCoordinatesStillMakeASoundFile) {
    // Bytes that are not UTF-8, sequences cut short, and texts of nothing but line breaks or
    // spaces.
    const char *apszTexts[] = {"\xff\xfe", "abc\xc3", "\xe6\x97", "\r\r\r", "   "};
    // Each value with its opposite end.
    const std::pair<int, int> aFarEnds[] = {
        {INT32_MIN, INT32_MAX}, {-(1 << 29), 1 << 29}, {1 << 29, -(1 << 29)}, {INT32_MAX, INT32_MIN}};
    auto pPage = NewPage();
    for (const char *psz : apszTexts) {
        pPage->TextOut(72, 72, psz);
        pPage->DrawText(psz, CReportDisplay::ceTextAlignCenter, SRect(72, 100, 80, 120));
        // Even these texts must count as at least one line, unlike the empty text.
        EXPECT_GE(pPage->DrawTextCalcHeight(psz, CReportDisplay::ceTextAlignRight, 72, 150, 50), ciNominal13);
    }
    const SPoint aFar[] = {{INT32_MIN, INT32_MIN}, {INT32_MAX, INT32_MIN}, {INT32_MAX, INT32_MAX}};
    // The first value serves as position, width and font angle, the second as the opposite edge,
    // so each pair also gives rectangles with swapped or very distant edges.
    for (const auto &[i, j] : aFarEnds) {
        SCOPED_TRACE(i);
        auto cPen = pPage->PenContext(0, 1, culRed);
        auto cFont = pPage->FontContext(CReportDataItemBase::ceText, culBlack, i);
        pPage->TextOut(i, i, "far");
        pPage->DrawText("far", CReportDisplay::ceTextAlignRight, SRect(i, i, j, j));
        pPage->DrawTextWithBreak("far away", CReportDisplay::ceTextAlignLeft, SRect(i, i, j, i));
        pPage->CalcTextHeight("far away", CReportDisplay::ceTextAlignLeft, i);
        pPage->MoveTo(i, j);
        pPage->LineTo(j, i);
        pPage->Ellipse(i, i, j, j);
        pPage->Polygon(aFar, 3);
        pPage->FillRect(culBlue, SRect(i, i, j, j));
    }
    pPage->Stroke();
    // No call was refused by libharu, so the coordinates were brought into its limits before they
    // reached it.
    EXPECT_EQ(m_cDoc.Errors().iCalls, 0);
    const SChildResult r = RunProgram({"/usr/bin/qpdf", "--check", Save()});
    EXPECT_TRUE(r.fExited && r.iExitStatus == 0) << r.szStdout << r.szStderr;
}

// libharu failures: the document's handler records them and returns; the surface throws.
TEST_F(ReportDisplayHaru, LibharuFailuresEndTheOperationWithHaruException) {
    // Each case gets a fresh document, since an error stays with the document it happened in.
    struct SCase {
        const char *pszName;
        std::function<void(CHaruDocument &)> fcnFail;
        HPDF_STATUS ulErrorNo, ulDetailNo;
    };
    const SCase acCases[] = {
        {"a surface without a font",
         [](CHaruDocument &rDoc) { CReportDisplayHaru cPage(rDoc.Doc(), nullptr); }, HPDF_PAGE_INVALID_FONT,
         0},
        {"a style font of no size",
         [](CHaruDocument &rDoc) {
             CReportDisplayHaru cPage(rDoc.Doc(), rDoc.Font());
             // Set after the page exists, so the constructor succeeds and it is the push of this
             // font that fails.
             CFontHeight cNoSize(CReportDataItemBase::ceGraphTitle, 0);
             auto cFont = cPage.FontContext(CReportDataItemBase::ceGraphTitle);
         },
         HPDF_PAGE_INVALID_FONT_SIZE, 0},
        {"graphics states nested to libharu's limit",
         [](CHaruDocument &rDoc) {
             CReportDisplayHaru cPage(rDoc.Doc(), rDoc.Font());
             const HPDF_Page hPage = HPDF_GetCurrentPage(rDoc.Doc());
             // Uses up every graphics state, so that the save which FillRect makes for itself is
             // the one that fails.
             while (HPDF_Page_GetGStateDepth(hPage) < HPDF_LIMIT_MAX_GSTATE)
                 HPDF_Page_GSave(hPage);
             // libharu frees only the current state of a page.
             struct SRestoreAll {
                 HPDF_Doc hPDF;
                 HPDF_Page hPage;
                 ~SRestoreAll() {
                     // Clears the pending error before the restores. The handler's record keeps
                     // it, and that is what the test compares afterwards.
                     HPDF_ResetError(hPDF);
                     // Stops at 1, the state the page began with, which has no save to undo.
                     while (HPDF_Page_GetGStateDepth(hPage) > 1)
                         HPDF_Page_GRestore(hPage);
                 }
             } sRestore{rDoc.Doc(), hPage};
             try {
                 // FillRect could not save a state, so it must not restore one on its way out
                 // either; the depth is checked in the handler below.
                 cPage.FillRect(culRed, SRect(10, 10, 19, 19));
             } catch (const haru_exception &) {
                 // No state of someone else's is restored.
                 EXPECT_EQ(HPDF_Page_GetGStateDepth(hPage), HPDF_UINT(HPDF_LIMIT_MAX_GSTATE));
                 // Passed on, so that the EXPECT_THROW around the case still sees it.
                 throw;
             }
         },
         HPDF_EXCEED_GSTATE_LIMIT, 0},
    };
    for (const SCase &c : acCases) {
        SCOPED_TRACE(c.pszName);
        CHaruDocument cDoc;
        EXPECT_THROW(c.fcnFail(cDoc), haru_exception);
        EXPECT_EQ(cDoc.Errors().ulErrorNo, c.ulErrorNo);
        EXPECT_EQ(cDoc.Errors().ulDetailNo, c.ulDetailNo);
        // One call of the handler: the surface stops at the first failure instead of running into
        // more.
        EXPECT_EQ(cDoc.Errors().iCalls, 1);
    }
}

TEST_F(ReportDisplayHaru, AFailedFontPopThrowsAtTheNextOperation) {
    auto pPage = NewPage();
    {
        // The pop makes ceText current again, now of no size: recorded, not thrown.
        CFontHeight cNoSize(CReportDataItemBase::ceText, 0);
        // The push works, as the graph title has a size. The pop runs in a destructor, which must
        // not throw, so the failure can only be recorded.
        EXPECT_NO_THROW({ auto cFont = pPage->FontContext(CReportDataItemBase::ceGraphTitle); });
    }
    // The style height is restored by now, but the error stays with the document, and the
    // operations below depend on it.
    ASSERT_EQ(m_cDoc.Errors().iCalls, 1);
    EXPECT_EQ(m_cDoc.Errors().ulErrorNo, HPDF_STATUS(HPDF_PAGE_INVALID_FONT_SIZE));
    // From now on every operation that would call libharu throws without calling it, so the
    // first error stays the recorded one.
    const std::function<void(CReportDisplayHaru &)> afcnOperations[] = {
        [](CReportDisplayHaru &r) { r.TextOut(10, 10, "x"); },
        [](CReportDisplayHaru &r) { r.DrawText("x", CReportDisplay::ceTextAlignLeft, SRect(0, 0, 10, 10)); },
        [](CReportDisplayHaru &r) { r.CalcTextExtent("x"); },
        [](CReportDisplayHaru &r) { r.CalcTextHeight("x", CReportDisplay::ceTextAlignLeft, 10); },
        [](CReportDisplayHaru &r) { r.MoveTo(10, 10); },
        [](CReportDisplayHaru &r) { r.FillRect(culRed, SRect(0, 0, 10, 10)); },
        [](CReportDisplayHaru &r) { r.Ellipse(0, 0, 10, 10); },
        [](CReportDisplayHaru &r) { r.GetPaperSize(); },
        [&](CReportDisplayHaru &) { CReportDisplayHaru cNext(m_cDoc.Doc(), m_cDoc.Font()); },
    };
    for (const auto &fcn : afcnOperations)
        EXPECT_THROW(fcn(*pPage), haru_exception);
    // Still one call after nine failed operations.
    EXPECT_EQ(m_cDoc.Errors().iCalls, 1);
    EXPECT_EQ(m_cDoc.Errors().ulErrorNo, HPDF_STATUS(HPDF_PAGE_INVALID_FONT_SIZE));
}

} // namespace
