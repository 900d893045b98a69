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
// Widening a text's column stops after this many steps of 10 percent.
constexpr int ciMaxWidenings = 200;

HPDF_TextAlignment HaruAlign(CReportDisplay::ETextAlign eAlign) {
    switch (eAlign) {
    case CReportDisplay::ceTextAlignCenter:
        return HPDF_TALIGN_CENTER;
    case CReportDisplay::ceTextAlignRight:
        return HPDF_TALIGN_RIGHT;
    default:
        return HPDF_TALIGN_LEFT;
    }
}

HPDF_REAL Component(uint8_t ub) { return static_cast<HPDF_REAL>(ub / 255.0); }

bool IsLineSpace(char c) { return c == '\n' || c == '\r' || c == ' '; }

} // namespace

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
    ~CSavedGState() {
        if (!m_fSaved || HPDF_GetError(m_rDisp.m_hPDF) != HPDF_OK)
            return;
        if (HPDF_Page_GetGMode(m_rDisp.m_hPage) == HPDF_GMODE_PATH_OBJECT)
            HPDF_Page_EndPath(m_rDisp.m_hPage);
        HPDF_Page_GRestore(m_rDisp.m_hPage);
    }

    void Restore() {
        m_fSaved = false;
        m_rDisp.Haru(HPDF_Page_GRestore, m_rDisp.m_hPage);
    }

private:
    const CReportDisplayHaru &m_rDisp;
    bool m_fSaved = true;
};

void CReportDisplayHaru::ThrowOnError() const {
    if (HPDF_GetError(m_hPDF) != HPDF_OK)
        throw haru_exception();
}

CReportDisplayHaru::CReportDisplayHaru(HPDF_Doc hPDF, HPDF_Font hFont) : m_hPDF(hPDF), m_hFont(hFont) {
    m_hPage = Haru(HPDF_AddPage, m_hPDF);
    Haru(HPDF_Page_SetSize, m_hPage, HPDF_PAGE_SIZE_LETTER, HPDF_PAGE_PORTRAIT);
    SetupFont();
}

HPDF_REAL CReportDisplayHaru::Height() const { return Haru(HPDF_Page_GetHeight, m_hPage); }

HPDF_REAL CReportDisplayHaru::PageY(int64_t y) const {
    return static_cast<HPDF_REAL>(static_cast<double>(Height()) - static_cast<double>(y));
}

HPDF_REAL CReportDisplayHaru::Ascent() const {
    return static_cast<HPDF_REAL>(Haru(HPDF_Font_GetAscent, m_hFont)) * m_dFontSize / 1000;
}

HPDF_REAL CReportDisplayHaru::Descent() const {
    return static_cast<HPDF_REAL>(Haru(HPDF_Font_GetDescent, m_hFont)) * m_dFontSize / 1000;
}

int CReportDisplayHaru::PrintingResOrWndWidth() const {
    return NRSConvert::TruncCoord(Haru(HPDF_Page_GetWidth, m_hPage));
}

CReportDisplay::TIntPair CReportDisplayHaru::GetPaperSize() const {
    return {PrintingResOrWndWidth(), NRSConvert::TruncCoord(Height())};
}

CReportDisplay::TIntPair CReportDisplayHaru::CalcTextExtent(const CStr &szText) const {
    return {NRSConvert::TruncCoord(Haru(HPDF_Page_TextWidth, m_hPage, szText.GetStringPtr())),
            CalcTextNominalHeight()};
}

int CReportDisplayHaru::CalcTextHeight(const CStr &szText, ETextAlign eAlign, int iWidth) const {
    return LayOutLines(szText, eAlign, NRSConvert::TruncCoord(Height() + 100), 0, iWidth);
}

int CReportDisplayHaru::CalcTextNominalHeight() const { return NRSConvert::TruncCoord(Ascent() - Descent()); }

void CReportDisplayHaru::TextOut(int x, int y, const CStr &szText) {
    EndOpenPath();
    const HPDF_REAL dDescent = Descent();
    const HPDF_REAL dYText = PageY(y) - Ascent();
    const SFont &rFont = m_fontStack.top();
    const double dAngle = rFont.iOrientation * cdTextPi / 1800;
    Haru(HPDF_Page_SetTextLeading, m_hPage, HPDF_REAL(0));
    Haru(HPDF_Page_SetTextRise, m_hPage, HPDF_REAL(0));
    Haru(HPDF_Page_BeginText, m_hPage);
    const COLORREF ulColor = rFont.ulColor;
    SetStrokeColor(ulColor);
    Haru(HPDF_Page_SetRGBFill, m_hPage, Component(RedOf(ulColor)), Component(GreenOf(ulColor)),
         Component(BlueOf(ulColor)));
    const auto fSin = static_cast<HPDF_REAL>(std::sin(dAngle)),
               fCos = static_cast<HPDF_REAL>(std::cos(dAngle));
    Haru(HPDF_Page_SetTextMatrix, m_hPage, fCos, fSin, -fSin, fCos, static_cast<HPDF_REAL>(x), dYText);
    Haru(HPDF_Page_TextOut, m_hPage, static_cast<HPDF_REAL>(x), dYText - dDescent, szText.GetStringPtr());
    Haru(HPDF_Page_EndText, m_hPage);
}

void CReportDisplayHaru::DrawTextWithBreak(const CStr &szText, ETextAlign eAlign, const SRect &cRect) {
    DrawTextCalcHeight(szText, eAlign, cRect.left, cRect.top,
                       NRSConvert::ClampCoord(int64_t(cRect.right) - cRect.left + 1));
}

std::pair<int, int> CReportDisplayHaru::WidenTextEdges(ETextAlign eAlign, int iLeft, int iRight,
                                                       int iTextWidth) {
    const int64_t lRectWidth = std::llabs(int64_t(iRight) - iLeft);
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

void CReportDisplayHaru::DrawText(const CStr &szText, ETextAlign eAlign, const SRect &cRect) {
    EndOpenPath();
    const HPDF_REAL dDescent = Descent();
    const HPDF_REAL dY1 = PageY(cRect.top), dY2 = PageY(cRect.bottom);
    const auto [iLeft, iRight] =
        WidenTextEdges(eAlign, cRect.left, cRect.right, CalcTextExtent(szText).first);
    Haru(HPDF_Page_SetTextLeading, m_hPage, HPDF_REAL(0));
    Haru(HPDF_Page_SetTextRise, m_hPage, HPDF_REAL(0));
    Haru(HPDF_Page_BeginText, m_hPage);
    Haru(HPDF_Page_TextRect, m_hPage, static_cast<HPDF_REAL>(iLeft), dY1 - dDescent,
         static_cast<HPDF_REAL>(iRight), dY2, szText.GetStringPtr(), HaruAlign(eAlign),
         static_cast<HPDF_UINT *>(nullptr));
    Haru(HPDF_Page_EndText, m_hPage);
}

int CReportDisplayHaru::DrawTextCalcHeight(const CStr &cszText, ETextAlign eAlign, int iX, int iY,
                                           int iWidth) {
    return LayOutLines(cszText, eAlign, iX, iY, iWidth);
}

int CReportDisplayHaru::LayOutLines(const CStr &cszText, ETextAlign eAlign, int iX, int iY,
                                    int iWidth) const {
    EndOpenPath();
    const HPDF_REAL dDescent = Descent();
    const int iLine = CalcTextNominalHeight();
    HPDF_REAL dY1 = PageY(iY);
    Haru(HPDF_Page_SetTextLeading, m_hPage, HPDF_REAL(0));
    Haru(HPDF_Page_SetTextRise, m_hPage, HPDF_REAL(0));
    Haru(HPDF_Page_BeginText, m_hPage);
    // libharu reads the text up to its first NUL.
    const char *pszText = cszText.GetStringPtr();
    const size_t uiLength = std::strlen(pszText);
    const double dStartWidth = iWidth < 1 ? 1.0 : iWidth;
    int64_t lLines = 0;
    for (size_t uiPos = 0; uiPos < uiLength;) {
        // A line too narrow for the next word prints nothing: widen it until it takes one.
        double dWidth = dStartWidth;
        HPDF_UINT uiNumPrint = 0;
        for (int iTry = 0; uiNumPrint == 0 && iTry <= ciMaxWidenings; ++iTry, dWidth *= 1.1)
            Haru(HPDF_Page_TextRect, m_hPage, static_cast<HPDF_REAL>(iX), dY1 - dDescent,
                 static_cast<HPDF_REAL>(iX + dWidth), dY1 - static_cast<HPDF_REAL>(iLine), pszText + uiPos,
                 HaruAlign(eAlign), &uiNumPrint);
        ++lLines;
        dY1 -= static_cast<HPDF_REAL>(iLine);
        // Nothing printed after all the widening: the rest counts as this line.
        uiPos = uiNumPrint == 0 ? uiLength : uiPos + std::min<size_t>(uiNumPrint, uiLength - uiPos);
        while (uiPos < uiLength && IsLineSpace(pszText[uiPos]))
            ++uiPos;
    }
    Haru(HPDF_Page_EndText, m_hPage);
    return NRSConvert::ClampCoord(lLines * iLine);
}

void CReportDisplayHaru::EndOpenPath() const {
    if (!m_fPathOpen)
        return;
    Haru(HPDF_Page_Stroke, m_hPage);
    m_fPathOpen = false;
}

void CReportDisplayHaru::SetStrokeColor(COLORREF ulColor) {
    Haru(HPDF_Page_SetRGBStroke, m_hPage, Component(RedOf(ulColor)), Component(GreenOf(ulColor)),
         Component(BlueOf(ulColor)));
    m_ulStrokeColor = ulColor;
}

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
    if (!m_fPathOpen)
        MoveTo(m_ptLast.x, m_ptLast.y);
    Haru(HPDF_Page_LineTo, m_hPage, static_cast<HPDF_REAL>(x), PageY(y));
    m_ptLast = SPoint(x, y);
}

void CReportDisplayHaru::Stroke() { EndOpenPath(); }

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
    const int64_t lX = (int64_t(x1) + x2) / 2, lY = (int64_t(y1) + y2) / 2;
    const int64_t lRadiusX = std::llabs(int64_t(x2) - x1) / 2, lRadiusY = std::llabs(int64_t(y2) - y1) / 2;
    SetPenAndBrushColors();
    Haru(HPDF_Page_Ellipse, m_hPage, static_cast<HPDF_REAL>(lX), PageY(lY), static_cast<HPDF_REAL>(lRadiusX),
         static_cast<HPDF_REAL>(lRadiusY));
    Haru(IsNullBrushOnTop() ? HPDF_Page_Stroke : HPDF_Page_FillStroke, m_hPage);
    cState.Restore();
}

void CReportDisplayHaru::Polygon(const SPoint *lpPoints, int nCount) {
    if (!lpPoints || nCount < 2)
        return;
    EndOpenPath();
    CSavedGState cState(*this);
    SetPenAndBrushColors();
    Haru(HPDF_Page_MoveTo, m_hPage, static_cast<HPDF_REAL>(lpPoints[0].x), PageY(lpPoints[0].y));
    for (int i = 1; i < nCount; ++i)
        Haru(HPDF_Page_LineTo, m_hPage, static_cast<HPDF_REAL>(lpPoints[i].x), PageY(lpPoints[i].y));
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
    Haru(HPDF_Page_Rectangle, m_hPage, static_cast<HPDF_REAL>(cRect.left), PageY(cRect.top),
         static_cast<HPDF_REAL>(int64_t(cRect.right) - cRect.left + 1),
         static_cast<HPDF_REAL>(-(int64_t(cRect.bottom) - cRect.top + 1)));
    Haru(HPDF_Page_Fill, m_hPage);
    cState.Restore();
}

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
