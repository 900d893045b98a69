/*
 * Checks the catalogue of units and unit selections, reached through accessor functions such as
 * fcn_UT_Pressure and UnitSelPressure, against tables of expected values. The tables store the
 * accessors as function pointers, so a test obtains a unit or selection only when it calls through
 * them. Some tests compare ids, scales and offsets entry by entry, while others switch a selection
 * and read back values, labels and JSON. The selections are shared by the whole process, so a
 * choice made in one place shows in the units that use that selection. The fixture therefore
 * records choices before a test and puts them back afterwards.
 */
#include "base/jsonhelpers.h"
#include "base/unitcatalogue.h"

#include <cmath>
#include <gtest/gtest.h>
#include <map>

namespace {

// Restores the current choice of every selection, so that the process-wide catalogue
// selections leave each test as they came.
struct UnitCatalogue : ::testing::Test {
    // The string table is filled before the test body runs, because the labels and choice names
    // that the tests compare are looked up in it by numeric id.
    void SetUp() override {
        CStr::InitStringTable(g_baselib_id_lookup);
        for (CUnitSelection* p : NBaseUnit::AllUnitSelSet())
            m_mapChoices[p] = p->GetCurrentChoice();
    }
    // The recorded pointers do not keep a selection alive, so each is looked up in the current set
    // before it is used. One that has gone from the set is skipped rather than dereferenced.
    void TearDown() override {
        for (auto& [p, i] : m_mapChoices)
            if (NBaseUnit::AllUnitSelSet().count(p))
                p->SetCurrentChoice(i);
        // Runs after the choices are restored and leaves an empty string table behind, so a later
        // test that needs texts has to load its own, as SetUp does here.
        CStr::InitStringTable({});
    }
    // Choice that was current for each selection when SetUp ran, keyed by a non-owning pointer.
    std::map<CUnitSelection*, int> m_mapChoices;
};

// Expected contents of one catalogue unit. It names the accessors instead of calling them, so
// building the static table below does not touch the catalogue or the string table.
struct SEntry {
    // Returns a reference, which lets the test compare the addresses from two calls.
    const CUnits& (*fn)();
    const char* cszName;
    PCUnitSelection (*fnSel)(); // null for a fixed unit
    bool fUseDialogTxt;
    // The order matters: values are compared index by index, and the first one is what a unit
    // falls back to when the current choice of its selection is not among them.
    std::vector<NBaseUnit::SUnitChoice> asValues;
};

// Kept as the stored value and not as 273.15, because the comparisons are exact. It is used with
// both signs: UT_AbsTemp subtracts it to show Celsius, and UT_AbsTempInternalC adds it to show
// Kelvin.
const double cdCelsius = 273.1499938964844;

// Every field of a sample of entries, scales and offsets as the stored doubles.
const SEntry s_aSample[] = {
    {fcn_UT_Pressure,
     "UT_Pressure",
     UnitSelPressure,
     true,
     {{ceOrvUnitPSIA, 10052, 1, 0},
      {ceOrvUnitPascals, 10124, 6894.733260751225, 0},
      {ceOrvUnitKgForce_cm2, 10212, 0.070306958, 0},
      {ceOrvUnitMegaPascals, 10054, 0.006894757, 0},
      {ceOrvUnitKiloPascals, 10075, 6.8947332607512255, 0},
      {ceOrvUnitmmHg, 10077, 51.71475231355471, 0},
      {ceOrvUnitmbar, 10108, 68.94801306477953, 0},
      {ceOrvUnitbar, 10181, 0.06894733260751225, 0},
      {ceOrvUnitAtm, 10183, 0.06804572672836146, 0}}},
    {fcn_UT_PercentPerPSIG,
     "UT_PercentPerPress",
     UnitSelGaugePressure,
     true,
     {{ceOrvUnitPSIA, 10330, 1, 0},
      {ceOrvUnitKiloPascals, 10353, 0.14503824327658524, 0},
      {ceOrvUnitbar, 10355, 14.503824327658524, 0}}},
    {fcn_UT_Pressure_Inv_Sqr,
     "UT_Pressure_Inv_Sqr",
     UnitSelPressure,
     true,
     {{ceOrvUnitPSIA, 10091, 1, 0},
      {ceOrvUnitMegaPascals, 10093, 21035.9453658, 0},
      {ceOrvUnitKiloPascals, 10095, 0.0210359454, 0},
      {ceOrvUnitmmHg, 10097, 0.0003739109, 0}}},
    {fcn_UT_AbsTemp,
     "UT_AbsTemp",
     UnitSelAbsTemp,
     true,
     {{ceOrvUnitTemp_K, 10122, 1, 0}, {ceOrvUnitTemp_C, 10120, 1, -cdCelsius}}},
    {fcn_UT_AbsTempInternalC,
     "UT_AbsTempInternalC",
     UnitSelAbsTemp,
     true,
     {{ceOrvUnitTemp_K, 10122, 1, cdCelsius}, {ceOrvUnitTemp_C, 10120, 1, 0}}},
    {fcn_UT_AbsTempRate,
     "UT_AbsTempRate",
     UnitSelAbsTemp,
     false,
     {{ceOrvUnitTemp_K, 10130, 1, 0}, {ceOrvUnitTemp_C, 10128, 1, 0}}},
    {fcn_UT_GasLogAmountAdsorbed,
     "UT_GasLogAmountAdsorbed",
     UnitSelGasAmountAdsorbed,
     true,
     {{ceOrvUnitGas_mmol, 10046, 1, -1.3505213051968645},
      {ceOrvUnitGas_ccSTP, 10046, 1, 0},
      {ceOrvUnitGas_umol, 10046, 1, 1.6494786948031355}}},
    {fcn_UT_GasLnPressure,
     "UT_GasLnPressure",
     UnitSelGasPressure,
     true,
     {{ceOrvUnitGasPress_kPa, 10046, 1, -2.0149880241549694},
      {ceOrvUnitGasPress_mbar, 10046, 1, 0.28759706883907626},
      {ceOrvUnitGasPress_mmHg, 10046, 1, 0},
      {ceOrvUnitGasPress_Atm, 10046, 1, -6.633318433280377},
      {ceOrvUnitGasPress_bar, 10046, 1, -6.620158210143061},
      {ceOrvUnitGasPress_psia, 10046, 1, -3.9457430853675524}}},
    {fcn_UT_GasSqrtPressure,
     "UT_GasSqrtPressure",
     UnitSelGasPressure,
     true,
     {{ceOrvUnitGasPress_kPa, 10225, 0.3651328525345261, 0},
      {ceOrvUnitGasPress_mbar, 10227, 1.1546514625634872, 0},
      {ceOrvUnitGasPress_mmHg, 10229, 1, 0},
      {ceOrvUnitGasPress_Atm, 10231, 0.03627381250550058, 0},
      {ceOrvUnitGasPress_bar, 10233, 0.03651328525345261, 0},
      {ceOrvUnitGasPress_psia, 10235, 0.13905697431363578, 0}}},
    {fcn_UT_GasVacLevel,
     "UT_GasVacLevel",
     UnitSelGasPressure,
     true,
     {{ceOrvUnitGasPress_kPa, 10124, 0.133322, 0},
      {ceOrvUnitGasPress_mbar, 10110, 1.33322, 0},
      {ceOrvUnitGasPress_mmHg, 10126, 1, 0}}},
    {fcn_UT_LengthVolume,
     "UT_LengthVolume",
     UnitSelLengthVolume,
     true,
     {{ceOrvUnitVolume, 10163, 1, 0}, {ceOrvUnitLength, 10165, 1, 0}}},
    {fcn_UT_Height_Sqr,
     "UT_Height_Sqr",
     UnitSelHeight,
     true,
     {{ceOrvUnitLength_in, 10204, 1, 0},
      {ceOrvUnitmeter, 10221, 0.00064516, 0},
      {ceOrvUnitmilimeter, 10224, 645.16, 0},
      {ceOrvUnitLength_cm, 10198, 6.4516, 0}}},
    {fcn_UT_IntrusionEquil,
     "UT_IntrusionEquil",
     UnitSelIntrusion,
     true,
     {{ceOrvUnitmL, 10273, 1, 0}, {ceOrvUnitmm3, 10275, 1, 0}}},
    {fcn_UT_Cumulative_Sieve,
     "UT_Cumulative_Sieve",
     UnitSelCumulative,
     false,
     {{ceOrvUnitCoarser, 10020, 1, 0}, {ceOrvUnitFiner, 10022, 1, 0}}},
    {fcn_UT_Weight, "UT_Weight", nullptr, true, {{0, 10056, 1, 0}}},
    {fcn_UT_PercentFullScalePerMin, "UT_PercentFullScalePerMin", nullptr, true, {{0, 10322, 1, 0}}},
    {fcn_UT_Current, "UT_Current", nullptr, true, {{0, 10328, 1, 0}}},
};

// Expected contents of one selection. Each pair holds the choice number and the string id of the
// choice's name. The choices are plain numbers rather than enumerators, so renumbering an
// enumerator makes the test fail instead of changing both sides together.
struct SSelEntry {
    PCUnitSelection (*fn)();
    const char* cszName;
    std::vector<std::pair<int, uint16_t>> aChoices;
};

// The lists are in selection order, which is not numeric order: "LengthVolume" has 59 before 58.
// The name is the stored one and may differ from the accessor, as with UnitSelSmallLength and
// "Length".
const SSelEntry s_aSelSample[] = {
    {UnitSelPressure,
     "Pressure",
     {{12, 10051},
      {22, 10125},
      {23, 10211},
      {13, 10053},
      {21, 10074},
      {14, 10076},
      {16, 10109},
      {17, 10182},
      {15, 10184}}},
    {UnitSelGasPressureFlowChem,
     "GasPressureFlowChem",
     {{75, 10051},
      {68, 10125},
      {70, 10053},
      {69, 10074},
      {72, 10076},
      {71, 10109},
      {74, 10182},
      {73, 10184}}},
    {UnitSelLengthVolume, "LengthVolume", {{59, 10162}, {58, 10164}}},
    {UnitSelAbsAnlTemp, "AbsAnlTemp", {{57, 10123}, {56, 10121}}},
    {UnitSelHeight, "Height", {{48, 10201}, {24, 10219}, {25, 10222}, {47, 10195}}},
    {UnitSelSmallLength, "Length", {{1, 10006}, {0, 10003}, {18, 10057}}},
    {UnitSelBJHPoreDim, "BJHPoreDim", {{29, 10107}, {30, 10011}, {31, 10009}}},
};

// Units that must have a selection. Fixed units such as fcn_UT_Weight do not belong here, since
// the test that walks this list asserts a non-null selection. The list is kept by hand, so a new
// selectable unit is covered only once it is added.
const CUnits& (*const s_afnSelectable[])() = {
    &fcn_UT_SmallLength,
    &fcn_UT_SmallLength_Sqr,
    &fcn_UT_SmallLength_Inv,
    &fcn_UT_DifferentialVolume,
    &fcn_UT_DifferentialArea,
    &fcn_UT_CircleArea,
    &fcn_UT_CircleArea_Inv,
    &fcn_UT_RelationValue,
    &fcn_UT_Cumulative,
    &fcn_UT_Cumulative_Std,
    &fcn_UT_Cumulative_Sieve,
    &fcn_UT_Pressure,
    &fcn_UT_Pressure_Inv,
    &fcn_UT_Pressure_Inv_Sqr,
    &fcn_UT_PercentPerPSIG,
    &fcn_UT_GaugePressure,
    &fcn_UT_PressureRate,
    &fcn_UT_Viscosity,
    &fcn_UT_GasAmountAdsorbed,
    &fcn_UT_GasLogAmountAdsorbed,
    &fcn_UT_GasAmountAdsorbedAbs,
    &fcn_UT_GasAmountAdsorbedInv,
    &fcn_UT_GasAmountPerMin,
    &fcn_UT_BJHPoreDim,
    &fcn_UT_BJHPoreDim_Inv,
    &fcn_UT_GasPressure,
    &fcn_UT_GasLnPressure,
    &fcn_UT_GasSqrtPressure,
    &fcn_UT_GasPressureInv,
    &fcn_UT_GasLogPressure,
    &fcn_UT_GasPressureRate,
    &fcn_UT_GasPressureRateMin,
    &fcn_UT_GasOutgasRate,
    &fcn_UT_GasVacLevel,
    &fcn_UT_GasPressureFlowChem,
    &fcn_UT_GasPressureSym,
    &fcn_UT_RelativePressure,
    &fcn_UT_InvRelativePressure,
    &fcn_UT_GasPo,
    &fcn_UT_GasPressureInvSym,
    &fcn_UT_AbsTemp,
    &fcn_UT_AbsTempRate,
    &fcn_UT_AbsTempInternalC,
    &fcn_UT_RelTemp,
    &fcn_UT_AbsAnlTemp,
    &fcn_UT_LengthVolume,
    &fcn_UT_VolumeAbsolute,
    &fcn_UT_VolumeSpecific,
    &fcn_UT_Length_cm,
    &fcn_UT_Area_cm,
    &fcn_UT_Volume_cm,
    &fcn_UT_Force,
    &fcn_UT_Height,
    &fcn_UT_Height_Sqr,
    &fcn_UT_Intrusion,
    &fcn_UT_IntrusionSpecific,
    &fcn_UT_IntrusionEquil,
};

// Gives the first simple unit, so it needs a non-empty list. For a joined unit it would show only
// the first part; the units passed to it here are single catalogue entries.
const NBaseUnit::SSimpleUnit& Simple(const CUnits& c) { return *c.SimpleUnits().front(); }

} // namespace

// Goes through both sample tables. The trace names the entry in a failure message, since the same
// checks run for many entries.
TEST_F(UnitCatalogue, SampleEntriesInFull) {
    for (const SEntry& e : s_aSample) {
        SCOPED_TRACE(e.cszName);
        const CUnits& c = e.fn();
        EXPECT_EQ(&c, &e.fn()) << "one object per process";
        // Asserted rather than expected, because Simple takes the front element and would be
        // undefined on an empty list.
        ASSERT_EQ(c.SimpleUnits().size(), 1u);
        const NBaseUnit::SSimpleUnit& s = Simple(c);
        EXPECT_EQ(s.szName, e.cszName);
        EXPECT_EQ(s.fUseDialogTxt, e.fUseDialogTxt);
        // A fixed unit has a null accessor in the table, which must not be called; its stored
        // selection has to be null as well.
        if (e.fnSel)
            EXPECT_EQ(s.pUnitSel, e.fnSel());
        else
            EXPECT_EQ(s.pUnitSel, nullptr);
        // The sizes must agree before the loop indexes both lists with the same i.
        ASSERT_EQ(s.asValues.size(), e.asValues.size());
        for (size_t i = 0; i < s.asValues.size(); ++i) {
            EXPECT_EQ(s.asValues[i].iUnit, e.asValues[i].iUnit) << i;
            EXPECT_EQ(s.asValues[i].uiShortIDS, e.asValues[i].uiShortIDS) << i;
            // Compared exactly, without a tolerance, so a scale that is recalculated and differs
            // in its last bit fails.
            EXPECT_EQ(s.asValues[i].dScale, e.asValues[i].dScale) << i;
            EXPECT_EQ(s.asValues[i].dOffs, e.asValues[i].dOffs) << i;
        }
    }
    for (const SSelEntry& e : s_aSelSample) {
        SCOPED_TRACE(e.cszName);
        PCUnitSelection p = e.fn();
        // Two calls must give the same selection, otherwise a switch made through one pointer
        // would not reach units holding the other.
        EXPECT_EQ(p, e.fn());
        EXPECT_EQ(p->GetSelectionName(), e.cszName);
        ASSERT_EQ(p->GetChoices().size(), e.aChoices.size());
        for (size_t i = 0; i < e.aChoices.size(); ++i) {
            EXPECT_EQ(p->GetChoices()[i].iChoice, e.aChoices[i].first);
            EXPECT_EQ(p->GetChoices()[i].uiChoiceNameID, e.aChoices[i].second);
        }
    }
    // The unit samples use enumerators, which would follow a renumbering, so two of the numbers
    // are pinned here directly.
    EXPECT_EQ(ceOrvUnitmilimeter, 25);
    EXPECT_EQ(ceOrvUnitGasPressFlowChem_psia, 75);
}

// Each selectable unit serves only its selection's choices and has an internal unit choice.
TEST_F(UnitCatalogue, SelectableUnitsAgreeWithTheirSelections) {
    // A unit may offer fewer choices than its selection: UT_Pressure_Inv_Sqr has four where
    // "Pressure" has nine. The reverse is an error, because a value for a choice the selection
    // does not list could not be picked from it.
    for (auto fn : s_afnSelectable) {
        const NBaseUnit::SSimpleUnit& s = Simple(fn());
        SCOPED_TRACE(s.szName);
        ASSERT_TRUE(s.pUnitSel);
        bool fInternal = false;
        for (const NBaseUnit::SUnitChoice& c : s.asValues) {
            bool fListed = false;
            for (const NBaseUnit::SChoice& sc : s.pUnitSel->GetChoices())
                fListed |= sc.iChoice == c.iUnit;
            EXPECT_TRUE(fListed) << c.iUnit;
            // The internal unit is the choice that changes nothing, with scale 1 and offset 0. For
            // UT_AbsTempInternalC that is Celsius, as its Kelvin choice carries an offset.
            fInternal |= c.dScale == 1 && c.dOffs == 0;
            // A label has to have text in the string table, except for id 10012, which is allowed
            // to be empty.
            EXPECT_FALSE(CStr(static_cast<unsigned>(c.uiShortIDS)).IsEmpty() && c.uiShortIDS != 10012)
                << c.iUnit;
        }
        EXPECT_TRUE(fInternal);
    }
}

// The derived units hold stored doubles; independently computed values agree within one ulp.
// Reference values computed with /usr/bin/python3 and numpy 1.24 from the scales of
// "UT_GasPressure" (0.133322, 1.33322, 1, 1/760, 0.00133322, 0.01933684210526316) and
// "UT_GasAmountAdsorbed": np.log10, np.log, np.sqrt and 1/x of each scale.
TEST_F(UnitCatalogue, DerivedUnitsAgreeWithComputedValues) {
    // Each case compares one column of a unit with values derived from the scales of the base
    // unit. For logarithmic units the scale turns into an offset, since log(p * s) = log(p) +
    // log(s): the kPa scale 0.133322 gives log10 = -0.875098. Square root and inverse units keep a
    // scale, here 0.365133 and 7.500638.
    struct SCase {
        const CUnits& (*fn)();
        bool fOffset; // compare the offsets, else the scales
        // In the order of the unit's choices, one value per choice.
        std::vector<double> adRef;
    } aCases[] = {
        {fcn_UT_GasLogPressure,
         true,
         {-0.8750981799916395, 0.12490182000836046, 0.0, -2.8808135922807914, -2.8750981799916397,
          -1.7136144489830394}},
        {fcn_UT_GasLnPressure,
         true,
         {-2.0149880241549694, 0.2875970688390762, 0.0, -6.633318433280377, -6.62015821014306,
          -3.945743085367552}},
        {fcn_UT_GasLogAmountAdsorbed, true, {-1.3505213051968645, 0.0, 1.6494786948031355}},
        {fcn_UT_GasSqrtPressure,
         false,
         {0.3651328525345261, 1.1546514625634872, 1.0, 0.03627381250550058, 0.03651328525345261,
          0.13905697431363578}},
        {fcn_UT_GasPressureInv,
         false,
         {7.500637554192107, 0.7500637554192106, 1.0, 760.0, 750.0637554192107, 51.714752313554705}},
    };
    for (const SCase& c : aCases) {
        const NBaseUnit::SSimpleUnit& s = Simple(c.fn());
        SCOPED_TRACE(s.szName);
        ASSERT_EQ(s.asValues.size(), c.adRef.size());
        for (size_t i = 0; i < c.adRef.size(); ++i) {
            double d = c.fOffset ? s.asValues[i].dOffs : s.asValues[i].dScale;
            // Distance from the reference to the next larger double. The magnitude is taken first
            // because logarithmic offsets can be negative.
            double dUlp = std::nextafter(std::fabs(c.adRef[i]), INFINITY) - std::fabs(c.adRef[i]);
            // A zero reference allows no difference at all. This applies to the mmHg offsets,
            // where the scale is 1 and its logarithm is 0.
            EXPECT_LE(std::fabs(d - c.adRef[i]), c.adRef[i] == 0 ? 0 : dUlp) << i;
        }
    }
    // Stored values, not recomputed ones: these differ from the fresh results in the last place.
    EXPECT_EQ(Simple(fcn_UT_GasLogPressure()).asValues[1].dOffs, 0.12490182000836048);
    EXPECT_EQ(Simple(fcn_UT_GasPressureInv()).asValues[5].dScale, 51.71475231355471);
    // The inverse pressure units hold the reciprocals to the digits listed.
    const auto& aInv = Simple(fcn_UT_Pressure_Inv()).asValues;
    // Scales of "UT_Pressure" for psia, MPa, kPa and mmHg. The listed inverses are rounded, so the
    // product is only required to be within 1e-5 of 1.
    const double adPressure[] = {1, 0.006894757, 6.8947332607512255, 51.71475231355471};
    for (size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(aInv[i].dScale * adPressure[i], 1.0, 1e-5) << i;
}

// Asks for an inverse pressure unit first and then finds the selection by name, which shows that
// the unit's accessor is enough to bring the selection into being.
TEST_F(UnitCatalogue, FirstCallOfAUnitCreatesItsSelection) {
    // Has to be read before the first accessor call. The selection may already exist if another
    // test in the same process has used it, and then its current choice says nothing about the
    // default.
    bool fFresh = !CUnitSelection::Find("Pressure");
    const CUnits& c = fcn_UT_Pressure_Inv();
    PCUnitSelection p = CUnitSelection::Find("Pressure");
    ASSERT_TRUE(p);
    EXPECT_EQ(Simple(c).pUnitSel, p);
    EXPECT_EQ(p, UnitSelPressure());
    if (fFresh) {
        EXPECT_EQ(p->GetCurrentChoice(), ceOrvUnitPSIA);
    }
    // Counted while p is held. Fetching the selection again must add exactly one owner, namely p2,
    // so the accessor hands out the same shared object and leaves no further reference behind.
    long nUse = p.use_count();
    PCUnitSelection p2 = UnitSelPressure();
    EXPECT_EQ(p.use_count(), nUse + 1);
}

// Display values are the internal value times the scale plus the offset of the current choice. One
// switch of a selection affects several units, including some that lack the new choice.
TEST_F(UnitCatalogue, SwitchingSelections) {
    UnitSelPressure()->SetCurrentChoice(ceOrvUnitPascals);
    EXPECT_EQ(fcn_UT_Pressure().DisplayValue(1), 6894.733260751225);
    EXPECT_EQ(fcn_UT_Pressure().DisplayText(), "Pa");
    EXPECT_EQ(fcn_UT_Pressure_Inv().DisplayValue(1), 1.0) << "a choice it lacks: its first";
    EXPECT_EQ(fcn_UT_Pressure_Inv().DisplayText(), "1/psia");

    // 300 - 273.1499938964844 gives 26.850006103515625. UT_RelTemp stays at 300 under the same
    // choice, and UT_AbsTempInternalC already holds Celsius, so it passes its value through.
    UnitSelAbsTemp()->SetCurrentChoice(ceOrvUnitTemp_C);
    EXPECT_EQ(fcn_UT_AbsTemp().DisplayValue(300), 26.850006103515625);
    // The literal is split because a hex escape takes as many hex digits as follow, and the C
    // would be read as part of it.
    EXPECT_EQ(fcn_UT_AbsTemp().DisplayText(), "\xC2\xB0"
                                              "C");
    EXPECT_EQ(fcn_UT_RelTemp().DisplayValue(300), 300.0);
    EXPECT_EQ(fcn_UT_AbsTempInternalC().DisplayValue(26.850006103515625), 26.850006103515625);

    // The logarithmic unit adds its offset, 2 - 0.8750981799916395, while the plain one
    // multiplies, 100 * 0.133322.
    UnitSelGasPressure()->SetCurrentChoice(ceOrvUnitGasPress_kPa);
    EXPECT_EQ(fcn_UT_GasLogPressure().DisplayValue(2), 1.1249018200083605);
    EXPECT_EQ(fcn_UT_GasPressure().DisplayValue(100), 13.3322);
    EXPECT_EQ(fcn_UT_GasVacLevel().DisplayText(), "Pa");
    // UT_GasVacLevel has no psia choice, so it falls back to its first one, kPa, with the label
    // "Pa" and the scale 0.133322.
    UnitSelGasPressure()->SetCurrentChoice(ceOrvUnitGasPress_psia);
    EXPECT_EQ(fcn_UT_GasVacLevel().DisplayText(), "Pa");
    EXPECT_EQ(fcn_UT_GasVacLevel().DisplayValue(1), 0.133322);

    // Sets the first choice explicitly, so the result does not depend on what an earlier test
    // selected.
    PCUnitSelection pLV = UnitSelLengthVolume();
    pLV->SetCurrentChoice(pLV->GetChoices().front().iChoice);
    EXPECT_EQ(pLV->GetCurrentChoice(), 59);
    EXPECT_EQ(pLV->GetChoiceName(), "Length");
    EXPECT_EQ(fcn_UT_LengthVolume().DisplayText(), "len.");
}

// Weight and mass show the same label yet are different units, so equality goes by the identity of
// the unit and not by its text. A copy keeps that identity.
TEST_F(UnitCatalogue, NamesAndIdentity) {
    EXPECT_FALSE(fcn_UT_Weight() == fcn_UT_Mass());
    EXPECT_EQ(fcn_UT_Weight().DisplayText(), fcn_UT_Mass().DisplayText());
    EXPECT_FALSE(fcn_UT_Cumulative() == fcn_UT_Cumulative_Std());
    CUnits cCopy = fcn_UT_Volume_cm();
    EXPECT_TRUE(cCopy == fcn_UT_Volume_cm());

    // The results are not needed: the calls make sure that the unit and the selection exist before
    // the global listings below are taken.
    fcn_UT_PercentPerPSIG();
    UnitSelAbsTemp();
    // Lends its allocator to the JSON values, so it must outlive them.
    rapidjson::Document doc;
    rapidjson::Value all = CUnits::GlobalToJson(doc.GetAllocator());
    // The listing is keyed by the stored name, which for this unit is not the name of its
    // accessor.
    EXPECT_TRUE(all.HasMember("UT_PercentPerPress"));
    EXPECT_FALSE(all.HasMember("UT_PercentPerPSIG"));
    ASSERT_TRUE(all.HasMember("UT_Volume_cm"));
    EXPECT_EQ(
        ToStdString(all["UT_Volume_cm"]),
        "{\"selection\":\"Volume_cm\",\"values\":[{\"choice\":51,\"units\":\"cm\xC2\xB3\",\"scale\":1.0,"
        "\"offset\":0.0},{\"choice\":52,\"units\":\"in\xC2\xB3\",\"scale\":0.06102374409473227,\"offset\":0."
        "0}]}");
    EXPECT_EQ(ToStdString(CUnitSelection::GlobalToJson(doc.GetAllocator())["AbsTemp"]),
              "{\"choices\":[{\"choice\":54,\"name\":\"Kelvin\"},{\"choice\":53,\"name\":\"Celsius\"}]}");
}
