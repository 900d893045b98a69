/*
 * Checks the plain data classes behind a report graph: an overlay with its polynomial, a surface
 * with its contours and columns, and a legend's placement. No test draws; each fills an object
 * through its setters and reads it back through its getters. The tests share no state, so they can
 * run in any order. Much of what they pin down is ownership: the overlay keeps its own copy of a
 * polynomial, while the surface shares its columns with whoever else holds them.
 */
#include "num/numpolynomial.h"
#include "num/numpolynomialextrap.h"
#include "report/rsgraphlegenddata.h"
#include "report/rsgraphoverlaydata.h"
#include "report/rsgraphsurfacedata.h"

#include <gtest/gtest.h>

using L = CRSGraphLegendData;
using P = CNumPolynomialExtrap;

TEST(ReportGraphOverlay, NewOverlayAndDeepCopyOfThePolynomial) {
    CRSGraphOverlayData c(CRSGraphOverlayData::ceVerticalLine, 3, 4);
    EXPECT_EQ(c.GetType(), CRSGraphOverlayData::ceVerticalLine);
    EXPECT_EQ(c.GetHorzAxisID(), 3);
    EXPECT_EQ(c.GetVertAxisID(), 4);
    EXPECT_TRUE(c.IsShown());
    EXPECT_EQ(c.GetPenColor(), 0u);
    EXPECT_EQ(c.GetPenStyle(), 0);
    EXPECT_EQ(c.GetXPos(), 0.0);
    EXPECT_EQ(c.GetPolynomial().Degree(), 0);
    EXPECT_EQ(c.GetPolynomial().Eval(2), 0.0) << "an empty polynomial";

    // 1 + 2x + 3x^2, constant below -1, linear above 5 (86 + 32 (x - 5)).
    P cSource(CNumPolynomial(1, 2, 3), 5, P::ceLinear, -1, P::ceConstant);
    c.SetPolynomial(cSource);
    // The source is changed in its coefficients and at both ends after the call, so a copy that
    // still shared any of these parts would show it below.
    cSource.SetPolynomial(CNumPolynomial(9, 9));
    cSource.SetUpperExtrap(0, P::ceNone);
    cSource.SetLowerExtrap(7, P::ceLinear);

    const P &cCopy = c.GetPolynomial();
    EXPECT_EQ(cCopy.Degree(), 2);
    EXPECT_EQ(cCopy.Coefficient(2), 3.0);
    EXPECT_EQ(cCopy.GetUpperExtrapType(), P::ceLinear);
    EXPECT_EQ(cCopy.GetUpperLimit(), 5.0);
    EXPECT_EQ(cCopy.GetUpperSlope(), 32.0);
    // The linear part is stored as slope and value at x = 0: the slope at 5 is 2 + 6 x 5 = 32, and
    // 86 - 32 x 5 = -74.
    EXPECT_EQ(cCopy.GetUpperOffset(), -74.0);
    EXPECT_EQ(cCopy.GetLowerExtrapType(), P::ceConstant);
    EXPECT_EQ(cCopy.GetLowerLimit(), -1.0);
    EXPECT_EQ(cCopy.GetLowerSlope(), 0.0);
    EXPECT_EQ(cCopy.GetLowerOffset(), 2.0);
    EXPECT_EQ(cCopy.Eval(2), 17.0);
    // Beyond the upper limit the line applies: 32 x 10 - 74 = 246; the polynomial itself would
    // give 321.
    EXPECT_EQ(cCopy.Eval(10), 246.0);
    EXPECT_EQ(cCopy.Eval(-3), 2.0);
}

TEST(ReportGraphSurface, ContoursKeepOnlyLinesOfFourOrMoreVertices) {
    CRSGraphSurfaceData c(1, 2, 3);
    EXPECT_EQ(c.GetXAxisID(), 1);
    EXPECT_EQ(c.GetYAxisID(), 2);
    EXPECT_EQ(c.GetZAxisID(), 3);
    EXPECT_FALSE(c.HasContours());

    const CRSGraphSurfaceData::VPolygonVertex cvFour = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const struct {
        size_t uiVertices;
        bool fStored;
    } acCases[] = {{0, false}, {1, false}, {3, false}, {4, true}};
    // Each case takes the first vertices of the same square, so only the count differs; 3 and 4
    // lie on either side of the limit.
    for (const auto &t : acCases) {
        CRSGraphSurfaceData cOne(0, 0, 0);
        cOne.AddContour(5.0,
                        CRSGraphSurfaceData::VPolygonVertex(cvFour.begin(), cvFour.begin() + t.uiVertices));
        EXPECT_EQ(cOne.HasContours(), t.fStored) << t.uiVertices;
        // A layer value belongs to the contour at the same index, so an ignored contour must not
        // leave its layer behind.
        EXPECT_EQ(cOne.GetContours().size(), cOne.GetContourLayers().size()) << t.uiVertices;
    }

    c.AddContour(5.0, cvFour);
    c.AddContour(7.5, {{0, 0}, {2, 0}, {2, 2}}); // ignored
    c.AddContour(-1.0, {{0, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}});
    // Layers stay in the order they were added, not sorted, and the ignored 7.5 leaves no gap.
    EXPECT_EQ(c.GetContourLayers(), (std::vector<double>{5.0, -1.0}));
    ASSERT_EQ(c.GetContours().size(), 2u);
    EXPECT_EQ(c.GetContours()[0], cvFour);
    EXPECT_EQ(c.GetContours()[1].size(), 5u);
    c.ClearContours();
    EXPECT_FALSE(c.HasContours());
    EXPECT_TRUE(c.GetContourLayers().empty());
    EXPECT_TRUE(c.GetContours().empty());
}

TEST(ReportGraphSurface, ColumnsAreShared) {
    CRSGraphSurfaceData c(1, 2, 3);
    EXPECT_EQ(c.GetHorzDataSet(), nullptr);
    EXPECT_EQ(c.GetDepthDataSet(), nullptr);
    EXPECT_EQ(c.GetVertDataSetNum(), 0);

    PCDataSetColumn pX = CDataSetColumn::Create(), pZ = CDataSetColumn::Create();
    PCDataSetColumn pY0 = CDataSetColumn::Create(), pY1 = CDataSetColumn::Create();
    pY1->FillData(CDataSetColumn::CFloatList{1, 2, 3});
    c.SetHorzDataSet(pX);
    c.SetDepthDataSet(pZ);
    c.AppendVertDataSet(pY0);
    c.AppendVertDataSet(pY1);
    EXPECT_EQ(c.GetHorzDataSet(), pX);
    EXPECT_EQ(c.GetDepthDataSet(), pZ);
    ASSERT_EQ(c.GetVertDataSetNum(), 2);
    EXPECT_EQ(c.GetVertDataSet(0), pY0);
    EXPECT_EQ(c.GetVertDataSet(1), pY1);
    const CRSGraphSurfaceData &cc = c;
    EXPECT_EQ(cc.GetVertDataSet(1), pY1);
    // With two columns, 2 is the first index past the end; both the const and the non-const getter
    // answer null there.
    for (int i : {-1, 2, 1000}) {
        EXPECT_EQ(c.GetVertDataSet(i), nullptr) << i;
        EXPECT_EQ(cc.GetVertDataSet(i), nullptr) << i;
    }

    // pY1 stands for a column a curve also shows: the surface lets go, the column lives on.
    std::weak_ptr<CDataSetColumn> wY0 = pY0;
    // This leaves the surface as the only owner; the weak pointer watches the column without
    // keeping it alive.
    pY0.reset();
    // The two owners are this variable and the surface.
    EXPECT_EQ(pY1.use_count(), 2);
    c.ClearVertData();
    EXPECT_EQ(c.GetVertDataSetNum(), 0);
    EXPECT_TRUE(wY0.expired()) << "a column held by the surface alone goes with it";
    EXPECT_EQ(pY1.use_count(), 1);
    EXPECT_EQ(pY1->GetFloatList(), (CDataSetColumn::CFloatList{1, 2, 3}));

    c.SetHorzDataSet(nullptr);
    EXPECT_EQ(pX.use_count(), 1);
}

TEST(ReportGraphLegend, PlacementTable) {
    const struct {
        L::EType eType;
        bool fVertical, fLeft, fRight, fAbove, fBelow;
    } acCases[] = {
        {L::ceNone, false, false, false, false, false},  {L::ceAboveHorz, false, false, false, true, false},
        {L::ceLeft, true, true, false, false, false},    {L::ceRight, true, false, true, false, false},
        {L::ceBottom, false, false, false, false, true},
    };
    for (const auto &t : acCases) {
        const L c(t.eType);
        EXPECT_EQ(c.GetType(), t.eType);
        EXPECT_EQ(c.IsVertical(), t.fVertical) << t.eType;
        // Horizontal is simply not vertical, so ceNone counts as horizontal although it is on no
        // side.
        EXPECT_EQ(c.IsHorizontal(), !t.fVertical) << t.eType;
        EXPECT_EQ(c.IsLeft(), t.fLeft) << t.eType;
        EXPECT_EQ(c.IsRight(), t.fRight) << t.eType;
        EXPECT_EQ(c.IsAbove(), t.fAbove) << t.eType;
        EXPECT_EQ(c.IsBelow(), t.fBelow) << t.eType;
    }

    // The count of placements is never stored.
    L c(L::ceRight);
    c.SetType(L::ceTypeNum);
    EXPECT_EQ(c.GetType(), L::ceRight);
    // With no earlier placement to keep, the constructor falls back to ceNone, whereas the setter
    // above leaves ceRight in place.
    EXPECT_EQ(L(L::ceTypeNum).GetType(), L::ceNone);
}
