#pragma once
// CReportDisplay: the drawing surface every report view paints and measures through. A concrete
// surface stands for one device (a PDF page, a window, a printer) and works in its own display
// units; the surface converts between them and report units (1/100 inch, the unit of item frames).
//
// Fonts, pens, brushes and clip regions are pushed only through scoped contexts that pop them
// again, so pushes and pops nest strictly, one stack per kind. A counted lock lets a device take
// its resources on the first lock and give them back when the last one ends. Colours are COLORREF
// values, 0x00BBGGRR. Used from one thread at a time.

#include "base/cstr.h"
#include "report/colorref.h"
#include "report/rsdataitembase.h"
#include "report/rsgeometry.h"

#include <cstdint>
#include <utility>

class CReportDisplay {
public:
    enum ETextAlign : uint32_t { ceTextAlignLeft = 0, ceTextAlignCenter = 1, ceTextAlignRight = 2 };
    using EFontType = CReportDataItemBase::EFontType;
    // (horizontal, vertical), or (width, height).
    using TIntPair = std::pair<int, int>;

    CReportDisplay() = default;
    CReportDisplay(const CReportDisplay &) = delete;
    CReportDisplay &operator=(const CReportDisplay &) = delete;
    virtual ~CReportDisplay() = default;

    virtual TIntPair GetPixelsPerInch() const = 0;
    virtual bool IsRaster() const = 0;
    // The usable width of the page or window.
    virtual int PrintingResOrWndWidth() const = 0;
    // Black and white output: the views tell curves apart by symbols instead of colours.
    virtual bool IsPrintingBW() const = 0;
    virtual TIntPair GetPaperSize() const = 0;
    virtual COLORREF GetBackgroundColor() const = 0;
    virtual int CalcFrameHeight() const = 0;
    virtual int CalcCYEdge() const = 0;
    // One line in the current font.
    virtual TIntPair CalcTextExtent(const CStr &szText) const = 0;
    // The text broken into lines no wider than iWidth.
    virtual int CalcTextHeight(const CStr &szText, ETextAlign eAlign, int iWidth) const = 0;
    virtual int CalcTextNominalHeight() const = 0;
    virtual void SetBkModeTransparent() = 0;
    virtual void SetBkModeOpaque() = 0;
    virtual void SetBkColor(COLORREF uiColor) = 0;
    // One line, its top left at (x, y).
    virtual void TextOut(int x, int y, const CStr &szText) = 0;
    virtual void DrawTextWithBreak(const CStr &szText, ETextAlign eAlign, const SRect &cRect) = 0;
    virtual void DrawText(const CStr &szText, ETextAlign eAlign, const SRect &cRect) = 0;
    // A path: MoveTo, LineTo..., then Stroke with the current pen.
    virtual void MoveTo(int x, int y) = 0;
    virtual void LineTo(int x, int y) = 0;
    virtual void Stroke() = 0;
    virtual void Ellipse(int x1, int y1, int x2, int y2) = 0;
    virtual void Polygon(const SPoint *lpPoints, int nCount) = 0;
    virtual void Rectangle(int x1, int y1, int x2, int y2) = 0;
    // No outline.
    virtual void FillRect(COLORREF uColor, const SRect &cRect) = 0;

protected:
    // iOrientation: counter-clockwise, in tenths of a degree.
    virtual void DoPushFont(EFontType eType, COLORREF ulColor, int iOrientation) = 0;
    virtual void DoPopFont() = 0;
    // iPen: 0 solid, 2 dotted; other codes come unchanged from curve and overlay data.
    virtual void DoPushPen(int iPen, int iWidth, COLORREF ulColor) = 0;
    virtual void DoPopPen() = 0;
    virtual void DoPushBrush(COLORREF ulColor) = 0;
    virtual void DoPushBrush(int iType, COLORREF ulColor) = 0;
    // Outlines only.
    virtual void DoPushNullBrush() = 0;
    virtual void DoPopBrush() = 0;
    virtual void DoPushClipRgn(int x1, int y1, int x2, int y2) = 0;
    virtual void DoPopClipRgn() = 0;
    // The first lock takes the device's resources, the end of the last one gives them back.
    virtual void DoAllocateDisplay() {}
    virtual void DoFreeDisplay() {}

private:
    // Pops on this surface when it ends; a context moved from pops nothing.
    template <void (CReportDisplay::*Pop)()> class [[nodiscard]] TPushContext {
    public:
        explicit TPushContext(CReportDisplay *pDisp) : m_pDisp(pDisp) {}
        TPushContext(TPushContext &&rOther) noexcept : m_pDisp(rOther.m_pDisp) { rOther.m_pDisp = nullptr; }
        TPushContext(const TPushContext &) = delete;
        TPushContext &operator=(const TPushContext &) = delete;
        TPushContext &operator=(TPushContext &&) = delete;
        ~TPushContext() {
            if (m_pDisp)
                (m_pDisp->*Pop)();
        }

    private:
        CReportDisplay *m_pDisp;
    };

public:
    using CFontContext = TPushContext<&CReportDisplay::DoPopFont>;
    using CPenContext = TPushContext<&CReportDisplay::DoPopPen>;
    // Colour, typed and null brushes alike.
    using CBrushContext = TPushContext<&CReportDisplay::DoPopBrush>;
    using CClipRgnContext = TPushContext<&CReportDisplay::DoPopClipRgn>;

    class [[nodiscard]] CLockContext {
    public:
        explicit CLockContext(CReportDisplay &rDisp) : m_rDisp(rDisp) { m_rDisp.AllocateDisplay(); }
        CLockContext(const CLockContext &) = delete;
        CLockContext &operator=(const CLockContext &) = delete;
        ~CLockContext() { m_rDisp.FreeDisplay(); }

    private:
        CReportDisplay &m_rDisp;
    };

    CLockContext LockContext() { return CLockContext(*this); }
    // Colour 0 and orientation 0 where not given.
    CFontContext FontContext(EFontType eType, COLORREF ulColor = 0, int iOrientation = 0);
    CPenContext PenContext(int iType, int iWidth, COLORREF ulColor);
    CBrushContext BrushContext(COLORREF ulColor);
    CBrushContext BrushContext(int iType, COLORREF ulColor);
    CBrushContext NullBrushContext();
    CClipRgnContext ClipRgnContext(int x1, int y1, int x2, int y2);

    // The counted lock; a free without a lock is ignored.
    void AllocateDisplay();
    void FreeDisplay();
    int GetContextCount() const { return m_iContextCount; }

    // One coordinate or length. To display: (v * ppi + 50) / 100; from display:
    // (v * 100 + ppi / 2) / ppi; integer division truncating toward zero, computed in 64 bits,
    // the result clamped like every coordinate (NRSConvert). A ppi of 0 gives 0.
    int ToDisplayX(int iX) const;
    int ToDisplayY(int iY) const;
    int FromDisplayX(int iDisplayX) const;
    int FromDisplayY(int iDisplayY) const;
    // Left and right by the X conversion, top and bottom by the Y one.
    SRect ToDisplay(const SRect &rsRect) const;
    SRect FromDisplay(const SRect &rsRect) const;

    int CalcTextHeightWithFrame(const CStr &cszText, ETextAlign eAlign, int iWidth) const {
        return CalcTextHeight(cszText, eAlign, iWidth) + CalcCYEdge();
    }

private:
    // Forwards the protected operations to another surface.
    friend class CReportDisplayFwd;

    int m_iContextCount = 0;
};
