/*
 * Turns a report model into a PDF through libharu and saves it to a named file or to a temporary
 * file the exporter owns. Construction creates the document and loads the fonts,
 * CPDFReports::GenerateFile runs the export with the page and save methods overridden here, and
 * the destructor frees the document and removes the temporary file. Errors end up in m_szError and
 * m_fValid; the catch blocks read nothing from haru_exception, so whoever throws it must have
 * recorded the error first.
 */
#include "view/rssavepdf.h"

#include "base/baseplatformpaths.h"
#include "base/filedesc.h"
#include "base/fmt.h"
#include "report/rsmatplotlib.h"

#include <clocale>
#include <cstdio>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

namespace {

constexpr unsigned int cuiIdsGenerateError = 10380;
constexpr unsigned int cuiIdsPrintError = 10381;
constexpr unsigned int cuiIdsUnableToWrite = 10384;
constexpr unsigned int cuiIdsNoData = 10410;
constexpr const char *cszEncoder = "UTF-8";

// Whether the C library locale is a Japanese, Korean or Chinese one; the locale stays as it is.
bool IsCJKLocale() {
    const char *pszName = setlocale(LC_ALL, nullptr);
    // Copied because the next setlocale call may overwrite the string the query returned.
    const std::string szName = pszName ? pszName : "";
    setlocale(LC_ALL, szName.c_str());
    return !CjkLocaleLanguage(szName.c_str()).empty();
}

} // namespace

// The handler gets this before the constructor has finished, which works because m_fValid and
// m_szError are declared, and so initialised, ahead of m_hPDF; keep that order.
CSaveReportModelHaruPDF::CSaveReportModelHaruPDF(CReportModel &cData, const CStr &cszFilename)
    : CPDFReports(cData), m_szFilename(cszFilename), m_hPDF(HPDF_New(OnHaruError, this)) {
    InitLib();
}

CSaveReportModelHaruPDF::CSaveReportModelHaruPDF(CReportModel &cData)
    : CPDFReports(cData), m_hPDF(HPDF_New(OnHaruError, this)), m_fToTempFile(true) {
    std::string szName = BasePlatformPaths().szTempFolder + "/orv-reportXXXXXX.pdf";
    // The 4 is the length of the suffix ".pdf"; the six X before it are replaced in szName itself,
    // so the file's name is taken from szName only afterwards.
    m_fdTemp = mkostemps(szName.data(), 4, O_CLOEXEC);
    if (m_fdTemp < 0) {
        SetError(CStr(Fmt(cuiIdsPrintError)));
        return;
    }
    m_szFilename = CStr(szName);
    // The destructor unlinks the names in this list; the other constructor adds none, so a named
    // output file stays.
    m_aszTmpName.push_back(m_szFilename);
    InitLib();
}

CSaveReportModelHaruPDF::~CSaveReportModelHaruPDF() {
    m_pLastPage.reset();
    for (const CStr &cszName : m_aszTmpName)
        unlink(cszName.GetStringPtr());
    if (m_fdTemp >= 0)
        close(m_fdTemp);
    if (m_hPDF)
        HPDF_Free(m_hPDF);
}

void CSaveReportModelHaruPDF::OnHaruError(HPDF_STATUS error_no, HPDF_STATUS detail_no, void *user_data) {
    char acText[64];
    // With 32-bit values the longest text is 21 + 8 + 12 + 10 = 51 characters plus the NUL, so 64
    // bytes hold it.
    snprintf(acText, sizeof acText, "HARU Error: error_no=%04X, detail_no=%u",
             static_cast<unsigned>(error_no), static_cast<unsigned>(detail_no));
    static_cast<CSaveReportModelHaruPDF *>(user_data)->SetError(CStr(acText));
}

// A later error replaces the text of an earlier one, and m_fValid does not return to true.
void CSaveReportModelHaruPDF::SetError(const CStr &cszError) {
    m_szError = cszError;
    m_fValid = false;
}

// libharu keeps an error in the document until it is reset, so one check also catches the failure
// of an earlier unchecked call.
void CSaveReportModelHaruPDF::CheckHaru() const {
    if (HPDF_GetError(m_hPDF) != HPDF_OK)
        throw haru_exception();
}

void CSaveReportModelHaruPDF::InitLib() {
    if (!m_hPDF) {
        SetError(CStr("error: cannot create PdfDoc object\n"));
        return;
    }
    HPDF_Font hMain = nullptr;
    const char *pszSecond = nullptr;
    try {
        HPDF_UseUTFEncodings(m_hPDF);
        CheckHaru();
        HPDF_SetCurrentEncoder(m_hPDF, cszEncoder);
        CheckHaru();
        const bool fCJK = IsCJKLocale();
        const std::string &cszMain =
            fCJK ? BasePlatformPaths().szCJKFontFile : BasePlatformPaths().szTextFontFile;
        const std::string &cszSecond =
            fCJK ? BasePlatformPaths().szTextFontFile : BasePlatformPaths().szCJKFontFile;
        const char *pszMain = HPDF_LoadTTFontFromFile(m_hPDF, cszMain.c_str(), HPDF_TRUE);
        CheckHaru();
        hMain = HPDF_GetFont(m_hPDF, pszMain, cszEncoder);
        CheckHaru();
        // Without the second font the characters the main one lacks print as its empty boxes.
        if (access(cszSecond.c_str(), R_OK) == 0)
            pszSecond = HPDF_LoadTTFontFromFile(m_hPDF, cszSecond.c_str(), HPDF_TRUE);
        CheckHaru();
    } catch (const haru_exception &) {
        // The handler recorded the error.
    }
    m_pFonts = std::make_shared<CHaruFonts>(m_hPDF, hMain, pszSecond ? pszSecond : "");
}

void CSaveReportModelHaruPDF::GenerateFile() {
    try {
        CPDFReports::GenerateFile(m_szFilename);
    } catch (const haru_exception &) {
        // The handler, or the check that threw, recorded the error.
    }
}

std::shared_ptr<CReportDisplay> CSaveReportModelHaruPDF::NewPage() {
    EndLastPage();
    // Counted before the test, so pages 1 to 5000 pass and the 5001st throws.
    if (++m_uiPages > cuiMaxPrintPages) {
        SetError(CStr(Fmt(cuiIdsUnableToWrite) % m_szFilename.GetStringPtr()));
        throw haru_exception();
    }
    m_pLastPage = std::make_shared<CReportDisplayHaru>(m_hPDF, m_pFonts);
    return m_pLastPage;
}

std::shared_ptr<CReportDisplay> CSaveReportModelHaruPDF::GetFirstPageDisplay() { return NewPage(); }

std::shared_ptr<CReportDisplay> CSaveReportModelHaruPDF::GetNextPageDisplay() { return NewPage(); }

void CSaveReportModelHaruPDF::LastPageComplete() { EndLastPage(); }

void CSaveReportModelHaruPDF::EndLastPage() {
    if (m_pLastPage)
        m_pLastPage->Stroke();
    m_pLastPage.reset();
}

CStr CSaveReportModelHaruPDF::NotSavedError() const {
    return CStr(Fmt(HeaderLeavesNoRoom() ? cuiIdsGenerateError : cuiIdsNoData));
}

void CSaveReportModelHaruPDF::SaveToFile(const CStr &szFileName) {
    if (!m_hPDF)
        return;
    try {
        if (!m_fToTempFile) {
            HPDF_SaveToFile(m_hPDF, szFileName.GetStringPtr());
            CheckHaru();
        } else if (m_fdTemp >= 0) {
            HPDF_SaveToStream(m_hPDF);
            CheckHaru();
            WriteToTempFile();
        }
        // Taken from m_fValid because WriteToTempFile reports a failed write through SetError
        // without throwing.
        m_fSaved = m_fValid;
    } catch (const haru_exception &) {
        // The handler recorded the error.
    }
}

void CSaveReportModelHaruPDF::WriteToTempFile() {
    HPDF_UINT32 uiLeft = HPDF_GetStreamSize(m_hPDF);
    CheckHaru();
    HPDF_ResetStream(m_hPDF);
    CheckHaru();
    HPDF_BYTE abBuf[65536];
    // In pieces of at most 65536 bytes: 150000 bytes go out as 65536, 65536 and 18928.
    while (uiLeft > 0) {
        HPDF_UINT32 uiSize = uiLeft < sizeof abBuf ? uiLeft : HPDF_UINT32(sizeof abBuf);
        HPDF_ReadFromStream(m_hPDF, abBuf, &uiSize);
        CheckHaru();
        // A read of zero bytes counts as a failure, since uiLeft would no longer shrink and the
        // loop would not end.
        if (uiSize == 0 || !WriteAll(m_fdTemp, abBuf, uiSize)) {
            SetError(CStr(Fmt(cuiIdsPrintError)));
            return;
        }
        uiLeft -= uiSize;
    }
}

CStr NRSSaveAs::ExportHaruPDF(CReportModel &cData, const CStr &cszFilename) {
    const std::string &cszName = cszFilename;
    // A C string ends at its first NUL, so a name of "a", NUL and "b" would otherwise write the
    // file "a".
    if (cszName.empty() || cszName.find('\0') != std::string::npos)
        return CStr(Fmt(cuiIdsUnableToWrite) % cszFilename.GetStringPtr());
    try {
        CSaveReportModelHaruPDF cExporter(cData, cszFilename);
        cExporter.GenerateFile();
        if (!cExporter.IsValid())
            return cExporter.GetErrorStr();
        return cExporter.IsSaved() ? CStr() : cExporter.NotSavedError();
    } catch (...) {
        // Drawing failed outside libharu (a text the views cannot take apart, memory).
        return CStr(Fmt(cuiIdsUnableToWrite) % cszFilename.GetStringPtr());
    }
}
