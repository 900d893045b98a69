/*
 * Checks the texts and rules attached to types and members: labels built from string ids, metadata
 * looked up by type, and member data such as defaults and relevance. Labels are functions that
 * read the string table when called, so the table in force at that moment decides the text. The
 * member data is registered once by s_init before the tests run; the DataContext tests then just
 * read it through the member ids.
 */
#include "base/datacontext.h"
#include "base/metadata.h"
#include "basestringtable.h"

#include <gtest/gtest.h>

namespace {

using StringTableFixture = BaseStringTableTest;

using MetaLabels = StringTableFixture;

// Shares ids 10348 and 10341 with the base table, to show which table wins. Id 20000 ends in a
// lone percent sign, which is not a valid format.
CStr::TIDStrLookup s_tableOther = {{10348, "Ja"}, {10341, "Einheit %d"}, {20000, "%d of 100%"}};

} // namespace

TEST_F(MetaLabels, CompositeAndNumberedLabels) {
    using namespace NMeta;
    LabelFn fnB = [] { return CStr("b"); };
    // The separator stays even when the first part is empty.
    EXPECT_EQ(CommaLabel(EmptyLabel, fnB)(), ", b");
    // The parts may be a literal, a string id or another label function, mixed in one call.
    EXPECT_EQ(CommaLabel(L"x", uint_16(10348), fnB)(), "x, Yes, b");
    EXPECT_EQ(ParenLabel(L"Pressure", uint_16(10052))(), "Pressure (psia)");
    EXPECT_EQ(NumberedLabel(10341, 3)(), "Unit 3");
    EXPECT_EQ(NumberedLabel(10348, 3)(), "Yes"); // no placeholder: unchanged
    EXPECT_EQ(NumberedLabel(9999, 3)(), "");     // no table holds the id
    EXPECT_EQ(YesNo(true), "Yes");
    EXPECT_EQ(YesNo(false), "No");
    EXPECT_EQ(GetNullValue(), "null value");

    // Labels are evaluated at each call: they follow a change of table.
    LabelFn fnYes = CommaLabel(uint_16(10348), uint_16(10341));
    // Both tables hold 10348; the one listed first supplies the text.
    CStr::InitStringTable({&s_tableOther, &g_baselib_id_lookup});
    // The label was built before the change and still gives the new text. Its %d stays as it is,
    // because CommaLabel does not fill in numbers.
    EXPECT_EQ(fnYes(), "Ja, Einheit %d");
    EXPECT_NO_THROW(NumberedLabel(20000, 1)()); // a malformed format does not throw
}

TEST_F(MetaLabels, UnregisteredTypeHasEmptyMetadata) {
    // Local to this test, so nothing else can have registered it.
    struct SNever {};
    const NMeta::SMeta& c = NMeta::GetMeta(typeid(SNever));
    EXPECT_EQ(c.Label(), "");
    EXPECT_EQ(c.uiOffset, 0u);
    EXPECT_FALSE(c.puiOffset2.has_value());
    // Starts with non-empty texts, so the empty ones checked below must come from the call to
    // Value.
    NMeta::STypeValue val("a", "b", NMeta::EmptyLabel);
    NMeta::STypeValue& r = c.Value(NMeta::SMemberDesc{}, val);
    EXPECT_EQ(r.szCompVal, "");
    EXPECT_EQ(r.szDispVal, "");
    EXPECT_TRUE(r.vMember.empty());

    // Goes into a map shared by the whole process and is not removed, so later tests in this
    // program also find metadata for int.
    NMeta::CGlobal::GetGlobalMap().emplace(typeid(int), NMeta::SMeta([] { return CStr("int"); }, 4, 8));
    EXPECT_EQ(NMeta::GetMeta(typeid(int)).Label(), "int");
    EXPECT_EQ(NMeta::GetMeta(typeid(int)).puiOffset2.value(), 8u);
}

namespace {

// The zeros matter: they make the predicates on iA and iB fail until a test sets a positive value.
struct SParams {
    int iA = 0;
    int iB = 0;
    double dC = 0;
    double dD = 0;
};

using NDataContext::SMemberID;
const SMemberID cIdA = SMemberID::Of(&SParams::iA);
const SMemberID cIdB = SMemberID::Of(&SParams::iB);
const SMemberID cIdC = SMemberID::Of(&SParams::dC);
const SMemberID cIdD = SMemberID::Of(&SParams::dD);

// Registered at static-initialisation time, as host programs do.
const NDataContext::CInit s_init([] {
    using namespace NDataContext;
    SMemberData dataA(cIdA);
    // A prompt or label can be a string id, as here, or a text, as in the next line.
    dataA.prompt = 10420;
    dataA.label = CStr("Label A");
    detail::AddTypeMember(typeid(SParams), dataA);
    SMemberData dataB(cIdB);
    dataB.label = 10421;
    // Makes the member non-scalar; A keeps the default type and counts as scalar.
    dataB.eDataType = ceAggregate;
    detail::AddTypeMember(typeid(SParams), dataB);
    detail::SetSetDefault(cIdA, [](void* p) { static_cast<SParams*>(p)->iA = 5; });
    detail::SetSetDefault(cIdB, [](void* p) { static_cast<SParams*>(p)->iB = 6; });
    detail::SetDisableStatus(cIdA, 3);
    // Set twice on purpose: the later status replaces the earlier one, so 4 is expected and not 3.
    detail::SetDisableStatus(cIdA, 4);
    // A is relevant when iA > 0; B needs its own predicate and A; C has no predicate of its
    // own (so its dependency is not consulted); D depends on itself through B.
    detail::AddIsRelevant(cIdA, [](const void* p) { return static_cast<const SParams*>(p)->iA > 0; });
    detail::AddIsRelevant(cIdB, [](const void* p) { return static_cast<const SParams*>(p)->iB > 0; });
    detail::AddRelevantDep(cIdB, cIdA);
    detail::AddRelevantDep(cIdC, cIdA);
    detail::AddIsRelevant(cIdD, [](const void*) { return true; });
    detail::AddRelevantDep(cIdD, cIdB);
    // Closes a circle, D to B and back to D, so the evaluation has to notice a member that it is
    // already working on.
    detail::AddRelevantDep(cIdB, cIdD);
});

} // namespace

using DataContext = StringTableFixture;

TEST_F(DataContext, MembersPromptsAndLabels) {
    using namespace NDataContext;
    EXPECT_TRUE(SMemberID::Of(&SParams::iA) == cIdA);
    EXPECT_FALSE(cIdA == cIdB);
    // Both are int members of the same struct and therefore collide; the comparison above is what
    // keeps them apart in a hash map.
    EXPECT_EQ(SMemberIDHash()(cIdA), SMemberIDHash()(cIdB)); // the pointer bytes do not enter the hash
    ASSERT_TRUE(HasMembers(typeid(SParams)));
    // Just A and B were added as members. C and D have relevance rules, but those do not put them
    // on the list.
    EXPECT_EQ(GetMembers(typeid(SParams)).size(), 2u);
    EXPECT_TRUE(GetMembers(typeid(int)).empty());
    EXPECT_EQ(GetPromptVoid(cIdA), "Name");
    EXPECT_EQ(GetLabelVoid(cIdA), "Label A");
    // B was registered without a prompt, which gives an empty text and no error.
    EXPECT_EQ(GetPromptVoid(cIdB), "");
    EXPECT_EQ(GetLabelVoid(cIdB), "Pressure");
    EXPECT_EQ(GetPromptVoid(cIdC), ""); // not a member of the list
    EXPECT_TRUE(IsScalarVoid(cIdA));
    EXPECT_FALSE(IsScalarVoid(cIdB));
    // An id that is not on the member list is not reported as scalar, although dC is a plain
    // double.
    EXPECT_FALSE(IsScalarVoid(cIdC));
    EXPECT_EQ(GetDisableStatus(cIdA), 4);
    EXPECT_EQ(GetDisableStatus(cIdC), 0);
    EXPECT_TRUE(DisableStatusMapHas(cIdA));
    EXPECT_FALSE(FormatterMapHas(cIdA));
    EXPECT_EQ(GetFormatterVoid(cIdA), nullptr);

    SParams s;
    // Runs the two registered setters on the object, replacing the zeros by 5 and 6.
    SetDefaultsVoid(typeid(SParams), &s);
    EXPECT_EQ(s.iA, 5);
    EXPECT_EQ(s.iB, 6);
}

// For D with iA = 1 and iB = 1: its own predicate holds, B's holds, A's holds, and the way back to
// D does not count against it, so D is relevant. With iA = 0, A fails, so B fails and D with it.
TEST_F(DataContext, Relevance) {
    struct SCase {
        const char* cszName;
        SMemberID id;
        int iA, iB;
        bool fRelevant;
    } aCases[] = {
        {"own predicate holds", cIdA, 1, 0, true},
        {"own predicate fails", cIdA, 0, 0, false},
        {"predicate and dependency hold", cIdB, 1, 1, true},
        {"dependency fails", cIdB, 0, 1, false},
        {"no predicate: dependency not consulted", cIdC, 0, 0, true},
        {"cycle through B ends", cIdD, 1, 1, true},
        {"cycle with a failing member", cIdD, 0, 1, false},
    };
    for (const SCase& c : aCases) {
        SParams s;
        s.iA = c.iA;
        s.iB = c.iB;
        EXPECT_EQ(NDataContext::IsRelevantVoid(c.id, &s), c.fRelevant) << c.cszName;
    }
}
