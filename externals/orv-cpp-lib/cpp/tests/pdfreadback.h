#pragma once
// PDF files read back by tools independent of libharu: qpdf for the structure and the content
// streams, poppler-utils for rendering, text, fonts and page sizes. Pages count from 1.

#include "report/colorref.h"
#include "runprogram.h"
#include "testsupport.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace NTest {

// The standard output of a PDF tool that must succeed.
inline std::string PdfTool(const std::vector<std::string> &vszArgv) {
    const SChildResult r = RunProgram(vszArgv);
    EXPECT_TRUE(r.fExited && r.iExitStatus == 0) << vszArgv[0] << " failed:\n" << r.szStderr;
    return r.szStdout;
}

// The content stream of a page as written, found through qpdf's QDF form, where a comment names
// each page's contents (not normalised: qpdf would end an open path). The QDF file is written
// beside the PDF file.
inline std::string PdfPageContent(const std::string &cszPdf, int iPage) {
    const std::string szQdf = cszPdf + ".qdf";
    PdfTool({"/usr/bin/qpdf", "--qdf", "--normalize-content=n", "--object-streams=disable", cszPdf, szQdf});
    const std::string szFile = ReadFile(szQdf);
    const size_t uiMark = szFile.find("%% Contents for page " + std::to_string(iPage) + "\n");
    const size_t uiStart = szFile.find("stream\n", uiMark);
    const size_t uiEnd = szFile.find("endstream", uiStart);
    if (uiMark == std::string::npos || uiStart == std::string::npos || uiEnd == std::string::npos) {
        ADD_FAILURE() << "no content stream for page " << iPage << " in " << szQdf;
        return "";
    }
    return szFile.substr(uiStart + 7, uiEnd - uiStart - 7);
}

// The lines of a content stream that end in the operator cszOp ("Tm", "RG", ...).
inline std::vector<std::string> OperatorLines(const std::string &cszContent, const std::string &cszOp) {
    std::vector<std::string> vsz;
    std::istringstream is(cszContent);
    for (std::string sz; std::getline(is, sz);)
        if (sz == cszOp || (sz.size() > cszOp.size() &&
                            sz.compare(sz.size() - cszOp.size() - 1, std::string::npos, " " + cszOp) == 0))
            vsz.push_back(sz);
    return vsz;
}

// A page rendered one pixel per point without smoothing.
class CPixmap {
public:
    int Width() const { return m_iWidth; }
    int Height() const { return m_iHeight; }
    // As a COLORREF, to compare with the colours drawn; white outside the page.
    COLORREF At(int x, int y) const {
        if (x < 0 || y < 0 || x >= m_iWidth || y >= m_iHeight)
            return RgbColor(255, 255, 255);
        const size_t ui = (size_t(y) * m_iWidth + x) * 3;
        return RgbColor(uint8_t(m_szData[ui]), uint8_t(m_szData[ui + 1]), uint8_t(m_szData[ui + 2]));
    }

    // pdftoppm's binary PPM: "P6", width, height, 255, one white space, the pixels.
    static CPixmap Read(const std::string &cszPpm) {
        CPixmap c;
        std::istringstream is(cszPpm);
        std::string szMagic;
        int iMax = 0;
        is >> szMagic >> c.m_iWidth >> c.m_iHeight >> iMax;
        const size_t uiStart = static_cast<size_t>(is.tellg()) + 1;
        EXPECT_EQ(szMagic, "P6");
        EXPECT_EQ(iMax, 255);
        if (szMagic != "P6" || cszPpm.size() < uiStart + size_t(c.m_iWidth) * c.m_iHeight * 3)
            c.m_iWidth = c.m_iHeight = 0;
        else
            c.m_szData = cszPpm.substr(uiStart);
        return c;
    }

private:
    int m_iWidth = 0;
    int m_iHeight = 0;
    std::string m_szData;
};

inline CPixmap RenderPdfPage(const std::string &cszPdf, int iPage) {
    const std::string szRoot = cszPdf + "-page" + std::to_string(iPage);
    const std::string szPage = std::to_string(iPage);
    PdfTool({"/usr/bin/pdftoppm", "-r", "72", "-aa", "no", "-aaVector", "no", "-f", szPage, "-l", szPage,
             "-singlefile", cszPdf, szRoot});
    return CPixmap::Read(ReadFile(szRoot + ".ppm"));
}

// The text of one page, or with -bbox its words with their boxes (as XHTML).
inline std::string PdfText(const std::string &cszPdf, int iPage, bool fBoxes = false) {
    const std::string szPage = std::to_string(iPage);
    std::vector<std::string> vszArgv = {"/usr/bin/pdftotext", "-f", szPage, "-l", szPage};
    if (fBoxes)
        vszArgv.push_back("-bbox");
    vszArgv.insert(vszArgv.end(), {cszPdf, "-"});
    return PdfTool(vszArgv);
}

// A word of pdftotext -bbox-layout: its text and its box, y down from the page's top.
struct SPdfWord {
    std::string szText;
    double dXMin = 0, dYMin = 0, dXMax = 0, dYMax = 0;
};

namespace NPdfReadBack {

// The words of an XHTML text of pdftotext -bbox-layout.
inline std::vector<SPdfWord> Words(const std::string &cszXhtml, size_t uiBegin, size_t uiEnd) {
    static const std::regex s_cWord("<word xMin=\"([-0-9.]+)\" yMin=\"([-0-9.]+)\" xMax=\"([-0-9.]+)\" "
                                    "yMax=\"([-0-9.]+)\">([^<]*)</word>");
    std::vector<SPdfWord> v;
    for (std::sregex_iterator it(cszXhtml.begin() + uiBegin, cszXhtml.begin() + uiEnd, s_cWord), end;
         it != end; ++it) {
        const std::smatch &m = *it;
        v.push_back({m[5], std::stod(m[1]), std::stod(m[2]), std::stod(m[3]), std::stod(m[4])});
    }
    return v;
}

} // namespace NPdfReadBack

// The words of one page in pdftotext's reading order.
inline std::vector<SPdfWord> PdfWords(const std::string &cszPdf, int iPage) {
    const std::string szPage = std::to_string(iPage);
    const std::string szXhtml =
        PdfTool({"/usr/bin/pdftotext", "-f", szPage, "-l", szPage, "-bbox-layout", cszPdf, "-"});
    return NPdfReadBack::Words(szXhtml, 0, szXhtml.size());
}

// The words of every page, page by page, read in one run of pdftotext.
inline std::vector<std::vector<SPdfWord>> PdfWordsByPage(const std::string &cszPdf) {
    const std::string szXhtml = PdfTool({"/usr/bin/pdftotext", "-bbox-layout", cszPdf, "-"});
    std::vector<std::vector<SPdfWord>> vPages;
    for (size_t uiPage = szXhtml.find("<page "); uiPage != std::string::npos;) {
        const size_t uiNext = szXhtml.find("<page ", uiPage + 1);
        vPages.push_back(
            NPdfReadBack::Words(szXhtml, uiPage, uiNext == std::string::npos ? szXhtml.size() : uiNext));
        uiPage = uiNext;
    }
    return vPages;
}

// The code points of a UTF-8 text (no check of its form).
inline std::vector<uint32_t> CodePoints(const std::string &csz) {
    std::vector<uint32_t> v;
    for (size_t i = 0; i < csz.size();) {
        const unsigned char uch = static_cast<unsigned char>(csz[i]);
        const size_t uiLen = uch < 0x80 ? 1 : uch < 0xE0 ? 2 : uch < 0xF0 ? 3 : 4;
        uint32_t uiChar = uiLen == 1 ? uch : uch & (0x7F >> uiLen);
        for (size_t k = 1; k < uiLen && i + k < csz.size(); ++k)
            uiChar = (uiChar << 6) | (static_cast<unsigned char>(csz[i + k]) & 0x3F);
        v.push_back(uiChar);
        i += uiLen;
    }
    return v;
}

// For each character shown on a page, the fonts (base font names without the subset tag) that
// show it. The PDF export's fonts take two-byte character codes equal to the characters, written
// as hex strings; the page's content stream is read in its QDF form, where each operator stands on
// a line of its own.
inline std::map<uint32_t, std::set<std::string>> CharacterFonts(const std::string &cszPdf, int iPage) {
    const std::string szContent = PdfPageContent(cszPdf, iPage);
    const std::string szQdf = ReadFile(cszPdf + ".qdf");
    // Resource names to objects, objects to base fonts; libharu names each font once, the same
    // in every page's resources.
    std::map<std::string, std::string> mapFonts;
    static const std::regex s_cResource("/(F[0-9]+) ([0-9]+) 0 R");
    for (std::sregex_iterator it(szQdf.begin(), szQdf.end(), s_cResource), end; it != end; ++it) {
        const std::smatch &m = *it;
        const size_t uiObject = szQdf.find("\n" + m[2].str() + " 0 obj\n");
        const size_t uiBase = szQdf.find("/BaseFont /", uiObject);
        if (uiObject == std::string::npos || uiBase == std::string::npos)
            continue;
        // "/BaseFont /ABCDEF+Name": the name after the subset tag.
        const size_t uiName = szQdf.find('+', uiBase) + 1;
        mapFonts[m[1]] = szQdf.substr(uiName, szQdf.find_first_of(" \n/>", uiName) - uiName);
    }
    std::map<uint32_t, std::set<std::string>> mapChars;
    std::string szFont;
    std::istringstream is(szContent);
    static const std::regex s_cTf("^/(F[0-9]+) [0-9.]+ Tf$"), s_cShow("^<([0-9a-fA-F]*)> (Tj|')$");
    for (std::string szLine; std::getline(is, szLine);) {
        std::smatch m;
        if (std::regex_match(szLine, m, s_cTf)) {
            szFont = mapFonts.count(m[1]) ? mapFonts[m[1]] : m[1].str();
        } else if (std::regex_match(szLine, m, s_cShow)) {
            const std::string szHex = m[1];
            for (size_t i = 0; i + 4 <= szHex.size(); i += 4)
                mapChars[static_cast<uint32_t>(std::stoul(szHex.substr(i, 4), nullptr, 16))].insert(szFont);
        }
    }
    return mapChars;
}

// How each embedded TrueType font (by its base name without the subset tag) draws the characters
// of cszText: "whole", "partial" (a part of the glyph left out of the font) or "none", as
// tests/fixtures/ttf_glyphs.py reads the font programs with fontTools. The fonts are taken from
// the document's QDF form, which PdfPageContent writes beside it.
inline std::map<std::string, std::map<uint32_t, std::string>> EmbeddedGlyphs(const std::string &cszPdf,
                                                                             const std::string &cszText) {
    PdfPageContent(cszPdf, 1);
    const std::string szQdf = cszPdf + ".qdf";
    const std::string szFile = ReadFile(szQdf);
    std::map<std::string, std::map<uint32_t, std::string>> mapFonts;
    static const std::regex s_cFontFile("/FontFile2 ([0-9]+) 0 R");
    for (std::sregex_iterator it(szFile.begin(), szFile.end(), s_cFontFile), end; it != end; ++it) {
        // The font descriptor holding the reference names the font.
        const size_t uiAt = static_cast<size_t>(it->position());
        const size_t uiName = szFile.find("/FontName /", szFile.rfind(" 0 obj", uiAt));
        if (uiName == std::string::npos || uiName > szFile.find("endobj", uiAt))
            continue;
        const size_t uiStart = szFile.find('+', uiName) + 1;
        const std::string szFont = szFile.substr(uiStart, szFile.find_first_of(" \n/>", uiStart) - uiStart);
        const std::string szTtf = cszPdf + "." + (*it)[1].str() + ".ttf";
        WriteFile(szTtf, PdfTool({"/usr/bin/qpdf", "--show-object=" + (*it)[1].str(),
                                  "--filtered-stream-data", szQdf}));
        std::istringstream is(PdfTool({Python3(), FixturesDir() + "/ttf_glyphs.py", szTtf, cszText}));
        for (std::string szCode, szState; is >> szCode >> szState;)
            mapFonts[szFont][static_cast<uint32_t>(std::stoul(szCode.substr(2), nullptr, 16))] = szState;
    }
    return mapFonts;
}

} // namespace NTest
