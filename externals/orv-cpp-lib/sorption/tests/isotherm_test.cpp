// Isotherm reduction over whole columns: the transpiration cut-off, the per-point temperatures,
// the P0 rule of the pressure conversions, the dosing round trips, the ambient temperature that
// the table's missing Z replaces, the refusals that leave the output as it was, and the
// differential isotherm of a primary and a repeat chemisorption isotherm.
#include "sorption/isotherm.h"

#include "gastablefixture.h"
#include "sorption/freespace.h"
#include "sorption/gascalculation.h"
#include "sorption/poandt.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

using namespace NIsotherm;

namespace {

using VD = std::vector<double>;
using VT = std::vector<CChemiTemperatureInfo>;

constexpr double cdTamb = 298.15, cdTanl = 77.35;
constexpr double cdOrifice = 0.4, cdSigma = 0.3681;
const double cdNaN = std::numeric_limits<double>::quiet_NaN();
const double cdInf = std::numeric_limits<double>::infinity();

// P0 by the whole second of the elapsed time.
class CPoBySecond : public CPoInfo {
public:
    explicit CPoBySecond(VD adPo) : m_adPo(std::move(adPo)) {}
    // at() throws for a second beyond the list, so a conversion that asks for a P0 it should not
    // need fails the test instead of reading a stray number. The empty-column checks rely on this,
    // because their list has no entry at all.
    double GetPo(const CTimeInterval &crTime) const override { return m_adPo.at(crTime.Seconds()); }
    // The conversions refuse a P0 of 0, so one that took this average instead of the P0 at each
    // point's own time could not produce the expected columns.
    double GetAveragePo() const override { return 0; }

private:
    VD m_adPo;
};

// Elapsed times of 0, 1, ... n - 1 seconds, so that point i looks up entry i of the CPoBySecond
// list.
CTimes Seconds(size_t n) {
    CTimes a;
    for (uint32_t i = 0; i < n; ++i)
        a.push_back(CTimeInterval::Sec(i));
    return a;
}

// Expected pressures come from the same function the reduction is compared with, which is why
// exact equality is used. Such comparisons show which points are corrected and with which
// temperature; the formula itself is held to independent numbers in PerPointTemperatures.
double Transpired(double P, double dTx = cdTamb) {
    return CGasCalculation::ThermalTranspirationPressure(P, cdOrifice, cdSigma, cdTanl, dTx);
}

// The tolerance scales with the expected value, so an expected 0 has to be met exactly. ASSERT_EQ
// leaves only this helper when the sizes differ: it guards the indexing below, while the calling
// test carries on.
void ExpectColumn(const VD &adActual, const VD &adExpected, double dRel, const std::string &szWhat) {
    ASSERT_EQ(adActual.size(), adExpected.size()) << szWhat;
    for (size_t i = 0; i < adActual.size(); ++i)
        EXPECT_NEAR(adActual[i], adExpected[i], std::fabs(adExpected[i]) * dRel)
            << szWhat << " [" << i << "]";
}

} // namespace

// The correction stops at the first point whose ratio reaches the limit and stays off for the rest
// of the column. With limit 0.6 the ratios 0.5116 and 0.5459 are below it and 0.6798 is not, so 10
// is kept as measured, and so is the final 0.05, although its own ratio is 0.5116 again. A NaN
// limit must also mean no correction; since comparisons with NaN are false, the condition has to
// be "ratio below limit" for correcting, not "ratio at or above limit" for stopping.
TEST(IsothermPressures, TranspirationCutOff) {
    // Correction ratios at 0.05, 1, 10 mmHg: 0.5116, 0.5459, 0.6798 (see ThermalTranspiration).
    const VD adMeasured = {0.05, 1, 10, 0.05};
    const CChemiTemperatureInfo cT(cdTanl, cdTamb);
    struct SCase {
        const char *cszWhat;
        double dLimit;
        VD adExpected;
    } const acCases[] = {
        {"limit 0", 0, adMeasured},
        {"negative limit", -1, adMeasured},
        {"not a number", cdNaN, adMeasured},
        {"reached at the third point", 0.6, {Transpired(0.05), Transpired(1), 10, 0.05}},
        {"reached at the first point", 0.5, adMeasured},
        {"never reached", 0.7, {Transpired(0.05), Transpired(1), Transpired(10), Transpired(0.05)}},
    };
    for (const SCase &c : acCases) {
        // Six entries for four measured points: the comparison also proves that the output is cut
        // to the length of the input.
        VD adOut(6, -1);
        EXPECT_TRUE(MeasuredToAbsolutePressure(adOut, adMeasured, cdOrifice, cdSigma, cT, c.dLimit));
        EXPECT_EQ(adOut, c.adExpected) << c.cszWhat;
    }
    // An empty column is a success that empties the output, in contrast to a refusal, which would
    // have left the three entries of -1.
    VD adOut(3, -1);
    EXPECT_TRUE(MeasuredToAbsolutePressure(adOut, VD(), cdOrifice, cdSigma, cT, 0.6));
    EXPECT_TRUE(adOut.empty());
}

// One record per point and no cut-off limit. Points 1 and 4 have an ambient temperature of 0 or
// below and fall back to 298 K; point 2 has no analysis temperature and keeps its measured
// pressure; points 3 and 5 have pressures of 0 and -2, which pass through unchanged.
TEST(IsothermPressures, PerPointTemperatures) {
    const VD adMeasured = {1, 1, 1, 0, 1, -2};
    const VT avT = {{cdTanl, cdTamb}, {cdTanl, 0},  {0, cdTamb},
                    {cdTanl, cdTamb}, {cdTanl, -4}, {cdTanl, cdTamb}};
    VD adOut;
    ASSERT_TRUE(MeasuredToAbsolutePressure(adOut, adMeasured, cdOrifice, cdSigma, avT));
    // The transducer at 298 K without an ambient temperature (/usr/bin/python3 from the formula:
    // 0.5460342917054728 at 298 K against 0.5459037205380279 at 298.15 K).
    EXPECT_EQ(adOut, (VD{Transpired(1), Transpired(1, 298), 1, 0, Transpired(1, 298), -2}));
    // The two reference values differ by about 1.3e-4, far more than the tolerance, so using
    // 298.15 K for the fallback, or 298 K for the first point, would be noticed.
    EXPECT_NEAR(adOut[1], 0.5460342917054728, 1e-15);
    EXPECT_NEAR(adOut[0], 0.5459037205380279, 1e-15);

    // Five records for six pressures. The output starts with a length and values that no result
    // here has, so that a resize before the check would show.
    VD adKept = {7, 8};
    EXPECT_FALSE(
        MeasuredToAbsolutePressure(adKept, adMeasured, cdOrifice, cdSigma, VT(avT.begin(), avT.end() - 1)));
    EXPECT_EQ(adKept, (VD{7, 8}));
}

// Both directions share one signature, so a table of function pointers drives them. The relative
// cases come out as 400/800, 200/400 and 100/200, all 0.5; the absolute ones as 400 * 800 =
// 320000, 200 * 400 = 80000 and 100 * 200 = 20000. A P0 that is 0, negative or NaN ends the
// conversion with false: points before it stay converted and nothing after it is touched, as the
// negative P0 in first place shows.
TEST(IsothermPressures, RelativeAndAbsoluteByP0) {
    using FnConvert = bool (*)(CColumn &, const CColumn &, const CTimes &, const CPoInfo &);
    struct SCase {
        const char *cszWhat;
        FnConvert fnConvert;
        VD adPo;
        bool fResult;
        VD adExpected; // from an output of four entries of -1
    } const acCases[] = {
        {"to relative", AbsoluteToRelativePressure, {800, 400, 200}, true, {0.5, 0.5, 0.5}},
        {"to relative, P0 0 at the third point",
         AbsoluteToRelativePressure,
         {800, 400, 0},
         false,
         {0.5, 0.5, -1}},
        {"to relative, negative P0 first", AbsoluteToRelativePressure, {-800, 400, 200}, false, {-1, -1, -1}},
        {"to relative, P0 not a number", AbsoluteToRelativePressure, {800, cdNaN, 200}, false, {0.5, -1, -1}},
        {"to absolute", RelativeToAbsolutePressure, {800, 400, 200}, true, {320000, 80000, 20000}},
        {"to absolute, P0 0 at the third point",
         RelativeToAbsolutePressure,
         {800, 400, 0},
         false,
         {320000, 80000, -1}},
    };
    const VD adIn = {400, 200, 100};
    for (const SCase &c : acCases) {
        // One entry more than the input has. The failing cases expect three entries too, so the
        // output takes the input's length even when a bad P0 ends the loop, and entries not
        // reached keep their -1.
        VD adOut(4, -1);
        EXPECT_EQ(c.fnConvert(adOut, adIn, Seconds(3), CPoBySecond(c.adPo)), c.fResult) << c.cszWhat;
        EXPECT_EQ(adOut, c.adExpected) << c.cszWhat;
    }
    for (FnConvert fn : {AbsoluteToRelativePressure, RelativeToAbsolutePressure}) {
        VD adOut(2, -1);
        EXPECT_TRUE(fn(adOut, VD(), CTimes(), CPoBySecond({})));
        EXPECT_TRUE(adOut.empty());
        // Fewer times than pressures: nothing is written.
        adOut = {-1, -1};
        // Too few times are refused before the output is resized, unlike a bad P0, which is only
        // met on the way through the points.
        EXPECT_FALSE(fn(adOut, adIn, Seconds(2), CPoBySecond({800, 400, 200})));
        EXPECT_EQ(adOut, (VD{-1, -1}));
    }
}

// Dosing and adsorption are inverses for the same free space, pressures and mass, so adsorbing
// what was dosed has to return the starting quantities. That alone would miss an error made
// equally in both directions, hence the single points checked against their equations afterwards.
TEST(IsothermQuantities, DosedAndAdsorbedRoundTrip) {
    const CGasCompressibilityTable cN2 = NN2Fixture::Table();
    // The 0.01 reaches the equation only in the factor form, as the last argument of
    // VolumeAdsorbed; the expected values of the other forms do without it.
    const CEnteredFreeSpace cFS(18, 39, 0.01, 0.5);
    const CEnteredPo cPoAndT(760, cdTanl, cdTamb);
    const VD adP = {40, 150, 300, 600}, adQ = {12, 18.5, 22, 30};
    const double dMass = 0.35;
    struct SForm {
        const char *cszWhat;
        std::function<bool(CColumn &, const CColumn &)> fnAdsorbed, fnDosed;
    } const acForms[] = {
        {"factor",
         [&](CColumn &rOut, const CColumn &adDosed) {
             return QuantityAdsorbed(rOut, adDosed, adP, dMass, cFS, cPoAndT, 6.6e-5, 0.25);
         },
         [&](CColumn &rOut, const CColumn &adAds) {
             return QuantityDosed(rOut, adAds, adP, dMass, cFS, cPoAndT, 6.6e-5, 0.25);
         }},
        {"table",
         [&](CColumn &rOut, const CColumn &adDosed) {
             // The last argument is 0 because the table form of QuantityDosed takes no volume for
             // the adsorbed phase; any other value here would keep the round trip from closing.
             return QuantityAdsorbed(rOut, adDosed, adP, dMass, cFS, cPoAndT, cN2, 0.0);
         },
         [&](CColumn &rOut, const CColumn &adAds) {
             return QuantityDosed(rOut, adAds, adP, dMass, cFS, cPoAndT, cN2);
         }},
        {"single free space",
         [&](CColumn &rOut, const CColumn &adDosed) {
             return ZephraQuantityAdsorbed(rOut, adDosed, adP, dMass, cFS, 6.6e-5);
         },
         [&](CColumn &rOut, const CColumn &adAds) {
             return ZephraQuantityDosed(rOut, adAds, adP, dMass, cFS, 6.6e-5);
         }},
    };
    for (const SForm &c : acForms) {
        VD adDosed, adBack;
        // The dosed column has to be built first, as it is the input of the way back. ASSERT stops
        // the test if either step refuses, before an unfilled column is compared.
        ASSERT_TRUE(c.fnDosed(adDosed, adQ)) << c.cszWhat;
        ASSERT_TRUE(c.fnAdsorbed(adBack, adDosed)) << c.cszWhat;
        ExpectColumn(adBack, adQ, 1e-13, c.cszWhat);
    }

    // Each point as its equation gives it, with the adjusted free spaces (port 0.5 added).
    VD adOut;
    ASSERT_TRUE(QuantityAdsorbed(adOut, {50}, {300}, dMass, cFS, cPoAndT, 6.6e-5, 0.25));
    EXPECT_EQ(adOut[0],
              CGasCalculation::VolumeAdsorbed(50, 18.5, 39.5, 300, cdTanl, 6.6e-5, 0.25, 0.01) / dMass);
    ASSERT_TRUE(QuantityAdsorbed(adOut, {50}, {300}, dMass, cFS, cPoAndT, cN2, 34.0));
    EXPECT_EQ(adOut[0],
              CGasCalculation::VolumeAdsorbed(50, 18.5, 39.5, 300, cdTamb, cdTanl, cN2, 34.0) / dMass);
    ASSERT_TRUE(ZephraQuantityAdsorbed(adOut, {50}, {300}, dMass, cFS, 6.6e-5));
    EXPECT_EQ(adOut[0], (50 - ZephraFreeSpaceQuantity(39.5, 300, 6.6e-5)) / dMass);
    ASSERT_TRUE(Old7360ChemiQuantityAdsorbed(adOut, {50}, {300}, dMass, cFS));
    // By hand: 39.5 * 300 / 760 = 15.592 stays in the free space, which leaves 34.408 of the 50
    // dosed, or 98.31 per unit of mass after division by 0.35.
    EXPECT_EQ(adOut[0], (50 - 39.5 * 300 / 760) / dMass);
}

TEST(IsothermQuantities, AmbientTemperatureWhereTheTableHasNoZ) {
    // An ambient temperature of 50 K: the table has Z there at 1 mmHg, not at 500 mmHg (no
    // vapour within 5 K).
    const CGasCompressibilityTable cN2 = NN2Fixture::Table();
    // The test depends on these two facts about the table: a positive Z at the first pressure and
    // none at the second, which the table reports as a value that is not positive.
    ASSERT_GT(cN2(1, 50), 0);
    ASSERT_LE(cN2(500, 50), 0);
    const CEnteredFreeSpace cFS(18, 39, 0, 0);
    // The third point repeats the first in both pressure and dose, so a difference between their
    // results can only come from the temperature chosen for them.
    const VD adP = {1, 500, 1}, adDosed = {5, 30, 5};
    const auto At = [&](size_t i, double dTamb, double dVm) {
        return CGasCalculation::VolumeAdsorbed(adDosed[i], 18, 39, adP[i], dTamb, cdTanl, cN2, dVm) / 0.5;
    };
    // Without a difference between the two temperatures at the third point, both forms would give
    // the same column and the test could not tell their rules apart.
    ASSERT_NE(At(2, 50, 0), At(2, cdTanl, 0));

    // The record form keeps the analysis temperature from the first point without Z on.
    VD adOut;
    ASSERT_TRUE(QuantityAdsorbed(adOut, adDosed, adP, 0.5, cFS, CEnteredPo(760, cdTanl, 50), cN2, 34.0));
    EXPECT_EQ(adOut, (VD{At(0, 50, 34), At(1, cdTanl, 34), At(2, cdTanl, 34)}));

    // Chemisorption chooses afresh at every point, without the adsorbed phase's volume.
    const VT avT(3, CChemiTemperatureInfo(cdTanl, 50));
    ASSERT_TRUE(ChemiQuantityAdsorbed(adOut, adDosed, adP, 0.5, cFS, avT, cN2));
    EXPECT_EQ(adOut, (VD{At(0, 50, 0), At(1, cdTanl, 0), At(2, 50, 0)}));
}

// The two records differ in both temperatures, so a column reduced with the first record
// throughout would fail at its second point. The free space passed on is 39 + 1 = 40, with the
// port included.
TEST(IsothermQuantities, SamplePortPerPoint) {
    const CGasCompressibilityTable cN2 = NN2Fixture::Table();
    const CGasCalculationHTP cPort(2, 0.5, 1000);
    const CEnteredFreeSpace cFS(18, 39, 0, 1);
    const VT avT = {{cdTanl, cdTamb}, {90, 300}};
    VD adOut;
    ASSERT_TRUE(HTPChemiQuantityAdsorbed(cPort, adOut, {20, 25}, {100, 400}, 0.5, cFS, avT, cN2));
    EXPECT_EQ(adOut, (VD{cPort.QuantityAdsorbed(20, 40, 100, cdTanl, cdTamb, cN2) / 0.5,
                         cPort.QuantityAdsorbed(25, 40, 400, 90, 300, cN2) / 0.5}));
}

// Every operation, given a short column or record vector or, where it divides by it, a sample
// mass that is not positive and finite, returns false and leaves its output as it was.
TEST(IsothermQuantities, RefusalsLeaveTheOutputUntouched) {
    const CGasCompressibilityTable cN2 = NN2Fixture::Table();
    const CGasCalculationHTP cPort(2, 0.5, 1000);
    const CEnteredFreeSpace cFS(18, 39, 0, 1);
    const CEnteredPo cPoAndT(760, cdTanl, cdTamb);
    const VD ad3 = {100, 200, 300}, ad2 = {100, 200};
    const VT av3(3, CChemiTemperatureInfo(cdTanl, cdTamb)), av2(2, CChemiTemperatureInfo(cdTanl, cdTamb));
    using FnOp = std::function<bool(CColumn &, const VD &adP, double dMass, const VT &avT)>;
    // The two flags say which bad inputs an operation has to refuse. An operation without the flag
    // must accept the same input and return true: the dosed forms take a mass of 0 or NaN, and the
    // forms that ignore avT do not mind a short record vector.
    struct SOp {
        const char *cszWhat;
        FnOp fnOp;
        bool fDividesByMass;
        bool fPerPointRecords;
    } const asOps[] = {
        {"adsorbed, factor",
         [&](CColumn &r, const VD &adP, double m, const VT &) {
             return QuantityAdsorbed(r, ad3, adP, m, cFS, cPoAndT, 6.6e-5, 0.25);
         },
         true, false},
        {"adsorbed, table",
         [&](CColumn &r, const VD &adP, double m, const VT &) {
             return QuantityAdsorbed(r, ad3, adP, m, cFS, cPoAndT, cN2, 34.0);
         },
         true, false},
        {"dosed, factor",
         [&](CColumn &r, const VD &adP, double m, const VT &) {
             return QuantityDosed(r, ad3, adP, m, cFS, cPoAndT, 6.6e-5, 0.25);
         },
         false, false},
        {"dosed, table",
         [&](CColumn &r, const VD &adP, double m, const VT &) {
             return QuantityDosed(r, ad3, adP, m, cFS, cPoAndT, cN2);
         },
         false, false},
        {"adsorbed, single free space",
         [&](CColumn &r, const VD &adP, double m, const VT &) {
             return ZephraQuantityAdsorbed(r, ad3, adP, m, cFS, 6.6e-5);
         },
         true, false},
        {"dosed, single free space",
         [&](CColumn &r, const VD &adP, double m, const VT &) {
             return ZephraQuantityDosed(r, ad3, adP, m, cFS, 6.6e-5);
         },
         false, false},
        {"chemisorption",
         [&](CColumn &r, const VD &adP, double m, const VT &avT) {
             return ChemiQuantityAdsorbed(r, ad3, adP, m, cFS, avT, cN2);
         },
         true, true},
        {"sample port",
         [&](CColumn &r, const VD &adP, double m, const VT &avT) {
             return HTPChemiQuantityAdsorbed(cPort, r, ad3, adP, m, cFS, avT, cN2);
         },
         true, true},
        {"ideal single free space",
         [&](CColumn &r, const VD &adP, double m, const VT &) {
             return Old7360ChemiQuantityAdsorbed(r, ad3, adP, m, cFS);
         },
         true, false},
    };
    for (const SOp &s : asOps) {
        VD adOut = {-1, -2};
        // The valid call comes first, so that a refusal below can be put down to the one input
        // that was changed.
        EXPECT_TRUE(s.fnOp(adOut, ad3, 0.5, av3)) << s.cszWhat;
        EXPECT_EQ(adOut.size(), 3u) << s.cszWhat;
        // Built anew for each operation because fRefused depends on its flags. The members adP and
        // avT are references, so they must be bound to the named vectors above, which outlive the
        // table.
        struct SBad {
            const char *cszWhy;
            const VD &adP;
            double dMass;
            const VT &avT;
            bool fRefused;
        } const asBad[] = {
            {"short pressures", ad2, 0.5, av3, true},
            {"short records", ad3, 0.5, av2, s.fPerPointRecords},
            {"mass 0", ad3, 0, av3, s.fDividesByMass},
            {"negative mass", ad3, -0.5, av3, s.fDividesByMass},
            {"mass not a number", ad3, cdNaN, av3, s.fDividesByMass},
            {"infinite mass", ad3, cdInf, av3, s.fDividesByMass},
        };
        for (const SBad &b : asBad) {
            // Reset for every case, since an accepted call overwrites the output. Two entries
            // against the three of a result also reveal a resize that was not followed by any
            // writing.
            adOut = {-1, -2};
            EXPECT_EQ(s.fnOp(adOut, b.adP, b.dMass, b.avT), !b.fRefused) << s.cszWhat << ", " << b.cszWhy;
            if (b.fRefused) {
                EXPECT_EQ(adOut, (VD{-1, -2})) << s.cszWhat << ", " << b.cszWhy;
            }
        }
    }
}

// The result is the index of the repeat point matched to primary row iRow, or -1. Being the
// nearest from one side is not enough: for primary 30 the nearest repeat is 21, but 21 lies closer
// to 20, so only row 1 gets it. Row 0 gets -1 although repeat 0 is nearer to 10 than 21 is (10
// against 11), so a repeat pressure of 0 is no partner.
TEST(DifferentialIsotherm, FindMatchingRow) {
    const VD adPrimary = {10, 20, 30};
    struct SCase {
        const char *cszWhat;
        VD adPrimary, adRepeat;
        int iRow;
        int iExpected;
    } const acCases[] = {
        {"row 0", adPrimary, {0, 21}, 0, -1},
        {"row 1", adPrimary, {0, 21}, 1, 1},
        {"row 2", adPrimary, {0, 21}, 2, -1},
        {"negative row", adPrimary, {0, 21}, -1, -1},
        {"row past the end", adPrimary, {0, 21}, 3, -1},
        {"no repeat points", adPrimary, {}, 1, -1},
        {"repeat pressures all 0", adPrimary, {0, 0}, 1, -1},
        {"equal distances: the first repeat point", {20}, {19, 21}, 0, 0},
        {"equal distances: the first primary point", {10, 20}, {15}, 0, 0},
        {"equal distances: not the second primary point", {10, 20}, {15}, 1, -1},
        {"a primary pressure of 0 matches nothing", {0, 20}, {1}, 0, -1},
    };
    for (const SCase &c : acCases)
        EXPECT_EQ(FindMatchingRow(c.adPrimary, c.adRepeat, c.iRow), c.iExpected) << c.cszWhat;
}

// Inside the repeat range the repeat quantity is interpolated and subtracted: at 15, halfway
// between (10, 2) and (20, 3), it is 2.5, and 9 - 2.5 = 6.5. Outside the range a point counts only
// if FindMatchingRow's kind of match exists; otherwise both its quantity and its pressure become
// 0. That is why 40 is dropped: repeat 30 is nearer to 25 than to 40.
TEST(DifferentialIsotherm, PrimaryLessInterpolatedRepeat) {
    struct SCase {
        const char *cszWhat;
        VD adQPrimary, adPPrimary, adQRepeat, adPRepeat;
        VD adQDiff, adPDiff;
    } const acCases[] = {
        {"no repeat points", {6, 7, 9, 1}, {0, 5, 15, -5}, {}, {}, {6, 7, 9, 0}, {0, 5, 15, 0}},
        {"only repeat points at (0, 0)", {6, 7, 9}, {0, 5, 15}, {0, 0}, {0, 0}, {6, 7, 9}, {0, 5, 15}},
        // (0, 0) left out: the range is 10 to 30; 5 matches repeat 10 (first of two equal
        // distances), taking the line through (10, 2) and (20, 3) on to 1.5; 40 does not match.
        {"repeat points with (0, 0)",
         {7, 9, 10, 12},
         {5, 15, 25, 40},
         {0, 2, 3, 4},
         {0, 10, 20, 30},
         {5.5, 6.5, 6.5, 0},
         {5, 15, 25, 0}},
        // (0, 1) stays: the range is 0 to 20, and 30 matches repeat 20, the line going on to 4.
        {"a repeat point at (0, q)", {4, 6, 8}, {0, 5, 30}, {1, 2, 3}, {0, 10, 20}, {3, 4.5, 4}, {0, 5, 30}},
        // 10 and 12 are equally near 11: the first of them matches it.
        {"one repeat point", {4, 6}, {10, 12}, {3}, {11}, {1, 0}, {10, 0}},
    };
    for (const SCase &c : acCases) {
        // One output is too long and the other too short for every case, so both growing and
        // shrinking to the number of primary points are covered.
        VD adQ(6, -1), adP(1, -1);
        ASSERT_TRUE(DifferentialIsotherm(adQ, adP, c.adQPrimary, c.adPPrimary, c.adQRepeat, c.adPRepeat))
            << c.cszWhat;
        ExpectColumn(adQ, c.adQDiff, 1e-15, c.cszWhat);
        EXPECT_EQ(adP, c.adPDiff) << c.cszWhat;
    }

    struct SShort {
        const char *cszWhat;
        VD adQPrimary, adQRepeat;
    } const acShort[] = {{"short primary quantities", {7, 9}, {0, 2, 3}},
                         {"short repeat quantities", {7, 9, 10}, {0, 2}}};
    for (const SShort &c : acShort) {
        // Different markers in the two outputs, each of which must survive the refusal; writing
        // one before checking the lengths of the other isotherm would show here.
        VD adQ = {-1}, adP = {-2};
        EXPECT_FALSE(DifferentialIsotherm(adQ, adP, c.adQPrimary, {5, 15, 25}, c.adQRepeat, {0, 10, 20}))
            << c.cszWhat;
        EXPECT_EQ(adQ, VD{-1}) << c.cszWhat;
        EXPECT_EQ(adP, VD{-2}) << c.cszWhat;
    }
}
