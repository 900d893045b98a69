/*
 * Tests the unit class itself with small made-up units and selections instead of the catalogue. A
 * unit is a list of simple units, and joining two with the | operator appends their lists.
 * Conversions walk through that list and pick a scale and offset for each part, from the
 * selection's current choice or from a map passed in. The remaining tests cover the labels built
 * for joined units, the JSON listings and the exact schema texts.
 */
#include "base/jsonhelpers.h"
#include "base/units.h"
#include "basestringtable.h"

#include <gtest/gtest.h>

namespace {

struct Units : BaseStringTableTest {
    // The document only supplies memory for the JSON value. The text is copied into a std::string
    // before the document goes away.
    static std::string Json(const CUnits& c) {
        rapidjson::Document doc;
        return ToStdString(ToJson(doc.GetAllocator(), c));
    }
    // The stored single-precision Celsius offset, widened.
    static constexpr double cdCelsiusOffs = -273.1499938964844;
};

} // namespace

// A default unit converts nothing and has an empty name. It appears as one empty string in its own
// JSON but is left out of the global listing.
TEST_F(Units, DefaultUnitsAreTheIdentity) {
    CUnits c;
    EXPECT_EQ(c.DisplayValue(12.5), 12.5);
    EXPECT_EQ(c.ConvertToInternal(-3.25, {}), -3.25);
    EXPECT_EQ(c.DisplayScale(), 1.0);
    EXPECT_EQ(c.DisplayText(), "");
    EXPECT_FALSE(c.UseTextInDialogs());
    EXPECT_EQ(Json(c), "[\"\"]");
    EXPECT_TRUE(c == CUnits());
    EXPECT_TRUE(c == NULL_UNITS_MASK);
    rapidjson::Document doc;
    rapidjson::Value all = CUnits::GlobalToJson(doc.GetAllocator());
    EXPECT_FALSE(all.HasMember(""));
}

// Two units built from the same name and id are still distinct; only a copy equals its source. The
// & operator asks whether two units share a simple unit, so a joined unit overlaps its parts
// without being equal to them.
TEST_F(Units, IdentityAndJoining) {
    CUnits a("UT_TestA", 10056), a2("UT_TestA", 10056), b("UT_TestB", 10024), c("UT_TestC", 10030);
    EXPECT_FALSE(a == a2);
    EXPECT_TRUE(a != a2);
    EXPECT_FALSE(a & a2);
    CUnits copy(a);
    EXPECT_TRUE(copy == a);
    CUnits abc = (a | b) | c;
    EXPECT_TRUE(abc & a);
    EXPECT_TRUE(a & abc);
    EXPECT_FALSE(abc == a);
    EXPECT_EQ(Json(abc), "[\"UT_TestA\",\"UT_TestB\",\"UT_TestC\"]");
    EXPECT_EQ(Json(a), "[\"UT_TestA\"]") << "operator| leaves its operands alone";
    // Joining a unit to itself reads the list that is being extended. It must end with exactly two
    // entries, and duplicates are kept.
    copy |= copy;
    EXPECT_EQ(Json(copy), "[\"UT_TestA\",\"UT_TestA\"]");
    EXPECT_TRUE(a.UseTextInDialogs());
}

TEST_F(Units, ConversionWithOffsetUnit) {
    // The first choice listed, 54, is current after creation, which is why 300 comes back
    // unchanged below.
    PCUnitSelection pSel = CUnitSelection::Create("TestAbsTempU", {{54, 10123}, {53, 10121}});
    CUnits cTemp("UT_TestAbsTemp", pSel, {{54, 10122, 1, 0}, {53, 10120, 1, cdCelsiusOffs}}, true);
    EXPECT_EQ(cTemp.DisplayValue(300), 300.0);
    EXPECT_EQ(cTemp.DisplayText(), "K");

    pSel->SetCurrentChoice(53);
    EXPECT_EQ(cTemp.DisplayValue(300), 26.850006103515625);
    EXPECT_EQ(cTemp.DisplayScale(), 1.0);
    EXPECT_EQ(cTemp.DisplayText(), "\xC2\xB0"
                                   "C");
    EXPECT_EQ(cTemp.ConvertFromInternal(300, {}), 26.850006103515625);
    EXPECT_EQ(cTemp.ConvertToInternal(26.850006103515625, {}), 300.0);
    // A map entry overrides the current choice, 53, for this one conversion only.
    EXPECT_EQ(cTemp.ConvertFromInternal(300, {{pSel, 54}}), 300.0) << "the map's choice wins";
    EXPECT_EQ(cTemp.ConvertToInternal(300, {{pSel, 54}}), 300.0);

    pSel->SetCurrentChoice(99);
    EXPECT_EQ(cTemp.DisplayValue(300), 300.0) << "an unlisted choice falls back to the first";
    EXPECT_EQ(cTemp.DisplayText(), "K");

    // Uses choice numbers that the selection does not list. Setting 2 as current is still enough
    // for the unit to find its own entry for 2.
    CUnits cScaled("UT_TestScaled", pSel, {{1, 0, 0.5, 0}, {2, 0, 4, 1}}, true);
    pSel->SetCurrentChoice(2);
    CUnits cBoth = cScaled | cScaled;
    EXPECT_EQ(cBoth.DisplayValue(1), 21.0); // (1*4+1)*4+1
    // The scale of a joined unit is the product 4 * 4; offsets play no part in it.
    EXPECT_EQ(cBoth.DisplayScale(), 16.0);
    // Each step undoes one part: (21 - 1) / 4 = 5, then (5 - 1) / 4 = 1.
    EXPECT_EQ(cBoth.ConvertToInternal(21, {}), 1.0);

    // Back to internal also runs from the first simple unit to the last.
    CUnits cTriple("UT_TestTriple", pSel, {{2, 0, 3, 0}}, true);
    // With choice 2 current, showing 1 gives (1 * 4 + 1) * 3 = 15. Converting 15 to internal takes
    // the scaled part first, (15 - 1) / 4 = 3.5, and then divides by 3.
    CUnits cMixed = cScaled | cTriple;
    EXPECT_EQ(cMixed.DisplayValue(1), 15.0);
    EXPECT_EQ(cMixed.ConvertToInternal(15, {}), 3.5 / 3);
}

// Without a selection, display uses the first entry, 5 * 2 + 1 = 11, whereas the two conversions
// return the value as it is.
TEST_F(Units, SelectableUnitWithoutSelection) {
    CUnits c("UT_TestNoSel", nullptr, {{3, 0, 2, 1}, {4, 0, 10, 0}}, true);
    EXPECT_EQ(c.DisplayValue(5), 11.0);
    EXPECT_EQ(c.ConvertFromInternal(5, {}), 5.0);
    EXPECT_EQ(c.ConvertToInternal(5, {}), 5.0);
}

TEST_F(Units, LinkCompletionOfSelectionMaps) {
    PCUnitSelection s = CUnitSelection::Create("TestLinkS", {{1, 0}, {3, 0}});
    PCUnitSelection t = CUnitSelection::Create("TestLinkT", {{5, 0}, {2, 0}, {0, 0}});
    PCUnitSelection u = CUnitSelection::Create("TestLinkU", {{7, 0}, {8, 0}});
    // Choice 1 of s brings t to 2, and choice 2 of t brings u to 8. Choice 3 of s has no link, so
    // t then keeps its current choice.
    s->AddLinkedUnit(t, {{1, 2}});
    t->AddLinkedUnit(u, {{2, 8}});
    // The scales differ for each choice, so the converted value tells which choice was used: 100
    // means t was at 2.
    CUnits cT("UT_TestOnT", t, {{5, 0, 1000, 0}, {2, 0, 100, 0}, {0, 0, 10, 0}}, true);
    CUnits cU("UT_TestOnU", u, {{7, 0, 1, 0}, {8, 0, 2, 0}}, true);
    struct SCase {
        CUnits::CSelectionMap map;
        double dFromT, dFromU;
    } aCases[] = {
        {{}, 1000, 1},       {{{s, 1}}, 100, 1}, // T follows S; U is two links away and keeps its choice
        {{{s, 3}}, 1000, 1}, {{{s, 1}, {t, 0}}, 10, 1}, {{{t, 2}}, 100, 2},
    };
    // An explicit entry beats a link: with s at 1 and t at 0 in the map, t gives 10 and not 100.
    // With t at 2 in the map, u follows to 8 and gives 2.
    for (const SCase& c : aCases) {
        EXPECT_EQ(cT.ConvertFromInternal(1, c.map), c.dFromT) << c.map.size();
        EXPECT_EQ(cT.ConvertToInternal(c.dFromT, c.map), 1.0);
        EXPECT_EQ(cU.ConvertFromInternal(1, c.map), c.dFromU);
    }
    EXPECT_EQ(t->GetCurrentChoice(), 5) << "conversions switch nothing";
}

// Parts are joined with a middle dot, while an inverse length is attached with a slash. Empty
// labels add no separator, equal parts do not cancel, and the label "w" is shown only when its
// unit stands alone.
TEST_F(Units, LabelsOfCompoundUnits) {
    PCUnitSelection pLen = CUnitSelection::Create("TestLength", {{1, 10006}, {0, 10003}});
    CUnits cVolume("UT_TestVolume", 10024); // cm³/g
    CUnits cLength("UT_TestSmallLength", pLen, {{1, 10005, 1, 0}, {0, 10002, 0.1, 0}}, true);
    CUnits cLengthInv("UT_TestSmallLength_Inv", pLen, {{1, 10049, 1, 0}, {0, 10047, 10, 0}}, true);
    CUnits cPoreInv("UT_TestBJHPoreDim_Inv", nullptr, {{29, 10106, 1, 0}}, false); // w
    CUnits cEmpty("UT_TestRelation", nullptr, {{5, 10012, 1, 0}}, true);           // empty label
    struct SCase {
        CUnits c;
        const char* cszLabel;
    } aCases[] = {
        {cVolume | cLengthInv | cPoreInv, "cm\xC2\xB3/g/\xC3\x85"},
        {cVolume | cLength, "cm\xC2\xB3/g\xC2\xB7\xC3\x85"},
        {cVolume | cEmpty, "cm\xC2\xB3/g"},
        {cEmpty | cVolume, "cm\xC2\xB3/g"},
        {cPoreInv, "w"},
        {cPoreInv | cPoreInv, ""},
        {cLength | cLength | cLengthInv, "\xC3\x85\xC2\xB7\xC3\x85/\xC3\x85"},
    };
    for (const SCase& c : aCases)
        EXPECT_EQ(c.c.DisplayText(), c.cszLabel);
    // Labels follow the current choice, so the same joined units now read nm.
    pLen->SetCurrentChoice(0);
    EXPECT_EQ((cVolume | cLength).DisplayText(), "cm\xC2\xB3/g\xC2\xB7nm");
}

TEST_F(Units, GlobalJsonOfSimpleUnits) {
    PCUnitSelection pSel = CUnitSelection::Create("TestVolume_cm", {{51, 10199}, {52, 10205}});
    CUnits cVol("UT_TestVolume_cm", pSel, {{51, 10200, 1, 0}, {52, 10206, 0.06102374409473227, 0}}, true);
    // Two separate units share one name on purpose, to show that the listing keeps both.
    CUnits cFixed("UT_TestFixed", 10056);
    CUnits cTwin("UT_TestFixed", 10056);
    rapidjson::Document doc;
    rapidjson::Value all = CUnits::GlobalToJson(doc.GetAllocator());
    ASSERT_TRUE(all.HasMember("UT_TestVolume_cm"));
    EXPECT_EQ(
        ToStdString(all["UT_TestVolume_cm"]),
        "{\"selection\":\"TestVolume_cm\",\"values\":[{\"choice\":51,\"units\":\"cm\xC2\xB3\",\"scale\":1.0,"
        "\"offset\":0.0},{\"choice\":52,\"units\":\"in\xC2\xB3\",\"scale\":0.06102374409473227,\"offset\":0."
        "0}]}");
    // A unit without a selection is listed under the selection name "single", with one choice
    // numbered 0.
    EXPECT_EQ(ToStdString(all["UT_TestFixed"]), "{\"selection\":\"single\",\"values\":[{\"choice\":0,"
                                                "\"units\":\"g\",\"scale\":1.0,\"offset\":0.0}]}");
    // Counted by walking the members, because a lookup by name stops at the first match and would
    // hide the second.
    int nFixed = 0;
    for (const auto& m : all.GetObject())
        nFixed += std::string(m.name.GetString()) == "UT_TestFixed";
    EXPECT_EQ(nFixed, 2);
    EXPECT_TRUE(IsJsonValid(all, NUnits::GlobalToJsonSchema()));
    EXPECT_TRUE(IsJsonValid(ParseJson(Json(cVol | cFixed)), NUnits::JsonSchema()));
    // The schema wants an array of strings, so a number inside the array is rejected.
    EXPECT_FALSE(IsJsonValid(ParseJson("[1]"), NUnits::JsonSchema()));
}

// The texts must match exactly, including their runs of spaces. The lengths are checked first, so
// a slip in the expected literal shows up separately from a change in the schema.
TEST_F(Units, SchemaTextsByteForByte) {
    const std::string sz53 = R"({"type": "array","items": {    "type": "string"    }})";
    EXPECT_EQ(sz53.size(), 53u);
    EXPECT_EQ(NUnits::JsonSchema(), sz53);

    // Built from pieces because the schema is one long line; a raw literal broken across source
    // lines would add newlines to it.
    std::string sz680 = R"({"type": "object","patternProperties": {    "^.*$": {        "type": "object",)";
    sz680 += R"(        "properties": {            "selection": {"type": "string"},            "values": {)";
    sz680 +=
        R"(                "type": "array",                "items": {                    "type": "object",)";
    sz680 += R"(                    "properties": {                        "choice": "integer",)";
    sz680 += R"(                        "units": "string",                        "scale": "number",)";
    sz680 += R"(                        "offset": "number"                        },)";
    sz680 += R"(                    "required": ["choice", "units", "scale", "offset"],)";
    sz680 += R"(                    "additionalProperties": false                    }                })";
    sz680 += R"(            }        }    }})";
    EXPECT_EQ(sz680.size(), 680u);
    EXPECT_EQ(NUnits::GlobalToJsonSchema(), sz680);
}
