#pragma once
// CReportDisplayHaru: the drawing surface of one US Letter page of a PDF document written with
// libharu. The constructor adds the page to the document; the page stays there when the surface
// goes. Display units are PDF points (72 per inch), x to the right of the left edge and y down
// from the top edge. Texts are UTF-8, drawn with the document's fonts (CHaruFonts: the main
// font, and a second one for the characters it lacks) in the colour of the top font; a font type
// only selects the report style's size and bold flag. Only a pen's colour reaches the page.
//
// Texts are broken into lines by the surface itself (CHaruText): at blanks and line ends, a word
// too wide for its column cut between two characters, so that a text stays within its column's
// width. Measuring draws nothing.
//
// No exception passes through libharu: the document's error handler must record the error and
// return. The surface makes no libharu call while the document holds an error, checks the
// document after every call, and throws haru_exception itself. A font popped by a context's end
// cannot throw: a failure there stays in the document and the surface's next operation throws.
//
// libharu allows colour, font, text and saved-state operators only outside a path, so the surface
// strokes an open path (MoveTo or LineTo since the last Stroke) before any of them. The surface
// makes no libharu call when it is destroyed (the document may be freed before it), and libharu
// ends a path still open when it writes the page without painting it: end the page with Stroke.

#include "view/rsdisplay.h"
#include "view/rsharufonts.h"
#include "view/rsharutext.h"

#include <exception>
#include <hpdf.h>
#include <memory>
#include <stack>
#include <utility>
#include <vector>

// A libharu call on the surface's document failed; the document's error handler has libharu's
// error and detail numbers.
class haru_exception : public std::exception {
public:
    const char *what() const noexcept override { return "libharu error"; }
};

class CReportDisplayHaru : public CReportDisplay {
public:
    // The document and its fonts belong to the caller and must outlive every libharu call here.
    CReportDisplayHaru(HPDF_Doc hPDF, std::shared_ptr<CHaruFonts> pFonts);
    // With the one font hFont.
    CReportDisplayHaru(HPDF_Doc hPDF, HPDF_Font hFont);

    TIntPair GetPixelsPerInch() const override { return {72, 72}; }
    bool IsRaster() const override { return false; }
    int PrintingResOrWndWidth() const override;
    bool IsPrintingBW() const override { return false; }
    TIntPair GetPaperSize() const override;
    COLORREF GetBackgroundColor() const override { return 0x00FFFFFF; }
    int CalcFrameHeight() const override { return 1; }
    int CalcCYEdge() const override { return 1; }
    TIntPair CalcTextExtent(const CStr &szText) const override;
    // The height DrawTextCalcHeight gives, without drawing.
    int CalcTextHeight(const CStr &szText, ETextAlign eAlign, int iWidth) const override;
    int CalcTextNominalHeight() const override;
    // The PDF page has no background to paint.
    void SetBkModeTransparent() override {}
    void SetBkModeOpaque() override {}
    void SetBkColor(COLORREF) override {}
    // In the top font's colour, turned by its orientation.
    void TextOut(int x, int y, const CStr &szText) override;
    // The bottom of the rectangle does not limit the text.
    void DrawTextWithBreak(const CStr &szText, ETextAlign eAlign, const SRect &cRect) override;
    // The text in its rectangle, widened to the text (WidenTextEdges); a text with line ends in
    // several lines.
    void DrawText(const CStr &szText, ETextAlign eAlign, const SRect &cRect) override;
    // Sets the top pen's colour when it starts a path; a pen of another colour than the open
    // path's first strokes that path.
    void MoveTo(int x, int y) override;
    // With no path open, first moves to where the last MoveTo or LineTo ended.
    void LineTo(int x, int y) override;
    void Stroke() override;
    // Filled with the top brush and outlined with the top pen; outlined only under a null brush.
    void Ellipse(int x1, int y1, int x2, int y2) override;
    void Polygon(const SPoint *lpPoints, int nCount) override;
    // Draws nothing on the PDF page.
    void Rectangle(int, int, int, int) override {}
    // The pixels from left to right and top to bottom, inclusive.
    void FillRect(COLORREF uColor, const SRect &cRect) override;

    // Breaks the text into lines of width iWidth (at least 1) whose top left is (iX, iY), draws
    // them aligned in that width and returns their height: the number of lines times the nominal
    // height.
    int DrawTextCalcHeight(const CStr &cszText, ETextAlign eAlign, int iX, int iY, int iWidth);

    // The left and right edges of DrawText's rectangle for a text iTextWidth wide: when the text
    // needs more than the rectangle, the right edge moves out for left alignment, the left edge for
    // right alignment, and both by half (rounded up) for centred text.
    static std::pair<int, int> WidenTextEdges(ETextAlign eAlign, int iLeft, int iRight, int iTextWidth);

protected:
    void DoPushFont(EFontType eType, COLORREF ulColor, int iOrientation) override;
    // Never throws (it ends a font context).
    void DoPopFont() override;
    void DoPushPen(int iPen, int iWidth, COLORREF ulColor) override;
    void DoPopPen() override;
    void DoPushBrush(COLORREF ulColor) override;
    // The hatch is not kept.
    void DoPushBrush(int iType, COLORREF ulColor) override;
    void DoPushNullBrush() override;
    void DoPopBrush() override;
    // The PDF surface does not clip.
    void DoPushClipRgn(int, int, int, int) override {}
    void DoPopClipRgn() override {}

private:
    struct SPen {
        int iPen;
        int iWidth;
        COLORREF ulColor;
    };
    struct SBrush {
        bool fIsNull;
        COLORREF ulColor;
    };
    struct SFont {
        EFontType eType;
        COLORREF ulColor;
        int iOrientation;
    };
    class CSavedGState;

    // Makes the top font (the default one when none is left) current on the page.
    void SetupFont();
    // Fill and stroke colour from the top font.
    void SetTextColor();
    // The text's width in points, truncated.
    int Extent(const CHaruText &cText) const;
    // A column's width in thousandths of the font size (at least one point).
    double TextColumn(int iWidth) const;
    // Draws the lines one below the other, the first line's top at the caller's y iTop, each
    // aligned in the dWidth points from dLeft.
    void DrawLines(const CHaruText &cText, const std::vector<CHaruText::SLine> &cvLines, ETextAlign eAlign,
                   double dLeft, double dWidth, int iTop);
    // Draws the run's characters from (dX, dY) along the direction (dCos, dSin).
    void ShowRuns(const std::vector<CHaruText::SRun> &cvRuns, double dX, double dY, double dCos, double dSin);
    // Strokes the open path, if there is one.
    void EndOpenPath();
    void SetStrokeColor(COLORREF ulColor);
    // The stroke colour from the top pen, the fill colour from the top brush unless it is null.
    void SetPenAndBrushColors() const;
    bool IsNullBrushOnTop() const { return !m_brushStack.empty() && m_brushStack.top().fIsNull; }
    HPDF_REAL Height() const;
    // The libharu y of a caller's y.
    HPDF_REAL PageY(int64_t y) const;
    HPDF_REAL Ascent() const;
    HPDF_REAL Descent() const;
    // The top of the main font's box, from the baseline.
    HPDF_REAL BoxTop() const;
    void ThrowOnError() const;
    template <typename F, typename... A> auto Haru(F fcn, A... args) const;

    HPDF_Doc m_hPDF;
    HPDF_Page m_hPage = nullptr;
    std::shared_ptr<CHaruFonts> m_pFonts;
    HPDF_Font m_hFont;
    HPDF_REAL m_dFontSize = 12;
    std::stack<SPen> m_penStack;
    std::stack<SBrush> m_brushStack;
    // Never empty once constructed.
    std::stack<SFont> m_fontStack;
    bool m_fPathOpen = false;
    // The page's stroke colour outside saved states: the open path's colour.
    COLORREF m_ulStrokeColor = 0;
    // Where the last MoveTo or LineTo ended.
    SPoint m_ptLast;
};
