#include "num/numpolynomial.h"
#include "num/numpolynomialextrap.h"
#include "recordingdisplay.h"
#include "report/rsgraphdata.h"
#include "report/rstextdata.h"
#include "view/rsgraphview.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using A = CRSGraphAxisData;
using L = CRSGraphLegendData;
using VLines = std::vector<std::string>;
using VValues = std::vector<double>;
namespace G = NRSGraphCurveData;

// A host control that replaces the ranges of some axes and may ask for headroom.
class CTestGraphCtrl : public CReportGraphCtrl {
public:
    bool QueryAxisRange(const CRSGraphAxisView &rAxis, double &rdMin, double &rdMax) override {
        const auto it = m_Ranges.find(rAxis.m_pData->GetID());
        if (it == m_Ranges.end())
            return false;
        std::tie(rdMin, rdMax) = it->second;
        return true;
    }
    bool AlwaysVertHeadroom() const override { return m_fHeadroom; }

    std::map<int, std::pair<double, double>> m_Ranges;
    bool m_fHeadroom = false;
};

// A graph item with its view, painted on a recording surface that measures every byte 6 wide and
// every line 12 high ("A" 6 wide: tick 6, half a symbol 3; a usable width of 768).
struct GraphView : ::testing::Test {
    void SetUp() override {
        CStr::InitStringTable(g_baselib_id_lookup);
        m_View.PushDisplay(m_pDisp);
    }
    void TearDown() override {
        m_View.PopDisplay();
        CStr::InitStringTable({});
    }

    // An axis shown from dMin to dMax, or scaled to its data with fAuto.
    A *Axis(A::EType eType, int iID, const char *cszTitle, double dMin, double dMax, bool fAuto = false,
            bool fLinear = true) {
        A *pAxis = m_Graph.AddAxis(eType, iID, CStr(cszTitle));
        pAxis->Setup(fLinear, fAuto, fAuto, dMin, dMax);
        return pAxis;
    }
    CRSGraphCurveData *Curve(const char *cszTitle, int iX, int iY, const VValues &cvdX, const VValues &cvdY,
                             G::EType eType = G::cePoints) {
        CRSGraphCurveData *pCurve = m_Graph.AddCurve(CStr(cszTitle), iX, iY, 0);
        pCurve->SetData(cvdX.data(), cvdY.data(), std::min(cvdX.size(), cvdY.size()));
        pCurve->SetType(eType);
        pCurve->SetInterp(G::ceLinear);
        return pCurve;
    }
    std::pair<double, double> DataRange(int iID) const {
        const A *pAxis = m_Graph.GetAxis(iID);
        return {pAxis->GetDataMin(), pAxis->GetDataMax()};
    }
    // The reference graph: a bottom axis 0..10 (id 1) and two left axes, 0..100 (id 2) and
    // 0..10 (id 4), the curves "Flow" on 1 and 2 and "Mass" on 1 and 4, title "Title" and
    // subtitle "Sub", laid out in 600 x 400; with fDepth also a surface on a depth axis 0..10
    // (id 3).
    void Reference(L::EType eLegend, bool fDepth = false) {
        Axis(A::ceBottom, 1, "X", 0, 10);
        Axis(A::ceLeft, 2, "Y", 0, 100);
        Axis(A::ceLeft, 4, "W", 0, 10);
        Curve("Flow", 1, 2, {1, 2, 3}, {10, 20, 30});
        Curve("Mass", 1, 4, {1, 2, 3}, {1, 2, 3});
        m_Graph.SetTitle(CUnitsStr(CStr("Title")));
        m_Graph.SetSubTitle(CUnitsStr(CStr("Sub")));
        m_Graph.AddLegend(eLegend);
        if (fDepth) {
            Axis(A::ceDepthRight, 3, "D", 0, 10);
            CRSGraphSurfaceData *pSurface = m_Graph.AddSurface(1, 2, 3);
            pSurface->SetHorzDataSet(Column({1, 2}));
            pSurface->AppendVertDataSet(Column({10, 20}));
            pSurface->AppendVertDataSet(Column({30, 40}));
        }
        m_View.LinkToBase(&m_Graph);
        m_View.UpdateLayout(SRect(0, 0, 600, 400));
    }
    static PCDataSetColumn Column(const VValues &cvd) {
        PCDataSetColumn p = CDataSetColumn::Create();
        p->FillData(cvd);
        return p;
    }
    // The texts painted by a Draw, as "x y text".
    VLines PaintedTexts() {
        m_pDisp->Clear();
        m_View.Draw();
        VLines v;
        for (const std::string &csz : m_pDisp->Calls())
            if (csz.rfind("TextOut ", 0) == 0)
                v.push_back(csz.substr(8));
        return v;
    }
    bool Painted(const VLines &cv, const std::string &csz) const {
        return std::find(cv.begin(), cv.end(), csz) != cv.end();
    }
    CRSGraphCurveView *ViewOf(const CRSGraphCurveData *pCurve) const {
        for (const std::unique_ptr<CRSGraphCurveView> &p : m_View.GetCurveList())
            if (p->m_pData == pCurve)
                return p.get();
        return nullptr;
    }

    CReportGraphData m_Graph;
    std::shared_ptr<CRecordingDisplay> m_pDisp = std::make_shared<CRecordingDisplay>();
    CReportGraphView m_View;
};

// The index of the first line that starts with szPrefix; the count of lines when none does.
size_t FirstIndex(const VLines &cv, const std::string &szPrefix) {
    return static_cast<size_t>(
        std::find_if(cv.begin(), cv.end(),
                     [&](const std::string &csz) { return csz.rfind(szPrefix, 0) == 0; }) -
        cv.begin());
}

} // namespace

TEST_F(GraphView, AutoscaleMergesWhatIsDrawnOnEachAxis) {
    Axis(A::ceBottom, 1, "X", 0, 10, true);
    Axis(A::ceLeft, 2, "Y", 0, 10, true);
    Axis(A::ceRight, 3, "Hidden", 0, 10, true)->SetShow(false);
    Axis(A::ceTop, 5, "Log", 0, 10, true, false);
    Axis(A::ceRight, 6, "Unused", 0, 10, true);
    Curve("A", 1, 2, {1, 3, 5}, {2, 4, 3});
    // On a hidden axis: no view, and nothing of its range anywhere.
    CRSGraphCurveData *pHidden = Curve("B", 1, 3, {-50, 100}, {-7, 70});
    // Without points, on a linear and a logarithmic axis.
    Curve("C", 6, 6, {}, {});
    Curve("D", 5, 2, {}, {});
    // A horizontal line at 7.5 widens the vertical axis; a sloped or hidden line does not.
    m_Graph.AddOverlayLine(0, 7.5, 1, 2);
    m_Graph.AddOverlayLine(1, 100, 1, 2);
    m_Graph.AddOverlayLine(0, -20, 1, 2)->SetShow(false);
    m_View.LinkToBase(&m_Graph);

    EXPECT_EQ(m_View.GetCurveList().size(), 3u);
    EXPECT_EQ(ViewOf(pHidden), nullptr);
    EXPECT_EQ(DataRange(1), std::make_pair(1.0, 5.0));
    EXPECT_EQ(DataRange(2), std::make_pair(2.0, 7.5));
    EXPECT_EQ(DataRange(3), std::make_pair(0.1, 1.0)) << "untouched";
    EXPECT_EQ(DataRange(6), std::make_pair(0.0, 1.0));
    EXPECT_EQ(DataRange(5), std::make_pair(1.0, 1.0));
    for (const std::unique_ptr<CRSGraphAxisView> &pAxis : m_View.GetAxisList())
        EXPECT_NE(pAxis->m_pData->GetID(), 3);

    // Computed but not stored.
    m_Graph.GetCurve(0)->AppendData(9, 9);
    m_View.DisableAutoScale(true);
    m_View.SetupViews(true);
    EXPECT_EQ(DataRange(1), std::make_pair(1.0, 5.0));
    m_View.DisableAutoScale(false);
    m_View.SetupViews(true);
    EXPECT_EQ(DataRange(1), std::make_pair(1.0, 9.0));
}

TEST_F(GraphView, AutoscaleOfSurfacesAndSubCurves) {
    Axis(A::ceBottom, 1, "X", 0, 10, true);
    Axis(A::ceLeft, 2, "Y", 0, 10, true);
    Axis(A::ceDepthRight, 3, "Z", 0, 10, true);
    CRSGraphCurveData *pMain = Curve("A", 1, 2, {1, 2}, {1, 2});
    pMain->AddSubCurve(CUnitsStr(CStr("S")))->AppendData(-4, 12);
    CRSGraphSurfaceData *pSurface = m_Graph.AddSurface(1, 2, 3);
    pSurface->SetHorzDataSet(Column({0.5, 8}));
    pSurface->AppendVertDataSet(Column({3, 4}));
    pSurface->AppendVertDataSet(Column({-1, 5}));
    pSurface->AppendVertDataSet(Column({6, 7}));
    m_View.LinkToBase(&m_Graph);
    EXPECT_EQ(DataRange(1), std::make_pair(-4.0, 8.0));
    EXPECT_EQ(DataRange(2), std::make_pair(-1.0, 12.0));
    // Without a depth column the layers count from 1.
    EXPECT_EQ(DataRange(3), std::make_pair(1.0, 3.0));

    pSurface->SetDepthDataSet(Column({20, 30, 25}));
    m_View.SetupViews(true);
    EXPECT_EQ(DataRange(3), std::make_pair(20.0, 30.0));
}

TEST_F(GraphView, VerticalRangeCountsPointsInTheHorizontalRange) {
    A *pX = Axis(A::ceBottom, 1, "X", 2, 4);
    Axis(A::ceLeft, 2, "Y", 0, 10, true);
    CRSGraphCurveData *pCurve = Curve("A", 1, 2, {1, 2, 3, 4, 5}, {10, 20, 30, 40, 50});
    m_View.LinkToBase(&m_Graph);
    EXPECT_EQ(DataRange(2), std::make_pair(20.0, 40.0));

    double dMin = 0, dMax = 0;
    pX->SetScale(6, 8);
    EXPECT_FALSE(m_View.GetSingleCurveMinMax(pCurve, G::ceVert, &dMin, &dMax));
    EXPECT_EQ(dMin, DBL_MAX);
    EXPECT_EQ(dMax, -DBL_MAX);
    // The horizontal range itself is the data's.
    EXPECT_TRUE(m_View.GetSingleCurveMinMax(pCurve, G::ceHorz, &dMin, &dMax));
    EXPECT_EQ(std::make_pair(dMin, dMax), std::make_pair(1.0, 5.0));
    // Autoscaled ends take the curve's x range: every point counts.
    pX->SetAutoscale(true, true);
    EXPECT_TRUE(m_View.GetSingleCurveMinMax(pCurve, G::ceVert, &dMin, &dMax));
    EXPECT_EQ(std::make_pair(dMin, dMax), std::make_pair(10.0, 50.0));
    // No x values: an empty range, but a range.
    CRSGraphCurveData *pNoX = Curve("B", 1, 2, {}, {});
    pNoX->GetVertDataSet()->GetFloatList().push_back(3);
    EXPECT_TRUE(m_View.GetSingleCurveMinMax(pNoX, G::ceVert, &dMin, &dMax));
    EXPECT_EQ(dMin, DBL_MAX);
    EXPECT_EQ(dMax, -DBL_MAX);
    EXPECT_FALSE(m_View.GetCurveMinMax(nullptr, G::ceVert, &dMin, &dMax));
}

TEST_F(GraphView, HostControlRangesAndHeadroom) {
    CTestGraphCtrl cCtrl;
    m_View.SetCtrl(&cCtrl);
    Axis(A::ceBottom, 1, "X", 0, 10, true);
    Axis(A::ceLeft, 2, "Y", 0, 10, true);
    Curve("A", 1, 2, {1, 5}, {0, 100});
    cCtrl.m_Ranges[1] = {-3, 2};
    cCtrl.m_fHeadroom = true;
    m_View.LinkToBase(&m_Graph);
    // The host's range is merged with the data; the vertical maximum gets 8 %.
    EXPECT_EQ(DataRange(1), std::make_pair(-3.0, 5.0));
    EXPECT_EQ(DataRange(2), std::make_pair(0.0, 108.0));
    cCtrl.m_fHeadroom = false;
    m_View.SetupViews(true);
    EXPECT_EQ(DataRange(2), std::make_pair(0.0, 100.0));
}

TEST_F(GraphView, LabelsWidenTheRange) {
    Axis(A::ceBottom, 1, "X", 0, 10);
    Axis(A::ceLeft, 2, "Y", 0, 100);
    CRSGraphCurveData *pCurve = m_Graph.AddCurve(CStr("A"), 1, 2, 0);
    pCurve->AppendData(2, 10, CUnitsStr(CStr("ab")));
    pCurve->AppendData(5, 50, CUnitsStr(CStr("cd")));
    pCurve->SetLabelLocation(G::ceTopLeft);
    // New axis views have no plot yet: every point sits at device position 0 and gives no ratio,
    // so the ranges stay those of the data.
    m_View.LinkToBase(&m_Graph);
    EXPECT_EQ(DataRange(1), std::make_pair(2.0, 5.0));
    EXPECT_EQ(DataRange(2), std::make_pair(10.0, 50.0));

    // Laid out, the plot runs up from 364 to 49 (the legend row above it): 0..100 puts 10 at 333
    // and 50 at 207. A label above left of (x, v) at p gives e = 12 (its height) - p + 3 (half a
    // symbol) and u = e x v / p: -318 x 10 / 333 and -192 x 50 / 207, the smaller the minimum.
    // The maximum stays: the 8 % margins (4.76, then 7.71) keep it above both points.
    m_View.UpdateLayout(SRect(0, 0, 600, 400));
    ASSERT_EQ(m_View.GetAxisList()[1]->DevicePos(10), 333);
    ASSERT_EQ(m_View.GetAxisList()[1]->DevicePos(50), 207);
    double dMin = 10, dMax = 50;
    m_View.AdjustMinMaxForLabel(pCurve, dMax, dMin, G::ceVert);
    EXPECT_DOUBLE_EQ(dMin, -192.0 * 50 / 207);
    EXPECT_DOUBLE_EQ(dMax, 50);
}

TEST_F(GraphView, OverlaidLayoutOfTheReferenceGraph) {
    // Axis sizes: bottom 0..10 numbers 12 high, title 12 (room 18), tick 6: 36, ends 7 beyond
    // the plot; left 0..100 numbers 18 wide: 42; left 0..10: 36. Title 18 (1.5 lines) + subtitle
    // 12 = 30. Legend entries 24 + 36 = 60 wide, 12 high.
    Reference(L::ceRight);
    // left 42 + 36, top 7 (left axes' ends) + 30, right 7 + 60, bottom 36.
    EXPECT_EQ(m_View.GetPlotXLow(), 78);
    EXPECT_EQ(m_View.GetPlotXHigh(), 533);
    EXPECT_EQ(m_View.GetPlotYHigh(), 37);
    EXPECT_EQ(m_View.GetPlotYLow(), 364);
    // The second left axis stands outside the first.
    const CReportGraphView::VAxisViews &rAxes = m_View.GetAxisList();
    ASSERT_EQ(rAxes.size(), 3u);
    EXPECT_EQ(rAxes[0]->m_iExtraHeight, 0);
    EXPECT_EQ(rAxes[1]->m_iExtraHeight, 0);
    EXPECT_EQ(rAxes[2]->m_iExtraHeight, 42);
    EXPECT_EQ(rAxes[2]->Height(), 36);
    const VLines vTexts = PaintedTexts();
    // Legend anchored at 533 + 60, its entries' texts after a symbol room of 24.
    EXPECT_TRUE(Painted(vTexts, "557 37 \"Flow\""));
    EXPECT_TRUE(Painted(vTexts, "557 49 \"Mass\""));
    // Title centred over 78..533, its top 30 above the plot.
    EXPECT_TRUE(Painted(vTexts, "290 7 \"Title\""));
    EXPECT_TRUE(Painted(vTexts, "296 25 \"Sub\""));
}

TEST_F(GraphView, OverlaidLayoutWithALegendBelow) {
    Reference(L::ceBottom);
    // One row of two 60-wide cells (8 fit in 515): 12 taken off the bottom.
    EXPECT_EQ(m_View.GetPlotXLow(), 78);
    EXPECT_EQ(m_View.GetPlotXHigh(), 593);
    EXPECT_EQ(m_View.GetPlotYHigh(), 37);
    EXPECT_EQ(m_View.GetPlotYLow(), 352);
    const VLines vTexts = PaintedTexts();
    // Below the bottom axis (352 + 36), centred: (78 - 78 + 593 + 0 - 480) / 2 = 56.
    EXPECT_TRUE(Painted(vTexts, "80 388 \"Flow\""));
    EXPECT_TRUE(Painted(vTexts, "140 388 \"Mass\""));
    EXPECT_TRUE(Painted(vTexts, "320 7 \"Title\""));
}

TEST_F(GraphView, OverlaidLayoutWithADepthAxis) {
    Reference(L::ceRight, true);
    // The depth axis takes a quarter of the rectangle: 150 to the right (with its own 36) and
    // 100 on top.
    EXPECT_EQ(m_View.GetPlotXLow(), 78);
    EXPECT_EQ(m_View.GetPlotXHigh(), 347);
    EXPECT_EQ(m_View.GetPlotYHigh(), 137);
    EXPECT_EQ(m_View.GetPlotYLow(), 364);
    const CReportGraphView::VAxisViews &rAxes = m_View.GetAxisList();
    ASSERT_EQ(rAxes.size(), 4u);
    EXPECT_EQ(rAxes[3]->m_pData->GetID(), 3);
    EXPECT_EQ(rAxes[3]->DepthWidth(), 150);
    EXPECT_EQ(rAxes[3]->DepthHeight(), 100);
    EXPECT_EQ(rAxes[2]->m_iExtraHeight, 42);
    const VLines vTexts = PaintedTexts();
    // The legend stands right of the depth axis: 347 + 186 + 60.
    EXPECT_TRUE(Painted(vTexts, "557 137 \"Flow\""));
    // The title above the depth room: 137 - 100 - 30.
    EXPECT_TRUE(Painted(vTexts, "197 7 \"Title\""));
    // The closing frame: the back outline at the depth maximum (150, -100), the two far edges.
    const VLines &cv = m_pDisp->Calls();
    ASSERT_GE(cv.size(), 12u);
    EXPECT_EQ(VLines(cv.end() - 12, cv.end()),
              (VLines{"MoveTo 228 264", "LineTo 228 37", "LineTo 497 37", "LineTo 497 264", "LineTo 228 264",
                      "MoveTo 347 137", "LineTo 497 37", "MoveTo 347 364", "LineTo 497 264", "Stroke",
                      "PopPen", "FreeDisplay"}));
}

TEST_F(GraphView, PaintingOrder) {
    Axis(A::ceBottom, 1, "X", 0, 10);
    Axis(A::ceLeft, 2, "Y", 0, 10);
    Axis(A::ceDepthRight, 3, "D", 0, 10)->SetScaleColor(0x0000E5);
    Curve("A", 1, 2, {1, 2}, {1, 2}, G::ceCurve)->SetPenColor(0x0000A1);
    Curve("B", 1, 2, {1, 2}, {1, 2}, G::ceCurve)->SetPenColor(0x0000B2);
    m_Graph.AddOverlayLine(0, 5, 1, 2)->SetPenColor(0x0000C3);
    m_Graph.SetBorderColor(0x0000D4);
    m_Graph.SetTitle(CUnitsStr(CStr("T")));
    m_Graph.AddLegend(L::ceRight);
    CRSGraphSurfaceData *pSurface = m_Graph.AddSurface(1, 2, 3);
    pSurface->SetHorzDataSet(Column({1, 2, 3}));
    pSurface->SetDepthDataSet(Column({0, 5, 10}));
    pSurface->AppendVertDataSet(Column({1, 2, 3}));
    pSurface->AppendVertDataSet(Column({3, 4, 5}));
    m_View.LinkToBase(&m_Graph);
    m_View.UpdateLayout(SRect(0, 0, 600, 400));

    const auto fnOrder = [this] {
        m_pDisp->Clear();
        m_View.Draw();
        const VLines &cv = m_pDisp->Calls();
        return std::vector<size_t>{FirstIndex(cv, "PushFont 7 0x000000"),  // axes
                                   FirstIndex(cv, "PushFont 7 0x0000E5"),  // depth axis
                                   FirstIndex(cv, "PushFont 5"),           // title
                                   FirstIndex(cv, "PushPen 0 1 0x0000D4"), // frame
                                   FirstIndex(cv, "PushPen 0 2 0x0000B2"), // curves
                                   FirstIndex(cv, "PushPen 0 2 0x0000A1"),
                                   FirstIndex(cv, "PushPen 0 1 0x0000C3"), // overlay
                                   FirstIndex(cv, "PushPen 0 1 0x000000"), // surface
                                   FirstIndex(cv, "PushFont 9"),           // legend
                                   cv.size()};
    };
    const std::vector<size_t> vReverse = fnOrder();
    EXPECT_TRUE(std::is_sorted(vReverse.begin(), vReverse.end())) << ::testing::PrintToString(vReverse);
    EXPECT_TRUE(std::adjacent_find(vReverse.begin(), vReverse.end()) == vReverse.end())
        << ::testing::PrintToString(vReverse);
    // The frame pen stays until the closing outline.
    EXPECT_EQ(m_pDisp->Calls()[m_pDisp->Calls().size() - 3], "Stroke");

    m_Graph.SetForwardDrawOrder();
    const std::vector<size_t> vForward = fnOrder();
    EXPECT_GT(vForward[4], vForward[5]) << "A before B";

    // With the vertical axis hidden the surface is drawn from above, after the overlays.
    m_Graph.GetAxis(2)->SetShow(false);
    Axis(A::ceRight, 4, "V", 0, 10);
    m_Graph.AddOverlayLine(0, 5, 1, 4)->SetPenColor(0x0000C4);
    m_View.SetupViews(true);
    m_View.UpdateLayout(SRect(0, 0, 600, 400));
    m_pDisp->Clear();
    m_View.Draw();
    const VLines &cv = m_pDisp->Calls();
    EXPECT_LT(FirstIndex(cv, "PushPen 0 1 0x0000C4"), FirstIndex(cv, "FillRect"));
    EXPECT_LT(FirstIndex(cv, "FillRect"), cv.size());
}

TEST_F(GraphView, SymbolsAndBlackAndWhiteMarkers) {
    Axis(A::ceBottom, 1, "X", 0, 10);
    Axis(A::ceLeft, 2, "Y", 0, 10);
    Curve("P0", 1, 2, {1}, {1})->SetSymbol(G::ceSymLeftTriangle, false);
    Curve("P1", 1, 2, {1}, {1})->SetSymbol(G::ceSymRightTriangle, false);
    CRSGraphCurveData *pThird = Curve("P2", 1, 2, {1}, {1});
    pThird->SetSymbol(G::ceSymCircle, false);
    CRSGraphCurveData *pNone = Curve("N", 1, 2, {1}, {1});
    pNone->SetSymbol(G::ceSymNone, false);
    CRSGraphCurveData *pHist = Curve("H", 1, 2, {1}, {1}, G::ceHistogram);
    pHist->SetSymbol(G::ceSymUpTriangle, false);
    m_View.LinkToBase(&m_Graph);
    // Symbols 0, 1 and (for the curve without symbols) 11 are taken; the histogram's 2 is not.
    EXPECT_EQ(m_View.GetSymbol(ViewOf(pThird)), G::ceSymUpTriangle);
    EXPECT_EQ(m_View.GetSymbol(ViewOf(pNone)), G::ceSymNone);
    // A line curve takes its marker only while it prints.
    CRSGraphCurveData *pLine = Curve("L", 1, 2, {1}, {1}, G::ceCurve);
    m_View.SetupViews(true);
    CRSGraphCurveView *pLineView = ViewOf(pLine);
    pLineView->m_ePrintMarker = G::ceSymUpTriangle;
    EXPECT_EQ(m_View.GetSymbol(ViewOf(pThird)), G::ceSymUpTriangle);
    pLineView->SetPrinting(true);
    EXPECT_EQ(m_View.GetSymbol(ViewOf(pThird)), G::ceSymDnTriangle);
}

TEST_F(GraphView, BlackAndWhiteLineCurvesGetDistinctMarkers) {
    Axis(A::ceBottom, 1, "X", 0, 10);
    Axis(A::ceLeft, 2, "Y", 0, 10);
    std::vector<CRSGraphCurveData *> vpLines;
    for (const char *csz : {"L1", "L2", "L3"})
        vpLines.push_back(Curve(csz, 1, 2, {1, 2}, {1, 2}, G::ceCurve));
    Curve("P", 1, 2, {1}, {1})->SetSymbol(G::ceSymLeftTriangle, false);
    m_View.LinkToBase(&m_Graph);
    m_View.UpdateLayout(SRect(0, 0, 600, 400));
    m_pDisp->m_fPrintingBW = true;
    m_View.Draw();
    // Painted last to first: L3 first takes 1 (the points curve has 0), then L2 and L1.
    std::vector<G::ESymbol> veMarkers;
    for (CRSGraphCurveData *p : vpLines) {
        EXPECT_TRUE(ViewOf(p)->m_fPrinting);
        veMarkers.push_back(ViewOf(p)->m_ePrintMarker);
    }
    EXPECT_EQ(veMarkers,
              (std::vector<G::ESymbol>{G::ceSymDnTriangle, G::ceSymUpTriangle, G::ceSymRightTriangle}));
    // A second print gives the same markers.
    m_View.Draw();
    EXPECT_EQ(ViewOf(vpLines[0])->m_ePrintMarker, G::ceSymDnTriangle);

    // In colour, or with a single line curve, no curve prints markers.
    m_pDisp->m_fPrintingBW = false;
    m_View.Draw();
    for (CRSGraphCurveData *p : vpLines)
        EXPECT_FALSE(ViewOf(p)->m_fPrinting);
    vpLines[1]->SetHide();
    vpLines[2]->SetHide();
    m_View.SetupViews(true);
    m_View.UpdateLayout(SRect(0, 0, 600, 400));
    m_pDisp->m_fPrintingBW = true;
    m_View.Draw();
    EXPECT_FALSE(ViewOf(vpLines[0])->m_fPrinting);
}

TEST_F(GraphView, StackedBands) {
    A *pX = Axis(A::ceBottom, 1, "Time", 0, 10);
    pX->SetTitleColor(0x123456);
    Axis(A::ceLeft, 2, "Y", 0, 10);
    Axis(A::ceLeft, 3, "Z", 0, 10);
    Curve("A", 1, 2, {1, 2}, {1, 2});
    Curve("B", 1, 3, {1, 2}, {1, 2});
    m_View.SetDisplayMode(true);
    m_View.LinkToBase(&m_Graph);
    // Every band has axes of its own.
    EXPECT_EQ(m_View.GetAxisList().size(), 4u);
    m_View.UpdateLayout(SRect(0, 0, 600, 400));
    // (400 - 65 - 15) / 2 = 160 high, 15 apart.
    const std::vector<SCurveWithAxes> &rBands = m_View.GetCurveWithAxesList();
    ASSERT_EQ(rBands.size(), 2u);
    EXPECT_EQ(std::make_pair(rBands[0].iPlotYHigh, rBands[0].iPlotYLow), std::make_pair(15, 175));
    EXPECT_EQ(std::make_pair(rBands[1].iPlotYHigh, rBands[1].iPlotYLow), std::make_pair(190, 350));
    EXPECT_EQ(m_View.GetViewingArea().top, 15);
    EXPECT_EQ(m_View.GetViewingArea().bottom, 350);
    EXPECT_EQ(m_View.GetHeight(), 240u);

    for (bool fAllowColor : {false, true}) {
        SCOPED_TRACE(fAllowColor ? "own colour" : "black");
        m_View.SetAllowStackedColor(fAllowColor);
        m_pDisp->Clear();
        m_View.Draw();
        // Horizontal titles (orientation 0): white and empty in the upper band, only the lowest
        // one shows "Time".
        VLines vTitleFonts, vTitles;
        const VLines &cv = m_pDisp->Calls();
        for (size_t i = 0; i < cv.size(); ++i) {
            if (cv[i].rfind("PushFont 6 ", 0) == 0 && cv[i].substr(cv[i].size() - 2) == " 0") {
                vTitleFonts.push_back(cv[i]);
                const VLines vAfter(cv.begin() + static_cast<std::ptrdiff_t>(i), cv.end());
                vTitles.push_back(vAfter[FirstIndex(vAfter, "TextOut")]);
            }
        }
        EXPECT_EQ(vTitleFonts, (VLines{"PushFont 6 0xFFFFFF 0",
                                       fAllowColor ? "PushFont 6 0x123456 0" : "PushFont 6 0x000000 0"}));
        ASSERT_EQ(vTitles.size(), 2u);
        EXPECT_EQ(vTitles[0].substr(vTitles[0].find('"')), "\"\"");
        EXPECT_EQ(vTitles[1].substr(vTitles[1].find('"')), "\"Time\"");
        // The axis record is as it was.
        EXPECT_EQ(pX->GetTitle().GetFormat(), "Time");
        EXPECT_EQ(pX->GetTitleColor(), 0x123456u);
    }

    // Three curves: three bands.
    Curve("C", 1, 2, {1, 2}, {1, 2});
    m_View.SetupViews(true);
    EXPECT_EQ(m_View.GetHeight(), 335u);
}

TEST_F(GraphView, PrintsOnlyOnThePagesOfTheItem) {
    Reference(L::ceRight);
    CPageInfoVec cPages(1);
    cPages[0].uPageIndex = 2;
    cPages[0].sRect = SRect(0, 100, 600, 500);
    m_pDisp->Clear();
    m_View.PrintPartial(1, cPages);
    EXPECT_EQ(m_pDisp->Calls(), VLines{});
    m_View.PrintPartial(2, cPages);
    EXPECT_EQ(m_View.GetPlotYHigh(), 137);
    EXPECT_EQ(m_View.GetPlotYLow(), 464);
    EXPECT_TRUE(Painted(m_pDisp->Calls(), "TextOut 290 107 \"Title\""));
}

TEST_F(GraphView, LinkingAndDegenerateRectangles) {
    // Nothing to lay out or paint without an item.
    m_View.UpdateLayout(SRect(0, 0, 600, 400));
    m_View.Draw();
    EXPECT_EQ(m_pDisp->Drawing(),
              (VLines{"AllocateDisplay", "FreeDisplay", "AllocateDisplay", "FreeDisplay"}));

    Reference(L::ceRight);
    const CRSGraphCurveView *pFirst = m_View.GetCurveList()[0].get();
    m_View.LinkToBase(&m_Graph);
    EXPECT_EQ(m_View.GetCurveList()[0].get(), pFirst) << "the same item again changes nothing";
    CReportTextData cText;
    m_View.LinkToBase(&cText);
    EXPECT_EQ(m_View.GetLinkToBase(), nullptr);
    EXPECT_TRUE(m_View.GetCurveList().empty());
    m_View.LinkToBase(&m_Graph);
    m_View.LinkToBase(nullptr);
    EXPECT_EQ(m_View.GetLinkToBase(), nullptr);
    EXPECT_TRUE(m_View.GetAxisList().empty());

    // A frame far too wide or turned inside out lays out a bounded plot and paints.
    m_View.LinkToBase(&m_Graph);
    for (const SRect &c :
         {SRect(0, 0, 1 << 29, 1 << 29), SRect(600, 400, 0, 0), SRect(-(1 << 29), 0, 1 << 29, 10)}) {
        SCOPED_TRACE(::testing::PrintToString(c));
        m_View.UpdateLayout(c);
        EXPECT_LE(int64_t(m_View.GetPlotXHigh()) - m_View.GetPlotXLow(), CReportGraphView::ciMaxExtent);
        EXPECT_LE(int64_t(m_View.GetPlotYLow()) - m_View.GetPlotYHigh(), CReportGraphView::ciMaxExtent);
        m_pDisp->Clear();
        m_View.Draw();
        EXPECT_FALSE(m_pDisp->Calls().empty());
    }
}
