// BET and t-plot pages as the web application receives them: page JSON that passes the page
// schema (the t-plot page's spacer text, an empty object, aside), with the summary rows' texts and
// each graph rendered by the python3 child to an SVG that parses as XML.
#include "sorption/betreport.h"
#include "sorption/harkinsthickness.h"
#include "sorption/tplotreport.h"
#include "sorptiontest.h"
#include "tplotinput.h"

#include "base/jsonhelpers.h"
#include "report/pythonliteral.h"
#include "report/rsoptionstable.h"
#include "report/rspagedata.h"
#include "report/runpython.h"
#include "temppaths.h"
#include "testsupport.h"

#include <memory>
#include <string>
#include <vector>

namespace {

class SorptionReportJson : public SorptionTest {};

const CRSGraphAxisData::SSetup csAuto = {true, true, true, 0, 1, false};

// The label and the value template of each row of a table in the page JSON.
std::vector<std::pair<std::string, std::string>> TableRows(const rapidjson::Value &cTable) {
    std::vector<std::pair<std::string, std::string>> v;
    const rapidjson::Value &aColumns = cTable["columns"];
    const rapidjson::Value &aLabels = aColumns[0]["column_string"], &aValues = aColumns[1]["column_string"];
    for (rapidjson::SizeType i = 0; i < aLabels.Size() && i < aValues.Size(); ++i)
        v.emplace_back(aLabels[i]["format"].GetString(), aValues[i]["format"].GetString());
    return v;
}

std::string PageJson(const CReportPageData &cPage) {
    rapidjson::Document doc;
    return ToStdString(ToJson(doc.GetAllocator(), cPage));
}

// The page passes the page schema once its text items, which come out as empty objects that no
// item schema admits, are taken out; uiTextItems of them are expected.
bool PassesWithoutTextItems(const rapidjson::Document &doc, size_t uiTextItems) {
    rapidjson::Document cCopy;
    cCopy.CopyFrom(doc, cCopy.GetAllocator());
    rapidjson::Value &aItems = cCopy["items"];
    size_t uiTaken = 0;
    for (rapidjson::Value::ValueIterator it = aItems.Begin(); it != aItems.End();) {
        if (it->IsObject() && it->ObjectEmpty()) {
            it = aItems.Erase(it);
            ++uiTaken;
        } else {
            ++it;
        }
    }
    EXPECT_EQ(uiTaken, uiTextItems);
    return IsJsonValid(cCopy, NReportPageData::JsonSchema());
}

// The SVG of each graph item of the page.
std::vector<std::string> Pictures(const rapidjson::Document &doc) {
    std::vector<std::string> v;
    for (const rapidjson::Value &cItem : doc["items"].GetArray())
        if (cItem.HasMember("item_type") && std::string(cItem["item_type"].GetString()) == "graph")
            v.emplace_back(cItem["svg"].GetString());
    return v;
}

} // namespace

TEST_F(SorptionReportJson, PagesRenderAndPassTheSchema) {
    NTest::CTempPlatformPaths paths;
    paths.Change([](SPlatformPaths &r) { r.szPython3 = NTest::Python3WithOrvCpp(); });

    // The BET example: the transform 0.0005 + 0.05 P at 0.1, 0.2 and 0.3, and one point outside.
    std::vector<double> vdPress = {0.1, 0.2, 0.3, 0.5}, vdVols;
    for (double P : vdPress)
        vdVols.push_back(P / ((1 - P) * (0.0005 + 0.05 * P)));
    CCalcBET::SInput cBETInput;
    cBETInput.vdPress = CNumVector<double>(vdPress);
    cBETInput.vdVolAds = CNumVector<double>(vdVols);
    cBETInput.vfBETPointType = CNumVector<short>(std::vector<short>{6, 6, 6, 2});
    cBETInput.dCSA = 0.162;
    const auto pBET = std::make_shared<CCalcBET>(cBETInput);
    CReportPageData cBETPage("BET");
    CReportDataItemBase *pItem = NBET::AddSummaryTable(*pBET, &cBETPage, nullptr);
    pItem = NBET::AddTabularData(*pBET, &cBETPage, pItem);
    pItem = NBET::PlotReportIso({pBET}, {"Sample"}, &cBETPage, csAuto, csAuto, false, pItem);
    NBET::PlotReportBET({pBET}, {"Sample"}, &cBETPage, csAuto, csAuto, false, pItem);

    const CHarkinsThickness cHarkins;
    const auto pTPlot = std::make_shared<CCalcTPlot>(NTPlotInput::OnTheLine(&cHarkins));
    CReportPageData cTPlotPage("t-Plot");
    pItem = NTPlot::ReportTabular(*pTPlot, NTPlot::ceTotalAreaFromBET, &cTPlotPage, nullptr);
    NTPlot::ReportPlot({pTPlot}, {"Sample"}, &cTPlotPage, csAuto, csAuto, false, pItem);

    const rapidjson::Document cBET = ParseJson(PageJson(cBETPage));
    ASSERT_TRUE(cBET.IsObject());
    EXPECT_EQ(std::string(cBET["name"].GetString()), "BET");
    ASSERT_EQ(cBET["items"].Size(), 4u);
    EXPECT_EQ(TableRows(cBET["items"][0]), (std::vector<std::pair<std::string, std::string>>{
                                               {"BET surface area:", "{%0-v%} \u00B1 {%1-v%} m\u00B2/g"},
                                               {"Slope:", "{%0-v%} \u00B1 {%1-v%} {%0-u%}"},
                                               {"Y-intercept:", "{%0-v%} \u00B1 {%1-v%} {%0-u%}"},
                                               {"C:", "{%0%}"},
                                               {"Qm:", "{%0%}"},
                                               {"Correlation coefficient:", "{%0%}"},
                                               {"Molecular cross-sectional area:", "{%0-v%} nm\u00B2"}}));
    EXPECT_TRUE(IsJsonValid(cBET, NReportPageData::JsonSchema()));
    EXPECT_NEAR(cBET["items"][0]["columns"][1]["column_string"][0]["values"][0]["value"].GetDouble(),
                86.18966832, 1e-8);

    const rapidjson::Document cTPlot = ParseJson(PageJson(cTPlotPage));
    ASSERT_TRUE(cTPlot.IsObject());
    // Summary, curve block, point table, spacer and plot; the spacer's text item is an empty object.
    ASSERT_EQ(cTPlot["items"].Size(), 5u);
    EXPECT_TRUE(cTPlot["items"][3].IsObject() && cTPlot["items"][3].ObjectEmpty());
    EXPECT_FALSE(IsJsonValid(cTPlot, NReportPageData::JsonSchema()));
    EXPECT_TRUE(PassesWithoutTextItems(cTPlot, 1));
    EXPECT_EQ(TableRows(cTPlot["items"][0]),
              (std::vector<std::pair<std::string, std::string>>{
                  {"Micropore volume:", "{%0%}"},
                  {"Micropore area:", "{%0-v%} m\u00B2/g"},
                  {"External surface area:", "{%0-v%} m\u00B2/g"},
                  {"Slope:", "{%0-v%} \u00B1 {%1-v%} cm\u00B3/g\u00B7\u00C5 STP"},
                  {"Y-intercept:", "{%0-v%} \u00B1 {%1-v%} cm\u00B3/g STP"},
                  {"Correlation coefficient:", "{%0%}"},
                  {"Surface area correction factor:", "{%0%}"},
                  {"Density conversion factor:", "{%0%}"},
                  {"Total surface area (BET):", "{%0-v%} m\u00B2/g"},
                  {"Thickness range:", "{%0-v%} to {%1-v%} {%0-u%}"},
                  {"Thickness equation:", "Harkins and Jura"}}));

    std::vector<std::string> vszPictures = Pictures(cBET);
    for (const std::string &sz : Pictures(cTPlot))
        vszPictures.push_back(sz);
    ASSERT_EQ(vszPictures.size(), 3u);
    // The x axis's title and the legend's curve title are shown as text.
    const std::vector<const char *> vcszAxes = {"Relative Pressure", "Relative Pressure", "Thickness"};
    for (size_t i = 0; i < vszPictures.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(vszPictures[i].rfind("<svg", 0), 0u) << vszPictures[i].substr(0, 100);
        const std::string szFile = paths.Root() + "/picture.svg";
        NTest::WriteFile(szFile, vszPictures[i]);
        EXPECT_TRUE(CRunPython::Run("import xml.etree.ElementTree as ET\n"
                                    "root = ET.parse(" +
                                    NPython::StringLiteral(szFile) +
                                    ").getroot()\n"
                                    "assert root.tag == '{http://www.w3.org/2000/svg}svg', root.tag\n"
                                    "shown = ''.join(root.itertext())\n"
                                    "assert " +
                                    NPython::StringLiteral(vcszAxes[i]) +
                                    " in shown and 'Sample' in shown\n"));
    }
}
