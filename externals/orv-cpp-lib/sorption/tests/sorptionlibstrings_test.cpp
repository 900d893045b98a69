/*
 * Guards the sorption library's table of texts, from the raw entries to the strings a user reads.
 * A digest over the whole table catches any change, single texts are then compared by id, and
 * unused ids must give an empty string. The last test follows one text through both of its steps,
 * first the arguments and then the unit placeholders.
 */
#include "base/fmt.h"
#include "sha256.h"
#include "sorption/unitscontextgaslib.h"
#include "sorptiontest.h"

namespace {

using SorptionLibStrings = SorptionTest;

} // namespace

TEST_F(SorptionLibStrings, WholeTableDigest) {
    std::string szAll;
    // The digest depends on the order of the entries as well as on their texts. A mismatch tells
    // only that something differs, not which id.
    for (const auto &[iId, cszText] : g_sorption_id_lookup)
        szAll += std::to_string(iId) + "\t" + cszText + "\n";
    // The four tables of texts as written down, each entry "id\ttext\n" in id order, UTF-8:
    // /usr/bin/python3 -c "import hashlib; print(hashlib.sha256(blob).hexdigest())"
    EXPECT_EQ(NTest::Sha256Hex(szAll), "c1dc1f74578136242f6efc4407df4126e544b93c5a62da040051b39c979895a8");
    EXPECT_EQ(g_sorption_id_lookup.begin()->first, 32000);
    EXPECT_EQ(g_sorption_id_lookup.rbegin()->first, 32187);
}

// Double spaces, the spaces after colons and the doubled percent signs are part of these texts and
// must stay.
TEST_F(SorptionLibStrings, TextsATypoWouldHide) {
    struct SCase {
        unsigned uiId;
        const char *csz;
    } aCases[] = {
        {32003, "m\xC2\xB2/g"},
        {32010, "nm\xC2\xB2"},
        {32051, "Thickness curve: "},
        {32022, "C value is low.  Select a new range, removing"},
        {32029, "Review the isotherm.  Negative surface area"},
        {32072, "4055-  A positive BET surface area was not calculated. Please check your BET Report"},
        {32073,
         "4056-  A positive Langmuir surface area was not calculated.  Please check your Langmuir Report"},
        {32014, "1/[Q({%UT:InvRelativePressure%} - 1)]"},
        {32170, "%s %s dA/d{%%UT:BJHPoreDim%%} Pore Area"},
        {32012, "Relative Pressure"},
        {32164, "Relative Pressure"},
        {32000, "Warning:"},
        {32187, "Dollimore-Heal"},
    };
    for (const SCase &c : aCases)
        EXPECT_EQ(CStr(c.uiId), c.csz) << c.uiId;
}

TEST_F(SorptionLibStrings, GapsAreEmptyWithThisTableAlone) {
    CStr::InitStringTable(g_sorption_id_lookup);
    // The ids 31999 and 32188 lie just outside the table's ends, 32000 and 32187; the others are
    // gaps within it.
    for (unsigned uiId : {32034u, 32035u, 32036u, 32037u, 32038u, 32039u, 32066u, 32069u, 32185u, 31999u,
                          32102u, 32149u, 32188u})
        EXPECT_EQ(CStr(uiId), "") << uiId;
    EXPECT_EQ(CStr(32033u), "Pressure range:");
    EXPECT_EQ(CStr(10001u), "") << "the base library's table is not registered";
}

TEST_F(SorptionLibStrings, FormatThenExpandUnits) {
    // Filling the arguments turns %% into %, and only then does the text hold a placeholder that
    // ConvertString recognises. The order of the two steps therefore can't be swapped.
    const CStr szFilled = Fmt(32170) % "BJH" % "Adsorption";
    EXPECT_EQ(szFilled, "BJH Adsorption dA/d{%UT:BJHPoreDim%} Pore Area");
    EXPECT_EQ(UnitsContextGasLib()->ConvertString(szFilled), "BJH Adsorption dA/dD Pore Area");
    // The filled string keeps its placeholder, so the same string gives dD or dr according to the
    // choice at the time of conversion.
    UnitSelBJHPoreDim()->SetCurrentChoice(ceOrvUnitBJHPore_radius);
    EXPECT_EQ(UnitsContextGasLib()->ConvertString(szFilled), "BJH Adsorption dA/dr Pore Area");
    EXPECT_EQ(UnitsContextGasLib()->ConvertString(CStr(32180u)), "Pore Radius");
}
