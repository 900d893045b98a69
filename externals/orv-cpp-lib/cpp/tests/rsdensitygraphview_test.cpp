#include "recordingdisplay.h"
#include "report/rsgraphdata.h"
#include "view/rsdensitygraphview.h"
#include "view/rsgraphaxisview.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using A = CRSGraphAxisData;
using VLines = std::vector<std::string>;
using VValues = std::vector<double>;

constexpr double cdNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double cdInf = std::numeric_limits<double>::infinity();

PCDataSetColumn Column(const VValues &cvd) {
    PCDataSetColumn p = CDataSetColumn::Create();
    p->FillData(cvd);
    return p;
}

// A surface on a bottom axis (id 1) and a left axis standing in as its depth axis (id 3), both
// 0..10 unless asked otherwise, on the plot x 50..150, y 300 (bottom) .. 100 (top).
struct DensityGraphView : ::testing::Test {
    void SetUp() override { CStr::InitStringTable(g_baselib_id_lookup); }
    void TearDown() override { CStr::InitStringTable({}); }

    std::unique_ptr<CRSGraphAxisView> Axis(A::EType eType, int iID, double dMin, double dMax,
                                           bool fLinear = true) {
        A *pAxis = m_Graph.AddAxis(eType, iID, CStr(""));
        pAxis->Setup(fLinear, false, false, dMin, dMax);
        auto pView = std::make_unique<CRSGraphAxisView>(pAxis);
        pView->SetupSpacing(fLinear ? 1 : 10, 0, dMin, dMax);
        pView->SetPlotRange(50, 300, 150, 100, true);
        return pView;
    }
    // The surface with these columns; vertical column 0 first.
    CRSGraphSurfaceData *Surface(const VValues &cvdX, const VValues &cvdZ,
                                 const std::vector<VValues> &cvvdRows) {
        CRSGraphSurfaceData *pSurface = m_Graph.AddSurface(1, 2, 3);
        pSurface->SetHorzDataSet(Column(cvdX));
        pSurface->SetDepthDataSet(Column(cvdZ));
        for (const VValues &cvd : cvvdRows)
            pSurface->AppendVertDataSet(Column(cvd));
        return pSurface;
    }
    VLines Paint(CRSGraphSurfaceData *pSurface) {
        m_Disp.Clear();
        CDensityGraphView(pSurface, m_pX.get(), m_pZ.get(), m_Graph.GetAxis(2)).Paint(m_Disp);
        return m_Disp.Calls();
    }

    CReportGraphData m_Graph;
    std::unique_ptr<CRSGraphAxisView> m_pX = Axis(A::ceBottom, 1, 0, 10);
    std::unique_ptr<CRSGraphAxisView> m_pZ = Axis(A::ceLeft, 3, 0, 10);
    CRecordingDisplay m_Disp;
};

} // namespace

TEST_F(DensityGraphView, CellsColouredAlongTheRamp) {
    struct SCase {
        const char *cszName;
        VValues vdX, vdZ;
        std::vector<VValues> vvdRows;
        VLines vExpected;
    } const acCases[] = {
        // Column r fills the cells between depth values r - 1 and r; the largest value is 1.
        {"blue, cyan, green, yellow, red",
         {0, 2, 4, 6},
         {0, 5, 10},
         {{7, 7, 7, 7}, {0, 0, 0.25, 0.5}, {0, 0.75, 1, cdNaN}},
         {"FillRect 0xFF0000 50 200 70 300", "FillRect 0xFFFF00 70 200 90 300",
          "FillRect 0x00FF00 90 200 110 300", "FillRect 0x00FFFF 50 100 70 200",
          "FillRect 0x0000FF 70 100 90 200"}},
        {"negative values are blue",
         {0, 2, 4},
         {0, 5, 10},
         {{0, 0, 0}, {0, -1, 2}},
         {"FillRect 0xFF0000 50 200 70 300", "FillRect 0x0000FF 70 200 90 300"}},
        {"all values 0: red",
         {0, 2, 4},
         {0, 5, 10},
         {{0, 0, 0}, {0, 0, -3}},
         {"FillRect 0x0000FF 50 200 70 300", "FillRect 0x0000FF 70 200 90 300"}},
        {"an infinite largest value: red",
         {0, 2, 4},
         {0, 5, 10},
         {{0, 0, 0}, {0, cdInf, 0.5}},
         {"FillRect 0x0000FF 70 200 90 300"}},
        // Cells wholly beside the shown range are skipped, the others cut at its ends. Largest
        // value 0.8.
        {"skipped and limited cells",
         {-4, -2, 3, 12, 14},
         {-5, 5, 20},
         {{0, 0, 0, 0, 0}, {0, 0.1, 0.2, 0.3, 0.4}, {0, 0.5, 0.6, 0.7, 0.8}},
         {"FillRect 0xFFFF00 50 200 80 300", "FillRect 0x7FFF00 80 200 150 300",
          "FillRect 0x00FFFF 50 100 80 200", "FillRect 0x007FFF 80 100 150 200"}},
        // A column of the wrong length ends the cells; column 3 is not reached.
        {"wrong length ends the cells",
         {0, 2, 4},
         {0, 5, 10, 15},
         {{0, 0, 0}, {0, 1, 1}, {0, 1}, {0, 1, 1}},
         {"FillRect 0x0000FF 50 200 70 300", "FillRect 0x0000FF 70 200 90 300"}},
        {"only column 0: nothing", {0, 2, 4}, {0, 5, 10}, {{0, 1, 1}}, {}},
        {"one x value: nothing", {2}, {0, 5, 10}, {{0}, {1}}, {}},
        {"one depth value: nothing", {0, 2, 4}, {5}, {{0, 0, 0}, {0, 1, 1}}, {}},
        {"no vertical column: nothing", {0, 2, 4}, {0, 5, 10}, {}, {}},
        // Two x values: every edge at the display value of 0, which is the shown minimum here.
        {"two x values: degenerate cells skipped", {2, 4}, {0, 5, 10}, {{0, 0}, {0, 1}}, {}},
    };
    for (const SCase &c : acCases) {
        SCOPED_TRACE(c.cszName);
        EXPECT_EQ(Paint(Surface(c.vdX, c.vdZ, c.vvdRows)), c.vExpected);
    }
}

TEST_F(DensityGraphView, DegenerateCellsSitAtZero) {
    // Both axes -10..10: 0 maps to x 100 and y 200.
    m_pX = Axis(A::ceBottom, 1, -10, 10);
    m_pZ = Axis(A::ceLeft, 3, -10, 10);
    EXPECT_EQ(Paint(Surface({2, 4}, {0, 5, 10}, {{0, 0}, {0, 1}})),
              VLines({"FillRect 0x0000FF 100 200 100 200"}));
    // So are the rows beyond the depth values.
    EXPECT_EQ(Paint(Surface({0, 2, 4}, {0, 5, 10}, {{0, 0, 0}, {0, 1, 1}, {0, 1, 1}, {0, 0.5, 0.5}})),
              VLines({"FillRect 0x0000FF 100 150 110 200", "FillRect 0x0000FF 110 150 120 200",
                      "FillRect 0x0000FF 100 100 110 150", "FillRect 0x0000FF 110 100 120 150",
                      "FillRect 0x00FF00 100 200 100 200", "FillRect 0x00FF00 100 200 100 200"}));
}

TEST_F(DensityGraphView, CellsOnALogarithmicAxis) {
    m_pX = Axis(A::ceBottom, 1, 1, 1000, false);
    m_pX->SetPlotRange(50, 300, 350, 100, true);
    // Decades 100 columns wide; the cell from 0.1 is cut at 1.
    EXPECT_EQ(Paint(Surface({0.1, 10, 100}, {0, 5, 10}, {{0, 0, 0}, {0, 1, 1}})),
              VLines({"FillRect 0x0000FF 50 200 150 300", "FillRect 0x0000FF 150 200 250 300"}));
}

TEST_F(DensityGraphView, ContoursFilledByLevel) {
    CRSGraphSurfaceData *pSurface = Surface({0, 2, 4}, {0, 5, 10}, {{9, 9, 9}, {0, 1, 0.5}});
    const CRSGraphSurfaceData::VPolygonVertex cSquare = {{1, 1}, {1, 3}, {3, 3}, {3, 1}};
    const CRSGraphSurfaceData::VPolygonVertex cWide = {{2, 2}, {2, 4}, {12, 4}, {12, 2}, {7, 0}};
    pSurface->AddContour(0.5, cSquare);
    pSurface->AddContour(cdNaN, cSquare);
    pSurface->AddContour(2, cWide);
    // Largest value 1: level 0.5 green, the NaN level left out, level 2 above it red; one clip
    // region over the shown ranges for all.
    EXPECT_EQ(Paint(pSurface),
              VLines({"PushClipRgn 50 100 150 300", "PushBrush 0x00FF00", "PushPen 0 0 0x00FF00",
                      "Polygon 4 60 280 60 240 80 240 80 280", "PopPen", "PopBrush", "PushBrush 0x0000FF",
                      "PushPen 0 0 0x0000FF", "Polygon 5 70 260 70 220 170 220 170 260 120 300", "PopPen",
                      "PopBrush", "PopClipRgn"}));

    // With only column 0 the largest value is 0: every level red.
    CRSGraphSurfaceData *pSingle = Surface({0, 2, 4}, {0, 5, 10}, {{9, 9, 9}});
    pSingle->AddContour(0, cSquare);
    EXPECT_EQ(Paint(pSingle),
              VLines({"PushClipRgn 50 100 150 300", "PushBrush 0x0000FF", "PushPen 0 0 0x0000FF",
                      "Polygon 4 60 280 60 240 80 240 80 280", "PopPen", "PopBrush", "PopClipRgn"}));
}

TEST_F(DensityGraphView, MissingPartsDrawNothing) {
    CRSGraphSurfaceData *pSurface = Surface({0, 2, 4}, {0, 5, 10}, {{0, 0, 0}, {0, 1, 1}});
    m_Disp.Clear();
    CDensityGraphView(pSurface, nullptr, m_pZ.get(), nullptr).Paint(m_Disp);
    CDensityGraphView(pSurface, m_pX.get(), nullptr, nullptr).Paint(m_Disp);
    CDensityGraphView(nullptr, m_pX.get(), m_pZ.get(), nullptr).Paint(m_Disp);
    EXPECT_TRUE(m_Disp.Calls().empty());
    pSurface->SetDepthDataSet(nullptr);
    EXPECT_EQ(Paint(pSurface), VLines());
    // A text column holds no values.
    pSurface->SetDepthDataSet(CDataSetColumn::Create());
    pSurface->GetDepthDataSet()->AppendItem(CStr("a"));
    pSurface->GetDepthDataSet()->AppendItem(CStr("b"));
    EXPECT_EQ(Paint(pSurface), VLines());
}
