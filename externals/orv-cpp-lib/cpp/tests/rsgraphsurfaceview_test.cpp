#include "recordingdisplay.h"
#include "report/rsgraphdata.h"
#include "view/rsgraphaxisview.h"
#include "view/rsgraphsurfaceview.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using A = CRSGraphAxisData;
using VLines = std::vector<std::string>;
using VValues = std::vector<double>;

PCDataSetColumn Column(const VValues &cvd) {
    PCDataSetColumn p = CDataSetColumn::Create();
    p->FillData(cvd);
    return p;
}

// A bottom axis (id 1) and a left axis (id 2), both 0..10, on the plot x 50..150, y 300 (bottom)
// .. 100 (top): 10 columns per unit across, 20 rows per unit up; a depth axis (id 3) 0..10 that
// shifts a layer at depth z by (2z, -z).
struct GraphSurfaceView : ::testing::Test {
    void SetUp() override { CStr::InitStringTable(g_baselib_id_lookup); }
    void TearDown() override { CStr::InitStringTable({}); }

    std::unique_ptr<CRSGraphAxisView> Axis(A::EType eType, int iID) {
        A *pAxis = m_Graph.AddAxis(eType, iID, CStr(""));
        pAxis->Setup(true, false, false, 0, 10);
        auto pView = std::make_unique<CRSGraphAxisView>(pAxis);
        pView->SetupSpacing(1, 0, 0, 10);
        pView->SetPlotRange(50, 300, 150, 100, true);
        return pView;
    }
    // No depth column when cvdZ is empty.
    CRSGraphSurfaceData *Surface(const VValues &cvdX, const VValues &cvdZ,
                                 const std::vector<VValues> &cvvdLayers) {
        CRSGraphSurfaceData *pSurface = m_Graph.AddSurface(1, 2, 3);
        pSurface->SetHorzDataSet(Column(cvdX));
        if (!cvdZ.empty())
            pSurface->SetDepthDataSet(Column(cvdZ));
        for (const VValues &cvd : cvvdLayers)
            pSurface->AppendVertDataSet(Column(cvd));
        return pSurface;
    }
    VLines Paint(CRSGraphSurfaceData *pSurface) {
        CRSGraphSurfaceView cView(pSurface, m_pX.get(), m_pY.get(), m_pZ.get());
        cView.SetPlotRange(50, 300, 150, 100);
        m_Disp.Clear();
        cView.Paint(m_Disp);
        return m_Disp.Calls();
    }

    CReportGraphData m_Graph;
    std::unique_ptr<CRSGraphAxisView> m_pX = Axis(A::ceBottom, 1);
    std::unique_ptr<CRSGraphAxisView> m_pY = Axis(A::ceLeft, 2);
    std::unique_ptr<CRSGraphAxisView> m_pZ = [this] {
        auto p = Axis(A::ceDepthRight, 3);
        p->m_iDepthWidth = 20;
        p->m_iDepthHeight = 10;
        return p;
    }();
    CRecordingDisplay m_Disp;
};

} // namespace

TEST_F(GraphSurfaceView, QuadrilateralColouredByItsHighestCorner) {
    struct SCase {
        const char *cszName;
        VValues vdLayer0, vdLayer1;
        const char *cszBrush;
    } const acCases[] = {
        // c = 127: red 0, green 1, blue 254.
        {"middle", {2, 5}, {4, 3}, "PushBrush 0xFE0100"},
        {"bottom", {0, 0}, {0, 0}, "PushBrush 0x00FF00"},
        {"top", {10, 2}, {0, 0}, "PushBrush 0x0100FE"},
        // Above the range the corner is limited to the top.
        {"above", {30, 2}, {0, 0}, "PushBrush 0x0100FE"},
        // c = 255 x 3 / 10 = 76: green 255 - 152, blue 152.
        {"lower third", {3, 1}, {0, 0}, "PushBrush 0x986700"},
        // c = 255 x 8 / 10 = 204: red 152, blue 103.
        {"upper part", {8, 1}, {0, 0}, "PushBrush 0x670098"},
    };
    for (const SCase &c : acCases) {
        SCOPED_TRACE(c.cszName);
        const VLines vCalls = Paint(Surface({1, 2}, {}, {c.vdLayer0, c.vdLayer1}));
        ASSERT_EQ(vCalls.size(), 5u);
        EXPECT_EQ(vCalls[1], c.cszBrush);
    }
}

TEST_F(GraphSurfaceView, LayersJoinedRowByRowAndShiftedByDepth) {
    // Three layers at depths 0, 5 and 10: two rows of two quadrilaterals; the first row stands at
    // offsets (0, 0) and (10, -5), the second at (10, -5) and (20, -10).
    const VLines vCalls = Paint(Surface({1, 2, 3}, {0, 5, 10}, {{1, 2, 3}, {2, 2, 2}, {5, 4, 3}}));
    EXPECT_EQ(vCalls,
              (VLines{"PushPen 0 1 0x000000", "PushBrush 0x669900", "Polygon 4 60 280 70 260 80 255 70 255",
                      "PopBrush", "PushBrush 0x986700", "Polygon 4 70 260 80 240 90 255 80 255", "PopBrush",
                      "PushBrush 0xFE0100", "Polygon 4 70 255 80 255 90 210 80 190", "PopBrush",
                      "PushBrush 0xCC3300", "Polygon 4 80 255 90 255 100 230 90 210", "PopBrush", "PopPen"}));

    // Without a depth column layer k stands at depth k + 1.
    const VLines vNoDepth = Paint(Surface({1, 2}, {}, {{1, 1}, {1, 1}, {1, 1}}));
    EXPECT_EQ(vNoDepth, (VLines{"PushPen 0 1 0x000000", "PushBrush 0x32CD00",
                                "Polygon 4 62 279 72 279 74 278 64 278", "PopBrush", "PushBrush 0x32CD00",
                                "Polygon 4 64 278 74 278 76 277 66 277", "PopBrush", "PopPen"}));
}

TEST_F(GraphSurfaceView, ClippedToTheShownRanges) {
    struct SCase {
        const char *cszName;
        VValues vdX, vdLayer0, vdLayer1;
        VLines vExpected;
    } const acCases[] = {
        // Cut at x = 0: the layers are interpolated there (0 to 2, 2 to 4).
        {"left end cut",
         {-1, 1},
         {-2, 2},
         {0, 4},
         {"PushBrush 0xCC3300", "Polygon 4 50 300 60 260 60 220 50 260", "PopBrush"}},
        // Cut at x = 10 from the right, the ends swapped first.
        {"right end cut, ends swapped",
         {12, 8},
         {6, 2},
         {6, 2},
         {"PushBrush 0xCC3300", "Polygon 4 130 260 150 220 150 220 130 260", "PopBrush"}},
        {"wholly left", {-3, -1}, {1, 1}, {1, 1}, {}},
        {"all above", {1, 2}, {11, 12}, {13, 14}, {}},
        {"all below", {1, 2}, {-1, -2}, {-3, -4}, {}},
        {"same x", {2, 2}, {1, 2}, {3, 4}, {}},
        {"a value that is no number", {1, 2}, {1, std::numeric_limits<double>::quiet_NaN()}, {1, 1}, {}},
    };
    for (const SCase &c : acCases) {
        SCOPED_TRACE(c.cszName);
        const VLines vCalls = Paint(Surface(c.vdX, {0, 0}, {c.vdLayer0, c.vdLayer1}));
        VLines vExpected{"PushPen 0 1 0x000000"};
        vExpected.insert(vExpected.end(), c.vExpected.begin(), c.vExpected.end());
        vExpected.push_back("PopPen");
        EXPECT_EQ(vCalls, vExpected);
    }
}

TEST_F(GraphSurfaceView, DegenerateSurfacesDrawSafely) {
    const VLines vNothing{"PushPen 0 1 0x000000", "PopPen"};
    EXPECT_EQ(Paint(Surface({1, 2}, {}, {{1, 2}})), vNothing) << "one layer";
    EXPECT_EQ(Paint(Surface({1}, {}, {{1}, {2}})), vNothing) << "one x value";
    // Columns shorter than the horizontal one are read to their end only.
    EXPECT_EQ(Paint(Surface({1, 2, 3}, {}, {{1, 2, 3}, {1}})), vNothing) << "short layer";
    EXPECT_EQ(Paint(Surface({1, 2}, {0, 5}, {{1, 1}, {1, 1}, {1, 1}})).size(), 5u) << "short depth column";
    // A layer range that is empty: every quadrilateral takes the bottom colour, nothing divides.
    m_pY->m_dShowMin = m_pY->m_dShowMax = 5;
    const VLines vFlat = Paint(Surface({1, 2}, {}, {{5, 5}, {5, 5}}));
    ASSERT_EQ(vFlat.size(), 5u);
    EXPECT_EQ(vFlat[1], "PushBrush 0x00FF00");
}
