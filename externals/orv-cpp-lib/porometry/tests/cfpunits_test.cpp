/*
 * Checks the porometry units, their selections and the string table behind their texts. A unit's
 * text and displayed value follow the current choice of its selection, and a selection is one
 * shared object that outlives a test. The fixture therefore records the choices before each test
 * and restores them afterwards, so tests may switch choices freely and still start from the same
 * state. Expected rows go through one helper that compares name, text and the display of 1.
 */
#include "porometry/cfpunits.h"
#include "porometry/porometrystrings.h"

#include "base/unitselection.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Registers the tables as a host does, and puts the selections back afterwards.
struct CfpUnits : ::testing::Test {
    void SetUp() override {
        // Both tables are needed: the porometry table holds five texts, and ones such as "mm" or
        // "kPag" are not among them.
        CStr::InitStringTable({&g_porometry_id_lookup, &g_baselib_id_lookup});
        for (const PCUnitSelection &p : Selections())
            m_aiChoices.push_back(p->GetCurrentChoice());
    }
    void TearDown() override {
        // Choices are matched to selections by position, so Selections() must return the same
        // order here as in SetUp.
        for (size_t i = 0; i < Selections().size(); ++i)
            Selections()[i]->SetCurrentChoice(m_aiChoices[i]);
        CStr::InitStringTable({});
    }
    // A selection whose choice a test changes has to be listed here, or the change leaks into
    // later tests.
    static std::vector<PCUnitSelection> Selections() {
        return {UnitSelCfpSampleDimension(), UnitSelCfpSampleThickness(), UnitSelSLPMFromSCCM(),
                UnitSelGaugePressureCfp()};
    }
    // Entry i belongs to Selections()[i]; googletest builds a new fixture for each test, so it
    // starts empty.
    std::vector<int> m_aiChoices;
};

struct SShown {
    const char *cszName;
    const CUnits &rUnits;
    const char *cszText;
    double dDisplayOfOne;
};

void ExpectShown(const std::vector<SShown> &vRows) {
    for (const SShown &c : vRows) {
        SCOPED_TRACE(c.cszName);
        EXPECT_EQ(c.rUnits.SimpleUnits().front()->szName, c.cszName);
        EXPECT_EQ(std::string(c.rUnits.DisplayText()), c.cszText);
        // Compared exactly, without tolerance, so the expected numbers must be written to full
        // double precision.
        EXPECT_EQ(c.rUnits.DisplayValue(1.0), c.dDisplayOfOne);
    }
}

} // namespace

TEST_F(CfpUnits, ShownAsTheSelectionsStart) {
    // The factors show the stored units: a length of 1 displays as 10 mm, so it is held in cm, and
    // the area factor is 10² = 100.
    ExpectShown({
        {"UT_SurfaceTension", fcn_UT_SurfaceTension(), "dynes/cm", 1},
        {"UT_Microns", fcn_UT_Microns(), "µm", 1},
        {"UT_SCCM", fcn_UT_SCCM(), "sccm", 1},
        {"UT_CfpLength", fcn_UT_CfpLength(), "mm", 10},
        {"UT_CfpArea", fcn_UT_CfpArea(), "mm²", 100},
        {"UT_CfpSampleThickness", fcn_UT_CfpSampleThickness(), "µm", 10000},
        {"UT_SLPM_FROM_SCCM", fcn_UT_SLPM_FROM_SCCM(), "slpm", 0.001},
        {"UT_CfpGaugePressurePSIG", fcn_UT_CfpGaugePressurePSIG(), "psig", 1},
        {"UT_CfpGaugePressurePSIGPerSec", fcn_UT_CfpGaugePressurePSIGPerSec(), "psig/s", 1},
    });
    // Only the flow in slpm takes part in the texts of compound units.
    EXPECT_TRUE(fcn_UT_SLPM_FROM_SCCM().UseTextInDialogs());
    EXPECT_FALSE(fcn_UT_CfpLength().UseTextInDialogs());
    EXPECT_FALSE(fcn_UT_CfpGaugePressurePSIG().UseTextInDialogs());
}

TEST_F(CfpUnits, OtherChoices) {
    // One switch changes both the pressure and its rate, since they share this selection: 10 psig
    // shows as 68.947 kPag and 0.2 psig/s as 1.379 kPag/s.
    UnitSelGaugePressureCfp()->SetCurrentChoice(21);
    EXPECT_EQ(fcn_UT_CfpGaugePressurePSIG().DisplayValue(10), 68.94733260751225);
    EXPECT_EQ(fcn_UT_CfpGaugePressurePSIGPerSec().DisplayValue(0.2), 1.3789466521502451);
    EXPECT_EQ(std::string(fcn_UT_CfpGaugePressurePSIG().DisplayText()), "kPag");
    EXPECT_EQ(std::string(fcn_UT_CfpGaugePressurePSIGPerSec().DisplayText()), "kPag/s");
    UnitSelGaugePressureCfp()->SetCurrentChoice(36);
    ExpectShown({
        {"UT_CfpGaugePressurePSIG", fcn_UT_CfpGaugePressurePSIG(), "bar", 0.06894733260751225},
        {"UT_CfpGaugePressurePSIGPerSec", fcn_UT_CfpGaugePressurePSIGPerSec(), "bar/s", 0.06894733260751225},
    });
    UnitSelCfpSampleDimension()->SetCurrentChoice(2);
    UnitSelCfpSampleThickness()->SetCurrentChoice(5);
    // 1 cm is 1 / 2.54 = 0.3937 in, and the area takes the square, 0.155. The slpm row stays at
    // 0.001 because its selection was not touched.
    ExpectShown({
        {"UT_CfpLength", fcn_UT_CfpLength(), "in", 0.39370078740157477},
        {"UT_CfpArea", fcn_UT_CfpArea(), "in²", 0.15500031000061998},
        {"UT_CfpSampleThickness", fcn_UT_CfpSampleThickness(), "mm", 10},
        {"UT_SLPM_FROM_SCCM", fcn_UT_SLPM_FROM_SCCM(), "slpm", 0.001},
    });
    // The cm choices are not offered, but a unit still shows them when asked for.
    UnitSelCfpSampleDimension()->SetCurrentChoice(0);
    UnitSelCfpSampleThickness()->SetCurrentChoice(3);
    EXPECT_EQ(std::string(fcn_UT_CfpArea().DisplayText()), "cm²");
    EXPECT_EQ(std::string(fcn_UT_CfpSampleThickness().DisplayText()), "cm");
}

TEST_F(CfpUnits, Selections) {
    struct SCase {
        PCUnitSelection pSel;
        const char *cszName;
        std::vector<std::pair<int, const char *>> vChoices;
    };
    // The names are compared and looked up exactly as spelled, "CflSampleThickness" included. The
    // first choice listed is also the expected starting one.
    const SCase acCases[] = {
        {UnitSelCfpSampleDimension(), "CfpSampleDimension", {{1, "mm"}, {2, "in"}}},
        {UnitSelCfpSampleThickness(), "CflSampleThickness", {{4, "µm"}, {5, "mm"}}},
        {UnitSelSLPMFromSCCM(), "slpm_from_sccm", {{6, "slpm"}}},
        {UnitSelGaugePressureCfp(),
         "GaugePressureCfp",
         {{12, "pounds/inch² gauge"}, {21, "kilopascals gauge"}, {36, "bars"}}},
    };
    for (const SCase &c : acCases) {
        SCOPED_TRACE(c.cszName);
        EXPECT_EQ(std::string(c.pSel->GetSelectionName()), c.cszName);
        EXPECT_EQ(CUnitSelection::Find(c.cszName), c.pSel);
        // A wrong count ends the whole test here, so later selections go unchecked.
        ASSERT_EQ(c.pSel->GetChoices().size(), c.vChoices.size());
        // Has to come before the loop below, which overwrites the current choice.
        EXPECT_EQ(c.pSel->GetCurrentChoice(), c.vChoices.front().first);
        for (const auto &[iChoice, cszText] : c.vChoices) {
            c.pSel->SetCurrentChoice(iChoice);
            EXPECT_EQ(std::string(c.pSel->GetChoiceName()), cszText);
        }
    }
}

TEST_F(CfpUnits, SameObjectsOnEveryCall) {
    EXPECT_EQ(UnitSelGaugePressureCfp(), UnitSelGaugePressureCfp());
    EXPECT_EQ(&fcn_UT_CfpArea(), &fcn_UT_CfpArea());
    // Units of one selection share it.
    EXPECT_EQ(fcn_UT_CfpGaugePressurePSIG().SimpleUnits().front()->pUnitSel, UnitSelGaugePressureCfp());
    EXPECT_EQ(fcn_UT_CfpGaugePressurePSIGPerSec().SimpleUnits().front()->pUnitSel, UnitSelGaugePressureCfp());
    EXPECT_EQ(fcn_UT_CfpArea().SimpleUnits().front()->pUnitSel, UnitSelCfpSampleDimension());
}

TEST_F(CfpUnits, StringTable) {
    const std::pair<int, const char *> acTexts[] = {
        {25500, "dynes/cm"}, {25501, "slpm"}, {25502, "psig/s"}, {25503, "kPag/s"}, {25504, "bar/s"}};
    // A text added to the table fails here until it is listed above.
    ASSERT_EQ(g_porometry_id_lookup.size(), std::size(acTexts));
    for (const auto &[iId, cszText] : acTexts)
        EXPECT_EQ(std::string(CStr(static_cast<unsigned>(iId))), cszText) << iId;
    // The neighbours are no texts of this table.
    CStr::InitStringTable(g_porometry_id_lookup);
    // 25499 and 25505 lie just outside the table's ids, 25500 to 25504; an id that is not found
    // gives an empty string.
    EXPECT_TRUE(CStr(25499u).IsEmpty());
    EXPECT_TRUE(CStr(25505u).IsEmpty());
    EXPECT_TRUE(CStr(10058u).IsEmpty());
}
