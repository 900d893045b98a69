/*
 * Draws an overlay by one of two routes, chosen by its type. A polynomial is evaluated column by
 * column and bounded by the y axis's shown range, while a vertical line becomes a device segment
 * that is cut to the plot rectangle. That rectangle starts as all zeros, so SetPlotRange has to
 * come before Paint for a vertical line. Both routes bring values to the axis's scale, taking
 * log10 on a logarithmic axis, before asking for a device position.
 */
#include "view/rsgraphoverlayview.h"

#include "view/rsconvert.h"
#include "view/rsgraphaxisview.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

namespace {

using NRSConvert::ClampCoord;

// The value as DevicePos takes it: log10 on a logarithmic axis.
double AxisValue(const CRSGraphAxisView &rAxis, double dValue) {
    return rAxis.IsLinear() ? dValue : std::log10(dValue);
}

// The range of t in which a coordinate running from i1 to i2 lies between the two limits.
std::pair<double, double> LimitsOfT(int i1, int i2, int iLimitA, int iLimitB) {
    // The two coordinates must differ, or d is 0; the caller tests this first. Running from 10 to
    // 30 with limits 0 and 20 gives -0.5 and 0.5. minmax puts the pair in order when the
    // coordinate or the limits run downwards.
    const double d = static_cast<double>(int64_t(i2) - i1);
    const double a = static_cast<double>(int64_t(iLimitA) - i1) / d;
    const double b = static_cast<double>(int64_t(iLimitB) - i1) / d;
    return std::minmax(a, b);
}

// The point at t of the segment, each coordinate floored.
SPoint PointAt(int iX1, int iY1, int iX2, int iY2, double t) {
    return SPoint(
        ClampCoord(iX1 + int64_t(NRSConvert::FloorCoord(static_cast<double>(int64_t(iX2) - iX1) * t))),
        ClampCoord(iY1 + int64_t(NRSConvert::FloorCoord(static_cast<double>(int64_t(iY2) - iY1) * t))));
}

} // namespace

void CRSGraphOverlayView::SetPlotRange(int iXLow, int iYLow, int iXHigh, int iYHigh) {
    m_iPlotXLow = iXLow;
    m_iPlotYLow = iYLow;
    m_iPlotXHigh = iXHigh;
    m_iPlotYHigh = iYHigh;
}

void CRSGraphOverlayView::Paint(CReportDisplay &rDisp) {
    auto pen = rDisp.PenContext(m_pData->GetPenStyle(), 1, m_pData->GetPenColor());
    switch (m_pData->GetType()) {
    case CRSGraphOverlayData::cePolynomial:
        DrawPolynomial(rDisp);
        break;
    case CRSGraphOverlayData::ceVerticalLine:
        DrawVerticalLine(rDisp);
        break;
    }
}

void CRSGraphOverlayView::DrawPolynomial(CReportDisplay &rDisp) {
    if (!m_pData->IsShown())
        return;
    const CRSGraphAxisView &rX = *m_pXAxis, &rY = *m_pYAxis;
    const CNumPolynomialExtrap &cPoly = m_pData->GetPolynomial();
    // The bounds are put on the axis's scale once, because y is compared with them after its own
    // logarithm is taken.
    const double dYMin = AxisValue(rY, rY.m_dShowMin), dYMax = AxisValue(rY, rY.m_dShowMax);
    const int64_t lFirst = rX.DevicePos(AxisValue(rX, rX.m_dShowMin));
    const int64_t lLast = rX.DevicePos(AxisValue(rX, rX.m_dShowMax));
    // The shown range may run right to left on the device. Stepping towards lLast by exactly 1
    // lets the loop end on equality in either direction.
    const int64_t lStep = lLast >= lFirst ? 1 : -1;

    enum EClass { ceInside, ceAbove, ceBelow };
    EClass ePrev = ceInside;
    int iPrevY = 0;
    bool fDrawn = false;
    for (int64_t c = lFirst;; c += lStep) {
        const int x = static_cast<int>(c);
        // Goes from the column back to an axis value, evaluates the polynomial in internal units
        // and turns the result into the y axis's display units.
        double y = rY.DisplayValue(cPoly.Eval(rX.ConvertToInternal(rX.LogicalPos(x))));
        if (!rY.IsLinear())
            y = y > 0 ? std::log10(y) : -1e30;
        const EClass e = y > dYMax ? ceAbove : y < dYMin ? ceBelow : ceInside;
        const int iY = rY.DevicePos(e == ceAbove ? dYMax : e == ceBelow ? dYMin : y);
        // The first column only sets the start point. If it lies outside the range, the MoveTo
        // made on the curve's return replaces it.
        if (c == lFirst) {
            rDisp.MoveTo(x, iY);
        } else if (e == ePrev && e != ceInside) {
            // Still outside on the same side: the boundary is not drawn.
        } else {
            // Coming back from outside starts a new path. With column 5 inside, 6 and 7 above and
            // 8 inside, a line runs from 5 to the boundary at 6, column 7 is skipped, and at 8 the
            // old path is stroked and a new one starts on the boundary at 7.
            if (ePrev != ceInside) {
                if (fDrawn)
                    rDisp.Stroke();
                fDrawn = false;
                // From the boundary in the column before this one.
                rDisp.MoveTo(static_cast<int>(c - lStep), iPrevY);
            }
            rDisp.LineTo(x, iY);
            fDrawn = true;
        }
        ePrev = e;
        iPrevY = iY;
        if (c == lLast)
            break;
    }
    if (fDrawn)
        rDisp.Stroke();
}

void CRSGraphOverlayView::DrawVerticalLine(CReportDisplay &rDisp) {
    const CRSGraphAxisView &rX = *m_pXAxis, &rY = *m_pYAxis;
    double x = rX.DisplayValue(m_pData->GetXPos());
    double y1 = rY.m_dShowMin, y2 = rY.m_dShowMax;
    if (!rX.IsLinear()) {
        if (!(x > 0))
            return;
        x = std::log10(x);
    }
    if (!rY.IsLinear()) {
        // Written as a negated test so that NaN is turned away together with zero and negative
        // limits before log10.
        if (!(y1 > 0) || !(y2 > 0))
            return;
        y1 = std::log10(y1);
        y2 = std::log10(y2);
    }
    // A line at no number has no place on the plot.
    if (!std::isfinite(x))
        return;
    const int iX = rX.DevicePos(x);
    DrawClippedLine(rDisp, iX, rY.DevicePos(y1), iX, rY.DevicePos(y2));
}

void CRSGraphOverlayView::DrawClippedLine(CReportDisplay &rDisp, int iX1, int iY1, int iX2, int iY2) {
    // The segment is treated as start + t * length with t from 0 to 1, and each axis narrows the
    // range of t. For y from 100 to 300 and a plot from 150 to 250, t runs from 0.25 to 0.75,
    // which gives end points at 150 and 250.
    std::pair<double, double> tX(0, 1), tY(0, 1);
    if (iX1 == iX2) {
        if (iX1 < std::min(m_iPlotXLow, m_iPlotXHigh) || iX1 > std::max(m_iPlotXLow, m_iPlotXHigh))
            return;
    } else {
        tX = LimitsOfT(iX1, iX2, m_iPlotXLow, m_iPlotXHigh);
    }
    if (iY1 != iY2)
        tY = LimitsOfT(iY1, iY2, m_iPlotYLow, m_iPlotYHigh);
    const double t1 = std::min(std::max(std::max(tX.first, tY.first), 0.0), 1.0);
    const double t2 = std::min(std::max(std::min(tX.second, tY.second), 0.0), 1.0);
    // Ranges that do not overlap, or that meet in a single point, leave nothing to stroke.
    if (!(t2 > t1))
        return;
    const SPoint a = PointAt(iX1, iY1, iX2, iY2, t1), b = PointAt(iX1, iY1, iX2, iY2, t2);
    rDisp.MoveTo(a.x, a.y);
    rDisp.LineTo(b.x, b.y);
    rDisp.Stroke();
}
