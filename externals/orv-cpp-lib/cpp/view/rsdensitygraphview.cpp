/*
 * Paints a surface as flat coloured areas. Paint checks the data, finds the largest vertical value
 * and hands it to PaintCells or PaintContours as the top of the colour ramp. Both take data values
 * through the axis views to display values and then to device positions, but cells are cut to the
 * shown range by limiting their edges, contours by a clip region.
 */
#include "view/rsdensitygraphview.h"

#include "view/rsconvert.h"
#include "view/rsgraphaxisview.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

namespace {

using CFloatList = CDataSetColumn::CFloatList;

constexpr COLORREF culRed = 0x0000FF;

// One colour channel of a ramp fraction: 0 to 255, kept to 8 bits.
COLORREF Channel(double f) {
    // A fraction of 1 gives 255.99, which rounds down to 255; with a factor of 256 the mask would
    // turn full colour into 0.
    const int i = NRSConvert::FloorCoord(f * 255.99);
    return static_cast<COLORREF>(std::max(i, 0)) & 0xFF;
}

COLORREF Rgb(COLORREF r, COLORREF g, COLORREF b) { return r | g << 8 | b << 16; }

// Each quarter of the range moves one channel, so the colours meet at the borders. With vMax = 8,
// v = 1 gives blue with half green, v = 3 green with half blue, v = 5 green with half red, v = 7
// red with half green.
COLORREF GetColor(double v, double vMax) {
    if (!(vMax > 0) || !std::isfinite(vMax))
        return culRed;
    v = std::min(std::max(v, 0.0), vMax);
    const double q = vMax / 4;
    if (v < q)
        return Rgb(0, Channel(4 * v / vMax), 255);
    if (v < 2 * q)
        return Rgb(0, 255, Channel((q - v) * 4 / vMax + 1));
    if (v < 3 * q)
        return Rgb(Channel((v - 2 * q) * 4 / vMax), 255, 0);
    return Rgb(255, Channel((3 * q - v) * 4 / vMax + 1), 0);
}

// The values of a number column; none for a missing or text column.
const CFloatList &Values(const std::shared_ptr<const CDataSetColumn> &pColumn) {
    static const CFloatList s_cvNone;
    return pColumn && pColumn->IsTypeNumber() ? pColumn->GetFloatList() : s_cvNone;
}

// A display value limited to the axis's shown range, as DevicePos takes it.
int DevicePosLimited(const CRSGraphAxisView &rAxis, double dValue) {
    const double d = std::min(std::max(dValue, rAxis.m_dShowMin), rAxis.m_dShowMax);
    return rAxis.DevicePos(rAxis.IsLinear() ? d : std::log10(d));
}

// Not limited, so a contour vertex outside the shown range keeps its place and the polygon its
// shape.
int DevicePosOf(const CRSGraphAxisView &rAxis, double dValue) {
    return rAxis.DevicePos(rAxis.IsLinear() ? dValue : std::log10(dValue));
}

} // namespace

void CDensityGraphView::Paint(CReportDisplay &rDisp) {
    if (!m_pXAxis || !m_pDepthAxis || !m_pData)
        return;
    const CRSGraphSurfaceData &r = *m_pData;
    if (!r.GetHorzDataSet() || !r.GetDepthDataSet() || r.GetVertDataSetNum() == 0 ||
        Values(r.GetHorzDataSet()).size() <= 1 || Values(r.GetDepthDataSet()).size() <= 1)
        return;
    // Column 0 takes no part in the largest value.
    double dMax = 0;
    for (int i = 1; i < r.GetVertDataSetNum(); ++i)
        if (const std::shared_ptr<const CDataSetColumn> pColumn = r.GetVertDataSet(i))
            if (pColumn->GetMaxValue() > dMax)
                dMax = pColumn->GetMaxValue();
    // Column 0 alone makes no cell row; contours can still be painted, in red, since dMax is then
    // 0.
    if (r.GetVertDataSetNum() == 1 && !r.HasContours())
        return;
    if (r.HasContours())
        PaintContours(rDisp, dMax);
    else
        PaintCells(rDisp, dMax);
}

void CDensityGraphView::PaintCells(CReportDisplay &rDisp, double dMax) {
    const CRSGraphSurfaceData &r = *m_pData;
    const CRSGraphAxisView &rX = *m_pXAxis, &rZ = *m_pDepthAxis;
    const CFloatList &cvdX = Values(r.GetHorzDataSet());
    const CFloatList &cvdZ = Values(r.GetDepthDataSet());
    for (int iRow = 1; iRow < r.GetVertDataSetNum(); ++iRow) {
        const CFloatList &cvdValues = Values(r.GetVertDataSet(iRow));
        // The first row of another length ends the painting, and rows before it stay. Equal
        // lengths keep cvdX[k] in range below.
        if (cvdValues.size() != cvdX.size())
            return;
        const size_t uiRow = static_cast<size_t>(iRow);
        const bool fGrid = cvdX.size() > 2 && cvdZ.size() > 2 && uiRow < cvdZ.size();
        for (size_t k = 1; k < cvdValues.size(); ++k) {
            if (!std::isfinite(cvdValues[k]))
                continue;
            double dLeft = rX.DisplayValue(0), dRight = dLeft;
            double dBottom = rZ.DisplayValue(0), dTop = dBottom;
            if (fGrid) {
                // With horizontal values 0, 5, 10 and depth values 0, 10, 20, row 1 and k = 2 fill
                // 5 to 10 across and 0 to 10 in depth.
                dLeft = rX.DisplayValue(cvdX[k - 1]);
                dRight = rX.DisplayValue(cvdX[k]);
                dBottom = rZ.DisplayValue(cvdZ[uiRow - 1]);
                dTop = rZ.DisplayValue(cvdZ[uiRow]);
            }
            // Tested before limiting, which would move both edges of a cell outside the range onto
            // the same border.
            if (dRight <= rX.m_dShowMin || dLeft >= rX.m_dShowMax || dTop <= rZ.m_dShowMin ||
                dBottom >= rZ.m_dShowMax)
                continue;
            rDisp.FillRect(GetColor(cvdValues[k], dMax),
                           SRect(DevicePosLimited(rX, dLeft), DevicePosLimited(rZ, dTop),
                                 DevicePosLimited(rX, dRight), DevicePosLimited(rZ, dBottom)));
        }
    }
}

void CDensityGraphView::PaintContours(CReportDisplay &rDisp, double dMax) {
    const CRSGraphSurfaceData &r = *m_pData;
    const CRSGraphAxisView &rX = *m_pXAxis, &rZ = *m_pDepthAxis;
    // A level without a contour, or a contour without a level, is left out.
    const size_t n = std::min(r.GetContourLayers().size(), r.GetContours().size());
    auto clip = rDisp.ClipRgnContext(DevicePosOf(rX, rX.m_dShowMin), DevicePosOf(rZ, rZ.m_dShowMax),
                                     DevicePosOf(rX, rX.m_dShowMax), DevicePosOf(rZ, rZ.m_dShowMin));
    std::vector<SPoint> vPoints;
    for (size_t i = 0; i < n; ++i) {
        const double dLevel = r.GetContourLayers()[i];
        if (!std::isfinite(dLevel))
            continue;
        vPoints.clear();
        for (const std::pair<double, double> &cVertex : r.GetContours()[i])
            vPoints.emplace_back(DevicePosOf(rX, rX.DisplayValue(cVertex.first)),
                                 DevicePosOf(rZ, rZ.DisplayValue(cVertex.second)));
        const COLORREF ulColor = GetColor(dLevel, dMax);
        // Brush and pen last for one contour, the clip region for the whole loop; later contours
        // cover earlier ones.
        auto brush = rDisp.BrushContext(ulColor);
        auto pen = rDisp.PenContext(0, 0, ulColor);
        rDisp.Polygon(vPoints.data(), static_cast<int>(std::min<size_t>(vPoints.size(), INT_MAX)));
    }
}
