/*
 * Cuts a text into characters once, in the constructor, and answers widths, lines and runs from
 * that list. Lines calls BreakLine from each line's start and trims what it returns; Runs then
 * joins a line's neighbours of one font into byte strings. Line bounds are indexes into m_vChars,
 * not byte offsets, so a line cannot split a character.
 */
#include "view/rsharutext.h"

#include "base/utf8convert.h"

CHaruText::CHaruText(CHaruFonts &rFonts, const char *pszText) : m_szText(pszText ? pszText : "") {
    for (size_t uiPos = 0; uiPos < m_szText.size();) {
        const auto [uiChar, uiLen] = NUtf8::CharAt(m_szText, uiPos);
        SChar sChar{uiPos, uiLen, rFonts.Main(), 0, m_szText[uiPos]};
        if (uiChar < CHaruFonts::cuiPlaneEnd) {
            const CHaruFonts::SGlyph sGlyph = rFonts.CharGlyph(uiChar);
            sChar.hFont = sGlyph.hFont;
            sChar.iWidth = sGlyph.iWidth;
        } else {
            sChar.iWidth = static_cast<int>(
                HPDF_Font_TextWidth(sChar.hFont, reinterpret_cast<const HPDF_BYTE *>(m_szText.data() + uiPos),
                                    static_cast<HPDF_UINT>(uiLen))
                    .width);
        }
        m_vChars.push_back(sChar);
        uiPos += uiLen;
    }
}

int64_t CHaruText::Width(const SLine &csLine) const {
    int64_t lWidth = 0;
    for (size_t i = csLine.uiBegin; i < csLine.uiEnd; ++i)
        lWidth += m_vChars[i].iWidth;
    return lWidth;
}

// With dWidth 1000 and "ab cd" at 300 per character, the blank brings the sum to 900 and sets
// uiWordsEnd to 2; "c" would make 1200, so the line is [0, 2).
CHaruText::SLine CHaruText::BreakLine(size_t uiBegin, double dWidth) const {
    // The end of the last whole word that fits (before a blank), and the first character that is
    // no blank; uiBegin while there is none.
    size_t uiWordsEnd = uiBegin;
    size_t uiFirstWord = uiBegin;
    bool fWord = false;
    int64_t lWidth = 0;
    size_t i = uiBegin;
    for (; i < m_vChars.size() && !IsLineEnd(i); ++i) {
        // Blanks add to the width but are not tested against it, since those at a line's end are
        // trimmed later.
        if (IsBlank(i)) {
            if (fWord)
                uiWordsEnd = i;
        } else {
            if (!fWord)
                uiFirstWord = i;
            fWord = true;
            if (double(lWidth + m_vChars[i].iWidth) > dWidth) {
                if (uiWordsEnd > uiBegin)
                    return {uiBegin, uiWordsEnd};
                // The first word is too wide: cut it here, after one of its characters at least.
                return {uiBegin, i > uiFirstWord ? i : i + 1};
            }
        }
        lWidth += m_vChars[i].iWidth;
    }
    return {uiBegin, i};
}

std::vector<CHaruText::SLine> CHaruText::Lines(double dWidth) const {
    std::vector<SLine> vLines;
    for (size_t uiPos = 0; uiPos < m_vChars.size();) {
        SLine sLine = BreakLine(uiPos, dWidth);
        // Taken before the trimming, so that the next line starts from the real break.
        uiPos = sLine.uiEnd;
        while (sLine.uiEnd > sLine.uiBegin && IsBlank(sLine.uiEnd - 1))
            --sLine.uiEnd;
        vLines.push_back(sLine);
        // Several line ends in a row are skipped together: "a\n\nb" gives two lines, with no empty
        // one between. A text that starts with a line feed does give an empty first line.
        while (uiPos < m_vChars.size() && (IsBlank(uiPos) || IsLineEnd(uiPos)))
            ++uiPos;
    }
    return vLines;
}

std::vector<CHaruText::SRun> CHaruText::Runs(const SLine &csLine) const {
    std::vector<SRun> vRuns;
    for (size_t i = csLine.uiBegin; i < csLine.uiEnd; ++i) {
        const SChar &c = m_vChars[i];
        if (vRuns.empty() || vRuns.back().hFont != c.hFont)
            vRuns.push_back({c.hFont, std::string(), 0});
        vRuns.back().szBytes.append(m_szText, c.uiPos, c.uiLen);
        vRuns.back().lWidth += c.iWidth;
    }
    return vRuns;
}
