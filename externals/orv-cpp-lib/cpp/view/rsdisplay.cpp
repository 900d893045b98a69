/*
 * Implements the parts shared by all surfaces: scoped pushes, the counted lock and unit
 * conversion. Each context method pushes through the device's own operation and returns an object
 * that pops on the same surface, which must therefore outlive it.
 */
#include "view/rsdisplay.h"

#include "view/rsconvert.h"

namespace {

// At 96 pixels per inch 33 gives (3168 + 50) / 100 = 32, while -33 gives -3118 / 100 = -31.
int64_t ToDisplay(int iValue, int iPpi) { return (int64_t(iValue) * iPpi + 50) / 100; }

// At 96 pixels per inch 32 gives (3200 + 48) / 96 = 33.
int64_t FromDisplay(int iValue, int iPpi) {
    return iPpi == 0 ? 0 : (int64_t(iValue) * 100 + iPpi / 2) / iPpi;
}

} // namespace

CReportDisplay::CFontContext CReportDisplay::FontContext(EFontType eType, COLORREF ulColor,
                                                         int iOrientation) {
    // Pushed before the context exists, so a push that throws leaves no context behind to pop it.
    DoPushFont(eType, ulColor, iOrientation);
    return CFontContext(this);
}

CReportDisplay::CPenContext CReportDisplay::PenContext(int iType, int iWidth, COLORREF ulColor) {
    DoPushPen(iType, iWidth, ulColor);
    return CPenContext(this);
}

CReportDisplay::CBrushContext CReportDisplay::BrushContext(COLORREF ulColor) {
    DoPushBrush(ulColor);
    return CBrushContext(this);
}

CReportDisplay::CBrushContext CReportDisplay::BrushContext(int iType, COLORREF ulColor) {
    DoPushBrush(iType, ulColor);
    return CBrushContext(this);
}

CReportDisplay::CBrushContext CReportDisplay::NullBrushContext() {
    DoPushNullBrush();
    return CBrushContext(this);
}

CReportDisplay::CClipRgnContext CReportDisplay::ClipRgnContext(int x1, int y1, int x2, int y2) {
    DoPushClipRgn(x1, y1, x2, y2);
    return CClipRgnContext(this);
}

void CReportDisplay::AllocateDisplay() {
    // The count rises only after the device has its resources; if taking them throws, it stays 0
    // and the next lock tries again.
    if (m_iContextCount == 0)
        DoAllocateDisplay();
    ++m_iContextCount;
}

void CReportDisplay::FreeDisplay() {
    if (m_iContextCount <= 0)
        return;
    if (--m_iContextCount == 0)
        DoFreeDisplay();
}

int CReportDisplay::ToDisplayX(int iX) const {
    // The leading :: picks the free function, which the member ToDisplay would otherwise hide.
    return NRSConvert::ClampCoord(::ToDisplay(iX, GetPixelsPerInch().first));
}

int CReportDisplay::ToDisplayY(int iY) const {
    return NRSConvert::ClampCoord(::ToDisplay(iY, GetPixelsPerInch().second));
}

int CReportDisplay::FromDisplayX(int iDisplayX) const {
    return NRSConvert::ClampCoord(::FromDisplay(iDisplayX, GetPixelsPerInch().first));
}

int CReportDisplay::FromDisplayY(int iDisplayY) const {
    return NRSConvert::ClampCoord(::FromDisplay(iDisplayY, GetPixelsPerInch().second));
}

SRect CReportDisplay::ToDisplay(const SRect &rsRect) const {
    return SRect(ToDisplayX(rsRect.left), ToDisplayY(rsRect.top), ToDisplayX(rsRect.right),
                 ToDisplayY(rsRect.bottom));
}

SRect CReportDisplay::FromDisplay(const SRect &rsRect) const {
    return SRect(FromDisplayX(rsRect.left), FromDisplayY(rsRect.top), FromDisplayX(rsRect.right),
                 FromDisplayY(rsRect.bottom));
}
