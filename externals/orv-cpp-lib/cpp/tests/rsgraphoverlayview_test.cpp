#include "num/numpolynomial.h"
#include "num/numpolynomialextrap.h"
#include "recordingdisplay.h"
#include "report/rsgraphdata.h"
#include "view/rsgraphaxisview.h"
#include "view/rsgraphoverlayview.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using A = CRSGraphAxisData;
using O = CRSGraphOverlayData;
using VLines = std::vector<std::string>;

// A bottom axis (id 1) and a left axis (id 2), both 0..10 unless asked otherwise, on the narrow
// plot x 50..60, y 300 (bottom) .. 100 (top): one column per unit across, 20 rows per unit up.
struct GraphOverlayView : ::testing::Test {
    void SetUp() override { CStr::InitStringTable(g_baselib_id_lookup); }
    void TearDown() override { CStr::InitStringTable({}); }

    std::unique_ptr<CRSGraphAxisView> Axis(A::EType eType, int iID, double dMin, double dMax, bool fLinear) {
        A *pAxis = m_Graph.AddAxis(eType, iID, CStr(""));
        pAxis->Setup(fLinear, false, false, dMin, dMax);
        auto pView = std::make_unique<CRSGraphAxisView>(pAxis);
        pView->SetupSpacing(fLinear ? 1 : 10, 0, dMin, dMax);
        pView->SetPlotRange(50, 300, 60, 100, true);
        return pView;
    }
    void Axes(bool fLogX = false, double dXMin = 0, double dXMax = 10) {
        m_pX = Axis(A::ceBottom, 1, dXMin, dXMax, !fLogX);
        m_pY = Axis(A::ceLeft, 2, 0, 10, true);
    }
    VLines Paint(O *pOverlay) {
        CRSGraphOverlayView cView(pOverlay, m_pX.get(), m_pY.get());
        cView.SetPlotRange(50, 300, 60, 100);
        m_Disp.Clear();
        cView.Paint(m_Disp);
        return m_Disp.Calls();
    }

    CReportGraphData m_Graph;
    std::unique_ptr<CRSGraphAxisView> m_pX, m_pY;
    CRecordingDisplay m_Disp;
};

} // namespace

TEST_F(GraphOverlayView, PolynomialSampledPerColumnAndCutAtTheBoundary) {
    Axes();
    struct SCase {
        const char *cszName;
        CNumPolynomial cPoly;
        bool fShown;
        VLines vExpected;
    } const acCases[] = {
        // 11 - (x - 5)^2 / 4 leaves through the top after x = 3 and returns at x = 7: the path
        // runs along the top into column 54, nothing is drawn at 55, and it starts again on the
        // top in column 56, one before it returns.
        {"leaves through the top and returns",
         CNumPolynomial(4.75, 2.5, -0.25),
         true,
         {"PushPen 1 1 0x0000FF", "MoveTo 50 205", "LineTo 51 160", "LineTo 52 125", "LineTo 53 100",
          "LineTo 54 100", "Stroke", "MoveTo 56 100", "LineTo 57 100", "LineTo 58 125", "LineTo 59 160",
          "LineTo 60 205", "Stroke", "PopPen"}},
        // x - 2 starts below the plot: the first move stays, the second starts the line.
        {"enters from below",
         CNumPolynomial(-2, 1),
         true,
         {"PushPen 1 1 0x0000FF", "MoveTo 50 300", "MoveTo 51 300", "LineTo 52 300", "LineTo 53 280",
          "LineTo 54 260", "LineTo 55 240", "LineTo 56 220", "LineTo 57 200", "LineTo 58 180",
          "LineTo 59 160", "LineTo 60 140", "Stroke", "PopPen"}},
        {"never enters", CNumPolynomial(20, 0), true, {"PushPen 1 1 0x0000FF", "MoveTo 50 100", "PopPen"}},
        {"not shown", CNumPolynomial(5, 0), false, {"PushPen 1 1 0x0000FF", "PopPen"}},
    };
    for (const SCase &c : acCases) {
        SCOPED_TRACE(c.cszName);
        O *pOverlay = m_Graph.AddOverlayPolynomial(CNumPolynomialExtrap(c.cPoly), 1, 2);
        pOverlay->SetPenColor(0x0000FF);
        pOverlay->SetPenStyle(1);
        pOverlay->SetShow(c.fShown);
        EXPECT_EQ(Paint(pOverlay), c.vExpected);
    }
}

TEST_F(GraphOverlayView, PolynomialOnAnInvertedAxisRestartsInThePreviousColumn) {
    Axes();
    m_pX->m_pData->SetScaleInverted(true);
    // The columns run from 60 down to 50; y = x + 6 is above for x > 4 (columns below 56).
    O *pOverlay = m_Graph.AddOverlayPolynomial(CNumPolynomialExtrap(CNumPolynomial(6, 1)), 1, 2);
    pOverlay->SetPenColor(0x0000FF);
    const VLines vCalls = Paint(pOverlay);
    EXPECT_EQ(vCalls, (VLines{"PushPen 0 1 0x0000FF", "MoveTo 60 180", "LineTo 59 160", "LineTo 58 140",
                              "LineTo 57 120", "LineTo 56 100", "LineTo 55 100", "Stroke", "PopPen"}));

    // y = 14 - x comes in from above at x = 4 (column 56): it starts in column 57, the one drawn
    // before.
    O *pFalling = m_Graph.AddOverlayPolynomial(CNumPolynomialExtrap(CNumPolynomial(14, -1)), 1, 2);
    pFalling->SetPenColor(0x0000FF);
    const VLines vFalling = Paint(pFalling);
    EXPECT_EQ(
        VLines(vFalling.begin(), vFalling.begin() + 5),
        (VLines{"PushPen 0 1 0x0000FF", "MoveTo 60 100", "MoveTo 57 100", "LineTo 56 100", "LineTo 55 120"}));
}

TEST_F(GraphOverlayView, VerticalLine) {
    struct SCase {
        const char *cszName;
        bool fLogX;
        double dX;
        bool fShown;
        VLines vExpected;
    } const acCases[] = {
        {"shown",
         false,
         4,
         true,
         {"PushPen 0 1 0x00FF00", "MoveTo 54 300", "LineTo 54 100", "Stroke", "PopPen"}},
        {"drawn whatever its flag",
         false,
         4,
         false,
         {"PushPen 0 1 0x00FF00", "MoveTo 54 300", "LineTo 54 100", "Stroke", "PopPen"}},
        {"right of the plot", false, 20, true, {"PushPen 0 1 0x00FF00", "PopPen"}},
        {"not a number",
         false,
         std::numeric_limits<double>::quiet_NaN(),
         true,
         {"PushPen 0 1 0x00FF00", "PopPen"}},
        // log10(10) is a third of the way across 1..1000.
        {"logarithmic",
         true,
         10,
         true,
         {"PushPen 0 1 0x00FF00", "MoveTo 53 300", "LineTo 53 100", "Stroke", "PopPen"}},
        {"at 0 on a logarithmic axis", true, 0, true, {"PushPen 0 1 0x00FF00", "PopPen"}},
    };
    for (const SCase &c : acCases) {
        SCOPED_TRACE(c.cszName);
        Axes(c.fLogX, c.fLogX ? 1 : 0, c.fLogX ? 1000 : 10);
        O *pOverlay = m_Graph.AddOverlayVerticalLine(c.dX, 1, 2);
        pOverlay->SetPenColor(0x00FF00);
        pOverlay->SetShow(c.fShown);
        EXPECT_EQ(Paint(pOverlay), c.vExpected);
    }
}

TEST_F(GraphOverlayView, ClippedLine) {
    Axes();
    struct SCase {
        const char *cszName;
        int x1, y1, x2, y2;
        VLines vExpected;
    } const acCases[] = {
        {"vertical, cut at both ends", 10, 0, 10, 100, {"MoveTo 10 20", "LineTo 10 80", "Stroke"}},
        {"vertical, the other way", 10, 100, 10, 0, {"MoveTo 10 80", "LineTo 10 20", "Stroke"}},
        {"vertical, right of the plot", 60, 0, 60, 100, {}},
        {"vertical, inside", 0, 30, 0, 70, {"MoveTo 0 30", "LineTo 0 70", "Stroke"}},
        // Enters through the left edge at t 0.2 and leaves through y 80 at t 0.7.
        {"diagonal across two edges", -10, 10, 40, 110, {"MoveTo 0 30", "LineTo 25 80", "Stroke"}},
        {"diagonal wholly right of the plot", 60, 0, 110, 100, {}},
        {"horizontal, limited by x only", -10, 90, 40, 90, {"MoveTo 0 90", "LineTo 40 90", "Stroke"}},
    };
    for (const SCase &c : acCases) {
        SCOPED_TRACE(c.cszName);
        O *pOverlay = m_Graph.AddOverlayVerticalLine(0, 1, 2);
        CRSGraphOverlayView cView(pOverlay, m_pX.get(), m_pY.get());
        cView.SetPlotRange(0, 20, 50, 80);
        m_Disp.Clear();
        cView.DrawClippedLine(m_Disp, c.x1, c.y1, c.x2, c.y2);
        EXPECT_EQ(m_Disp.Calls(), c.vExpected);
    }
}
