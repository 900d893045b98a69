/*
 * Paints the surface strip by strip. The outer loop takes neighbouring layers and finds their
 * depth offsets, and the inner loop takes neighbouring x values and forms one quadrilateral from
 * the four values. Each one is checked, cut to the shown x range, limited to the shown y range,
 * coloured and only then converted to device points. Cutting and limiting work on display values,
 * with the logarithm left to the final conversion. Strips are painted in layer order, so a later
 * one covers an earlier one where they overlap.
 */
#include "view/rsgraphsurfaceview.h"

#include "num/allfinite.h"
#include "report/colorref.h"
#include "view/rsconvert.h"
#include "view/rsgraphaxisview.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace {

using CFloatList = CDataSetColumn::CFloatList;
using NRSConvert::ClampCoord;

// The values of a number column; none for a missing or text column.
const CFloatList &Values(const std::shared_ptr<const CDataSetColumn> &pColumn) {
    // Static, so that the reference returned for a missing column outlives the call.
    static const CFloatList s_cvNone;
    return pColumn && pColumn->IsTypeNumber() ? pColumn->GetFloatList() : s_cvNone;
}

COLORREF Rgb(int r, int g, int b) {
    return static_cast<COLORREF>(r) | static_cast<COLORREF>(g) << 8 | static_cast<COLORREF>(b) << 16;
}

// Green at the bottom of the shown range, blue at its middle, red at its top.
COLORREF LayerColor(double v, double dMin, double dMax) {
    if (v > dMax)
        return Rgb(254, 0, 1);
    if (v < dMin)
        return Rgb(0, 255, 0);
    // Scales the range to 0 to 255: for 0 to 10, the value 5 gives 127 and the colour (0, 1, 254),
    // while 10 gives 255 and (254, 0, 1), the same red as above the range. An empty range gives 0,
    // which avoids dividing by zero.
    const int c = dMax > dMin ? NRSConvert::TruncCoord((v - dMin) * 255 / (dMax - dMin)) : 0;
    return c <= 127 ? Rgb(0, 255 - 2 * c, 2 * c) : Rgb(2 * c - 256, 0, 511 - 2 * c);
}

double AxisValue(const CRSGraphAxisView &rAxis, double dValue) {
    return rAxis.IsLinear() ? dValue : std::log10(dValue);
}

// One end of a quadrilateral: its x and the value of each of the two layers there.
struct SEnd {
    double x;
    double a;
    double b;
};

// The end moved along the segment from rFrom to rTo to x = dX; rTo.x > rFrom.x.
SEnd Interpolated(const SEnd &rFrom, const SEnd &rTo, double dX) {
    const double f = (dX - rFrom.x) / (rTo.x - rFrom.x);
    return {dX, rFrom.a + (rTo.a - rFrom.a) * f, rFrom.b + (rTo.b - rFrom.b) * f};
}

} // namespace

void CRSGraphSurfaceView::SetPlotRange(int iXLow, int iYLow, int iXHigh, int iYHigh) {
    m_iPlotXLow = iXLow;
    m_iPlotYLow = iYLow;
    m_iPlotXHigh = iXHigh;
    m_iPlotYHigh = iYHigh;
}

void CRSGraphSurfaceView::Paint(CReportDisplay &rDisp) {
    auto pen = rDisp.PenContext(0, 1, 0);
    const CRSGraphSurfaceData &r = *m_pData;
    // A negative count is raised to 0 first, since the cast would turn it into a huge number of
    // layers.
    const size_t uiLayers = static_cast<size_t>(std::max(r.GetVertDataSetNum(), 0));
    if (uiLayers < 2)
        return;
    const CRSGraphAxisView &rX = *m_pXAxis, &rY = *m_pYAxis, &rD = *m_pDepth;
    const CFloatList &cvdX = Values(r.GetHorzDataSet());
    const CFloatList &cvdZ = Values(r.GetDepthDataSet());
    const double dYMin = rY.m_dShowMin, dYMax = rY.m_dShowMax;
    const auto fnOffset = [&rD](double dDepth) { return SPoint(rD.DepthX(dDepth), rD.DepthY(dDepth)); };

    for (size_t k = 1; k < uiLayers; ++k) {
        SPoint o1, o2;
        if (!cvdZ.empty()) {
            // A depth column shorter than the number of layers ends the surface at its last value.
            if (k >= cvdZ.size())
                break;
            const double z1 = cvdZ[k - 1], z2 = cvdZ[k];
            if (!std::isfinite(z1) || !std::isfinite(z2))
                continue;
            // A pair is left out whole when either depth is outside the shown range; it is not cut
            // as in x. With 0 to 10 shown and depths displayed as 8 and 12, the second test (10 <
            // 12) skips it.
            if (std::min(rD.m_dShowMin, rD.m_dShowMax) > rD.DisplayValue(std::min(z1, z2)) ||
                std::max(rD.m_dShowMin, rD.m_dShowMax) < rD.DisplayValue(std::max(z1, z2)))
                continue;
            o1 = fnOffset(rD.DisplayValue(z1));
            o2 = fnOffset(rD.DisplayValue(z2));
        } else {
            o1 = fnOffset(static_cast<double>(k));
            o2 = fnOffset(static_cast<double>(k + 1));
        }
        if (cvdX.size() < 2)
            continue;
        const CFloatList &cvdA = Values(r.GetVertDataSet(static_cast<int>(k - 1)));
        const CFloatList &cvdB = Values(r.GetVertDataSet(static_cast<int>(k)));
        const size_t n = std::min({cvdX.size(), cvdA.size(), cvdB.size()});
        for (size_t j = 0; j + 1 < n; ++j) {
            SEnd l{rX.DisplayValue(cvdX[j]), rY.DisplayValue(cvdA[j]), rY.DisplayValue(cvdB[j])};
            SEnd h{rX.DisplayValue(cvdX[j + 1]), rY.DisplayValue(cvdA[j + 1]), rY.DisplayValue(cvdB[j + 1])};
            const std::array<double, 6> adAll{l.x, l.a, l.b, h.x, h.a, h.b};
            if (!NNumUtil::AllFinite(adAll))
                continue;
            // Equal x values enclose no width and would make Interpolated divide by zero. The swap
            // that follows gives it the ascending order it needs.
            if (l.x == h.x)
                continue;
            if (l.x > h.x)
                std::swap(l, h);
            if (h.x < rX.m_dShowMin || l.x > rX.m_dShowMax)
                continue;
            // Skipped only when all four corners are beyond the same limit. A quadrilateral that
            // reaches into or across the range is kept and limited below.
            const std::array<double, 4> adY{l.a, l.b, h.a, h.b};
            if (std::all_of(adY.begin(), adY.end(), [dYMax](double d) { return d > dYMax; }) ||
                std::all_of(adY.begin(), adY.end(), [dYMin](double d) { return d < dYMin; }))
                continue;
            // The x cut must precede the y limits, or the slope would change. From (0, 0) to (10,
            // 100), cut at x = 5, the value is 50, which a top of 40 then limits to 40; limiting
            // first would give 20.
            if (l.x < rX.m_dShowMin)
                l = Interpolated(l, h, rX.m_dShowMin);
            // The second test keeps the width above zero for the interpolation after the left end
            // has moved.
            if (h.x > rX.m_dShowMax && h.x > l.x)
                h = Interpolated(l, h, rX.m_dShowMax);
            const auto fnLimit = [dYMin, dYMax](double d) { return std::min(std::max(d, dYMin), dYMax); };
            l.a = fnLimit(l.a);
            l.b = fnLimit(l.b);
            h.a = fnLimit(h.a);
            h.b = fnLimit(h.b);
            // Taken after limiting, so a corner beyond the top is coloured as the top itself.
            const double v = std::max({l.a, l.b, h.a, h.b});

            const int64_t pxL = rX.DevicePos(AxisValue(rX, l.x)), pxR = rX.DevicePos(AxisValue(rX, h.x));
            const auto fnY = [&rY](double d) -> int64_t { return rY.DevicePos(AxisValue(rY, d)); };
            // The corners go round the outline: the first layer from left to right, then the
            // second from right to left. Listing both in the same direction would make the edges
            // cross.
            const std::array<SPoint, 4> aPoints{SPoint(ClampCoord(pxL + o1.x), ClampCoord(fnY(l.a) + o1.y)),
                                                SPoint(ClampCoord(pxR + o1.x), ClampCoord(fnY(h.a) + o1.y)),
                                                SPoint(ClampCoord(pxR + o2.x), ClampCoord(fnY(h.b) + o2.y)),
                                                SPoint(ClampCoord(pxL + o2.x), ClampCoord(fnY(l.b) + o2.y))};
            auto brush = rDisp.BrushContext(LayerColor(v, dYMin, dYMax));
            rDisp.Polygon(aPoints.data(), static_cast<int>(aPoints.size()));
        }
    }
}
