#include "recordingdisplay.h"
#include "report/rsgraphdata.h"
#include "view/rsgraphaxisview.h"
#include "view/rsgraphcurveview.h"
#include "view/rsgraphlegendview.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using A = CRSGraphAxisData;
using L = CRSGraphLegendData;
using VLines = std::vector<std::string>;
namespace G = NRSGraphCurveData;

// Curve views of one graph, each with two points on axes 0..10. The surface measures every byte
// 10 wide and every line 20 high, so a four-byte title gives a legend entry of 100 x 20 (its
// text 40 after a symbol room of 40, plus half of that).
struct GraphLegendView : ::testing::Test {
    void SetUp() override {
        CStr::InitStringTable(g_baselib_id_lookup);
        m_Disp.m_iByteWidth = 10;
        m_Disp.m_iLineHeight = 20;
        for (auto [eType, iID] : {std::pair{A::ceBottom, 1}, std::pair{A::ceLeft, 2}}) {
            A *pAxis = m_Graph.AddAxis(eType, iID, CStr(""));
            pAxis->Setup(true, false, false, 0, 10);
            m_vpAxes.push_back(std::make_unique<CRSGraphAxisView>(pAxis));
            m_vpAxes.back()->SetupSpacing(1, 0, 0, 10);
            m_vpAxes.back()->SetPlotRange(0, 100, 100, 0, true);
        }
    }
    void TearDown() override { CStr::InitStringTable({}); }

    // A line curve with this title and colour, with points unless fEmpty, its legend measured.
    CRSGraphCurveView &Curve(const char *cszTitle, COLORREF ulColor = 0, bool fEmpty = false) {
        CRSGraphCurveData *pCurve = m_Graph.AddCurve(CStr(cszTitle), 1, 2, 0);
        pCurve->SetType(G::ceCurve);
        pCurve->SetPenColor(ulColor);
        if (!fEmpty) {
            pCurve->AppendData(1, 1);
            pCurve->AppendData(2, 2);
        }
        m_cCurves.push_back(
            std::make_unique<CRSGraphCurveView>(pCurve, m_vpAxes[0].get(), m_vpAxes[1].get()));
        m_cCurves.back()->CalcSizes(m_Disp, nullptr, nullptr);
        return *m_cCurves.back();
    }
    // The legend texts painted, as "x y text".
    VLines PaintedTexts(CRSGraphLegendView &rLegend, int x, int y) {
        m_Disp.Clear();
        rLegend.Paint(m_Disp, x, y);
        VLines v;
        for (const std::string &csz : m_Disp.Calls())
            if (csz.rfind("TextOut ", 0) == 0)
                v.push_back(csz.substr(8));
        return v;
    }

    CReportGraphData m_Graph;
    std::vector<std::unique_ptr<CRSGraphAxisView>> m_vpAxes;
    CCurveViewList m_cCurves;
    CRecordingDisplay m_Disp;
};

} // namespace

TEST_F(GraphLegendView, GridOfEntriesBelowOrAbove) {
    for (const char *csz : {"Cv01", "Cv02", "Cv03", "Cv04", "Cv05"})
        Curve(csz);
    L cData(L::ceBottom);
    CRSGraphLegendView cLegend(&cData, m_cCurves);
    struct SCase {
        const char *cszName;
        int iPlotWidth, iPlotHeight;
        int iHeight, iWidth, iCols;
    } const acCases[] = {
        {"two columns", 250, 200, 60, 200, 2},
        {"one column at least", 50, 200, 100, 100, 1},
        {"all in one row", 700, 200, 20, 700, 7},
        // 65,636 counts as 100 in 16 bits.
        {"the plot width in 16 bits", 65636, 200, 100, 100, 1},
        // 100 - 60 = 40 leaves no room.
        {"no room", 250, 100, 0, 0, 2},
        {"just room", 250, 110, 60, 200, 2},
    };
    for (const SCase &c : acCases) {
        SCOPED_TRACE(c.cszName);
        cLegend.CalcSizes(m_Disp, c.iPlotWidth, c.iPlotHeight);
        EXPECT_EQ(cLegend.Height(), c.iHeight);
        EXPECT_EQ(cLegend.Width(), c.iWidth);
        EXPECT_EQ(cLegend.m_uiCols, c.iCols);
        EXPECT_EQ(cLegend.m_uiItemWidth, 100);
        EXPECT_EQ(cLegend.m_uiItemHeight, 20);
    }

    // Rows fill from left to right; entry 4 starts the third row. Each text follows its symbol.
    cLegend.CalcSizes(m_Disp, 250, 200);
    EXPECT_EQ(PaintedTexts(cLegend, 10, 400),
              (VLines{"50 400 \"Cv01\"", "150 400 \"Cv02\"", "50 420 \"Cv03\"", "150 420 \"Cv04\"",
                      "50 440 \"Cv05\""}));
    // Above the plot the anchor is the bottom left corner.
    cData.SetType(L::ceAboveHorz);
    cLegend.CalcSizes(m_Disp, 250, 200);
    EXPECT_EQ(PaintedTexts(cLegend, 10, 400)[0], "50 340 \"Cv01\"");
    // No room: nothing at all is drawn.
    cLegend.CalcSizes(m_Disp, 250, 100);
    EXPECT_EQ(PaintedTexts(cLegend, 10, 400), VLines{});
    EXPECT_EQ(m_Disp.Calls(), VLines{});

    // The grid uses the sizes the curves were last measured with.
    m_cCurves[2]->m_iTotalLegendWidth = 120;
    cLegend.CalcSizes(m_Disp, 250, 200);
    EXPECT_EQ(cLegend.m_uiItemWidth, 120);
    EXPECT_EQ(cLegend.m_uiCols, 2);
    EXPECT_EQ(m_Disp.Calls(), (VLines{"PushFont 9 0x000000 0", "PopFont"}));
}

TEST_F(GraphLegendView, ColumnBesideThePlot) {
    Curve("Flow", 0x0000FF);
    Curve("Mass", 0x00FF00);
    L cData(L::ceRight);
    CRSGraphLegendView cLegend(&cData, m_cCurves);
    // The column measures the entries itself, in the legend font.
    m_cCurves[0]->m_iTotalLegendWidth = 0;
    m_Disp.Clear();
    cLegend.CalcSizes(m_Disp, 0, 0);
    EXPECT_EQ(cLegend.Height(), 40);
    EXPECT_EQ(cLegend.Width(), 100);
    EXPECT_EQ(m_Disp.Calls().front(), "PushFont 9 0x000000 0");
    EXPECT_EQ(m_Disp.Calls().back(), "PopFont");

    struct SCase {
        const char *cszName;
        L::EType eType;
        VLines vTexts;
    } const acCases[] = {
        // Anchored at its top right corner: the first entry starts at 500 - 100.
        {"right", L::ceRight, {"440 50 \"Flow\"", "440 70 \"Mass\""}},
        {"left", L::ceLeft, {"540 50 \"Flow\"", "540 70 \"Mass\""}},
        {"none", L::ceNone, {}},
    };
    for (const SCase &c : acCases) {
        SCOPED_TRACE(c.cszName);
        cData.SetType(c.eType);
        cLegend.CalcSizes(m_Disp, 0, 0);
        EXPECT_EQ(PaintedTexts(cLegend, 500, 50), c.vTexts);
    }

    // The line of the first entry: from the anchor less the width, in the curve's colour.
    cData.SetType(L::ceRight);
    cLegend.CalcSizes(m_Disp, 0, 0);
    m_Disp.Clear();
    cLegend.Paint(m_Disp, 500, 50);
    const VLines &cv = m_Disp.Calls();
    EXPECT_NE(std::find(cv.begin(), cv.end(), "MoveTo 400 60"), cv.end());
    EXPECT_NE(std::find(cv.begin(), cv.end(), "LineTo 430 60"), cv.end());
}

TEST_F(GraphLegendView, OneEntryPerLegendWithPoints) {
    Curve("Flow", 0x0000FF);
    Curve("Flow", 0x0000FF);       // the same legend again
    Curve("Flow", 0x00FF00);       // another colour: an entry of its own
    Curve("", 0x0000FF);           // no legend text
    Curve("Mass", 0x0000FF, true); // no points
    Curve("Heat", 0x0000FF);
    L cData(L::ceLeft);
    CRSGraphLegendView cLegend(&cData, m_cCurves);
    EXPECT_TRUE(cLegend.IsFirst(m_cCurves[0].get()));
    EXPECT_FALSE(cLegend.IsFirst(m_cCurves[1].get()));
    EXPECT_TRUE(cLegend.IsFirst(m_cCurves[2].get()));
    cLegend.CalcSizes(m_Disp, 0, 0);
    EXPECT_EQ(cLegend.Height(), 60);
    EXPECT_EQ(PaintedTexts(cLegend, 0, 0), (VLines{"40 0 \"Flow\"", "40 20 \"Flow\"", "40 40 \"Heat\""}));

    cData.SetType(L::ceBottom);
    cLegend.CalcSizes(m_Disp, 1000, 1000);
    EXPECT_EQ(cLegend.m_uiCols, 10);
    EXPECT_EQ(cLegend.Width(), 1000);
    EXPECT_EQ(cLegend.Height(), 20);

    // A legend over no curves, or over curves without legends, takes no room.
    CCurveViewList cNone;
    CRSGraphLegendView cEmpty(&cData, cNone);
    cEmpty.CalcSizes(m_Disp, 250, 200);
    EXPECT_EQ(cEmpty.Height(), 0);
    EXPECT_EQ(cEmpty.Width(), 0);
    EXPECT_EQ(cEmpty.m_uiCols, 1);
}
