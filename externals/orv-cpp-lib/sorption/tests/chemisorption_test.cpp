// Static chemisorption figures: the metal table of one and of two metals, the figures of a
// quantity chemisorbed, the Sinfelt extrapolation on exact and scattered points, the single-point
// primary, the result codes and the types outside the enumeration.
#include "expectrel.h"
#include "sorption/activesurfacecalc.h"
#include "sorption/sinfeltcalc.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using CPoints = CSinfeltCalc::CPoints;

// Platinum on its dioxide: 1 % of the sample, stoichiometry 2, 0.0841 nm², 21.45 g/cm³.
SMetalInfo Platinum() {
    SMetalInfo s;
    s.dOxideWeight = 227.08;
    s.dMetalWeight = 195.08;
    s.iNMetal = 1;
    s.iNOxygen = 2;
    // In percent, so 1 becomes the fraction 0.01 in the expected values below.
    s.dPercentOfSampleMass = 1;
    s.szMetal = "Pt";
    s.dCSA = 0.0841;
    s.dStoFactor = 2;
    s.dDensity = 21.45;
    return s;
}

// Nickel as Ni2O3 (two metal atoms, three oxygen atoms), 5 %, its stoichiometry marked unknown.
SMetalInfo Nickel() {
    SMetalInfo s;
    s.dOxideWeight = 165.39;
    s.dMetalWeight = 58.69;
    s.iNMetal = 2;
    s.iNOxygen = 3;
    s.dPercentOfSampleMass = 5;
    s.szMetal = "Ni";
    s.dCSA = 0.0649;
    s.dStoFactor = 1;
    // Puts the metal in the list of stoichiometry errors, but its factor of 1 still enters the
    // weighted mean.
    s.fStoFactorUnknown = true;
    s.dDensity = 8.9;
    return s;
}

// Copies the texts into standard strings so that a whole list can be compared in one check, order
// and length included.
std::vector<std::string> Names(const std::vector<CStr> &v) {
    std::vector<std::string> vsz;
    for (const CStr &sz : v)
        vsz.emplace_back(sz.GetStringPtr());
    return vsz;
}

// Makes every point a fit point. A test that needs the two sets to differ has to change the result
// itself, as the result codes test does.
CSinfeltCalc::SDataPoints Fitted(const CPoints &aFit) {
    CSinfeltCalc::SDataPoints s;
    s.allPoints = aFit;
    s.fitPoints = aFit;
    return s;
}

// Leaving out the last argument gives one platinum row, while passing {} gives an empty metal
// table; the two lead to different result codes.
CSinfeltCalc::SInput Input(const CPoints &aPrimary, const CPoints &aRepeat, const CPoints &aDifference,
                           std::vector<SMetalInfo> vMetals = {Platinum()}) {
    CSinfeltCalc::SInput s;
    s.vsMetalInfo = std::move(vMetals);
    s.sPrimary = Fitted(aPrimary);
    s.sRepeat = Fitted(aRepeat);
    s.sDifference = Fitted(aDifference);
    return s;
}

} // namespace

TEST(ActiveSurface, OneMetal) {
    const CActiveSurfaceCalc c({Platinum()});
    // 0.5 cm³/g: 0.5·2/22414·100/(0.01/195.08) %; areas 0.5·2/22414·NA·0.0841/1e18 per gram of
    // sample and that / 0.01 per gram of metal; ratio 1e10/(21.45e6·A metal) Å (/usr/bin/python3).
    ExpectRel(c.GetDispersion(0.5), 87.03488890871778, 1e-14, "dispersion");
    EXPECT_NEAR(c.GetDispersion(0.5), 87.034889, 5e-7);
    ExpectRel(c.GetSurfaceAreaSample(0.5), 2.2595792026813593, 1e-14, "area per gram of sample");
    ExpectRel(c.GetSurfaceAreaMetal(0.5), 225.95792026813592, 1e-14, "area per gram of metal");
    ExpectRel(c.GetVolumeToAreaRatio(0.5), 2.0632180790442898, 1e-14, "volume to area");
    // Both crystallite sizes are fixed multiples of the volume to area ratio: 6 · 2.0632 = 12.379
    // for the hemisphere and 5 · 2.0632 = 10.316 for the cube.
    ExpectRel(c.GetHemisphereCrystalliteSize(0.5), 12.379308474265738, 1e-14, "hemisphere");
    ExpectRel(c.GetCubicCrystalliteSize(0.5), 10.31609039522145, 1e-14, "cube");
    // With a single metal the moles are the metal's mass fraction over its atomic weight, with no
    // weighting by oxide, so this and the values below can be compared exactly.
    EXPECT_EQ(c.GetNumMolesMetal(), 0.01 / 195.08);
    EXPECT_EQ(c.GetTotalMetalFraction(), 0.01);
    EXPECT_EQ(c.GetStoichiometryFactor(), 2);
    EXPECT_EQ(c.GetCSArea(), 0.0841);
    EXPECT_EQ(c.GetDensity(), 21.45);
    EXPECT_TRUE(c.AllDensitiesPresent());
    EXPECT_FALSE(c.IsComposite());
    EXPECT_EQ(Names(c.GetActiveMetalNames()), std::vector<std::string>{"Pt"});
    EXPECT_TRUE(c.GetStoichiometryErrorMetals().empty());

    // Each row changes platinum in one respect and shows which figures follow. Dispersion depends
    // on the moles and hence on the atomic weight; the ratio depends on mass fraction and density,
    // so it survives an atomic weight of 0 but not a missing density.
    struct SCase {
        const char *cszWhat;
        // 0 means no reduction was given and leaves the full loading of 0.01 in force, as the rows
        // with 0 show. A fraction also has no effect when the metal atom count is 0.
        double dFraction;
        int32_t iNMetal;
        double dMetalWeight, dDensity;
        // At a fraction of 0.8 the same gas meets less metal: dispersion rises to 87.03 / 0.8 =
        // 108.8 %, with no cap at 100, and the ratio falls by the factor 0.8 because the area per
        // gram of metal grows.
        double dMoles, dDispersion, dRatio;
    } const acCases[] = {
        // 0.8 % reduced: 0.008/195.08 moles (/usr/bin/python3).
        {"fraction reduced", 0.8, 1, 195.08, 21.45, 4.100881689563256e-05, 87.03488890871778 / 0.8,
         2.0632180790442898 * 0.8},
        {"fraction without metal atoms", 0.8, 0, 195.08, 21.45, 0.01 / 195.08, 87.03488890871778,
         2.0632180790442898},
        {"no density", 0, 1, 195.08, 0, 0.01 / 195.08, 87.03488890871778, 0},
        {"atomic weight 0", 0, 1, 0, 21.45, 0, 0, 2.0632180790442898},
        {"negative atomic weight", 0, 1, -195.08, 21.45, 0, 0, 2.0632180790442898},
    };
    for (const SCase &s : acCases) {
        SMetalInfo sMetal = Platinum();
        sMetal.dFractionReduced = s.dFraction;
        sMetal.iNMetal = s.iNMetal;
        sMetal.dMetalWeight = s.dMetalWeight;
        sMetal.dDensity = s.dDensity;
        const CActiveSurfaceCalc cCase({sMetal});
        ExpectRel(cCase.GetNumMolesMetal(), s.dMoles, 1e-14, s.cszWhat);
        ExpectRel(cCase.GetDispersion(0.5), s.dDispersion, 1e-14, s.cszWhat);
        ExpectRel(cCase.GetVolumeToAreaRatio(0.5), s.dRatio, 1e-14, s.cszWhat);
        EXPECT_EQ(cCase.AllDensitiesPresent(), s.dDensity != 0) << s.cszWhat;
    }
}

TEST(ActiveSurface, TwoMetalsAndRowsNotPresent) {
    SMetalInfo sPt = Platinum();
    sPt.dFractionReduced = 0.9;
    // A row without an oxide weight or without a loading counts as not present: it adds nothing to
    // sums or means and its name is not listed.
    SMetalInfo sNoOxide = Platinum(), sNoLoading = Platinum();
    sNoOxide.dOxideWeight = 0;
    sNoOxide.szMetal = "no oxide";
    sNoLoading.dPercentOfSampleMass = 0;
    sNoLoading.szMetal = "no loading";
    // The absent rows stand first and third, so skipping one must not end the walk through the
    // table. Their names would show up in the list below if they were taken in.
    const CActiveSurfaceCalc c({sNoOxide, sPt, sNoLoading, Nickel()});
    // Pt: c = 1·0.01·0.9, m = 1·c/227.08; Ni, not reduced: fraction 1 and its three oxygen atoms,
    // c = 5·0.01, m = 3·c/165.39; means weighted by m (/usr/bin/python3). Its two metal atoms
    // would give 0.0006442650864153857 moles.
    ExpectRel(c.GetTotalMetalFraction(), 0.059, 1e-14, "active fraction");
    // With two metals the moles are the sum of the weights m, 3.963e-5 for Pt and 9.0695e-4 for
    // Ni. These rest on the oxide weights, unlike the single metal, where the atomic weight is
    // used.
    ExpectRel(c.GetNumMolesMetal(), 0.0009465808249727351, 1e-14, "moles");
    // (2 · 3.963e-5 + 1 · 9.0695e-4) / 9.4658e-4 = 1.04187; nickel holds about 96 % of the weight,
    // so all the means lie close to its values.
    ExpectRel(c.GetStoichiometryFactor(), 1.0418702854051882, 1e-14, "stoichiometry");
    ExpectRel(c.GetCSArea(), 0.06570390947977961, 1e-14, "cross-section");
    ExpectRel(c.GetDensity(), 9.425472081835114, 1e-14, "density");
    ExpectRel(c.GetDispersion(0.5), 2.455311432600198, 1e-14, "dispersion");
    EXPECT_TRUE(c.IsComposite());
    EXPECT_TRUE(c.AllDensitiesPresent());
    EXPECT_EQ(Names(c.GetActiveMetalNames()), (std::vector<std::string>{"Pt", "Ni"}));
    EXPECT_EQ(Names(c.GetStoichiometryErrorMetals()), std::vector<std::string>{"Ni"});

    // With every row absent, the sums that serve as divisors are 0. The figures must come back as
    // 0, not as inf or NaN.
    const CActiveSurfaceCalc cNone({sNoOxide, sNoLoading});
    EXPECT_EQ(cNone.GetNumMolesMetal(), 0);
    EXPECT_EQ(cNone.GetTotalMetalFraction(), 0);
    EXPECT_EQ(cNone.GetDispersion(0.5), 0);
    EXPECT_EQ(cNone.GetSurfaceAreaMetal(0.5), 0);
    EXPECT_EQ(cNone.GetVolumeToAreaRatio(0.5), 0);
    // True for an empty set: no metal is present that could lack a density.
    EXPECT_TRUE(cNone.AllDensitiesPresent());
    EXPECT_FALSE(cNone.IsComposite());
    EXPECT_TRUE(cNone.GetActiveMetalNames().empty());
}

TEST(Sinfelt, ExtrapolatedToZeroPressure) {
    // The primary points lie on 4 + 0.1 P and the repeat points on 1.5 + 0.05 P, so the intercepts
    // are 4 and 1.5 and the Sinfelt quantity is 4 - 1.5 = 2.5.
    const CSinfeltCalc c(Input({{10, 5}, {20, 6}, {30, 7}}, {{10, 2}, {20, 2.5}, {30, 3}}, {}));
    EXPECT_EQ(c.ErrorCode(), CSinfeltCalc::ceSuccess);
    EXPECT_TRUE(c.OK());
    EXPECT_FALSE(c.IsSinglePoint());
    EXPECT_NEAR(c.GetQuantityAds(CSinfeltCalc::cePrimary), 4, 1e-12);
    EXPECT_NEAR(c.GetQuantityAds(CSinfeltCalc::ceRepeat), 1.5, 1e-12);
    EXPECT_NEAR(c.GetQuantityAds(CSinfeltCalc::ceSinfelt), 2.5, 1e-12);
    // Points on their lines leave no scatter to estimate an error from.
    EXPECT_NEAR(c.GetSinfeltQadsError(), 0, 1e-6);
    // An extrapolated quantity belongs to pressure 0, which is what GetPressure reports for it.
    // The Sinfelt quantity is available although no difference points were given, since it needs
    // only the two fitted lines.
    for (CSinfeltCalc::EType e : {CSinfeltCalc::cePrimary, CSinfeltCalc::ceRepeat, CSinfeltCalc::ceSinfelt}) {
        EXPECT_TRUE(c.HasQuantityAdsorbed(e)) << e;
        EXPECT_EQ(c.GetPressure(e), 0) << e;
    }
    EXPECT_FALSE(c.HasQuantityAdsorbed(CSinfeltCalc::ceDifference));
    EXPECT_EQ(c.GetQuantityAds(CSinfeltCalc::ceDifference), 0);
    // Dispersion is proportional to the quantity, so 2.5 cm³/g gives five times the value for 0.5.
    ExpectRel(c.GetDispersion(CSinfeltCalc::ceSinfelt), 87.03488890871778 * 5, 1e-12, "dispersion of 2.5");
    EXPECT_NEAR(c.GetLineFit(CSinfeltCalc::cePrimary).Slope(), 0.1, 1e-12);
    EXPECT_NEAR(c.GetLineFit(CSinfeltCalc::ceRepeat).Slope(), 0.05, 1e-12);
    // The Sinfelt quantity has no fit of its own; asking for its line yields the one of the
    // difference isotherm, which is empty here.
    EXPECT_EQ(c.GetLineFit(CSinfeltCalc::ceSinfelt).NumberOfPoints(), 0);
    EXPECT_EQ(c.GetPrimaryIsotherm().fitPoints.size(), 3u);
    EXPECT_EQ(c.GetRepeatIsotherm().allPoints.size(), 3u);
    EXPECT_TRUE(c.GetDifferenceIsotherm().allPoints.empty());
}

TEST(Sinfelt, ErrorFromTheInterceptsOfScatteredPoints) {
    // scipy.stats.linregress (/usr/bin/python3) over the pressures 10, 20, 30, 40: primary
    // 5.1, 5.9, 7.05, 7.9 → intercept 4.1, stderr 0.1277203977444514; repeat 2.05, 2.45, 3.02,
    // 3.5 → 1.525, 0.06111464636238974; the error is the root of the summed squares.
    const CSinfeltCalc c(Input({{10, 5.1}, {20, 5.9}, {30, 7.05}, {40, 7.9}},
                               {{10, 2.05}, {20, 2.45}, {30, 3.02}, {40, 3.5}},
                               {{10, 3.05}, {20, 3.45}, {30, 4.03}}));
    ExpectRel(c.GetQuantityAds(CSinfeltCalc::cePrimary), 4.1000000000000005, 1e-12, "primary");
    ExpectRel(c.GetQuantityAds(CSinfeltCalc::ceRepeat), 1.525, 1e-12, "repeat");
    // Primary less repeat intercept, 4.1 - 1.525 = 2.575. The line through the difference points
    // ends at 2.53 and must not be used in its place.
    ExpectRel(c.GetQuantityAds(CSinfeltCalc::ceSinfelt), 2.5750000000000006, 1e-12, "Sinfelt");
    // sqrt(0.12772² + 0.06111²) = 0.14159, the two intercepts being treated as independent.
    ExpectRel(c.GetSinfeltQadsError(), 0.14158919450297336, 1e-10, "error");
    ExpectRel(std::sqrt(c.GetLineFit(CSinfeltCalc::cePrimary).VarYIntercept()), 0.1277203977444514, 1e-10,
              "primary stderr");
    // The difference has its own line: 3.05, 3.45, 4.03 at 10, 20, 30, intercept
    // 2.53 (scipy.stats.linregress).
    ExpectRel(c.GetQuantityAds(CSinfeltCalc::ceDifference), 2.53, 1e-12, "difference");
    EXPECT_TRUE(c.HasQuantityAdsorbed(CSinfeltCalc::ceDifference));
    EXPECT_EQ(c.GetLineFit(CSinfeltCalc::ceDifference).NumberOfPoints(), 3);
    // Compares addresses: both types must refer to the same stored fit, not to two equal ones.
    EXPECT_EQ(&c.GetLineFit(CSinfeltCalc::ceSinfelt), &c.GetLineFit(CSinfeltCalc::ceDifference));
}

// A single primary fit point switches to single-point mode, where the first point of each isotherm
// is taken as measured, with its own pressure. Two or more primary points are extrapolated to
// pressure 0 instead.
TEST(Sinfelt, FewFitPoints) {
    struct SCase {
        const char *cszWhat;
        CPoints aPrimary, aRepeat, aDifference;
        // Decided by the primary isotherm alone: the second row has two points in both other
        // isotherms and is still single-point, while the third has one in each and is not.
        bool fSingle;
        // Indexed by the numeric value of EType, as are the two arrays below; index 0 is the
        // primary and 1 the repeat. Renumbering the enumeration means reordering all three.
        bool afHas[4];
        // In the second row the repeat gives 1.5 at 12, its first point, and not an intercept. In
        // the third the primary line through 5 and 6 ends at 4, the lone repeat point gives
        // nothing, and the lone difference point is reported as it stands, 2.4 at 14.
        double adQ[4], adP[4];
    } const acCases[] = {
        {"single primary point alone",
         {{15, 4}},
         {},
         {},
         true,
         {true, false, false, false},
         {4, 0, 0, 0},
         {15, 0, 0, 0}},
        {"single primary point with the others",
         {{15, 4}},
         {{12, 1.5}, {25, 2}},
         {{14, 2.4}, {30, 2.6}},
         true,
         {true, true, true, true},
         {4, 1.5, 2.4, 2.4},
         {15, 12, 14, 14}},
        {"one repeat and one difference point",
         {{10, 5}, {20, 6}},
         {{10, 2}},
         {{14, 2.4}},
         false,
         {true, false, true, false},
         {4, 0, 2.4, 0},
         {0, 0, 14, 0}},
    };
    for (const SCase &s : acCases) {
        const CSinfeltCalc c(Input(s.aPrimary, s.aRepeat, s.aDifference));
        EXPECT_EQ(c.ErrorCode(), CSinfeltCalc::ceSuccess) << s.cszWhat;
        EXPECT_EQ(c.IsSinglePoint(), s.fSingle) << s.cszWhat;
        for (int e = 0; e < 4; ++e) {
            const auto eType = static_cast<CSinfeltCalc::EType>(e);
            EXPECT_EQ(c.HasQuantityAdsorbed(eType), s.afHas[e]) << s.cszWhat << " " << e;
            EXPECT_NEAR(c.GetQuantityAds(eType), s.adQ[e], 1e-12) << s.cszWhat << " " << e;
            // Compared exactly, since a pressure is either the one put in or 0 and is never
            // calculated.
            EXPECT_EQ(c.GetPressure(eType), s.adP[e]) << s.cszWhat << " " << e;
        }
        // The error needs the scatter about both a primary and a repeat line, and no row here has
        // the two.
        EXPECT_EQ(c.GetSinfeltQadsError(), 0) << s.cszWhat;
    }
}

// Warnings concern the metal table and leave the adsorbed quantity usable; errors concern the
// primary isotherm and leave it unset.
TEST(Sinfelt, ResultCodes) {
    const CPoints aPrimary = {{10, 5}, {20, 6}, {30, 7}};
    SMetalInfo sNoWeight = Platinum();
    sNoWeight.dMetalWeight = 0;
    // Fractions of opposite sign: moles of metal but no active fraction.
    SMetalInfo sPlus = Platinum(), sMinus = Nickel();
    sPlus.dFractionReduced = 0.5;
    // Lowers nickel to the same 1 % as platinum, so that 0.01 · 0.5 and 0.01 · -0.5 cancel to an
    // active fraction of 0. The moles do not cancel, because atom counts and oxide weights differ.
    sMinus.dPercentOfSampleMass = 1;
    sMinus.dFractionReduced = -0.5;
    struct SCase {
        const char *cszWhat;
        CSinfeltCalc::SInput sInput;
        CSinfeltCalc::EResult eResult;
        bool fOK;
        double dPrimary;
    } acCases[] = {
        {"success", Input(aPrimary, {}, {}), CSinfeltCalc::ceSuccess, true, 4},
        {"no metal", Input(aPrimary, {}, {}, {}), CSinfeltCalc::ceWarnZeroTotalPercentageWeight, true, 4},
        {"atomic weight 0", Input(aPrimary, {}, {}, {sNoWeight}),
         CSinfeltCalc::ceWarnZeroTotalPercentageWeight, true, 4},
        {"no active fraction", Input(aPrimary, {}, {}, {sPlus, sMinus}), CSinfeltCalc::ceWarnNoMetalsInTable,
         true, 4},
        {"no primary points", Input({}, {{10, 2}}, {}), CSinfeltCalc::ceErrNoPrimaryIsothermData, false, 0},
        {"no primary fit points", Input(aPrimary, {}, {}), CSinfeltCalc::ceErrToFewPrimaryFitPoints, false,
         0},
    };
    // Index 5 is the last row, and the table is not const because of this line; a row inserted
    // ahead of it shifts the index. Only the fit points go, so the isotherm still has data and the
    // code must differ from that of the row before.
    acCases[5].sInput.sPrimary.fitPoints.clear();
    for (const SCase &s : acCases) {
        const CSinfeltCalc c(s.sInput);
        EXPECT_EQ(c.ErrorCode(), s.eResult) << s.cszWhat;
        EXPECT_EQ(c.OK(), s.fOK) << s.cszWhat;
        EXPECT_NEAR(c.GetQuantityAds(CSinfeltCalc::cePrimary), s.dPrimary, 1e-12) << s.cszWhat;
        EXPECT_EQ(c.HasQuantityAdsorbed(CSinfeltCalc::cePrimary), s.fOK) << s.cszWhat;
    }
    const CSinfeltCalc cNoMetal(Input(aPrimary, {}, {}, {}));
    // The quantity is still 4 here; only the figures that need moles of metal fall to 0.
    EXPECT_EQ(cNoMetal.GetDispersion(CSinfeltCalc::cePrimary), 0);

    // Every accessor must work on a default object, including those that reach into the isotherms
    // and the metal calculation.
    const CSinfeltCalc cDefault;
    EXPECT_EQ(cDefault.ErrorCode(), CSinfeltCalc::ceUninitialized);
    EXPECT_FALSE(cDefault.OK());
    EXPECT_FALSE(cDefault.IsSinglePoint());
    EXPECT_TRUE(cDefault.GetPrimaryIsotherm().allPoints.empty());
    EXPECT_EQ(cDefault.GetMetalCalc().GetNumMolesMetal(), 0);
    for (int e = 0; e < 4; ++e) {
        EXPECT_EQ(cDefault.GetQuantityAds(static_cast<CSinfeltCalc::EType>(e)), 0) << e;
        EXPECT_FALSE(cDefault.HasQuantityAdsorbed(static_cast<CSinfeltCalc::EType>(e))) << e;
    }
}

TEST(Sinfelt, TypesOutsideTheEnumeration) {
    // One point in each isotherm gives all four valid types a quantity, so a 0 below can come only
    // from the check of the type.
    const CSinfeltCalc c(Input({{15, 4}}, {{12, 1.5}}, {{14, 2.4}}));
    // The values just outside the range 0 to 3 on either side, and one further away, so that
    // neither bound of the check can be left out.
    for (int e : {-1, 4, 7}) {
        const auto eType = static_cast<CSinfeltCalc::EType>(e);
        EXPECT_EQ(c.GetQuantityAds(eType), 0) << e;
        EXPECT_EQ(c.GetPressure(eType), 0) << e;
        EXPECT_FALSE(c.HasQuantityAdsorbed(eType)) << e;
        EXPECT_EQ(c.GetDispersion(eType), 0) << e;
        // The accessor returns a reference and so must refer to some fit; for an unknown type that
        // is the primary line, so a caller cannot detect a bad type from this result.
        EXPECT_EQ(&c.GetLineFit(eType), &c.GetLineFit(CSinfeltCalc::cePrimary)) << e;
    }
}
