#pragma once
// A libharu document made the way the PDF export makes it: UTF-8 encodings with the "UTF-8"
// encoder, one TrueType font loaded from a file and embedded. Its error handler records libharu's
// numbers and returns, as every handler given to the drawing surface must.

#include "base/baseplatformpaths.h"

#include <gtest/gtest.h>
#include <hpdf.h>
#include <string>

namespace NTest {

class CHaruDocument {
public:
    // What the error handler saw: the last error's numbers and how many it was called.
    struct SErrors {
        HPDF_STATUS ulErrorNo = HPDF_OK;
        HPDF_STATUS ulDetailNo = 0;
        int iCalls = 0;
    };

    explicit CHaruDocument(const std::string &cszFontFile = BasePlatformPaths().szTextFontFile)
        : m_hPDF(HPDF_New(&CHaruDocument::OnError, &m_sErrors)) {
        HPDF_UseUTFEncodings(m_hPDF);
        HPDF_SetCurrentEncoder(m_hPDF, "UTF-8");
        const char *pszName = HPDF_LoadTTFontFromFile(m_hPDF, cszFontFile.c_str(), HPDF_TRUE);
        m_hFont = pszName ? HPDF_GetFont(m_hPDF, pszName, "UTF-8") : nullptr;
        EXPECT_NE(m_hFont, nullptr) << cszFontFile;
        EXPECT_EQ(m_sErrors.iCalls, 0);
    }
    ~CHaruDocument() { HPDF_Free(m_hPDF); }
    CHaruDocument(const CHaruDocument &) = delete;
    CHaruDocument &operator=(const CHaruDocument &) = delete;

    HPDF_Doc Doc() const { return m_hPDF; }
    HPDF_Font Font() const { return m_hFont; }
    const SErrors &Errors() const { return m_sErrors; }

    // Writes the document; true when libharu reported no error.
    bool Save(const std::string &cszPath) {
        return HPDF_SaveToFile(m_hPDF, cszPath.c_str()) == HPDF_OK && m_sErrors.iCalls == 0;
    }

private:
    static void OnError(HPDF_STATUS ulErrorNo, HPDF_STATUS ulDetailNo, void *pUser) {
        SErrors &rErrors = *static_cast<SErrors *>(pUser);
        rErrors.ulErrorNo = ulErrorNo;
        rErrors.ulDetailNo = ulDetailNo;
        ++rErrors.iCalls;
    }

    SErrors m_sErrors;
    HPDF_Doc m_hPDF;
    HPDF_Font m_hFont = nullptr;
};

} // namespace NTest
