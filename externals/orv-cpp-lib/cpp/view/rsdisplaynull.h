/*
 * Gives measuring and drawing code a surface to call when there is no page or window. The drawing
 * calls, pushes and pops have empty bodies, so nothing is stored between calls and their order has
 * no effect.
 */
#pragma once
// CReportDisplayNull: the surface of a view that has none: it draws nothing and answers every
// metric with a fixed value, as a 96 pixels-per-inch screen with 8 by 10 inch paper would.

#include "view/rsdisplay.h"

class CReportDisplayNull : public CReportDisplay {
public:
    TIntPair GetPixelsPerInch() const override { return {96, 96}; }
    bool IsRaster() const override { return false; }
    int PrintingResOrWndWidth() const override { return 900; }
    bool IsPrintingBW() const override { return false; }
    // 8 x 96 = 768 and 10 x 96 = 960, in step with GetPixelsPerInch; change them together.
    TIntPair GetPaperSize() const override { return {768, 960}; }
    COLORREF GetBackgroundColor() const override { return 0xFFFFFF; }
    int CalcFrameHeight() const override { return 1; }
    int CalcCYEdge() const override { return 1; }
    // Whatever the text.
    TIntPair CalcTextExtent(const CStr &) const override { return {8, CalcTextNominalHeight()}; }
    // One line whatever the length and column: 500 characters in a column 20 wide still measure
    // 10. This equals the height in CalcTextExtent, so dividing the one by the other gives one
    // line.
    int CalcTextHeight(const CStr &, ETextAlign, int) const override { return CalcTextNominalHeight(); }
    int CalcTextNominalHeight() const override { return 10; }
    void SetBkModeTransparent() override {}
    void SetBkModeOpaque() override {}
    void SetBkColor(COLORREF) override {}
    void TextOut(int, int, const CStr &) override {}
    void DrawTextWithBreak(const CStr &, ETextAlign, const SRect &) override {}
    void DrawText(const CStr &, ETextAlign, const SRect &) override {}
    void MoveTo(int, int) override {}
    void LineTo(int, int) override {}
    void Stroke() override {}
    void Ellipse(int, int, int, int) override {}
    void Polygon(const SPoint *, int) override {}
    void Rectangle(int, int, int, int) override {}
    void FillRect(COLORREF, const SRect &) override {}

protected:
    // No stack is kept, so a pop needs no matching push.
    void DoPushFont(EFontType, COLORREF, int) override {}
    void DoPopFont() override {}
    void DoPushPen(int, int, COLORREF) override {}
    void DoPopPen() override {}
    void DoPushBrush(COLORREF) override {}
    void DoPushBrush(int, COLORREF) override {}
    void DoPushNullBrush() override {}
    void DoPopBrush() override {}
    void DoPushClipRgn(int, int, int, int) override {}
    void DoPopClipRgn() override {}
};
