/*
 * Tests the equilibrium of a two-gas mixture computed from two single-gas isotherm models. The
 * calculation lays a grid over the models' spreading pressures, asks both models for the pressure
 * and quantity at each grid value, and derives mole fractions and total loading for the total
 * pressure P. The solved pressures and quantities cover the grid values reached, whereas the
 * compositions hold just the physical points, so indices of the two groups don't match. Fitted
 * Langmuir models check the numbers against closed forms; a linear test model makes the count of
 * physical points predictable.
 */
#include "sorption/iastcalculation.h"
#include "sorption/langmuir.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using NIsothermModel::CLangmuir;
using NIsothermModel::CModel;
using NIsothermModel::CModelPtr;

namespace {

using VD = std::vector<double>;

// Langmuir models fitted from points exactly on their isotherms.
CModelPtr Langmuir3005() {
    // Qm = 3 and b = 0.05 in q = Qm bP / (1 + bP): at P = 10, bP = 0.5 and q = 3 · 0.5 / 1.5 = 1.
    return std::make_shared<CLangmuir>(std::vector<NIsothermModel::SPressQAds>{{10, 1}, {20, 1.5}, {40, 2}});
}
// Qm = 5 and b = 0.01: at P = 100, bP = 1 and q = 2.5.
CModelPtr Langmuir5001() {
    return std::make_shared<CLangmuir>(
        std::vector<NIsothermModel::SPressQAds>{{100, 2.5}, {300, 3.75}, {700, 4.375}});
}
// Qm = 3 and b = 0.2: at P = 5, bP = 1 and q = 1.5. The capacity equals that of Langmuir3005,
// which the extended Langmuir comparison depends on.
CModelPtr Langmuir302() {
    return std::make_shared<CLangmuir>(
        std::vector<NIsothermModel::SPressQAds>{{5, 1.5}, {15, 2.25}, {35, 2.625}});
}

// The cast is unchecked, so p has to hold a CLangmuir. The reference points into the object p owns
// and must not outlive it.
const CLangmuir &AsLangmuir(const CModelPtr &p) { return static_cast<const CLangmuir &>(*p); }

// Qm ln(1 + bP) from the fitted constants.
double ClosedForm(const CLangmuir &c, double P) {
    // This is the integral of q/P from 0 to P. log1p keeps its precision for the tiny bP at the
    // low end of the grid, where 1 + bP would round away most digits.
    return c.GetMonoLayerQAds() * std::log1p(c.GetLangmuirConstant() * P);
}

// The physical points as the solved pressures and quantities give them.
struct SPhysical {
    VD vdx1, vdx2, vdy1, vdy2, vdTotal;
};
// Recomputes the compositions independently from the solved values. It needs results in which P1
// and P2 differ, because their difference is the divisor.
SPhysical Physical(const CIASTCalculation &c, double P) {
    SPhysical s;
    for (size_t k = 0; k < c.GetPressures1().size(); ++k) {
        const double P1 = c.GetPressures1()[k], P2 = c.GetPressures2()[k];
        const double q1 = c.GetQuantityAds1()[k], q2 = c.GetQuantityAds2()[k];
        // Solves x1 + x2 = 1 together with P1 x1 + P2 x2 = P. With P = 60.25, P1 = 40 and P2 =
        // 69.5, x1 = 9.25/29.5 = 0.314 and x2 = 0.686; then y1 = 40 · 0.314 / 60.25 = 0.208.
        const double x1 = (P - P2) / (P1 - P2), x2 = (P - P1) / (P2 - P1);
        const double y1 = P1 * x1 / P, y2 = P2 * x2 / P;
        // Fractions of exactly 0 or 1 pass, so a point where one gas is alone counts as physical.
        if (x1 < 0 || x1 > 1 || x2 < 0 || x2 > 1 || y1 < 0 || y1 > 1 || y2 < 0 || y2 > 1)
            continue;
        s.vdx1.push_back(x1);
        s.vdx2.push_back(x2);
        s.vdy1.push_back(y1);
        s.vdy2.push_back(y2);
        // Ideal mixing adds the areas per amount: 1/q = x1/q1 + x2/q2. Equal parts at q1 = 4 and
        // q2 = 2 give 1/(0.125 + 0.25) = 2.67.
        s.vdTotal.push_back(1 / (x1 / q1 + x2 / q2));
    }
    return s;
}

void ExpectNoNaN(const VD &vd, const char *cszWhat) {
    for (double d : vd)
        EXPECT_FALSE(std::isnan(d)) << cszWhat;
}

void ExpectAllEmpty(const CIASTCalculation &c) {
    // The list holds addresses, so these getters have to return references to vectors that the
    // object keeps.
    for (const VD *p : {&c.GetSpreadingPressureVec(), &c.GetPressures1(), &c.GetPressures2(),
                        &c.GetQuantityAds1(), &c.GetQuantityAds2(), &c.GetTotalQuantityAds(),
                        &c.GetVaporPhaseMoleFraction1(), &c.GetVaporPhaseMoleFraction2(),
                        &c.GetAdsorbedPhaseMoleFraction1(), &c.GetAdsorbedPhaseMoleFraction2()})
        EXPECT_TRUE(p->empty());
    EXPECT_TRUE(c.GetSelectivity12().empty());
}

// A model that reaches spreading pressure pi at P = pi + offset with q = 1, and none above a
// limit; its range is (1, 101), so a grid of 100 holds 1, 2, .., 100.
class CTestModel : public CModel {
public:
    // The default limit lies far above the grid, so a model reaches every value unless a test
    // lowers it.
    explicit CTestModel(double dOffset, double dReachesUpTo = 1e9, std::pair<double, double> range = {1, 101})
        : m_dOffset(dOffset), m_dReachesUpTo(dReachesUpTo), m_range(range) {}
    bool IsValid() const override { return true; }
    double GetModelQuantityAds(double) const override { return 1; }
    double GetModelSpreadingPressure(double dP) const override { return dP - m_dOffset; }
    // Ignores the pressures it is given, so the grid in these tests depends on m_range alone and
    // not on the calculation's pressure arguments.
    std::pair<double, double> GetModelSpreadingPressureRange(double, double) const override {
        return m_range;
    }
    bool GetModelPressureAndQuantityAds(double dPiStar, double &rdP, double &rdQ) const override {
        // On failure the outputs stay unwritten, so a caller may use them only after true.
        if (dPiStar > m_dReachesUpTo)
            return false;
        // The inverse of GetModelSpreadingPressure; the two have to change together.
        rdP = dPiStar + m_dOffset;
        rdQ = 1;
        return true;
    }

private:
    double m_dOffset, m_dReachesUpTo;
    std::pair<double, double> m_range;
};

} // namespace

TEST(IASTCalculation, LangmuirGasesWithUnequalCapacities) {
    const CModelPtr p1 = Langmuir3005(), p2 = Langmuir5001();
    const double P = 50;
    const CIASTCalculation c(p1, p2, 0.01, P, 100);
    ASSERT_TRUE(c.IsValid());
    EXPECT_EQ(c.GetStatus(), CIASTCalculation::ceCalcSuccess);

    // The grid: from 1e-6 (below 3 ln(1 + 0.05 0.01)) to 3 ln(1 + 0.05 50), not included.
    const VD &vdGrid = c.GetSpreadingPressureVec();
    ASSERT_EQ(vdGrid.size(), 100u);
    EXPECT_EQ(vdGrid[0], 1e-6);
    // Gas 1 sets the upper end: 3 ln(3.5) = 3.758 against 5 ln(1.5) = 2.027 for gas 2.
    const double dHigh = ClosedForm(AsLangmuir(p1), P);
    // Value k is low + k (high - low)/100, so the last one stops a step short of the high end, at
    // about 3.721.
    EXPECT_DOUBLE_EQ(vdGrid[99], 1e-6 + 99 * (dHigh - 1e-6) / 100);

    // Every grid value solved, both gases at the grid value within the root finder's tolerance.
    ASSERT_EQ(c.GetPressures1().size(), 100u);
    for (size_t k = 0; k < vdGrid.size(); ++k) {
        EXPECT_LE(std::fabs(ClosedForm(AsLangmuir(p1), c.GetPressures1()[k]) - vdGrid[k]), 1e-4 * vdGrid[k])
            << k;
        EXPECT_LE(std::fabs(ClosedForm(AsLangmuir(p2), c.GetPressures2()[k]) - vdGrid[k]), 1e-4 * vdGrid[k])
            << k;
        // Equality is exact even though the pressure is approximate, because the quantity is the
        // model's value at that same solved pressure.
        EXPECT_EQ(c.GetQuantityAds1()[k], p1->GetModelQuantityAds(c.GetPressures1()[k]));
        EXPECT_EQ(c.GetQuantityAds2()[k], p2->GetModelQuantityAds(c.GetPressures2()[k]));
    }

    // The compositions and the total follow from the solved pressures and quantities.
    const SPhysical s = Physical(c, P);
    // Without this check two empty results would agree and the comparisons below would prove
    // nothing.
    ASSERT_FALSE(s.vdx1.empty());
    // Exact equality ties Physical to the order of operations in the calculation; rearranging a
    // formula on either side can change the last bit and fail here.
    EXPECT_EQ(c.GetAdsorbedPhaseMoleFraction1(), s.vdx1);
    EXPECT_EQ(c.GetAdsorbedPhaseMoleFraction2(), s.vdx2);
    EXPECT_EQ(c.GetVaporPhaseMoleFraction1(), s.vdy1);
    EXPECT_EQ(c.GetVaporPhaseMoleFraction2(), s.vdy2);
    EXPECT_EQ(c.GetTotalQuantityAds(), s.vdTotal);
    // As y = P_i x / P, where P_i is the gas's own solved pressure, this ratio reduces to P2/P1 at
    // each point.
    const VD vdSel = c.GetSelectivity12();
    ASSERT_EQ(vdSel.size(), s.vdx1.size());
    for (size_t k = 0; k < vdSel.size(); ++k)
        EXPECT_DOUBLE_EQ(vdSel[k], (s.vdx1[k] / s.vdy1[k]) / (s.vdx2[k] / s.vdy2[k])) << k;
}

TEST(IASTCalculation, EqualCapacitiesGiveExtendedLangmuir) {
    // Qm 3 for both, b 0.05 and 0.2: x1 = b1 y1 / (b1 y1 + b2 y2) and the total loading is
    // Qm (b1 y1 + b2 y2) P / (1 + (b1 y1 + b2 y2) P). The root finder's tolerance bounds the first.
    const CIASTCalculation c(Langmuir3005(), Langmuir302(), 0.01, 50, 100);
    ASSERT_TRUE(c.IsValid());
    const VD &vdx1 = c.GetAdsorbedPhaseMoleFraction1(), &vdy1 = c.GetVaporPhaseMoleFraction1();
    const VD &vdy2 = c.GetVaporPhaseMoleFraction2(), &vdTotal = c.GetTotalQuantityAds();
    // Keeps the loop from passing on an empty or nearly empty result.
    ASSERT_GE(vdx1.size(), 25u);
    for (size_t k = 0; k < vdx1.size(); ++k) {
        // For y1 = y2 = 0.5 the sum is 0.025 + 0.1 = 0.125, so x1 = 0.2 and the total is 3 · 6.25
        // / 7.25 = 2.59.
        const double dSum = 0.05 * vdy1[k] + 0.2 * vdy2[k];
        EXPECT_NEAR(vdx1[k], 0.05 * vdy1[k] / dSum, 1e-4) << k;
        EXPECT_NEAR(vdTotal[k], 3 * dSum * 50 / (1 + dSum * 50), 1e-7 * vdTotal[k]) << k;
    }
}

TEST(IASTCalculation, StatusFromThePhysicalPoints) {
    // Model 1 at P1 = pi, model 2 at P2 = pi + offset; P = 60.25 lies between them for
    // pi in [60.25 - offset, 60.25]. At P = 60, pi = 60 gives P1 = P: x2 = y2 = 0 there, a point
    // of gas 1 alone with no selectivity.
    struct SCase {
        const char *cszName;
        double dOffset, P;
        size_t uiPhysical, uiNaN;
        CIASTCalculation::EStatus e;
    };
    // The grid is 1 to 100. Offset 29.5 makes 31 to 60 physical, which is 30 values; 24.5 gives 36
    // to 60, or 25, and 23.5 gives 37 to 60, or 24. The limit between success and warning thus
    // lies at a quarter of the grid. Offset 0.1 leaves the interval from 60.15 to 60.25, which
    // holds no whole number.
    const SCase aCases[] = {
        {"30 of 100", 29.5, 60.25, 30, 0, CIASTCalculation::ceCalcSuccess},
        {"25 of 100", 24.5, 60.25, 25, 0, CIASTCalculation::ceCalcSuccess},
        {"24 of 100", 23.5, 60.25, 24, 0, CIASTCalculation::ceCalcWarnAlotNonPhysical},
        {"1 of 100", 0.5, 60.25, 1, 0, CIASTCalculation::ceCalcWarnAlotNonPhysical},
        {"none", 0.1, 60.25, 0, 0, CIASTCalculation::ceCalcFailNonPhysical},
        {"pure gas 1 at the end", 29.5, 60, 30, 1, CIASTCalculation::ceCalcSuccess},
    };
    for (const SCase &s : aCases) {
        const CIASTCalculation c(std::make_shared<CTestModel>(0), std::make_shared<CTestModel>(s.dOffset), 1,
                                 s.P, 100);
        EXPECT_EQ(c.GetStatus(), s.e) << s.cszName;
        // Non-physical grid values still keep their solved pressures; only the compositions are
        // filtered.
        EXPECT_EQ(c.GetPressures1().size(), 100u) << s.cszName;
        EXPECT_EQ(c.GetAdsorbedPhaseMoleFraction1().size(), s.uiPhysical) << s.cszName;
        EXPECT_EQ(c.GetTotalQuantityAds().size(), s.uiPhysical) << s.cszName;
        const VD vdSel = c.GetSelectivity12();
        if (c.IsValid()) {
            ASSERT_EQ(vdSel.size(), s.uiPhysical) << s.cszName;
            size_t uiNaN = 0;
            // Where gas 1 is alone, x2/y2 is 0/0. The point keeps its place as a NaN, so the
            // selectivities stay aligned with the mole fractions.
            for (double d : vdSel)
                uiNaN += std::isnan(d) ? 1 : 0;
            EXPECT_EQ(uiNaN, s.uiNaN) << s.cszName;
        } else {
            EXPECT_TRUE(vdSel.empty()) << s.cszName;
        }
    }
}

TEST(IASTCalculation, SweepEndsAtTheFirstValueNotReached) {
    // Grid 1, 2, 3, ..: model 2 reaches 2 but not 3.
    const CIASTCalculation c(std::make_shared<CTestModel>(0), std::make_shared<CTestModel>(29.5, 2.5), 1,
                             60.25, 100);
    EXPECT_EQ(c.GetSpreadingPressureVec().size(), 100u);
    // Grid value 3 fails for model 2 alone, yet model 1 has no entry for it either: the pressure
    // and quantity vectors must stay the same length.
    EXPECT_EQ(c.GetPressures1(), VD({1, 2}));
    EXPECT_EQ(c.GetPressures2(), VD({30.5, 31.5}));
    EXPECT_EQ(c.GetQuantityAds1().size(), 2u);
    EXPECT_EQ(c.GetQuantityAds2().size(), 2u);
    // Both points lie outside [P1, P2]: nothing physical.
    EXPECT_EQ(c.GetStatus(), CIASTCalculation::ceCalcFailNonPhysical);

    // Model 1 reaches only 0.5, below the first grid value 1, so the sweep ends before it stores
    // anything.
    const CIASTCalculation cNone(std::make_shared<CTestModel>(0, 0.5), std::make_shared<CTestModel>(29.5), 1,
                                 60.25, 100);
    EXPECT_TRUE(cNone.GetPressures1().empty());
    EXPECT_EQ(cNone.GetStatus(), CIASTCalculation::ceCalcFailNonPhysical);
}

TEST(IASTCalculation, IdenticalModelsGiveNoNaN) {
    // P1 = P2 at every grid value: x1 = 0/0. No such point is physical.
    const CModelPtr p = Langmuir3005();
    const CIASTCalculation c(p, p, 0.01, 50, 100);
    EXPECT_EQ(c.GetStatus(), CIASTCalculation::ceCalcFailNonPhysical);
    // The sweep itself succeeds for all values; it is the compositions that cannot be formed,
    // since P1 - P2 is 0.
    EXPECT_EQ(c.GetPressures1().size(), 100u);
    EXPECT_EQ(c.GetPressures1(), c.GetPressures2());
    ExpectNoNaN(c.GetSpreadingPressureVec(), "grid");
    ExpectNoNaN(c.GetPressures1(), "p1");
    ExpectNoNaN(c.GetQuantityAds1(), "q1");
    for (const VD *pv :
         {&c.GetTotalQuantityAds(), &c.GetVaporPhaseMoleFraction1(), &c.GetVaporPhaseMoleFraction2(),
          &c.GetAdsorbedPhaseMoleFraction1(), &c.GetAdsorbedPhaseMoleFraction2()})
        EXPECT_TRUE(pv->empty());
    EXPECT_TRUE(c.GetSelectivity12().empty());
}

TEST(IASTCalculation, RefusedBeforeTheSweep) {
    const double dNaN = std::nan(""), dInf = std::numeric_limits<double>::infinity();
    const CModelPtr pGood = std::make_shared<CTestModel>(0);
    struct SCase {
        const char *cszName;
        CModelPtr p1, p2;
        size_t uiNum;
        CIASTCalculation::EStatus e;
    };
    // The count 1000001 is one above the largest grid accepted at the end of this test. An empty
    // grid passes the range check and is reported as having no physical points instead.
    const SCase aCases[] = {
        {"no model 1", nullptr, pGood, 100, CIASTCalculation::ceCalcFailMissingIsothermModels},
        {"no model 2", pGood, nullptr, 100, CIASTCalculation::ceCalcFailMissingIsothermModels},
        {"no models", nullptr, nullptr, 100, CIASTCalculation::ceCalcFailMissingIsothermModels},
        {"grid too large", pGood, pGood, 1000001, CIASTCalculation::ceCalcFailInvalidRange},
        {"low end 0", std::make_shared<CTestModel>(0, 1e9, std::make_pair(0.0, 5.0)), pGood, 100,
         CIASTCalculation::ceCalcFailInvalidRange},
        {"high end below 0", std::make_shared<CTestModel>(0, 1e9, std::make_pair(-2.0, -1.0)),
         std::make_shared<CTestModel>(0, 1e9, std::make_pair(-2.0, -1.0)), 100,
         CIASTCalculation::ceCalcFailInvalidRange},
        {"end not a number", std::make_shared<CTestModel>(0, 1e9, std::make_pair(1.0, dNaN)), pGood, 100,
         CIASTCalculation::ceCalcFailInvalidRange},
        {"end infinite", std::make_shared<CTestModel>(0, 1e9, std::make_pair(1.0, dInf)), pGood, 100,
         CIASTCalculation::ceCalcFailInvalidRange},
        {"empty grid", pGood, std::make_shared<CTestModel>(29.5), 0, CIASTCalculation::ceCalcFailNonPhysical},
    };
    for (const SCase &s : aCases) {
        const CIASTCalculation c(s.p1, s.p2, 1, 60.25, s.uiNum);
        EXPECT_EQ(c.GetStatus(), s.e) << s.cszName;
        EXPECT_FALSE(c.IsValid()) << s.cszName;
        ExpectAllEmpty(c);
    }
    // The largest grid allowed.
    const CIASTCalculation c(pGood, std::make_shared<CTestModel>(29.5), 1, 60.25, 1000000);
    // The step is 100/1000000 = 0.0001, and the physical stretch from 30.75 to 60.25 covers about
    // 29.5 % of the grid, enough for success.
    EXPECT_EQ(c.GetSpreadingPressureVec().size(), 1000000u);
    EXPECT_EQ(c.GetStatus(), CIASTCalculation::ceCalcSuccess);
}
