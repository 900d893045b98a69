/*
 * Streams a workbook's cells as JSON into a temporary file, then has a Python program read that
 * file on its standard input. UseNewWorksheet has to come before the first cell, and Close comes
 * last: it ends the document and runs the program. Failures on the way are not reported where they
 * happen; they surface as the message Close returns, which is empty on success.
 */
#include "view/rsxls.h"

#include "base/baseplatformpaths.h"
#include "base/fmt.h"
#include "base/utf8convert.h"
#include "view/rschildexec.h"
#include "view/rsxlssheetnames.h"

#include <boost/process/args.hpp>
#include <boost/process/child.hpp>
#include <boost/process/exe.hpp>
#include <boost/process/io.hpp>
#include <cmath>
#include <cstdio>
#include <exception>
#include <fcntl.h>
#include <rapidjson/filewritestream.h>
#include <rapidjson/writer.h>
#include <stdlib.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace bp = boost::process;

namespace NRSSaveAs {

// The JSON document {"path", "sheets": [{"name", "cells": [[row, col, value], ...]}, ...]},
// written as the cells come into a file that has no name: unlinked as soon as it is made.
class CRSXLSOutput::CDocument {
public:
    // Null when the file cannot be made.
    static std::unique_ptr<CDocument> Make(const std::string &szFolder, const std::string &szPath) {
        std::string szName = szFolder + "/orv-xlsxXXXXXX.json";
        // The 5 is the length of ".json", which tells mkostemps that the six X's stand before it.
        // O_CLOEXEC keeps the descriptor from being inherited by programs started meanwhile.
        const int fd = mkostemps(szName.data(), 5, O_CLOEXEC);
        if (fd < 0)
            return nullptr;
        unlink(szName.c_str());
        FILE *pFile = fdopen(fd, "w+");
        if (!pFile) {
            // A failed fdopen does not take over the descriptor, so it is closed here; after
            // success the FILE owns it.
            close(fd);
            return nullptr;
        }
        return std::unique_ptr<CDocument>(new CDocument(pFile, szPath));
    }
    // Closing also frees the file's disk space, since no name refers to it any more.
    ~CDocument() { fclose(m_pFile); }
    CDocument(const CDocument &) = delete;
    CDocument &operator=(const CDocument &) = delete;

    void NewSheet(const std::string &szName) {
        EndSheet();
        m_writer.StartObject();
        m_writer.Key("name");
        Text(szName);
        m_writer.Key("cells");
        m_writer.StartArray();
        m_fSheetOpen = true;
    }
    // Cells of the sheet begun last.
    void Number(uint32_t uiRow, uint32_t uiCol, double dValue) {
        OpenCell(uiRow, uiCol);
        m_writer.Double(dValue);
        m_writer.EndArray();
    }
    void Integer(uint32_t uiRow, uint32_t uiCol, int iValue) {
        OpenCell(uiRow, uiCol);
        m_writer.Int(iValue);
        m_writer.EndArray();
    }
    void Label(uint32_t uiRow, uint32_t uiCol, const std::string &cszText) {
        OpenCell(uiRow, uiCol);
        Text(cszText);
        m_writer.EndArray();
    }
    // Ends the document and rewinds the file for its reader; false when it could not be written.
    bool Finish() {
        EndSheet();
        m_writer.EndArray();
        m_writer.EndObject();
        // The order matters: the writer's buffer goes to the FILE, then the FILE's to the
        // descriptor, and only then is the offset set to 0. The child shares that offset and would
        // otherwise start reading at the end. ferror catches earlier failed writes, which the
        // rapidjson stream passes over.
        m_stream.Flush();
        return fflush(m_pFile) == 0 && !ferror(m_pFile) && lseek(fileno(m_pFile), 0, SEEK_SET) == 0;
    }
    FILE *File() const { return m_pFile; }

private:
    CDocument(FILE *pFile, const std::string &szPath)
        : m_pFile(pFile), m_vchBuffer(65536), m_stream(pFile, m_vchBuffer.data(), m_vchBuffer.size()),
          m_writer(m_stream) {
        m_writer.StartObject();
        m_writer.Key("path");
        Text(szPath);
        m_writer.Key("sheets");
        m_writer.StartArray();
    }
    void EndSheet() {
        if (!m_fSheetOpen)
            return;
        m_writer.EndArray();
        m_writer.EndObject();
        m_fSheetOpen = false;
    }
    void Text(const std::string &csz) {
        m_writer.String(csz.data(), static_cast<rapidjson::SizeType>(csz.size()));
    }
    // Opens the cell's array with its row and column.
    void OpenCell(uint32_t uiRow, uint32_t uiCol) {
        m_writer.StartArray();
        m_writer.Uint(uiRow);
        m_writer.Uint(uiCol);
    }

    FILE *m_pFile;
    // Members are initialised in this order: the stream points into the buffer and the writer
    // refers to the stream, so neither may move up.
    std::vector<char> m_vchBuffer;
    rapidjson::FileWriteStream m_stream;
    rapidjson::Writer<rapidjson::FileWriteStream> m_writer;
    bool m_fSheetOpen = false;
};

namespace {

// The longest text a cell holds, in characters.
constexpr size_t cuiCellCharacters = 32767;

// A UTF-8 text cut after its first uiCharacters characters.
std::string FirstCharacters(const std::string &csz, size_t uiCharacters) {
    // Bytes of the form 10xxxxxx continue a character and are not counted. For "aéb" and a limit
    // of 2, the cut falls at byte 3, where the third character starts, leaving "aé" whole.
    size_t uiCount = 0;
    for (size_t i = 0; i < csz.size(); ++i)
        if ((static_cast<unsigned char>(csz[i]) & 0xC0) != 0x80 && uiCount++ == uiCharacters)
            return csz.substr(0, i);
    return csz;
}

// Runs the workbook program with pInput as its standard input; true when it ended with status 0.
bool RunProgram(FILE *pInput) {
    try {
        // "-I" makes Python ignore its environment variables and the user's site directory; "-c"
        // passes the program as an argument, which leaves standard input free for the JSON.
        bp::child child(bp::exe = BasePlatformPaths().szPython3,
                        bp::args = std::vector<std::string>{"-I", "-c", CRSXLSOutput::cszProgram},
                        bp::std_in < pInput, StandardDescriptorsOnly());
        child.wait();
        // This is the raw wait status, so a program killed by a signal counts as failed too. A
        // launch that throws ends in the handler below.
        const int iStatus = child.native_exit_code();
        return WIFEXITED(iStatus) && WEXITSTATUS(iStatus) == 0;
    } catch (const std::exception &) {
        return false;
    }
}

} // namespace

CRSXLSOutput::CRSXLSOutput(const CStr &szFileName)
    : m_szFName(szFileName),
      m_pDocument(CDocument::Make(BasePlatformPaths().szTempFolder, NUtf8::ReplaceInvalid(szFileName))) {}

CRSXLSOutput::~CRSXLSOutput() = default;

void CRSXLSOutput::UseNewWorksheet(const CStr &szName) {
    m_szCurrentSheetName = SheetNameChars(szName);
    m_fSheetStarted = true;
    if (m_pDocument)
        m_pDocument->NewSheet(m_szCurrentSheetName);
}

// Changes the caller's row and column in place: with a row offset of 3, row 2 becomes 5. The
// maxima therefore hold shifted positions, and cells that are not written later still count.
void CRSXLSOutput::Place(uint32_t &ruiRow, uint32_t &ruiCol) {
    ruiRow += m_uiOffsetRow;
    ruiCol += m_uiOffsetCol;
    if (ruiRow > m_uiMaxRow)
        m_uiMaxRow = ruiRow;
    if (ruiCol > m_uiMaxCol)
        m_uiMaxCol = ruiCol;
}

// Null when no sheet has begun or there is no document. A cell before the first sheet is dropped
// and its flag is never reset here, so Close will fail.
CRSXLSOutput::CDocument *CRSXLSOutput::CellDocument() {
    if (!m_fSheetStarted)
        m_fCellWithoutSheet = true;
    return m_fSheetStarted ? m_pDocument.get() : nullptr;
}

void CRSXLSOutput::AddFloat(uint32_t uiRow, uint32_t uiCol, double dValue) {
    Place(uiRow, uiCol);
    CDocument *pDocument = CellDocument();
    // JSON has no NaN or infinity, so such a cell is left out and stays empty.
    if (pDocument && std::isfinite(dValue))
        pDocument->Number(uiRow, uiCol, dValue);
}

void CRSXLSOutput::AddInt(uint32_t uiRow, uint32_t uiCol, int16_t iValue) {
    Place(uiRow, uiCol);
    if (CDocument *pDocument = CellDocument())
        pDocument->Integer(uiRow, uiCol, iValue);
}

void CRSXLSOutput::AddLabel(uint32_t uiRow, uint32_t uiCol, const CStr &szText) {
    Place(uiRow, uiCol);
    if (CDocument *pDocument = CellDocument())
        pDocument->Label(uiRow, uiCol, FirstCharacters(NUtf8::ReplaceInvalid(szText), cuiCellCharacters));
}

CStr CRSXLSOutput::Close() {
    // Taking the document out of the member closes the file on return, after the program has
    // ended. A second Close finds none and returns the message.
    const std::unique_ptr<CDocument> pDocument = std::move(m_pDocument);
    // The JSON carries the path with invalid UTF-8 replaced. If that changed it, the program would
    // write to a different name, so this counts as failure.
    const bool fPathIsText = NUtf8::ReplaceInvalid(m_szFName) == static_cast<const std::string &>(m_szFName);
    if (pDocument && fPathIsText && !m_fCellWithoutSheet && pDocument->Finish() &&
        RunProgram(pDocument->File()))
        return CStr();
    return CStr(Fmt(10384) % m_szFName.GetStringPtr());
}

} // namespace NRSSaveAs
