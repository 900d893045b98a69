#pragma once
// NRSSaveAs::CRSXLSOutput: an XLSX workbook written by python3 with its xlsxwriter package. The
// worksheets and cells are gathered as one JSON document in a temporary file, made in the
// temporary folder and unlinked at once; Close hands that file as standard input to one fixed
// program (cszProgram) run as "python3 -I -c", which writes texts as text cells and numbers as
// number cells. No text of the report ever becomes program code, a formula or a link.

#include "base/cstr.h"

#include <cstdint>
#include <memory>

namespace NRSSaveAs {

class CRSXLSOutput {
public:
    // The workbook program (view/rsxls.py, compiled in).
    static const char *const cszProgram;

    // Makes the temporary file in BasePlatformPaths().szTempFolder; when it cannot be made, cells
    // are still counted and Close fails.
    explicit CRSXLSOutput(const CStr &szFileName);
    ~CRSXLSOutput();
    CRSXLSOutput(const CRSXLSOutput &) = delete;
    CRSXLSOutput &operator=(const CRSXLSOutput &) = delete;

    // Starts a new worksheet, named as SheetNameChars makes it; the cells that follow go to it.
    void UseNewWorksheet(const CStr &szName);
    const CStr &GetCurrentSheetName() const { return m_szCurrentSheetName; }

    // One cell each, at (row, col) plus the offsets; rows and columns count from 0. A double goes
    // to python3 in a text that reads back as the same double (the workbook keeps 16 significant
    // digits); a NaN or infinite one leaves the cell empty. A text is written exactly, its bytes
    // that are not UTF-8 as U+FFFD, cut after the 32,767 characters a cell holds. Every cell
    // counts for the largest row and column, an empty one too.
    void AddFloat(uint32_t uiRow, uint32_t uiCol, double dValue);
    void AddInt(uint32_t uiRow, uint32_t uiCol, int16_t iValue);
    void AddLabel(uint32_t uiRow, uint32_t uiCol, const CStr &szText);

    // Added to the row and column of the cells written after this.
    void SetOffset(uint32_t uiRow, uint32_t uiCol) {
        m_uiOffsetRow = uiRow;
        m_uiOffsetCol = uiCol;
    }
    uint32_t GetOffsetRow() const { return m_uiOffsetRow; }
    uint32_t GetOffsetCol() const { return m_uiOffsetCol; }
    // The largest row and column written so far, offsets included; 0 before any cell.
    uint32_t GetMaxRow() const { return m_uiMaxRow; }
    uint32_t GetMaxCol() const { return m_uiMaxCol; }

    // Runs the program (BasePlatformPaths().szPython3) on the document and waits for it. Empty
    // on success; otherwise base text 10384 "Unable to write file (%s)." with the workbook path:
    // no temporary file, a path that is not UTF-8, a cell before the first worksheet (python3 is
    // not started then), python3 that cannot be started, or ends other than with status 0.
    // Nothing is thrown. Once only: the document is gone afterwards.
    CStr Close();

private:
    class CDocument;

    // Counts the cell and gives its place with the offsets added.
    void Place(uint32_t &ruiRow, uint32_t &ruiCol);
    // The document, when the cell can be written to it; null (and the failure noted) otherwise.
    CDocument *CellDocument();

    CStr m_szFName;
    CStr m_szCurrentSheetName;
    uint32_t m_uiOffsetRow = 0;
    uint32_t m_uiOffsetCol = 0;
    uint32_t m_uiMaxRow = 0;
    uint32_t m_uiMaxCol = 0;
    bool m_fSheetStarted = false;
    bool m_fCellWithoutSheet = false;
    std::unique_ptr<CDocument> m_pDocument;
};

} // namespace NRSSaveAs
