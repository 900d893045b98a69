/*
 * Checks the two pressure units and the selection that governs both. Each row of the table sets a
 * choice, then reads name, label and converted value from the same unit objects, which shows that
 * they look up the choice at the time of the call. The fixture saves and restores that choice
 * because the selection is shared.
 */
#include "pycnometry/pycstrings.h"
#include "pycnometry/pycunits.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// Registers the tables as a host does, and puts the selection back afterwards.
struct PycUnits : ::testing::Test {
    void SetUp() override {
        CStr::InitStringTable({&g_pycnometry_id_lookup, &g_baselib_id_lookup});
        m_iChoice = UnitSelGaugePressurePyc()->GetCurrentChoice();
    }
    void TearDown() override {
        UnitSelGaugePressurePyc()->SetCurrentChoice(m_iChoice);
        CStr::InitStringTable({});
    }
    int m_iChoice = 0;
};

struct SShown {
    int iChoice;
    // Refers to the object the unit function returns, so a row holds no copy made under an earlier
    // choice.
    const CUnits &rUnits;
    const char *cszName;
    const char *cszLabel;
    double dShownOf14_7;
};

} // namespace

// Absolute and gauge pressures follow the one selection, in the base library's kPa per psi.
TEST_F(PycUnits, BothPressuresFollowTheOneSelection) {
    EXPECT_EQ(std::string(UnitSelGaugePressurePyc()->GetSelectionName()), "GaugePressurePyc");
    EXPECT_EQ(UnitSelGaugePressurePyc()->GetCurrentChoice(), ceOrvUnitPSIA);
    // The conversion only scales: 14.7 psig becomes the same number as 14.7 psia, with no
    // atmospheric offset between gauge and absolute.
    const double dKPa = 14.7 * 6.8947332607512255;
    const SShown aRows[] = {
        {ceOrvUnitPSIA, fcn_UT_AbsPressurePSIA(), "UT_AbsPressurePSIA", "psia", 14.7},
        {ceOrvUnitPSIA, fcn_UT_GaugePressurePSIG(), "UT_GaugePressurePSIG", "psig", 14.7},
        {ceOrvUnitKiloPascals, fcn_UT_AbsPressurePSIA(), "UT_AbsPressurePSIA", "kPa", dKPa},
        {ceOrvUnitKiloPascals, fcn_UT_GaugePressurePSIG(), "UT_GaugePressurePSIG", "kPag", dKPa},
    };
    for (const SShown &c : aRows) {
        SCOPED_TRACE(c.cszLabel);
        UnitSelGaugePressurePyc()->SetCurrentChoice(c.iChoice);
        ASSERT_EQ(c.rUnits.SimpleUnits().size(), 1u);
        EXPECT_EQ(c.rUnits.SimpleUnits().front()->szName, c.cszName);
        EXPECT_EQ(std::string(c.rUnits.DisplayText()), c.cszLabel);
        // Compared exactly, so the library must multiply by this very factor; the way back, on the
        // next line, may differ by rounding.
        EXPECT_EQ(c.rUnits.DisplayValue(14.7), c.dShownOf14_7);
        EXPECT_DOUBLE_EQ(c.rUnits.ConvertToInternal(c.dShownOf14_7, {}), 14.7);
    }
}

TEST_F(PycUnits, EachFunctionGivesOneObject) {
    EXPECT_EQ(&fcn_UT_AbsPressurePSIA(), &fcn_UT_AbsPressurePSIA());
    EXPECT_EQ(&fcn_UT_GaugePressurePSIG(), &fcn_UT_GaugePressurePSIG());
    EXPECT_EQ(UnitSelGaugePressurePyc(), UnitSelGaugePressurePyc());
    // Sharing one selection doesn't make the units equal.
    EXPECT_FALSE(fcn_UT_AbsPressurePSIA() == fcn_UT_GaugePressurePSIG());
}
