/*
 * Checks how a curve view turns the points of a curve into drawing calls, by painting on a display
 * that records the calls as strings and comparing the lists. The fixture goes in a fixed order:
 * axis views first, then a curve in the graph, then a view that joins the curve with both axes.
 * Points, gaps and spline pieces are prepared when the view is made; lines, bars, markers, labels
 * and legend entries come from the draw calls after it. Expected coordinates follow from the
 * fixture's scale, where the value (x, y) lies at column 50 + 10x and row 300 - 20y.
 */
#include "recordingdisplay.h"
#include "report/rsdefaults.h"
#include "report/rsgraphdata.h"
#include "view/rsgraphaxisview.h"
#include "view/rsgraphcurveview.h"
#include "view/rspointmarker.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using A = CRSGraphAxisData;
using C = CRSGraphCurveData;
using VLines = std::vector<std::string>;
namespace G = NRSGraphCurveData;

constexpr double cdNaN = std::numeric_limits<double>::quiet_NaN();

// A graph with a bottom axis (id 1) and a left axis (id 2), both 0..10 unless asked otherwise,
// on the plot x 50..150, y 300 (bottom) .. 100 (top): 10 columns per unit across, 20 rows up.
// The recording surface measures "A" 6 wide (symbol scale 3) and every line 12 high.
struct GraphCurveView : ::testing::Test {
    // The table is set through static calls, so it outlives a single fixture; TearDown empties it
    // again to keep one test from feeding the next.
    void SetUp() override { CStr::InitStringTable(g_baselib_id_lookup); }
    void TearDown() override { CStr::InitStringTable({}); }

    // Axis views on the two axes; a logarithmic one shows 1..1000 instead.
    void MakeAxes(bool fLogX = false, bool fLogY = false) {
        // Assigning the members destroys the earlier axis views, and curve views are given raw
        // pointers to them. A curve view made before a second call must therefore not be used
        // after it.
        m_pX = MakeAxis(A::ceBottom, 1, fLogX);
        m_pY = MakeAxis(A::ceLeft, 2, fLogY);
    }
    std::unique_ptr<CRSGraphAxisView> MakeAxis(A::EType eType, int iID, bool fLog) {
        A *pAxis = m_Graph.AddAxis(eType, iID, CStr(""));
        pAxis->Setup(!fLog, false, false, fLog ? 1 : 0, fLog ? 1000 : 10);
        auto pView = std::make_unique<CRSGraphAxisView>(pAxis);
        // The logarithmic range 1..1000 covers three decades. On the 200 rows of the y axis a
        // decade takes about 66.7 rows, so the value 100 lies at 300 - 133.3, row 167.
        pView->SetupSpacing(fLog ? 10 : 1, 0, fLog ? 1 : 0, fLog ? 1000 : 10);
        // The low end of y is the larger number, 300, because rows count downwards on the surface.
        pView->SetPlotRange(50, 300, 150, 100, true);
        return pView;
    }
    // A curve of the graph with these points, drawn straight.
    C *Curve(const std::vector<double> &cvdX, const std::vector<double> &cvdY, G::EType eType = G::ceCurve) {
        C *pCurve = m_Graph.AddCurve(CStr("Flow"), 1, 2, 0);
        // Both arrays are read for the same count, so the shorter one limits it.
        pCurve->SetData(cvdX.data(), cvdY.data(), std::min(cvdX.size(), cvdY.size()));
        pCurve->SetType(eType);
        // Straight interpolation gives one segment per pair of points. Tests of the spline switch
        // it on afterwards, but before they make the view, since the view builds its pieces when
        // it is made.
        pCurve->SetInterp(G::ceLinear);
        // Pen and brush differ in colour, so that a recorded call shows which of the two was used.
        pCurve->SetPenColor(0x0000FF);
        pCurve->SetBrushColor(0x00FF00);
        return pCurve;
    }
    std::unique_ptr<CRSGraphCurveView> View(C *pCurve) {
        // The view prepares its points and gaps here. A test that changes them makes a new view,
        // while a changed pen thickness or curve type shows at the next paint of the same view.
        auto pView = std::make_unique<CRSGraphCurveView>(pCurve, m_pX.get(), m_pY.get());
        pView->SetPlotRange(50, 300, 150, 100);
        return pView;
    }

    // The graph is declared before the axis views and so is destroyed after them; the views hold
    // pointers to axis records that the graph handed out.
    CReportGraphData m_Graph;
    std::unique_ptr<CRSGraphAxisView> m_pX, m_pY;
    CRecordingDisplay m_Disp;
};

// The report style record of the process, restored when the test ends.
class CStyleGuard {
public:
    // Get gives access to the shared record itself, so the destructor's assignment writes the
    // saved copy back into it, also when a failed ASSERT leaves the test early.
    CStyleGuard() : m_sSaved(NRSDefaults::SReportStyleData::Get()) {}
    ~CStyleGuard() { NRSDefaults::SReportStyleData::Get() = m_sSaved; }

private:
    NRSDefaults::SReportStyleData m_sSaved;
};

std::vector<double> Points(const double *pd, uint32_t uiCount) {
    return std::vector<double>(pd, pd + uiCount);
}

} // namespace

TEST_F(GraphCurveView, PointsThatCannotBeShownAreDroppedAndGapsMoveDown) {
    MakeAxes(false, true);
    struct SCase {
        const char *cszName;
        std::vector<double> vdX, vdY;
        // A gap index names the first point after the break. In "negative and NaN" the points 0
        // and 2 are dropped and the points 1, 3, 4 become 0, 1, 2. The gap at the dropped point 2
        // passes to the next kept point, the new 1, where the gap at 3 also lands, so {2, 3}
        // shrinks to {1}.
        std::vector<uint64_t> vuiGaps;
        std::vector<double> vdKeptX;
        std::vector<size_t> vuiGapsAfter;
    } const acCases[] = {
        // The zero before (1,1), (2,4), (3,9) goes; the gap at (2,4) moves from 2 to 1.
        {"zero on the log axis", {0, 1, 2, 3}, {0, 1, 4, 9}, {2}, {1, 2, 3}, {1}},
        {"negative and NaN", {0, 1, 2, 3, 4}, {-1, 1, cdNaN, 4, 9}, {2, 3}, {1, 3, 4}, {1}},
        {"x not finite", {cdNaN, 1, INFINITY, 3}, {1, 1, 4, 9}, {2, 3}, {1, 3}, {1}},
        // Sorted, repeats removed, a leading 0 and a gap at the end dropped.
        {"gap list tidied", {1, 2, 3, 4}, {1, 2, 3, 4}, {3, 0, 2, 3, 4}, {1, 2, 3, 4}, {2, 3}},
        {"gap beyond the points stays until drawing", {1, 2, 3}, {1, 2, 3}, {7}, {1, 2, 3}, {7}},
    };
    for (const SCase &c : acCases) {
        SCOPED_TRACE(c.cszName);
        C *pCurve = Curve(c.vdX, c.vdY);
        pCurve->SetGapIndexes(c.vuiGaps);
        const auto pView = View(pCurve);
        // The count has to be right before the comparison below reads that many values through the
        // raw pointer.
        ASSERT_EQ(pView->m_ulNumPoints, c.vdKeptX.size());
        EXPECT_EQ(Points(pView->m_adX.get(), pView->m_ulNumPoints), c.vdKeptX);
        EXPECT_EQ(pView->m_vuiGapIdx, c.vuiGapsAfter);
        EXPECT_EQ(pView->m_ulNumLabels, 0u);
    }
    // The logarithmic axis keeps log10 of the value.
    const auto pView = View(Curve({1, 2}, {100, 1000}));
    EXPECT_EQ(Points(pView->m_adY.get(), 2), std::vector<double>({2, 3}));

    // Labels move with their points; the list keeps its length.
    C *pLabelled = m_Graph.AddCurve(CStr("L"), 1, 2, 0);
    // The y values 0 and -1 have no logarithm, so the points labelled "a" and "c" go.
    const double adX[] = {1, 2, 3, 4}, adY[] = {0, 10, -1, 100};
    for (int i = 0; i < 4; ++i)
        pLabelled->AppendData(adX[i], adY[i], CUnitsStr(CStr(std::string(1, char('a' + i)))));
    const auto pLabelView = View(pLabelled);
    EXPECT_EQ(pLabelView->m_ulNumPoints, 2u);
    EXPECT_EQ(pLabelView->m_ulNumLabels, 2u);
    // Only the first two slots belong to points now: "b" moves from slot 1 to 0 and "d" from 3 to
    // 1. Code that reads the list must stop at m_ulNumLabels, not at the size.
    ASSERT_EQ(pLabelView->m_cstrStrList.size(), 4u);
    EXPECT_EQ(pLabelView->m_cstrStrList[0].GetFormat(), "b");
    EXPECT_EQ(pLabelView->m_cstrStrList[1].GetFormat(), "d");
}

TEST_F(GraphCurveView, ColumnsSubCurvesAndOverlay) {
    MakeAxes();
    // Text columns give no points but the overlay still gets its view.
    C *pText = m_Graph.AddCurve(CStr("T"), 1, 2, 0);
    pText->GetHorzDataSet()->AppendItem(CStr("x"));
    pText->GetVertDataSet()->AppendItem(CStr("y"));
    CRSGraphOverlayData *pOverlay = pText->AddOverlayLine(1, 0);
    const auto pTextView = View(pText);
    EXPECT_EQ(pTextView->m_ulNumPoints, 0u);
    ASSERT_TRUE(pTextView->m_pOverlayView);
    EXPECT_EQ(pTextView->m_pOverlayView->m_pData, pOverlay);
    EXPECT_EQ(pTextView->m_pOverlayView->m_pXAxis, m_pX.get());
    EXPECT_EQ(pTextView->m_pOverlayView->m_pYAxis, m_pY.get());

    // Without a vertical column: nothing, not even the overlay or the sub-curves.
    auto pNoColumn = std::make_unique<C>();
    pNoColumn->SetHorzDataSet(CDataSetColumn::Create(), 1);
    pNoColumn->AddOverlayLine(1, 0);
    pNoColumn->AddSubCurve(CUnitsStr(CStr("S")));
    // The record has an overlay and a sub-curve, so the null pointers below show that the missing
    // column ends the set-up before either is looked at.
    const auto pNone = View(pNoColumn.get());
    EXPECT_EQ(pNone->m_ulNumPoints, 0u);
    EXPECT_FALSE(pNone->m_pOverlayView);
    EXPECT_FALSE(pNone->m_pNextSubCurve);

    // One view per sub-curve; the plot, printing and non-blocking flags reach all of them and
    // their overlays.
    C *pMain = Curve({1, 2}, {1, 2});
    C *pSub1 = pMain->AddSubCurve(CUnitsStr(CStr("S1")));
    C *pSub2 = pMain->AddSubCurve(CUnitsStr(CStr("S2")));
    pSub2->AddOverlayLine(2, 1);
    const auto pView = View(pMain);
    ASSERT_TRUE(pView->m_pNextSubCurve);
    EXPECT_EQ(pView->m_pNextSubCurve->m_pData, pSub1);
    ASSERT_TRUE(pView->m_pNextSubCurve->m_pNextSubCurve);
    CRSGraphCurveView &rLast = *pView->m_pNextSubCurve->m_pNextSubCurve;
    EXPECT_EQ(rLast.m_pData, pSub2);
    EXPECT_FALSE(rLast.m_pNextSubCurve);
    // These values differ from the 50..150 that View has set, so finding them two links down the
    // chain proves that the call was passed on.
    pView->SetPlotRange(1, 2, 3, 4);
    pView->SetPrinting(true);
    pView->SetNonBlockingDraw(true);
    EXPECT_EQ(rLast.m_iPlotXLow, 1);
    EXPECT_EQ(rLast.m_iPlotYLow, 2);
    EXPECT_EQ(rLast.m_iPlotXHigh, 3);
    EXPECT_EQ(rLast.m_iPlotYHigh, 4);
    ASSERT_TRUE(rLast.m_pOverlayView);
    EXPECT_EQ(rLast.m_pOverlayView->m_iPlotXLow, 1);
    EXPECT_EQ(rLast.m_pOverlayView->m_iPlotYHigh, 4);
    EXPECT_TRUE(rLast.m_fPrinting);
    EXPECT_TRUE(rLast.m_fIsNonBlockingDraw);

    // A chain that loops back to its curve ends where the record's walk ends.
    auto pLoopTop = std::make_unique<C>(CUnitsStr(CStr("A")), 1, 2, 0);
    C *pB = pLoopTop->AddSubCurve(CUnitsStr(CStr("B")));
    pB->AddSubCurve(std::unique_ptr<C>(pLoopTop.get()));
    const auto pLoopView = View(pLoopTop.get());
    ASSERT_TRUE(pLoopView->m_pNextSubCurve);
    EXPECT_EQ(pLoopView->m_pNextSubCurve->m_pData, pB);
    EXPECT_FALSE(pLoopView->m_pNextSubCurve->m_pNextSubCurve);
}

TEST_F(GraphCurveView, InterpolationPieces) {
    MakeAxes();
    // Within a piece x has to ascend, so a change of direction starts a new one: 1, 2, 3, 2, 1
    // splits at the 3, and the falling half 3, 2, 1 is held reversed. A vertical step would repeat
    // its x, so its second slot holds DBL_MAX instead. A point with gaps on both sides forms no
    // piece, as there is nothing to join it to.
    struct SCase {
        const char *cszName;
        std::vector<double> vdX, vdY;
        std::vector<uint64_t> vuiGaps;
        // Per piece: its x values (ascending, as the interpolator holds them).
        std::vector<std::vector<double>> vvdPieces;
    } const acCases[] = {
        {"turning back shares the turning point",
         {1, 2, 3, 2, 1},
         {1, 2, 3, 4, 5},
         {},
         {{1, 2, 3}, {1, 2, 3}}},
        {"vertical step", {1, 2, 2, 3}, {1, 2, 5, 6}, {}, {{1, 2}, {2, DBL_MAX}, {2, 3}}},
        {"no piece across a gap", {1, 2, 3, 4}, {1, 2, 3, 4}, {2}, {{1, 2}, {3, 4}}},
        {"no vertical step onto a gap", {1, 2, 2, 3}, {1, 2, 5, 6}, {2}, {{1, 2}, {2, 3}}},
        {"single point between gaps", {1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}, {2, 3}, {{1, 2}, {4, 5}}},
        {"one point", {1}, {1}, {}, {}},
    };
    for (const SCase &c : acCases) {
        SCOPED_TRACE(c.cszName);
        C *pCurve = Curve(c.vdX, c.vdY);
        pCurve->SetGapIndexes(c.vuiGaps);
        pCurve->SetInterp(G::ceAkimaSpline);
        const auto pView = View(pCurve);
        // The sizes must agree before the loop below indexes both lists.
        ASSERT_EQ(pView->m_vInterp.size(), c.vvdPieces.size());
        for (size_t i = 0; i < c.vvdPieces.size(); ++i) {
            std::vector<double> vdX;
            for (size_t k = 0; k < pView->m_vInterp[i].Dim(); ++k)
                vdX.push_back(pView->m_vInterp[i].X(k));
            EXPECT_EQ(vdX, c.vvdPieces[i]) << i;
            EXPECT_EQ(pView->m_vInterp[i].m_eType, CNumInterpolate::ceAkima);
        }
    }
    // The vertical piece keeps both y values.
    const auto pView = View(Curve({1, 2, 2, 3}, {1, 2, 5, 6}));
    // The view was made while the curve was still straight, so the pieces have to be built again
    // after the change.
    pView->m_pData->SetInterp(G::ceAkimaSpline);
    pView->InitInterpolation();
    // Piece 1 is the step from (2,2) to (2,5), between the runs 1..2 and 2..3.
    EXPECT_EQ(pView->m_vInterp[1].Y(0), 2);
    EXPECT_EQ(pView->m_vInterp[1].Y(1), 5);
}

TEST_F(GraphCurveView, InterpolatedCurveIsSampledOncePerColumn) {
    MakeAxes();
    // A straight line stays straight under Akima: y = x from column 60 to 80.
    C *pCurve = Curve({1, 2, 3}, {1, 2, 3});
    // This must come before View for the spline pieces to exist when drawing starts.
    pCurve->SetInterp(G::ceAkimaSpline);
    auto pView = View(pCurve);
    pView->DrawCurve(m_Disp);
    VLines vExpected = {"MoveTo 60 280"};
    // One column is 0.1 units of x, which on y = x raises y by 0.1, or 2 rows: column 70 is at 260
    // and column 80 at 240.
    for (int x = 61; x <= 80; ++x)
        vExpected.push_back("LineTo " + std::to_string(x) + " " + std::to_string(280 - 2 * (x - 60)));
    vExpected.push_back("Stroke");
    EXPECT_EQ(m_Disp.Calls(), vExpected);

    // Turning back draws each piece from its low x; a vertical step is one segment.
    m_Disp.Clear();
    C *pTurn = Curve({1, 2, 1}, {1, 2, 3});
    pTurn->SetInterp(G::ceAkimaSpline);
    View(pTurn)->DrawCurve(m_Disp);
    const VLines &rCalls = m_Disp.Calls();
    // There are two pieces and so two strokes. The falling piece from (2,2) to (1,3) begins at its
    // low end x = 1, y = 3, which is column 60, row 240.
    EXPECT_EQ(std::count(rCalls.begin(), rCalls.end(), "Stroke"), 2);
    EXPECT_EQ(rCalls.front(), "MoveTo 60 280");
    EXPECT_EQ(std::count(rCalls.begin(), rCalls.end(), "MoveTo 60 240"), 1);
    m_Disp.Clear();
    C *pStep = Curve({1, 1}, {1, 5});
    pStep->SetInterp(G::ceAkimaSpline);
    View(pStep)->DrawCurve(m_Disp);
    EXPECT_EQ(m_Disp.Calls(), VLines({"MoveTo 60 280", "LineTo 60 200", "Stroke"}));

    // Intervals outside the shown x range are skipped, the others cut at its ends.
    m_Disp.Clear();
    // Of the four intervals, -5..-1 and 12..20 lie wholly outside 0..10. The interval -1..9 is cut
    // to start at 0 and 9..12 to end at 10.
    C *pWide = Curve({-5, -1, 9, 12, 20}, {1, 1, 1, 1, 1});
    pWide->SetInterp(G::ceAkimaSpline);
    View(pWide)->DrawCurve(m_Disp);
    EXPECT_EQ(m_Disp.Calls().front(), "MoveTo 50 280");
    // The last call is the Stroke, so the final LineTo stands one before it.
    EXPECT_EQ(m_Disp.Calls()[m_Disp.Calls().size() - 2], "LineTo 150 280");
    // Columns 50 to 150 once each.
    EXPECT_EQ(m_Disp.Calls().size(), 102u);
}

TEST_F(GraphCurveView, ClippedSegments) {
    MakeAxes();
    struct SCase {
        const char *cszName;
        int x1, y1, x2, y2;
        // fSkip asks for a move to the end of the segment without a line. fInStroke tells whether
        // a line is already under way: if so, a Stroke has to finish it before the pen jumps, and
        // if not, the MoveTo comes alone. For the corner case from (20,250) to (80,50), the line
        // falls 10 rows per 3 columns, so it meets column 50 at row 250 - 100 = 150 and row 100 at
        // column 20 + 45 = 65.
        bool fSkip, fInStroke;
        int iThickness;
        VLines vExpected;
    } const acCases[] = {
        {"inside", 60, 280, 70, 260, false, true, 1, {"LineTo 70 260"}},
        {"entering", 20, 200, 80, 200, false, true, 1, {"Stroke", "MoveTo 50 200", "LineTo 80 200"}},
        {"entering, nothing stroked yet",
         20,
         200,
         80,
         200,
         false,
         false,
         1,
         {"MoveTo 50 200", "LineTo 80 200"}},
        {"leaving", 80, 200, 200, 200, false, true, 1, {"LineTo 150 200"}},
        {"crossing both sides",
         20,
         200,
         200,
         200,
         false,
         true,
         1,
         {"Stroke", "MoveTo 50 200", "LineTo 150 200"}},
        {"crossing the left and the top edge",
         20,
         250,
         80,
         50,
         false,
         true,
         1,
         {"Stroke", "MoveTo 50 150", "LineTo 65 100"}},
        {"wholly outside: move to the unclipped end",
         20,
         50,
         40,
         60,
         false,
         true,
         1,
         {"Stroke", "MoveTo 40 60"}},
        {"wholly outside, nothing stroked", 20, 50, 40, 60, false, false, 1, {"MoveTo 40 60"}},
        {"vertical left of the plot", 40, 200, 40, 250, false, true, 1, {"Stroke", "MoveTo 40 250"}},
        {"horizontal above the plot", 60, 90, 70, 90, false, true, 1, {"Stroke", "MoveTo 70 90"}},
        {"a point draws nothing", 60, 200, 60, 200, false, true, 1, {}},
        {"skipped inside", 60, 280, 70, 260, true, true, 1, {"Stroke", "MoveTo 70 260"}},
        {"skipped entering",
         20,
         200,
         80,
         200,
         true,
         true,
         1,
         {"Stroke", "MoveTo 50 200", "Stroke", "MoveTo 80 200"}},
        // The plot shrinks by half the pen: 2 on each side.
        {"thick pen", 20, 200, 200, 200, false, true, 4, {"Stroke", "MoveTo 52 200", "LineTo 148 200"}},
    };
    for (const SCase &c : acCases) {
        SCOPED_TRACE(c.cszName);
        // The ends are passed in as pixels, so the curve's own point plays no part; the curve only
        // supplies the thickness.
        C *pCurve = Curve({1}, {1});
        pCurve->SetThickness(c.iThickness);
        const auto pView = View(pCurve);
        m_Disp.Clear();
        bool fInStroke = c.fInStroke;
        pView->DrawClippedLine(m_Disp, c.x1, c.y1, c.x2, c.y2, c.fSkip, fInStroke);
        EXPECT_EQ(m_Disp.Calls(), c.vExpected);
        // The flag is an in-out argument. A call that recorded something leaves it true, and one
        // that drew nothing leaves it as it was, so the next segment knows whether a Stroke is
        // due.
        EXPECT_EQ(fInStroke, c.fInStroke || !c.vExpected.empty());
    }
}

TEST_F(GraphCurveView, PaintOfAStraightCurveWithAGap) {
    // The guard has to stand before the brush style is changed below, because that record is
    // shared by the whole process.
    CStyleGuard guard;
    MakeAxes();
    C *pCurve = Curve({1, 2, 3, 4, 20}, {1, 2, 3, 4, 4});
    // The break lies before point 2, so the line stops at (2,2), column 70, and a new one starts
    // at (3,3), column 80. The last point at x = 20 is off the plot, and its segment is cut at
    // column 150.
    pCurve->SetGapIndexes({2});
    pCurve->SetPenStyle(1);
    const auto pView = View(pCurve);
    pView->Paint(m_Disp);
    // Default thickness 2; the brush of the style defaults (-1: a plain colour brush).
    EXPECT_EQ(m_Disp.Calls(), VLines({"IsRaster", "PushPen 1 2 0x0000FF", "PushBrush 0x00FF00",
                                      "MoveTo 60 280", "LineTo 70 260", "Stroke", "MoveTo 80 240",
                                      "LineTo 90 220", "LineTo 150 220", "Stroke", "PopBrush", "PopPen"}));
    // Five times the thickness on a raster surface; the curve's own thickness and a typed brush.
    NRSDefaults::SReportStyleData::Get().ulBrushStyle = 5;
    m_Disp.m_fRaster = true;
    m_Disp.Clear();
    pView->Paint(m_Disp);
    // Entry 0 is the IsRaster query, which comes first because its answer decides the pen width;
    // the pen is entry 1 and the brush entry 2.
    EXPECT_EQ(m_Disp.Calls()[1], "PushPen 1 10 0x0000FF");
    EXPECT_EQ(m_Disp.Calls()[2], "PushBrush 5 0x00FF00");
    // The curve's own thickness counts only once the default is switched off. With the raster flag
    // cleared, the 3 is used without the factor of five.
    pCurve->SetDefThickness(false);
    pCurve->SetThickness(3);
    m_Disp.m_fRaster = false;
    m_Disp.Clear();
    pView->Paint(m_Disp);
    EXPECT_EQ(m_Disp.Calls()[1], "PushPen 1 3 0x0000FF");

    // A gap beyond the points clears the list: one line through all. The pen of 3 keeps the line
    // 1 from the plot's edge.
    pCurve->SetGapIndexes({9});
    m_Disp.Clear();
    // A new view is made because pView prepared its gaps from the old list. Half of 3 in whole
    // pixels is 1, so the line ends at 149.
    View(pCurve)->DrawCurve(m_Disp);
    EXPECT_EQ(m_Disp.Calls(), VLines({"MoveTo 60 280", "LineTo 70 260", "LineTo 80 240", "LineTo 90 220",
                                      "LineTo 149 220", "Stroke"}));
}

TEST_F(GraphCurveView, DrawingGuardAndExceptions) {
    MakeAxes();
    const auto pView = View(Curve({1, 2, 3}, {1, 2, 3}));
    pView->SetNonBlockingDraw(true);
    // Setting the flag by hand imitates a draw that is still running. In non-blocking mode a
    // second draw then returns at once and records nothing.
    pView->m_fIsDrawing = true;
    pView->DrawCurve(m_Disp);
    pView->DrawPoints(m_Disp, true);
    pView->DrawHistogram(m_Disp);
    EXPECT_TRUE(m_Disp.Calls().empty());
    // Without the non-blocking mode the call draws; the flag ends with the call, thrown or not.
    pView->SetNonBlockingDraw(false);
    m_Disp.ThrowOnCall("LineTo", 1);
    // The flag is still true from above when this call starts, so the exception also shows that a
    // blocking draw ignores it. Finding it false afterwards proves that it is reset while the
    // exception passes through.
    EXPECT_THROW(pView->DrawCurve(m_Disp), std::runtime_error);
    EXPECT_FALSE(pView->m_fIsDrawing);
    // The second throw comes from the marker path, reached through Paint, so the flag is checked
    // for another draw method as well.
    pView->m_pData->SetType(G::cePoints);
    m_Disp.ThrowOnCall("Polygon", 1);
    EXPECT_THROW(pView->Paint(m_Disp), std::runtime_error);
    EXPECT_FALSE(pView->m_fIsDrawing);
}

TEST_F(GraphCurveView, HistogramBars) {
    MakeAxes();
    // A bar reaches halfway to its neighbours: x = 1 beside 2 ends at 1.5, column 65, and mirrors
    // that half to 0.5, column 55. In the last case the bar at 13 would run from 12.5 to 13.5.
    // Both ends are limited to column 150, and the right one moves to 151 to keep a width of one.
    // The value 20 is cut to the top row 100, and -1 gives a bar without height at row 300.
    struct SCase {
        const char *cszName;
        std::vector<double> vdX, vdY;
        std::vector<uint64_t> vuiGaps;
        VLines vExpected;
    } const acCases[] = {
        {"one point spans the shown range", {5}, {2}, {}, {"Rectangle 50 300 150 260"}},
        // Pieces 0..2, 3 alone, 4..5: halfway between neighbours, piece ends mirrored, the lone
        // point 1 each side.
        {"pieces and an isolated point",
         {1, 2, 3, 5, 7, 8},
         {1, 2, 3, 4, 5, 6},
         {3, 4},
         {"Rectangle 55 300 65 280", "Rectangle 65 300 75 260", "Rectangle 75 300 85 240",
          "Rectangle 99 300 101 220", "Rectangle 115 300 125 200", "Rectangle 125 300 135 180"}},
        {"the first point alone",
         {1, 3, 4},
         {1, 1, 1},
         {1},
         {"Rectangle 59 300 61 280", "Rectangle 75 300 85 280", "Rectangle 85 300 95 280"}},
        {"the last point alone",
         {1, 2, 4},
         {1, 1, 1},
         {2},
         {"Rectangle 55 300 65 280", "Rectangle 65 300 75 280", "Rectangle 89 300 91 280"}},
        // Ends limited to the plot; bars outside it become one column wide; tops too.
        {"limited to the plot",
         {0, 12, 13},
         {20, -1, 1},
         {},
         {"Rectangle 50 300 110 100", "Rectangle 110 300 150 300", "Rectangle 150 300 151 280"}},
    };
    for (const SCase &c : acCases) {
        SCOPED_TRACE(c.cszName);
        C *pCurve = Curve(c.vdX, c.vdY, G::ceHistogram);
        pCurve->SetGapIndexes(c.vuiGaps);
        m_Disp.Clear();
        View(pCurve)->Paint(m_Disp);
        // The bars get a thin pen in the brush colour on top of the pen and brush that Paint
        // pushes first; the pops undo the three in reverse order.
        VLines vExpected = {"IsRaster", "PushPen 0 2 0x0000FF", "PushBrush 0x00FF00", "PushPen 0 1 0x00FF00"};
        vExpected.insert(vExpected.end(), c.vExpected.begin(), c.vExpected.end());
        vExpected.insert(vExpected.end(), {"PopPen", "PopBrush", "PopPen"});
        EXPECT_EQ(m_Disp.Calls(), vExpected);
    }
    // On a logarithmic y axis the bars stand on the shown minimum.
    MakeAxes(false, true);
    m_Disp.Clear();
    // The shown minimum 1 is row 300. The value 100 is two of the three decades up, which gives
    // row 167, and a single point again spans the whole width.
    View(Curve({5}, {100}, G::ceHistogram))->DrawHistogram(m_Disp);
    EXPECT_EQ(m_Disp.Calls(), VLines({"PushPen 0 1 0x00FF00", "Rectangle 50 300 150 167", "PopPen"}));
}

TEST_F(GraphCurveView, PointMarkers) {
    const CRSPointMarker cSquare(G::ceSymSquare, 5, 5);
    ASSERT_EQ(cSquare.m_uiNumPoint, 4u);
    // The order counts as well as the values, since the polygon joins the corners one after
    // another: top left, bottom left, bottom right, top right.
    const int aiCorners[][2] = {{-8, -8}, {-8, 8}, {8, 8}, {8, -8}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(cSquare.m_asPoint[i].x, aiCorners[i][0]);
        EXPECT_EQ(cSquare.m_asPoint[i].y, aiCorners[i][1]);
    }
    struct SCase {
        const char *cszName;
        // Values outside the known symbols, such as 12 and -1, have to end in a usable shape, so
        // both are expected to draw the plus.
        G::ESymbol eSymbol;
        // The two scales act separately: with 1 across and 9 down, the triangle keeps 4 pixels
        // each side of column 100 but reaches 12 rows above and below row 200.
        int iScaleX, iScaleY;
        const char *cszExpected;
    } const acCases[] = {
        {"square", G::ceSymSquare, 5, 5, "Polygon 4 92 192 92 208 108 208 108 192"},
        {"stretched up triangle", G::ceSymUpTriangle, 1, 9, "Polygon 3 96 212 100 188 104 212"},
        {"circle box, one larger", G::ceSymCircle, 3, 3, "Ellipse 96 196 105 205"},
        {"cross", G::ceSymCross, 1, 1,
         "Polygon 12 97 200 94 203 97 206 100 203 103 206 106 203 103 200 106 197 103 194 100 197 97 194 94 "
         "197"},
        {"unknown symbol draws the plus", static_cast<G::ESymbol>(12), 1, 1,
         "Polygon 12 95 202 98 202 98 205 102 205 102 202 105 202 105 198 102 198 102 195 98 195 98 198 95 "
         "198"},
        {"negative symbol draws the plus", static_cast<G::ESymbol>(-1), 1, 1,
         "Polygon 12 95 202 98 202 98 205 102 205 102 202 105 202 105 198 102 198 102 195 98 195 98 198 95 "
         "198"},
    };
    for (const SCase &c : acCases) {
        SCOPED_TRACE(c.cszName);
        m_Disp.Clear();
        // The marker's points are offsets from its centre, so the expected coordinates are those
        // offsets added to (100, 200).
        CRSPointMarker(c.eSymbol, c.iScaleX, c.iScaleY).Paint(m_Disp, 100, 200);
        EXPECT_EQ(m_Disp.Calls(), VLines({c.cszExpected}));
    }
    m_Disp.Clear();
    CRSPointMarker(G::ceSymNone, 5, 5).Paint(m_Disp, 100, 200);
    EXPECT_TRUE(m_Disp.Calls().empty());
}

TEST_F(GraphCurveView, FilledAndHollowPointPasses) {
    MakeAxes();
    // Symbol scale (3 + 3) / 4 = 1: the unit square around each point.
    const auto fnSquare = [](int x, int y) {
        // The corners run in the marker's own order. Around (60, 280) the text is "Polygon 4 56
        // 276 56 284 64 284 64 276".
        return "Polygon 4 " + std::to_string(x - 4) + " " + std::to_string(y - 4) + " " +
               std::to_string(x - 4) + " " + std::to_string(y + 4) + " " + std::to_string(x + 4) + " " +
               std::to_string(y + 4) + " " + std::to_string(x + 4) + " " + std::to_string(y - 4);
    };
    struct SCase {
        const char *cszName;
        bool fHollow;
        // A flag column overrules the hollow setting: a nonzero flag such as 1 sends the point to
        // the filled pass, and 0 to the hollow one. With the flags {1} the second point has no
        // entry and is drawn hollow, though the symbol is solid.
        std::vector<double> vdFlags; // none: no fill-flag column
        VLines vHollowPass, vFilledPass;
    } const acCases[] = {
        {"solid symbol: both passes",
         false,
         {},
         {fnSquare(60, 280), fnSquare(70, 260)},
         {fnSquare(60, 280), fnSquare(70, 260)}},
        {"hollow symbol: no filled pass", true, {}, {fnSquare(60, 280), fnSquare(70, 260)}, {}},
        {"fill flags pick the pass", true, {1, 0}, {fnSquare(70, 260)}, {fnSquare(60, 280)}},
        {"a missing flag counts as hollow", false, {1}, {fnSquare(70, 260)}, {fnSquare(60, 280)}},
    };
    for (const SCase &c : acCases) {
        SCOPED_TRACE(c.cszName);
        // The third point lies outside the plot and is never painted.
        C *pCurve = Curve({1, 2, 30}, {1, 2, 3}, G::cePoints);
        pCurve->SetSymbol(G::ceSymSquare, c.fHollow);
        if (!c.vdFlags.empty()) {
            PCDataSetColumn pFlags = CDataSetColumn::Create();
            pFlags->FillData(c.vdFlags);
            pCurve->SetDataSet(G::ceFillFlag, pFlags, 0);
        }
        m_Disp.Clear();
        View(pCurve)->Paint(m_Disp);
        // Both passes run in each case and measure "A" again for the symbol scale. A pass without
        // a matching point still pushes and pops its brush, so the empty lists below leave the
        // frame unchanged.
        VLines vExpected = {"IsRaster",
                            "PushPen 0 2 0x0000FF",
                            "PushBrush 0x00FF00",
                            "PushPen 0 1 0x0000FF",
                            "CalcTextExtent \"A\"",
                            "PushNullBrush"};
        vExpected.insert(vExpected.end(), c.vHollowPass.begin(), c.vHollowPass.end());
        vExpected.insert(vExpected.end(), {"PopBrush", "CalcTextExtent \"A\"", "PushBrush 0x0000FF"});
        vExpected.insert(vExpected.end(), c.vFilledPass.begin(), c.vFilledPass.end());
        vExpected.insert(vExpected.end(), {"PopBrush", "PopPen", "PopBrush", "PopPen"});
        EXPECT_EQ(m_Disp.Calls(), vExpected);
    }

    // Black and white: three markers of the symbol the graph view chose, at n/4, n/2 and 3n/4.
    C *pCurve = Curve({1, 2, 3, 4, 5, 6, 7, 8}, {1, 1, 1, 1, 1, 1, 1, 1}, G::ceCurve);
    const auto pView = View(pCurve);
    pView->SetPrinting(true);
    // The test sets the marker itself, as no graph view takes part here.
    pView->m_ePrintMarker = G::ceSymSquare;
    m_Disp.Clear();
    pView->DrawPoints(m_Disp, false);
    // With n = 8 the indexes are 2, 4 and 6, counted from 0. Those points have x = 3, 5 and 7,
    // which are the columns 80, 100 and 120.
    EXPECT_EQ(m_Disp.Calls(), VLines({"CalcTextExtent \"A\"", "PushNullBrush", fnSquare(80, 280),
                                      fnSquare(100, 280), fnSquare(120, 280), "PopBrush"}));
    // A printed curve adds the markers after its line.
    m_Disp.Clear();
    pView->Paint(m_Disp);
    // Three pops follow the last marker: the brush of the marker pass, then the brush and the pen
    // that Paint pushed at the start.
    EXPECT_EQ(m_Disp.Calls()[m_Disp.Calls().size() - 4], fnSquare(120, 280));
}

TEST_F(GraphCurveView, LabelsByLocation) {
    MakeAxes();
    struct SCase {
        // Across, the label starts at 100 - 3 - 18 = 79, at 100 - 9 = 91 or at 100 + 3 = 103.
        // Down, it starts at 200 - 3 - 12 = 185, at 200 - 6 = 194 or at 200 + 3 = 203. A location
        // outside the enumeration is placed like the bottom right one.
        G::ELabelLoc eLoc;
        const char *cszExpected;
    } const acCases[] = {
        // The point (5, 5) is at (100, 200); "Lbl" is 18 x 12, the symbol half width 3.
        {G::ceTopLeft, "TextOut 79 185 \"Lbl\""},
        {G::ceTop, "TextOut 91 185 \"Lbl\""},
        {G::ceTopRight, "TextOut 103 185 \"Lbl\""},
        {G::ceLeft, "TextOut 79 194 \"Lbl\""},
        {G::ceCenter, "TextOut 91 194 \"Lbl\""},
        {G::ceRight, "TextOut 103 194 \"Lbl\""},
        {G::ceBottomLeft, "TextOut 79 203 \"Lbl\""},
        {G::ceBottom, "TextOut 91 203 \"Lbl\""},
        {G::ceBottomRight, "TextOut 103 203 \"Lbl\""},
        {static_cast<G::ELabelLoc>(9), "TextOut 103 203 \"Lbl\""},
    };
    for (const SCase &c : acCases) {
        SCOPED_TRACE(c.eLoc);
        C *pCurve = m_Graph.AddCurve(CStr("L"), 1, 2, 0);
        pCurve->SetType(G::ceHistogram);
        pCurve->AppendData(5, 5, CUnitsStr(CStr("Lbl")));
        // Outside the plot: no label.
        pCurve->AppendData(50, 5, CUnitsStr(CStr("Out")));
        pCurve->SetLabelLocation(c.eLoc);
        pCurve->SetLabelColor(0x808080);
        m_Disp.Clear();
        View(pCurve)->DrawLabels(m_Disp);
        // "Out" is missing from the measuring calls too, so a point off the plot is passed over
        // before its text is measured.
        EXPECT_EQ(m_Disp.Calls(), VLines({"PushFont 8 0x808080 0", "CalcTextExtent \"A\"",
                                          "CalcTextExtent \"Lbl\"", c.cszExpected, "PopFont"}));
    }
    // Paint draws labels only from a text column whose labels match the points.
    C *pCurve = m_Graph.AddCurve(CStr("L"), 1, 2, 0);
    pCurve->SetType(G::ceHistogram);
    pCurve->AppendData(5, 5, CUnitsStr(CStr("Lbl")));
    m_Disp.Clear();
    View(pCurve)->Paint(m_Disp);
    // No location was set on this curve, and its label comes out centred. The font, brush and pen
    // pops follow it, hence the fourth entry from the end.
    EXPECT_EQ(m_Disp.Calls()[m_Disp.Calls().size() - 4], "TextOut 91 194 \"Lbl\"");
    // Filling the label column with a number changes its kind, so it no longer counts as text
    // although its length still fits the one point.
    pCurve->GetLabelDataSet()->FillData(std::vector<double>{1});
    m_Disp.Clear();
    View(pCurve)->Paint(m_Disp);
    // The bar is still painted, so the test looks for the label font instead of expecting an empty
    // list.
    EXPECT_EQ(std::count(m_Disp.Calls().begin(), m_Disp.Calls().end(), "PushFont 8 0x000000 0"), 0);
}

TEST_F(GraphCurveView, SubCurvesPaintWhileShown) {
    MakeAxes();
    C *pMain = Curve({1, 2}, {1, 1});
    C *pSub = pMain->AddSubCurve(CUnitsStr(CStr("S")));
    pSub->AppendData(1, 2);
    pSub->AppendData(2, 2);
    C *pLast = pMain->AddSubCurve(CUnitsStr(CStr("T")));
    pLast->AppendData(1, 3);
    pLast->AppendData(2, 3);
    // Each curve here is straight with two points inside the plot and so starts with exactly one
    // MoveTo. The collected moves tell which curves were painted and in what order: y = 1, 2 and 3
    // give the rows 280, 260 and 240. A new view is made on each call to pick up changed data.
    const auto fnMoves = [&] {
        m_Disp.Clear();
        View(pMain)->Paint(m_Disp);
        VLines v;
        for (const std::string &csz : m_Disp.Calls())
            if (csz.rfind("MoveTo", 0) == 0)
                v.push_back(csz);
        return v;
    };
    EXPECT_EQ(fnMoves(), VLines({"MoveTo 60 280", "MoveTo 60 260", "MoveTo 60 240"}));
    // A hidden sub-curve hides the rest of the chain below it.
    pSub->SetShow(false);
    // The last curve is marked as shown on purpose: it stays away because of the hidden one above
    // it, not because of its own flag.
    pLast->SetShow(true);
    EXPECT_EQ(fnMoves(), VLines({"MoveTo 60 280"}));
    // A curve without points still paints its sub-curves.
    pSub->SetShow(true);
    pMain->ClearData();
    EXPECT_EQ(fnMoves(), VLines({"MoveTo 60 260", "MoveTo 60 240"}));
}

TEST_F(GraphCurveView, LegendEntriesAlongASubCurveChain) {
    MakeAxes();
    C *pMain = Curve({1}, {1});
    pMain->AddSubCurve(CUnitsStr(CStr("Sub")));
    pMain->AddSubCurve(CUnitsStr(CStr("")));
    pMain->AddSubCurve(CUnitsStr(CStr("Third")));
    const auto pView = View(pMain);
    // Both flags start false, so a true value can only come from CalcSizes.
    bool fHeight = false, fWidth = false;
    pView->CalcSizes(m_Disp, &fHeight, &fWidth);
    EXPECT_TRUE(fHeight);
    EXPECT_TRUE(fWidth);
    // "Flow" 24 + 1.5 x "XXXX" (24); "Sub" 54; the untitled one 0 but carrying "Third" (66).
    struct {
        const CRSGraphCurveView *pView;
        // Totals add up from the end of the chain: "Third" has 66, the untitled entry 0 + 66 = 66,
        // "Sub" 54 + 66 = 120 and "Flow" 60 + 120 = 180. Heights do not add up, since the entries
        // stand side by side: the total stays 12.
        int iWidth, iHeight, iSymbol, iTotalWidth, iTotalHeight;
    } const acEntries[] = {
        {pView.get(), 60, 12, 24, 180, 12},
        {pView->m_pNextSubCurve.get(), 54, 12, 24, 120, 12},
        {pView->m_pNextSubCurve->m_pNextSubCurve.get(), 0, 0, 0, 66, 0},
        {pView->m_pNextSubCurve->m_pNextSubCurve->m_pNextSubCurve.get(), 66, 12, 24, 66, 12}};
    for (const auto &c : acEntries) {
        EXPECT_EQ(c.pView->m_iLegendWidth, c.iWidth);
        EXPECT_EQ(c.pView->m_iLegendHeight, c.iHeight);
        EXPECT_EQ(c.pView->m_iLegendSymbolWidth, c.iSymbol);
        EXPECT_EQ(c.pView->m_iTotalLegendWidth, c.iTotalWidth);
        EXPECT_EQ(c.pView->m_iTotalLegendHeight, c.iTotalHeight);
    }
    EXPECT_FALSE(pView->LegendEmpty());
    EXPECT_TRUE(pView->m_pNextSubCurve->m_pNextSubCurve->LegendEmpty());

    // The entry: title after the symbol room, a line 3/4 of it wide; the next entry follows at
    // title width + symbol width, the untitled one passing it on.
    m_Disp.Clear();
    // PaintLegend relies on the widths that CalcSizes stored above. The title starts at 10 + 24 =
    // 34 and the line runs from 10 to 10 + 18 = 28 at half the text height, row 26. "Sub" begins
    // at 10 + 24 + 24 = 58. The font pops come together at the end because each entry keeps its
    // font until the entries after it are done.
    pView->PaintLegend(m_Disp, 10, 20);
    EXPECT_EQ(m_Disp.Drawing(),
              VLines({"PushFont 9 0x0000FF 0", "TextOut 34 20 \"Flow\"", "PushPen 0 2 0x0000FF",
                      "MoveTo 10 26", "LineTo 28 26", "Stroke", "PopPen", "PushFont 9 0x0000FF 0",
                      "TextOut 82 20 \"Sub\"", "PushPen 0 2 0x0000FF", "MoveTo 58 26", "LineTo 76 26",
                      "Stroke", "PopPen", "PopFont", "PopFont"}));
    // The untitled entry has no height: "Third" is not drawn.
}

TEST_F(GraphCurveView, LegendSymbolsByType) {
    MakeAxes();
    struct SCase {
        const char *cszName;
        G::EType eType;
        bool fHollow, fPrinting;
        // The symbol takes 3/4 of the 24 pixels of symbol room, the columns 10 to 28, and a marker
        // is centred in it at (19, 26). A histogram uses the brush colour for its title as well;
        // the other types use the pen colour.
        VLines vExpected;
    } const acCases[] = {
        {"histogram: a bar in the brush colour",
         G::ceHistogram,
         false,
         false,
         {"PushFont 9 0x00FF00 0", "TextOut 34 20 \"Flow\"", "PushPen 0 1 0x00FF00", "PushBrush 0x00FF00",
          "Rectangle 10 21 28 30", "PopBrush", "PopPen", "PopFont"}},
        {"hollow points",
         G::cePoints,
         true,
         false,
         {"PushFont 9 0x0000FF 0", "TextOut 34 20 \"Flow\"", "PushPen 0 1 0x0000FF", "CalcTextExtent \"A\"",
          "PushNullBrush", "Polygon 4 15 22 15 30 23 30 23 22", "PopBrush", "PopPen", "PopFont"}},
        {"curve and points",
         G::ceCurveAndPoints,
         false,
         false,
         {"PushFont 9 0x0000FF 0", "TextOut 34 20 \"Flow\"", "PushPen 0 2 0x0000FF", "MoveTo 10 26",
          "LineTo 28 26", "Stroke", "PopPen", "PushPen 0 1 0x0000FF", "CalcTextExtent \"A\"",
          "PushBrush 0x0000FF", "Polygon 4 15 22 15 30 23 30 23 22", "PopBrush", "PopPen", "PopFont"}},
        {"printed curve: line and the print marker",
         G::ceCurve,
         false,
         true,
         {"PushFont 9 0x0000FF 0", "TextOut 34 20 \"Flow\"", "PushPen 0 2 0x0000FF", "MoveTo 10 26",
          "LineTo 28 26", "Stroke", "PopPen", "PushPen 0 1 0x0000FF", "CalcTextExtent \"A\"",
          "PushBrush 0x0000FF", "Polygon 3 15 26 23 22 23 30", "PopBrush", "PopPen", "PopFont"}},
    };
    for (const SCase &c : acCases) {
        SCOPED_TRACE(c.cszName);
        C *pCurve = Curve({1}, {1}, c.eType);
        pCurve->SetSymbol(G::ceSymSquare, c.fHollow);
        const auto pView = View(pCurve);
        pView->SetPrinting(c.fPrinting);
        // The print marker is set in each case but differs from the curve's square, so only the
        // printed case may show a triangle.
        pView->m_ePrintMarker = G::ceSymLeftTriangle;
        // Sizes have to be known before the legend is painted. The two result pointers may be null
        // when the caller does not need the flags, and the Clear that follows removes the
        // measuring calls from the record.
        pView->CalcSizes(m_Disp, nullptr, nullptr);
        m_Disp.Clear();
        pView->PaintLegend(m_Disp, 10, 20);
        EXPECT_EQ(m_Disp.Drawing(), c.vExpected);
    }
    // Nothing for an untitled curve.
    C *pUntitled = Curve({1}, {1});
    pUntitled->SetTitleText(CStr(""));
    const auto pView = View(pUntitled);
    // CalcSizes still runs, so the empty result comes from the missing title and not from sizes
    // that were never worked out.
    pView->CalcSizes(m_Disp, nullptr, nullptr);
    m_Disp.Clear();
    pView->PaintLegend(m_Disp, 10, 20);
    EXPECT_TRUE(m_Disp.Calls().empty());
}

TEST_F(GraphCurveView, LegendEquality) {
    MakeAxes();
    C *pA = Curve({1}, {1});
    C *pB = Curve({1}, {1});
    const auto pViewA = View(pA), pViewB = View(pB);
    EXPECT_TRUE(pViewA->LegendEqual(*pViewB));
    pB->SetLabelColor(0x123456); // not part of the entry
    EXPECT_TRUE(pViewA->LegendEqual(*pViewB));
    // Each round makes a curve equal to the first and then changes one thing, so a failure names
    // the property that the comparison overlooks.
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        C *p = Curve({1}, {1});
        switch (i) {
        case 0:
            p->SetTitleText(CStr("Other"));
            break;
        case 1:
            p->SetType(G::cePoints);
            break;
        case 2:
            p->SetPenStyle(1);
            break;
        case 3:
            p->SetPenColor(0x010101);
            break;
        default:
            // The symbol counts even for a plain curve, whose entry shows a marker only when
            // printing.
            p->SetSymbol(G::ceSymCircle, false);
            break;
        }
        // The temporary view lives until the whole expression has been evaluated, so the reference
        // stays valid during the comparison.
        EXPECT_FALSE(pViewA->LegendEqual(*View(p)));
    }
}
