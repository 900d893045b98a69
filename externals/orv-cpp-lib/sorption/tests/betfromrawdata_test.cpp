// From an analysis's raw columns to a BET report page, as a host runs it: the nitrogen table read
// from its file, P0 from the bath temperature, the doses reduced to quantities adsorbed through
// the free spaces, the pressures made relative, BET over the fit range, and the summary and both
// plots on a report page, read back through its items, its page JSON and its PDF export.
#include "sorption/betreport.h"
#include "sorption/calcbet.h"
#include "sorption/freespace.h"
#include "sorption/gascompressibilitytable.h"
#include "sorption/isotherm.h"
#include "sorption/poandt.h"

#include "gastablefixture.h"
#include "reportitems.h"
#include "sorptiontest.h"

#include "base/jsonhelpers.h"
#include "pdfreadback.h"
#include "report/rspagedata.h"
#include "report/rsreportmodel.h"
#include "schemacheck.h"
#include "temppaths.h"
#include "testsupport.h"
#include "view/rssavepdf.h"

#include <gmock/gmock.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace NReportItems;

namespace {

class BETFromRawData : public SorptionTest {};

using VD = std::vector<double>;

// The analysis, generated forward once with /usr/bin/python3 from the fixture's closed forms:
// a BET isotherm q = VM·C·x/((1 − x)(1 − x + C·x)), VM 20 cm³/g STP, C 100, at x = 0.05 … 0.30;
// 0.25 g of sample; a tube of 12 cm³ at 298.15 K and 8 cm³ at 77.35 K, whose free spaces,
// reduced to Tstd = 273.1499938964844 K, are (12 + 8)·Tstd/298.15 (warm) and
// 12·Tstd/298.15 + 8·Tstd/77.35 (cold); P0 the fixture's saturation pressure at 77.35 K; each
// dose 0.25·q plus the gas left in both volumes, P·V·Tstd/(Z·T·760), Z = 1 + (40 − 20000/T)/
// (62363.59·T)·P at 298.15 and 77.35 K, where the table is exact.
constexpr double cdMass = 0.25, cdTamb = 298.15, cdTanl = 77.35;
constexpr double cdWarmFS = 18.3229913732339, cdColdFS = 39.24460220819212;
constexpr double cdPo = 759.5434191954447;
const VD cadRelative = {0.05, 0.10, 0.15, 0.20, 0.25, 0.30};
const VD cadPressure = {37.97717095977224,  75.95434191954448,  113.9315128793167,
                        151.90868383908895, 189.88585479886117, 227.8630257586334};
const VD cadDosed = {6.3863367421588615, 9.02881415406154,   11.47229851694381,
                     13.893442274791386, 16.339763510607277, 18.83575369709659};
const VD cadAdsorbed = {17.69128704113224,  20.38735983690112,  22.267582111709036,
                        24.038461538461537, 25.889967637540455, 27.91996277338297};
// 0.162 nm² · 6.02214129e23 · 20 / (22414 · 1e18) m²/g.
constexpr double cdArea = 87.05156500223075;

const CRSGraphAxisData::SSetup csAuto = {true, true, true, 0, 1, false};

} // namespace

TEST_F(BETFromRawData, ReducedIsothermOnAReportPage) {
    NTest::CTempPlatformPaths paths;
    paths.Change([](SPlatformPaths &r) { r.szPython3 = NTest::Python3WithOrvCpp(); });

    const CGasCompressibilityTable cN2(CStr(NN2Fixture::FilePath()));
    ASSERT_TRUE(cN2.IOIsGood()) << cN2.GetReadError().GetStringPtr();
    ASSERT_TRUE(cN2.GetReadError().IsEmpty()) << cN2.GetReadError().GetStringPtr();
    const CPoFromT cPoAndT(cdTanl, cN2, cdTamb);
    ASSERT_NEAR(cPoAndT.GetAveragePo(), cdPo, cdPo * 1e-12);
    const CMeasuredFreeSpace cFreeSpace(cdWarmFS, cdColdFS, 0, 0);

    NIsotherm::CColumn adAdsorbed, adRelative;
    ASSERT_TRUE(NIsotherm::QuantityAdsorbed(adAdsorbed, cadDosed, cadPressure, cdMass, cFreeSpace, cPoAndT,
                                            cN2, 0.0));
    ASSERT_TRUE(NIsotherm::AbsoluteToRelativePressure(adRelative, cadPressure,
                                                      NIsotherm::CTimes(cadPressure.size()), cPoAndT));
    ASSERT_EQ(adAdsorbed.size(), cadAdsorbed.size());
    ASSERT_EQ(adRelative.size(), cadRelative.size());
    for (size_t i = 0; i < cadAdsorbed.size(); ++i) {
        EXPECT_NEAR(adAdsorbed[i], cadAdsorbed[i], cadAdsorbed[i] * 1e-10) << i;
        EXPECT_NEAR(adRelative[i], cadRelative[i], 1e-12) << i;
    }

    CCalcBET::SInput sInput;
    sInput.vdPress = adRelative;
    sInput.vdVolAds = adAdsorbed;
    sInput.vfBETPointType = CNumVector<short>(std::vector<short>(adRelative.size(), 6));
    sInput.dCSA = 0.162;
    const auto pBET = std::make_shared<CCalcBET>(sInput);
    ASSERT_TRUE(pBET->DataOK());
    EXPECT_NEAR(pBET->GetVM(), 20, 20 * 1e-9);
    EXPECT_NEAR(pBET->GetC(), 100, 100 * 1e-9);
    EXPECT_NEAR(pBET->GetSurfaceArea(), cdArea, cdArea * 1e-9);
    EXPECT_NEAR(pBET->GetSurfaceArea(), 87.05156500, 5e-9);

    CReportModel cModel("BET");
    CReportPageData &cPage = *cModel.AddPage("BET");
    CReportDataItemBase *pSummary = NBET::AddSummaryTable(*pBET, &cPage, nullptr);
    CReportGraphData *pIso = NBET::PlotReportIso({pBET}, {"Sample"}, &cPage, csAuto, csAuto, false, pSummary);
    CReportGraphData *pTransform =
        NBET::PlotReportBET({pBET}, {"Sample"}, &cPage, csAuto, csAuto, false, pIso);
    ASSERT_EQ(Items(cPage), (std::vector<CReportDataItemBase *>{pSummary, pIso, pTransform}));

    const VRows vRows = Rows(pSummary);
    ASSERT_FALSE(vRows.empty());
    EXPECT_EQ(vRows[0], (std::vector<std::string>{"BET surface area:", "87.0516 \u00B1 0.0000 m\u00B2/g"}));
    EXPECT_EQ(vRows[3], (std::vector<std::string>{"C:", "100.000000 "}));
    EXPECT_EQ(vRows[4], (std::vector<std::string>{"Qm:", "20.0000 cm\u00B3/g STP"}));

    // The isotherm plot shows the reduced points, the transform plot their BET transform.
    ASSERT_EQ(pIso->GetNumCurves(), 1);
    const VPoints vIso = Points(*pIso->GetCurve(0));
    ASSERT_EQ(vIso.size(), cadRelative.size());
    ASSERT_EQ(pTransform->GetNumCurves(), 1);
    const VPoints vTransform = Points(*pTransform->GetCurve(0));
    ASSERT_EQ(vTransform.size(), cadRelative.size());
    for (size_t i = 0; i < vIso.size(); ++i) {
        EXPECT_NEAR(vIso[i].first, cadRelative[i], 1e-12) << i;
        EXPECT_NEAR(vIso[i].second, cadAdsorbed[i], cadAdsorbed[i] * 1e-10) << i;
        const double x = cadRelative[i];
        EXPECT_NEAR(vTransform[i].first, x, 1e-12) << i;
        EXPECT_NEAR(vTransform[i].second, x / ((1 - x) * cadAdsorbed[i]), 1e-12) << i;
    }

    // The page as the web application receives it: the area among the summary's values, both
    // graphs rendered.
    rapidjson::Document doc;
    const std::string szPage = ToStdString(ToJson(doc.GetAllocator(), cPage));
    const rapidjson::Document cJson = ParseJson(szPage);
    ASSERT_TRUE(cJson.IsObject());
    EXPECT_EQ(NTest::SchemaFaults(NReportPageData::JsonSchema(), {szPage}), "");
    const rapidjson::Value &aItems = cJson["items"];
    ASSERT_EQ(aItems.Size(), 3u);
    const rapidjson::Value &aColumns = aItems[0]["columns"];
    EXPECT_EQ(std::string(aColumns[0]["column_string"][0]["format"].GetString()), "BET surface area:");
    EXPECT_NEAR(aColumns[1]["column_string"][0]["values"][0]["value"].GetDouble(), cdArea, cdArea * 1e-9);
    for (rapidjson::SizeType i = 1; i < 3; ++i) {
        EXPECT_EQ(std::string(aItems[i]["item_type"].GetString()), "graph") << i;
        EXPECT_EQ(std::string(aItems[i]["svg"].GetString()).rfind("<svg", 0), 0u) << i;
    }

    // The report saved as a PDF: the summary's label and area on its first page, the file sound.
    const NTest::CTempDir cDir;
    const std::string szPdf = cDir.File("bet.pdf");
    ASSERT_EQ(NRSSaveAs::ExportHaruPDF(cModel, CStr(szPdf)), CStr());
    const std::string szText =
        NTest::PdfTool({"/usr/bin/pdftotext", "-layout", "-f", "1", "-l", "1", szPdf, "-"});
    EXPECT_THAT(szText, ::testing::HasSubstr("BET surface area:"));
    EXPECT_THAT(szText, ::testing::HasSubstr("87.0516 \u00B1 0.0000 m\u00B2/g"));
    EXPECT_THAT(NTest::PdfTool({"/usr/bin/qpdf", "--check", szPdf}),
                ::testing::HasSubstr("No syntax or stream encoding errors"));
}
