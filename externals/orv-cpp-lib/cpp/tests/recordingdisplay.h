#pragma once
// CRecordingDisplay: a drawing surface for tests. The test sets its metrics; it records every call
// made on it, measuring, pushes, pops and the device lock included, as one line each with exact
// integers and colours in hex, so a test compares whole call sequences:
//   LineTo 12 -3
//   PushPen 2 0 0xC0C0C0
//   TextOut 5 7 "Flow"
//   FillRect 0xFFFFFF 0 0 99 19
//   AllocateDisplay            (the device lock: the first lock taken, the last one freed)
// Texts are written between double quotes as they are; rectangles as left top right bottom;
// Polygon as its count, then x y of each point. It can throw std::runtime_error on the n-th call
// of one name (pops and frees excepted: they run in destructors), and it fails the running test
// when a pop finds nothing pushed, and when it is destroyed with a push not popped or a lock not
// freed.
//
// Text metrics are simple enough to compute by hand: every byte is m_iByteWidth wide, a line is
// m_iLineHeight high; CalcTextHeight breaks the text at each '\n' and every piece into lines of
// max(1, iWidth / m_iByteWidth) bytes (an empty piece is one line); the alignment changes nothing.

#include "view/rsdisplay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <ostream>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

class CRecordingDisplay : public CReportDisplay {
public:
    using VLines = std::vector<std::string>;

    ~CRecordingDisplay() override {
        static const char *const s_acszKind[] = {"font", "pen", "brush", "clip region"};
        for (size_t i = 0; i < m_aiDepth.size(); ++i)
            if (m_aiDepth[i] != 0)
                ADD_FAILURE() << "recording display destroyed with " << m_aiDepth[i] << " " << s_acszKind[i]
                              << " push(es) not popped";
        if (GetContextCount() != 0)
            ADD_FAILURE() << "recording display destroyed with " << GetContextCount() << " lock(s) not freed";
    }

    // Every line so far.
    const VLines &Calls() const { return m_vLines; }
    // The lines whose name is not in cNames.
    VLines CallsWithout(const std::set<std::string> &cNames) const {
        VLines v;
        for (const std::string &csz : m_vLines)
            if (!cNames.count(csz.substr(0, csz.find(' '))))
                v.push_back(csz);
        return v;
    }
    // Without the queries of the surface's fixed metrics (resolution, paper, colours, edges): what
    // a view drew, pushed, measured of texts and locked.
    VLines Drawing() const {
        return CallsWithout({"GetPixelsPerInch", "IsRaster", "PrintingResOrWndWidth", "IsPrintingBW",
                             "GetPaperSize", "GetBackgroundColor", "CalcFrameHeight", "CalcCYEdge",
                             "CalcTextNominalHeight"});
    }
    void Clear() { m_vLines.clear(); }

    // The uiCall-th call of szName from now on (1 for the next one) records its line and throws.
    void ThrowOnCall(const std::string &szName, unsigned int uiCall) {
        if (szName.rfind("Pop", 0) == 0 || szName == "FreeDisplay")
            ADD_FAILURE() << szName << " runs in destructors and must not throw";
        m_szThrowName = szName;
        m_uiThrowCountdown = uiCall;
    }

    // Metrics.
    TIntPair m_Ppi{96, 96};
    TIntPair m_PaperSize{816, 1056};
    int m_iPrintableWidth = 768;
    bool m_fRaster = false;
    bool m_fPrintingBW = false;
    COLORREF m_ulBackground = 0xFFFFFF;
    int m_iFrameHeight = 1;
    int m_iCYEdge = 1;
    int m_iByteWidth = 6;
    int m_iLineHeight = 12;

    TIntPair GetPixelsPerInch() const override { return Record("GetPixelsPerInch", {}), m_Ppi; }
    bool IsRaster() const override { return Record("IsRaster", {}), m_fRaster; }
    int PrintingResOrWndWidth() const override {
        return Record("PrintingResOrWndWidth", {}), m_iPrintableWidth;
    }
    bool IsPrintingBW() const override { return Record("IsPrintingBW", {}), m_fPrintingBW; }
    TIntPair GetPaperSize() const override { return Record("GetPaperSize", {}), m_PaperSize; }
    COLORREF GetBackgroundColor() const override { return Record("GetBackgroundColor", {}), m_ulBackground; }
    int CalcFrameHeight() const override { return Record("CalcFrameHeight", {}), m_iFrameHeight; }
    int CalcCYEdge() const override { return Record("CalcCYEdge", {}), m_iCYEdge; }
    TIntPair CalcTextExtent(const CStr &szText) const override {
        Record("CalcTextExtent", {Text(szText)});
        return {static_cast<int>(szText.GetLength()) * m_iByteWidth, m_iLineHeight};
    }
    int CalcTextHeight(const CStr &szText, ETextAlign eAlign, int iWidth) const override {
        Record("CalcTextHeight", {Text(szText), Int(eAlign), Int(iWidth)});
        const size_t uiPerLine =
            static_cast<size_t>(std::max(1, m_iByteWidth > 0 ? iWidth / m_iByteWidth : 1));
        const std::string &csz = szText;
        int iLines = 0;
        for (size_t uiStart = 0;;) {
            const size_t uiEnd = std::min(csz.find('\n', uiStart), csz.size());
            iLines += static_cast<int>(std::max<size_t>(1, (uiEnd - uiStart + uiPerLine - 1) / uiPerLine));
            if (uiEnd == csz.size())
                break;
            uiStart = uiEnd + 1;
        }
        return iLines * m_iLineHeight;
    }
    int CalcTextNominalHeight() const override { return Record("CalcTextNominalHeight", {}), m_iLineHeight; }
    void SetBkModeTransparent() override { Record("SetBkModeTransparent", {}); }
    void SetBkModeOpaque() override { Record("SetBkModeOpaque", {}); }
    void SetBkColor(COLORREF uiColor) override { Record("SetBkColor", {Hex(uiColor)}); }
    void TextOut(int x, int y, const CStr &szText) override {
        Record("TextOut", {Int(x), Int(y), Text(szText)});
    }
    void DrawTextWithBreak(const CStr &szText, ETextAlign eAlign, const SRect &cRect) override {
        Record("DrawTextWithBreak", {Text(szText), Int(eAlign), Rect(cRect)});
    }
    void DrawText(const CStr &szText, ETextAlign eAlign, const SRect &cRect) override {
        Record("DrawText", {Text(szText), Int(eAlign), Rect(cRect)});
    }
    void MoveTo(int x, int y) override { Record("MoveTo", {Int(x), Int(y)}); }
    void LineTo(int x, int y) override { Record("LineTo", {Int(x), Int(y)}); }
    void Stroke() override { Record("Stroke", {}); }
    void Ellipse(int x1, int y1, int x2, int y2) override {
        Record("Ellipse", {Int(x1), Int(y1), Int(x2), Int(y2)});
    }
    void Polygon(const SPoint *lpPoints, int nCount) override {
        std::vector<std::string> vArgs{Int(nCount)};
        for (int i = 0; i < nCount; ++i) {
            vArgs.push_back(Int(lpPoints[i].x));
            vArgs.push_back(Int(lpPoints[i].y));
        }
        Record("Polygon", vArgs);
    }
    void Rectangle(int x1, int y1, int x2, int y2) override {
        Record("Rectangle", {Int(x1), Int(y1), Int(x2), Int(y2)});
    }
    void FillRect(COLORREF uColor, const SRect &cRect) override {
        Record("FillRect", {Hex(uColor), Rect(cRect)});
    }

protected:
    void DoPushFont(EFontType eType, COLORREF ulColor, int iOrientation) override {
        Push(ceFont, "PushFont", {Int(eType), Hex(ulColor), Int(iOrientation)});
    }
    void DoPopFont() override { Pop(ceFont, "PopFont"); }
    void DoPushPen(int iPen, int iWidth, COLORREF ulColor) override {
        Push(cePen, "PushPen", {Int(iPen), Int(iWidth), Hex(ulColor)});
    }
    void DoPopPen() override { Pop(cePen, "PopPen"); }
    void DoPushBrush(COLORREF ulColor) override { Push(ceBrush, "PushBrush", {Hex(ulColor)}); }
    void DoPushBrush(int iType, COLORREF ulColor) override {
        Push(ceBrush, "PushBrush", {Int(iType), Hex(ulColor)});
    }
    void DoPushNullBrush() override { Push(ceBrush, "PushNullBrush", {}); }
    void DoPopBrush() override { Pop(ceBrush, "PopBrush"); }
    void DoPushClipRgn(int x1, int y1, int x2, int y2) override {
        Push(ceClip, "PushClipRgn", {Int(x1), Int(y1), Int(x2), Int(y2)});
    }
    void DoPopClipRgn() override { Pop(ceClip, "PopClipRgn"); }
    void DoAllocateDisplay() override { Record("AllocateDisplay", {}); }
    void DoFreeDisplay() override { Record("FreeDisplay", {}); }

private:
    enum EStack { ceFont, cePen, ceBrush, ceClip };

    static std::string Int(long long l) { return std::to_string(l); }
    static std::string Hex(COLORREF ul) {
        char ach[16];
        std::snprintf(ach, sizeof ach, "0x%06X", static_cast<unsigned int>(ul));
        return ach;
    }
    static std::string Text(const CStr &sz) { return "\"" + static_cast<const std::string &>(sz) + "\""; }
    static std::string Rect(const SRect &c) {
        return Int(c.left) + " " + Int(c.top) + " " + Int(c.right) + " " + Int(c.bottom);
    }

    // Records the line, then throws when this is the call asked for.
    void Record(const char *cszName, const std::vector<std::string> &cvArgs) const {
        std::string szLine = cszName;
        for (const std::string &csz : cvArgs)
            szLine += " " + csz;
        m_vLines.push_back(szLine);
        if (m_uiThrowCountdown > 0 && m_szThrowName == cszName && --m_uiThrowCountdown == 0)
            throw std::runtime_error("recording display: " + szLine);
    }
    void Push(EStack eStack, const char *cszName, const std::vector<std::string> &cvArgs) {
        Record(cszName, cvArgs); // a push that throws pushed nothing
        ++m_aiDepth[eStack];
    }
    void Pop(EStack eStack, const char *cszName) {
        Record(cszName, {});
        if (m_aiDepth[eStack] == 0)
            ADD_FAILURE() << cszName << " without a push";
        else
            --m_aiDepth[eStack];
    }

    mutable VLines m_vLines;
    std::string m_szThrowName;
    mutable unsigned int m_uiThrowCountdown = 0;
    std::array<int, 4> m_aiDepth{};
};

// Rectangles in test messages as the display records them: left top right bottom.
inline void PrintTo(const SRect &c, std::ostream *pOs) {
    *pOs << "(" << c.left << " " << c.top << " " << c.right << " " << c.bottom << ")";
}
