#include "view/rsasciicolumn.h"

#include "base/utf8convert.h"
#include "report/rstablecolumn.h"

#include <algorithm>
#include <ostream>
#include <stdexcept>
#include <string>

namespace {

// Where a header may be broken.
const char cszSeparators[] = " .,\n\b\t\r";

uint32_t Bytes(const CStr &sz) { return static_cast<uint32_t>(sz.GetLength()); }

uint32_t Columns(const CStr &sz) { return static_cast<uint32_t>(NUtf8::DisplayWidth(sz)); }

CASCIIColumnBase::EAlign AlignOf(CTableColumnInfo::EAlign eAlign) {
    switch (eAlign) {
    case CTableColumnInfo::ceAlignRight:
        return CASCIIColumnBase::ceAlignRight;
    case CTableColumnInfo::ceAlignCenter:
        return CASCIIColumnBase::ceAlignCenter;
    default:
        return CASCIIColumnBase::ceAlignLeft;
    }
}

// The words between runs of separators; the separators are dropped, and so are empty words.
std::vector<CStr> CutAtSeparators(const CStr &sz) {
    std::vector<CStr> v;
    const std::string &csz = sz;
    size_t uiStart = csz.find_first_not_of(cszSeparators);
    while (uiStart != std::string::npos) {
        const size_t uiEnd = csz.find_first_of(cszSeparators, uiStart);
        v.emplace_back(csz.substr(uiStart, uiEnd - uiStart));
        uiStart = csz.find_first_not_of(cszSeparators, uiEnd);
    }
    return v;
}

// The wide column's words: empty ones where the header begins or ends with separators. A header
// that is no UTF-8 text stays one word, and so one line.
std::vector<CStr> TokenizeAtSeparators(const CStr &sz) {
    try {
        return NStr::Tokenize(sz, CStr(cszSeparators));
    } catch (const std::range_error &) {
        return {sz};
    }
}

// (1 / a) T in single precision, truncated; 0 where that is no number of 32 bits (a of 0, which
// only empty words give).
uint32_t SpanAllowance(uint32_t uiAverage, uint32_t uiTotal) {
    if (uiAverage == 0)
        return 0;
    const float flSpan = (1.0f / static_cast<float>(uiAverage)) * static_cast<float>(uiTotal);
    return flSpan < 4294967296.0f ? static_cast<uint32_t>(flSpan) : 0;
}

// Blanks are written from one constant run, so no cell makes a text of its own for them.
template <typename TChar> void PutBlanks(std::basic_ostream<TChar> &os, uint32_t uiCount) {
    static constexpr size_t cuiRun = 64;
    static constexpr TChar acBlanks[cuiRun] = {
        ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
        ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
        ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
        ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
    while (uiCount > 0) {
        const uint32_t uiPart = std::min<uint32_t>(uiCount, cuiRun);
        os.write(acBlanks, uiPart);
        uiCount -= uiPart;
    }
}

void PutText(std::ostream &os, const CStr &sz) { os.write(sz.GetStringPtr(), sz.GetLength()); }

// Each byte becomes the wide character of the same value.
void PutText(std::wostream &os, const CStr &sz) {
    const std::string &csz = sz;
    std::wstring wsz(csz.size(), L' ');
    std::transform(csz.begin(), csz.end(), wsz.begin(),
                   [](char ch) { return static_cast<wchar_t>(static_cast<unsigned char>(ch)); });
    os.write(wsz.data(), static_cast<std::streamsize>(wsz.size()));
}

template <typename TChar, typename TCell> void PutCell(std::basic_ostream<TChar> &os, const TCell &cCell) {
    if (!cCell)
        return;
    PutBlanks(os, cCell->uiLead);
    PutText(os, cCell->szText);
    PutBlanks(os, cCell->uiTrail);
}

} // namespace

CASCIIColumnBase::CASCIIColumnBase(const CTableColumnInfo &cColumn, uint32_t uiMargin, FnCutWords fnCutWords,
                                   FnWidth fnWidth)
    : m_cuiMargin(uiMargin), m_ceAlign(AlignOf(cColumn.m_eAlign)), m_fnWidth(fnWidth) {
    const CStr szHeader = cColumn.HeaderString(true);
    m_vszHdr.push_back(szHeader);
    const size_t uiRows = cColumn.GetItemCount();
    m_vszItem.reserve(uiRows);
    for (size_t i = 0; i < uiRows; ++i) {
        m_vszItem.push_back(cColumn.GetItemString(i));
        m_uiWidth = std::max(m_uiWidth, m_fnWidth(m_vszItem.back()));
    }
    const uint32_t uiData = m_uiWidth;
    if (m_fnWidth(szHeader) <= uiData)
        return;
    const std::vector<CStr> vszWords = fnCutWords(szHeader);
    if (vszWords.size() <= 1)
        m_uiWidth = m_fnWidth(szHeader);
    else
        WrapHeader(vszWords, uiData);
}

// The steps keep the unsigned 32-bit arithmetic of the stored layouts, quirks included (the
// limit compared with a word index plus widths, the total of all words compared with one line),
// so that a header breaks as it always did.
void CASCIIColumnBase::WrapHeader(const std::vector<CStr> &cvszWords, uint32_t uiData) {
    const uint32_t uiWords = static_cast<uint32_t>(cvszWords.size());
    std::vector<uint32_t> vuiLen(uiWords);
    uint32_t uiTotal = 0;
    uint32_t uiLongest = 0;
    for (uint32_t i = 0; i < uiWords; ++i) {
        vuiLen[i] = m_fnWidth(cvszWords[i]);
        uiTotal += vuiLen[i];
        uiLongest = std::max(uiLongest, vuiLen[i]);
    }
    m_vszHdr.clear();
    uint32_t p = 0;
    for (;;) {
        const uint32_t uiAverage = uiTotal / (uiWords - p);
        m_uiWidth = std::max(m_uiWidth, uiLongest);
        const uint32_t uiLimit = std::min(uiData + SpanAllowance(uiAverage, uiTotal), m_uiWidth);
        uint32_t uiAcc = vuiLen[p];
        uint32_t uiNext = 0;
        bool fCounted = false; // the blanks of the line are in uiAcc already
        if (uiLimit <= p + vuiLen[p]) {
            uiNext = p + 1;
        } else {
            uint32_t uiLast = uiWords - 1;
            for (uint32_t j = p + 1; j < uiWords; ++j) {
                uiAcc += vuiLen[j];
                if (uiLimit <= j + uiAcc) {
                    uiLast = j;
                    break;
                }
            }
            if (uiLimit <= uiAcc && p < uiLast) {
                uiAcc -= vuiLen[uiLast];
                uiNext = uiLast;
            } else if (uiLast == p || uiLast + 1 >= uiWords) {
                uiNext = uiLast + 1;
            } else {
                uiAcc += uiLast - p - 1;
                if (uiTotal - uiAcc == 1) {
                    uiAcc += vuiLen[uiLast + 1] + 1;
                    uiNext = uiLast + 1;
                } else {
                    uiNext = uiLast;
                }
                fCounted = true;
            }
        }
        if (!fCounted) {
            uiAcc += uiNext - p - 1;
            if (uiTotal - uiAcc == 1 && uiNext + 1 < uiWords) {
                uiAcc += vuiLen[uiNext + 1] + 1;
                ++uiNext;
            }
        }
        CStr szLine = cvszWords[p];
        for (uint32_t k = p + 1; k < uiNext; ++k)
            szLine += " " + cvszWords[k];
        // The count can fall short of the line where empty words were joined, and a header cell
        // wider than its column would be left out of the table.
        m_uiWidth = std::max({m_uiWidth, uiAcc, m_fnWidth(szLine)});
        m_vszHdr.push_back(szLine);
        if (uiNext >= uiWords)
            return;
        p = uiNext;
    }
}

std::optional<CASCIIColumnBase::SCell> CASCIIColumnBase::Cell(const CStr &szText, uint32_t uiLead) const {
    const uint32_t uiTotal = GetTotalWidth();
    return SCell{szText, uiLead, uiTotal - uiLead - m_fnWidth(szText)};
}

std::optional<CASCIIColumnBase::SCell> CASCIIColumnBase::HeaderCell(size_t uiIndex) const {
    if (uiIndex >= m_vszHdr.size())
        return std::nullopt;
    const CStr &szText = m_vszHdr[uiIndex];
    const uint32_t uiTotal = GetTotalWidth();
    if (uiTotal < m_fnWidth(szText) + 2 * m_cuiMargin)
        return std::nullopt;
    return Cell(szText, (uiTotal - m_fnWidth(szText)) / 2);
}

std::optional<CASCIIColumnBase::SCell> CASCIIColumnBase::DataCell(size_t uiIndex) const {
    if (uiIndex >= m_vszItem.size())
        return std::nullopt;
    const CStr &szText = m_vszItem[uiIndex];
    const uint32_t uiTotal = GetTotalWidth();
    const uint32_t uiLength = m_fnWidth(szText);
    if (uiTotal < uiLength + 2 * m_cuiMargin)
        return std::nullopt;
    switch (m_ceAlign) {
    case ceAlignRight:
        return Cell(szText, uiTotal - m_cuiMargin - uiLength);
    case ceAlignCenter:
        return Cell(szText, (uiTotal - uiLength) / 2);
    default:
        return Cell(szText, m_cuiMargin);
    }
}

CASCIIColumn::CASCIIColumn(const CTableColumnInfo &cColumn, uint32_t uiMargin)
    : CASCIIColumnBase(cColumn, uiMargin, CutAtSeparators, Columns) {}

void CASCIIColumn::WriteHeaderCell(std::ostream &os, size_t uiIndex) const {
    PutCell(os, HeaderCell(uiIndex));
}

void CASCIIColumn::WriteDataCell(std::ostream &os, size_t uiIndex) const { PutCell(os, DataCell(uiIndex)); }

void CASCIIColumn::WriteBlankCell(std::ostream &os) const { PutBlanks(os, GetTotalWidth()); }

CAsciiColumn::CAsciiColumn(CTableColumnInfo &rColumn, uint32_t uiMargin)
    : CASCIIColumnBase(rColumn, uiMargin, TokenizeAtSeparators, Bytes) {}

void CAsciiColumn::WriteHeaderCell(std::wostream &os, size_t uiIndex) const {
    PutCell(os, HeaderCell(uiIndex));
}

void CAsciiColumn::WriteDataCell(std::wostream &os, size_t uiIndex) const { PutCell(os, DataCell(uiIndex)); }

void CAsciiColumn::WriteBlankCell(std::wostream &os) const { PutBlanks(os, GetTotalWidth()); }
