/*
 * Checks how a units context expands placeholders in text, and how contexts, texts with values and
 * the global unit data are written as JSON that fits the published schemas. A context maps names
 * to unit selections and to units, a text brings its own list of formatted values, and
 * ConvertString joins the two at the moment of the call. The selections are shared by the whole
 * process, so the fixture notes three of them before a test and puts them back afterwards.
 * Contexts are also listed in a process-wide registry, which the JSON tests read back and a child
 * process exercises at exit.
 */
#include "base/dataitems.h"
#include "base/jsonhelpers.h"
#include "base/unitcatalogue.h"
#include "base/unitscontext.h"
#include "testsupport.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace {

// Restores the catalogue selections a test switches, and the string table.
struct UnitsContext : ::testing::Test {
    // The expected texts hold real names such as "Pore Diameter", so the string table must be
    // filled before a test body runs. The choices are noted here, before a test can switch them.
    void SetUp() override {
        CStr::InitStringTable(g_baselib_id_lookup);
        m_iPressure = UnitSelGasPressure()->GetCurrentChoice();
        m_iPoreDim = UnitSelBJHPoreDim()->GetCurrentChoice();
        m_iTemp = UnitSelAbsTemp()->GetCurrentChoice();
    }
    // GoogleTest runs this after a failed ASSERT too, so a test that stops early does not pass its
    // choices on to the next one. The locale and the string table are not saved: they are set to
    // "C" and to empty, whatever they were before.
    void TearDown() override {
        UnitSelGasPressure()->SetCurrentChoice(m_iPressure);
        UnitSelBJHPoreDim()->SetCurrentChoice(m_iPoreDim);
        UnitSelAbsTemp()->SetCurrentChoice(m_iTemp);
        CQuantityFormatter::OverrideLocale("C");
        CStr::InitStringTable({});
    }
    int m_iPressure = 0, m_iPoreDim = 0, m_iTemp = 0;
};

// The two numeric formats differ in width, 7 and 0, and share two fixed decimals. The texts
// expected below carry no padding: 12.5 appears as "12.50".
const TFormatter<double> s_volume(0, 1000, 0, CNumericFormat(7, 2, CNumericFormat::ceFixed),
                                  CNumericFormat(0, 2, CNumericFormat::ceFixed), CUnits("UT_TestVolume", 10291));

// Made at load, before any context exists, and given a context later: it is released at exit
// after everything made since, the registry included.
CUnitsContext::Ptr s_pHeldByStatic;

// The first list answers {%US:name%}, the second {%UT:name%}. GasPressure stands in the second
// list alone, so the same name is known as a unit and unknown as a selection.
CUnitsContext::Ptr PoreContext(const char* cszName = "bjh") {
    return CUnitsContext::Create(cszName, {{"BJHPoreDim", UnitSelBJHPoreDim()}},
                                 {{"BJHPoreDim", fcn_UT_BJHPoreDim()}, {"GasPressure", fcn_UT_GasPressure()}});
}

} // namespace

TEST_F(UnitsContext, ExpandsSelectionsUnitsAndValues) {
    UnitSelBJHPoreDim()->SetCurrentChoice(ceOrvUnitBJHPore_diameter);
    UnitSelGasPressure()->SetCurrentChoice(ceOrvUnitGasPress_mmHg);
    auto pContext = PoreContext();
    EXPECT_EQ(pContext->ConvertString("Pore {%US:BJHPoreDim%}"), "Pore Diameter");
    // US gives the name of the current choice and UT the unit's label, so the diameter choice
    // yields "Pore Diameter" above and "D" here.
    EXPECT_EQ(pContext->ConvertString("dV/dlog({%UT:BJHPoreDim%}) Pore Volume"), "dV/dlog(D) Pore Volume");
    // A placeholder that occurs twice is replaced twice. A name the context lacks is no error: its
    // placeholder stays in the text as written.
    EXPECT_EQ(pContext->ConvertString("{%UT:GasPressure%} / {%UT:GasPressure%} {%UT:Nope%} {%US:GasPressure%}"),
              "mmHg / mmHg {%UT:Nope%} {%US:GasPressure%}");
    // A change of selection changes the next expansion.
    UnitSelBJHPoreDim()->SetCurrentChoice(ceOrvUnitBJHPore_radius);
    EXPECT_EQ(pContext->ConvertString("Pore {%US:BJHPoreDim%}"), "Pore Radius");

    // The number is an index into the value list, "-v" asks for the bare value and "-u" for the
    // bare unit. Index 0 gives 12.50 and, at the end, cm³; index 1 gives 0.03.
    CUnitsStr cText("{%0-v%} ± {%1-v%} {%0-u%}",
                    {TFormattedNumeric<double>(s_volume, 12.5), TFormattedNumeric<double>(s_volume, 0.03)});
    EXPECT_EQ(CUnitsContext::GetDefault()->ConvertString(cText), "12.50 ± 0.03 cm³");
}

TEST_F(UnitsContext, ValuePlaceholderRules) {
    std::vector<TFormattedNumeric<double>> vxd;
    // Value i sits at index i. Eleven values are needed to reach a two-digit index: {%10-v%} must
    // give 10.00 and not be taken for index 1.
    for (int i = 0; i < 11; ++i)
        vxd.emplace_back(s_volume, i);
    auto pDef = CUnitsContext::GetDefault();
    EXPECT_EQ(pDef->GetName(), "default");
    EXPECT_EQ(pDef->ConvertString(CUnitsStr("{%10-v%}|{%1-v%}|{%0%}", vxd)), "10.00|1.00|0.00 cm³");
    // With two values, index 2 lies past the end and its placeholder is left alone. Without a
    // suffix, {%1%} gives value and unit together.
    EXPECT_EQ(pDef->ConvertString(CUnitsStr("{%2%} {%1%}", {vxd[0], vxd[1]})), "{%2%} 1.00 cm³");
    // The default context has no selections or units: those placeholders stay.
    EXPECT_EQ(pDef->ConvertString(CUnitsStr("{%US:BJHPoreDim%} {%UT:GasPressure%} {%0-v%}", {vxd[3]})),
              "{%US:BJHPoreDim%} {%UT:GasPressure%} 3.00");

    // One value: its ValueAndUnits, with the precision adapted to the selected unit.
    UnitSelGasPressure()->SetCurrentChoice(ceOrvUnitGasPress_kPa);
    // 760 mmHg is 101.325 kPa. Three decimals appear although the format of DPressure2 has a
    // precision of two, because kPa needs more digits to show the same resolution.
    EXPECT_EQ(pDef->ConvertString(CUnitsStr(DPressure2(760))), "101.325 kPa");
}

TEST_F(UnitsContext, TextJson) {
    rapidjson::Document doc;
    auto& a = doc.GetAllocator();
    EXPECT_EQ(ToStdString(ToJson(a, CUnitsStr("T {%0%}"))), "{\"format\":\"T {%0%}\",\"values\":[]}");
    // The JSON carries the 760.5 that was passed in and the name of the unit, not a number
    // converted to the selected unit.
    rapidjson::Value val = ToJson(a, CUnitsStr("{%0%}", {DPressure2(760.5)}));
    EXPECT_EQ(ToStdString(val), "{\"format\":\"{%0%}\",\"values\":[{\"units\":[\"UT_GasPressure\"],\"format\":"
                                "{\"width\":0,\"precision\":2,\"style\":\"fixed\"},\"value\":760.5}]}");
    EXPECT_TRUE(IsJsonValid(val, NUnitsStr::JsonSchema()));
    EXPECT_FALSE(IsJsonValid(ParseJson("{\"format\":\"x\",\"values\":[],\"extra\":1}"), NUnitsStr::JsonSchema()));
}

TEST_F(UnitsContext, RegistryAndCatalogueJson) {
    auto pA = PoreContext("same");
    std::string szJson;
    {
        // A second living context with the same name must get its own entry, not replace the
        // first. The inner scope releases it before the registry is read again.
        auto pB = CUnitsContext::Create("same", {}, {});
        rapidjson::Document doc;
        std::string sz = ToStdString(CUnitsContext::GlobalToJson(doc.GetAllocator()));
        // The key is searched for in the text because a lookup by name in a JSON object would not
        // show that the key occurs twice.
        size_t uiFirst = sz.find("\"same\":");
        // This has to stop the test: npos + 1 wraps to 0, so the next search would start at the
        // beginning of the text.
        ASSERT_NE(uiFirst, std::string::npos);
        EXPECT_NE(sz.find("\"same\":", uiFirst + 1), std::string::npos) << sz;
        // "name" is the key used inside the context, "selection" the name of the selection object
        // behind it. The two may differ, so the latter is asked for at run time.
        EXPECT_NE(sz.find("{\"selections\":[{\"name\":\"BJHPoreDim\",\"selection\":\"" +
                          std::string(UnitSelBJHPoreDim()->GetSelectionName()) +
                          "\"}],\"units\":[{\"name\":\"BJHPoreDim\",\"units\":[\"UT_BJHPoreDim\"]},"
                          "{\"name\":\"GasPressure\",\"units\":[\"UT_GasPressure\"]}]}"),
                  std::string::npos)
            << sz;
    }
    rapidjson::Document doc;
    std::string sz = ToStdString(CUnitsContext::GlobalToJson(doc.GetAllocator()));
    size_t uiFirst = sz.find("\"same\":");
    EXPECT_EQ(sz.find("\"same\":", uiFirst + 1), std::string::npos) << "released context still listed: " << sz;

    // The quantities come from the argument, while the simple units, selections and contexts come
    // from process-wide state. "same" is found below because pA is still held.
    std::string szGlobal = GlobalUnitsJson({{"pressure", &DPressure2::GetStaticFormat()}});
    rapidjson::Document docGlobal = ParseJson(szGlobal);
    ASSERT_FALSE(docGlobal.HasParseError());
    EXPECT_EQ(ToStdString(docGlobal["quantities"]),
              "{\"pressure\":{\"units\":[\"UT_GasPressure\"],\"format\":{\"width\":0,\"precision\":2,\"style\":\"fixed\"}}}");
    EXPECT_TRUE(docGlobal["simpleunits"].HasMember("UT_GasPressure"));
    EXPECT_TRUE(docGlobal["selections"].HasMember("GasPressure"));
    EXPECT_TRUE(docGlobal["unitcontexts"].HasMember("same"));
    EXPECT_TRUE(IsJsonValid(docGlobal, GlobalUnitsJsonSchema()));
    // Without quantities the member is still written, as an empty object.
    EXPECT_EQ(ToStdString(ParseJson(GlobalUnitsJson({}))["quantities"]), "{}");
    EXPECT_FALSE(IsJsonValid(ParseJson("{\"selections\":{}}"), GlobalUnitsJsonSchema())); // unitcontexts required
}

TEST(UnitsContextRegistry, ContextHeldByAnEarlierStaticLeavesCleanlyAtExit) {
    // The call to exit would end the whole test run, so it happens in a child process. A crash
    // while statics are destroyed then shows as a signal or a non-zero status.
    NTest::SChildResult r = NTest::RunInChild([] {
        s_pHeldByStatic = CUnitsContext::Create("late", {}, {});
        exit(0); // runs the exit handlers
    });
    // A child killed by a signal has no exit status to compare, so the test stops here.
    ASSERT_TRUE(r.fExited) << "signal " << r.iSignal;
    EXPECT_EQ(r.iExitStatus, 0) << r.szStderr;
}

TEST(UnitsContextSchemas, LiteralPiecesByteForByte) {
    // Pieces between the embedded schemas, with their lengths.
    const std::string szStr = NUnitsStr::JsonSchema();
    // Searching backwards from position 0 can match at the very start alone, which makes this a
    // test for a prefix.
    EXPECT_EQ(szStr.rfind("{\"type\": \"object\",\"additionalProperties\": false,\"properties\": {    \"format\": "
                          "{\"type\": \"string\"},    \"values\": {",
                          0),
              0u);
    // The fixed pieces have 234, 27 and 215 characters, and the embedded schemas contribute their
    // own current size. A change inside those schemas therefore does not break this sum.
    EXPECT_EQ(szStr.size(), 234 + NUnits::JsonSchema().size() + 27 + NNumericFormat::JsonSchema().size() + 215);
    EXPECT_EQ(szStr.substr(234, NUnits::JsonSchema().size()), NUnits::JsonSchema());
    const std::string szCtx = NUnitsContext::GlobalToJsonSchema();
    EXPECT_EQ(szCtx.size(), 649 + NUnits::JsonSchema().size() + 94);
    EXPECT_EQ(szCtx.substr(szCtx.size() - 94),
              "                          }                     }                }            }        }    }}");
    const std::string szGlobal = GlobalUnitsJsonSchema();
    EXPECT_EQ(szGlobal.size(), 80 + NUnitSelection::GlobalToJsonSchema().size() + 19 +
                                   NUnits::GlobalToJsonSchema().size() + 20 + szCtx.size() + 164 +
                                   NUnits::JsonSchema().size() + 25 + NNumericFormat::JsonSchema().size() + 76);
    EXPECT_EQ(szGlobal.substr(szGlobal.size() - 76),
              "              }           }        }      }   },\"required\":[\"unitcontexts\"]}");
    for (const std::string* psz : {&szStr, &szCtx, &szGlobal})
        EXPECT_TRUE(IsJsonValid(*psz));
    // The whole texts: the fixed pieces, each compared to the letter, around the embedded schemas.
    const std::string aszStr[] = {
        R"({"type": "object","additionalProperties": false,"properties": {    "format": {"type": )"
        R"("string"},    "values": {        "type": "array",        "items": {            )"
        R"("type": "object",            "properties": {                "units": )",
        R"(,                "format": )",
        R"(,                "value": {"type": "number"}                },            )"
        R"("additionalProperties": false,            "required":["units", "format", "value"]     )"
        R"(       }        }    },"required":["format", "values"]})"};
    EXPECT_EQ(szStr, aszStr[0] + NUnits::JsonSchema() + aszStr[1] + NNumericFormat::JsonSchema() + aszStr[2]);
    const std::string aszCtx[] = {
        R"({"type": "object","patternProperties": {    "^.*$": {        "type": "object",        )"
        R"("properties": {            "selections": {                "type": "array",            )"
        R"(    "items": {                     "type": "object",                     )"
        R"("properties": {                          "name": "string",                          )"
        R"("selection": "string"                          }                     }                )"
        R"(},            "units": {                "type": "array",                "items": {    )"
        R"(                 "type": "object",                     "properties": {                )"
        R"(          "name": "string",                          "units": )",
        R"(                          }                     }                }            }       )"
        R"( }    }})"};
    EXPECT_EQ(szCtx, aszCtx[0] + NUnits::JsonSchema() + aszCtx[1]);
    const std::string aszGlobal[] = {
        R"({"type": "object","additionalProperties": false,"properties": {   "selections": )",
        R"(,   "simpleunits": )",
        R"(,   "unitcontexts": )",
        R"(,   "quantities": {      "type": "object",      "patternProperties": {        "^.*$": )"
        R"({           "type": "object",           "properties": {              "units": )",
        R"(,              "format": )",
        R"(              }           }        }      }   },"required":["unitcontexts"]})"};
    // The context schema is embedded whole, so its two pieces and the units schema between them
    // reappear here in the middle of the global text.
    EXPECT_EQ(szGlobal, aszGlobal[0] + NUnitSelection::GlobalToJsonSchema() + aszGlobal[1] +
                            NUnits::GlobalToJsonSchema() + aszGlobal[2] + aszCtx[0] + NUnits::JsonSchema() +
                            aszCtx[1] + aszGlobal[3] + NUnits::JsonSchema() + aszGlobal[4] +
                            NNumericFormat::JsonSchema() + aszGlobal[5]);
    // The lengths follow the order of the pointers below: three pieces of the text schema, two of
    // the context schema, six of the global one. A new piece needs an entry in both arrays and a
    // higher loop bound.
    const size_t auiLengths[] = {234, 27, 215, 649, 94, 80, 19, 20, 164, 25, 76};
    const std::string* apsz[] = {&aszStr[0], &aszStr[1], &aszStr[2], &aszCtx[0], &aszCtx[1], &aszGlobal[0],
                                 &aszGlobal[1], &aszGlobal[2], &aszGlobal[3], &aszGlobal[4], &aszGlobal[5]};
    for (size_t i = 0; i < 11; ++i)
        EXPECT_EQ(apsz[i]->size(), auiLengths[i]) << i;
}
