// Isotherm models, heats of desorption, the virial expansion and IAST on input they cannot fit:
// each is refused, never a valid result that is not a number or comes from a singular fit.

#include "expectrel.h"
#include "isothermfitters.h"
#include "num/allfinite.h"
#include "sorption/dynamicheatcalc.h"
#include "sorption/iastcalculation.h"
#include "sorption/langmuir.h"
#include "sorption/sips.h"
#include "sorption/toth.h"
#include "sorption/virialexpansion.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using namespace NIsothermModel;
using namespace NIsothermFitters;
using NNumUtil::AllFinite;

namespace {

using VD = std::vector<double>;

const double s_dNaN = std::numeric_limits<double>::quiet_NaN();
const double s_dInf = std::numeric_limits<double>::infinity();

// Langmuir points, Qm 5 and b 0.3, at the pressures given, in their order.
std::vector<SPressQAds> LangmuirPoints(const VD &vdP, double dPScale = 1) {
    // Only the pressure is scaled; the quantity still comes from the unscaled P. With dPScale
    // 1e155 the point P = 10 becomes a pressure of 1e156 with quantity 5 × 3 / (1 + 3) = 3.75, so
    // the points stay on a Langmuir isotherm whose b is 0.3 / dPScale.
    std::vector<SPressQAds> v;
    for (double P : vdP)
        v.push_back({P * dPScale, CLangmuir::GetModelQuantityAds(P, 5, 0.3)});
    return v;
}
const VD s_vdAscending = {0.1, 0.5, 1, 2, 5, 10, 20};
// Has to hold the same values as s_vdAscending, in reverse, so that the order of the points is the
// only difference between the two fits.
const VD s_vdDescending = {20, 10, 5, 2, 1, 0.5, 0.1};

struct SModel {
    const char *cszName;
    FnFit fnFit;
};
// The models have different numbers of parameters, so tests that run over this table compare
// isotherms or loop over vdParams instead of naming single parameters.
const SModel s_aModels[] = {
    {"Langmuir", FitLangmuir},   {"Sips", FitQmBT<CSips>},       {"Toth", FitQmBT<CToth>},
    {"Redlich-Peterson", FitRP}, {"dual-site Langmuir", FitDSL},
};

} // namespace

TEST(DegenerateModels, DescendingPressuresFitAsAscendingOnes) {
    // Sips and Toth with t = 1 are the Langmuir isotherm itself.
    for (const FnFit &fn : {FnFit(FitQmBT<CSips>), FnFit(FitQmBT<CToth>)}) {
        const SFitted s = fn(LangmuirPoints(s_vdDescending));
        // Stops here on a failed fit, because the values read from vdParams below mean something
        // only for a valid model.
        ASSERT_TRUE(s.pModel->IsValid());
        ExpectRel(s.vdParams[0], 5, 1e-6, "Qm");
        ExpectRel(s.vdParams[1], 0.3, 1e-6, "b");
        ExpectRel(s.vdParams[2], 1, 1e-6, "t");
    }
    // The start comes from the point of highest pressure wherever it stands, so every model fits
    // the points in either order alike (the dual-site split of Langmuir data between its two
    // sites is arbitrary, so the isotherms are compared, not the parameters).
    for (const SModel &m : s_aModels) {
        const SFitted sUp = m.fnFit(LangmuirPoints(s_vdAscending));
        const SFitted sDown = m.fnFit(LangmuirPoints(s_vdDescending));
        ASSERT_TRUE(sUp.pModel->IsValid()) << m.cszName;
        ASSERT_TRUE(sDown.pModel->IsValid()) << m.cszName;
        // The fit of the descending points is held against the closed form, not against sUp, so
        // two fits that went wrong in the same way could not pass.
        for (double P : s_vdAscending)
            ExpectRel(sDown.pModel->GetModelQuantityAds(P), CLangmuir::GetModelQuantityAds(P, 5, 0.3), 1e-6,
                      std::string(m.cszName) + " at " + std::to_string(P));
    }
}

TEST(DegenerateModels, NoModelIsValidWithParametersThatAreNotFinite) {
    // At 1e155 and 1e300 the squares of the pressures exceed the range of a double, and at 1e-300
    // they underflow to 0. At 1e150 the largest square, (2e151)² = 4e302, is still finite, but
    // products of such squares are not.
    for (double dScale : {1e150, 1e155, 1e300, 1e-300}) {
        for (const SModel &m : s_aModels) {
            const SFitted s = m.fnFit(LangmuirPoints(s_vdAscending, dScale));
            const std::string szWhat = std::string(m.cszName) + " at " + std::to_string(dScale);
            // Either outcome is accepted, since a model may cope with a scale that another
            // refuses. What must hold is the pairing: valid goes with finite parameters, and not
            // valid goes with parameters that are all 0.
            if (s.pModel->IsValid())
                EXPECT_TRUE(AllFinite(s.vdParams)) << szWhat;
            else
                for (double d : s.vdParams)
                    EXPECT_EQ(d, 0) << szWhat;
        }
    }
    // The Langmuir line is refused with its own code.
    for (double dScale : {1e150, 1e155}) {
        // Built directly, not through FitLangmuir, to reach the status code and the surface area
        // that belong to CLangmuir itself.
        const CLangmuir c(LangmuirPoints(s_vdAscending, dScale));
        EXPECT_EQ(c.GetStatus(), CLangmuir::ceCalcFailNotFinite) << dScale;
        EXPECT_FALSE(c.IsValid()) << dScale;
        EXPECT_EQ(c.GetSurfaceArea(0.162), 0) << dScale;
    }
    // Unscaled, the line is exact.
    const CLangmuir c(LangmuirPoints(s_vdAscending));
    // The tolerance can be as tight as 1e-12 because exact points satisfy P/Q = P/Qm + 1/(Qm b).
    // At P = 10 both sides are 10 / 3.75 = 2 + 0.6667.
    ASSERT_EQ(c.GetStatus(), CLangmuir::ceCalcSuccess);
    ExpectRel(c.GetMonoLayerQAds(), 5, 1e-12, "Qm");
    ExpectRel(c.GetLangmuirConstant(), 0.3, 1e-12, "b");
}

TEST(DegenerateModels, HeatOfDesorptionAtAbsurdTemperatures) {
    struct SCase {
        const char *cszName;
        std::vector<CDynamicHeatCalc::STempRampRate> v;
    };
    // The fit is of ln(T²/rate) against 1/T. At 1e-300 K, T² underflows to 0; at 1e-160 K, 1/T is
    // finite but its square overflows; at 1e155 K, T² overflows. The last three cases add one such
    // peak to two sound ones: the whole calculation is refused, the bad peak is not dropped.
    const SCase aCases[] = {
        {"1e-300 K", {{1e-300, 10}, {2e-300, 20}}},
        {"1e-160 K", {{1e-160, 10}, {2e-160, 20}}},
        {"1e155 K", {{1e155, 10}, {2e155, 20}}},
        {"1e-300 K beside sound peaks", {{500, 10}, {540, 20}, {1e-300, 5}}},
        {"1e-160 K beside sound peaks", {{500, 10}, {540, 20}, {1e-160, 5}}},
        {"1e155 K beside sound peaks", {{500, 10}, {540, 20}, {1e155, 5}}},
    };
    for (const SCase &s : aCases) {
        const CDynamicHeatCalc c(s.v);
        EXPECT_FALSE(c.IsValid()) << s.cszName;
        for (double d : {c.GetHeatOfDesorption(), c.GetHeatError(), c.GetFitSlope(), c.GetFitSlopeError(),
                         c.GetFitYIntercept(), c.GetFitYInterceptError(), c.GetFitCorrCoef()})
            EXPECT_EQ(d, 0) << s.cszName;
    }
    // The two sound peaks alone: numpy.polyfit(1/T, ln(T²/rate), 1), heat = slope 1e-10 8.31441e7.
    const CDynamicHeatCalc c({{500, 10}, {540, 20}});
    ASSERT_TRUE(c.IsValid());
    // Two points fix the line: ln 25000 = 10.12663 at 1/500 and ln 14580 = 9.58741 at 1/540 give a
    // slope of about 3639.8, and times 0.00831441 that is 30.26.
    EXPECT_NEAR(c.GetHeatOfDesorption(), 30.262535208815493, 30.26 * 1e-9);
}

namespace {

// ln P = ln Q + A(Q)/T + B(Q) with a = (-2000, 10, -0.05) and b = (8, -0.02).
const VD s_vdA = {-2000, 10, -0.05}, s_vdB = {8, -0.02};
const VD s_vdVirialQ = {1, 2, 5, 10, 20, 30, 40};

// The pressures follow from the unscaled Q, and dQScale changes only the stored quantities. At Q =
// 10 and 300 K, A = -1905 and B = 7.8, so P = 10 exp(-6.35 + 7.8), about 42.6. T is not checked:
// NaN gives NaN pressures and 0 gives pressures of 0, while -300 and infinity still give finite
// ones.
CVirialExpansion::SInputIso VirialIsotherm(double T, double dQScale = 1) {
    CVirialExpansion::SInputIso r;
    r.dTemperatureKelvin = T;
    for (double Q : s_vdVirialQ) {
        const double A = s_vdA[0] + s_vdA[1] * Q + s_vdA[2] * Q * Q, B = s_vdB[0] + s_vdB[1] * Q;
        r.vdP.push_back(Q * std::exp(A / T + B));
        r.vdQ.push_back(Q * dQScale);
    }
    return r;
}

CVirialExpansion::SInput VirialInput(const VD &vdT, double dQScale = 1) {
    CVirialExpansion::SInput c;
    for (double T : vdT)
        c.vIso.push_back(VirialIsotherm(T, dQScale));
    // These match the degrees of the polynomials in s_vdA and s_vdB, three and two coefficients.
    // With lower degrees the fit could not give the coefficients back.
    c.iASeries = 2;
    c.iBSeries = 1;
    return c;
}

} // namespace

TEST(DegenerateModels, VirialNeedsIsothermsAtTwoTemperatures) {
    struct SCase {
        const char *cszName;
        VD vdT;
        CVirialExpansion::EStatus e;
    };
    // At a single temperature A(Q)/T and B(Q) cannot be told apart, so what counts is the number
    // of different usable temperatures, not of isotherms: three at 300 K are refused. For -300 K
    // and infinity the pressures are finite, so only the temperature itself can rule the isotherm
    // out. An unusable isotherm is left out without spoiling the rest, as NaN with 280 K and 300 K
    // shows.
    const SCase aCases[] = {
        {"one isotherm", {300}, CVirialExpansion::ceCalcFailNotEnoughIsotherms},
        {"three at 300 K", {300, 300, 300}, CVirialExpansion::ceCalcFailNotEnoughIsotherms},
        {"NaN and 300 K", {s_dNaN, 300}, CVirialExpansion::ceCalcFailNotEnoughIsotherms},
        {"-300 K and 300 K", {-300, 300}, CVirialExpansion::ceCalcFailNotEnoughIsotherms},
        {"inf and 300 K", {s_dInf, 300}, CVirialExpansion::ceCalcFailNotEnoughIsotherms},
        {"0 K and 300 K", {0, 300}, CVirialExpansion::ceCalcFailNotEnoughIsotherms},
        {"two at 300 K and NaN", {300, s_dNaN, 300}, CVirialExpansion::ceCalcFailNotEnoughIsotherms},
        {"280 K and 300 K", {280, 300}, CVirialExpansion::ceCalcSuccess},
        {"NaN, 280 K and 300 K", {s_dNaN, 280, 300}, CVirialExpansion::ceCalcSuccess},
        {"three temperatures", {280, 300, 320}, CVirialExpansion::ceCalcSuccess},
    };
    for (const SCase &s : aCases) {
        const CVirialExpansion c(VirialInput(s.vdT));
        EXPECT_EQ(c.GetStatus(), s.e) << s.cszName;
        EXPECT_EQ(c.IsValid(), s.e == CVirialExpansion::ceCalcSuccess) << s.cszName;
        if (s.e != CVirialExpansion::ceCalcSuccess) {
            EXPECT_TRUE(c.GetModelParameters().vdA.empty()) << s.cszName;
            EXPECT_EQ(c.GetIsostericHeat(10), 0) << s.cszName;
            continue;
        }
        // Noise-free data give the coefficients back; the heat at Q = 10 is
        // -0.00831441 (-2000 + 100 - 5).
        EXPECT_NEAR(c.ASeries(0), -2000, 2000 * 1e-8) << s.cszName;
        EXPECT_NEAR(c.GetIsostericHeat(10), 15.83895105, 1e-7) << s.cszName;
    }
    // An isotherm with no usable point does not count either.
    CVirialExpansion::SInput cIn = VirialInput({300});
    // The temperature of 320 K differs from 300 K and would be enough by itself, so the refusal
    // has to come from the points: one is 0 in both values and the other has a NaN.
    cIn.vIso.push_back({{0, 1}, {0, s_dNaN}, 320});
    EXPECT_EQ(CVirialExpansion(cIn).GetStatus(), CVirialExpansion::ceCalcFailNotEnoughIsotherms);
}

TEST(DegenerateModels, VirialNeverValidWithCoefficientsThatAreNotFinite) {
    // The pressures and temperatures stay sound here. Only the powers of Q leave the range of a
    // double: the square of 40e300 overflows and that of 40e-300 underflows to 0.
    for (double dScale : {1e300, 1e-300}) {
        const CVirialExpansion c(VirialInput({280, 300, 320}, dScale));
        EXPECT_EQ(c.GetStatus(), CVirialExpansion::ceCalcFailNotFinite) << dScale;
        EXPECT_FALSE(c.IsValid()) << dScale;
        EXPECT_TRUE(c.GetModelParameters().vdA.empty()) << dScale;
        EXPECT_TRUE(c.GetModelParameters().vdB.empty()) << dScale;
    }
    struct SCase {
        const char *cszName;
        CVirialExpansion::SParams p;
    };
    // These go through the constructor that takes finished coefficients, with no fit involved, so
    // the expected code is ceCalcFailBadParams and not ceCalcFailNotFinite.
    const SCase aCases[] = {
        {"a NaN", {{-2000, s_dNaN}, {8}, 300}},
        {"a infinite", {{s_dInf}, {8}, 300}},
        {"b NaN", {{-2000}, {s_dNaN}, 300}},
        {"b infinite", {{-2000}, {8, -s_dInf}, 300}},
    };
    for (const SCase &s : aCases) {
        const CVirialExpansion c(s.p);
        EXPECT_EQ(c.GetStatus(), CVirialExpansion::ceCalcFailBadParams) << s.cszName;
        EXPECT_FALSE(c.IsValid()) << s.cszName;
    }
}

namespace {

// The three points lie exactly on the isotherm, so the fitted model has the given dQm and db up to
// rounding. For 3 and 0.05 the point at P = 10 is 3 × 0.5 / 1.5 = 1.
CModelPtr Langmuir(double dQm, double db) {
    std::vector<SPressQAds> v;
    for (double P : {1.0, 10.0, 100.0})
        v.push_back({P, CLangmuir::GetModelQuantityAds(P, dQm, db)});
    return std::make_shared<CLangmuir>(v);
}

// Langmuir, Qm 5 and b 0.3, in closed form, that reports itself valid or not and gives its
// quantities as asked.
class CCustomModel : public CModel {
public:
    CCustomModel(bool fValid, double dQuantity) : m_fValid(fValid), m_dQuantity(dQuantity) {}
    bool IsValid() const override { return m_fValid; }
    double GetModelQuantityAds(double dP) const override {
        // m_dQuantity is only a switch: NaN is handed back as it is, and any other value selects
        // the closed form. A model made with 0 therefore does not adsorb 0.
        return std::isnan(m_dQuantity) ? m_dQuantity : CLangmuir::GetModelQuantityAds(dP, 5, 0.3);
    }
    // The integral of Q/P from 0 to dP, which for Langmuir is Qm ln(1 + b P). It stays finite even
    // when the quantities are NaN, so in that case the spreading pressure gives no sign of
    // trouble.
    double GetModelSpreadingPressure(double dP) const override { return 5 * std::log1p(0.3 * dP); }

private:
    bool m_fValid;
    double m_dQuantity;
};

} // namespace

TEST(DegenerateModels, IASTRefusesModelsThatAreNotValid) {
    const CModelPtr pVirialOpen = std::make_shared<CVirialExpansion>(VirialInput({280, 300, 320}));
    ASSERT_TRUE(pVirialOpen->IsValid());
    // Both checks matter: this model passes IsValid(), so the refusals below show that IsValid()
    // alone does not admit a model to IAST.
    ASSERT_FALSE(pVirialOpen->IsComplete());
    const CModelPtr pLangmuir = Langmuir(3, 0.05);
    struct SCase {
        const char *cszName;
        CModelPtr p1, p2;
        CIASTCalculation::EStatus e;
    };
    // The open virial model is tried in both positions, so that a check on only one of the two
    // models would be noticed. A single point cannot fix a Langmuir line. The NaN model claims to
    // be valid, so it gets past the check of the models and fails with ceCalcFailNonPhysical
    // instead.
    const SCase aCases[] = {
        {"virial without a temperature", pVirialOpen, pLangmuir,
         CIASTCalculation::ceCalcFailInvalidIsothermModels},
        {"virial without a temperature second", pLangmuir, pVirialOpen,
         CIASTCalculation::ceCalcFailInvalidIsothermModels},
        {"model not valid", std::make_shared<CCustomModel>(false, 0), pLangmuir,
         CIASTCalculation::ceCalcFailInvalidIsothermModels},
        {"Langmuir not fitted", pLangmuir, std::make_shared<CLangmuir>(std::vector<SPressQAds>{{1, 1}}),
         CIASTCalculation::ceCalcFailInvalidIsothermModels},
        {"NaN quantities", std::make_shared<CCustomModel>(true, s_dNaN), pLangmuir,
         CIASTCalculation::ceCalcFailNonPhysical},
        // The same model with its quantities is sound.
        {"sound", std::make_shared<CCustomModel>(true, 0), pLangmuir, CIASTCalculation::ceCalcSuccess},
    };
    for (const SCase &s : aCases) {
        const CIASTCalculation c(s.p1, s.p2, 0.01, 50, 100);
        EXPECT_EQ(c.GetStatus(), s.e) << s.cszName;
        EXPECT_EQ(c.IsValid(), s.e == CIASTCalculation::ceCalcSuccess) << s.cszName;
        // Checked for refused calculations as well: whatever the status, no vector may hold a
        // value that is not finite.
        for (const VD *p :
             {&c.GetPressures1(), &c.GetPressures2(), &c.GetQuantityAds1(), &c.GetQuantityAds2(),
              &c.GetTotalQuantityAds(), &c.GetVaporPhaseMoleFraction1(), &c.GetAdsorbedPhaseMoleFraction1()})
            EXPECT_TRUE(AllFinite(*p)) << s.cszName;
        EXPECT_EQ(c.GetTotalQuantityAds().empty(), s.e != CIASTCalculation::ceCalcSuccess) << s.cszName;
        // Models that are refused at the outset must leave no spreading pressures. For
        // ceCalcFailNonPhysical nothing is required of that vector.
        if (s.e == CIASTCalculation::ceCalcFailInvalidIsothermModels) {
            EXPECT_TRUE(c.GetSpreadingPressureVec().empty()) << s.cszName;
        }
    }
}
