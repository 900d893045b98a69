#pragma once
// CRSGraphTitleView: measures and draws a graph's title and subtitle, centred over the plot and
// ending at its top. A title wider than three quarters of the surface's usable width is broken
// into two lines (three when it is at least twice that wide) at the first blank after the middle
// (or the thirds), or, in a text without blanks there, at the next character boundary. Each title
// line takes one and a half line heights; the subtitle is broken at its line feeds. Texts that are
// not valid UTF-8 are drawn with the bad bytes replaced. The text items are the graph's.

#include "report/rstextdata.h"
#include "view/rsdisplay.h"

#include <cstdint>

class CRSGraphTitleView {
public:
    CRSGraphTitleView(CReportTextData *pTitle, CReportTextData *pSubTitle)
        : m_pTitleData(pTitle), m_pSubTitleData(pSubTitle) {}

    int Height() const { return m_iHeight; }
    int Width() const { return m_iWidth; }

    void SetPlotRange(int iXLow, int iYLow, int iXHigh, int iYHigh);
    // Each flag (either may be null) tells whether the new height (width) differs from the last
    // one, 0 before the first call.
    void CalcSizes(CReportDisplay &rDisp, bool *pfHeightChanged, bool *pfWidthChanged);
    // Title and subtitle centred between the plot's left and right, the title's top at the plot's
    // top less iExtra less the height.
    void Paint(CReportDisplay &rDisp, int iExtra);

    int m_iHeight = 0;
    int m_iWidth = 0;
    int m_iTitleHeight = 0;
    int m_iTitleWidth = 0;
    int m_iSubWidth = 0;
    uint64_t m_uiNumLines = 1;
    int m_iPlotXLow = 0;
    int m_iPlotXHigh = 0;
    int m_iPlotYLow = 0;
    int m_iPlotYHigh = 0;
    CReportTextData *m_pTitleData;
    CReportTextData *m_pSubTitleData;
};
