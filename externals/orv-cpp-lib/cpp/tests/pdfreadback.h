#pragma once
// PDF files read back by tools independent of libharu: qpdf for the structure and the content
// streams, poppler-utils for rendering, text, fonts and page sizes. Pages count from 1.

#include "report/colorref.h"
#include "runprogram.h"

#include <gtest/gtest.h>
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

} // namespace NTest
