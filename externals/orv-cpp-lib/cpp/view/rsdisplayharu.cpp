/*
 * Turns the screen-style drawing calls of a report into libharu operators on one page. Fonts, pens
 * and brushes wait on stacks and are read when something is drawn, except that a font push or pop
 * selects the font on the page at once. Texts are measured and broken by CHaruText, then placed by
 * TextOut or DrawLines, which hand mixed-font runs to ShowRuns. Lines gather in one open path,
 * which EndOpenPath must stroke before text, a colour change or a saved state. Haru wraps the
 * libharu calls with error checks; only the clean-up in CSavedGState calls libharu without it.
 */
#include "view/rsdisplayharu.h"

#include "report/rsdefaults.h"
#include "view/rsconvert.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// The angle of a text's orientation in tenths of a degree is taken with this value of pi.
constexpr double cdTextPi = 3.14159268;

// Maps a colour byte to libharu's range from 0 to 1: 0 gives 0, 51 gives 0.2 and 255 gives 1.
HPDF_REAL Component(uint8_t ub) { return static_cast<HPDF_REAL>(ub / 255.0); }

} // namespace

// Checks before the call, so an error left in the document by DoPopFont surfaces here, and again
// after it, so no caller goes on with the result of a failed call. The result is held in a local,
// so fcn must return a value.
template <typename F, typename... A> auto CReportDisplayHaru::Haru(F fcn, A... args) const {
    ThrowOnError();
    auto result = fcn(args...);
    ThrowOnError();
    return result;
}

// Saves the graphics state; restores it also when an operation leaves early, unless the document
// holds an error (libharu then refuses the restore and would record another error over the first).
class CReportDisplayHaru::CSavedGState {
public:
    explicit CSavedGState(const CReportDisplayHaru &rDisp) : m_rDisp(rDisp) {
        m_rDisp.Haru(HPDF_Page_GSave, m_rDisp.m_hPage);
    }
    CSavedGState(const CSavedGState &) = delete;
    CSavedGState &operator=(const CSavedGState &) = delete;
    // Calls libharu directly, not through Haru, because an exception thrown while another one
    // unwinds would end the program.
    ~CSavedGState() {
        if (!m_fSaved || HPDF_GetError(m_rDisp.m_hPDF) != HPDF_OK)
            return;
        // A restore is not allowed inside a path, so a path left half built is first ended without
        // being painted.
        if (HPDF_Page_GetGMode(m_rDisp.m_hPage) == HPDF_GMODE_PATH_OBJECT)
            HPDF_Page_EndPath(m_rDisp.m_hPage);
        HPDF_Page_GRestore(m_rDisp.m_hPage);
    }

    // The normal way out, which reports errors. The flag is cleared before the call, so that if
    // the restore throws, the destructor does not try a second one.
    void Restore() {
        m_fSaved = false;
        m_rDisp.Haru(HPDF_Page_GRestore, m_rDisp.m_hPage);
    }

private:
    const CReportDisplayHaru &m_rDisp;
    bool m_fSaved = true;
};

// Called directly after a CHaruText is built, since that work does not pass through Haru.
void CReportDisplayHaru::ThrowOnError() const {
    if (HPDF_GetError(m_hPDF) != HPDF_OK)
        throw haru_exception();
}

// m_hFont is read from the member m_pFonts, as the parameter has been moved from by then; this
// needs m_pFonts to be declared before m_hFont. SetupFont comes last because it needs the page,
// and it puts the default font on the empty stack.
CReportDisplayHaru::CReportDisplayHaru(HPDF_Doc hPDF, std::shared_ptr<CHaruFonts> pFonts)
    : m_hPDF(hPDF), m_pFonts(std::move(pFonts)), m_hFont(m_pFonts->Main()) {
    m_hPage = Haru(HPDF_AddPage, m_hPDF);
    Haru(HPDF_Page_SetSize, m_hPage, HPDF_PAGE_SIZE_LETTER, HPDF_PAGE_PORTRAIT);
    SetupFont();
}

CReportDisplayHaru::CReportDisplayHaru(HPDF_Doc hPDF, HPDF_Font hFont)
    : CReportDisplayHaru(hPDF, std::make_shared<CHaruFonts>(hPDF, hFont)) {}

HPDF_REAL CReportDisplayHaru::Height() const { return Haru(HPDF_Page_GetHeight, m_hPage); }

// PDF counts y up from the bottom edge, callers count down from the top. On a Letter page 792
// points high, y = 100 becomes 692.
HPDF_REAL CReportDisplayHaru::PageY(int64_t y) const {
    return static_cast<HPDF_REAL>(static_cast<double>(Height()) - static_cast<double>(y));
}

// Font metrics come in thousandths of the font size: an ascent of 750 at size 12 is 9 points.
HPDF_REAL CReportDisplayHaru::Ascent() const {
    return static_cast<HPDF_REAL>(Haru(HPDF_Font_GetAscent, m_hFont)) * m_dFontSize / 1000;
}

// Negative for a font that reaches below the baseline: -250 at size 12 is -3 points. The callers
// rely on this sign.
HPDF_REAL CReportDisplayHaru::Descent() const {
    return static_cast<HPDF_REAL>(Haru(HPDF_Font_GetDescent, m_hFont)) * m_dFontSize / 1000;
}

HPDF_REAL CReportDisplayHaru::BoxTop() const {
    return static_cast<HPDF_REAL>(Haru(HPDF_Font_GetBBox, m_hFont).top) * m_dFontSize / 1000;
}

int CReportDisplayHaru::PrintingResOrWndWidth() const {
    return NRSConvert::TruncCoord(Haru(HPDF_Page_GetWidth, m_hPage));
}

CReportDisplay::TIntPair CReportDisplayHaru::GetPaperSize() const {
    return {PrintingResOrWndWidth(), NRSConvert::TruncCoord(Height())};
}

int CReportDisplayHaru::Extent(const CHaruText &cText) const {
    return NRSConvert::TruncCoord(static_cast<HPDF_REAL>(cText.Width()) * m_dFontSize / 1000);
}

// The height is that of one nominal line, even for a text with line ends; CalcTextHeight counts
// the lines.
CReportDisplay::TIntPair CReportDisplayHaru::CalcTextExtent(const CStr &szText) const {
    const CHaruText cText(*m_pFonts, szText.GetStringPtr());
    ThrowOnError();
    return {Extent(cText), CalcTextNominalHeight()};
}

// The inverse of the scaling in Extent: a column of 100 points at size 12 is 8333.3 units wide. A
// width below 1 counts as 1, so the column is never zero or negative.
double CReportDisplayHaru::TextColumn(int iWidth) const {
    return (iWidth < 1 ? 1.0 : double(iWidth)) * 1000 / m_dFontSize;
}

// Alignment does not change where lines break, so it is ignored. The column comes from TextColumn
// as in DrawTextCalcHeight; the two must stay alike for measured and drawn heights to agree. The
// product is formed in 64 bits and then clamped.
int CReportDisplayHaru::CalcTextHeight(const CStr &szText, ETextAlign, int iWidth) const {
    const CHaruText cText(*m_pFonts, szText.GetStringPtr());
    ThrowOnError();
    return NRSConvert::ClampCoord(int64_t(cText.Lines(TextColumn(iWidth)).size()) * CalcTextNominalHeight());
}

// The descent is negative, so subtracting it adds: 9 - (-3) = 12.
int CReportDisplayHaru::CalcTextNominalHeight() const { return NRSConvert::TruncCoord(Ascent() - Descent()); }

// The stroke colour is set too, because bold types are rendered as fill then stroke and their
// outline would otherwise keep the last pen's colour. Call it with no path open.
void CReportDisplayHaru::SetTextColor() {
    const COLORREF ulColor = m_fontStack.top().ulColor;
    SetStrokeColor(ulColor);
    Haru(HPDF_Page_SetRGBFill, m_hPage, Component(RedOf(ulColor)), Component(GreenOf(ulColor)),
         Component(BlueOf(ulColor)));
}

void CReportDisplayHaru::TextOut(int x, int y, const CStr &szText) {
    EndOpenPath();
    const CHaruText cText(*m_pFonts, szText.GetStringPtr());
    const HPDF_REAL dDescent = Descent();
    // With ascent 9 and descent -3, y = 100 on a page 792 high gives 683 here, and the text is
    // shown at 683 + 3 = 686.
    const HPDF_REAL dYText = PageY(y) - Ascent();
    // An orientation of 900 is 90 degrees. As PDF's y axis points up, positive angles turn the
    // text counterclockwise.
    const double dAngle = m_fontStack.top().iOrientation * cdTextPi / 1800;
    Haru(HPDF_Page_SetTextLeading, m_hPage, HPDF_REAL(0));
    Haru(HPDF_Page_SetTextRise, m_hPage, HPDF_REAL(0));
    Haru(HPDF_Page_BeginText, m_hPage);
    SetTextColor();
    const auto fSin = static_cast<HPDF_REAL>(std::sin(dAngle)),
               fCos = static_cast<HPDF_REAL>(std::cos(dAngle));
    Haru(HPDF_Page_SetTextMatrix, m_hPage, fCos, fSin, -fSin, fCos, static_cast<HPDF_REAL>(x), dYText);
    const std::vector<CHaruText::SRun> cvRuns = cText.Runs(cText.All());
    // An empty text, or one wholly in the main font, goes out as a single string. Anything else
    // needs a font change between runs, which ShowRuns makes from the same start point.
    if (cvRuns.size() <= 1 && (cvRuns.empty() || cvRuns.front().hFont == m_hFont))
        Haru(HPDF_Page_TextOut, m_hPage, static_cast<HPDF_REAL>(x), dYText - dDescent, szText.GetStringPtr());
    else
        ShowRuns(cvRuns, x, double(dYText) - dDescent, fCos, fSin);
    Haru(HPDF_Page_EndText, m_hPage);
}

// The right edge is inclusive: left 10 and right 109 make a column of 100.
void CReportDisplayHaru::DrawTextWithBreak(const CStr &szText, ETextAlign eAlign, const SRect &cRect) {
    DrawTextCalcHeight(szText, eAlign, cRect.left, cRect.top,
                       NRSConvert::ClampCoord(int64_t(cRect.right) - cRect.left + 1));
}

// For edges 100 and 110 and a text 20 wide, 21 are needed and 11 are missing: left alignment gives
// 100 to 121, right alignment 89 to 110, and centring moves both edges by 6, to 94 and 116.
std::pair<int, int> CReportDisplayHaru::WidenTextEdges(ETextAlign eAlign, int iLeft, int iRight,
                                                       int iTextWidth) {
    const int64_t lRectWidth = std::llabs(int64_t(iRight) - iLeft);
    // One point more than the text, because Extent cuts off the fraction: a text 20.7 wide arrives
    // as 20 and could be broken in a column of exactly that width.
    const int64_t lNeedWidth = int64_t(iTextWidth) + 1;
    const int64_t lExtra = lNeedWidth > lRectWidth ? lNeedWidth - lRectWidth : 0;
    int64_t lLeft = iLeft, lRight = iRight;
    switch (eAlign) {
    case ceTextAlignCenter:
        lLeft -= (lExtra + 1) / 2;
        lRight += (lExtra + 1) / 2;
        break;
    case ceTextAlignRight:
        lLeft -= lExtra;
        break;
    default:
        lRight += lExtra;
        break;
    }
    return {NRSConvert::ClampCoord(lLeft), NRSConvert::ClampCoord(lRight)};
}

// Must run between BeginText and EndText. Each run gets its own text matrix, moved along the
// text's direction by the widths of the runs before it: after a run 2500 units wide at size 12,
// the next one starts 30 points further on, which for text turned by 90 degrees means 30 points
// higher.
void CReportDisplayHaru::ShowRuns(const std::vector<CHaruText::SRun> &cvRuns, double dX, double dY,
                                  double dCos, double dSin) {
    double dAdvance = 0;
    for (const CHaruText::SRun &r : cvRuns) {
        if (r.hFont != m_hFont)
            Haru(HPDF_Page_SetFontAndSize, m_hPage, r.hFont, m_dFontSize);
        Haru(HPDF_Page_SetTextMatrix, m_hPage, static_cast<HPDF_REAL>(dCos), static_cast<HPDF_REAL>(dSin),
             static_cast<HPDF_REAL>(-dSin), static_cast<HPDF_REAL>(dCos),
             static_cast<HPDF_REAL>(dX + dCos * dAdvance), static_cast<HPDF_REAL>(dY + dSin * dAdvance));
        Haru(HPDF_Page_ShowText, m_hPage, r.szBytes.c_str());
        // Back to the main font, so that the font current on the page stays the one in m_hFont for
        // the text that follows.
        if (r.hFont != m_hFont)
            Haru(HPDF_Page_SetFontAndSize, m_hPage, m_hFont, m_dFontSize);
        dAdvance += double(r.lWidth) * m_dFontSize / 1000;
    }
}

void CReportDisplayHaru::DrawLines(const CHaruText &cText, const std::vector<CHaruText::SLine> &cvLines,
                                   ETextAlign eAlign, double dLeft, double dWidth, int iTop) {
    EndOpenPath();
    // libharu's text rectangles put the first baseline the font box's top below the line's top,
    // which stands |descent| above the caller's top.
    const double dLine = CalcTextNominalHeight();
    // With descent -3 and a box top of 11, iTop = 100 on a page 792 high gives 692 + 3 - 11 = 684.
    double dBaseline = double(PageY(iTop)) - Descent() - BoxTop();
    Haru(HPDF_Page_SetTextLeading, m_hPage, HPDF_REAL(0));
    Haru(HPDF_Page_SetTextRise, m_hPage, HPDF_REAL(0));
    Haru(HPDF_Page_BeginText, m_hPage);
    if (!cvLines.empty())
        SetTextColor();
    for (const CHaruText::SLine &cLine : cvLines) {
        const double dRoom = std::max(0.0, dWidth - double(cText.Width(cLine)) * m_dFontSize / 1000);
        const double dX = dLeft + (eAlign == ceTextAlignCenter  ? dRoom / 2
                                   : eAlign == ceTextAlignRight ? dRoom
                                                                : 0.0);
        // Direction (1, 0) is level text: the font's orientation plays no part here, unlike in
        // TextOut.
        ShowRuns(cText.Runs(cLine), dX, dBaseline, 1, 0);
        // Down the page means a smaller PDF y. The step is the whole-number nominal height, the
        // same one the callers multiply for the total height.
        dBaseline -= dLine;
    }
    Haru(HPDF_Page_EndText, m_hPage);
}

void CReportDisplayHaru::DrawText(const CStr &szText, ETextAlign eAlign, const SRect &cRect) {
    const CHaruText cText(*m_pFonts, szText.GetStringPtr());
    ThrowOnError();
    // The edges may come in either order, so the width is taken as an absolute value and drawing
    // starts from the smaller edge.
    const auto [iLeft, iRight] = WidenTextEdges(eAlign, cRect.left, cRect.right, Extent(cText));
    const double dWidth = std::abs(double(iRight) - iLeft);
    DrawLines(cText, cText.Lines(dWidth * 1000 / m_dFontSize), eAlign, std::min(iLeft, iRight), dWidth,
              cRect.top);
}

int CReportDisplayHaru::DrawTextCalcHeight(const CStr &cszText, ETextAlign eAlign, int iX, int iY,
                                           int iWidth) {
    const CHaruText cText(*m_pFonts, cszText.GetStringPtr());
    ThrowOnError();
    const std::vector<CHaruText::SLine> cvLines = cText.Lines(TextColumn(iWidth));
    // The same minimum width of 1 as in TextColumn, so lines are aligned in the column they were
    // broken for.
    DrawLines(cText, cvLines, eAlign, iX, std::max(iWidth, 1), iY);
    return NRSConvert::ClampCoord(int64_t(cvLines.size()) * CalcTextNominalHeight());
}

void CReportDisplayHaru::EndOpenPath() {
    if (!m_fPathOpen)
        return;
    Haru(HPDF_Page_Stroke, m_hPage);
    m_fPathOpen = false;
}

// Needs a closed path. It records the colour, so that MoveTo can tell whether the open path still
// suits the top pen.
void CReportDisplayHaru::SetStrokeColor(COLORREF ulColor) {
    Haru(HPDF_Page_SetRGBStroke, m_hPage, Component(RedOf(ulColor)), Component(GreenOf(ulColor)),
         Component(BlueOf(ulColor)));
    m_ulStrokeColor = ulColor;
}

// Moves made with the same pen colour add to one path, which is stroked once. If the open path is
// red and the top pen is blue, the red path is stroked first and blue set after it, as a colour
// cannot change inside a path. With no pen pushed, the page's stroke colour stays as it is.
void CReportDisplayHaru::MoveTo(int x, int y) {
    if (!m_penStack.empty()) {
        const COLORREF ulColor = m_penStack.top().ulColor;
        if (ulColor != m_ulStrokeColor)
            EndOpenPath();
        if (!m_fPathOpen)
            SetStrokeColor(ulColor);
    }
    Haru(HPDF_Page_MoveTo, m_hPage, static_cast<HPDF_REAL>(x), PageY(y));
    m_fPathOpen = true;
    m_ptLast = SPoint(x, y);
}

void CReportDisplayHaru::LineTo(int x, int y) {
    // After a Stroke the line goes on from the last point, and going through MoveTo also picks up
    // the current pen's colour.
    if (!m_fPathOpen)
        MoveTo(m_ptLast.x, m_ptLast.y);
    Haru(HPDF_Page_LineTo, m_hPage, static_cast<HPDF_REAL>(x), PageY(y));
    m_ptLast = SPoint(x, y);
}

void CReportDisplayHaru::Stroke() { EndOpenPath(); }

// Runs inside a CSavedGState, whose restore brings the old colours back. So it leaves
// m_ulStrokeColor alone, which SetStrokeColor would change.
void CReportDisplayHaru::SetPenAndBrushColors() const {
    if (!m_penStack.empty()) {
        const COLORREF ulColor = m_penStack.top().ulColor;
        Haru(HPDF_Page_SetRGBStroke, m_hPage, Component(RedOf(ulColor)), Component(GreenOf(ulColor)),
             Component(BlueOf(ulColor)));
    }
    if (!m_brushStack.empty() && !m_brushStack.top().fIsNull) {
        const COLORREF ulColor = m_brushStack.top().ulColor;
        Haru(HPDF_Page_SetRGBFill, m_hPage, Component(RedOf(ulColor)), Component(GreenOf(ulColor)),
             Component(BlueOf(ulColor)));
    }
}

void CReportDisplayHaru::Ellipse(int x1, int y1, int x2, int y2) {
    EndOpenPath();
    CSavedGState cState(*this);
    // Sums in 64 bits cannot overflow for extreme coordinates. Centre and radii are whole numbers:
    // x from 10 to 21 gives centre 15 and radius 5.
    const int64_t lX = (int64_t(x1) + x2) / 2, lY = (int64_t(y1) + y2) / 2;
    const int64_t lRadiusX = std::llabs(int64_t(x2) - x1) / 2, lRadiusY = std::llabs(int64_t(y2) - y1) / 2;
    SetPenAndBrushColors();
    Haru(HPDF_Page_Ellipse, m_hPage, static_cast<HPDF_REAL>(lX), PageY(lY), static_cast<HPDF_REAL>(lRadiusX),
         static_cast<HPDF_REAL>(lRadiusY));
    Haru(IsNullBrushOnTop() ? HPDF_Page_Stroke : HPDF_Page_FillStroke, m_hPage);
    cState.Restore();
}

void CReportDisplayHaru::Polygon(const SPoint *lpPoints, int nCount) {
    // Two points are the least that make a line.
    if (!lpPoints || nCount < 2)
        return;
    EndOpenPath();
    CSavedGState cState(*this);
    SetPenAndBrushColors();
    Haru(HPDF_Page_MoveTo, m_hPage, static_cast<HPDF_REAL>(lpPoints[0].x), PageY(lpPoints[0].y));
    for (int i = 1; i < nCount; ++i)
        Haru(HPDF_Page_LineTo, m_hPage, static_cast<HPDF_REAL>(lpPoints[i].x), PageY(lpPoints[i].y));
    // The outline is closed by a line back to the first point, so callers need not repeat it.
    Haru(HPDF_Page_LineTo, m_hPage, static_cast<HPDF_REAL>(lpPoints[0].x), PageY(lpPoints[0].y));
    Haru(IsNullBrushOnTop() ? HPDF_Page_Stroke : HPDF_Page_FillStroke, m_hPage);
    cState.Restore();
}

void CReportDisplayHaru::FillRect(COLORREF uColor, const SRect &cRect) {
    EndOpenPath();
    CSavedGState cState(*this);
    const HPDF_REAL dRed = Component(RedOf(uColor)), dGreen = Component(GreenOf(uColor)),
                    dBlue = Component(BlueOf(uColor));
    Haru(HPDF_Page_SetRGBStroke, m_hPage, dRed, dGreen, dBlue);
    Haru(HPDF_Page_SetRGBFill, m_hPage, dRed, dGreen, dBlue);
    // The height is negative because the rectangle hangs down from its top edge: top 100 and
    // bottom 109 on a page 792 high start at 692 and reach down 10 points.
    Haru(HPDF_Page_Rectangle, m_hPage, static_cast<HPDF_REAL>(cRect.left), PageY(cRect.top),
         static_cast<HPDF_REAL>(int64_t(cRect.right) - cRect.left + 1),
         static_cast<HPDF_REAL>(-(int64_t(cRect.bottom) - cRect.top + 1)));
    Haru(HPDF_Page_Fill, m_hPage);
    cState.Restore();
}

// Runs after each push and pop. An empty stack gets the default font back, so code that reads the
// top font needs no check.
void CReportDisplayHaru::SetupFont() {
    if (m_fontStack.empty())
        m_fontStack.push({CReportDataItemBase::ceText, 0, 0});
    const EFontType eType = m_fontStack.top().eType;
    // Items read from stored pages carry their own font type.
    const NRSDefaults::SSingleFontData &rData = NRSDefaults::GetFontData(
        eType < CReportDataItemBase::ceFontTypes ? eType : CReportDataItemBase::ceText);
    EndOpenPath();
    m_dFontSize = static_cast<HPDF_REAL>(rData.ulHeight);
    Haru(HPDF_Page_SetFontAndSize, m_hPage, m_hFont, m_dFontSize);
    // Bold is made by outlining the glyphs of the same font, not by a second font.
    Haru(HPDF_Page_SetTextRenderingMode, m_hPage, rData.fBold ? HPDF_FILL_THEN_STROKE : HPDF_FILL);
}

void CReportDisplayHaru::DoPushFont(EFontType eType, COLORREF ulColor, int iOrientation) {
    m_fontStack.push({eType, ulColor, iOrientation});
    SetupFont();
}

void CReportDisplayHaru::DoPopFont() {
    if (!m_fontStack.empty())
        m_fontStack.pop();
    try {
        SetupFont();
    } catch (const haru_exception &) {
        // The document keeps the error: the next operation throws.
    }
}

// Makes no libharu call, so a pen may be pushed while a path is open; MoveTo or the next shape
// reads its colour.
void CReportDisplayHaru::DoPushPen(int iPen, int iWidth, COLORREF ulColor) {
    m_penStack.push({iPen, iWidth, ulColor});
}

void CReportDisplayHaru::DoPopPen() {
    if (!m_penStack.empty())
        m_penStack.pop();
}

void CReportDisplayHaru::DoPushBrush(COLORREF ulColor) { m_brushStack.push({false, ulColor}); }

void CReportDisplayHaru::DoPushBrush(int, COLORREF ulColor) { DoPushBrush(ulColor); }

void CReportDisplayHaru::DoPushNullBrush() { m_brushStack.push({true, 0}); }

void CReportDisplayHaru::DoPopBrush() {
    if (!m_brushStack.empty())
        m_brushStack.pop();
}
