// BET, t-plot and BJH pages as the web application receives them: page JSON that passes the page
// schema, by the library's validator and by python3-jsonschema, with the summary rows' texts and
// each graph rendered by the python3 child to an SVG that parses as XML.
#include "bjhtest.h"
#include "sorption/betreport.h"
#include "sorption/bjhreport.h"
#include "sorption/harkinsthickness.h"
#include "sorption/tplotreport.h"
#include "sorptiontest.h"
#include "tplotinput.h"

#include "base/jsonhelpers.h"
#include "report/pythonliteral.h"
#include "report/rsoptionstable.h"
#include "report/rspagedata.h"
#include "report/rstabledata.h"
#include "report/runpython.h"
#include "schemacheck.h"
#include "temppaths.h"
#include "testsupport.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

class SorptionReportJson : public SorptionTest {};

// Shared by the axes of all plots here, except for the x axis of the BJH page, which gets a setup
// of its own.
const CRSGraphAxisData::SSetup csAuto = {true, true, true, 0, 1, false};

// The label and the value template of each row of a table in the page JSON.
std::vector<std::pair<std::string, std::string>> TableRows(const rapidjson::Value &cTable) {
    // The first column holds the labels and the second the values. Only the "format" strings are
    // read, while the numbers stand apart under "values", so the expected rows do not change with
    // the results.
    std::vector<std::pair<std::string, std::string>> v;
    const rapidjson::Value &aColumns = cTable["columns"];
    const rapidjson::Value &aLabels = aColumns[0]["column_string"], &aValues = aColumns[1]["column_string"];
    // The list ends with the shorter column, so a label without a value shows up as a missing row
    // in the comparison.
    for (rapidjson::SizeType i = 0; i < aLabels.Size() && i < aValues.Size(); ++i)
        v.emplace_back(aLabels[i]["format"].GetString(), aValues[i]["format"].GetString());
    return v;
}

// The document only lends its allocator to the JSON value. The value is turned into a string
// before the document goes out of scope, so nothing returned here points into it.
std::string PageJson(const CReportPageData &cPage) {
    rapidjson::Document doc;
    return ToStdString(ToJson(doc.GetAllocator(), cPage));
}

// Platform paths whose python3 has the orv_cpp package, so that graphs render.
struct SRenderingPaths : NTest::CTempPlatformPaths {
    // A test creates this before it builds its pages and keeps it to the end, because both the
    // graphs and the checking scripts need the python3 named here.
    SRenderingPaths() {
        Change([](SPlatformPaths &r) { r.szPython3 = NTest::Python3WithOrvCpp(); });
    }
};

// Standard BJH on the desorption branch of known pores, with the Harkins and Jura curve.
std::shared_ptr<CCalcBJH> KnownPoresBJH() {
    // The input takes the address of the thickness curve, and the calculation is handed on to the
    // caller. Being static, the curve outlives both; a plain local would leave a dangling pointer.
    static const CHarkinsThickness s_cHarkins;
    std::vector<double> vdP, vdQ;
    NBJHTest::KnownPoresDesorption(vdP, vdQ);
    return std::make_shared<CCalcBJH>(NBJHTest::Input(&s_cHarkins, NBJHTest::ceStandard, vdP, vdQ));
}

const NBJH::SReportOptions csBJHOptions = {true, false, true, true, false};

// The SVG of each graph item of the page.
std::vector<std::string> Pictures(const rapidjson::Document &doc) {
    // The SVGs come back in page order. Not every item has a type, as a spacer is an empty object,
    // and RapidJSON does not allow reading a member that isn't there, hence the HasMember test
    // first.
    std::vector<std::string> v;
    for (const rapidjson::Value &cItem : doc["items"].GetArray())
        if (cItem.HasMember("item_type") && std::string(cItem["item_type"].GetString()) == "graph")
            v.emplace_back(cItem["svg"].GetString());
    return v;
}

} // namespace

TEST_F(SorptionReportJson, PagesRenderAndPassTheSchema) {
    const SRenderingPaths paths;

    // The BET example: the transform 0.0005 + 0.05 P at 0.1, 0.2 and 0.3, and one point outside.
    std::vector<double> vdPress = {0.1, 0.2, 0.3, 0.5}, vdVols;
    // Solving the transform P / (Q (1 - P)) = 0.0005 + 0.05 P for Q gives the volume: at 0.1 it is
    // 0.1 / (0.9 * 0.0055) = 20.20. The points thus lie exactly on the line, and the results can
    // be worked out by hand.
    for (double P : vdPress)
        vdVols.push_back(P / ((1 - P) * (0.0005 + 0.05 * P)));
    CCalcBET::SInput cBETInput;
    cBETInput.vdPress = CNumVector<double>(vdPress);
    cBETInput.vdVolAds = CNumVector<double>(vdVols);
    cBETInput.vfBETPointType = CNumVector<short>(std::vector<short>{6, 6, 6, 2});
    // In nm², the unit that the summary's last row shows.
    cBETInput.dCSA = 0.162;
    const auto pBET = std::make_shared<CCalcBET>(cBETInput);
    CReportPageData cBETPage("BET");
    // Each call gets the item returned by the one before it, and the first gets nullptr. This
    // chain sets the order on the page, which the checks below rely on when they index the items.
    CReportDataItemBase *pItem = NBET::AddSummaryTable(*pBET, &cBETPage, nullptr);
    pItem = NBET::AddTabularData(*pBET, &cBETPage, pItem);
    pItem = NBET::PlotReportIso({pBET}, {"Sample"}, &cBETPage, csAuto, csAuto, false, pItem);
    NBET::PlotReportBET({pBET}, {"Sample"}, &cBETPage, csAuto, csAuto, false, pItem);

    // The calculation is given the address of this curve, so the curve is declared first and is
    // destroyed last.
    const CHarkinsThickness cHarkins;
    const auto pTPlot = std::make_shared<CCalcTPlot>(NTPlotInput::OnTheLine(&cHarkins));
    CReportPageData cTPlotPage("t-Plot");
    pItem = NTPlot::ReportTabular(*pTPlot, NTPlot::ceTotalAreaFromBET, &cTPlotPage, nullptr);
    NTPlot::ReportPlot({pTPlot}, {"Sample"}, &cTPlotPage, csAuto, csAuto, false, pItem);

    const rapidjson::Document cBET = ParseJson(PageJson(cBETPage));
    // A page that failed to parse stops the test here, before its members are read.
    ASSERT_TRUE(cBET.IsObject());
    EXPECT_EQ(std::string(cBET["name"].GetString()), "BET");
    // The summary, the table of points, the isotherm plot and the BET plot.
    ASSERT_EQ(cBET["items"].Size(), 4u);
    EXPECT_EQ(TableRows(cBET["items"][0]), (std::vector<std::pair<std::string, std::string>>{
                                               {"BET surface area:", "{%0-v%} \u00B1 {%1-v%} m\u00B2/g"},
                                               {"Slope:", "{%0-v%} \u00B1 {%1-v%} {%0-u%}"},
                                               {"Y-intercept:", "{%0-v%} \u00B1 {%1-v%} {%0-u%}"},
                                               {"C:", "{%0%}"},
                                               {"Qm:", "{%0%}"},
                                               {"Correlation coefficient:", "{%0%}"},
                                               {"Molecular cross-sectional area:", "{%0-v%} nm\u00B2"}}));
    // From the line, Qm = 1 / (0.0005 + 0.05) = 19.802 cm³/g. Over 22414 cm³ per mole, times
    // Avogadro's number and 0.162 nm² per molecule, this gives 86.19 m²/g.
    EXPECT_NEAR(cBET["items"][0]["columns"][1]["column_string"][0]["values"][0]["value"].GetDouble(),
                86.18966832, 1e-8);

    const rapidjson::Document cTPlot = ParseJson(PageJson(cTPlotPage));
    ASSERT_TRUE(cTPlot.IsObject());
    // Summary, curve block, point table, spacer and plot; the spacer's text item is an empty object.
    ASSERT_EQ(cTPlot["items"].Size(), 5u);
    EXPECT_TRUE(cTPlot["items"][3].IsObject() && cTPlot["items"][3].ObjectEmpty());
    // The result lists the faults found, so an empty string means that both pages passed;
    // comparing with it puts the faults into the test's output.
    EXPECT_EQ(NTest::SchemaFaults(NReportPageData::JsonSchema(), {PageJson(cBETPage), PageJson(cTPlotPage)}),
              "");
    // The "(BET)" in the total surface area row goes with ceTotalAreaFromBET, passed to
    // ReportTabular above. The last row has no placeholder, as it names the thickness equation
    // itself.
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

    // The two pictures of the BET page come first and the t-plot's last. The axis titles below are
    // listed in the same order and matched by index.
    std::vector<std::string> vszPictures = Pictures(cBET);
    for (const std::string &sz : Pictures(cTPlot))
        vszPictures.push_back(sz);
    ASSERT_EQ(vszPictures.size(), 3u);
    // The x axis's title and the legend's curve title are shown as text.
    const std::vector<const char *> vcszAxes = {"Relative Pressure", "Relative Pressure", "Thickness"};
    for (size_t i = 0; i < vszPictures.size(); ++i) {
        SCOPED_TRACE(i);
        // rfind with position 0 can match only at the start, so this asks whether the text begins
        // with "<svg". On a failure the first 100 characters show what came instead.
        ASSERT_EQ(vszPictures[i].rfind("<svg", 0), 0u) << vszPictures[i].substr(0, 100);
        const std::string szFile = paths.Root() + "/picture.svg";
        NTest::WriteFile(szFile, vszPictures[i]);
        // The script's own asserts decide the result. ElementTree puts the namespace in braces
        // before the tag, so the root is also checked to be in the SVG namespace. The text nodes
        // are joined, so a title drawn as outlines would not be found. StringLiteral quotes the
        // path and the title for use inside Python code.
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

// A BJH page: header, summary, data table and graph pass the page schema; the table's numbers are
// the calculation's columns, shown in the display units selected; the graph renders.
TEST_F(SorptionReportJson, BJHPage) {
    const SRenderingPaths paths;
    // Selected before the page is built, so that the summary's template reads "nm" and the
    // diameters are shown in nanometres, while the column numbers stay in internal units.
    UnitSelSmallLength()->SetCurrentChoice(ceOrvUnitNanometers);

    const auto pCalc = KnownPoresBJH();
    ASSERT_TRUE(pCalc->OK());
    const NBJH::SReportOptions &o = csBJHOptions;
    const std::vector<EBJHColumn> veCols = {ceBJHColDiameterInterval, ceBJHColAverageDiameter,
                                            ceBJHColCumulativePoreVolume, ceBJHColPoredVdlogD};
    NBJH::SPlotOptions po = {NBJH::ceBJHOverlayPoredVdlogD,
                             NBJH::ceBJHOverlayCumulativePoreVolume,
                             csAuto,
                             csAuto,
                             20,
                             300,
                             true,
                             true};
    po.sXAxisSetup = NBJH::SetupAxisFromUI(false, false, 500, 10);
    CReportPageData cPage("BJH");
    CReportDataItemBase *pItem = NBJH::AddTableHeader(*pCalc, CStr("BJH Desorption"), &cPage, nullptr);
    pItem = NBJH::AddSummaryTable(*pCalc, &cPage, pItem);
    // Kept in a variable of its own because it is needed twice: the graph is placed after it, and
    // the shown text of its cells is read from it further down.
    CReportDataItemBase *pTable = NBJH::AddTable(*pCalc, o, veCols, &cPage, pItem);
    NBJH::AddGraph(o, po, {pCalc}, {"Sample"}, {}, {}, &cPage, pTable);

    const rapidjson::Document doc = ParseJson(PageJson(cPage));
    ASSERT_TRUE(doc.IsObject());
    // Header, summary, table and graph, in the order added; the summary is therefore item 1 and
    // the table item 2.
    ASSERT_EQ(doc["items"].Size(), 4u);
    EXPECT_EQ(NTest::SchemaFaults(NReportPageData::JsonSchema(), {PageJson(cPage)}), "");
    EXPECT_EQ(TableRows(doc["items"][1]), (std::vector<std::pair<std::string, std::string>>{
                                              {"Diameter range:", "{%0-v%} to {%1-v%} {%0-u%}"},
                                              {"Adsorbate property factor:", "{%0-v%} nm"},
                                              {"Density conversion factor:", "{%0%}"},
                                              {"Fraction of pores open at both ends:", "{%0%}"}}));

    // Each number column holds the calculation's column, and each shown cell is that value in the
    // display unit (nanometres for the diameters) to the cell's last decimal.
    const rapidjson::Value &aColumns = doc["items"][2]["columns"];
    ASSERT_EQ(aColumns.Size(), veCols.size());
    const auto *pTableData = dynamic_cast<const CReportTableData *>(pTable);
    ASSERT_TRUE(pTableData);
    // Column 0 is missing here because it holds interval texts, not numbers. The average diameter
    // needs the factor 0.1 from ångström to nanometres, and the two volume columns are shown in
    // their internal unit.
    const struct {
        size_t uiCol;
        double dDisplayPerInternal;
    } acNumbers[] = {{1, 0.1}, {2, 1}, {3, 1}};
    for (const auto &c : acNumbers) {
        SCOPED_TRACE(c.uiCol);
        const CNumVector<double> vd = pCalc->GetColumnData(veCols[c.uiCol], true, true, false);
        const rapidjson::Value &aNumbers = aColumns[c.uiCol]["column_number"];
        ASSERT_EQ(aNumbers.Size(), vd.size());
        const auto pColumn = pTableData->GetIndexedColumnInfo(c.uiCol);
        for (rapidjson::SizeType r = 0; r < aNumbers.Size(); ++r) {
            // The JSON must hold the calculated number itself, with no rounding or unit change,
            // hence the exact comparison.
            EXPECT_EQ(aNumbers[r].GetDouble(), vd[r]) << r;
            const std::string szCell(pColumn->GetItemString(r));
            // The allowed error follows from the digits shown. A cell "12.3" has its point at 2
            // and a length of 4, so one decimal and a tolerance of 0.05. For "1.234e-03" the
            // decimals are counted up to the "e", which gives 3, and the exponent scales the
            // tolerance to 0.5e-3 * 1e-3.
            const size_t uiPoint = szCell.find_first_of(".eE");
            const size_t uiExp = szCell.find_first_of("eE");
            const size_t uiDecimals =
                uiExp != std::string::npos ? uiExp - uiPoint - 1 : szCell.size() - uiPoint - 1;
            const double dShown = std::stod(szCell), dDisplay = vd[r] * c.dDisplayPerInternal;
            const double dScale =
                uiExp != std::string::npos ? std::pow(10, std::stoi(szCell.substr(uiExp + 1))) : 1;
            // Half a unit of the last decimal is the most that rounding can take away. The factor
            // just above 1 leaves room for floating-point error when a value falls right on the
            // half.
            EXPECT_LE(std::fabs(dShown - dDisplay),
                      0.5 * std::pow(10, -static_cast<int>(uiDecimals)) * dScale * 1.000001)
                << r << " " << szCell;
        }
    }
    // One text for each reported interval, so this column is as long as the calculation says.
    EXPECT_EQ(aColumns[0]["column_string"].Size(), pCalc->GetNumReportedIntervals());

    const std::vector<std::string> vszPictures = Pictures(doc);
    ASSERT_EQ(vszPictures.size(), 1u);
    ASSERT_EQ(vszPictures[0].rfind("<svg", 0), 0u) << vszPictures[0].substr(0, 100);
    const std::string szFile = paths.Root() + "/bjh.svg";
    NTest::WriteFile(szFile, vszPictures[0]);
    // The titles of both axes must be present as text; on a failure the script reports all the
    // text it found.
    EXPECT_TRUE(CRunPython::Run("import xml.etree.ElementTree as ET\n"
                                "root = ET.parse(" +
                                NPython::StringLiteral(szFile) +
                                ").getroot()\n"
                                "assert root.tag == '{http://www.w3.org/2000/svg}svg', root.tag\n"
                                "shown = ''.join(root.itertext())\n"
                                "assert 'Pore Diameter' in shown and 'Pore Volume' in shown, shown\n"));
}

// Samples overlaid on a BJH graph are named by the user: the legend shows each name as it was
// given, "$" signs and a leading "_" included.
TEST_F(SorptionReportJson, BJHOverlaidSamplesKeepTheirNames) {
    const SRenderingPaths paths;
    // One calculation serves for all three samples. The curves are the same, and only the names in
    // the legend tell them apart.
    const auto pCalc = KnownPoresBJH();
    ASSERT_TRUE(pCalc->OK());
    const NBJH::SPlotOptions po = {
        NBJH::ceBJHOverlayPoredVdlogD, NBJH::ceBJHOverlaySamples, csAuto, csAuto, 20, 300, true, true};
    // The first calculation's curve is titled by the plot; the overlaid ones by their names.
    const std::vector<std::string> vszNames = {"First", "Lot $5 and $6", "_batch 7"};
    CReportPageData cPage("BJH");
    NBJH::AddGraph(csBJHOptions, po, {pCalc, pCalc, pCalc},
                   {CStr(vszNames[0]), CStr(vszNames[1]), CStr(vszNames[2])}, {}, {}, &cPage, nullptr);
    // The page is turned into JSON once, and the schema check and the picture both use that
    // string.
    const std::string szPage = PageJson(cPage);
    EXPECT_EQ(NTest::SchemaFaults(NReportPageData::JsonSchema(), {szPage}), "");
    const std::vector<std::string> vszPictures = Pictures(ParseJson(szPage));
    ASSERT_EQ(vszPictures.size(), 1u);
    ASSERT_EQ(vszPictures[0].rfind("<svg", 0), 0u) << vszPictures[0].substr(0, 100);
    const std::string szFile = paths.Root() + "/bjh.svg";
    NTest::WriteFile(szFile, vszPictures[0]);
    // The text of each SVG text element is joined on its own, and "in texts" looks for a whole
    // entry of that list. A name must thus appear complete and by itself, not as part of a longer
    // text, so a lost "$" or "_" fails. The first name isn't looked for, since the plot gives that
    // curve its own title.
    EXPECT_TRUE(CRunPython::Run(
        "import xml.etree.ElementTree as ET\n"
        "root = ET.parse(" +
        NPython::StringLiteral(szFile) +
        ").getroot()\n"
        "texts = [''.join(t.itertext()) for t in root.iter('{http://www.w3.org/2000/svg}text')]\n"
        "assert " +
        NPython::StringLiteral(vszNames[1]) + " in texts and " + NPython::StringLiteral(vszNames[2]) +
        " in texts, texts\n"));
}
