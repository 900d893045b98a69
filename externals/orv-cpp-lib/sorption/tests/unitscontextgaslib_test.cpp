/*
 * Checks that the gas library's units context is a single shared object, registered with the
 * others, and that it replaces the keys in a text with the names and symbols of the current unit
 * selections. Keys it does not know pass through unchanged.
 */
#include "sorption/unitscontextgaslib.h"
#include "sorptiontest.h"

namespace {

using UnitsContextGasLibTest = SorptionTest;

} // namespace

TEST_F(UnitsContextGasLibTest, OneNamedContext) {
    const std::shared_ptr<CUnitsContext> p = UnitsContextGasLib();
    ASSERT_TRUE(p);
    EXPECT_EQ(p.get(), UnitsContextGasLib().get());
    EXPECT_EQ(p->GetName(), "UnitsContextGasLib");
    EXPECT_EQ(AllUnitsContexts().count(p.get()), 1u) << "registered under its name";
}

// In these cases a US key gives the name of the selected unit and a UT key its symbol, so
// RelativePressure, held only as UT, stays unexpanded as US.
TEST_F(UnitsContextGasLibTest, ItsSelectionAndUnitKeys) {
    const auto p = UnitsContextGasLib();
    struct SCase {
        const char *cszText, *cszExpanded;
    } aCases[] = {
        {"{%US:BJHPoreDim%}", "Diameter"},
        {"{%US:CircleArea%}", "Diameter"},
        {"{%UT:BJHPoreDim%}", "D"},
        {"{%UT:CircleArea%}", "D"},
        {"{%UT:RelativePressure%}", "p/p\xC2\xB0"},
        {"{%UT:InvRelativePressure%}", "p\xC2\xB0/p"},
        // Keys it does not hold stay as they are.
        {"{%US:RelativePressure%}", "{%US:RelativePressure%}"},
        {"{%UT:GasPressure%}", "{%UT:GasPressure%}"},
    };
    for (const SCase &c : aCases)
        EXPECT_EQ(p->ConvertString(c.cszText), c.cszExpanded) << c.cszText;

    // The shared selections, not copies of their choices.
    UnitSelCircleArea()->SetCurrentChoice(ceOrvUnitRadius);
    UnitSelGasPressureSym()->SetCurrentChoice(ceOrvUnitGasPressSym_orv);
    EXPECT_EQ(p->ConvertString("{%US:CircleArea%} {%UT:CircleArea%} {%UT:RelativePressure%}"),
              "Radius r P/Po");
}
