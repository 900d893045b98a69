#pragma once
// CHaruText: a text taken apart for a PDF page: each character with the font that draws it
// (CHaruFonts) and its advance, and the text broken into lines of a width. libharu adds no
// kerning, so a line is as wide as the sum of its characters. Widths are thousandths of the font
// size.
//
// Lines break after a line feed or a carriage return, and at blanks: a line takes as many words as
// fit. A word wider than a line is cut between two characters, never inside one, each line taking
// at least one character, so that no text runs out of its column. After a break the blanks and
// line ends that follow are skipped; blanks at the end of a line do not count as part of it.

#include "view/rsharufonts.h"

#include <cstddef>
#include <cstdint>
#include <hpdf.h>
#include <string>
#include <vector>

class CHaruText {
public:
    // Characters [uiBegin, uiEnd).
    struct SLine {
        size_t uiBegin;
        size_t uiEnd;
    };
    // Characters of one font, as the text's bytes.
    struct SRun {
        HPDF_Font hFont;
        std::string szBytes;
        int64_t lWidth;
    };

    // The text up to its first NUL byte, where libharu ends a text.
    CHaruText(CHaruFonts &rFonts, const char *pszText);

    bool IsEmpty() const { return m_vChars.empty(); }
    // The whole text as one line.
    SLine All() const { return {0, m_vChars.size()}; }
    int64_t Width() const { return Width(All()); }
    int64_t Width(const SLine &csLine) const;
    // The lines no wider than dWidth, where a whole word fits; at least one line for any text, none
    // for an empty one.
    std::vector<SLine> Lines(double dWidth) const;
    // The line's characters in runs of one font, in order.
    std::vector<SRun> Runs(const SLine &csLine) const;

private:
    struct SChar {
        size_t uiPos;
        size_t uiLen;
        HPDF_Font hFont;
        int iWidth;
        char chByte; // the first byte
    };
    // Where the line that starts at uiBegin ends, and where the next one starts.
    SLine BreakLine(size_t uiBegin, double dWidth) const;
    bool IsBlank(size_t i) const { return m_vChars[i].chByte == ' '; }
    bool IsLineEnd(size_t i) const { return m_vChars[i].chByte == '\n' || m_vChars[i].chByte == '\r'; }

    std::string m_szText;
    std::vector<SChar> m_vChars;
};
