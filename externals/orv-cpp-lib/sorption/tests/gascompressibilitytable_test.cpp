/*
 * Checks gas property tables with two kinds of input: small grids whose answers can be worked out
 * by hand, and the nitrogen fixture, whose closed forms supply the expected values. The tests
 * cover lookups of Z, conversions between temperature and vapour pressure, liquid molar volume,
 * temperature windows and the exchange with a fixed-size float record. In the Z lookups, -1 means
 * that the cell holds no value, while 1 is the ideal-gas answer of a table without a usable grid.
 * A table remembers where its last search ended, so some tests reuse one object on purpose and
 * compare it with a fresh one.
 */
#include "gastablefixture.h"
#include "sorption/gascompressibilitytable.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <vector>

namespace {

// The column count comes from the first row, so the rows are expected to be equally long. An empty
// list gives a 0 by 0 matrix without touching aad[0].
CNumMatrix<double> Matrix(const std::vector<std::vector<double>> &aad) {
    CNumMatrix<double> m(aad.size(), aad.empty() ? 0 : aad[0].size());
    for (size_t i = 0; i < aad.size(); ++i)
        m[i] = CNumVector<double>(aad[i]);
    return m;
}

// Sets the two grids and Z and nothing else. The critical values and vapour curves stay as a new
// table has them, so such a table has no vapour temperature to offer.
CGasCompressibilityTable GridTable(const std::vector<double> &adP, const std::vector<double> &adT,
                                   const std::vector<std::vector<double>> &aadZ) {
    CGasCompressibilityTable c;
    c.Set(CNumVector<double>(adP), CNumVector<double>(adT), Matrix(aadZ));
    return c;
}

// The temperature at which the fixture's saturation line reaches dP.
double TsatOfN2(double dP) {
    // Solves ln(P / Ptrip) = slope * (1/Ttrip - 1/T) for T, the inverse of NN2Fixture::Psat. The
    // slope is about 719 K; at 500 mmHg the logarithm is about 1.672, so 1/T is 0.015835 -
    // 0.002325 and T about 74.02 K. The range of dP is not checked.
    const double dSlope = (std::log(NN2Fixture::cdPboil) - std::log(NN2Fixture::cdPtrip)) /
                          (1 / NN2Fixture::cdTtrip - 1 / NN2Fixture::cdTboil);
    return 1 / (1 / NN2Fixture::cdTtrip - std::log(dP / NN2Fixture::cdPtrip) / dSlope);
}

} // namespace

// Z is interpolated in temperature within each row, then in pressure between the two rows. Zero or
// negative entries count as missing: a pair with one value present yields that value, and a pair
// with none stays missing, which comes out as -1.
TEST(GasTableLookups, PairRuleOverOneCell) {
    // Rows are pressures 0 and 100, columns temperatures 100 and 200.
    struct SCase {
        const char *cszWhat;
        std::vector<std::vector<double>> aadZ;
        std::vector<double> adT;
        double dP, dT, dZ;
    };
    const std::vector<double> adT = {100, 200};
    // In the half-missing case row 1 gives 0.9 + 0.25 * 0.05 = 0.9125 and row 0 its lone 1.0.
    // Interpolating in pressure first would give 0.91875 instead of 0.95625, so this case pins the
    // order. Beyond the grid the edge cell's line is continued: at pressure 200, 1.0 + 2 * (0.9 -
    // 1.0) = 0.8.
    const SCase asCases[] = {
        {"bilinear inside", {{1.0, 1.0}, {0.9, 0.95}}, adT, 50, 150, 0.9625},
        {"row 0 half missing: its present value",
         {{0.0, 1.0}, {0.9, 0.95}},
         adT,
         50,
         125,
         (1.0 + 0.9125) / 2},
        {"row 0 missing: row 1's value", {{0.0, -2.0}, {0.9, 0.95}}, adT, 50, 150, 0.925},
        {"row 1 missing: row 0's value", {{1.0, 0.98}, {0.0, 0.0}}, adT, 90, 150, 0.99},
        {"all four missing", {{0.0, -1.0}, {0.0, 0.0}}, adT, 50, 150, -1.0},
        {"equal temperatures: the first value", {{1.0, 0.5}, {0.9, 0.7}}, {150, 150}, 50, 150, 0.95},
        {"above the pressure grid: extrapolated", {{1.0, 1.0}, {0.9, 0.95}}, adT, 200, 100, 0.8},
        {"below the temperature grid: extrapolated", {{1.0, 1.0}, {0.9, 0.95}}, adT, 100, 50, 0.875},
    };
    for (const SCase &c : asCases) {
        // A new table for each case, so that no search hint carries over from the one before.
        const CGasCompressibilityTable cTable = GridTable({0, 100}, c.adT, c.aadZ);
        EXPECT_NEAR(cTable.GetRawCompressibility(c.dP, c.dT), c.dZ, 1e-15) << c.cszWhat;
    }
}

TEST(GasTableLookups, WithoutATwoByTwoGridTheGasIsIdeal) {
    struct SCase {
        const char *cszWhat;
        std::vector<double> adP, adT;
        std::vector<std::vector<double>> aadZ;
    };
    // The stored 0.5 differs from 1, so an answer of exactly 1.0 shows that the values of a grid
    // too small to form a cell are not used.
    const SCase asCases[] = {
        {"empty", {}, {}, {}},
        {"one pressure", {100}, {100, 200}, {{0.5, 0.5}}},
        {"one temperature", {0, 100}, {150}, {{0.5}, {0.5}}},
    };
    for (const SCase &c : asCases) {
        const CGasCompressibilityTable cTable = GridTable(c.adP, c.adT, c.aadZ);
        for (double dP : {0.0, 50.0, 1e6})
            EXPECT_EQ(cTable.GetRawCompressibility(dP, 120), 1.0) << c.cszWhat;
        EXPECT_EQ(cTable(50, 120), 1.0) << c.cszWhat;
    }
}

TEST(GasTableLookups, InteriorZOfTheFixtureIsBilinear) {
    // scipy.interpolate.RegularGridInterpolator((P, T), Z, method='linear') over the grid of
    // tests/fixtures/sorption/N2.fpi with its implied pressure 0 and row of ones, scipy 1.10.1.
    struct SCase {
        double dP, dT, dZ;
    };
    // These are interpolated values, not results of NN2Fixture::Z, because the two differ between
    // grid points: at 150 mmHg and 85 K the closed form gives about 0.99447, the table 0.99441.
    const SCase asCases[] = {
        {150, 85, 0.9944081658568429},   {455.5, 105.2, 0.9894939142672752}, {760, 211.7, 0.9966917217034724},
        {33.3, 285, 0.9999428532823019}, {980, 130, 0.9860409591273895},     {5.5, 160, 0.9999508081914821},
    };
    const CGasCompressibilityTable cN2 = NN2Fixture::Table();
    for (const SCase &c : asCases)
        EXPECT_NEAR(cN2.GetRawCompressibility(c.dP, c.dT), c.dZ, 1e-12) << c.dP << " mmHg, " << c.dT << " K";
    // The values the search hints lead to do not depend on the lookups before: sweeps both ways
    // and jumps give what a fresh table gives.
    const double adPath[][2] = {{5, 60},  {150, 85},  {900, 290}, {899, 289}, {1, 50},    {1000, 298},
                                {10, 70}, {450, 100}, {455, 101}, {760, 126}, {700, 120}, {33, 285}};
    // cN2 carries its hints from one lookup to the next, while cFresh starts without any. Equality
    // is exact because a hint may only shorten the search: both tables must reach the same cell
    // and do the same arithmetic there.
    for (const auto &ad : adPath) {
        const CGasCompressibilityTable cFresh = NN2Fixture::Table();
        EXPECT_EQ(cN2.GetRawCompressibility(ad[0], ad[1]), cFresh.GetRawCompressibility(ad[0], ad[1]))
            << ad[0] << " mmHg, " << ad[1] << " K";
    }
}

TEST(GasTableLookups, HintsBeyondAShortenedGridAreIgnored) {
    CGasCompressibilityTable cTable = NN2Fixture::Table();
    // Leaves the hints in the last intervals. Of the 14 temperatures, numbers 12 and 13 (273.15
    // and 298.15 K) enclose 298 K, hence the index 12 below.
    EXPECT_GT(cTable.GetRawCompressibility(1000, 298), 0.99);
    EXPECT_EQ(cTable.GetTemperatureIndex(298), 12u);
    // The grid shrinks under the hints (last pressure and temperature intervals).
    cTable.Set(CNumVector<double>(std::vector<double>{0, 100}),
               CNumVector<double>(std::vector<double>{100, 200}), Matrix({{1.0, 1.0}, {0.9, 0.95}}));
    // Two temperatures form a single interval, number 0, which also serves 298 K although the grid
    // now ends at 200 K. Using the old index 12 would read beyond the new arrays.
    EXPECT_EQ(cTable.GetTemperatureIndex(298), 0u);
    EXPECT_NEAR(cTable.GetRawCompressibility(50, 150), 0.9625, 1e-15);
}

// When the raw Z is missing, the call operator finds the vapour temperature at that pressure and,
// if it is at most 5 K higher, returns the Z found there. The optional third argument receives the
// vapour temperature even when the distance is too large and the result stays -1.
TEST(GasTableLookups, MissingZMovesToTheVapourTemperatureWithinFiveKelvin) {
    const CGasCompressibilityTable cN2 = NN2Fixture::Table();
    // 500 mmHg between 63.151 and 70 K lies in the liquid: no value in the cell. The vapour
    // temperature is the table's own, so that 5 K from it is exact.
    ASSERT_EQ(cN2.GetRawCompressibility(500, 69.5), -1.0);
    double dTsat = 0;
    // The last argument asks for the sublimation curve. At 500 mmHg the saturation curve answers
    // all the same, as the comparison with TsatOfN2 shows.
    ASSERT_TRUE(cN2.CalcTempFromPsat(&dTsat, 500, true));
    ASSERT_NEAR(dTsat, TsatOfN2(500), 1e-9);
    ASSERT_NEAR(dTsat, 74.021, 0.001);
    struct SCase {
        const char *cszWhat;
        double dP, dT;
        double dZ, dAdjustedT;
    };
    // At dTsat both rows of the cell (400 and 500 mmHg) have a value at 77.35 K only.
    const double dZAtSat = NN2Fixture::Z(500, 77.35);
    // With dTsat near 74.02 K, 69.5 K is about 4.52 K below it and 66 K about 8.02 K. A distance
    // of exactly 5 K still moves; nextafter goes one double further down to fix the boundary from
    // the other side.
    const SCase asCases[] = {
        {"gas phase: the grid's value", 500, 80, NN2Fixture::Z(500, 80), 80},
        {"4.5 K below: moved", 500, 69.5, dZAtSat, dTsat},
        {"exactly 5 K below: moved", 500, dTsat - 5.0, dZAtSat, dTsat},
        {"just over 5 K below: not moved", 500, std::nextafter(dTsat - 5.0, 0.0), -1.0, dTsat},
        {"far below: not moved", 500, 66, -1.0, dTsat},
    };
    for (const SCase &c : asCases) {
        double dAdjusted = 0;
        EXPECT_NEAR(cN2(c.dP, c.dT, &dAdjusted), c.dZ, 1e-14) << c.cszWhat;
        EXPECT_EQ(dAdjusted, c.dAdjustedT) << c.cszWhat;
        // Leaving out the third argument must not change Z.
        EXPECT_NEAR(cN2(c.dP, c.dT), c.dZ, 1e-14) << c.cszWhat;
    }
    // No vapour temperature for a pressure above the critical one: the temperature stays.
    CGasCompressibilityTable cCondensed = GridTable({0, 100}, {100, 200}, {{0, 0}, {0, 0}});
    // This table was given no critical pressure, so 50 mmHg already counts as above it.
    double dAdjusted = 0;
    EXPECT_EQ(cCondensed(50, 150, &dAdjusted), -1.0);
    EXPECT_EQ(dAdjusted, 150);
}

TEST(GasTableConversions, SaturationAndSublimationOfTheFixture) {
    const CGasCompressibilityTable cN2 = NN2Fixture::Table();
    // Placed in the output before each call, so that a refused conversion that still writes a
    // result is noticed.
    const double cdUnset = 12345;
    struct SCase {
        const char *cszWhat;
        bool fPsatFromT; // else T from Psat
        double dIn;
        bool fUsePsub;
        bool fOk;
        double dOut;
    };
    // The grid starts at 50 K, so 45 K (about 0.47 mmHg) and 2.0 mmHg (about 48.85 K) test the
    // extension of the sublimation line below it. The refusals cover the wrong side of the triple
    // point for the chosen curve, values beyond the critical point, and zero or negative input.
    const SCase asCases[] = {
        {"boiling point", true, NN2Fixture::cdTboil, false, true, NN2Fixture::cdPboil},
        {"sublimation below the grid", true, 45, true, true, NN2Fixture::Psub(45)},
        {"sublimation curve above the triple point", true, 80, true, false, cdUnset},
        {"saturation curve below the triple point", true, 55, false, false, cdUnset},
        {"above the critical temperature", true, NN2Fixture::cdTcrit + 1e-9, false, false, cdUnset},
        {"at 0 K", true, 0, false, false, cdUnset},
        {"below 0 K", true, -10, true, false, cdUnset},
        {"back to the boiling point", false, NN2Fixture::cdPboil, false, true, NN2Fixture::cdTboil},
        {"back to the triple point on the sublimation curve", false, NN2Fixture::cdPtrip, true, true,
         NN2Fixture::cdTtrip},
        {"sublimation below its grid", false, 2.0, true, true,
         1 / (1 / NN2Fixture::cdTtrip - std::log(2.0 / NN2Fixture::cdPtrip) / 830.0)},
        {"sublimation curve 0 at the bracket: the saturation curve", false, 500, true, true, TsatOfN2(500)},
        {"above the critical pressure", false, NN2Fixture::cdPcrit + 1e-6, false, false, cdUnset},
        {"at 0 mmHg", false, 0, true, false, cdUnset},
    };
    for (const SCase &c : asCases) {
        double dOut = cdUnset;
        // The tolerance of 1e-9 can hold between and beyond grid points because ln P is taken as
        // linear in 1/T, the same form as the fixture's curves.
        const bool fOk = c.fPsatFromT ? cN2.CalcPsatFromTemp(&dOut, c.dIn, c.fUsePsub)
                                      : cN2.CalcTempFromPsat(&dOut, c.dIn, c.fUsePsub);
        EXPECT_EQ(fOk, c.fOk) << c.cszWhat;
        if (c.fOk)
            EXPECT_NEAR(dOut, c.dOut, 1e-9 * c.dOut) << c.cszWhat;
        else
            EXPECT_EQ(dOut, cdUnset) << c.cszWhat;
    }
}

TEST(GasTableConversions, EdgesOfTheLine) {
    // Two points (1 K, 1 mmHg) and (2 K, 2 mmHg): ln P = 2 ln 2 - 2 ln 2 / T, so 4 mmHg lies on the
    // line only at 1/T = 0; the answer is then 273.15 K held in single precision.
    CGasCompressibilityTable cLine;
    cLine.Set(CNumVector<double>(std::vector<double>{0, 1}), CNumVector<double>(std::vector<double>{1, 2}),
              Matrix({{1, 1}, {1, 1}}));
    cLine.InitializeRows();
    cLine.GetSaturationPressure() = CNumVector<double>(std::vector<double>{1, 2});
    double dT = 0;
    ASSERT_FALSE(cLine.CalcTempFromPsat(&dT, 4, false)) << "critical pressure 0 refuses every pressure";
    rapidjson::Document doc(rapidjson::kObjectType);
    // The critical values go in by way of the JSON form: write the table, raise both to 10, read
    // it back. The grid and the saturation curve have to survive this trip for the next conversion
    // to find its line.
    cLine.WriteJson(doc);
    doc["Pcrit"] = 10.0;
    doc["Tcrit"] = 10.0;
    cLine.ReadJson(doc);
    EXPECT_TRUE(cLine.CalcTempFromPsat(&dT, 4, false));
    EXPECT_EQ(dT, 273.1499938964844);
    // Points that make no line: equal temperatures, equal or missing pressures.
    struct SCase {
        const char *cszWhat;
        std::vector<double> adT, adPsat;
    };
    // The input 1.5 lies between the points of the usual line and below both critical values of
    // 10, so a refusal comes from the points themselves. A usable line needs two different
    // positive temperatures and two different positive pressures.
    const SCase asCases[] = {
        {"equal temperatures", {1, 1}, {1, 2}},
        {"equal pressures", {1, 2}, {2, 2}},
        {"a missing pressure", {1, 2}, {-1, 2}},
        {"a zero temperature", {0, 2}, {1, 2}},
    };
    for (const SCase &c : asCases) {
        // The getters hand out the table's own vectors, so each case replaces the points while the
        // critical values read above stay in force.
        cLine.GetTemperatures() = CNumVector<double>(c.adT);
        cLine.GetSaturationPressure() = CNumVector<double>(c.adPsat);
        double dOut = -5;
        EXPECT_FALSE(cLine.CalcTempFromPsat(&dOut, 1.5, false)) << c.cszWhat;
        EXPECT_FALSE(cLine.CalcPsatFromTemp(&dOut, 1.5, false)) << c.cszWhat;
        EXPECT_EQ(dOut, -5) << c.cszWhat;
    }
}

// The volume is linear between the entries of the first run of positive values. With 35 at 30 K
// and 36 at 40 K, 35 K gives 35.5, and 20 K extends the line down to 34. Above the run's last
// temperature the answer is 0, even if a later run follows. A single entry holds at and below its
// own temperature.
TEST(GasTableLiquid, MolarVolumeFromTheFirstPositiveRun) {
    struct SCase {
        const char *cszWhat;
        std::vector<double> adMolarVolume;
        double dT, dVolume;
    };
    // Grid temperatures 10, 20, ..., 60.
    const SCase asCases[] = {
        {"inside the run", {0, 0, 35, 36, 0, 40}, 35, 35.5},
        {"at the run's last temperature", {0, 0, 35, 36, 0, 40}, 40, 36},
        {"above the run", {0, 0, 35, 36, 0, 40}, 40.001, 0},
        {"in the second run", {0, 0, 35, 36, 0, 40}, 60, 0},
        {"below the run: extrapolated", {0, 0, 35, 36, 0, 40}, 20, 34},
        {"single entry below it", {0, 35, 0, 0, 0, 0}, 5, 35},
        {"single entry at it", {0, 35, 0, 0, 0, 0}, 20, 35},
        {"single entry above it", {0, 35, 0, 0, 0, 0}, 21, 0},
        {"no run", {0, -1, 0, 0, 0, 0}, 20, 0},
        {"shorter than the grid", {35, 36, 37}, 15, 0},
    };
    // No Z is given, since this lookup works from the temperatures and the volumes alone.
    CGasCompressibilityTable cTable = GridTable({0, 100}, {10, 20, 30, 40, 50, 60}, {});
    for (const SCase &c : asCases) {
        cTable.GetMolarVolume() = CNumVector<double>(c.adMolarVolume);
        EXPECT_NEAR(cTable.GetLiquidMolarVolume(c.dT), c.dVolume, 1e-12) << c.cszWhat;
    }
    // The fixture's volume is itself linear in temperature, so interpolating between 77.35 and 80
    // K reproduces the closed form: 32.3 + 0.17 * 14.204 = 34.71468.
    EXPECT_NEAR(NN2Fixture::Table().GetLiquidMolarVolume(NN2Fixture::cdTboil),
                NN2Fixture::MolarVolume(77.355), 1e-12);
}

TEST(GasTableLookups, TemperatureWindows) {
    // Grid: 50, 63.151, 70, 77.35, 80, 90, ..., 200, 273.15, 298.15 (14 temperatures).
    struct SCase {
        double dT;
        // uiN is the number of temperatures wanted, uiBelow how many intervals before the one
        // holding dT the window starts.
        size_t uiN, uiBelow;
        size_t uiStart, uiCount;
        double dSpan;
    };
    // 77.355 K is in interval 3, so one below starts at 2 and three points span 70 to 80 K. Five
    // below stops at 0 and keeps the count, leaving 50 to 70 K, a window that no longer reaches
    // dT. At the upper end the count is cut instead: 290 K is in interval 12, where two points
    // remain of the four wanted.
    const SCase asCases[] = {
        {77.355, 3, 1, 2, 3, 10}, {77.355, 3, 5, 0, 3, 20}, {290, 4, 0, 12, 2, 25},
        {77.355, 0, 0, 3, 0, 0},  {10, 2, 0, 0, 2, 13.151}, {1000, 20, 2, 10, 4, 148.15},
    };
    const CGasCompressibilityTable cN2 = NN2Fixture::Table();
    for (const SCase &c : asCases) {
        size_t uiStart = 99, uiCount = 99;
        EXPECT_NEAR(cN2.GetTemperatureRange(c.dT, c.uiN, c.uiBelow, &uiStart, &uiCount), c.dSpan, 1e-12)
            << c.dT;
        EXPECT_EQ(uiStart, c.uiStart) << c.dT;
        EXPECT_EQ(uiCount, c.uiCount) << c.dT;
    }
    size_t uiStart = 99, uiCount = 99;
    // An empty table must still write both outputs, replacing the 99s by zeros.
    EXPECT_EQ(CGasCompressibilityTable().GetTemperatureRange(77, 3, 1, &uiStart, &uiCount), 0);
    EXPECT_EQ(uiStart, 0u);
    EXPECT_EQ(uiCount, 0u);
}

TEST(GasTableLegacyRecord, RoundTripNarrowsToFloat) {
    using SRecord = CGasCompressibilityTable::SCompressTable;
    const CGasCompressibilityTable cN2 = NN2Fixture::Table();
    auto psRecord = std::make_unique<SRecord>();
    // The -7 filling reveals a write beyond the 15 by 14 values in use. The fill runs across the
    // row bounds, as the record's rows lie one after another in memory.
    std::fill_n(&psRecord->aadZ[0][0], 250 * 150, -7.0f);
    std::fill_n(psRecord->adPressure, 250, -7.0f);
    cN2.Get(*psRecord);
    ASSERT_EQ(psRecord->iNumPressures, 15);
    ASSERT_EQ(psRecord->iNumTemperatures, 14);
    EXPECT_EQ(psRecord->adPressure[15], -7.0f) << "beyond the count: as it was";
    // Rows in the record are 150 values long whatever the table's width, so [0][14] is the first
    // unused column and [15][0] the first unused row.
    EXPECT_EQ(psRecord->aadZ[0][14], -7.0f);
    EXPECT_EQ(psRecord->aadZ[15][0], -7.0f);
    CGasCompressibilityTable cBack;
    cBack.Set(*psRecord);
    // The trip costs one narrowing to float. A value such as 63.151 changes by it, so the expected
    // values must be narrowed too before an exact comparison.
    auto fnFloat = [](double d) { return static_cast<double>(static_cast<float>(d)); };
    for (size_t j = 0; j < 14; ++j) {
        EXPECT_EQ(cBack.GetTemperatures()[j], fnFloat(NN2Fixture::Temperatures()[j]));
        EXPECT_EQ(cBack.GetSaturationPressure()[j], fnFloat(NN2Fixture::Psat(NN2Fixture::Temperatures()[j])));
        EXPECT_EQ(cBack.GetSublimationPressure()[j],
                  fnFloat(NN2Fixture::Psub(NN2Fixture::Temperatures()[j])));
        EXPECT_EQ(cBack.GetSurfaceTension()[j], fnFloat(cN2.GetSurfaceTension()[j]));
        EXPECT_EQ(cBack.GetMolarVolume()[j], fnFloat(cN2.GetMolarVolume()[j]));
        for (size_t i = 0; i < 15; ++i)
            EXPECT_EQ(cBack.GetCompressibility()[i][j], fnFloat(cN2.GetCompressibility()[i][j]))
                << i << ", " << j;
    }
    EXPECT_EQ(cBack.GetPressures()[14], 1000.0);
    EXPECT_EQ(cBack.GetCompressibility().Rows(), 15u);
    EXPECT_EQ(cBack.GetCompressibility().Columns(), 14u);
    EXPECT_EQ(cBack.GetCriticalTemperature(), 0) << "the record holds no scalars";

    // Counts outside the record change nothing.
    const std::pair<int, int> aanCounts[] = {{251, 10}, {10, 151}, {-1, 10}, {10, -1}};
    // 251 and 151 are one more than the record's 250 pressures and 150 temperatures. Set has to
    // refuse before it copies anything, because the table must match its old contents to the bit.
    for (const auto &anCounts : aanCounts) {
        psRecord->iNumPressures = anCounts.first;
        psRecord->iNumTemperatures = anCounts.second;
        CGasCompressibilityTable cTable = NN2Fixture::Table();
        cTable.Set(*psRecord);
        EXPECT_TRUE(SameTable(cTable, cN2)) << anCounts.first << " x " << anCounts.second;
    }
    // A table larger than the record leaves the record as it was.
    CGasCompressibilityTable cLarge = GridTable(std::vector<double>(251, 1.0), {1, 2}, {});
    // 3 is a marker: with 251 pressures to store, Get must return without writing even the count.
    psRecord->iNumPressures = 3;
    cLarge.Get(*psRecord);
    EXPECT_EQ(psRecord->iNumPressures, 3);
}

TEST(GasTableLookups, RaggedTablesAnswerAsEmptyOnes) {
    struct SCase {
        const char *cszWhat;
        void (*fnBreak)(CGasCompressibilityTable &);
        double dZ;      // at 150 mmHg, 85 K
        bool fPsat;     // CalcPsatFromTemp at 77.355 K
        bool fTsat;     // CalcTempFromPsat at 760 mmHg
        bool fTsub;     // CalcTempFromPsat at 93.9077 mmHg with the sublimation curve
        double dVolume; // at 77.355 K
    };
    const double dZ = NN2Fixture::Table().GetRawCompressibility(150, 85);
    const double dVolume = NN2Fixture::MolarVolume(77.355);
    // 150 mmHg and 85 K use rows 4 and 5 and columns 4 and 5, counted from 0. Cutting row 4 to
    // five values removes its column 5, so the answer is the ideal 1.0; cutting row 9 (600 mmHg)
    // leaves this cell whole and Z unchanged.
    const SCase asCases[] = {
        {"short Z row", [](CGasCompressibilityTable &c) { c.GetCompressibility()[4].SetDim(5); }, 1.0, true,
         true, true, dVolume},
        {"a short Z row elsewhere", [](CGasCompressibilityTable &c) { c.GetCompressibility()[9].SetDim(5); },
         dZ, true, true, true, dVolume},
        {"fewer Z rows than pressures",
         [](CGasCompressibilityTable &c) { c.GetCompressibility().SetDim(3, 14); }, 1.0, true, true, true,
         dVolume},
        {"short saturation curve", [](CGasCompressibilityTable &c) { c.GetSaturationPressure().SetDim(13); },
         dZ, false, false, true, dVolume},
        {"no saturation curve", [](CGasCompressibilityTable &c) { c.GetSaturationPressure().SetDim(0); }, dZ,
         false, false, true, dVolume},
        {"short molar volume", [](CGasCompressibilityTable &c) { c.GetMolarVolume().SetDim(3); }, dZ, true,
         true, true, 0},
        {"no grid of pressures", [](CGasCompressibilityTable &c) { c.GetPressures().SetDim(0); }, 1.0, false,
         false, false, dVolume},
    };
    for (const SCase &c : asCases) {
        CGasCompressibilityTable cTable = NN2Fixture::Table();
        c.fnBreak(cTable);
        double d = 0;
        EXPECT_EQ(cTable.GetRawCompressibility(150, 85), c.dZ) << c.cszWhat;
        EXPECT_GT(cTable(150, 85), 0) << c.cszWhat;
        EXPECT_EQ(cTable.CalcPsatFromTemp(&d, 77.355, false), c.fPsat) << c.cszWhat;
        EXPECT_EQ(cTable.CalcTempFromPsat(&d, 760, false), c.fTsat) << c.cszWhat;
        // 93.9077 mmHg is the triple point, the last value on the sublimation curve, so this
        // conversion succeeds even where the saturation curve is cut short or empty.
        EXPECT_EQ(cTable.CalcTempFromPsat(&d, 93.9077, true), c.fTsub) << c.cszWhat;
        EXPECT_EQ(cTable.GetLiquidMolarVolume(77.355), c.dVolume) << c.cszWhat;
    }
}

TEST(GasTableLookups, ShortSublimationCurveFallsBackToSaturation) {
    CGasCompressibilityTable cTable;
    rapidjson::Document doc = NN2Fixture::Document();
    doc["Psub"].SetArray();
    cTable.ReadJson(doc);
    double dT = 0, dP = 0;
    // 55 K is below the triple point, where the saturation curve holds no value either, so nothing
    // can stand in for the sublimation curve. 500 mmHg does lie on the saturation curve and still
    // converts.
    EXPECT_FALSE(cTable.CalcPsatFromTemp(&dP, 55, true));
    ASSERT_TRUE(cTable.CalcTempFromPsat(&dT, 500, true));
    EXPECT_NEAR(dT, TsatOfN2(500), 1e-9 * dT);
}

TEST(GasTableProperties, KnownWhenPositive) {
    CGasCompressibilityTable cTable;
    EXPECT_FALSE(cTable.HasMolecularWeight());
    EXPECT_TRUE(cTable.HasMassFlowConstant()) << "default 1.0";
    EXPECT_FALSE(cTable.HasHardSphereDiameter());
    EXPECT_FALSE(cTable.HasThermalConductivity());
    // Zero and negative values both count as unknown, so the setter can also take a known weight
    // back.
    for (double d : {-28.0, 0.0}) {
        cTable.SetMolecularWeight(d);
        EXPECT_FALSE(cTable.HasMolecularWeight()) << d;
    }
    cTable.SetMolecularWeight(28.0134);
    EXPECT_TRUE(cTable.HasMolecularWeight());
    EXPECT_EQ(cTable.GetNumberOfAtoms(), 1);
    EXPECT_EQ(cTable.GetSpecificHeatCapacity(), 1.0);
    // A molecular weight alone does not make a table non-empty, and a table that has read no file
    // reports good I/O.
    EXPECT_TRUE(cTable.IsEmpty());
    EXPECT_TRUE(cTable.IOIsGood());
    EXPECT_EQ(cTable.GetVersion(), 7);
}
