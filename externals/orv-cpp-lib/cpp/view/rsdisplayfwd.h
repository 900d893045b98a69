#pragma once
// CReportDisplayFwd: a surface that hands every call to the current display of one item view
// (the top of its display stack, or the null surface), looked up at each call, so it follows the
// view from one display to the next. A lock on it is counted on that display as well; pushes made
// through it land on that display's stacks. It must not outlive the view.

#include "view/rsdisplay.h"

class CReportDataItemView;

class CReportDisplayFwd : public CReportDisplay {
public:
    explicit CReportDisplayFwd(CReportDataItemView &rView) : m_rView(rView) {}

    TIntPair GetPixelsPerInch() const override;
    bool IsRaster() const override;
    int PrintingResOrWndWidth() const override;
    bool IsPrintingBW() const override;
    TIntPair GetPaperSize() const override;
    COLORREF GetBackgroundColor() const override;
    int CalcFrameHeight() const override;
    int CalcCYEdge() const override;
    TIntPair CalcTextExtent(const CStr &szText) const override;
    int CalcTextHeight(const CStr &szText, ETextAlign eAlign, int iWidth) const override;
    int CalcTextNominalHeight() const override;
    void SetBkModeTransparent() override;
    void SetBkModeOpaque() override;
    void SetBkColor(COLORREF uiColor) override;
    void TextOut(int x, int y, const CStr &szText) override;
    void DrawTextWithBreak(const CStr &szText, ETextAlign eAlign, const SRect &cRect) override;
    void DrawText(const CStr &szText, ETextAlign eAlign, const SRect &cRect) override;
    void MoveTo(int x, int y) override;
    void LineTo(int x, int y) override;
    void Stroke() override;
    void Ellipse(int x1, int y1, int x2, int y2) override;
    void Polygon(const SPoint *lpPoints, int nCount) override;
    void Rectangle(int x1, int y1, int x2, int y2) override;
    void FillRect(COLORREF uColor, const SRect &cRect) override;

protected:
    void DoPushFont(EFontType eType, COLORREF ulColor, int iOrientation) override;
    void DoPopFont() override;
    void DoPushPen(int iPen, int iWidth, COLORREF ulColor) override;
    void DoPopPen() override;
    void DoPushBrush(COLORREF ulColor) override;
    void DoPushBrush(int iType, COLORREF ulColor) override;
    void DoPushNullBrush() override;
    void DoPopBrush() override;
    void DoPushClipRgn(int x1, int y1, int x2, int y2) override;
    void DoPopClipRgn() override;
    void DoAllocateDisplay() override;
    void DoFreeDisplay() override;

private:
    CReportDisplay &Target() const;

    CReportDataItemView &m_rView;
};
