#pragma once
// The PDF export of a report model through libharu, and printing a report by feeding such a PDF
// to a print command's standard input.
//
// CSaveReportModelHaruPDF owns the libharu document and its fonts (the main one chosen by the C
// library locale, the other platform font for the characters it lacks), hands out one PDF surface per printed
// page and saves the document, to a named file or to a temporary file of its own. libharu's error handler
// only records the error; the exporter checks its own libharu calls and throws haru_exception from its code,
// which it catches itself.

#include "base/cstr.h"
#include "report/rsreportmodel.h"
#include "view/rsdisplay.h"
#include "view/rsdisplayharu.h"
#include "view/rsharufonts.h"
#include "view/rspdfreports.h"

#include <cstdint>
#include <hpdf.h>
#include <memory>
#include <string>
#include <vector>

class CSaveReportModelHaruPDF : public CPDFReports {
public:
    using haru_exception = ::haru_exception;

    // More printed pages than this are refused: a stored frame far down the page would otherwise
    // make hundreds of thousands of them.
    static constexpr uint32_t cuiMaxPrintPages = 5000;

    // Output to the named file.
    CSaveReportModelHaruPDF(CReportModel &cData, const CStr &cszFilename);
    // Output to a new temporary file in the platform's temporary folder, written through its
    // descriptor and removed by the destructor. When it cannot be made the exporter is invalid
    // with text 10381.
    explicit CSaveReportModelHaruPDF(CReportModel &cData);
    ~CSaveReportModelHaruPDF() override;

    const char *GetFilename() const { return m_szFilename.GetStringPtr(); }
    const CStr &GetErrorStr() const { return m_szError; }
    // Whether a document was saved.
    bool IsSaved() const { return m_fSaved; }
    // Why a valid exporter saved nothing: 10380 when a page header leaves no room for the body,
    // else 10410 (no printed pages).
    CStr NotSavedError() const;
    // The temporary file's descriptor (close-on-exec), or -1.
    int GetTempDescriptor() const { return m_fdTemp; }

    // Makes and saves the document; stops at the first error.
    void GenerateFile();

    bool IsValid() override { return m_fValid; }
    // A document with an error is not written (libharu reports that too).
    void SaveToFile(const CStr &szFileName) override;
    // A tall page header never stops the export.
    bool WarnHeaderCancel() override { return false; }
    // A new page of the document each.
    std::shared_ptr<CReportDisplay> GetFirstPageDisplay() override;
    std::shared_ptr<CReportDisplay> GetNextPageDisplay() override;
    // Ends the last page's open path.
    void LastPageComplete() override;

    // libharu's error handler: records "HARU Error: error_no=%04X, detail_no=%u" and makes the
    // exporter (user_data) invalid; it returns.
    static void OnHaruError(HPDF_STATUS error_no, HPDF_STATUS detail_no, void *user_data);

private:
    // Encodings, the font of the locale and the second font.
    void InitLib();
    // Throws haru_exception when the document holds an error.
    void CheckHaru() const;
    void SetError(const CStr &cszError);
    std::shared_ptr<CReportDisplay> NewPage();
    // Ends the open path of the page drawn last.
    void EndLastPage();
    // The saved document written through the temporary file's descriptor.
    void WriteToTempFile();

    bool m_fValid = true;
    CStr m_szError;
    CStr m_szFilename;
    HPDF_Doc m_hPDF;
    std::shared_ptr<CHaruFonts> m_pFonts;
    std::vector<CStr> m_aszTmpName;
    const bool m_fToTempFile = false;
    int m_fdTemp = -1;
    bool m_fSaved = false;
    uint32_t m_uiPages = 0;
    std::shared_ptr<CReportDisplay> m_pLastPage;
};

namespace NRSSaveAs {

// The model as a PDF file. Empty on success; otherwise the error: a libharu error text, 10384
// "Unable to write file (%s)." for an empty name or one holding a NUL byte, 10410 for a model
// without printed pages, 10380 for a page header that leaves no room for its page's body (no file
// is written then). Never throws.
CStr ExportHaruPDF(CReportModel &cData, const CStr &cszFilename);
// Prints the model: its PDF on the standard input of cszProgram (an absolute path to an
// executable regular file; no PATH search, no shell) started with vszArguments, waited for. The
// program's output is the caller's. Empty when it exits with status 0; text 10381 when it fails,
// is killed or cannot be started, and (with no child started) when the program or an argument is
// empty where it must not be or holds a control character. 10410 without printed pages, 10380 for
// a header without room; a PDF error as ExportHaruPDF. The temporary PDF is gone on return. Never throws.
CStr PrintHaruPDF(CReportModel &cData, const std::string &cszProgram,
                  const std::vector<std::string> &vszArguments);
// The same with one command text: blanks separate the words, double quotes group (and are
// dropped); a first word without "/" is looked up in PATH.
CStr PrintHaruPDF(CReportModel &cData, const CStr &cszPrintCmd);

} // namespace NRSSaveAs
