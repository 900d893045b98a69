/*
 * Turns a curve's data columns into lines, bars, markers and text on a display. Construction
 * filters and converts the columns into m_adX and m_adY, fits the gap list to them and links one
 * view per sub-curve into a flat chain. The drawing methods take coordinates from these arrays,
 * map them through the axis views' DevicePos and keep them to the plot rectangle, so SetPlotRange
 * must come before Paint. PaintLegend lives off the sizes left by CalcSizes, which must therefore
 * run first. DrawCurve, DrawHistogram and DrawPoints share m_fIsDrawing, by which a non-blocking
 * view turns down a call while another is running.
 */
#include "view/rsgraphcurveview.h"

#include "base/unitscontext.h"
#include "report/rsdefaults.h"
#include "view/rsconvert.h"
#include "view/rsgraphaxisview.h"
#include "view/rspointmarker.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <limits>

namespace {

using NRSConvert::ClampCoord;

// Marks a drawing call in progress for its duration.
class CDrawingScope {
public:
    explicit CDrawingScope(bool &rfDrawing) : m_rfDrawing(rfDrawing) { m_rfDrawing = true; }
    // A copy would clear the flag when it dies, while the original scope is still drawing.
    CDrawingScope(const CDrawingScope &) = delete;
    CDrawingScope &operator=(const CDrawingScope &) = delete;
    ~CDrawingScope() { m_rfDrawing = false; }

private:
    // Refers to the view's own flag, so the scope must not outlive the view. The destructor also
    // clears the flag when drawing ends by an exception.
    bool &m_rfDrawing;
};

// Limited to [lLow, lHigh] (to lLow when the two are the wrong way round).
int Limit(int64_t l, int64_t lLow, int64_t lHigh) {
    return ClampCoord(l < lLow ? lLow : l > lHigh ? lHigh : l);
}

// The second x of a vertical piece's interpolator.
constexpr double cdVerticalMark = DBL_MAX;

} // namespace

// Delegates to the chain member constructor for the head's own points and overlay, then appends
// the sub-curve views one behind the other.
CRSGraphCurveView::CRSGraphCurveView(CRSGraphCurveData *pData, CRSGraphAxisView *pXAxis,
                                     CRSGraphAxisView *pYAxis)
    : CRSGraphCurveView(SChainMember{}, pData, pXAxis, pYAxis) {
    if (!m_pXCol || !m_pYCol)
        return;
    // The chain as the record walks it, so a chain that loops back still ends.
    CRSGraphCurveView *pLast = this;
    for (CRSGraphCurveData *pSub : pData->GetSubCurves()) {
        // Plain new, because std::make_unique has no access to the private constructor.
        pLast->m_pNextSubCurve.reset(new CRSGraphCurveView(SChainMember{}, pSub, pXAxis, pYAxis));
        pLast = pLast->m_pNextSubCurve.get();
        // A sub-curve without one of its columns stays in the chain as an empty view, but nothing
        // is linked behind it.
        if (!pLast->m_pXCol || !pLast->m_pYCol)
            break;
    }
}

CRSGraphCurveView::CRSGraphCurveView(SChainMember, CRSGraphCurveData *pData, CRSGraphAxisView *pXAxis,
                                     CRSGraphAxisView *pYAxis)
    : m_pData(pData), m_pXAxis(pXAxis), m_pYAxis(pYAxis) {
    // Without both columns there is no overlay view either, so m_pOverlayView has to be tested
    // before use.
    if (!BuildPoints())
        return;
    if (CRSGraphOverlayData *pOverlay = m_pData->GetOverlay())
        m_pOverlayView = std::make_unique<CRSGraphOverlayView>(pOverlay, pXAxis, pYAxis);
}

CRSGraphCurveView::~CRSGraphCurveView() = default;

// Keeps the points that can be shown, packed to the front of the arrays, and renumbers labels and
// gaps to match. The gap list must be final before InitInterpolation splits the points by it.
bool CRSGraphCurveView::BuildPoints() {
    const CRSGraphCurveData &r = *m_pData;
    const bool fLabels = r.IsUsed(NRSGraphCurveData::ceLabel);
    if (fLabels)
        if (const std::shared_ptr<const CDataSetColumn> pLabels = r.GetLabelDataSet())
            m_cstrStrList = pLabels->GetStringList();
    m_pXCol = r.GetHorzDataSet();
    m_pYCol = r.GetVertDataSet();
    m_vuiGapIdx.assign(r.GetGapIndexes().begin(), r.GetGapIndexes().end());
    if (!m_pXCol || !m_pYCol)
        return false;

    // Stays 0 when a column is not numeric. Otherwise the shorter column decides, capped at the
    // largest value m_ulNumPoints can hold.
    size_t n = 0;
    if (m_pXCol->IsTypeNumber() && m_pYCol->IsTypeNumber())
        n = std::min<size_t>({m_pXCol->GetFloatList().size(), m_pYCol->GetFloatList().size(),
                              std::numeric_limits<uint32_t>::max()});
    size_t uiKept = 0;
    if (n > 0) {
        m_adX.reset(new double[n]);
        m_adY.reset(new double[n]);
        const CDataSetColumn::CFloatList &cvdX = m_pXCol->GetFloatList();
        const CDataSetColumn::CFloatList &cvdY = m_pYCol->GetFloatList();
        // A point that cannot be shown: not finite, or not positive on a logarithmic axis.
        const auto fnShown = [](const CRSGraphAxisView &rAxis, double dInternal) {
            const double d = rAxis.DisplayValue(dInternal);
            // The logarithm is taken here once, so the stored coordinates are exponents: 1000
            // becomes 3. Zero and negative values become NaN, which the isfinite test below turns
            // into a dropped point.
            return rAxis.IsLinear() ? d : d > 0 ? std::log10(d) : std::nan("");
        };
        // Filled in ascending order, as lower_bound needs. With points 1 and 4 dropped, gaps 3, 4
        // and 6 become 2, 3 and 4. The gap on the dropped point 4 passes to the next kept point,
        // formerly 5 and now 3.
        std::vector<size_t> vuiDropped;
        for (size_t i = 0; i < n; ++i) {
            const double x = fnShown(*m_pXAxis, cvdX[i]);
            const double y = fnShown(*m_pYAxis, cvdY[i]);
            if (!std::isfinite(x) || !std::isfinite(y)) {
                vuiDropped.push_back(i);
                continue;
            }
            m_adX[uiKept] = x;
            m_adY[uiKept] = y;
            // Packing in place works because uiKept never exceeds i, so no label is overwritten
            // before it has been read. The list keeps its old length, and entries past the kept
            // points are leftovers.
            if (fLabels && i < m_cstrStrList.size())
                m_cstrStrList[uiKept] = m_cstrStrList[i];
            ++uiKept;
        }
        // Each gap moves down by the points dropped before it.
        for (size_t &ruiGap : m_vuiGapIdx)
            ruiGap -= static_cast<size_t>(std::lower_bound(vuiDropped.begin(), vuiDropped.end(), ruiGap) -
                                          vuiDropped.begin());
    }
    m_ulNumPoints = static_cast<uint32_t>(uiKept);
    // IsGap searches by bisection and the drawing loops step through the gaps in order, so both
    // need a sorted list.
    std::sort(m_vuiGapIdx.begin(), m_vuiGapIdx.end());
    // Dropping points can make gaps coincide: with point 2 dropped, gaps 2 and 3 both become 2. A
    // duplicate would leave DrawCurve waiting for an index it has already passed, and it would
    // then draw across the later gaps.
    m_vuiGapIdx.erase(std::unique(m_vuiGapIdx.begin(), m_vuiGapIdx.end()), m_vuiGapIdx.end());
    // A gap at i means that nothing joins point i - 1 to point i, so a gap at 0 separates nothing.
    if (!m_vuiGapIdx.empty() && m_vuiGapIdx.front() == 0)
        m_vuiGapIdx.erase(m_vuiGapIdx.begin());
    // A gap just behind the last point separates nothing either. Left in the list, it would make
    // CheckGaps throw away all the valid gaps too.
    if (!m_vuiGapIdx.empty() && m_vuiGapIdx.back() == m_ulNumPoints)
        m_vuiGapIdx.pop_back();
    m_ulNumLabels = fLabels ? m_ulNumPoints : 0;
    if (r.GetInterp() != NRSGraphCurveData::ceLinear && m_ulNumPoints > 0)
        InitInterpolation();
    // Also true when no point was kept: the columns exist, so the overlay view is still created.
    return true;
}

void CRSGraphCurveView::SetPlotRange(int xLow, int yLow, int xHigh, int yHigh) {
    for (CRSGraphCurveView *p = this; p; p = p->m_pNextSubCurve.get()) {
        p->m_iPlotXLow = xLow;
        p->m_iPlotYLow = yLow;
        p->m_iPlotXHigh = xHigh;
        p->m_iPlotYHigh = yHigh;
        if (p->m_pOverlayView)
            p->m_pOverlayView->SetPlotRange(xLow, yLow, xHigh, yHigh);
    }
}

void CRSGraphCurveView::SetPrinting(bool fPrinting) {
    for (CRSGraphCurveView *p = this; p; p = p->m_pNextSubCurve.get())
        p->m_fPrinting = fPrinting;
}

void CRSGraphCurveView::SetNonBlockingDraw(bool fNonBlocking) {
    for (CRSGraphCurveView *p = this; p; p = p->m_pNextSubCurve.get())
        p->m_fIsNonBlockingDraw = fNonBlocking;
}

// One index out of range discards the whole list: with 10 points, gaps 3 and 12 both go and the
// curve is drawn unbroken.
void CRSGraphCurveView::CheckGaps() {
    // The list is sorted.
    if (!m_vuiGapIdx.empty() && m_vuiGapIdx.back() >= m_ulNumPoints)
        m_vuiGapIdx.clear();
}

bool CRSGraphCurveView::IsGap(size_t uiIndex) const {
    return std::binary_search(m_vuiGapIdx.begin(), m_vuiGapIdx.end(), uiIndex);
}

// Walks the points from s, each time taking the longest run that keeps its x direction and meets
// no gap. For x = 1, 2, 3, 2, 1 the pieces are points 0 to 2 and 2 to 4; with a gap at 3 they are
// 0 to 2 and 3 to 4.
void CRSGraphCurveView::InitInterpolation() {
    m_vInterp.clear();
    CheckGaps();
    const size_t n = m_ulNumPoints;
    const double *x = m_adX.get();
    const double *y = m_adY.get();
    const auto fnAdd = [this](size_t uiCount, const double *pdX, const double *pdY) {
        CNumInterpolate cInterp(CNumInterpolate::ceLinear);
        cInterp.Set(CNumInterpolate::ceAkima);
        cInterp.Set(uiCount, pdX, pdY);
        m_vInterp.push_back(std::move(cInterp));
    };
    size_t s = 0;
    while (s + 1 < n) {
        // Equal x values cannot be part of a strictly monotonic run, so each such pair becomes a
        // piece of its own. The mark replaces the second x, and DrawInterpolated recognises the
        // piece by it.
        if (x[s] == x[s + 1]) {
            if (!IsGap(s + 1)) {
                const double adX[2] = {x[s], cdVerticalMark};
                const double adY[2] = {y[s], y[s + 1]};
                fnAdd(2, adX, adY);
            }
            ++s;
            continue;
        }
        const bool fUp = x[s + 1] > x[s];
        size_t e = s;
        while (e + 1 < n && !IsGap(e + 1) && (fUp ? x[e + 1] > x[e] : x[e + 1] < x[e]))
            ++e;
        // When point s + 1 is a gap the run is point s alone, which makes no piece.
        if (e > s)
            fnAdd(e - s + 1, x + s, y + s);
        // Otherwise s always advances: either the run took in at least one more point, or the next
        // start is the gap behind it.
        if (e + 1 >= n)
            break;
        // Pieces share their turning point; no piece joins the point before a gap to the gap.
        s = IsGap(e + 1) ? e + 1 : e;
    }
}

// Raster surfaces get five times the nominal thickness, so 2 becomes 10.
int CRSGraphCurveView::Thickness(CReportDisplay &rDisp) const {
    NRSDefaults::SCurveStyle sStyle;
    NRSDefaults::GetCurveStyle(&sStyle);
    const int64_t lThickness = m_pData->GetDefThickness() ? sStyle.uiThickness : m_pData->GetThickness();
    return ClampCoord(rDisp.IsRaster() ? lThickness * 5 : lThickness);
}

CReportDisplay::CBrushContext CRSGraphCurveView::CurveBrush(CReportDisplay &rDisp) const {
    NRSDefaults::SCurveStyle sStyle;
    NRSDefaults::GetCurveStyle(&sStyle);
    // A brush style with all bits set selects the brush made from the colour alone.
    if (sStyle.ulBrushStyle == 0xFFFFFFFF)
        return rDisp.BrushContext(m_pData->GetBrushColor());
    return rDisp.BrushContext(static_cast<int>(sStyle.ulBrushStyle), m_pData->GetBrushColor());
}

int CRSGraphCurveView::SymbolScale(CReportDisplay &rDisp) { return rDisp.CalcTextExtent("A").first / 2; }

// Device y grows downwards, so m_iPlotYHigh, the top edge, is the smaller number. With y low 400
// and y high 50, y = 200 is inside and y = 30 is not.
bool CRSGraphCurveView::InsidePlot(int x, int y) const {
    return x >= m_iPlotXLow && x <= m_iPlotXHigh && y >= m_iPlotYHigh && y <= m_iPlotYLow;
}

void CRSGraphCurveView::Paint(CReportDisplay &rDisp) {
    if (m_ulNumPoints > 0) {
        // The contexts are held in named variables because a temporary would be destroyed at the
        // end of its statement, before anything is drawn.
        auto pen = rDisp.PenContext(m_pData->GetPenStyle(), Thickness(rDisp), m_pData->GetPenColor());
        auto brush = CurveBrush(rDisp);
        const auto fnPoints = [&] {
            // Marker outlines use a pen of thickness 1 in place of the curve's own. The filled
            // pass comes second, so filled markers cover hollow ones where they overlap.
            auto penPoints = rDisp.PenContext(0, 1, m_pData->GetPenColor());
            DrawPoints(rDisp, false);
            DrawPoints(rDisp, true);
        };
        switch (m_pData->GetType()) {
        case NRSGraphCurveData::ceHistogram:
            DrawHistogram(rDisp);
            break;
        case NRSGraphCurveData::ceCurve:
            DrawCurve(rDisp);
            if (m_fPrinting)
                DrawPoints(rDisp, false);
            break;
        case NRSGraphCurveData::cePoints:
            fnPoints();
            break;
        case NRSGraphCurveData::ceCurveAndPoints:
            DrawCurve(rDisp);
            fnPoints();
            break;
        default:
            break;
        }
        const PCDataSetColumn pLabels = m_pData->GetLabelDataSet();
        if (m_pData->IsUsed(NRSGraphCurveData::ceLabel) && pLabels && pLabels->IsTypeString() &&
            m_ulNumPoints == m_ulNumLabels)
            DrawLabels(rDisp);
    }
    // Each view paints its successor, so a hidden sub-curve also hides those behind it in the
    // chain. This happens even if this view has no points of its own.
    if (m_pNextSubCurve && m_pNextSubCurve->m_pData->IsShown())
        m_pNextSubCurve->Paint(rDisp);
    // Painted after the recursion, so this curve's overlay lies on top of all the sub-curves.
    if (m_pOverlayView)
        m_pOverlayView->Paint(rDisp);
}

void CRSGraphCurveView::DrawCurve(CReportDisplay &rDisp) {
    if (m_ulNumPoints == 0 || (m_fIsNonBlockingDraw && m_fIsDrawing))
        return;
    CDrawingScope scope(m_fIsDrawing);
    CheckGaps();
    if (m_pData->GetInterp() != NRSGraphCurveData::ceLinear) {
        if (m_vInterp.empty())
            InitInterpolation();
        // The shown limits are plain display values while the pieces hold exponents on a
        // logarithmic axis, so limits of 10 and 1000 have to become 1 and 3.
        double dLow = m_pXAxis->m_dShowMin, dHigh = m_pXAxis->m_dShowMax;
        if (!m_pXAxis->IsLinear()) {
            dLow = std::log10(dLow);
            dHigh = std::log10(dHigh);
        }
        for (const CNumInterpolate &cInterp : m_vInterp)
            DrawInterpolated(rDisp, cInterp, dLow, dHigh);
        return;
    }
    const auto fnPoint = [this](size_t i) {
        return SPoint(m_pXAxis->DevicePos(m_adX[i]), m_pYAxis->DevicePos(m_adY[i]));
    };
    SPoint cPrev = fnPoint(0);
    rDisp.MoveTo(cPrev.x, cPrev.y);
    bool fInStroke = true;
    size_t uiGap = 0;
    // 0 stands for no gap, since the loop starts at 1 and never meets it. With gaps 3 and 7 in 10
    // points the value runs 3, 7, 10, and 10 is never reached.
    size_t uiNextGap = m_vuiGapIdx.empty() ? 0 : m_vuiGapIdx[0];
    for (size_t i = 1; i < m_ulNumPoints; ++i) {
        const SPoint cPoint = fnPoint(i);
        DrawClippedLine(rDisp, cPrev.x, cPrev.y, cPoint.x, cPoint.y, i == uiNextGap, fInStroke);
        if (i == uiNextGap)
            uiNextGap = ++uiGap < m_vuiGapIdx.size() ? m_vuiGapIdx[uiGap] : m_ulNumPoints;
        // Moves on even across a gap, so the next segment starts at the gap's point.
        cPrev = cPoint;
    }
    if (fInStroke)
        rDisp.Stroke();
}

void CRSGraphCurveView::DrawInterpolated(CReportDisplay &rDisp, const CNumInterpolate &cInterp, double dLow,
                                         double dHigh) {
    const size_t n = cInterp.Dim();
    if (n < 2)
        return;
    // The mark is only a tag and must not be used as a coordinate, so b below takes the first x
    // instead.
    const bool fVertical = n == 2 && cInterp.X(1) == cdVerticalMark;
    // The path is drawn while it is sampled: a point list as wide as the plot is never held.
    bool fHavePrev = false, fStarted = false, fInStroke = true;
    SPoint cPrev;
    const auto fnAdd = [&](int x, int y) {
        if (fHavePrev) {
            // The path is opened only when a second sample arrives, so a piece wholly outside the
            // shown range makes no drawing calls.
            if (!fStarted)
                rDisp.MoveTo(cPrev.x, cPrev.y);
            fStarted = true;
            DrawClippedLine(rDisp, cPrev.x, cPrev.y, x, y, false, fInStroke);
        }
        cPrev = SPoint(x, y);
        fHavePrev = true;
    };
    for (size_t k = 1; k < n; ++k) {
        double a = cInterp.X(k - 1);
        double b = fVertical ? cInterp.X(0) : cInterp.X(k);
        // Spans between two knots that lie outside the shown range are skipped before any
        // sampling.
        if (b < dLow || a > dHigh)
            continue;
        a = std::max(a, dLow);
        b = std::min(b, dHigh);
        const int pa = m_pXAxis->DevicePos(a), pb = m_pXAxis->DevicePos(b);
        // The axis may run right to left on the display, so columns are counted in the direction
        // from pa to pb.
        const int iStep = pb >= pa ? 1 : -1;
        fnAdd(pa, m_pYAxis->DevicePos(cInterp.Interpolate(a)));
        const int64_t lColumns = std::abs(int64_t(pb) - pa);
        // Fills the columns strictly between the two ends. For a = 1, b = 3, pa = 100 and pb =
        // 104, columns 101, 102 and 103 are sampled at 1.5, 2 and 2.5.
        for (int64_t j = 1; j < lColumns; ++j)
            fnAdd(ClampCoord(pa + j * iStep),
                  m_pYAxis->DevicePos(cInterp.Interpolate(a + static_cast<double>(j * iStep) * (b - a) /
                                                                  static_cast<double>(int64_t(pb) - pa))));
        // In a vertical piece both ends have the same x, so interpolating there could not give the
        // second y; it is read from the knot.
        fnAdd(pb, m_pYAxis->DevicePos(fVertical ? cInterp.Y(k) : cInterp.Interpolate(b)));
    }
    if (fStarted && fInStroke)
        rDisp.Stroke();
}

// Clips by the fractions of the segment at which it crosses the plot edges. With x from 100 to
// 500, no pen margin and y inside, the line from x = 50 to 150 enters at 0.5 and leaves at 1, so
// 100 to 150 is drawn.
void CRSGraphCurveView::DrawClippedLine(CReportDisplay &rDisp, int x1, int y1, int x2, int y2, bool fSkip,
                                        bool &rfInStroke) {
    const int64_t th = m_pData->GetThickness() / 2;
    const double dx = static_cast<double>(int64_t(x2) - x1);
    const double dy = static_cast<double>(int64_t(y2) - y1);
    bool fVisible = true;
    double dEnter = 0, dExit = 1;
    if (dx == 0) {
        fVisible = x1 >= m_iPlotXLow && x1 <= m_iPlotXHigh;
    } else {
        const double tA = static_cast<double>(m_iPlotXLow + th - x1) / dx;
        const double tB = static_cast<double>(m_iPlotXHigh - th - x1) / dx;
        // The smaller fraction is the entry whichever way the segment runs, so lines going left
        // need no case of their own.
        dEnter = std::min(tA, tB);
        dExit = std::max(tA, tB);
    }
    if (dy == 0) {
        fVisible = fVisible && y2 <= m_iPlotYLow && y2 >= m_iPlotYHigh;
        dEnter = std::max(dEnter, 0.0);
        dExit = std::min(dExit, 1.0);
    } else {
        const double tC = static_cast<double>(m_iPlotYLow - th - y1) / dy;
        const double tD = static_cast<double>(m_iPlotYHigh + th - y1) / dy;
        dEnter = std::max(dEnter, std::min(tC, tD));
        dExit = std::min(dExit, std::max(tC, tD));
    }
    dEnter = std::min(std::max(dEnter, 0.0), 1.0);
    dExit = std::min(std::max(dExit, 0.0), 1.0);
    // A segment that ends before the plot clamps to 1 and 1, one that starts behind it to 0 and 0;
    // both leave nothing to draw. The pen still moves to the end point, from where the next
    // segment continues.
    if (!fVisible || !(dEnter < dExit)) {
        if (rfInStroke)
            rDisp.Stroke();
        rDisp.MoveTo(x2, y2);
        rfInStroke = true;
        return;
    }
    // Adding a half before rounding down gives the nearest unit for negative offsets too.
    const int64_t xs = NRSConvert::FloorCoord(dx * dEnter + 0.5),
                  xe = NRSConvert::FloorCoord(dx * dExit + 0.5);
    const int64_t ys = NRSConvert::FloorCoord(dy * dEnter + 0.5),
                  ye = NRSConvert::FloorCoord(dy * dExit + 0.5);
    // Happens for repeated points, such as the shared end of two neighbouring spans in
    // DrawInterpolated. Pen and path stay as they are.
    if (xs == xe && ys == ye)
        return;
    const int iXs = ClampCoord(x1 + xs), iYs = ClampCoord(y1 + ys);
    const int iXe = ClampCoord(x1 + xe), iYe = ClampCoord(y1 + ye);
    // A start moved by clipping is not where the pen stands, so the old path is stroked and a new
    // one begun at the edge. An unmoved start is the previous segment's end, and the line simply
    // continues.
    if (iXs != x1 || iYs != y1) {
        if (rfInStroke)
            rDisp.Stroke();
        rDisp.MoveTo(iXs, iYs);
        rfInStroke = true;
        if (!fSkip) {
            rDisp.LineTo(iXe, iYe);
        } else {
            rDisp.Stroke();
            rDisp.MoveTo(iXe, iYe);
        }
    } else if (!fSkip) {
        rDisp.LineTo(iXe, iYe);
    } else {
        if (rfInStroke)
            rDisp.Stroke();
        rDisp.MoveTo(iXe, iYe);
        rfInStroke = true;
    }
}

void CRSGraphCurveView::DrawHistogram(CReportDisplay &rDisp) {
    const size_t n = m_ulNumPoints;
    // A single point is let through because its one rectangle is drawn without setting the flag.
    if (n == 0 || (n >= 2 && m_fIsNonBlockingDraw && m_fIsDrawing))
        return;
    auto pen = rDisp.PenContext(0, 1, m_pData->GetBrushColor());
    // Bars stand on zero, or on the lower shown limit of a logarithmic axis, which has no zero. If
    // zero is out of view, the bars start at the nearer plot edge.
    const int yBase = Limit(m_pYAxis->IsLinear() ? m_pYAxis->DevicePos(0)
                                                 : m_pYAxis->DevicePos(std::log10(m_pYAxis->m_dShowMin)),
                            m_iPlotYHigh, m_iPlotYLow);
    const auto fnTop = [&](size_t i) {
        return Limit(m_pYAxis->DevicePos(m_adY[i]), m_iPlotYHigh, m_iPlotYLow);
    };
    if (n == 1) {
        // A lone point has no neighbour to derive a width from, so its bar fills the shown x
        // range.
        double dLow = m_pXAxis->m_dShowMin, dHigh = m_pXAxis->m_dShowMax;
        if (!m_pXAxis->IsLinear()) {
            dLow = std::log10(dLow);
            dHigh = std::log10(dHigh);
        }
        rDisp.Rectangle(m_pXAxis->DevicePos(dLow), yBase, m_pXAxis->DevicePos(dHigh), fnTop(0));
        return;
    }
    CDrawingScope scope(m_fIsDrawing);
    CheckGaps();
    const auto fnX = [this](size_t i) -> int64_t { return m_pXAxis->DevicePos(m_adX[i]); };
    const auto fnGapAt = [this, n](size_t uiGap) {
        // Behind the last gap the answer is n, which no point index equals.
        return uiGap < m_vuiGapIdx.size() ? m_vuiGapIdx[uiGap] : n;
    };
    const size_t uiFirstGap = fnGapAt(0);
    size_t uiGap = 0;
    size_t uiNextGap = uiFirstGap;
    for (size_t i = 0; i < n; ++i) {
        const bool fIsGap = i == uiNextGap;
        // The gap after this point.
        const size_t uiFollowing = fIsGap ? fnGapAt(uiGap + 1) : uiNextGap;
        const int64_t xc = fnX(i);
        int64_t lLeft, lRight;
        // A point cut off on both sides has no neighbour to share a border with and gets a bar
        // reaching one unit to either side.
        if ((fIsGap && i + 1 == uiFollowing) || (i == 0 && uiFirstGap == 1) || (i == n - 1 && fIsGap)) {
            lLeft = xc - 1;
            lRight = xc + 1;
        } else if (i == 0 || fIsGap) {
            const int64_t xn = fnX(i + 1);
            // First point of a run: the right edge is halfway to the next point and the left one
            // mirrors it. For xc = 100 and xn = 120 the bar goes from 90 to 110.
            lLeft = (3 * xc - xn) / 2;
            lRight = (xc + xn) / 2;
        } else if (i == n - 1 || i + 1 == uiFollowing) {
            const int64_t xp = fnX(i - 1);
            lLeft = (xp + xc) / 2;
            // Last point of a run, mirrored the other way: xp = 100 and xc = 120 give 110 to 130.
            lRight = (3 * xc - xp) / 2;
        } else {
            lLeft = (fnX(i - 1) + xc) / 2;
            lRight = (xc + fnX(i + 1)) / 2;
        }
        int iLeft = Limit(lLeft, m_iPlotXLow, m_iPlotXHigh);
        int iRight = Limit(lRight, m_iPlotXLow, m_iPlotXHigh);
        // Bars narrower than one unit would have no width, so they are widened to one.
        if (iLeft == iRight)
            iRight = ClampCoord(int64_t(iRight) + 1);
        rDisp.Rectangle(iLeft, yBase, iRight, fnTop(i));
        if (fIsGap)
            uiNextGap = fnGapAt(++uiGap);
    }
}

void CRSGraphCurveView::DrawPoints(CReportDisplay &rDisp, bool fFilledPoints) {
    if (m_fIsNonBlockingDraw && m_fIsDrawing)
        return;
    CDrawingScope scope(m_fIsDrawing);
    const int s = SymbolScale(rDisp);
    const CRSPointMarker cMarker(m_fPrinting ? m_ePrintMarker : m_pData->GetSymbol(), s, s);
    auto brush = fFilledPoints ? rDisp.BrushContext(m_pData->GetPenColor()) : rDisp.NullBrushContext();
    const auto fnPaint = [&](size_t i) {
        const int x = m_pXAxis->DevicePos(m_adX[i]), y = m_pYAxis->DevicePos(m_adY[i]);
        // The centre decides: a marker is left out or painted whole, not cut at the plot edge.
        if (InsidePlot(x, y))
            cMarker.Paint(rDisp, x, y);
    };
    const size_t n = m_ulNumPoints;
    // For 100 points these are 25, 50 and 75. The indexes stay below n, and with a single point
    // all three are point 0.
    if (m_fPrinting) {
        // Three markers tell the curve apart in black and white.
        if (n > 0)
            for (size_t i : {n / 4, n / 2, 3 * n / 4})
                fnPaint(i);
        return;
    }
    const bool fFillFlags = m_pData->IsUsed(NRSGraphCurveData::ceFillFlag);
    const PCDataSetColumn pFlags = m_pData->GetDataSet(NRSGraphCurveData::ceFillFlag);
    // A point without a flag value counts as hollow.
    const CDataSetColumn::CFloatList *pvdFlags =
        fFillFlags && pFlags && pFlags->IsTypeNumber() ? &pFlags->GetFloatList() : nullptr;
    for (size_t i = 0; i < n; ++i) {
        if (fFillFlags) {
            const double dFlag = pvdFlags && i < pvdFlags->size() ? (*pvdFlags)[i] : 0;
            if ((dFlag != 0) != fFilledPoints)
                continue;
        } else if (fFilledPoints && m_pData->GetSymbolHollow()) {
            continue;
        }
        fnPaint(i);
    }
}

void CRSGraphCurveView::DrawLabels(CReportDisplay &rDisp) {
    // Per location: text offset in half text sizes and gap in half symbol widths, x then y.
    struct SPlacement {
        int fx, ox, fy, oy;
    };
    // Three columns by three rows around the point. For a text of 40 by 10 and s = 4, entry 0
    // shifts by -44 and -14, entry 4 by -20 and -5, which centres it, and entry 8 by 4 and 4.
    static const std::array<SPlacement, 9> s_asPlacement{{{-2, -1, -2, -1},
                                                          {-1, 0, -2, -1},
                                                          {0, 1, -2, -1},
                                                          {-2, -1, -1, 0},
                                                          {-1, 0, -1, 0},
                                                          {0, 1, -1, 0},
                                                          {-2, -1, 0, 1},
                                                          {-1, 0, 0, 1},
                                                          {0, 1, 0, 1}}};
    auto font = rDisp.FontContext(CReportDataItemBase::ceGraphCurveLabel, m_pData->GetLabelColor());
    // Measured after the font context is set, so the distance to the point follows the label font.
    const int64_t s = SymbolScale(rDisp);
    const size_t uiLoc = static_cast<size_t>(m_pData->GetLabelLocation());
    // A location outside the table uses the last entry; a negative one turns into a huge unsigned
    // number and ends there too.
    const SPlacement &c = s_asPlacement[uiLoc < s_asPlacement.size() ? uiLoc : s_asPlacement.size() - 1];
    const size_t uiCount = std::min<size_t>({m_ulNumLabels, m_cstrStrList.size(), m_ulNumPoints});
    for (size_t i = 0; i < uiCount; ++i) {
        const int x = m_pXAxis->DevicePos(m_adX[i]), y = m_pYAxis->DevicePos(m_adY[i]);
        if (!InsidePlot(x, y))
            continue;
        const CStr cszText = CUnitsContext::GetDefault()->ConvertString(m_cstrStrList[i]);
        const CReportDisplay::TIntPair cExt = rDisp.CalcTextExtent(cszText);
        rDisp.TextOut(ClampCoord(x + c.fx * int64_t(cExt.first) / 2 + c.ox * s),
                      ClampCoord(y + c.fy * int64_t(cExt.second) / 2 + c.oy * s), cszText);
    }
}

// The flags are only ever raised, so the caller has to clear them first. Sizes depend on the font
// that is current during the call.
void CRSGraphCurveView::CalcSizes(CReportDisplay &rDisp, bool *pfLegendHeightChanged,
                                  bool *pfLegendWidthChanged) {
    const CStr cszTitle = m_pData->GetTitleText();
    if (!cszTitle.IsEmpty()) {
        const CReportDisplay::TIntPair cExt = rDisp.CalcTextExtent(cszTitle);
        m_iLegendHeight = cExt.second;
        m_iLegendSymbolWidth = rDisp.CalcTextExtent("XXXX").first;
        // Title width plus one and a half symbol widths: a title of 60 and a symbol of 40 give
        // 120.
        m_iLegendWidth = ClampCoord(int64_t(cExt.first) + int64_t(m_iLegendSymbolWidth) * 3 / 2);
        if (pfLegendHeightChanged)
            *pfLegendHeightChanged = true;
        if (pfLegendWidthChanged)
            *pfLegendWidthChanged = true;
    } else {
        m_iLegendHeight = m_iLegendWidth = m_iLegendSymbolWidth = 0;
    }
    // Sub-curve entries stand beside this one, so they add to the total width but not to the
    // height.
    m_iTotalLegendHeight = m_iLegendHeight;
    m_iTotalLegendWidth = m_iLegendWidth;
    if (m_pNextSubCurve) {
        bool fChanged = false;
        m_pNextSubCurve->CalcSizes(rDisp, nullptr, &fChanged);
        if (fChanged) {
            // The successor has already summed up everything behind it, so adding its total covers
            // the rest of the chain.
            m_iTotalLegendWidth =
                ClampCoord(int64_t(m_iTotalLegendWidth) + m_pNextSubCurve->m_iTotalLegendWidth);
            if (pfLegendWidthChanged)
                *pfLegendWidthChanged = true;
        }
    }
}

void CRSGraphCurveView::PaintLegend(CReportDisplay &rDisp, int x, int y) {
    // The height is 0 for a curve without a title and also until CalcSizes has run.
    if (m_iLegendHeight == 0)
        return;
    const int64_t h = m_iLegendHeight, w = m_iLegendSymbolWidth;
    // The sample takes three quarters of the symbol width and the title starts after all of it:
    // for w = 40 the line ends at x + 30 and the text begins at x + 40.
    const int xe = ClampCoord(x + w * 3 / 4), yc = ClampCoord(y + h / 2);
    const NRSGraphCurveData::EType eType = m_pData->GetType();
    const COLORREF ulPen = m_pData->GetPenColor();
    auto font = rDisp.FontContext(CReportDataItemBase::ceGraphLegend,
                                  eType == NRSGraphCurveData::ceHistogram ? m_pData->GetBrushColor() : ulPen);
    rDisp.TextOut(ClampCoord(x + w), y, m_pData->GetTitleText());
    const int iThickness = Thickness(rDisp);
    if (eType == NRSGraphCurveData::ceHistogram) {
        auto pen = rDisp.PenContext(0, 1, m_pData->GetBrushColor());
        auto brush = CurveBrush(rDisp);
        rDisp.Rectangle(x, ClampCoord(y + h / 8), xe, ClampCoord(y + h * 7 / 8));
    }
    if (eType == NRSGraphCurveData::ceCurve || eType == NRSGraphCurveData::ceCurveAndPoints) {
        auto pen = rDisp.PenContext(m_pData->GetPenStyle(), iThickness, ulPen);
        rDisp.MoveTo(x, yc);
        rDisp.LineTo(xe, yc);
        rDisp.Stroke();
    }
    // Follows Paint, where a plain curve carries markers only in print, so that the legend shows
    // the same marker.
    if (eType == NRSGraphCurveData::cePoints || eType == NRSGraphCurveData::ceCurveAndPoints ||
        (eType == NRSGraphCurveData::ceCurve && m_fPrinting)) {
        auto pen = rDisp.PenContext(0, 1, ulPen);
        const int s = SymbolScale(rDisp);
        const CRSPointMarker cMarker(m_fPrinting ? m_ePrintMarker : m_pData->GetSymbol(), s, s);
        auto brush = m_pData->GetSymbolHollow() ? rDisp.NullBrushContext() : rDisp.BrushContext(ulPen);
        cMarker.Paint(rDisp, ClampCoord((int64_t(x) + xe) / 2), yc);
    }
    if (m_pNextSubCurve && m_iLegendWidth != m_iTotalLegendWidth) {
        // Undoes the sum made in CalcSizes to get the bare title width: 120 - 60 = 60. The next
        // entry then starts at x + 100, where this title ends.
        const int64_t lTitleWidth = m_iLegendWidth - w * 3 / 2;
        m_pNextSubCurve->PaintLegend(rDisp, ClampCoord(x + lTitleWidth + w), y);
    }
}

// Thickness, brush colour and sub-curves take no part in the comparison.
bool CRSGraphCurveView::LegendEqual(const CRSGraphCurveView &rOther) const {
    const CRSGraphCurveData &a = *m_pData, &b = *rOther.m_pData;
    return a.GetTitleText() == b.GetTitleText() && a.GetType() == b.GetType() &&
           a.GetPenStyle() == b.GetPenStyle() && a.GetPenColor() == b.GetPenColor() &&
           a.GetSymbol() == b.GetSymbol();
}

// Looks at this curve's own title only, not at those of its sub-curves.
bool CRSGraphCurveView::LegendEmpty() const { return m_pData->GetTitleText().IsEmpty(); }
