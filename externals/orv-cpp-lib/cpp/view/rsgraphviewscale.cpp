// Autoscale of the graph view: the data range of each axis from what is drawn on it.
#include "view/rsgraphview.h"

#include "base/unitscontext.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cstdint>

namespace {

namespace G = NRSGraphCurveData;

// A number column with at least one value.
bool HasValues(const std::shared_ptr<const CDataSetColumn> &pColumn) {
    // The order matters: the pointer is tested before the type, and the type before the number
    // list is read. Callers may then ask for a minimum and maximum, which an empty column does not
    // have.
    return pColumn && pColumn->IsTypeNumber() && !pColumn->GetFloatList().empty();
}

// Label placement per location: how many halves of the label's width (height) lie left of (above)
// the point, and the gap of half a symbol taken off on the horizontal (vertical) axis.
struct SLabelFactors {
    // The counts are negative: -2 puts the whole width left of the point, -1 centres the label on
    // it and 0 starts it there.
    int fx;
    int fy;
    int dh;
    int dv;
};

// Indexed by label location: three rows above the point, three level with it and three below, each
// from left to right. The middle row, centred on the point, has no gap.
constexpr std::array<SLabelFactors, 9> casLabelFactors{{{-2, -2, -1, -1},
                                                        {-1, -2, 0, -1},
                                                        {0, -2, 1, -1},
                                                        {-2, -1, -1, 0},
                                                        {-1, -1, 0, 0},
                                                        {0, -1, 1, 0},
                                                        {-2, 0, -1, 1},
                                                        {-1, 0, 0, 1},
                                                        {0, 0, 1, 1}}};

} // namespace

// Needs a linked graph item, which is used without a test. For each axis the range starts from the
// host's answer or a default, is widened by curves and surface columns, can be replaced by the
// surface's depth, and is widened by constant overlay lines last.
void CReportGraphView::AutoScale() {
    const CReportGraphData &rGraph = *GetLinkToBase();
    const CRSGraphSurfaceData *pSurface = rGraph.GetSurface();
    for (const std::unique_ptr<CRSGraphAxisView> &pAxis : m_vpAxisList) {
        CRSGraphAxisView &rAxis = *pAxis;
        const int iID = rAxis.m_pData->GetID();
        double dMin = rAxis.IsLinear() ? 0 : 1, dMax = 1;
        bool fUsed = m_pCtrl && m_pCtrl->QueryAxisRange(rAxis, dMin, dMax);
        const auto fnMerge = [&](double dLow, double dHigh) {
            // Until fUsed is set, dMin and dMax hold just a default, which the first real range
            // replaces. On a linear axis data from 5 to 9 gives 5 to 9, not 0 to 9, and a second
            // curve from 3 to 7 makes it 3 to 9.
            dMin = fUsed ? std::min(dMin, dLow) : dLow;
            dMax = fUsed ? std::max(dMax, dHigh) : dHigh;
            fUsed = true;
        };

        for (const std::unique_ptr<CRSGraphCurveData> &pCurve : rGraph.GetCurves()) {
            // A curve that is not drawn (hidden, or on a hidden axis) scales nothing.
            if (std::none_of(m_cCurveList.begin(), m_cCurveList.end(),
                             [&pCurve](const std::unique_ptr<CRSGraphCurveView> &p) {
                                 return p->m_pData == pCurve.get();
                             }))
                continue;
            // One curve can use the same axis for more than one kind, so each kind is tried.
            for (EAxis eKind : {G::ceHorz, G::ceVert, G::ceDepth, G::ceFillFlag}) {
                if (!pCurve->IsUsed(eKind) || !pCurve->IsShown() || pCurve->GetAxisID(eKind) != iID)
                    continue;
                double dLow = 0, dHigh = 0;
                if (GetCurveMinMax(pCurve.get(), eKind, &dLow, &dHigh))
                    fnMerge(dLow, dHigh);
            }
        }

        if (pSurface) {
            const auto fnMergeColumn = [&](const std::shared_ptr<const CDataSetColumn> &pColumn) {
                if (HasValues(pColumn))
                    fnMerge(pColumn->GetMinValue(), pColumn->GetMaxValue());
            };
            if (pSurface->GetXAxisID() == iID)
                fnMergeColumn(pSurface->GetHorzDataSet());
            if (pSurface->GetYAxisID() == iID)
                for (int i = 0; i < pSurface->GetVertDataSetNum(); ++i)
                    fnMergeColumn(pSurface->GetVertDataSet(i));
            if (pSurface->GetZAxisID() == iID) {
                // Replaced, not merged: the depth of the layers.
                const std::shared_ptr<const CDataSetColumn> pDepth = pSurface->GetDepthDataSet();
                // Without depth values the layers are numbered from 1: four vertical columns give
                // 1 to 4. This discards what the host and the curves gave, but a constant line
                // below can still widen it.
                dMin = HasValues(pDepth) ? pDepth->GetMinValue() : 1;
                dMax = HasValues(pDepth) ? pDepth->GetMaxValue() : pSurface->GetVertDataSetNum();
                fUsed = true;
            }
        }

        // Horizontal lines.
        for (const std::unique_ptr<CRSGraphOverlayData> &pOverlay : rGraph.GetOverlays()) {
            if (!pOverlay->IsShown() || pOverlay->GetType() != CRSGraphOverlayData::cePolynomial ||
                pOverlay->GetVertAxisID() != iID)
                continue;
            const CNumPolynomialExtrap &cPoly = pOverlay->GetPolynomial();
            // Only a constant has one height to include: a line at 12 widens 3 to 9 into 3 to 12.
            // A sloped line depends on x and is left out.
            if (cPoly.Degree() < 2 && cPoly.Coefficient(1) == 0)
                fnMerge(cPoly.Coefficient(0), cPoly.Coefficient(0));
        }

        // With autoscale disabled the host is still asked and the range still worked out; just the
        // result is dropped.
        if (!m_fDisableAutoScale)
            rAxis.SetDataScaleRange(dMin, dMax);
    }
}

bool CReportGraphView::GetCurveMinMax(CRSGraphCurveData *pDataMain, EAxis eAxis, double *pdMin,
                                      double *pdMax) {
    if (!pDataMain)
        return false;
    // Sub-curves are followed one level deep; their own sub-curves are not looked up.
    std::vector<CRSGraphCurveData *> vpChain{pDataMain};
    for (CRSGraphCurveData *pSub : pDataMain->GetSubCurves())
        vpChain.push_back(pSub);
    bool fRet = false, fLabelAdjusted = false;
    double dMin = 0, dMax = 0;
    for (CRSGraphCurveData *pCurve : vpChain) {
        double dLow = 0, dHigh = 0;
        if (!GetSingleCurveMinMax(pCurve, eAxis, &dLow, &dHigh))
            continue;
        dMin = fRet ? std::min(dMin, dLow) : dLow;
        dMax = fRet ? std::max(dMax, dHigh) : dHigh;
        fRet = true;
        if (pCurve->IsUsed(G::ceLabel)) {
            // The labels widen the range gathered so far, not the curve's own. The maximum is
            // passed before the minimum.
            AdjustMinMaxForLabel(pCurve, dMax, dMin, eAxis);
            fLabelAdjusted = true;
        }
    }
    if (!fRet)
        return false;
    // Headroom is 8 percent of the spread, so 0 to 100 becomes 0 to 108 and a flat range stays
    // flat. Ranges already fitted to labels get none.
    if (m_pCtrl && m_pCtrl->AlwaysVertHeadroom() && !fLabelAdjusted && eAxis == G::ceVert)
        dMax += (dMax - dMin) * 0.08;
    *pdMin = dMin;
    *pdMax = dMax;
    return true;
}

// Kinds other than vertical take the column's own minimum and maximum. The vertical range is
// gathered point by point, so that fixed limits on the horizontal axis leave out the y values
// beyond them.
bool CReportGraphView::GetSingleCurveMinMax(CRSGraphCurveData *pData, EAxis eAxis, double *pdMin,
                                            double *pdMax) {
    const CReportGraphData *pGraph = GetLinkToBase();
    if (!pGraph || !pData)
        return false;
    const std::shared_ptr<const CDataSetColumn> pSet = pData->GetDataSet(eAxis);
    if (!HasValues(pSet))
        return false;
    if (eAxis != G::ceVert) {
        *pdMin = pSet->GetMinValue();
        *pdMax = pSet->GetMaxValue();
        return true;
    }
    // Only the points whose x is shown count; none leave the range empty.
    double dMin = DBL_MAX, dMax = -DBL_MAX;
    const std::shared_ptr<const CDataSetColumn> pX = pData->GetHorzDataSet();
    if (!HasValues(pX)) {
        *pdMin = dMin;
        *pdMax = dMax;
        return true;
    }
    const CRSGraphAxisData *pXAxis = pGraph->GetAxis(pData->GetHorzAxisID());
    if (!pXAxis)
        return false;
    // Fixed limits are converted to internal units before they are compared with the column
    // values. An automatic end takes the column's own extreme and so leaves out nothing: a fixed
    // minimum of 10 over x from 0 to 50 keeps the points from 10 to 50.
    const double dXMin =
        pXAxis->IsMinAutoscale() ? pX->GetMinValue() : pXAxis->ConvertToInternal(pXAxis->GetMinScale());
    const double dXMax =
        pXAxis->IsMaxAutoscale() ? pX->GetMaxValue() : pXAxis->ConvertToInternal(pXAxis->GetMaxScale());
    // The ends may come in falling order, in which case the test below would accept no point.
    const double dLo = std::min(dXMin, dXMax), dHi = std::max(dXMin, dXMax);
    const CDataSetColumn::CFloatList &cvdX = pX->GetFloatList(), &cvdY = pSet->GetFloatList();
    bool fRet = false;
    for (size_t i = 0; i < cvdX.size(); ++i) {
        // Written as a negated test so that a NaN, which fails both comparisons, is skipped too.
        if (!(dLo <= cvdX[i] && cvdX[i] <= dHi))
            continue;
        fRet = true;
        // The y column may be shorter than the x column; the extra x values have no y to count.
        if (i < cvdY.size()) {
            if (cvdY[i] < dMin)
                dMin = cvdY[i];
            if (cvdY[i] > dMax)
                dMax = cvdY[i];
        }
    }
    *pdMin = dMin;
    *pdMax = dMax;
    return fRet;
}

// Only ever widens the range, so that GetCurveMinMax can call it for one curve after another on
// the same pair. Without a display nothing can be measured and the range stays.
void CReportGraphView::AdjustMinMaxForLabel(CRSGraphCurveData *pDataMain, double &rdCurveMax,
                                            double &rdCurveMin, EAxis eAxis) const {
    if (!HasDisplay() || !pDataMain)
        return;
    CReportDisplay &rDisp = GetDisplay();
    auto lock = rDisp.LockContext();
    // Half the width of an "A" stands for half a symbol, the gap between point and label.
    const int64_t lHalf = rDisp.CalcTextExtent("A").first / 2;
    const size_t uiLoc = static_cast<size_t>(pDataMain->GetLabelLocation());
    const size_t uiAxis = static_cast<size_t>(eAxis);
    // Both numbers are used as indexes below, so one outside its list leaves the range unchanged.
    if (uiLoc >= casLabelFactors.size() || uiAxis >= m_vpAxisList.size())
        return;
    const SLabelFactors &c = casLabelFactors[uiLoc];
    const CRSGraphAxisView &rAxis = *m_vpAxisList[uiAxis];
    const bool fInv = rAxis.m_pData->IsScaleInverted();

    // The lambda returns a reference, so the empty list has to outlive the call.
    static const CDataSetColumn::CFloatList s_cvNone;
    const auto fnValues =
        [](const std::shared_ptr<const CDataSetColumn> &p) -> const CDataSetColumn::CFloatList & {
        return p && p->IsTypeNumber() ? p->GetFloatList() : s_cvNone;
    };
    const CDataSetColumn::CFloatList &cvdX = fnValues(pDataMain->GetHorzDataSet());
    const CDataSetColumn::CFloatList &cvdY = fnValues(pDataMain->GetVertDataSet());
    const std::shared_ptr<const CDataSetColumn> pLabels = pDataMain->GetLabelDataSet();
    // The three columns may differ in length, and only rows present in all of them carry a label.
    // Without a text column n is 0 and the loop does not run.
    const size_t n = pLabels && pLabels->IsTypeString()
                         ? std::min({cvdX.size(), cvdY.size(), pLabels->GetStringList().size()})
                         : 0;
    for (size_t i = 0; i < n; ++i) {
        const CStr cszText = CUnitsContext::GetDefault()->ConvertString(pLabels->GetStringList()[i]);
        const CReportDisplay::TIntPair cExt = rDisp.CalcTextExtent(cszText);
        const bool fHorz = eAxis == G::ceHorz;
        const double v = fHorz ? cvdX[i] : cvdY[i];
        const int64_t p = rAxis.DevicePos(v);
        const int64_t f = fHorz ? c.fx : c.fy;
        const int64_t lExtent = fHorz ? cExt.first : cExt.second;
        const int64_t lGap = (fHorz ? c.dh : c.dv) * lHalf;
        // A point at device position 0 gives no ratio.
        if (p == 0)
            continue;
        const int64_t e = -((f * lExtent) / 2) + (fInv ? p : -p) - lGap;
        // Turns the device distance e into axis units by the point's own ratio of value to
        // position: for a value of 50 at position 200, an e of 240 becomes 60.
        const double u = static_cast<double>(e) * v / static_cast<double>(p);
        rdCurveMin = std::min(rdCurveMin, u);
        rdCurveMax = std::max(rdCurveMax, u);
        // A label wholly on the low side of its point gets a further 8 percent when the point is
        // that close to the end of the range. The spread is taken anew for each point, since the
        // lines above may just have widened it.
        if (f == -2) {
            const double s = (rdCurveMax - rdCurveMin) * 0.08;
            if (fHorz == fInv) {
                // On a vertical axis that is not inverted, with a range of 0 to 100, s is 8: a
                // point at 95 lies above 92, and a u of 97 raises the maximum to 105.
                if (rdCurveMax - s < v)
                    rdCurveMax = std::max(rdCurveMax, u + s);
            } else if (rdCurveMin + s > v) {
                rdCurveMin = std::min(rdCurveMin, u - s);
            }
        }
    }
}
