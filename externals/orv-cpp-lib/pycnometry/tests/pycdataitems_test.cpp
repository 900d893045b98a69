/*
 * Checks the data items of the pycnometry library through their formatters: the unit each one
 * names, its default value and the text it shows. The first test looks up every listed item's unit
 * in the JSON catalogue of units. The second switches the shared pressure and length selections
 * and reads values again, so the fixture has to put both selections back after each test.
 */
#include "pycnometry/pycdataitems.h"
#include "pycnometry/pycstrings.h"
#include "pycnometry/pycunits.h"

#include <gtest/gtest.h>
#include <string>

namespace {

struct PycDataItems : ::testing::Test {
    void SetUp() override { CStr::InitStringTable({&g_pycnometry_id_lookup, &g_baselib_id_lookup}); }
    // The selections outlive a test, and TearDown also runs after a failed assertion, so later
    // tests start from psia and cm again.
    void TearDown() override {
        UnitSelGaugePressurePyc()->SetCurrentChoice(ceOrvUnitPSIA);
        UnitSelLengthPyc_cm()->SetCurrentChoice(ceOrvUnitLength_cm);
        CStr::InitStringTable({});
    }
};

// Keeps the order of the choices, so the comparisons below fix their order as well as their
// content.
std::vector<int> Choices(const PCUnitSelection &p) {
    std::vector<int> v;
    for (const auto &c : p->GetChoices())
        v.push_back(c.iChoice);
    return v;
}

} // namespace

// The result JSON names each value's units: every name must be a key of the unit catalogue.
TEST_F(PycDataItems, EveryUnitIsAKeyOfTheCatalogue) {
    // Owns the memory of the catalogue value, so it has to be declared before it and outlive it.
    rapidjson::Document doc;
    const rapidjson::Value cCatalogue = CUnits::GlobalToJson(doc.GetAllocator());
    const struct {
        const char *cszItem;
        const TFormatter<double> &rFormatter;
        const char *cszUnit;
    } aItems[] = {
        {"DPycVolume", DPycVolume::sm_Formatter, "UT_Volume_cm"},
        {"DPycDensity", DPycDensity::sm_Formatter, "UT_Density"},
        {"DPycTemperature", DPycTemperature::sm_Formatter, "UT_Temperature"},
        {"DPycPressureAbs", DPycPressureAbs::sm_Formatter, "UT_AbsPressurePSIA"},
        {"DPycPressureGauge", DPycPressureGauge::sm_Formatter, "UT_GaugePressurePSIG"},
        {"DPycSampleMass", DPycSampleMass::sm_Formatter, "UT_Mass"},
        {"DPycEquilRate", DPycEquilRate::sm_Formatter, "UT_EquilRatePyc"},
        {"DPycFillPressure", DPycFillPressure::sm_Formatter, "UT_GaugePressurePSIG"},
        {"DPycLength", DPycLength::sm_Formatter, "UT_LengthPyc_cm"},
        {"DPycActiveArea", DPycActiveArea::sm_Formatter, "UT_Area_cm"},
        {"DPycThermalExpansionInsert", DPycThermalExpansionInsert::sm_Formatter, "UT_ThermalExpansionPyc"},
        {"DCellumetPercent", DCellumetPercent::sm_Formatter, "UT_Percentage"},
    };
    for (const auto &c : aItems) {
        SCOPED_TRACE(c.cszItem);
        const auto &vpUnits = c.rFormatter.GetUnitsMask().SimpleUnits();
        // Must be an ASSERT: front() on an empty list is undefined.
        ASSERT_EQ(vpUnits.size(), 1u);
        EXPECT_EQ(vpUnits.front()->szName, c.cszUnit);
        EXPECT_TRUE(cCatalogue.HasMember(c.cszUnit));
        EXPECT_TRUE(c.rFormatter.InRange(c.rFormatter.GetDefault()));
    }
}

// The two selections the user edits, and what the values read in each choice.
TEST_F(PycDataItems, SelectionsAndTheirChoices) {
    EXPECT_EQ(Choices(UnitSelGaugePressurePyc()), (std::vector<int>{ceOrvUnitPSIA, ceOrvUnitKiloPascals}));
    EXPECT_EQ(Choices(UnitSelLengthPyc_cm()), (std::vector<int>{ceOrvUnitLength_cm, ceOrvUnitLength_in}));
    EXPECT_EQ(std::string(UnitSelLengthPyc_cm()->GetSelectionName()), "LengthPyc_cm");

    EXPECT_EQ(std::string(DPycLength(2.54).ValueAndUnits(0)), "2.540 cm");
    EXPECT_EQ(std::string(DPycEquilRate(0.005).ValueAndUnits(0)), "0.0050 psi/min");
    EXPECT_EQ(std::string(DPycVolume(1.5).ValueAndUnits(0)), "1.5000 cm³");
    // From here on the same internal values are shown in other units: 2.54 cm reads 1.000 in, and
    // 14.7 psi × 6.8947 reads 101.353 kPa.
    UnitSelLengthPyc_cm()->SetCurrentChoice(ceOrvUnitLength_in);
    UnitSelGaugePressurePyc()->SetCurrentChoice(ceOrvUnitKiloPascals);
    EXPECT_EQ(std::string(DPycLength(2.54).ValueAndUnits(0)), "1.000 in");
    // The rate has no selection of its own here but follows the gauge pressure's: 0.005 × 6.8947 =
    // 0.0345.
    EXPECT_EQ(std::string(DPycEquilRate(0.005).ValueAndUnits(0)), "0.0345 kPa/min");
    EXPECT_EQ(std::string(DPycPressureAbs(14.7).ValueAndUnits(0)), "101.353 kPa");
    // Neither selection touches this unit, so it still reads per °C.
    EXPECT_EQ(std::string(DPycThermalExpansionInsert(2.5e-5).ValueAndUnits(0)), "2.500e-05 1/°C");
}
