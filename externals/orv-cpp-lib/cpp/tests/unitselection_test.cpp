/*
 * Checks unit selections: named sets of numbered choices that register themselves while alive, can
 * be linked so that switching one switches others, and can be changed or described through JSON. A
 * switch travels along the links from selection to selection, and the tests fix how far it goes,
 * what it reports and that it ends in a cycle. Further tests cover the JSON written for dialogs,
 * the exact schema texts, and the listeners told about changed selections. Selections, listeners
 * and dialog data are shared by the whole process, so the tests compare against the live set or
 * use their own names rather than expect an empty start.
 */
#include "base/jsonhelpers.h"
#include "base/unitdialogdata.h"
#include "base/unitselection.h"
#include "base/unitselectionchangenotify.h"
#include "basestringtable.h"
#include "testsupport.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// Names here differ from the catalogue's, so that lookups by name reach only these.
struct UnitSelection : BaseStringTableTest {
    // Each pair is a choice number and the string table id of its name. The first pair becomes the
    // current choice, here 54, "Kelvin".
    static PCUnitSelection Temp(const char* csz) {
        return CUnitSelection::Create(csz, {{54, 10123}, {53, 10121}});
    }
    // One choice is enough for the link tests, because SetCurrentChoice also takes numbers that
    // are not among the choices.
    static PCUnitSelection Sel(const char* csz) { return CUnitSelection::Create(csz, {{0, 0}}); }
};

} // namespace

TEST_F(UnitSelection, CreateChoicesAndNames) {
    PCUnitSelection p = Temp("TestAbsTemp");
    EXPECT_EQ(p->GetSelectionName(), "TestAbsTemp");
    EXPECT_EQ(p->GetCurrentChoice(), 54);
    EXPECT_EQ(p->GetChoiceName(), "Kelvin");
    EXPECT_EQ(NBaseUnit::AllUnitSelSet().count(p.get()), 1u);
    EXPECT_EQ(p->shared_from_this(), p);

    // An unknown number is stored as it is; it merely has no name.
    p->SetCurrentChoice(99);
    EXPECT_EQ(p->GetCurrentChoice(), 99);
    EXPECT_TRUE(p->IsCurrentChoice(99));
    EXPECT_EQ(p->GetChoiceName(), "");

    p->SetChoiceName("Celsius");
    EXPECT_EQ(p->GetCurrentChoice(), 53);
    // Names are matched with regard to case, so "kelvin" finds nothing and the choice stays at 53.
    p->SetChoiceName("kelvin");
    EXPECT_EQ(p->GetCurrentChoice(), 53);

    // The raw pointer serves as a key for the lookup after the object is gone and must not be
    // dereferenced. The count of 0 shows that the set does not keep a selection alive.
    CUnitSelection* pRaw = p.get();
    p.reset();
    EXPECT_EQ(NBaseUnit::AllUnitSelSet().count(pRaw), 0u);
}

TEST_F(UnitSelection, LinksFollowOnSwitchAndUpdateAnswersDirectTargets) {
    PCUnitSelection a = Sel("TestLinkA"), b = Sel("TestLinkB"), c = Sel("TestLinkC");
    // Each link maps a choice of the source to one of the target: a on 1 puts b on 2, and b on 2
    // puts c on 5.
    NBaseUnit::SetupLinks({{a, b, {{1, 2}}}, {b, c, {{2, 5}}}});
    EXPECT_EQ(b->GetCurrentChoice(), 0) << "making a link switches nothing";

    // The switch runs through to c, but the answer names the direct target b alone. A caller that
    // needs c must ask for it separately.
    EXPECT_EQ(UpdateLinkedUnits("TestLinkA", 1), "{\"TestLinkB\":2}");
    EXPECT_EQ(a->GetCurrentChoice(), 1);
    EXPECT_EQ(c->GetCurrentChoice(), 5);

    // Moving c to 7 makes a further switch visible. The map from a has no entry for 3, so b stays
    // on 2, c stays on 7, and the answer still reports b with its present choice.
    c->SetCurrentChoice(7);
    EXPECT_EQ(UpdateLinkedUnits("TestLinkA", 3), "{\"TestLinkB\":2}");
    EXPECT_EQ(a->GetCurrentChoice(), 3);
    EXPECT_EQ(c->GetCurrentChoice(), 7);

    // A known selection without links answers with an empty object, an unknown name with an empty
    // string, so a caller can tell the two apart.
    EXPECT_EQ(UpdateLinkedUnits("TestLinkC", 4), "{}");
    EXPECT_EQ(c->GetCurrentChoice(), 4);
    EXPECT_EQ(UpdateLinkedUnits("NoSuchSelection", 4), "");

    // Linking the same target again replaces the earlier map instead of adding a second link: one
    // link remains, and 1 now leads to 8.
    a->AddLinkedUnit(b, {{1, 9}});
    a->AddLinkedUnit(b, {{1, 8}});
    ASSERT_EQ(a->GetLinkedSelections().size(), 1u);
    a->SetCurrentChoice(1);
    EXPECT_EQ(b->GetCurrentChoice(), 8);

    PCUnitSelection t = Temp("TestAbsTempL"),
                    u = CUnitSelection::Create("TestAbsAnlTempL", {{57, 10123}, {56, 10121}});
    t->AddLinkedUnit(u, {{54, 57}, {53, 56}});
    EXPECT_EQ(UpdateLinkedUnits("TestAbsTempL", 53), "{\"TestAbsAnlTempL\":56}");
    EXPECT_TRUE(IsJsonValid(ParseJson(UpdateLinkedUnits("TestAbsTempL", 54)), UpdateLinkedUnitsJsonSchema()));
}

// A cycle of links must end: each selection on the switching path is switched once. Run in
// a child so that endless recursion shows as a failed child, not a lost test run.
TEST_F(UnitSelection, LinkCycleEnds) {
    NTest::SChildResult r = NTest::RunInChild([] {
        PCUnitSelection a = Sel("TestCycleA"), b = Sel("TestCycleB"), self = Sel("TestCycleSelf");
        a->AddLinkedUnit(b, {{1, 2}});
        b->AddLinkedUnit(a, {{2, 3}});
        self->AddLinkedUnit(self, {{1, 2}});
        // a goes to 1 and b to 2; the link back would put a on 3, but a is already on the
        // switching path and stays on 1.
        a->SetCurrentChoice(1);
        printf("%d %d ", a->GetCurrentChoice(), b->GetCurrentChoice());
        // Starting from b, the same links put a on 3. b was on 2 already, so links are followed
        // even when the choice does not change.
        CUnitSelection::UpdateCurrentSelectionsJson("{\"TestCycleB\":2}");
        printf("%d %d ", a->GetCurrentChoice(), b->GetCurrentChoice());
        printf("%s ", UpdateLinkedUnits("TestCycleA", 1).c_str());
        // The link to itself maps 1 to 2, but the selection is on its own path, so it stays on 1.
        self->SetCurrentChoice(1);
        printf("%d", self->GetCurrentChoice());
    });
    ASSERT_TRUE(r.fExited) << "signal " << r.iSignal;
    EXPECT_EQ(r.iExitStatus, 0);
    EXPECT_EQ(r.szStdout, "1 2 3 2 {\"TestCycleB\":2} 1");
}

TEST_F(UnitSelection, UpdateCurrentSelectionsJson) {
    PCUnitSelection p = Sel("TestPressure"), q = Sel("TestOther");
    // This link lets the table show that members are applied in order: TestOther on 1 first moves
    // TestPressure to 30, then a following TestPressure member sets it to 4.
    q->AddLinkedUnit(p, {{1, 30}});
    // The text is applied as a whole or not at all: it must be a single JSON object with integer
    // values, and one bad member also blocks the good ones. Unknown names are skipped, and of two
    // equal names the later one wins. 4294967317 is 2^32 + 21, which leaves 21.
    struct SCase {
        const char* cszJson;
        int iExpected; // TestPressure afterwards; it starts on 5
    } aCases[] = {
        {"{\"TestPressure\":21}", 21},
        {" {\"TestPressure\" : 21}\n", 21},
        {"{\"TestPressure\":\"21\"}", 5},
        {"{\"TestPressure\":21.5}", 5},
        {"{\"TestPressure\":21.0}", 5},
        {"[21]", 5},
        {"{\"TestPressure\":21} {\"TestPressure\":22}", 5},
        {"{\"TestPressure\":21} x", 5},
        {"", 5},
        {"TestPressure=21", 5},
        {"{\"TestPressure\":21 /* c */}", 5},
        {"{\"NoSuchSelection\":1,\"TestPressure\":13}", 13},
        {"{\"TestPressure\":12,\"TestPressure\":21}", 21},
        {"{\"TestOther\":1}", 30},
        {"{\"TestOther\":1,\"TestPressure\":4}", 4},
        {"{\"TestPressure\":4294967317}", 21}, // low 32 bits
        {"{\"TestPressure\":-2}", -2},
        {"{}", 5},
        // The name pattern covers names with a line break too.
        {"{\"Test\\nPressure\":\"x\",\"TestPressure\":7}", 5},
        {"{\"Test\\nPressure\":1,\"TestPressure\":8}", 8},
    };
    for (const SCase& c : aCases) {
        // Starting from 5 each time lets a refused text show as an unchanged choice.
        p->SetCurrentChoice(5);
        CUnitSelection::UpdateCurrentSelectionsJson(c.cszJson);
        EXPECT_EQ(p->GetCurrentChoice(), c.iExpected) << c.cszJson;
    }
}

TEST_F(UnitSelection, SelectionJson) {
    PCUnitSelection p = Temp("TestAbsTempJ");
    rapidjson::Document doc(rapidjson::kObjectType);
    auto& rAlloc = doc.GetAllocator();
    // The choices keep the order in which they were given to Create. The current choice is not
    // part of this JSON.
    rapidjson::Value val = ToJson(rAlloc, *p);
    EXPECT_EQ(ToStdString(val),
              "{\"choices\":[{\"choice\":54,\"name\":\"Kelvin\"},{\"choice\":53,\"name\":\"Celsius\"}]}");
    EXPECT_TRUE(IsJsonValid(val, NUnitSelection::JsonSchema()));

    rapidjson::Value all = CUnitSelection::GlobalToJson(rAlloc);
    ASSERT_TRUE(all.HasMember("TestAbsTempJ"));
    EXPECT_EQ(ToStdString(all["TestAbsTempJ"]), ToStdString(val));
    EXPECT_EQ(all.MemberCount(), NBaseUnit::AllUnitSelSet().size());
    EXPECT_TRUE(IsJsonValid(all, NUnitSelection::GlobalToJsonSchema()));

    // Names need not be unique: a second selection with the same name adds a member of its own,
    // which keeps the member count equal to the size of the live set.
    PCUnitSelection twin = Temp("TestAbsTempJ");
    EXPECT_EQ(CUnitSelection::GlobalToJson(rAlloc).MemberCount(), all.MemberCount() + 1);

    // Both fields of a choice are required, extra members are refused at either level, and the
    // number must be an integer. An empty list of choices is valid.
    struct SCase {
        const char* cszJson;
        bool fValid;
    } aSchemaCases[] = {
        {"{\"choices\":[]}", true},
        {"{\"choices\":[{\"choice\":1}]}", false},
        {"{\"choices\":[{\"choice\":1,\"name\":\"x\",\"more\":1}]}", false},
        {"{\"choices\":[{\"choice\":1.5,\"name\":\"x\"}]}", false},
        {"{\"choices\":[],\"current\":1}", false},
        {"{}", false},
    };
    for (const SCase& c : aSchemaCases)
        EXPECT_EQ(IsJsonValid(ParseJson(c.cszJson), NUnitSelection::JsonSchema()), c.fValid) << c.cszJson;
}

TEST_F(UnitSelection, EditUnitSelectionJson) {
    // The dialog entry below offers two of these three choices and brings its own label ids, 10192
    // and 10194, so the labels come from the entry and not from the names given here.
    PCUnitSelection p = CUnitSelection::Create("GaugePressure", {{12, 10191}, {21, 10193}, {17, 10182}});
    std::string sz = EditUnitSelectionJson({{p, "Pressure", {{12, 10192}, {21, 10194}}}});
    EXPECT_EQ(
        sz,
        "{\"choices\":[{\"selection\":\"GaugePressure\",\"choices\":[12,21],\"labels\":[\"psig\",\"kPag\"],"
        "\"title\":\"Pressure\"}]}");
    EXPECT_TRUE(IsJsonValid(ParseJson(sz), EditUnitSelectionJsonSchema()));
    EXPECT_EQ(EditUnitSelectionJson({}), "{\"choices\":[]}");
    // An entry that offers no choices is still written, with two empty arrays.
    EXPECT_EQ(
        EditUnitSelectionJson({{p, "T", {}}}),
        "{\"choices\":[{\"selection\":\"GaugePressure\",\"choices\":[],\"labels\":[],\"title\":\"T\"}]}");
    EXPECT_FALSE(
        IsJsonValid(ParseJson("{\"choices\":[{\"selection\":\"x\"}]}"), EditUnitSelectionJsonSchema()));
    EXPECT_FALSE(IsJsonValid(ParseJson("{\"choices\":[],\"extra\":1}"), EditUnitSelectionJsonSchema()));
}

TEST_F(UnitSelection, SchemaTextsByteForByte) {
    const std::string sz77 =
        R"({"type": "object","patternProperties": {    "^.*$": {"type": "integer"}    }})";
    EXPECT_EQ(sz77.size(), 77u);
    EXPECT_EQ(NUnitSelection::CurrentSelectionJsonSchema(), sz77);
    EXPECT_EQ(UpdateLinkedUnitsJsonSchema(), sz77);

    const std::string sz417 =
        R"({"type": "object","additionalProperties": false,"properties": {    "choices": {        "type": "array",)"
        R"(        "items": {            "type": "object",            "properties": {                "choice": )"
        R"({"type": "integer"},                "name": {"type": "string"}                },            )"
        R"("additionalProperties": false,            "required":["choice", "name"]            }        }    },)"
        R"("required":["choices"]})";
    EXPECT_EQ(sz417.size(), 417u);
    EXPECT_EQ(NUnitSelection::JsonSchema(), sz417);

    // The text around the embedded schema has 52 characters before it and 6 after it: 52 + 417 + 6
    // = 475.
    const std::string sz475 = R"({"type": "object","patternProperties": {    "^.*$": )" + sz417 + "    }}";
    EXPECT_EQ(sz475.size(), 475u);
    EXPECT_EQ(NUnitSelection::GlobalToJsonSchema(), sz475);

    const char* aszLines[] = {
        R"({)",
        R"("type": "object",)",
        R"("additionalProperties": false,)",
        R"("properties": {)",
        R"(   "choices": {)",
        R"(      "type": "array",)",
        R"(      "items": {)",
        R"(          "type": "object",)",
        R"(               "properties": {)",
        R"(               "selection": {"type": "string"},)",
        R"(               "title": {"type": "string"},)",
        R"(               "choices": {)",
        R"(                   "type": "array",)",
        R"(                   "items": "integer")",
        R"(               },)",
        R"(               "labels": {)",
        R"(                   "type": "array",)",
        R"(                   "items": "string")",
        R"(               })",
        R"(           },)",
        R"(           "required":["selection", "choices"])",
        R"(          })",
        R"(      })",
        R"(   },)",
        R"("required":["choices"])",
        R"(})",
    };
    // Unlike the other schemas, this one has line breaks, and the last line ends with one too.
    std::string sz623;
    for (const char* csz : aszLines)
        sz623 += std::string(csz) + "\n";
    EXPECT_EQ(sz623.size(), 623u);
    EXPECT_EQ(EditUnitSelectionJsonSchema(), sz623);
}

namespace {
// Constructing a recorder is enough to subscribe it. It writes into a string owned by the test,
// which must therefore outlive it.
struct CRecorder : CUnitSelectionChangeNotify {
    CRecorder(std::string& rsz, char ch) : m_rsz(rsz), m_ch(ch) {}
    void OnUnitsChanged() override { m_rsz += m_ch; }
    std::string& m_rsz;
    char m_ch;
};
} // namespace

TEST_F(UnitSelection, ListenersInOrderOfConstruction) {
    // A notification before any recorder exists must pass without effect.
    CUnitSelectionChangeNotify::SelectionsChanged();
    std::string sz;
    CRecorder a(sz, 'a');
    {
        // b leaves the list at the end of this block. The first round thus writes "ab" and the
        // second, with c added, "ac".
        CRecorder b(sz, 'b');
        CUnitSelectionChangeNotify::SelectionsChanged();
    }
    CRecorder c(sz, 'c');
    CUnitSelectionChangeNotify::SelectionsChanged();
    EXPECT_EQ(sz, "abac");
}

TEST_F(UnitSelection, ForEachDoAndDialogData) {
    PCUnitSelection p = Sel("TestEach1"), q = Sel("TestEach2");
    // Selections from elsewhere may be alive too, so the total is compared with the live set, and
    // the two made here are counted apart.
    size_t nCalls = 0, nOurs = 0;
    NBaseUnit::ForEachDo("name", [&](const CStr& csz, PCUnitSelection pSel) {
        EXPECT_EQ(csz, "name");
        ++nCalls;
        nOurs += pSel == p || pSel == q;
    });
    EXPECT_EQ(nCalls, NBaseUnit::AllUnitSelSet().size());
    EXPECT_EQ(nOurs, 2u);
    // A null callback becomes an empty std::function, and calling that throws
    // std::bad_function_call.
    EXPECT_THROW(NBaseUnit::ForEachDo("", nullptr), std::bad_function_call);

    EXPECT_TRUE(NBaseUnit::GetDialogData().empty());
    NBaseUnit::SetDialogData({{p, 7, {1, 2}}});
    ASSERT_EQ(NBaseUnit::GetDialogData().size(), 1u);
    EXPECT_EQ(NBaseUnit::GetDialogData()[0].pcType, p);
    EXPECT_EQ(NBaseUnit::GetDialogData()[0].aiUnits, (std::vector<int>{1, 2}));
    // The dialog data would outlast this test, and the check for an empty list above would fail if
    // the test were repeated in the same process.
    NBaseUnit::SetDialogData({});
}
