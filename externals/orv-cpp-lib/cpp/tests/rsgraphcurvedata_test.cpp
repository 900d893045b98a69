/*
 * Checks the palette and saturation functions, then the curve object: its style, title, data
 * columns, overlays and chain of sub-curves. A curve owns the next one through a unique_ptr, so
 * many of the tests build a chain, change its head and read the result further down. They take raw
 * pointers before std::move hands a curve over, since the unique_ptr is null afterwards while the
 * object stays where it is. Where destruction has to be proved, a weak_ptr to one of the curve's
 * columns serves as the probe.
 */
#include "base/unitscontext.h"
#include "base/unitselection.h"
#include "num/numvector.h"
#include "report/rsgraphcurvedata.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>

using namespace NRSGraphCurveData;
using Curve = CRSGraphCurveData;
using PCurve = std::unique_ptr<CRSGraphCurveData>;
using VFloat = CDataSetColumn::CFloatList;

namespace {

// COLORREF keeps red in the lowest byte, then green, then blue, so the digits read 0x00BBGGRR.
constexpr COLORREF culRed = 0x000000FF, culGreen = 0x0000FF00, culBlue = 0x00FF0000;

// A curve on axes 1 and 2 with empty columns.
PCurve NewCurve(const char *cszTitle = "c") {
    // The last argument is the depth axis id, and 0 makes no depth column. New curves share one
    // start style (ceCurve, ceSymPlus, pen colour 0), so once two are linked, a style setter on
    // the first also reaches the second.
    return std::make_unique<Curve>(CUnitsStr(CStr(cszTitle)), 1, 2, 0);
}

} // namespace

// An index past the end of a palette starts over at the front: colours repeat after 10 entries,
// symbols after 11.
TEST(GraphCurvePalette, ColoursSymbolsAndTypes) {
    const COLORREF aulPalette[] = {0x00B4771F, 0x000E7FFF, 0x002CA02C, 0x002927D6, 0x00BD6794,
                                   0x004B568C, 0x00C277E3, 0x007F7F7F, 0x0022BDBC, 0x00CFBE17};
    for (uint16_t ui = 0; ui < 10; ++ui) {
        EXPECT_EQ(ColorPalette(ui), aulPalette[ui]) << ui;
        EXPECT_EQ(ColorPalette(static_cast<uint16_t>(ui + 10)), aulPalette[ui]) << ui;
    }
    // 65535 % 10 is 5, so the largest index lands on the sixth colour.
    EXPECT_EQ(ColorPalette(65535), aulPalette[5]);

    EXPECT_EQ(SymbolPalette(0), ceSymLeftTriangle);
    EXPECT_EQ(SymbolPalette(10), ceSymHorzHourGlass);
    EXPECT_EQ(SymbolPalette(11), ceSymLeftTriangle);
    EXPECT_EQ(SymbolPalette(12), ceSymRightTriangle);
    // The counter is wider than the index under test: a uint16_t would wrap from 65535 to 0 and
    // the loop would not end. ASSERT stops at the first bad index instead of reporting thousands.
    for (uint32_t ui = 0; ui <= 65535; ++ui)
        ASSERT_NE(SymbolPalette(static_cast<uint16_t>(ui)), ceSymNone) << ui;

    // The first argument asks for points, the second for the curve. With neither, ceCurve is the
    // fallback.
    EXPECT_EQ(TypeFromPointsCurve(true, true), ceCurveAndPoints);
    EXPECT_EQ(TypeFromPointsCurve(true, false), cePoints);
    EXPECT_EQ(TypeFromPointsCurve(false, true), ceCurve);
    EXPECT_EQ(TypeFromPointsCurve(false, false), ceCurve);
}

// Reference colours from python3: for each component the exact double of
// (c - grey) * float32(factor) + grey rounded once to float32 (struct format "f"), then rounded
// half away from zero and clamped.
TEST(GraphCurvePalette, SaturateColor) {
    // For 0x00B4771F the parts are blue 180, green 119 and red 31, and the grey is 110. Factor 0.5
    // gives blue 70 * 0.5 + 110 = 145 (0x91), green 114.5, rounded to 115 (0x73), and red 70.5,
    // rounded to 71 (0x47). For 0x002927D6 the grey is 98, so factor 2 takes red from 214 to 330,
    // cut to 255, while blue and green fall below 0 and become 0.
    const struct {
        COLORREF ulColor;
        float flFactor;
        COLORREF ulExpected;
    } acCases[] = {
        {0x00B4771F, 0.5f, 0x00917347}, // halves go away from zero (to even: 0x00917246)
        {0xFFB4771F, 1.0f, 0x00B4771F}, // bits 24-31 dropped
        {0x002927D6, 2.0f, 0x000000FF}, // clamped at both ends
        {0x00370500, 1.1f, 0x003B0300}, // one rounding (rounding the product first: 0x003B0400)
        {0x00B4771F, 0.0f, 0x006E6E6E}, // the grey, (180 + 119 + 31) / 3
        {0x00FFFFFF, 3.0f, 0x00FFFFFF},
        {0x00B4771F, std::numeric_limits<float>::quiet_NaN(), 0x006E6E6E},
        {0x00808080, std::numeric_limits<float>::infinity(), 0x00808080},
        {0x00B4771F, std::numeric_limits<float>::infinity(), 0x00FFFF00},
    };
    // A component that works out as NaN ends as the grey. Infinity times a difference of 0 is NaN
    // too, so 0x00808080 stays as it is, while 0x00B4771F has differences of 70, 9 and -79 that
    // run to the limits 255, 255 and 0.
    for (const auto &t : acCases)
        EXPECT_EQ(SaturateColor(t.ulColor, t.flFactor), t.ulExpected)
            << std::hex << t.ulColor << " " << t.flFactor;
}

// Reference colours as above, with the factor max(float32(0.5 - float32(0.1) * n), float32(0.1)).
TEST(GraphCurvePalette, SetPropertiesFadesSubIndexesTowardGrey) {
    // Sub-index 0 takes the palette colour unchanged. For main 0 and sub 1 the factor is 0.4: blue
    // 138 (0x8A), green 113.6, rounded to 114 (0x72), and red 78.4, rounded to 78 (0x4E). Main 10
    // gives the same colour because the palette repeats.
    const struct {
        uint16_t uiMain, uiSub;
        COLORREF ulExpected;
    } acCases[] = {
        {0, 0, 0x00B4771F}, {0, 1, 0x008A724E}, {0, 2, 0x00837156},     {0, 3, 0x007C705E},
        {0, 4, 0x00756F66}, {0, 5, 0x00756F66}, {0, 65535, 0x00756F66}, // the factor's floor, 0.1
        {1, 1, 0x005582B5}, {3, 4, 0x005C5C6E}, {9, 2, 0x00A09B69},     {10, 1, 0x008A724E},
        {7, 3, 0x007F7F7F}, // grey stays grey
    };
    for (const auto &t : acCases) {
        // The curve starts hollow, hidden, with pen style 1 and with another type and colour, so a
        // SetProperties that skipped one of these would fail below.
        Curve c(ceCurve, ceSymSquare, ceTop, ceLinear, 0x00123456, 1, "c");
        c.SetSymbol(ceSymSquare, true);
        c.SetHide();
        c.SetProperties(cePoints, t.uiMain, t.uiSub);
        EXPECT_EQ(c.GetPenColor(), t.ulExpected) << t.uiMain << "/" << t.uiSub;
        EXPECT_EQ(c.GetBrushColor(), t.ulExpected) << t.uiMain << "/" << t.uiSub;
        EXPECT_EQ(c.GetSymbol(), SymbolPalette(t.uiMain));
        EXPECT_FALSE(c.GetSymbolHollow());
        EXPECT_EQ(c.GetType(), cePoints);
        EXPECT_EQ(c.GetPenStyle(), 0);
        EXPECT_TRUE(c.IsShown());
        EXPECT_EQ(c.GetInterp(), ceLinear) << "not part of the properties";
    }
}

// Pins down the start values of the three constructors. Tests that expect a setter to reach a
// sub-curve lean on them.
TEST(ReportGraphCurve, Constructors) {
    // The one colour argument sets both pen and brush. This form makes no data columns, so the
    // slots read below are null, unused and on axis 0.
    Curve cFull(cePoints, ceSymDiamond, ceBottomRight, ceLinear, 0x00112233, 1, "Run 1");
    EXPECT_EQ(cFull.GetType(), cePoints);
    EXPECT_EQ(cFull.GetSymbol(), ceSymDiamond);
    EXPECT_FALSE(cFull.GetSymbolHollow());
    EXPECT_EQ(cFull.GetLabelLocation(), ceBottomRight);
    EXPECT_EQ(cFull.GetInterp(), ceLinear);
    EXPECT_EQ(cFull.GetPenColor(), 0x00112233u);
    EXPECT_EQ(cFull.GetBrushColor(), 0x00112233u);
    EXPECT_EQ(cFull.GetPenStyle(), 1);
    EXPECT_EQ(cFull.GetTitleText(), "Run 1");
    EXPECT_EQ(cFull.GetBrushType(), -1);
    EXPECT_TRUE(cFull.GetDefThickness());
    EXPECT_EQ(cFull.GetThickness(), 1);
    EXPECT_EQ(cFull.GetLabelColor(), 0u);
    EXPECT_TRUE(cFull.IsShown());
    EXPECT_TRUE(cFull.IsIncludeInExport());
    EXPECT_TRUE(cFull.IsForwardSubCurveDrawOrder());
    EXPECT_EQ(cFull.GetUnitsContext(), nullptr);
    EXPECT_EQ(cFull.GetSubCurve(), nullptr);
    EXPECT_EQ(cFull.GetOverlay(), nullptr);
    EXPECT_TRUE(cFull.GetGapIndexes().empty());
    for (EAxis e : {ceHorz, ceVert, ceDepth, ceLabel, ceFillFlag}) {
        EXPECT_EQ(cFull.GetDataSet(e), nullptr) << e;
        EXPECT_FALSE(cFull.IsUsed(e)) << e;
        EXPECT_EQ(cFull.GetAxisID(e), 0) << e;
    }

    // Like the full form, this one has no columns. AppendData or one of the data set setters has
    // to supply them.
    Curve cDefault;
    EXPECT_EQ(cDefault.GetType(), ceCurve);
    EXPECT_EQ(cDefault.GetSymbol(), ceSymPlus);
    EXPECT_EQ(cDefault.GetLabelLocation(), ceCenter);
    EXPECT_EQ(cDefault.GetInterp(), ceAkimaSpline);
    EXPECT_EQ(cDefault.GetPenColor(), 0u);
    EXPECT_EQ(cDefault.GetPenStyle(), 0);
    EXPECT_EQ(cDefault.GetTitleText(), "");
    EXPECT_EQ(cDefault.GetHorzDataSet(), nullptr);

    // The axis form: new empty columns, a depth column only for a depth id above 0.
    for (int iDepth : {-1, 0, 3}) {
        // A depth id of 0 or less is not stored: -1 reads back as 0, while 3 reads back as 3. The
        // two columns must be separate objects, or x and y values would land in the same list.
        const Curve c(CUnitsStr(CStr("t")), 4, 5, iDepth);
        EXPECT_EQ(c.GetType(), ceCurve);
        EXPECT_EQ(c.GetSymbol(), ceSymPlus);
        ASSERT_NE(c.GetHorzDataSet(), nullptr);
        ASSERT_NE(c.GetVertDataSet(), nullptr);
        EXPECT_NE(c.GetHorzDataSet(), c.GetVertDataSet());
        EXPECT_TRUE(c.GetHorzDataSet()->IsEmpty());
        EXPECT_EQ(c.GetHorzAxisID(), 4);
        EXPECT_EQ(c.GetVertAxisID(), 5);
        EXPECT_TRUE(c.IsUsed(ceHorz));
        EXPECT_TRUE(c.IsUsed(ceVert));
        EXPECT_EQ(c.GetDepthDataSet() != nullptr, iDepth > 0) << iDepth;
        EXPECT_EQ(c.IsUsed(ceDepth), iDepth > 0) << iDepth;
        EXPECT_EQ(c.GetDepthAxisID(), iDepth > 0 ? iDepth : 0) << iDepth;
        EXPECT_EQ(c.GetLabelDataSet(), nullptr);
    }
}

TEST(ReportGraphCurve, TitleThroughItsOwnContext) {
    // The string table is shared by the whole process, so the test loads it before resolving a
    // title and puts an empty one in its place at the end.
    CStr::InitStringTable(g_baselib_id_lookup);
    PCUnitSelection pSel = CUnitSelection::Create("TestCurveSel", {{1, 10122}});
    auto pContext = CUnitsContext::Create("TestCurveContext", {{"S", pSel}}, {});
    // {%US:S%} names selection S of a units context. The title keeps this text as its format and
    // resolves it on reading, so the same curve first gives the raw text and then "T in K" once
    // its own context is set.
    PCurve p = NewCurve("T in {%US:S%}");
    Curve *pSub = p->AddSubCurve(CUnitsStr(CStr("sub {%US:S%}")));
    EXPECT_EQ(p->GetTitleText(), "T in {%US:S%}") << "the default context knows no selection";
    p->SetUnitsContext(pContext);
    EXPECT_EQ(p->GetTitleText(), "T in K");
    EXPECT_EQ(pSub->GetTitleText(), "sub {%US:S%}") << "sub-curves keep their own context";
    EXPECT_EQ(p->GetTitle().GetFormat(), "T in {%US:S%}");
    p->SetTitleText(CStr("plain"));
    EXPECT_EQ(p->GetTitleText(), "plain");
    CStr::InitStringTable({});
}

// Each propagating setter on a chain A -> B -> C -> D holding v1, v1, v2, v1: setting A to v2
// reaches B and stops at C, which held another value, so D keeps v1.
TEST(ReportGraphCurve, StyleRunsDownTheChainWhileValuesMatch) {
    // fnSet and fnGet reduce each setter to a two-way switch and a plain number, so one loop can
    // run the same chain test on all of them.
    const struct {
        const char *cszName;
        std::function<void(Curve &, bool)> fnSet; // false: v1, true: v2
        std::function<long long(const Curve &)> fnGet;
    } acSetters[] = {
        {"type", [](Curve &c, bool f) { c.SetType(f ? cePoints : ceHistogram); },
         [](const Curve &c) { return static_cast<long long>(c.GetType()); }},
        {"symbol", [](Curve &c, bool f) { c.SetSymbol(f ? ceSymCircle : ceSymCross, false); },
         [](const Curve &c) { return static_cast<long long>(c.GetSymbol()); }},
        {"interp", [](Curve &c, bool f) { c.SetInterp(f ? ceLinear : ceAkimaSpline); },
         [](const Curve &c) { return static_cast<long long>(c.GetInterp()); }},
        {"pen colour", [](Curve &c, bool f) { c.SetPenColor(f ? culGreen : culRed); },
         [](const Curve &c) { return static_cast<long long>(c.GetPenColor()); }},
        {"pen style", [](Curve &c, bool f) { c.SetPenStyle(f ? 1 : 0); },
         [](const Curve &c) { return static_cast<long long>(c.GetPenStyle()); }},
        {"brush colour", [](Curve &c, bool f) { c.SetBrushColor(f ? culGreen : culRed); },
         [](const Curve &c) { return static_cast<long long>(c.GetBrushColor()); }},
        {"brush type", [](Curve &c, bool f) { c.SetBrushType(f ? 3 : -1); },
         [](const Curve &c) { return static_cast<long long>(c.GetBrushType()); }},
        {"thickness", [](Curve &c, bool f) { c.SetThickness(f ? 4 : 1); },
         [](const Curve &c) { return static_cast<long long>(c.GetThickness()); }},
        {"default thickness", [](Curve &c, bool f) { c.SetDefThickness(!f); },
         [](const Curve &c) { return static_cast<long long>(c.GetDefThickness()); }},
    };
    for (const auto &t : acSetters) {
        // Each curve is set alone, before the chain is made, so that nothing passes on yet.
        std::vector<PCurve> vpCurves;
        for (const char *csz : {"A", "B", "C", "D"})
            vpCurves.push_back(NewCurve(csz));
        // i == 2 picks out C, which already holds the value A will be given. The walk compares
        // with A's old value, though, so C still ends the run.
        for (size_t i = 0; i < vpCurves.size(); ++i)
            t.fnSet(*vpCurves[i], i == 2);
        // Raw pointers are gathered now because the moves below empty vpCurves from index 1 on.
        // Entry 0 stays the owner of the whole chain.
        std::vector<Curve *> vp;
        for (const PCurve &p : vpCurves)
            vp.push_back(p.get());
        // Adding a finished curve leaves its style alone, unlike adding one by title. If it took
        // over the parent's style, C would no longer break the run.
        for (size_t i = 1; i < vpCurves.size(); ++i)
            vp[0]->AddSubCurve(std::move(vpCurves[i]));
        ASSERT_EQ(vp[0]->GetSubCurves(), (std::vector<Curve *>{vp[1], vp[2], vp[3]}));
        // Two free curves show v1 and v2 as the getter reports them. If both gave the same number,
        // the checks below would pass even for a setter that does nothing, hence the ASSERT_NE.
        Curve cV1, cV2;
        t.fnSet(cV1, false);
        t.fnSet(cV2, true);
        const long long v1 = t.fnGet(cV1), v2 = t.fnGet(cV2);
        ASSERT_NE(v1, v2) << t.cszName;
        ASSERT_EQ(t.fnGet(*vp[1]), v1) << t.cszName;

        t.fnSet(*vp[0], true);
        EXPECT_EQ(t.fnGet(*vp[0]), v2) << t.cszName;
        EXPECT_EQ(t.fnGet(*vp[1]), v2) << t.cszName;
        EXPECT_EQ(t.fnGet(*vp[2]), v2) << t.cszName;
        EXPECT_EQ(t.fnGet(*vp[3]), v1) << t.cszName << ": the run ends at C";
    }
}

TEST(ReportGraphCurve, PenColourOfThreeCurves) {
    // In the first case A and B are both red, so green reaches B and stops at blue C. In the
    // second, B is already blue, so the run ends at once and only A changes.
    const struct {
        COLORREF ulB;
        COLORREF aulAfter[3];
    } acCases[] = {
        {culRed, {culGreen, culGreen, culBlue}},
        {culBlue, {culGreen, culBlue, culBlue}},
    };
    for (const auto &t : acCases) {
        PCurve pA = NewCurve("A"), pB = NewCurve("B"), pC = NewCurve("C");
        pA->SetPenColor(culRed);
        pB->SetPenColor(t.ulB);
        pC->SetPenColor(culBlue);
        Curve *pb = pB.get(), *pc = pC.get();
        pA->AddSubCurve(std::move(pB));
        pA->AddSubCurve(std::move(pC));
        pA->SetPenColor(culGreen);
        EXPECT_EQ(pA->GetPenColor(), t.aulAfter[0]);
        EXPECT_EQ(pb->GetPenColor(), t.aulAfter[1]);
        EXPECT_EQ(pc->GetPenColor(), t.aulAfter[2]);
    }
}

TEST(ReportGraphCurve, SymbolComparesTheSymbolAndSetsTheHollowFlag) {
    // A is not hollow and B is, yet both hold ceSymPlus. The symbol alone decides whether the
    // change is passed on, so B is reached and loses its hollow flag, while C, with another
    // symbol, is left alone.
    PCurve pA = NewCurve("A"), pB = NewCurve("B"), pC = NewCurve("C");
    pB->SetSymbol(ceSymPlus, true); // same symbol as A, hollow
    pC->SetSymbol(ceSymSquare, false);
    Curve *pb = pB.get(), *pc = pC.get();
    pA->AddSubCurve(std::move(pB));
    pA->AddSubCurve(std::move(pC));
    pA->SetSymbol(ceSymDiamond, false);
    EXPECT_EQ(pb->GetSymbol(), ceSymDiamond);
    EXPECT_FALSE(pb->GetSymbolHollow()) << "passed on with the symbol";
    EXPECT_EQ(pc->GetSymbol(), ceSymSquare);
}

// Unlike the style setters, showing and hiding compares nothing: the state goes to the curve, to
// what hangs below it and to their overlays, whatever they held before.
TEST(ReportGraphCurve, ShowAndHideTheWholeChainAndItsOverlays) {
    PCurve pA = NewCurve("A");
    Curve *pB = pA->AddSubCurve(CUnitsStr(CStr("B")));
    Curve *pC = pA->AddSubCurve(CUnitsStr(CStr("C")));
    CRSGraphOverlayData *pOverA = pA->AddOverlayLine(0, 1);
    CRSGraphOverlayData *pOverC = pC->AddOverlayLine(0, 2);
    pB->SetHide();
    EXPECT_TRUE(pA->IsShown());
    EXPECT_FALSE(pB->IsShown());
    EXPECT_FALSE(pC->IsShown()) << "B and what lies below it";
    EXPECT_FALSE(pOverC->IsShown());
    // A's overlay is now hidden on its own account. The later SetShow on A turns it on all the
    // same, as no separate state is remembered.
    pOverA->SetShow(false);

    pA->SetHide();
    for (const Curve *p : {pA.get(), pB, pC})
        EXPECT_FALSE(p->IsShown());
    EXPECT_FALSE(pOverA->IsShown());
    EXPECT_FALSE(pOverC->IsShown());
    pA->SetShow();
    for (const Curve *p : {pA.get(), pB, pC})
        EXPECT_TRUE(p->IsShown());
    EXPECT_TRUE(pOverA->IsShown());
    EXPECT_TRUE(pOverC->IsShown());
    // The walk starts at B and goes down only, so A and its overlay keep their state while C's
    // overlay is hidden.
    pB->SetShow(false);
    EXPECT_TRUE(pA->IsShown());
    EXPECT_TRUE(pOverA->IsShown());
    EXPECT_FALSE(pOverC->IsShown());
}

TEST(ReportGraphCurve, SubCurveOrder) {
    // Forward: appended with its own chain. Reverse: first, its own chain replaced.
    PCurve pA = NewCurve("A"), pB = NewCurve("B"), pC = NewCurve("C");
    Curve *pb = pB.get(), *pc = pC.get();
    Curve *pBsub = pB->AddSubCurve(CUnitsStr(CStr("B1")));
    pA->AddSubCurve(std::move(pB));
    pA->AddSubCurve(std::move(pC));
    // C goes behind the end of the chain that B brought along, not directly behind B.
    EXPECT_EQ(pA->GetSubCurves(), (std::vector<Curve *>{pb, pBsub, pc}));

    PCurve pR = NewCurve("R"), pX = NewCurve("X"), pY = NewCurve("Y");
    pR->SetForwardSubCurveDrawOrder(false);
    EXPECT_FALSE(pR->IsForwardSubCurveDrawOrder());
    Curve *px = pX.get(), *py = pY.get();
    // Y1 is the only holder of this column, so the weak_ptr expires exactly when Y1 is destroyed.
    std::weak_ptr<CDataSetColumn> wYOwn = pY->AddSubCurve(CUnitsStr(CStr("Y1")))->GetHorzDataSet();
    pR->AddSubCurve(std::move(pX));
    pR->AddSubCurve(std::move(pY));
    // Each curve is put right behind R, so the last one added comes first. X, which was there
    // before, takes the place of Y1 in Y's link, and that is what destroys Y1.
    EXPECT_EQ(pR->GetSubCurves(), (std::vector<Curve *>{py, px}));
    EXPECT_TRUE(wYOwn.expired()) << "Y's own sub-curve was destroyed";
    EXPECT_EQ(pR->GetSubCurve(), py);

    pR->AddSubCurve(PCurve());
    EXPECT_EQ(pR->GetSubCurves().size(), 2u) << "a null curve is ignored";

    // X is last in the chain, so its expiry shows that the whole chain is gone and not just Y.
    std::weak_ptr<CDataSetColumn> wX = px->GetHorzDataSet();
    pR->RemoveSubCurves();
    EXPECT_EQ(pR->GetSubCurve(), nullptr);
    EXPECT_TRUE(wX.expired());
}

TEST(ReportGraphCurve, SubCurveByTitleTakesStyleAxesAndShowState) {
    for (int iDepth : {0, 6}) {
        Curve cParent(CUnitsStr(CStr("P")), 3, 4, iDepth);
        // The style is set before the sub-curve exists, so what it holds below was copied by
        // AddSubCurve and cannot have come through the walk of the setters.
        cParent.SetType(ceCurveAndPoints);
        cParent.SetSymbol(ceSymDiamond, true);
        cParent.SetInterp(ceLinear);
        cParent.SetPenColor(culRed);
        cParent.SetBrushColor(culBlue);
        cParent.SetBrushType(2);
        cParent.SetPenStyle(1);
        cParent.SetThickness(3);
        cParent.SetDefThickness(false);
        cParent.SetLabelLocation(ceTopLeft);
        cParent.SetLabelColor(culGreen);
        cParent.SetHide();

        Curve *p = cParent.AddSubCurve(CUnitsStr(CStr("sub")));
        ASSERT_EQ(cParent.GetSubCurve(), p);
        EXPECT_EQ(p->GetTitleText(), "sub");
        EXPECT_FALSE(p->IsShown());
        EXPECT_EQ(p->GetType(), ceCurveAndPoints);
        EXPECT_EQ(p->GetSymbol(), ceSymDiamond);
        // The symbol is copied without its hollow flag, although the parent's is set.
        EXPECT_FALSE(p->GetSymbolHollow());
        EXPECT_EQ(p->GetInterp(), ceLinear);
        EXPECT_EQ(p->GetPenColor(), culRed);
        EXPECT_EQ(p->GetBrushColor(), culBlue);
        EXPECT_EQ(p->GetBrushType(), 2);
        EXPECT_EQ(p->GetPenStyle(), 1);
        EXPECT_EQ(p->GetThickness(), 3);
        EXPECT_FALSE(p->GetDefThickness());
        EXPECT_EQ(p->GetLabelLocation(), ceCenter) << "label place and colour are not style";
        EXPECT_EQ(p->GetLabelColor(), 0u);
        EXPECT_EQ(p->GetHorzAxisID(), 3);
        EXPECT_EQ(p->GetVertAxisID(), 4);
        ASSERT_NE(p->GetHorzDataSet(), nullptr);
        EXPECT_NE(p->GetHorzDataSet(), cParent.GetHorzDataSet()) << "columns of its own";
        // The sub-curve follows its parent in having a depth column: none for depth id 0, one for
        // 6.
        EXPECT_EQ(p->GetDepthDataSet() != nullptr, iDepth > 0);
        EXPECT_EQ(p->GetUnitsContext(), nullptr);
    }
}

TEST(ReportGraphCurve, CopyStyleCopiesStyleOnly) {
    Curve cSource(cePoints, ceSymCircle, ceTop, ceLinear, culRed, 1, "s");
    cSource.SetBrushColor(culBlue);
    cSource.SetBrushType(5);
    cSource.SetThickness(2);
    cSource.SetDefThickness(false);
    // The hollow flag and the hidden state are set on the source to show that neither of them is
    // copied.
    cSource.SetSymbol(ceSymCircle, true);
    cSource.SetHide();

    PCurve p = NewCurve("d");
    // This sub-curve has the same type and pen colour as p, so p's own setters would reach it.
    // That it keeps both values shows that CopyStyle writes to p alone.
    Curve *pSub = p->AddSubCurve(CUnitsStr(CStr("below")));
    p->SetLabelLocation(ceRight);
    p->CopyStyle(&cSource);
    EXPECT_EQ(p->GetType(), cePoints);
    EXPECT_EQ(p->GetSymbol(), ceSymCircle);
    EXPECT_FALSE(p->GetSymbolHollow());
    EXPECT_EQ(p->GetInterp(), ceLinear);
    EXPECT_EQ(p->GetPenColor(), culRed);
    EXPECT_EQ(p->GetBrushColor(), culBlue);
    EXPECT_EQ(p->GetBrushType(), 5);
    EXPECT_EQ(p->GetPenStyle(), 1);
    EXPECT_EQ(p->GetThickness(), 2);
    EXPECT_FALSE(p->GetDefThickness());
    EXPECT_TRUE(p->IsShown());
    EXPECT_EQ(p->GetLabelLocation(), ceRight);
    EXPECT_EQ(pSub->GetType(), ceCurve) << "nothing reaches the sub-curves";
    EXPECT_EQ(pSub->GetPenColor(), 0u);
    // A null source leaves the style as it was.
    p->CopyStyle(nullptr);
    EXPECT_EQ(p->GetPenColor(), culRed);
}

TEST(ReportGraphCurve, DataSlots) {
    Curve c(CUnitsStr(CStr("t")), 1, 2, 0);
    PCDataSetColumn pVert = c.GetVertDataSet();
    PCDataSetColumn pOther = CDataSetColumn::Create();

    // A null column only marks the slot unused.
    c.SetVertDataSet(nullptr, 9);
    // Neither the null nor the id 9 is stored; only the used flag changes.
    EXPECT_FALSE(c.IsUsed(ceVert));
    EXPECT_EQ(c.GetVertDataSet(), pVert);
    EXPECT_EQ(c.GetVertAxisID(), 2);
    c.SetVertDataSetAxisID(5);
    EXPECT_TRUE(c.IsUsed(ceVert)) << "its present column comes back with the new id";
    EXPECT_EQ(c.GetVertAxisID(), 5);

    c.SetDataSet(ceFillFlag, pOther, 8);
    EXPECT_EQ(c.GetDataSet(ceFillFlag), pOther);
    EXPECT_EQ(c.GetAxisID(ceFillFlag), 8);
    EXPECT_TRUE(c.IsUsed(ceFillFlag));
    // ceAxisNum is not a data slot: the call is ignored, and the getters answer null, 0 and false.
    c.SetDataSet(ceAxisNum, pOther, 9);
    EXPECT_EQ(c.GetDataSet(ceAxisNum), nullptr);
    EXPECT_EQ(c.GetAxisID(ceAxisNum), 0);
    EXPECT_FALSE(c.IsUsed(ceAxisNum));
    c.SetLabelDataSet(pOther);
    EXPECT_EQ(c.GetLabelDataSet(), pOther);
    EXPECT_EQ(c.GetAxisID(ceLabel), 0);
    // The three holders are pOther itself, the fill-flag slot and the label slot. A fourth would
    // mean that the ignored ceAxisNum call had kept the column.
    EXPECT_EQ(pOther.use_count(), 3);

    // A curve without a vertical column: the id stays, the slot is marked unused.
    Curve cBare;
    // The 7 is dropped because it comes with a null column, and the next call finds no column to
    // carry the 5, so the id is still 0.
    cBare.SetDataSet(ceVert, nullptr, 7);
    cBare.SetVertDataSetAxisID(5);
    EXPECT_EQ(cBare.GetVertAxisID(), 0);
    EXPECT_FALSE(cBare.IsUsed(ceVert));

    c.SetGapIndexes({3, 7});
    EXPECT_EQ(c.GetGapIndexes(), (std::vector<uint64_t>{3, 7}));
}

TEST(ReportGraphCurve, AppendData) {
    Curve c(CUnitsStr(CStr("t")), 1, 2, 0);
    // The column starts out as text. AppendData switches it to numbers but leaves the old text in
    // the string list, so that list still has its one entry beside the numbers.
    c.GetHorzDataSet()->AppendItem(CStr("text"));
    c.AppendData(1.5, -2);
    c.AppendData(2.5, 4);
    EXPECT_TRUE(c.GetHorzDataSet()->IsTypeNumber());
    EXPECT_EQ(c.GetHorzDataSet()->GetFloatList(), (VFloat{1.5, 2.5}));
    EXPECT_EQ(c.GetHorzDataSet()->GetStringList().size(), 1u) << "nothing cleared";
    EXPECT_EQ(c.GetVertDataSet()->GetFloatList(), (VFloat{-2, 4}));
    EXPECT_EQ(c.GetLabelDataSet(), nullptr);

    // The first labelled point creates the label column. No blanks are added for the points before
    // it: "p3" is item 0 although its point is the third, and after "p4" there are 2 labels to 4 x
    // values.
    c.AppendData(3, 9, CUnitsStr(CStr("p3")));
    ASSERT_NE(c.GetLabelDataSet(), nullptr);
    EXPECT_TRUE(c.IsUsed(ceLabel));
    EXPECT_EQ(c.GetAxisID(ceLabel), 0);
    ASSERT_EQ(c.GetLabelDataSet()->GetItemCount(), 1u);
    EXPECT_EQ(c.GetLabelDataSet()->GetStringList()[0].GetFormat(), "p3");
    c.AppendData(4, 16, CUnitsStr(CStr("p4")));
    EXPECT_EQ(c.GetLabelDataSet()->GetItemCount(), 2u);
    EXPECT_EQ(c.GetHorzDataSet()->GetItemCount(), 4u);

    // A curve without columns is given them on its present axis ids.
    Curve cBare;
    cBare.SetDataSet(ceVert, nullptr, 7);
    cBare.AppendData(1, 2);
    ASSERT_NE(cBare.GetHorzDataSet(), nullptr);
    ASSERT_NE(cBare.GetVertDataSet(), nullptr);
    EXPECT_EQ(cBare.GetVertDataSet()->GetFloatList(), (VFloat{2}));
    EXPECT_TRUE(cBare.IsUsed(ceHorz));
    EXPECT_EQ(cBare.GetHorzAxisID(), 0);
}

TEST(ReportGraphCurve, SetDataPairsTheShorterLength) {
    const double adFive[] = {1, 2, 3, 4, 5};
    const double adThree[] = {10, 20, 30};
    // With 5 x and 3 y values the last two x values are dropped. An empty vector on either side
    // leaves no points at all.
    const struct {
        const char *cszName;
        CNumVector<double> vX, vY;
        VFloat vdX, vdY;
    } acCases[] = {
        {"5 x, 3 y", CNumVector<double>(5, adFive), CNumVector<double>(3, adThree), {1, 2, 3}, {10, 20, 30}},
        {"3 x, 5 y", CNumVector<double>(3, adThree), CNumVector<double>(5, adFive), {10, 20, 30}, {1, 2, 3}},
        {"empty x", CNumVector<double>(), CNumVector<double>(5, adFive), {}, {}},
        {"both empty", CNumVector<double>(), CNumVector<double>(), {}, {}},
    };
    for (const auto &t : acCases) {
        Curve c(CUnitsStr(CStr("t")), 1, 2, 0);
        // The curve starts with a point, a label and a gap, to tell what SetData replaces (the x
        // and y values) from what it leaves (labels and gap indexes). The old 7 must go even when
        // the new data is empty.
        c.AppendData(7, 7, CUnitsStr(CStr("kept")));
        c.SetGapIndexes({1});
        c.SetData(t.vX, t.vY);
        EXPECT_TRUE(c.GetHorzDataSet()->IsTypeNumber()) << t.cszName;
        EXPECT_TRUE(c.GetVertDataSet()->IsTypeNumber()) << t.cszName;
        EXPECT_EQ(c.GetHorzDataSet()->GetFloatList(), t.vdX) << t.cszName;
        EXPECT_EQ(c.GetVertDataSet()->GetFloatList(), t.vdY) << t.cszName;
        EXPECT_EQ(c.GetLabelDataSet()->GetItemCount(), 1u) << t.cszName;
        EXPECT_EQ(c.GetGapIndexes().size(), 1u) << t.cszName;
    }

    // The array form converts each value; a missing array counts as no points.
    Curve c(CUnitsStr(CStr("t")), 1, 2, 0);
    const int aiX[] = {1, 2, 3};
    const float aflY[] = {0.5f, 1.5f, 2.5f};
    c.GetVertDataSet()->AppendItem(CStr("was text"));
    // The count 2 is below the array length, so the third values stay out.
    c.SetData(aiX, aflY, 2);
    EXPECT_EQ(c.GetHorzDataSet()->GetFloatList(), (VFloat{1, 2}));
    EXPECT_EQ(c.GetVertDataSet()->GetFloatList(), (VFloat{0.5, 1.5}));
    EXPECT_TRUE(c.GetVertDataSet()->GetStringList().empty()) << "the column is cleared";
    // The cast gives the null pointer an element type, which a bare nullptr lacks. One missing
    // array empties both columns despite the count of 3, so x and y keep equal lengths.
    c.SetData(aiX, static_cast<const float *>(nullptr), 3);
    EXPECT_EQ(c.GetHorzDataSet()->GetItemCount(), 0u);
    EXPECT_EQ(c.GetVertDataSet()->GetItemCount(), 0u);
    EXPECT_TRUE(c.GetHorzDataSet()->IsTypeNumber());

    c.SetData(aiX, aflY, 3);
    // ClearData empties the columns but does not remove them. IsDataSetEmpty needs that to answer
    // true, as a curve without a column gives false.
    c.ClearData();
    EXPECT_EQ(c.GetHorzDataSet()->GetItemCount(), 0u);
    EXPECT_TRUE(c.GetVertDataSet()->IsTypeNumber());
    EXPECT_TRUE(c.IsDataSetEmpty(false));
}

TEST(ReportGraphCurve, IsDataSetEmpty) {
    // Empty means that the horizontal column exists and holds no items. A curve without that
    // column gives false, and as a sub-curve it also makes the answer for the chain false.
    enum EState { ceNoColumn, ceEmptyColumn, cePoints1 };
    // The empty state gets a horizontal column only. That it still counts as empty shows that a
    // missing vertical column plays no part.
    auto fnMake = [](EState e) {
        PCurve p = std::make_unique<Curve>();
        if (e != ceNoColumn)
            p->SetHorzDataSet(CDataSetColumn::Create(), 1);
        if (e == cePoints1)
            p->AppendData(1, 1);
        return p;
    };
    // Over the chain, one curve that is not empty is enough for false. In the last row the first
    // two are empty, so the walk has to reach the third curve to find the point.
    const struct {
        std::vector<EState> veChain; // the curve, then its sub-curves
        bool fAlone, fWithSubCurves;
    } acCases[] = {
        {{ceNoColumn}, false, false},
        {{ceEmptyColumn}, true, true},
        {{cePoints1}, false, false},
        {{ceEmptyColumn, cePoints1}, true, false},
        {{ceEmptyColumn, ceEmptyColumn, ceEmptyColumn}, true, true},
        {{ceEmptyColumn, ceNoColumn}, true, false},
        {{ceEmptyColumn, ceEmptyColumn, cePoints1}, true, false},
    };
    for (size_t i = 0; i < sizeof(acCases) / sizeof(acCases[0]); ++i) {
        const auto &t = acCases[i];
        PCurve p = fnMake(t.veChain[0]);
        for (size_t j = 1; j < t.veChain.size(); ++j)
            p->AddSubCurve(fnMake(t.veChain[j]));
        EXPECT_EQ(p->IsDataSetEmpty(false), t.fAlone) << i;
        EXPECT_EQ(p->IsDataSetEmpty(true), t.fWithSubCurves) << i;
    }
    // A text column counts its texts.
    PCurve p = fnMake(ceEmptyColumn);
    p->GetHorzDataSet()->AppendItem(CStr("a"));
    EXPECT_FALSE(p->IsDataSetEmpty(false));
}

TEST(ReportGraphCurve, OwnOverlayLine) {
    Curve c(cePoints, ceSymCircle, ceTop, ceLinear, culBlue, 1, "c");
    c.SetHorzDataSet(CDataSetColumn::Create(), 3);
    c.SetVertDataSet(CDataSetColumn::Create(), 4);
    // The curve is hidden to show that a new overlay does not take over this state, while it does
    // take the axis ids, pen colour and pen style.
    c.SetHide();
    CRSGraphOverlayData *p = c.AddOverlayLine(2, 5);
    ASSERT_EQ(c.GetOverlay(), p);
    EXPECT_EQ(p->GetType(), CRSGraphOverlayData::cePolynomial);
    // The arguments of AddOverlayLine are the slope and then the constant: 2 * 3 + 5 = 11. The
    // other order would give 17.
    EXPECT_EQ(p->GetPolynomial().Eval(3), 11.0);
    EXPECT_EQ(p->GetPolynomial().Degree(), 1);
    EXPECT_EQ(p->GetPolynomial().GetUpperExtrapType(), CNumPolynomialExtrap::ceNone);
    EXPECT_EQ(p->GetHorzAxisID(), 3);
    EXPECT_EQ(p->GetVertAxisID(), 4);
    EXPECT_EQ(p->GetPenColor(), culBlue);
    EXPECT_EQ(p->GetPenStyle(), 1);
    EXPECT_TRUE(p->IsShown()) << "a new overlay is shown";
    // The newest line is the one GetOverlay returns from here on.
    CRSGraphOverlayData *pFlat = c.AddOverlayLine(0, -1);
    EXPECT_EQ(c.GetOverlay(), pFlat);
    EXPECT_EQ(pFlat->GetPolynomial().Eval(100), -1.0);
    EXPECT_EQ(pFlat->GetPolynomial().Degree(), 1) << "c0 + 0 x still has the power 1";
}

// A link that leads back into the chain (a curve handed to its own chain while still owned)
// ends every walk; destroying the chain destroys each curve once.
TEST(ReportGraphCurve, WalksEndAtALoop) {
    PCurve pA = NewCurve("A");
    Curve *pB = pA->AddSubCurve(CUnitsStr(CStr("B")));
    std::weak_ptr<CDataSetColumn> wB = pB->GetHorzDataSet();
    pB->AddSubCurve(PCurve(pA.get())); // B -> A: a second owner of A
    // The walk ends when it comes back to its start, which it does not list: from A it gives B,
    // and from B it gives A.
    EXPECT_EQ(pA->GetSubCurves(), (std::vector<Curve *>{pB}));
    EXPECT_EQ(pB->GetSubCurves(), (std::vector<Curve *>{pA.get()}));

    pA->SetHide();
    EXPECT_FALSE(pB->IsShown());
    // Both curves hold pen colour 0, so no mismatch ends this walk; only coming back to A does.
    pA->SetPenColor(culRed);
    EXPECT_EQ(pB->GetPenColor(), culRed);
    // SetProperties runs down the chain too, and B, red like A by now, takes the new colour.
    pA->SetProperties(ceCurve, 2, 0);
    EXPECT_EQ(pB->GetPenColor(), ColorPalette(2));
    EXPECT_TRUE(pA->IsDataSetEmpty(true));
    // B's link leads on to A, so here the change reaches the curve that otherwise lies above it.
    pB->SetShow();
    EXPECT_TRUE(pA->IsShown());

    // Destroying A takes B with it; B's link back to A is let go, not followed.
    pA.reset();
    EXPECT_TRUE(wB.expired());

    // Appending behind a loop lets go of the back link and keeps the chain.
    PCurve pX = NewCurve("X");
    Curve *pY = pX->AddSubCurve(CUnitsStr(CStr("Y")));
    pY->AddSubCurve(PCurve(pX.get()));
    // The chain is X -> Y -> X. The search for its end stops at Y, whose link to X is let go
    // without destroying X, and Z takes its place.
    Curve *pZ = pX->AddSubCurve(CUnitsStr(CStr("Z")));
    EXPECT_EQ(pX->GetSubCurves(), (std::vector<Curve *>{pY, pZ}));
    EXPECT_EQ(pZ->GetSubCurve(), nullptr);

    // In reverse order, a curve whose own chain loops back to it loses that chain first.
    PCurve pR = NewCurve("R"), pL = NewCurve("L");
    pR->SetForwardSubCurveDrawOrder(false);
    Curve *pL1 = pL->AddSubCurve(CUnitsStr(CStr("L1")));
    pL1->AddSubCurve(PCurve(pL.get()));
    Curve *pl = pL.get();
    // L1 goes with L's old chain, but its link back must not take L along, since R is to own L.
    pR->AddSubCurve(std::move(pL));
    EXPECT_EQ(pR->GetSubCurves(), (std::vector<Curve *>{pl}));

    // A curve added to itself.
    PCurve pS = NewCurve("S");
    // This is the shortest loop: the only link leads straight back to the start, so the list is
    // empty and a setter ends after S itself.
    pS->AddSubCurve(PCurve(pS.get()));
    EXPECT_TRUE(pS->GetSubCurves().empty());
    pS->SetPenStyle(1);
    EXPECT_EQ(pS->GetPenStyle(), 1);
}
