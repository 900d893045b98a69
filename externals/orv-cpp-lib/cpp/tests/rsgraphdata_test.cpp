/*
 * Checks the data side of a report graph, a container for axes, curves, overlays, one surface, one
 * legend and two title items. Most tests build a graph on the stack, change it through its Add and
 * Set calls and read the result back through its getters. The fixture supplies a units context and
 * a marked text, which show how far a context set on the graph spreads. Recording views linked to
 * the graph or to its title items collect the update flags each one sends. The last test places
 * the graph in a small item list and compares its binary record with a fixed byte string, then
 * reads that record back.
 */
#include "base/dataarchive.h"
#include "base/unitscontext.h"
#include "base/unitselection.h"
#include "basestringtable.h"
#include "bytes.h"
#include "itemrecord.h"
#include "num/numpolynomial.h"
#include "num/numpolynomialextrap.h"
#include "recordingview.h"
#include "report/rsgraphdata.h"

#include <functional>
#include <gtest/gtest.h>
#include <sstream>

namespace {

using G = CReportGraphData;
using A = CRSGraphAxisData;
using VFlags = std::vector<unsigned int>;

// A context whose selection "S" reads "K", so that its texts show whether it reached them.
struct ReportGraph : BaseStringTableTest {
    // Declared before the context because members are initialised in declaration order, and the
    // context's initialiser uses this selection.
    PCUnitSelection m_pSel = CUnitSelection::Create("TestGraphSel", {{1, 10122}});
    CUnitsContext::Ptr m_pContext = CUnitsContext::Create("TestGraphContext", {{"S", m_pSel}}, {});
    // The marker acts as a probe: a title reading "T {%US:S%}" has no context, while "T K" shows
    // that the context was passed on and resolved.
    const CUnitsStr m_szMarked{CStr("T {%US:S%}")};
};

} // namespace

TEST_F(ReportGraph, NewGraph) {
    G c;
    EXPECT_TRUE(c.GetAxes().empty());
    EXPECT_EQ(c.GetNumCurves(), 0);
    EXPECT_TRUE(c.GetOverlays().empty());
    EXPECT_EQ(c.GetSurface(), nullptr);
    EXPECT_EQ(c.GetLegend().GetType(), CRSGraphLegendData::ceAboveHorz);
    EXPECT_FALSE(c.IsTitleShown());
    EXPECT_FALSE(c.IsForwardDrawOrder());
    EXPECT_EQ(c.GetBorderColor(), 0u);
    EXPECT_EQ(c.GetUnitsContext(), nullptr);
    EXPECT_TRUE(c.CanExpandView());
    EXPECT_EQ(c.GetTitleData().GetFontType(), CReportDataItemBase::ceGraphTitle);
    EXPECT_EQ(c.GetSubTitleData().GetFontType(), CReportDataItemBase::ceText);
    EXPECT_EQ(c.GetTitleData().GetTextData(), "");
    // An index past the end yields null, even on a graph without curves, so callers can probe
    // without checking the count first.
    EXPECT_EQ(c.GetCurve(0), nullptr);
    // The const reference puts the same lookups through a read-only graph; a negative curve index
    // and an unknown axis ID must also give null.
    const G &cc = c;
    EXPECT_EQ(cc.GetCurve(-1), nullptr);
    EXPECT_EQ(cc.GetAxis(0), nullptr);
}

TEST_F(ReportGraph, AxesByID) {
    G c;
    A *pFirst = c.AddAxis(A::ceLeft, 1, CStr("Density"));
    // Moves the first axis off its default scale, so the 0.1 read further down can come only from
    // a newly built axis.
    pFirst->SetScale(2, 3);
    // Adding under an ID already in use replaces the axis instead of adding a second one. The
    // graph no longer holds the first axis, so pFirst must not be used from here on.
    A *pSecond = c.AddAxis(A::ceLeft, 1, CStr("Density"));
    EXPECT_EQ(c.GetAxes().size(), 1u);
    EXPECT_EQ(c.GetAxis(1), pSecond);
    EXPECT_EQ(pSecond->GetMinScale(), 0.1) << "a new axis, not the first one";
    EXPECT_TRUE(c.HasAxis(1));
    EXPECT_FALSE(c.HasAxis(2));
    EXPECT_EQ(c.GetAxis(2), nullptr);
    EXPECT_EQ(pSecond->GetType(), A::ceLeft);
    EXPECT_EQ(pSecond->GetID(), 1);
    EXPECT_EQ(pSecond->GetTitleText(true), "Density");

    c.AddAxis(A::ceRight, -4, m_szMarked);
    c.AddAxis(A::ceBottom, 0, CStr("Cycle"));
    std::vector<int> viIDs;
    // Iteration follows the axis ID and not the order of adding: the axes went in as 1, -4, 0 and
    // come out as -4, 0, 1.
    for (const auto &cAxis : c.GetAxes())
        viIDs.push_back(cAxis.second->GetID());
    EXPECT_EQ(viIDs, (std::vector<int>{-4, 0, 1}));
    EXPECT_EQ(c.GetAxis(-4)->GetTitleText(false), "T {%US:S%}");
    EXPECT_EQ(c.GetAxis(-4)->GetTitleOrientation(), 2700);

    c.GetAxis(0)->SetScale(5, 6);
    c.GetAxis(0)->SetAutoscale(false, false);
    // Takes the current scale of 5 to 6 as the one to return to. The later change to 7 to 8 is
    // then undone by ReloadInitial, which brings the minimum back to 5.
    c.MarkInitialScale();
    c.GetAxis(0)->SetScale(7, 8);
    c.GetAxis(0)->ReloadInitial();
    EXPECT_EQ(c.GetAxis(0)->GetMinScale(), 5.0);
}

TEST_F(ReportGraph, ViewsAreToldOfCurvesAndTheTitleSwitchOnly) {
    // Each row is one action with the exact flags, in order, that a linked view should record; an
    // empty list means the graph stays silent.
    const struct {
        const char *cszName;
        std::function<void(G &)> fnAct;
        VFlags vuiExpected;
    } acCases[] = {
        {"AddCurve, axis form", [](G &g) { g.AddCurve(CStr("c"), 0, 1, 0); }, {G::ceGeneric}},
        {"AddCurve, units form", [](G &g) { g.AddCurve(CUnitsStr(CStr("c")), 0, 1, 0); }, {G::ceGeneric}},
        {"AddCurve, column form",
         [](G &g) { g.AddCurve(CStr("c"), CDataSetColumn::Create(), 0, nullptr, 1, nullptr, 0, {}); },
         {G::ceGeneric}},
        {"two curves",
         [](G &g) {
             // Flags are not merged outside a freeze, so two added curves give two entries.
             g.AddCurve(CStr("a"), 0, 1, 0);
             g.AddCurve(CStr("b"), 0, 1, 0);
         },
         {G::ceGeneric, G::ceGeneric}},
        {"ShowTitle twice",
         [](G &g) {
             // Only a change of the switch is reported: the first call turns it on, the second
             // finds it on already and sends nothing.
             g.ShowTitle(true);
             g.ShowTitle(true);
         },
         {G::ceGeneric}},
        {"ShowTitle unchanged", [](G &g) { g.ShowTitle(false); }, {}},
        {"AddAxis", [](G &g) { g.AddAxis(A::ceLeft, 1, CStr("a")); }, {}},
        {"overlays",
         [](G &g) {
             g.AddOverlayLine(0, 1, 0, 1);
             g.AddOverlayPolynomial(CNumPolynomialExtrap(), 0, 1);
             g.AddOverlayVerticalLine(2, 0, 1);
         },
         {}},
        {"AddSurface", [](G &g) { g.AddSurface(0, 1, 2); }, {}},
        {"AddLegend", [](G &g) { g.AddLegend(CRSGraphLegendData::ceNone); }, {}},
        {"SetTitle", [](G &g) { g.SetTitle(CStr("t")); }, {}}, // its text item tells its own views
        {"SetUnitsContext", [](G &g) { g.SetUnitsContext(CUnitsContext::GetDefault()); }, {}},
        {"border and draw order",
         [](G &g) {
             g.SetBorderColor(5);
             g.SetForwardDrawOrder();
         },
         {}},
        {"Reset", [](G &g) { g.Reset(); }, {}},
        {"DeleteAllCurves", [](G &g) { g.DeleteAllCurves(); }, {}},
    };
    for (const auto &t : acCases) {
        G c;
        // Added before the views are linked, so its own flag is not recorded. It also gives Reset
        // and DeleteAllCurves a curve to remove, which shows that removal is silent even when
        // something goes.
        c.AddCurve(CStr("before"), 0, 1, 0);
        CRecordingView cView, cOther;
        cView.LinkToBase(&c);
        cOther.LinkToBase(&c);
        t.fnAct(c);
        EXPECT_EQ(cView.Flags(), t.vuiExpected) << t.cszName;
        EXPECT_EQ(cOther.Flags(), t.vuiExpected) << t.cszName;
    }

    // While frozen, the flag waits in the cache.
    G c;
    CRecordingView cView;
    cView.LinkToBase(&c);
    c.FreezeViewUpdate();
    c.AddCurve(CStr("c"), 0, 1, 0);
    EXPECT_TRUE(cView.Flags().empty());
    // Lifting the freeze delivers the waiting flag, so a caller that freezes a graph must restore
    // it or its views stay out of date.
    c.RestoreViewUpdate();
    EXPECT_EQ(cView.Flags(), VFlags{G::ceGeneric});
}

TEST_F(ReportGraph, TitleItemsTellTheirOwnViews) {
    G c;
    CRecordingView cGraphView, cTitleView, cSubView;
    cGraphView.LinkToBase(&c);
    // The titles are items with view lists of their own; a view linked to the graph alone does not
    // hear of a text change.
    cTitleView.LinkToBase(&c.GetTitleData());
    cSubView.LinkToBase(&c.GetSubTitleData());
    c.SetTitle(CStr("Density"));
    c.SetSubTitle(CUnitsStr(CStr("Sample")));
    EXPECT_EQ(c.GetTitleData().GetTextData(), "Density");
    EXPECT_EQ(c.GetSubTitleData().GetTextData(), "Sample");
    EXPECT_EQ(cTitleView.Flags(), VFlags{G::ceGeneric});
    EXPECT_EQ(cSubView.Flags(), VFlags{G::ceGeneric});
    c.Reset();
    // One flag comes from SetTitle and a second from Reset clearing the text.
    EXPECT_EQ(cTitleView.Flags(), (VFlags{G::ceGeneric, G::ceGeneric}));
    EXPECT_EQ(c.GetTitleData().GetTextData(), "");
    EXPECT_TRUE(cGraphView.Flags().empty());
}

TEST_F(ReportGraph, UnitsContextReachesAxesCurvesAndTitles) {
    G c;
    c.AddAxis(A::ceLeft, 1, m_szMarked);
    CRSGraphCurveData *pCurve = c.AddCurve(m_szMarked, 0, 1, 0);
    CRSGraphCurveData *pSub = pCurve->AddSubCurve(m_szMarked);
    c.SetTitle(m_szMarked);
    c.SetSubTitle(m_szMarked);
    EXPECT_EQ(pCurve->GetTitleText(), "T {%US:S%}");

    // Set after the axis, curve and titles exist, so the graph has to hand the context on to what
    // it already holds.
    c.SetUnitsContext(m_pContext);
    EXPECT_EQ(c.GetUnitsContext(), m_pContext);
    EXPECT_EQ(c.GetAxis(1)->GetTitleText(false), "T K");
    EXPECT_EQ(pCurve->GetTitleText(), "T K");
    EXPECT_EQ(c.GetTitleData().GetTextData(), "T K");
    EXPECT_EQ(c.GetSubTitleData().GetTextData(), "T K");
    EXPECT_EQ(pSub->GetTitleText(), "T {%US:S%}") << "sub-curves keep their own";

    // Added afterwards: every form receives it.
    EXPECT_EQ(c.AddAxis(A::ceBottom, 0, m_szMarked)->GetTitleText(false), "T K");
    EXPECT_EQ(c.AddCurve(CStr("T {%US:S%}"), 0, 1, 0)->GetTitleText(), "T K");
    // All three columns may be null; the curve is still created and its title still resolved.
    EXPECT_EQ(c.AddCurve(CStr("T {%US:S%}"), nullptr, 0, nullptr, 1, nullptr, 0, {})->GetTitleText(), "T K");

    // Resolving does not overwrite the marked text, so dropping the context brings the marker back
    // instead of leaving "T K" behind.
    c.SetUnitsContext(nullptr);
    EXPECT_EQ(pCurve->GetTitleText(), "T {%US:S%}");
    EXPECT_EQ(c.GetTitleData().GetTextData(), "T {%US:S%}");
}

TEST_F(ReportGraph, CurveForms) {
    G c;
    CRSGraphCurveData *pAxes = c.AddCurve(CStr("axes"), 2, 3, 4);
    EXPECT_EQ(pAxes->GetHorzAxisID(), 2);
    EXPECT_EQ(pAxes->GetVertAxisID(), 3);
    EXPECT_EQ(pAxes->GetDepthAxisID(), 4);
    // This form takes axis IDs but no columns, yet the curve has a depth column from the start.
    EXPECT_NE(pAxes->GetDepthDataSet(), nullptr);
    EXPECT_EQ(pAxes->GetType(), NRSGraphCurveData::ceCurve);

    // Only the horizontal column given: the other slots stay as on a new default curve.
    PCDataSetColumn pX = CDataSetColumn::Create();
    pX->FillData(CDataSetColumn::CFloatList{1, 2});
    // Axis IDs 7 and 8 accompany null columns and are dropped with them: the vertical and depth
    // slots report axis 0, no column and not in use. Only the horizontal slot is filled, and the
    // gap indexes 4 and 9 are taken over as given.
    CRSGraphCurveData *pCols = c.AddCurve(CStr("cols"), pX, 0, nullptr, 7, nullptr, 8, {4, 9});
    EXPECT_EQ(pCols->GetHorzDataSet(), pX);
    EXPECT_EQ(pCols->GetHorzAxisID(), 0);
    EXPECT_TRUE(pCols->IsUsed(NRSGraphCurveData::ceHorz));
    for (auto e : {NRSGraphCurveData::ceVert, NRSGraphCurveData::ceDepth}) {
        EXPECT_EQ(pCols->GetDataSet(e), nullptr) << e;
        EXPECT_EQ(pCols->GetAxisID(e), 0) << e;
        EXPECT_FALSE(pCols->IsUsed(e)) << e;
    }
    EXPECT_EQ(pCols->GetGapIndexes(), (std::vector<uint64_t>{4, 9}));
    EXPECT_EQ(pCols->GetTitleText(), "cols");
    EXPECT_EQ(pCols->GetSymbol(), NRSGraphCurveData::ceSymPlus);

    PCDataSetColumn pY = CDataSetColumn::Create(), pZ = CDataSetColumn::Create();
    CRSGraphCurveData *pAll = c.AddCurve(CStr("all"), pX, 1, pY, 2, pZ, 3, {});
    EXPECT_EQ(pAll->GetVertDataSet(), pY);
    EXPECT_EQ(pAll->GetDepthDataSet(), pZ);
    EXPECT_EQ(pAll->GetDepthAxisID(), 3);
    // The three owners are the local pX and the curves "cols" and "all", so columns are shared and
    // not copied.
    EXPECT_EQ(pX.use_count(), 3) << "shared by two curves";

    // Stops the test on a wrong count, since calling back() on an empty list is undefined.
    ASSERT_EQ(c.GetNumCurves(), 3);
    EXPECT_EQ(c.GetCurve(0), pAxes);
    EXPECT_EQ(c.GetCurve(2), pAll);
    EXPECT_EQ(c.GetCurve(3), nullptr);
    EXPECT_EQ(c.GetCurves().back().get(), pAll);

    pAxes->AddSubCurve(CUnitsStr(CStr("sub")));
    // This line belongs to the curve and goes with it, whereas the next one belongs to the graph
    // and survives, hence the single overlay counted after the deletion.
    pAxes->AddOverlayLine(0, 1);
    c.AddOverlayLine(0, 1, 0, 1);
    c.AddSurface(0, 1, 2);
    c.AddAxis(A::ceLeft, 1, CStr("kept"));
    c.DeleteAllCurves();
    EXPECT_EQ(c.GetNumCurves(), 0);
    // Back to the local owner alone, which proves that the curves let go of their columns. The
    // curve pointers obtained above are stale by now.
    EXPECT_EQ(pX.use_count(), 1);
    EXPECT_EQ(c.GetOverlays().size(), 1u);
    EXPECT_NE(c.GetSurface(), nullptr);
    EXPECT_TRUE(c.HasAxis(1));
}

TEST_F(ReportGraph, OverlaysSurfaceAndLegend) {
    G c;
    // The first argument is the slope and the second the offset: at x = 3 the line gives 2 * 3 + 5
    // = 11, where swapped arguments would give 17.
    CRSGraphOverlayData *pLine = c.AddOverlayLine(2, 5, 0, 1);
    EXPECT_EQ(pLine->GetType(), CRSGraphOverlayData::cePolynomial);
    EXPECT_EQ(pLine->GetPolynomial().Eval(3), 11.0);
    EXPECT_EQ(pLine->GetPolynomial().Degree(), 1);
    EXPECT_EQ(pLine->GetPolynomial().GetLowerExtrapType(), CNumPolynomialExtrap::ceNone);
    EXPECT_EQ(pLine->GetHorzAxisID(), 0);
    EXPECT_EQ(pLine->GetVertAxisID(), 1);
    EXPECT_TRUE(pLine->IsShown());
    EXPECT_EQ(pLine->GetPenColor(), 0u);
    EXPECT_EQ(pLine->GetPenStyle(), 0);

    // This is 1 + x * x with an upper limit of 2, continued linearly above it. At the limit the
    // value is 5 and the slope 4, so x = 3 gives 9, not the 10 of the plain polynomial.
    CNumPolynomialExtrap cPoly(CNumPolynomial(1, 0, 1), 2, CNumPolynomialExtrap::ceLinear, 0,
                               CNumPolynomialExtrap::ceNone);
    CRSGraphOverlayData *pPoly = c.AddOverlayPolynomial(cPoly, 3, 4);
    // Changes the caller's object after the call. Had the graph kept a reference, Eval(1) would
    // now be 7 + 7 = 14 and the upper limit 9.
    cPoly.SetPolynomial(CNumPolynomial(7, 7));
    cPoly.SetUpperExtrap(9, CNumPolynomialExtrap::ceConstant);
    EXPECT_EQ(pPoly->GetPolynomial().Eval(1), 2.0) << "the graph holds its own copy";
    EXPECT_EQ(pPoly->GetPolynomial().GetUpperLimit(), 2.0);
    EXPECT_EQ(pPoly->GetPolynomial().Eval(3), 9.0) << "5 + 4 (x - 2) above the limit";

    CRSGraphOverlayData *pVert = c.AddOverlayVerticalLine(4.5, 0, 1);
    EXPECT_EQ(pVert->GetType(), CRSGraphOverlayData::ceVerticalLine);
    EXPECT_EQ(pVert->GetXPos(), 4.5);
    // Guards the indexing below; overlays keep the order in which they were added.
    ASSERT_EQ(c.GetOverlays().size(), 3u);
    EXPECT_EQ(c.GetOverlays()[0].get(), pLine);
    EXPECT_EQ(c.GetOverlays()[2].get(), pVert);

    CRSGraphSurfaceData *pFirst = c.AddSurface(0, 1, 2);
    EXPECT_EQ(c.GetSurface(), pFirst);
    // A graph has a single surface, so a second call replaces the first and pFirst must not be
    // used afterwards.
    CRSGraphSurfaceData *pSecond = c.AddSurface(5, 6, 7);
    EXPECT_EQ(c.GetSurface(), pSecond);
    EXPECT_EQ(c.GetSurface()->GetZAxisID(), 7);

    // Despite its name this creates no further legend: it sets the type of the one the graph holds
    // and returns its address.
    CRSGraphLegendData *pLegend = c.AddLegend(CRSGraphLegendData::ceLeft);
    EXPECT_EQ(pLegend, &c.GetLegend());
    EXPECT_TRUE(c.GetLegend().IsVertical());
}

TEST_F(ReportGraph, ResetEmptiesThePlotOnly) {
    G c;
    c.SetFrameRect(SRect(75, 0, 774, 649), false);
    c.SetUnitsContext(m_pContext);
    c.AddLegend(CRSGraphLegendData::ceBottom);
    // Gives the subtitle a font other than its default, so that the check after Reset can tell a
    // kept font from a restored one.
    c.GetSubTitleData().SetFontType(CReportDataItemBase::ceGraphLegend);
    c.ShowTitle(true);
    c.SetForwardDrawOrder();
    c.SetTitle(CStr("title"));
    c.SetSubTitle(CStr("sub"));
    c.SetBorderColor(0x00123456);
    c.AddSurface(0, 1, 2);
    c.AddOverlayLine(1, 1, 0, 1);
    c.AddCurve(CStr("c"), 0, 1, 0)->AddSubCurve(CUnitsStr(CStr("s")));
    c.AddAxis(A::ceBottom, 0, CStr("x"));

    c.Reset();
    EXPECT_FALSE(c.IsTitleShown());
    EXPECT_FALSE(c.IsForwardDrawOrder());
    EXPECT_EQ(c.GetTitleData().GetTextData(), "");
    EXPECT_EQ(c.GetSubTitleData().GetTextData(), "");
    EXPECT_EQ(c.GetBorderColor(), 0u);
    EXPECT_EQ(c.GetSurface(), nullptr);
    EXPECT_TRUE(c.GetOverlays().empty());
    EXPECT_EQ(c.GetNumCurves(), 0);
    EXPECT_TRUE(c.GetAxes().empty());
    // From here to the font checks come the settings that outlive Reset: legend type, units
    // context, frame and title fonts. Code reusing a graph has to change these itself.
    EXPECT_EQ(c.GetLegend().GetType(), CRSGraphLegendData::ceBottom);
    EXPECT_EQ(c.GetUnitsContext(), m_pContext);
    EXPECT_EQ(c.GetFrameRect(), SRect(75, 0, 774, 649));
    EXPECT_EQ(c.GetTitleData().GetFontType(), CReportDataItemBase::ceGraphTitle);
    EXPECT_EQ(c.GetSubTitleData().GetFontType(), CReportDataItemBase::ceGraphLegend);
    c.SetTitle(m_szMarked);
    EXPECT_EQ(c.GetTitleData().GetTextData(), "T K") << "the titles keep the context";
}

namespace {

// A graph (item 1) laid 6 below a text item (item 0), frame (75, 0, 774, 649): version 1, then
// the item base record.
const std::string cszGraphRecord =
    Bytes({1, 1, 1, 75, 0,    0,    0,    0,    0,    0,    0,    0x06, 3,    0,    0,    0x89,
           2, 0, 0,                                      // versions, frame
           4, 0, 1, 0,  1,    0,    1,    0,    0,    0, // layout types, flags
           6, 0, 0, 0,  0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,      // spacings
           0, 0, 0, 0,  0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}); // items

// Builds the item list that the expected record describes. The graph refers to the text item by
// address; the item lives on the heap, so the link stays valid when the vector is returned.
VDataItem GraphPage() {
    VDataItem v;
    v.push_back(std::make_unique<CReportTextData>());
    v.push_back(std::make_unique<G>());
    v[1]->SetFrameRect(SRect(75, 0, 774, 649), false);
    v[1]->SetLayoutBottom(v[0].get(), 6);
    return v;
}

} // namespace

TEST_F(ReportGraph, RecordIsTheVersionAndTheItemBase) {
    // Pins the length, because the truncated read at the end relies on 60 bytes being exactly one
    // too few.
    ASSERT_EQ(cszGraphRecord.size(), 61u);
    VDataItem vEmpty = GraphPage();
    EXPECT_EQ(ItemRecord(*vEmpty[1], vEmpty), cszGraphRecord);

    VDataItem vFull = GraphPage();
    // Fills the graph with an axis, curve data, an overlay, a surface, a title and a legend type.
    // The record must still match that of the empty graph byte for byte.
    auto &rFull = static_cast<G &>(*vFull[1]);
    rFull.AddAxis(A::ceLeft, 1, CStr("y"));
    rFull.AddCurve(CStr("c"), 0, 1, 0)->AppendData(1, 2);
    rFull.AddOverlayLine(0, 1, 0, 1);
    rFull.AddSurface(0, 1, 2);
    rFull.SetTitle(CStr("title"));
    rFull.ShowTitle(true);
    rFull.AddLegend(CRSGraphLegendData::ceRight);
    EXPECT_EQ(ItemRecord(rFull, vFull), cszGraphRecord) << "nothing the graph holds is written";

    // Reading takes the item base and leaves the plot alone; the version byte is not examined.
    VDataItem vRead;
    vRead.push_back(std::make_unique<CReportTextData>());
    vRead.push_back(std::make_unique<G>());
    auto &rRead = static_cast<G &>(*vRead[1]);
    // Put in before the read, so that finding axis 3 afterwards shows the plot was not cleared.
    rRead.AddAxis(A::ceLeft, 3, CStr("y"));
    std::string szOtherVersion = cszGraphRecord;
    szOtherVersion[0] = 9;
    ASSERT_TRUE(ReadItemRecord(rRead, szOtherVersion, vRead));
    EXPECT_EQ(rRead.GetFrameRect(), SRect(75, 0, 774, 649));
    // The link is resolved against the list passed to the read, so it points at the text item of
    // vRead. Being laid below that item appears here as having it on top, 6 away.
    EXPECT_EQ(rRead.GetTopItem(), vRead[0].get());
    EXPECT_EQ(rRead.GetTopItemSpacing(), 6);
    EXPECT_TRUE(rRead.HasAxis(3));
    // Writing again yields version 1 although 9 was read, so the version read is not carried over.
    EXPECT_EQ(ItemRecord(rRead, vRead), cszGraphRecord);

    G cShort;
    EXPECT_FALSE(ReadItemRecord(cShort, cszGraphRecord.substr(0, 60), vRead));
    // The frame bytes lie well within the 60 supplied, yet the frame stays zero: a failed read
    // does not apply the frame it had data for.
    EXPECT_EQ(cShort.GetFrameRect(), SRect(0, 0, 0, 0));
}
