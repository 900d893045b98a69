// A graph painted on the PDF surface: real libharu, the file read back by qpdf and poppler-utils.

#include "harudocument.h"
#include "num/numpolynomial.h"
#include "num/numpolynomialextrap.h"
#include "pdfreadback.h"
#include "report/rsgraphdata.h"
#include "temppaths.h"
#include "testsupport.h"
#include "view/rsdisplayharu.h"
#include "view/rsgraphview.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace NTest;

TEST(GraphViewPdf, OverlaysOutsideThePlotLeaveAValidPage) {
    CStr::InitStringTable(g_baselib_id_lookup);
    CTempPlatformPaths cPaths;
    CTempDir cDir;
    CHaruDocument cDoc;
    CReportGraphData cGraph;
    cGraph.AddAxis(CRSGraphAxisData::ceBottom, 1, CStr("x"))->Setup(true, false, false, 0, 10);
    cGraph.AddAxis(CRSGraphAxisData::ceLeft, 2, CStr("y"))->Setup(true, false, false, 0, 10);
    CRSGraphCurveData *pCurve = cGraph.AddCurve(CStr("curve"), 1, 2, 0);
    pCurve->AppendData(1, 1);
    pCurve->AppendData(9, 5);
    pCurve->SetType(NRSGraphCurveData::ceCurve);
    // Starts below the plot (a move after a move), enters and leaves through the top.
    cGraph.AddOverlayPolynomial(CNumPolynomialExtrap(CNumPolynomial(-4, 0, 0.25)), 1, 2)
        ->SetPenColor(RgbColor(255, 0, 0));
    // Never enters: a lone move.
    cGraph.AddOverlayLine(0, 20, 1, 2)->SetPenColor(RgbColor(0, 0, 255));
    cGraph.SetTitle(CUnitsStr(CStr("Graph")));

    {
        auto pPage = std::make_shared<CReportDisplayHaru>(cDoc.Doc(), cDoc.Font());
        CReportGraphView cView;
        auto cContext = cView.DisplayLock(pPage);
        cView.LinkToBase(&cGraph);
        CPageInfoVec cPages(1);
        cPages[0].sRect = SRect(36, 36, 576, 436);
        EXPECT_NO_THROW(cView.PrintPartial(0, cPages));
    }
    const std::string szPdf = cDir.File("graph.pdf");
    ASSERT_TRUE(cDoc.Save(szPdf)) << "libharu error " << std::hex << cDoc.Errors().ulErrorNo;
    EXPECT_THAT(PdfTool({"/usr/bin/qpdf", "--check", szPdf}),
                ::testing::HasSubstr("No syntax or stream encoding errors"));
    // The entering overlay is drawn in red.
    const CPixmap cPixels = RenderPdfPage(szPdf, 1);
    int iRed = 0;
    for (int y = 0; y < cPixels.Height(); ++y)
        for (int x = 0; x < cPixels.Width(); ++x)
            iRed += cPixels.At(x, y) == RgbColor(255, 0, 0);
    EXPECT_GT(iRed, 20);
    CStr::InitStringTable({});
}
