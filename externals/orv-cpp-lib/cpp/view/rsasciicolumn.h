#pragma once
// CASCIIColumn: one visible table column laid out for a plain text file: the column's cell texts,
// its header broken into several lines when the header is wider than the widest cell, and cells
// of one fixed width with blanks around the text. Widths are the columns the UTF-8 texts take in
// a fixed-width viewer (NUtf8::DisplayWidth: a character each, East Asian wide ones two), so that
// the columns line up whatever the texts' characters.
// CAsciiColumn is the same column for a wide-character stream; it cuts its header with
// NStr::Tokenize and widens every byte of a text to one wide character, so its widths are byte
// counts.

#include "base/cstr.h"

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <vector>

struct CTableColumnInfo;

// What both columns share: the layout and the header wrapping.
class CASCIIColumnBase {
public:
    // Where a cell's text stands between the margins.
    enum EAlign { ceAlignLeft = 0, ceAlignRight = 1, ceAlignCenter = 2 };

    // The text width and a margin on each side.
    uint32_t GetTotalWidth() const { return m_uiWidth + 2 * m_cuiMargin; }
    size_t GetNumHeaderLines() const { return m_vszHdr.size(); }
    size_t GetNumData() const { return m_vszItem.size(); }
    const std::vector<CStr> &GetHeaderLines() const { return m_vszHdr; }
    EAlign GetAlign() const { return m_ceAlign; }

protected:
    // A header cut into words at separators.
    using FnCutWords = std::vector<CStr> (*)(const CStr &);
    // The width a text takes in the column's output.
    using FnWidth = uint32_t (*)(const CStr &);
    // The column's data set must be there (the caller's check).
    CASCIIColumnBase(const CTableColumnInfo &cColumn, uint32_t uiMargin, FnCutWords fnCutWords,
                     FnWidth fnWidth);

    // Lead blanks, the text, trail blanks: GetTotalWidth() wide in all.
    struct SCell {
        const CStr &szText;
        uint32_t uiLead;
        uint32_t uiTrail;
    };
    // Empty for an index outside the lines or a text that does not fit between the margins. A
    // header line is centred; a data cell follows the alignment.
    std::optional<SCell> HeaderCell(size_t uiIndex) const;
    std::optional<SCell> DataCell(size_t uiIndex) const;

private:
    // Sets the words into lines no wider than about the data width uiData; the widest word and
    // the lines set widen the column.
    void WrapHeader(const std::vector<CStr> &cvszWords, uint32_t uiData);
    std::optional<SCell> Cell(const CStr &szText, uint32_t uiLead) const;

    std::vector<CStr> m_vszHdr;
    std::vector<CStr> m_vszItem;
    uint32_t m_uiWidth = 0;
    const uint32_t m_cuiMargin;
    const EAlign m_ceAlign;
    const FnWidth m_fnWidth;
};

class CASCIIColumn : public CASCIIColumnBase {
public:
    CASCIIColumn(const CTableColumnInfo &cColumn, uint32_t uiMargin);

    // Nothing for a cell that CASCIIColumnBase leaves empty.
    void WriteHeaderCell(std::ostream &os, size_t uiIndex) const;
    void WriteDataCell(std::ostream &os, size_t uiIndex) const;
    void WriteBlankCell(std::ostream &os) const;
};

class CAsciiColumn : public CASCIIColumnBase {
public:
    CAsciiColumn(CTableColumnInfo &rColumn, uint32_t uiMargin);

    void WriteHeaderCell(std::wostream &os, size_t uiIndex) const;
    void WriteDataCell(std::wostream &os, size_t uiIndex) const;
    void WriteBlankCell(std::wostream &os) const;
};
