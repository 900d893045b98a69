// Report pages and models: the item factories and the header link, item order, the page and model
// JSON with their schemas, the archive forms (exact bytes, round trips, items that reading skips,
// faulty archives) and the header helper.
#include "base/dataarchive.h"
#include "base/formatter.h"
#include "base/jsonhelpers.h"
#include "base/unitcatalogue.h"
#include "base/unitscontext.h"
#include "base/unitselection.h"
#include "basestringtable.h"
#include "bytes.h"
#include "itemrecord.h"
#include "renderpaths.h"
#include "report/rsgraphdata.h"
#include "report/rsgraphsvg.h"
#include "report/rsheaderdata.h"
#include "report/rsheaderhelper.h"
#include "report/rsimagedata.h"
#include "report/rspagedata.h"
#include "report/rsreportmodel.h"
#include "report/rstabledata.h"
#include "report/rstextdata.h"
#include "reportjson.h"
#include "schemacheck.h"
#include "serialized.h"

#include <gtest/gtest.h>
#include <limits>
#include <sstream>

namespace {

using C = CReportDataItemBase;

// The base string table for each test.
using ReportPage = BaseStringTableTest;
using ReportPageJson = ReportPage;
using ReportPageArchive = ReportPage;
using ReportModel = ReportPage;
using ReportModelArchive = ReportPage;
using ReportHeaderHelper = ReportPage;

struct CPageView : TUpdateViewBase<CReportPageData> {
    void OnBaseChanged(unsigned int uiFlag) override { vuiFlags.push_back(uiFlag); }
    std::vector<unsigned int> vuiFlags;
};

// The record of a text or image item: version, then the item base record with the given layout
// (vertical type, top item index, its spacing, bottom item index; nothing horizontal).
std::string PlainRecord(const SRect &r, uint16_t uiVert = 4, uint32_t uiTop = 0xFFFFFFFF,
                        int32_t iTopSpacing = 0, uint32_t uiBottom = 0xFFFFFFFF) {
    return Bytes({1, 1, 1}) + I32(r.left) + I32(r.top) + I32(r.right) + I32(r.bottom) + U16(4) + U16(uiVert) +
           U16(1) + U16(1) + U16(0) + I32(iTopSpacing) + I32(0) + I32(0) + I32(0) + U32(uiTop) +
           U32(uiBottom) + U32(0xFFFFFFFF) + U32(0xFFFFFFFF);
}

std::vector<CReportDataItemBase *> Items(CReportPageData &rPage) {
    return std::vector<CReportDataItemBase *>(rPage.begin(), rPage.end());
}

// The kinds of the items, in page order.
std::string Kinds(const CReportPageData &cPage) {
    std::string sz;
    for (const CReportDataItemBase *p : cPage) {
        if (dynamic_cast<const CReportHeaderData *>(p))
            sz += "H";
        else if (dynamic_cast<const CReportTableData *>(p))
            sz += "T";
        else if (dynamic_cast<const CReportTextData *>(p))
            sz += "X";
        else if (dynamic_cast<const CReportGraphData *>(p))
            sz += "G";
        else if (dynamic_cast<const CReportImageData *>(p))
            sz += "I";
    }
    return sz;
}

// A table of one text column "Gas" holding "He".
CReportTableData *AddGasTable(CReportPageData &rPage) {
    CReportTableData *pTable = rPage.AddTableData();
    PCDataSetColumn pData = CDataSetColumn::Create();
    pData->AppendItem(CStr("He"));
    pTable->AddColumn(CStr("Gas"), pData);
    pTable->SetTitle(CStr("Analysis"));
    return pTable;
}

// The JSON of that table.
const char *const cszGasTableJson =
    "{\"item_type\":\"table\",\"is_key_value\":false,\"show_title\":true,\"show_header\":true,"
    "\"title\":{\"format\":\"Analysis\",\"values\":[]},\"columns\":[{\"align\":\"left\",\"is_visible\":true,"
    "\"is_sizeable\":true,\"width\":100,\"header\":{\"format\":\"Gas\",\"values\":[]},\"units\":[\"\"],"
    "\"format\":{\"width\":5,\"precision\":2,\"style\":\"fixed\"},"
    "\"column_string\":[{\"format\":\"He\",\"values\":[]}]}]}";

// The JSON of a simple header of one column holding "Sample".
const char *const cszSampleHeaderJson =
    "{\"item_type\":\"header\",\"items\":[{\"item_type\":\"table\",\"is_key_value\":false,\"show_title\":"
    "false,"
    "\"show_header\":false,\"title\":{\"format\":\"\",\"values\":[]},\"columns\":[{\"align\":\"left\","
    "\"is_visible\":true,\"is_sizeable\":true,\"width\":700,\"header\":{\"format\":\"\",\"values\":[]},"
    "\"units\":[\"\"],\"format\":{\"width\":5,\"precision\":2,\"style\":\"fixed\"},"
    "\"column_string\":[{\"format\":\"Sample\",\"values\":[]}]}]}]}";

} // namespace

TEST_F(ReportPage, NewPage) {
    CReportPageData cPage("Results");
    EXPECT_EQ(std::string(cPage.GetName()), "Results");
    EXPECT_TRUE(cPage.empty());
    EXPECT_EQ(cPage.begin(), cPage.end());
    EXPECT_EQ(cPage.GetReportHeaderData(), nullptr);
    EXPECT_FALSE(cPage.IsDataTruncated());
    cPage.SetDataTruncatedFlag();
    EXPECT_TRUE(cPage.IsDataTruncated());
}

// Each factory appends its item and tells the page views once; the header factories move the
// header link to the newest header.
TEST_F(ReportPage, FactoriesAppendAndTellTheViews) {
    CReportPageData cPage("P");
    CPageView cView;
    cView.LinkToBase(&cPage);

    CReportTextData *pText = cPage.AddTextData();
    CReportTableData *pTable = cPage.AddTableData();
    CReportHeaderData *pFull = cPage.AddHeaderData();
    EXPECT_EQ(cPage.GetReportHeaderData(), pFull);
    CReportGraphData *pGraph = cPage.AddGraphData(nullptr, 75, 775);
    CReportImageData *pImage = cPage.AddImageData();
    CReportHeaderData *pSimple = cPage.AddHeaderData(3);

    EXPECT_EQ(Items(cPage),
              (std::vector<CReportDataItemBase *>{pText, pTable, pFull, pGraph, pImage, pSimple}));
    EXPECT_EQ(Kinds(cPage), "XTHGIH");
    EXPECT_EQ(cPage.GetReportHeaderData(), pSimple);
    EXPECT_FALSE(pFull->IsSimple());
    ASSERT_TRUE(pSimple->IsSimple());
    EXPECT_EQ(pSimple->GetTopTableItem()->GetColumnCount(), 3u);
    EXPECT_TRUE(pText->GetTextData().IsEmpty());
    EXPECT_EQ(pTable->GetColumnCount(), 0u);
    EXPECT_TRUE(pImage->GetFilename().IsEmpty());
    EXPECT_EQ(cView.vuiFlags, std::vector<unsigned int>(6, C::ceGeneric));

    // While frozen the news waits; clearing tells nobody.
    cPage.FreezeViewUpdate();
    cPage.AddTextData();
    EXPECT_EQ(cView.vuiFlags.size(), 6u);
    cPage.RestoreViewUpdate();
    EXPECT_EQ(cView.vuiFlags.size(), 7u);
    cPage.clear();
    EXPECT_TRUE(cPage.empty());
    EXPECT_EQ(cPage.GetReportHeaderData(), nullptr);
    EXPECT_EQ(cView.vuiFlags.size(), 7u);
}

TEST_F(ReportPage, ViewsOutliveTheirPage) {
    CPageView cView;
    {
        CReportPageData cPage("P");
        cView.LinkToBase(&cPage);
        cPage.AddHeaderData(2);
    }
    EXPECT_EQ(cView.GetLinkToBase(), nullptr);
    EXPECT_EQ(cView.vuiFlags.size(), 1u);
}

TEST_F(ReportPage, GraphPlacement) {
    CReportPageData cPage("P");
    CReportGraphData *pAlone = cPage.AddGraphData(nullptr, 75, 775);
    EXPECT_EQ(pAlone->GetFrameRect(), SRect(75, 0, 775, 650));
    EXPECT_TRUE(pAlone->IsLayoutAbsolute());

    CReportTextData *pText = cPage.AddTextData();
    CReportGraphData *pBelow = cPage.AddGraphData(pText, 10, 20);
    EXPECT_EQ(pBelow->GetFrameRect(), SRect(10, 0, 20, 650));
    EXPECT_EQ(pBelow->GetTopItem(), pText);
    EXPECT_EQ(pBelow->GetTopItemSpacing(), 6);
    EXPECT_EQ(pText->GetRelativeItem(C::ceLayoutBottom), pBelow);

    // The previous item keeps the first item laid below it.
    CReportGraphData *pSecond = cPage.AddGraphData(pText, 10, 20);
    EXPECT_EQ(pSecond->GetTopItem(), pText);
    EXPECT_EQ(pText->GetRelativeItem(C::ceLayoutBottom), pBelow);
}

// Headers first, then by top edge; equal tops keep their order.
TEST_F(ReportPage, OrderItems) {
    CReportPageData cPage("P");
    CReportTextData *pText = cPage.AddTextData();
    pText->SetFrameRect(SRect(0, 100, 10, 110), false);
    CReportHeaderData *pHeader = cPage.AddHeaderData(1);
    pHeader->SetFramePos(75, 500, false);
    CReportGraphData *pGraph = cPage.AddGraphData(nullptr, 0, 10);
    pGraph->SetFramePos(0, 100, false);
    CReportTableData *pTable = cPage.AddTableData();
    pTable->SetFrameRect(SRect(0, 50, 10, 60), false);
    CReportImageData *pImage = cPage.AddImageData();
    pImage->SetFrameRect(SRect(0, 100, 10, 110), false);
    CReportHeaderData *pTopHeader = cPage.AddHeaderData(1);
    pTopHeader->SetFramePos(75, -5, false);

    const CReportPageData &cConstPage = cPage;
    cConstPage.OrderItems();
    EXPECT_EQ(Items(cPage),
              (std::vector<CReportDataItemBase *>{pTopHeader, pHeader, pTable, pText, pGraph, pImage}));
    EXPECT_EQ(cPage.GetReportHeaderData(), pTopHeader);
    EXPECT_EQ(pText->GetFrameRect(), SRect(0, 100, 10, 110));
}

TEST_F(ReportPageJson, ExactJson) {
    CReportPageData cEmpty("Empty");
    EXPECT_EQ(Json(cEmpty), "{\"name\":\"Empty\",\"items\":[]}");

    // Texts and images show as empty objects; the list is not sorted.
    CReportPageData cPage("P");
    cPage.AddTextData()->SetTextData(CStr("words"));
    cPage.AddImageData()->SetFile("logo.emf");
    EXPECT_EQ(Json(cPage), "{\"name\":\"P\",\"items\":[{},{}]}");

    CReportPageData cMixed("Report \"1\"");
    AddGasTable(cMixed)->SetFramePos(0, 300, false);
    cMixed.AddHeaderData(1)->SetSimpleItem(0, "Sample");
    cMixed.AddTextData();
    EXPECT_EQ(Json(cMixed), std::string("{\"name\":\"Report \\\"1\\\"\",\"items\":[") + cszGasTableJson +
                                "," + cszSampleHeaderJson + ",{}]}");
}

TEST_F(ReportPageJson, ModelJson) {
    CReportModel cModel("Title");
    EXPECT_EQ(cModel.AsJson(), "{\"title\":\"Title\",\"pages\":[]}");
    AddGasTable(*cModel.AddPage("A"));
    cModel.AddPage("B")->AddTextData();
    EXPECT_EQ(cModel.AsJson(), std::string("{\"title\":\"Title\",\"pages\":[{\"name\":\"A\",\"items\":[") +
                                   cszGasTableJson + "]},{\"name\":\"B\",\"items\":[{}]}]}");
    rapidjson::Document doc;
    EXPECT_EQ(ToStdString(ToJson(doc.GetAllocator(), cModel)), cModel.AsJson());
}

TEST_F(ReportPageJson, Schemas) {
    const std::string cszPageHead =
        "{\"type\": \"object\",\"properties\": {    \"name\": {\"type\": \"string\"},   "
        " \"items\": {        \"type\": \"array\",        \"items\": ";
    const std::string cszPageTail =
        "        }    },\"additionalProperties\": false,\"required\":[\"name\", \"items\"]}";
    const std::string cszModelHead =
        "{\"type\": \"object\",\"properties\": {    \"title\": {\"type\": "
        "\"string\"},    \"pages\": {        \"type\": \"array\",        \"items\": ";
    const std::string cszModelTail =
        "        }    },\"additionalProperties\": false,\"required\":[\"title\", \"pages\"]}";
    ASSERT_EQ(cszPageHead.size(), 119u);
    ASSERT_EQ(cszPageTail.size(), 74u);
    ASSERT_EQ(cszModelHead.size(), 120u);
    ASSERT_EQ(cszModelTail.size(), 75u);

    const std::string cszItems = "{ \"anyOf\": [" + NReportTableData::JsonSchema() + ", " +
                                 NReportGraphData::JsonSchema() + ", " + NReportHeaderData::JsonSchema() +
                                 ", {\"type\": \"object\", \"maxProperties\": 0}] }";
    // A root schema names its draft; an embedded one does not.
    const std::string cszDraft = "\"$schema\": \"http://json-schema.org/draft-07/schema#\",";
    EXPECT_EQ(NReportPageData::EmbeddedJsonSchema(), cszPageHead + cszItems + cszPageTail);
    const std::string cszPageSchema = NReportPageData::JsonSchema();
    EXPECT_EQ(cszPageSchema, "{" + cszDraft + (cszPageHead + cszItems + cszPageTail).substr(1));
    const std::string cszModelSchema = NReportModel::JsonSchema();
    EXPECT_EQ(cszModelSchema,
              "{" + cszDraft + cszModelHead.substr(1) + NReportPageData::EmbeddedJsonSchema() + cszModelTail);
    EXPECT_EQ(cszModelSchema.find('\n'), std::string::npos);
    ASSERT_TRUE(IsJsonValid(cszPageSchema));
    ASSERT_TRUE(IsJsonValid(cszModelSchema));

    CReportPageData cPage("P");
    AddGasTable(cPage);
    cPage.AddHeaderData(1)->SetSimpleItem(0, "Sample");
    CReportPageData cText("T");
    cText.AddTextData();
    struct SCase {
        const char *cszName;
        std::string szJson;
        bool fValid;
    };
    const SCase acCases[] = {
        {"table and simple header", Json(cPage), true},
        {"no items", "{\"name\":\"P\",\"items\":[]}", true},
        // Text and image items are written as empty objects; the page must pass its own schema.
        {"text item", Json(cText), true},
        {"item of no known form", "{\"name\":\"P\",\"items\":[{\"text\":\"x\"}]}", false},
        {"name missing", "{\"items\":[]}", false},
        {"items missing", "{\"name\":\"P\"}", false},
        {"unknown key", "{\"name\":\"P\",\"items\":[],\"extra\":0}", false},
        {"name not a text", "{\"name\":1,\"items\":[]}", false},
    };
    for (const SCase &c : acCases) {
        SCOPED_TRACE(c.cszName);
        EXPECT_EQ(IsJsonValid(ParseJson(c.szJson), cszPageSchema), c.fValid) << c.szJson;
    }

    CReportModel cModel("M");
    AddGasTable(*cModel.AddPage("A"));
    EXPECT_TRUE(IsJsonValid(ParseJson(cModel.AsJson()), cszModelSchema));
    EXPECT_TRUE(IsJsonValid(ParseJson("{\"title\":\"M\",\"pages\":[]}"), cszModelSchema));
    EXPECT_FALSE(IsJsonValid(ParseJson("{\"title\":\"M\",\"pages\":[{\"items\":[]}]}"), cszModelSchema));
    EXPECT_FALSE(IsJsonValid(ParseJson("{\"pages\":[]}"), cszModelSchema));
}

// A graph item is its picture, rendered at each call by the python3 child; a page of graphs,
// tables and simple headers, and its model, pass their schemas. When the rendering fails the
// graph's picture is empty.
TEST_F(ReportPageJson, GraphItems) {
    CReportModel cModel("M");
    const std::shared_ptr<CReportPageData> pPage = cModel.AddPage("P");
    CReportGraphData *pGraph = pPage->AddGraphData(nullptr, 75, 775);
    pGraph->AddAxis(CRSGraphAxisData::ceBottom, 1, CStr("Cycle"));
    pGraph->AddAxis(CRSGraphAxisData::ceLeft, 2, CStr("Volume"));
    CRSGraphCurveData *pCurve = pGraph->AddCurve(CStr("Runs"), 1, 2, 0);
    pCurve->AppendData(1, 0.5);
    pCurve->AppendData(2, 0.75);
    AddGasTable(*pPage);
    pPage->AddHeaderData(1)->SetSimpleItem(0, "Sample");

    {
        CRenderPaths paths;
        const rapidjson::Document doc = ParseJson(Json(*pPage));
        ASSERT_TRUE(doc.IsObject());
        const rapidjson::Value &aItems = doc["items"];
        ASSERT_EQ(aItems.Size(), 3u);
        const rapidjson::Value &cGraph = aItems[0];
        ASSERT_EQ(cGraph.MemberCount(), 2u);
        EXPECT_EQ(std::string(cGraph.MemberBegin()->name.GetString()), "item_type");
        EXPECT_EQ(std::string(cGraph["item_type"].GetString()), "graph");
        const std::string cszSvg = cGraph["svg"].GetString();
        EXPECT_EQ(cszSvg.rfind("<svg", 0), 0u) << cszSvg.substr(0, 100);
        EXPECT_NE(cszSvg.find("Volume"), std::string::npos);
        EXPECT_EQ(ToStdString(aItems[1]), cszGasTableJson);
        EXPECT_EQ(ToStdString(aItems[2]), cszSampleHeaderJson);
        EXPECT_TRUE(IsJsonValid(doc, NReportPageData::JsonSchema()));
        EXPECT_TRUE(IsJsonValid(ParseJson(cModel.AsJson()), NReportModel::JsonSchema()));
    }

    // A python3 without the module the program imports: the program fails.
    CRenderPaths paths(NTest::Python3());
    const std::string cszPage =
        std::string("{\"name\":\"P\",\"items\":[{\"item_type\":\"graph\",\"svg\":\"\"},") + cszGasTableJson +
        "," + cszSampleHeaderJson + "]}";
    EXPECT_EQ(Json(*pPage), cszPage);
    EXPECT_EQ(cModel.AsJson(), "{\"title\":\"M\",\"pages\":[" + cszPage + "]}");
    EXPECT_TRUE(IsJsonValid(ParseJson(cszPage), NReportPageData::JsonSchema()));
}

// Every form of page that the library writes passes the page schema, and the model of them the
// model schema, by the library's validator and by python3-jsonschema under the schema's draft:
// texts, images, tables of texts and of numbers (a NaN among them) with an inverter and a units
// context, simple and full headers with every part filled, a rendered graph and one whose
// rendering failed, and texts that are not UTF-8. A graph item of another type or with a picture
// that is no text is refused by both.
TEST_F(ReportPageJson, EveryFormOfPagePassesItsSchema) {
    CReportModel cModel("M");
    cModel.AddPage("Empty");
    CReportPageData &rTexts = *cModel.AddPage("Texts and images");
    rTexts.AddTextData()->SetTextData(CStr("words"));
    rTexts.AddImageData()->SetFile("logo.emf");

    CReportPageData &rTables = *cModel.AddPage("Tables \xff");
    AddGasTable(rTables)->SetTitle(CStr("caf\xe9"));
    CReportTableData *pNumbers = rTables.AddTableData();
    const TFormatter<double> cMass(0, 1000, 0, CNumericFormat(7, 2, CNumericFormat::ceFixed),
                                   CNumericFormat(0, 2, CNumericFormat::ceFixed), fcn_UT_Mass());
    pNumbers->SetTitle(CUnitsStr("Results {%0%}", {TFormattedNumeric<double>(cMass, 2.5)}));
    PCDataSetColumn pValues = CDataSetColumn::Create();
    pValues->FillData(std::vector<double>{1.5, std::numeric_limits<double>::quiet_NaN(), -2});
    auto pColumn = pNumbers->AddColumn(CStr("Mass"), pValues);
    pColumn->SetFormat(cMass);
    pColumn->SetInverter(CUnitSelection::Create("TestPageSchemaInvert", {{0, 0}, {1, 0}}), 1, 10);
    pNumbers->SetUnitsContext(CUnitsContext::Create("weighing", {}, {}));
    pNumbers->ShowHeader(false);

    CReportPageData &rSimple = *cModel.AddPage("Simple header");
    CReportHeaderData *pSimple = rSimple.AddHeaderData(2);
    pSimple->SetSimpleItem(0, CStr("Sample"));
    pSimple->SetSimpleItem(1, CStr("2.5 g \xc3"));

    CReportPageData &rFull = *cModel.AddPage("Full header");
    CReportHeaderData *pFull = rFull.AddHeaderData();
    pFull->SetReportingAppName(CStr("Densora"));
    pFull->SetAnalysisAppInfo(CStr("Analysis"), CStr("123"), 1, 2, CStr("M1"));
    pFull->SetPrintPageNumber(1, 2);
    pFull->SetSample(CStr("Sample:"), CStr("Quartz"));
    pFull->SetOperator(CStr("Operator:"), CStr("Ana"));
    pFull->SetFile(CStr("run.dat"), CStr(""));
    pFull->SetHeaderItem(CStr("Gas:"), CStr("Helium"));
    pFull->SetHeaderItem(CStr("Cycles:"), CStr("10"));
    pFull->SetHeaderItem(CStr("Cup:"), CStr("Small"));
    pFull->SetNote(CStr("A note"));
    pFull->SetComment(CStr("A comment"));
    pFull->SetPrepTableColumns(2);
    pFull->AddPrepTableData(0, CStr("Degas"));
    pFull->AddPrepTableData(1, CStr("2 h"));
    AddGasTable(rFull);

    CReportPageData &rGraph = *cModel.AddPage("Graph");
    rGraph.AddHeaderData(1)->SetSimpleItem(0, CStr("Sample"));
    CReportGraphData *pGraph = rGraph.AddGraphData(nullptr, 75, 775);
    pGraph->AddAxis(CRSGraphAxisData::ceBottom, 1, CStr("Cycle"));
    pGraph->AddAxis(CRSGraphAxisData::ceLeft, 2, CStr("Volume \xe9"));
    CRSGraphCurveData *pCurve = pGraph->AddCurve(CStr("Runs"), 1, 2, 0);
    pCurve->AppendData(1, 0.5);
    pCurve->AppendData(2, 0.75);

    std::vector<std::string> vszPages;
    std::string szModel;
    {
        CRenderPaths paths;
        for (const CReportPageData *pPage : cModel)
            vszPages.push_back(Json(*pPage));
        szModel = cModel.AsJson();
    }
    ASSERT_NE(vszPages.back().find("\"svg\":\"<svg"), std::string::npos) << vszPages.back().substr(0, 200);
    CRenderPaths paths(NTest::Python3()); // without the module the program imports: no picture
    vszPages.push_back(Json(rGraph));
    ASSERT_NE(vszPages.back().find("\"svg\":\"\""), std::string::npos);
    EXPECT_EQ(NTest::SchemaFaults(NReportPageData::JsonSchema(), vszPages), "");
    EXPECT_EQ(NTest::SchemaFaults(NReportModel::JsonSchema(), {szModel}), "");

    for (const char *cszItem :
         {"{\"item_type\":\"bogus\",\"svg\":\"\"}", "{\"item_type\":\"graph\",\"svg\":3}"}) {
        SCOPED_TRACE(cszItem);
        const std::string szFaults = NTest::SchemaFaults(
            NReportPageData::JsonSchema(), {"{\"name\":\"P\",\"items\":[" + std::string(cszItem) + "]}"});
        EXPECT_NE(szFaults.find("library: document 0 refused:"), std::string::npos) << szFaults;
        EXPECT_NE(szFaults.find("python3-jsonschema:"), std::string::npos) << szFaults;
    }
}

// Version, name, count, all codes, then the records in list order and the flag. Links are stored
// as positions in the whole list.
TEST_F(ReportPageArchive, ByteLayout) {
    CReportPageData cPage("P");
    CReportHeaderData *pHeader = cPage.AddHeaderData(0);
    CReportTableData *pTable = AddGasTable(cPage);
    pTable->SetFrameRect(SRect(75, 30, 775, 80), false);
    CReportGraphData *pGraph = cPage.AddGraphData(nullptr, 75, 775);
    CReportTextData *pText = cPage.AddTextData();
    pText->SetFrameRect(SRect(1, 2, 3, 4), false);
    pText->SetLayoutBottom(pTable, 12);
    CReportImageData *pImage = cPage.AddImageData();
    cPage.SetDataTruncatedFlag();

    // The table's own record names the text as its bottom item (position 3): the four link slots
    // (top, bottom, right, left) follow the version byte and 44 bytes of the item base record.
    const std::string cszTableRecord = ItemRecord(*pTable);
    const std::string cszTableLinked = cszTableRecord.substr(0, 1 + 44) + U32(0xFFFFFFFF) + U32(3) +
                                       U32(0xFFFFFFFF) + U32(0xFFFFFFFF) + cszTableRecord.substr(1 + 60);
    EXPECT_EQ(Archived(cPage), Bytes({1}) + StoredText("P") + U32(5) + U16(1) + U16(2) + U16(0) + U16(3) +
                                   U16(0) + ItemRecord(*pHeader) + cszTableLinked + ItemRecord(*pGraph) +
                                   PlainRecord(SRect(1, 2, 3, 4), C::ceLayoutBottom, 1, 12) +
                                   ItemRecord(*pImage) + U16(1));
    EXPECT_EQ(ItemRecord(*pGraph), PlainRecord(SRect(75, 0, 775, 650)));
    EXPECT_EQ(ItemRecord(*pImage), PlainRecord(SRect()));

    CReportPageData cEmpty("");
    EXPECT_EQ(Archived(cEmpty), Bytes({1}) + StoredText("") + U32(0) + U16(0));
}

// Header, table and text items come back with their codes, frames and links; the page as read
// writes the same bytes again.
TEST_F(ReportPageArchive, RoundTrip) {
    CReportPageData cSource("Results");
    CReportHeaderData *pFirst = cSource.AddHeaderData(2);
    pFirst->SetSimpleItem(1, "Quartz");
    CReportTableData *pTable = AddGasTable(cSource);
    pTable->SetLayoutBottom(pFirst, 8);
    CReportTextData *pText = cSource.AddTextData();
    pText->SetTextData(CStr("lost"));
    pText->SetFrameRect(SRect(75, 0, 775, 20), false);
    pText->SetLayoutBottom(pTable, 12);
    CReportHeaderData *pFull = cSource.AddHeaderData();
    pFull->SetReportingAppName("Reporter");
    cSource.SetDataTruncatedFlag();
    const std::string cszBytes = Archived(cSource);

    CReportPageData cRead("Old");
    cRead.AddGraphData(nullptr, 0, 1);
    CPageView cView;
    cView.LinkToBase(&cRead);
    ASSERT_TRUE(ReadArchived(cRead, cszBytes));
    EXPECT_TRUE(cView.vuiFlags.empty());
    EXPECT_EQ(std::string(cRead.GetName()), "Results");
    EXPECT_EQ(Kinds(cRead), "HTXH");
    EXPECT_TRUE(cRead.IsDataTruncated());
    const std::vector<CReportDataItemBase *> vpItems = Items(cRead);
    EXPECT_EQ(cRead.GetReportHeaderData(), vpItems[0]);
    EXPECT_TRUE(cRead.GetReportHeaderData()->IsSimple());
    for (size_t i = 0; i < vpItems.size(); ++i)
        EXPECT_EQ(vpItems[i]->GetFrameRect(), Items(cSource)[i]->GetFrameRect()) << i;
    EXPECT_EQ(vpItems[1]->GetTopItem(), vpItems[0]);
    EXPECT_EQ(vpItems[1]->GetTopItemSpacing(), 8);
    EXPECT_EQ(vpItems[0]->GetRelativeItem(C::ceLayoutBottom), vpItems[1]);
    EXPECT_EQ(vpItems[2]->GetTopItem(), vpItems[1]);
    EXPECT_EQ(vpItems[1]->GetRelativeItem(C::ceLayoutBottom), vpItems[2]);
    // A text record holds no text.
    EXPECT_TRUE(static_cast<CReportTextData *>(vpItems[2])->GetTextData().IsEmpty());
    EXPECT_EQ(Archived(cRead), cszBytes);

    // A page of two header codes keeps the first as its header.
    CReportPageData cTwo("Two");
    cTwo.AddHeaderData(1);
    cTwo.AddHeaderData(2);
    CReportPageData cTwoRead("");
    ASSERT_TRUE(ReadArchived(cTwoRead, Archived(cTwo)));
    EXPECT_EQ(cTwoRead.GetReportHeaderData(), *cTwoRead.begin());
    EXPECT_EQ(cTwoRead.GetReportHeaderData()->GetTopTableItem()->GetColumnCount(), 1u);
}

// Graph and image items are stored with code 0 and not created again; their records are passed
// over, and every stored link still finds the item it named, or none when that item was skipped.
TEST_F(ReportPageArchive, SkippedItemsKeepTheLinksOfTheOthers) {
    CReportPageData cSource("P");
    CReportTableData *pTable = AddGasTable(cSource);
    CReportGraphData *pGraph = cSource.AddGraphData(pTable, 75, 775);
    CReportTextData *pBelowTable = cSource.AddTextData();
    pBelowTable->SetLayoutBottom(pTable, 12);
    CReportTextData *pBelowGraph = cSource.AddTextData();
    pBelowGraph->SetLayoutBottom(pGraph, 4);
    cSource.AddImageData();
    CReportTextData *pBelowText = cSource.AddTextData();
    pBelowText->SetLayoutBottom(pBelowTable, 2);
    pBelowText->SetLayoutRight(pBelowTable, 3);
    cSource.SetDataTruncatedFlag();

    CReportPageData cRead("");
    ASSERT_TRUE(ReadArchived(cRead, Archived(cSource)));
    ASSERT_EQ(Kinds(cRead), "TXXX");
    EXPECT_TRUE(cRead.IsDataTruncated());
    const std::vector<CReportDataItemBase *> vp = Items(cRead);
    EXPECT_EQ(vp[1]->GetTopItem(), vp[0]);
    EXPECT_EQ(vp[2]->GetTopItem(), nullptr);
    EXPECT_TRUE(vp[2]->IsLayoutAbsolute());
    EXPECT_EQ(vp[3]->GetTopItem(), vp[1]);
    EXPECT_EQ(vp[3]->GetTopItemSpacing(), 2);
    EXPECT_EQ(vp[3]->GetLeftItem(), vp[1]);
    EXPECT_EQ(vp[1]->GetRelativeItem(C::ceLayoutBottom), vp[3]);
    EXPECT_EQ(vp[1]->GetRelativeItem(C::ceLayoutRight), vp[3]);
    // The table's bottom item was the graph.
    EXPECT_EQ(vp[0]->GetRelativeItem(C::ceLayoutBottom), nullptr);
}

// A faulty archive never crashes or hangs the reader and always marks the archive bad. A head, an
// item count or a code that cannot be right leaves the page unchanged: the count is refused while
// the rest of the stream cannot hold that many items of 63 bytes (code and shortest record). A
// record that fails leaves the items replaced, each item whose record did not arrive as it was
// built (a header in its full form).
TEST_F(ReportPageArchive, FaultyArchives) {
    CReportPageData cSource("New");
    cSource.AddHeaderData(1)->SetSimpleItem(0, "Sample");
    AddGasTable(cSource);
    cSource.SetDataTruncatedFlag();
    const std::string cszGood = Archived(cSource);
    const size_t cuiCountEnd = 1 + StoredText("New").size() + 4;
    const size_t cuiCodesEnd = cuiCountEnd + 2 * 2;
    const size_t cuiHeaderEnd = cuiCodesEnd + ItemRecord(*cSource.GetReportHeaderData()).size();
    ASSERT_GT(cuiHeaderEnd, cuiCountEnd + 2 * 63);

    struct SCase {
        std::string szName;
        std::string szBytes;
        bool fUnchanged;
    };
    std::vector<SCase> vCases;
    for (size_t i = 0; i < cszGood.size(); ++i)
        vCases.push_back({"cut at " + std::to_string(i), cszGood.substr(0, i), i < cuiCountEnd + 2 * 63});
    const std::string cszHead = Bytes({1}) + StoredText("New");
    vCases.push_back(
        {"item count past the stream", cszHead + U32(0xFFFFFFFF) + cszGood.substr(cszHead.size() + 4), true});
    vCases.push_back(
        {"unknown item code", cszHead + U32(2) + U16(1) + U16(4) + cszGood.substr(cuiCodesEnd), true});
    vCases.push_back({"name that is no text",
                      Bytes({1, 0x41, 0x42}) + cszGood.substr(1 + StoredText("New").size()), true});

    for (const SCase &c : vCases) {
        SCOPED_TRACE(c.szName);
        CReportPageData cPage("Old");
        CReportTextData *pOld = cPage.AddTextData();
        EXPECT_FALSE(ReadArchived(cPage, c.szBytes));
        if (c.fUnchanged) {
            EXPECT_EQ(std::string(cPage.GetName()), "Old");
            EXPECT_EQ(Items(cPage), std::vector<CReportDataItemBase *>{pOld});
            EXPECT_FALSE(cPage.IsDataTruncated());
            continue;
        }
        EXPECT_EQ(std::string(cPage.GetName()), "New");
        ASSERT_EQ(Kinds(cPage), "HT");
        EXPECT_FALSE(cPage.IsDataTruncated());
        const CReportHeaderData *pHeader = cPage.GetReportHeaderData();
        ASSERT_EQ(pHeader, *cPage.begin());
        const size_t uiCut = c.szBytes.size();
        if (uiCut < cuiHeaderEnd) {
            EXPECT_FALSE(pHeader->IsSimple());
            EXPECT_EQ(pHeader->size(), 8u);
        } else {
            EXPECT_TRUE(pHeader->IsSimple());
        }
    }
}

TEST_F(ReportModel, Pages) {
    CReportModel cModel("Report");
    EXPECT_EQ(std::string(cModel.GetTitle()), "Report");
    EXPECT_TRUE(cModel.empty());
    EXPECT_FALSE(cModel.IsDataTruncated());
    EXPECT_FALSE(cModel.IsPreviewOnly());

    const std::shared_ptr<CReportPageData> pA = cModel.AddPage("Same");
    EXPECT_EQ(pA.use_count(), 2);
    const std::shared_ptr<CReportPageData> pB = cModel.AddPage("Same");
    const std::shared_ptr<CReportPageData> pC = cModel.AddPage("Other");
    EXPECT_FALSE(cModel.empty());
    EXPECT_EQ(std::vector<CReportPageData *>(cModel.begin(), cModel.end()),
              (std::vector<CReportPageData *>{pA.get(), pB.get(), pC.get()}));
    const CReportModel &cConst = cModel;
    EXPECT_EQ(std::vector<const CReportPageData *>(cConst.begin(), cConst.end()),
              (std::vector<const CReportPageData *>{pA.get(), pB.get(), pC.get()}));

    EXPECT_EQ(cModel.GetReportType("Same"), pA.get());
    EXPECT_EQ(cModel.GetReportType("Other"), pC.get());
    EXPECT_EQ(cModel.GetReportType("same"), nullptr);
    EXPECT_EQ(cModel.GetReportType(""), nullptr);

    EXPECT_FALSE(cModel.IsDataTruncated());
    pC->SetDataTruncatedFlag();
    EXPECT_TRUE(cModel.IsDataTruncated());
    cModel.SetPreviewOnlyFlag();
    EXPECT_TRUE(cModel.IsPreviewOnly());
}

TEST_F(ReportModelArchive, ByteLayoutAndRoundTrip) {
    CReportModel cSource("Report");
    const std::shared_ptr<CReportPageData> pA = cSource.AddPage("A");
    AddGasTable(*pA);
    const std::shared_ptr<CReportPageData> pB = cSource.AddPage("B");
    pB->SetDataTruncatedFlag();
    cSource.SetPreviewOnlyFlag();
    const std::string cszBytes = Archived(cSource);
    EXPECT_EQ(cszBytes, Bytes({1}) + U32(2) + Archived(*pA) + Archived(*pB) + StoredText("Report") + U16(1));

    // Reading replaces the pages; a page held outside stays alive without the model.
    CReportModel cRead("Old");
    const std::shared_ptr<CReportPageData> pHeld = cRead.AddPage("Held");
    ASSERT_TRUE(ReadArchived(cRead, cszBytes));
    EXPECT_EQ(pHeld.use_count(), 1);
    EXPECT_EQ(std::string(pHeld->GetName()), "Held");
    EXPECT_EQ(std::string(cRead.GetTitle()), "Report");
    EXPECT_TRUE(cRead.IsPreviewOnly());
    EXPECT_TRUE(cRead.IsDataTruncated());
    EXPECT_EQ(cRead.AsJson(), cSource.AsJson());
    EXPECT_EQ(Archived(cRead), cszBytes);

    // No pages; reading is the only way the preview-only flag is cleared.
    CReportModel cNone("Old");
    cNone.AddPage("Gone");
    cNone.SetPreviewOnlyFlag();
    ASSERT_TRUE(ReadArchived(cNone, Bytes({1}) + U32(0) + StoredText("Empty") + U16(0)));
    EXPECT_TRUE(cNone.empty());
    EXPECT_EQ(std::string(cNone.GetTitle()), "Empty");
    EXPECT_FALSE(cNone.IsPreviewOnly());
}

// A faulty model archive marks the archive bad. A bad head, or a page count that the rest of the
// stream cannot hold at 14 bytes a page, leaves the model as it was; a fault later leaves the pages
// read so far and the old title.
TEST_F(ReportModelArchive, FaultyArchives) {
    CReportModel cSource("New");
    cSource.AddPage("A")->AddTextData();
    cSource.SetPreviewOnlyFlag();
    const std::string cszGood = Archived(cSource);

    struct SCase {
        std::string szName;
        std::string szBytes;
        bool fUnchanged;
    };
    std::vector<SCase> vCases;
    for (size_t i = 0; i < cszGood.size(); ++i)
        vCases.push_back({"cut at " + std::to_string(i), cszGood.substr(0, i), i < 5 + 14});
    vCases.push_back({"page count past the stream", Bytes({1}) + U32(0x7FFFFFFF) + cszGood.substr(5), true});
    vCases.push_back({"title that is no text",
                      cszGood.substr(0, cszGood.size() - 2 - StoredText("New").size()) +
                          Bytes({0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47}) + U16(1),
                      false});
    for (const SCase &c : vCases) {
        SCOPED_TRACE(c.szName);
        CReportModel cModel("Old");
        const std::shared_ptr<CReportPageData> pOld = cModel.AddPage("OldPage");
        EXPECT_FALSE(ReadArchived(cModel, c.szBytes));
        EXPECT_EQ(std::string(cModel.GetTitle()), "Old");
        EXPECT_FALSE(cModel.IsPreviewOnly());
        if (c.fUnchanged) {
            EXPECT_EQ(std::vector<CReportPageData *>(cModel.begin(), cModel.end()),
                      std::vector<CReportPageData *>{pOld.get()});
        } else {
            ASSERT_EQ(std::distance(cModel.begin(), cModel.end()), 1);
            EXPECT_NE(*cModel.begin(), pOld.get());
        }
    }
}

TEST_F(ReportHeaderHelper, AddsAndFillsASimpleHeader) {
    const auto pPage = std::make_shared<CReportPageData>("P");
    pPage->AddTextData();
    CReportHeaderHelper cHelper(pPage, 2);
    ASSERT_EQ(Kinds(*pPage), "XH");
    CReportHeaderData *pHeader = pPage->GetReportHeaderData();
    ASSERT_EQ(pHeader, Items(*pPage)[1]);
    ASSERT_TRUE(pHeader->IsSimple());
    const CReportTableData &cTop = *pHeader->GetTopTableItem();
    ASSERT_EQ(cTop.GetColumnCount(), 2u);

    cHelper.SetSimpleItem(0, CStr("Sample:"));
    cHelper.SetSimpleItem(1, CUnitsStr(CStr("Quartz")));
    cHelper.SetSimpleItem(2, CStr("ignored"));
    cHelper.SetSimpleItem(0, CStr("Operator:"));
    EXPECT_EQ(std::string(cTop.GetIndexedColumnInfo(0)->GetItemString(0)), "Sample:");
    EXPECT_EQ(std::string(cTop.GetIndexedColumnInfo(0)->GetItemString(1)), "Operator:");
    EXPECT_EQ(std::string(cTop.GetIndexedColumnInfo(1)->GetItemString(0)), "Quartz");
    EXPECT_EQ(cTop.GetIndexedColumnInfo(1)->GetItemCount(), 1u);

    // Without a page there is nothing to fill.
    CReportHeaderHelper cNone(nullptr, 2);
    cNone.SetSimpleItem(0, CStr("nothing"));
}
