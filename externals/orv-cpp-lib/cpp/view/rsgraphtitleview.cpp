/*
 * Measures the title block and later draws it from the stored results. CalcSizes decides how many
 * lines the title needs and keeps that count with the sizes; Paint splits the text again with the
 * same count, so it has to follow a CalcSizes made for the same texts. Both passes replace bad
 * bytes before measuring or splitting, which keeps their line breaks identical. Title and subtitle
 * are each handled under their own font.
 */
#include "view/rsgraphtitleview.h"

#include "base/utf8convert.h"
#include "view/rsconvert.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using NRSConvert::ClampCoord;

// Breaking and trimming work on characters: bad bytes are replaced first.
CStr ValidText(const CStr &cszText) { return CStr(NUtf8::ReplaceInvalid(cszText)); }

// A title in 2 or 3 lines (nothing for another count), each break at the first blank at or after
// the half (the thirds) of the byte length, or at the next character boundary when there is none.
std::vector<CStr> GetSplitString(const CStr &cszTitle, size_t uiNumLines) {
    std::vector<CStr> vszLines;
    if (uiNumLines != 2 && uiNumLines != 3)
        return vszLines;
    const std::string &csz = cszTitle;
    const size_t n = csz.size();
    // Positions are byte offsets. "Annual sales report" has 19 bytes, so the search starts at 9
    // and finds the blank at 12, giving "Annual sales" and "report". The boundary fallback keeps a
    // multi-byte character from being cut in two.
    const auto fnBreak = [&csz](size_t uiAt) {
        const size_t uiBlank = csz.find(' ', uiAt);
        return uiBlank != std::string::npos ? uiBlank : NUtf8::BoundaryAtOrAfter(csz, uiAt);
    };
    const std::vector<size_t> vuiBreaks = uiNumLines == 2
                                              ? std::vector<size_t>{fnBreak(n / 2)}
                                              : std::vector<size_t>{fnBreak(n / 3), fnBreak(2 * n / 3)};
    size_t uiStart = 0;
    // A break leaves its blank at the head of the following piece, hence the trimming.
    const auto fnAdd = [&vszLines](const std::string &szLine) {
        CStr cszLine(szLine);
        vszLines.push_back(cszLine.Trim());
    };
    for (size_t uiBreak : vuiBreaks) {
        // Both thirds can find the same blank: in 12 bytes with a single blank at 9, the searches
        // from 4 and 8 both stop there and the middle line is empty. The max keeps the unsigned
        // length below from wrapping.
        uiBreak = std::max(uiStart, uiBreak);
        fnAdd(csz.substr(uiStart, uiBreak - uiStart));
        uiStart = uiBreak;
    }
    fnAdd(csz.substr(uiStart));
    return vszLines;
}

std::vector<CStr> SubTitleLines(const CReportTextData &rSubTitle) {
    return NStr::Split(ValidText(rSubTitle.GetTextData()), '\n');
}

} // namespace

void CRSGraphTitleView::SetPlotRange(int iXLow, int iYLow, int iXHigh, int iYHigh) {
    m_iPlotXLow = iXLow;
    m_iPlotYLow = iYLow;
    m_iPlotXHigh = iXHigh;
    m_iPlotYHigh = iYHigh;
}

void CRSGraphTitleView::CalcSizes(CReportDisplay &rDisp, bool *pfHeightChanged, bool *pfWidthChanged) {
    int64_t lTitleWidth = 0, lTitleHeight = 0;
    uint64_t uiLines = 1;
    {
        // The enclosing block ends the title font before the subtitle's font is set.
        auto font = rDisp.FontContext(m_pTitleData->GetFontType());
        const CStr cszTitle = ValidText(m_pTitleData->GetTextData());
        const CReportDisplay::TIntPair cExt = rDisp.CalcTextExtent(cszTitle);
        const int64_t lAllowed = NRSConvert::TruncCoord(rDisp.PrintingResOrWndWidth() * 0.75);
        // For a usable width of 1000 the limit is 750: an extent of 749 stays on one line, 750 to
        // 1499 takes two and 1500 or more takes three.
        if (cExt.first < lAllowed) {
            lTitleWidth = cExt.first;
        } else {
            uiLines = cExt.first >= 2 * lAllowed ? 3 : 2;
            for (const CStr &cszLine : GetSplitString(cszTitle, uiLines))
                lTitleWidth = std::max<int64_t>(lTitleWidth, rDisp.CalcTextExtent(cszLine).first);
        }
        // Multiplying before halving rounds only once: one line of height 15 gives 22, two give
        // 45.
        lTitleHeight = static_cast<int64_t>(uiLines) * cExt.second * 3 / 2;
    }
    int64_t lSubWidth = 0, lSubHeight = 0;
    {
        auto font = rDisp.FontContext(m_pSubTitleData->GetFontType());
        for (const CStr &cszLine : SubTitleLines(*m_pSubTitleData)) {
            const CReportDisplay::TIntPair cExt = rDisp.CalcTextExtent(cszLine);
            lSubWidth = std::max<int64_t>(lSubWidth, cExt.first);
            lSubHeight += cExt.second;
        }
    }
    const int iHeight = ClampCoord(lTitleHeight + lSubHeight);
    const int iWidth = ClampCoord(std::max(lTitleWidth, lSubWidth));
    // The flags compare with the previous sizes, so they must be set before the members are
    // overwritten.
    if (pfHeightChanged)
        *pfHeightChanged = iHeight != m_iHeight;
    if (pfWidthChanged)
        *pfWidthChanged = iWidth != m_iWidth;
    m_iHeight = iHeight;
    m_iWidth = iWidth;
    m_iTitleHeight = ClampCoord(lTitleHeight);
    m_iTitleWidth = ClampCoord(lTitleWidth);
    m_iSubWidth = ClampCoord(lSubWidth);
    m_uiNumLines = uiLines;
}

void CRSGraphTitleView::Paint(CReportDisplay &rDisp, int iExtra) {
    // This is the sum of the two edges, not yet the middle; halving comes after the text width is
    // taken off. With edges 100 and 500 and a text 200 wide, x is (600 - 200) / 2 = 200 and the
    // text ends at 400.
    const int64_t lCentre = int64_t(m_iPlotXLow) + m_iPlotXHigh;
    int64_t y = int64_t(m_iPlotYHigh) - iExtra - m_iHeight;
    // Draws one line and moves y, captured by reference, down by that line's height, so the order
    // of calls sets the order on the page.
    const auto fnLine = [&](const CStr &cszLine) {
        const CReportDisplay::TIntPair cExt = rDisp.CalcTextExtent(cszLine);
        rDisp.TextOut(ClampCoord((lCentre - cExt.first) / 2), ClampCoord(y), cszLine);
        y += cExt.second;
    };
    {
        auto font = rDisp.FontContext(m_pTitleData->GetFontType());
        const CStr cszTitle = ValidText(m_pTitleData->GetTextData());
        if (m_uiNumLines == 1) {
            rDisp.TextOut(ClampCoord((lCentre - m_iTitleWidth) / 2), ClampCoord(y), cszTitle);
            y += m_iTitleHeight;
        } else {
            for (const CStr &cszLine : GetSplitString(cszTitle, m_uiNumLines))
                fnLine(cszLine);
        }
    }
    auto font = rDisp.FontContext(m_pSubTitleData->GetFontType());
    for (const CStr &cszLine : SubTitleLines(*m_pSubTitleData))
        fnLine(cszLine);
}
