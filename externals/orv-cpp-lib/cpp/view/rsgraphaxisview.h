#pragma once
// CRSGraphAxisView: the drawing side of one graph axis. It chooses the shown range and the number
// and tick spacing ({1, 2, 5} x 10^n on a linear axis, decades or steps inside a decade on a
// logarithmic one), turns axis values into display coordinates and back, measures and paints the
// title, the scale line, numbers, ticks, grid lines and two position markers.
//
// Positions are display coordinates, y growing downwards. The plot rectangle is held as low x
// (left), low y (bottom, the larger y), high x (right) and high y (top); a y of -99 given to the
// painting calls means "none". On a logarithmic axis DevicePos takes log10 of the value.
//
// Degenerate input never reaches the arithmetic unchecked: a shown range that is not finite counts
// as no data, every value iteration ends (at most ciMaxScaleValues values), an empty range or span
// maps to the base position, and every coordinate goes through NRSConvert. The graph view, the
// curve, density and overlay views read the members directly.

#include "base/cstr.h"
#include "report/rsgeometry.h"
#include "report/rsgraphaxisdata.h"
#include "view/rsdisplay.h"

#include <array>
#include <cstddef>
#include <functional>
#include <tuple>
#include <utility>
#include <vector>

class CRSGraphAxisView {
public:
    using EType = CRSGraphAxisData::EType;

    // The outer end (x, y) and the axis-side end (xTick, yTick) of the tick being drawn, shared by
    // consecutive scale callbacks.
    struct STickData {
        int x = 0;
        int y = 0;
        int xTick = 0;
        int yTick = 0;
    };

    // A y edge given as "none".
    static constexpr int ciNoEdge = -99;
    // No single ScaleIter call visits more values.
    static constexpr int ciMaxScaleValues = 10000;

    explicit CRSGraphAxisView(CRSGraphAxisData *pData) : m_pData(pData) {}

    // Internal to display units and back, through the record.
    double DisplayValue(double dValue) const { return m_pData->DisplayValue(dValue); }
    double ConvertToInternal(double dValue) const { return m_pData->ConvertToInternal(dValue); }
    bool IsLinear() const { return m_pData->IsLinear(); }
    EType GetType() const { return m_pData->GetType(); }
    bool IsHorizontal() const {
        return GetType() == CRSGraphAxisData::ceBottom || GetType() == CRSGraphAxisData::ceTop;
    }
    bool IsVertical() const {
        return GetType() == CRSGraphAxisData::ceLeft || GetType() == CRSGraphAxisData::ceRight;
    }
    bool IsDepth() const {
        return GetType() == CRSGraphAxisData::ceDepthLeft || GetType() == CRSGraphAxisData::ceDepthRight;
    }

    // The (min, max) to show before rounding, widened when empty; (0, 1), on a logarithmic axis
    // (1, 1), when an end or the width is not finite.
    std::pair<double, double> GetShowMinMax() const;
    // Chooses scale and tick steps for at most min(iNumMax, 15) numbers.
    void SetupSpacing(int iNumMax);
    // Applies one spacing; the number of scale values (30000 for a step that is not positive).
    int SetupSpacing(double dScaleStep, double dTickStep, double dMin, double dMax);
    // Calls fn for each scale value from dMin up to dMax by dInc. A linear step that is not
    // positive and finite visits the first value alone; on a logarithmic axis such a step counts
    // as one decade.
    void ScaleIter(double dMin, double dMax, double dInc, const std::function<void(double)> &fn) const;

    // Stores the plot rectangle and, unless fLastIter, spaces the scale for the room it has.
    void SetPlotRange(int xLow, int yLow, int xHigh, int yHigh, bool fLastIter);
    // Widens the data range to the record's minimum separation and stores it in the record.
    void SetDataScaleRange(double dDataMin, double dDataMax);
    void SetScaleHeight(int iHeight) { m_iScaleHeight = iHeight; }
    void SetExtraHeight(int iHeight) { m_iExtraHeight = iHeight; }
    // The room the axis takes beside the plot.
    int Height() const;
    int LowExtra() const { return m_iLowExtra; }
    int HighExtra() const { return m_iHighExtra; }
    int DepthHeight() const { return m_iDepthHeight; }
    int DepthWidth() const { return m_iDepthWidth; }

    // An axis value (its log10 on a logarithmic axis) to a display coordinate; the base position
    // for an empty shown range or a value that does not map to a finite position.
    int DevicePos(double dValue) const;
    // A user value to a display coordinate; rfValid false (and 0) outside the shown range.
    int DeviceFromUser(double dValue, bool &rfValid) const;
    // A display coordinate back to a value; the shown minimum when the plot has no extent.
    double LogicalPos(int iPos) const;
    // Offsets of a depth value; 0 for an empty shown range.
    int DepthX(double dValue) const;
    int DepthY(double dValue) const;

    int GetTickSize(CReportDisplay &rDisp) const;
    // (scale height, low extra, high extra).
    std::tuple<int, int, int> GetScaleSize(CReportDisplay &rDisp);
    // The largest scale height of the axes, -1 for none.
    static int CalcMaxScaleSize(CReportDisplay &rDisp, const std::vector<CRSGraphAxisView *> &cvpAxes);
    // (title width, title height, number of lines).
    std::tuple<int, int, int> GetTitleSize(CReportDisplay &rDisp, int iAxisWidth) const;
    void CalcSizes(CReportDisplay &rDisp, int iRectX, int iRectY, int iAxisWidth);

    // Title and scale; with iLow given, a horizontal axis of a stacked band.
    void Paint(CReportDisplay &rDisp, int iLow, int iHigh, bool fDrawScale, int iStackedGraphNum);
    void Paint(CReportDisplay &rDisp, int iStackedGraphNum) {
        Paint(rDisp, ciNoEdge, ciNoEdge, true, iStackedGraphNum);
    }
    void Paint(CReportDisplay &rDisp) { Paint(rDisp, ciNoEdge, ciNoEdge, true, -1); }
    void Paint(CReportDisplay &rDisp, int iLow, int iHigh, bool fDrawScale) {
        Paint(rDisp, iLow, iHigh, fDrawScale, -1);
    }
    void PaintGrid(CReportDisplay &rDisp, int iLow, int iHigh);
    void DrawScale(CReportDisplay &rDisp);
    void DrawScaleStacked(CReportDisplay &rDisp, int iYLow, int iYHigh);
    void DrawTitle(CReportDisplay &rDisp, int iLow, int iHigh, int iStackedGraphNum);
    void DrawTitleStacked(CReportDisplay &rDisp, int iYLow, int iYHigh);
    void DoDrawTitle(CReportDisplay &rDisp, int x, int y) const;
    void DrawNumberCallback(double dValue, CReportDisplay &rDisp, STickData &rTick) const;
    void DrawTickCallback(double dValue, CReportDisplay &rDisp, STickData &rTick) const;
    void DrawGridlineCallback(double dValue, CReportDisplay &rDisp) const;

    // Requests (fShow) or removes position marker uiIndex (0 or 1) at display position (x, y);
    // fnInvalidateRect is told each rectangle to repaint.
    void ShowPosition(CReportDisplay &rDisp, size_t uiIndex, bool fShow, int x, int y,
                      const std::function<void(const SRect &, bool)> &fnInvalidateRect);
    void ShowPositionMarkers(CReportDisplay &rDisp);

    CRSGraphAxisData *m_pData;
    double m_dShowMin = 0;
    double m_dShowMax = 0;
    double m_dShowLogMin = 0;
    double m_dShowLogMax = 0;
    bool m_fShowExp = false;
    bool m_fShowMant = false;
    double m_dScaleFirst = 0;
    double m_dScaleStep = 0;
    double m_dTickStep = 0;
    int m_iTitleHeight = 0;
    int m_iTitleWidth = 0;
    int m_iNumLines = 0;
    int m_iScaleHeight = 0;
    int m_iTickHeight = 0;
    int m_iLowExtra = 0;
    int m_iHighExtra = 0;
    bool m_fHavePlotArea = false;
    int m_iPlotXLow = 0;
    int m_iPlotYLow = 0;
    int m_iPlotXHigh = 0;
    int m_iPlotYHigh = 0;
    int m_iExtraHeight = 0;
    int m_iDepthWidth = 0;
    int m_iDepthHeight = 0;
    std::array<CStr, 2> m_acPosStr;
    std::array<CStr, 2> m_acPosStrExp;
    std::array<bool, 2> m_afPosShown{};
    std::array<bool, 2> m_afPosShouldShow{};
    std::array<SRect, 2> m_acPosRect;

private:
    // The shown range in the space DevicePos works in, swapped on an inverted scale.
    std::pair<double, double> MappedRange() const;
    // Scale line, numbers, ticks and markers with the y edges given; in a stacked band only
    // horizontal axes draw their line.
    void DrawScaleBetween(CReportDisplay &rDisp, int iYLow, int iYHigh, bool fStacked);
    // The value as DevicePos takes it: log10 on a logarithmic axis.
    double AxisValue(double dValue) const;
};
