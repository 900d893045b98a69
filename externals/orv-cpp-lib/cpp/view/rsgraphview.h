#pragma once
// CReportGraphView: the item view of a graph item. It builds one drawing view per visible part of
// the graph (axes, curves, overlays, a surface or a density plot, title and legend), scales every
// axis to the data it carries (autoscale), lays the plot area out in a rectangle and paints it all
// on the current surface.
//
// Two arrangements: overlaid (the default: all curves share one plot area, the axes, title and
// legend around it) and stacked (one band per curve, each with its own pair of axes; only the
// lowest band shows the horizontal axis title). Sizes and positions are display units; a plot
// rectangle is held as low x (left), low y (bottom), high x (right) and high y (top). The
// rectangle laid out is limited to ciMaxExtent units across and down, since curves and overlays
// are sampled once per display column.
//
// Painting changes no report data: the axis titles and title colours the stacked bands change
// while they paint are put back. The sub-views are owned; the graph item and the host control
// are not.

#include "report/rsgraphdata.h"
#include "view/rsdataitemview.h"
#include "view/rsdensitygraphview.h"
#include "view/rsgraphaxisview.h"
#include "view/rsgraphctrl.h"
#include "view/rsgraphcurveview.h"
#include "view/rsgraphlegendview.h"
#include "view/rsgraphoverlayview.h"
#include "view/rsgraphsurfaceview.h"
#include "view/rsgraphtitleview.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

// One band of the stacked arrangement: its curve (the graph view's) and plot rectangle.
struct SCurveWithAxes {
    CRSGraphCurveView *ppCurve = nullptr;
    int iPlotXLow = 0;
    int iPlotYLow = 0;
    int iPlotXHigh = 0;
    int iPlotYHigh = 0;
};

class CReportGraphView : public TReportDataItemView<CReportGraphData> {
public:
    using EAxis = NRSGraphCurveData::EAxis;
    using VAxisViews = std::vector<std::unique_ptr<CRSGraphAxisView>>;
    using VOverlayViews = std::vector<std::unique_ptr<CRSGraphOverlayView>>;

    // The largest width and height laid out, in display units.
    static constexpr int ciMaxExtent = 1 << 20;

    CReportGraphView() = default;
    ~CReportGraphView() override;

    void SetCtrl(CReportGraphCtrl *pCtrl) { m_pCtrl = pCtrl; }
    // true: stacked.
    void SetDisplayMode(bool fStacked) { m_fStacked = fStacked; }
    bool GetDisplayMode() const { return m_fStacked; }
    bool GetStacked() const { return m_fStacked; }
    // The lowest stacked band paints the horizontal axis title in its own colour, not in black.
    void SetAllowStackedColor(bool f) { m_fAllowSetColor = f; }
    bool GetAllowStackedColor() const { return m_fAllowSetColor; }
    // Layout, painting and SetupViews are skipped while one of them runs.
    void SetNonBlockingDraw(bool f) { m_fIsNonBlockingDraw = f; }
    bool IsNonBlockingDrawDrawing() const { return m_fIsNonBlockingDraw && m_fIsDrawing; }
    // Autoscale computes the ranges without storing them in the axes.
    void DisableAutoScale(bool f) { m_fDisableAutoScale = f; }
    const SRect &GetViewingArea() const { return m_sViewingAreaRect; }
    int GetPlotXLow() const { return m_iPlotXLow; }
    int GetPlotXHigh() const { return m_iPlotXHigh; }
    int GetPlotYLow() const { return m_iPlotYLow; }
    int GetPlotYHigh() const { return m_iPlotYHigh; }
    const CCurveViewList &GetCurveList() const { return m_cCurveList; }
    const std::vector<SCurveWithAxes> &GetCurveWithAxesList() const { return m_vsCurveWithAxesList; }
    const VAxisViews &GetAxisList() const { return m_vpAxisList; }

    // The view ignores change notifications: its owner calls SetupViews after a change.
    void OnBaseChanged(unsigned int) override {}
    void DrawItem(const SRect &) override {}
    // Links to a graph item and builds the sub-views with autoscale; the same item again does
    // nothing, a null one only unlinks.
    void LinkToBase(CReportDataItemBase *pData) override;
    // Lays out and paints the graph in its rectangle on that page, when it appears there.
    void PrintPartial(uint32_t uPageIndex, const CPageInfoVec &cPageInfo) override;

    // Rebuilds every sub-view and, with fAutoScale, the axis ranges.
    void SetupViews(bool fAutoScale);
    void UpdateLayout(const SRect &rsRect);
    void Draw();

    // The view of the axis with that id: in the overlaid arrangement the one made before, else a
    // new one; null for an axis the graph lacks or hides.
    CRSGraphAxisView *GetAxis(uint32_t uiID);
    // The data range of a curve with its sub-curves (point labels fitted, the host's headroom
    // added), or of one curve, along one axis kind; false when there is none. On the vertical
    // axis a curve counts only the points whose x lies in its horizontal axis's range.
    bool GetCurveMinMax(CRSGraphCurveData *pDataMain, EAxis eAxis, double *pdMin, double *pdMax);
    bool GetSingleCurveMinMax(CRSGraphCurveData *pData, EAxis eAxis, double *pdMin, double *pdMax);
    // Widens the range so that the curve's point labels fit on the plot.
    void AdjustMinMaxForLabel(CRSGraphCurveData *pDataMain, double &rdCurveMax, double &rdCurveMin,
                              EAxis eAxis) const;
    // The smallest point symbol no other curve view uses; ceSymNone for a curve without symbols.
    NRSGraphCurveData::ESymbol GetSymbol(const CRSGraphCurveView *pCurve) const;
    // Of the stacked bands: the widest left axis and the largest right overhang of a bottom axis.
    std::pair<int, int> CalculateLeftRightMargins() const;
    size_t GetWidth() const;
    size_t GetHeight() const;
    // The number of curves of the graph item.
    int GetGraphCurveCount() const;

private:
    // Sets the flag while it lives.
    class CDrawingScope {
    public:
        explicit CDrawingScope(bool &rfDrawing) : m_rfDrawing(rfDrawing) { m_rfDrawing = true; }
        CDrawingScope(const CDrawingScope &) = delete;
        CDrawingScope &operator=(const CDrawingScope &) = delete;
        ~CDrawingScope() { m_rfDrawing = false; }

    private:
        bool &m_rfDrawing;
    };

    // Every sub-view, the bands and the depth axis.
    void DestroyViews();
    // The ranges of every axis view from the curves, the surface and horizontal overlay lines.
    void AutoScale();
    void DoOverLayedUpdateLayout(const SRect &rsRect);
    void DoStackedUpdateLayout(SRect sRect);
    void DrawOverlay();
    void DrawStacked();

    CReportGraphCtrl *m_pCtrl = nullptr;
    bool m_fIsNonBlockingDraw = false;
    bool m_fIsDrawing = false;
    bool m_fDisableAutoScale = false;
    bool m_fStacked = false;
    bool m_fAllowSetColor = false;
    std::unique_ptr<CRSGraphTitleView> m_pTitle;
    CRSGraphAxisView *m_pDepthAxis = nullptr;
    std::unique_ptr<CRSGraphSurfaceView> m_pSurface;
    std::unique_ptr<CDensityGraphView> m_pDensityView;
    CCurveViewList m_cCurveList;
    std::vector<SCurveWithAxes> m_vsCurveWithAxesList;
    VOverlayViews m_cOverlayList;
    std::unique_ptr<CRSGraphLegendView> m_pLegendView;
    VAxisViews m_vpAxisList;
    int m_iPlotXLow = 0;
    int m_iPlotYLow = 0;
    int m_iPlotXHigh = 0;
    int m_iPlotYHigh = 0;
    int m_iTitleOffset = 0;
    int m_iLegendPosX = 0;
    int m_iLegendPosY = 0;
    int m_iLargestYLow = 0;
    SRect m_sViewingAreaRect;
};
