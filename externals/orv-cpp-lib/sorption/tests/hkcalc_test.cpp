#include "sorption/computedifferentials.h"
#include "sorption/hkcalc.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace {

using VD = std::vector<double>;

// Nitrogen on carbon at 77.35 K, the zero-energy distances 0.858 × the diameters.
const CPhysParameterBase ccCarbon(3.40, 0.858 * 3.40, 3.845e15, 1.02e-24, 1.35e-28);
const CPhysParameterBase ccNitrogen(3.00, 0.858 * 3.00, 6.70e14, 1.46e-24, 2.00e-29);
constexpr double cdBath = 77.35;
constexpr double cdDSum = 3.40 + 3.00;

CHKCalc::SInput Input(const VD &vdP, const VD &vdQ, CHKCalc::EPoreModel eModel = CHKCalc::ceSlit) {
    CHKCalc::SInput s;
    s.vdPressRel = vdP;
    s.vdQuantAds = vdQ;
    s.adsorbent = ccCarbon;
    s.adsorptive = ccNitrogen;
    s.dDCF = 0.0015468;
    s.dBathTemp = cdBath;
    s.ePoreModel = eModel;
    return s;
}

VD Vec(const CNumVector<double> &cv) { return VD(cv); }
VD Widths(const CHKCalc &c) {
    CNumVector<double> v;
    c.GetPoreDiameters(v);
    return Vec(v);
}
VD Cumulative(const CHKCalc &c) {
    CNumVector<double> v;
    c.GetCumulativeVolume(v);
    return Vec(v);
}
VD Differential(const CHKCalc &c) {
    CNumVector<double> v;
    c.GetDifferentialVolume(v);
    return Vec(v);
}

// Bounds of the effective width (nucleus-to-nucleus minus the carbon diameter) at which the model
// gives 0.999 p and 1.001 p, from scipy.optimize.brentq on the same equations (the cylinder's
// series summed over all 50 terms), xtol 1e-14.
struct SWidthCase {
    double p, dLow, dRoot, dHigh;
};

const SWidthCase casSlit[] = {
    {1e-07, 3.8819397252, 3.8821273404, 3.8823147770},    {1e-06, 4.3487324707, 4.3489554335, 4.3491781952},
    {1e-05, 4.9341801652, 4.9344731819, 4.9347659465},    {1e-04, 5.7446006873, 5.7450270197, 5.7454530064},
    {1e-03, 7.0097310898, 7.0104450182, 7.0111584224},    {1e-02, 9.4025213139, 9.4040484062, 9.4055746049},
    {1e-01, 16.2596317622, 16.2655147229, 16.2713968411},
};
const SWidthCase casCylinder[] = {
    {1e-07, 6.6680004002, 6.6682964895, 6.6685923140},
    {1e-06, 7.4457343562, 7.4461210652, 7.4465074369},
    {1e-05, 8.4918712255, 8.4924070008, 8.4929423249},
    {1e-04, 10.0028847802, 10.0036918236, 10.0044982230},
    {1e-03, 12.4320542981, 12.4334400068, 12.4348247112},
    {1e-02, 17.1273715067, 17.1303907944, 17.1334083353},
    {1e-01, 30.7895816573, 30.8013591077, 30.8131349875},
};

VD Pressures(const SWidthCase (&cas)[7]) {
    VD vd;
    for (const SWidthCase &c : cas)
        vd.push_back(c.p);
    return vd;
}

const VD cvdRising = {10, 20, 30, 40, 50, 60, 70};

} // namespace

TEST(HKCalc, InteractionParameterAndCoefficients) {
    // numpy: A_s = 4.9098e-6 α_s α_a / (α_s/χ_s + α_a/χ_a), A_a = 1.22745e-6 α_a χ_a,
    // IP = N_s A_s + N_a A_a; slit coefficient IP·1e32·6.02214129e23 / (T·8.31441e7·σ⁴); cylinder
    // coefficient IP·1e32·5.675734444177655e24 / (T·3.325764e8·Do⁴).
    EXPECT_NEAR(CHKCalc::ComputeIP(ccCarbon, ccNitrogen), 3.7300760325765512e-43, 1e-55);
    const CHKCalc c(Input(Pressures(casSlit), cvdRising));
    EXPECT_NEAR(c.GetInteractionParameter(), 3.7300760325765512e-11, 1e-23);
    EXPECT_NEAR(c.GetSlitCoefficient(), 61.464988639290247, 1e-11);
    EXPECT_NEAR(c.GetCylinderCoefficient(), 78.485258438831067, 1e-11);
    EXPECT_NEAR(c.GetAdsorbentDispersionConst(), 9.0765610262068961e-59, 1e-71);
    EXPECT_NEAR(c.GetAdsorptiveDispersionConst(), 3.5841539999999996e-59, 1e-71);
}

TEST(HKCalc, SaitoFoleyCoefficients) {
    const CHKCalc c(Input(Pressures(casCylinder), cvdRising, CHKCalc::ceCylinder));
    ASSERT_TRUE(CHKCalc::sm_fInitSatioFoley);
    // scipy.special.binom(k + 4.5, k)**2 and binom(k + 1.5, k)**2.
    const struct {
        size_t k;
        double dAlpha, dBeta;
    } acCases[] = {
        {0, 1, 1},
        {1, 30.25, 6.25},
        {2, 319.515625, 19.140625},
        {10, 3107645.4296663436, 804.72784279905318},
        {49, 968965736356.83533, 71797.434296677035},
    };
    for (const auto &cCase : acCases) {
        EXPECT_NEAR(CHKCalc::sm_dAlpha[cCase.k] / cCase.dAlpha, 1, 1e-13) << cCase.k;
        EXPECT_NEAR(CHKCalc::sm_dBeta[cCase.k] / cCase.dBeta, 1, 1e-13) << cCase.k;
    }
}

TEST(HKCalc, WidthsAgainstARootFinder) {
    const struct {
        CHKCalc::EPoreModel eModel;
        const SWidthCase (&cas)[7];
    } acModels[] = {{CHKCalc::ceSlit, casSlit}, {CHKCalc::ceCylinder, casCylinder}};
    for (const auto &cModel : acModels) {
        const CHKCalc c(Input(Pressures(cModel.cas), cvdRising, cModel.eModel));
        EXPECT_EQ(c.ErrorCode(), CHKCalc::ceSuccess);
        EXPECT_FALSE(c.HasChenYangWarning());
        const VD vdW = Widths(c);
        ASSERT_EQ(vdW.size(), 7u);
        for (size_t i = 0; i < 7; ++i) {
            EXPECT_GE(vdW[i], cModel.cas[i].dLow) << cModel.eModel << " " << cModel.cas[i].p;
            EXPECT_LE(vdW[i], cModel.cas[i].dHigh) << cModel.eModel << " " << cModel.cas[i].p;
        }
        const VD vdV = Cumulative(c);
        for (size_t i = 0; i < 7; ++i)
            EXPECT_DOUBLE_EQ(vdV[i], cvdRising[i] * 0.0015468) << i;
        const VD vdD = Differential(c);
        EXPECT_DOUBLE_EQ(vdD[0], vdV[0] / vdW[0]);
        for (size_t i = 1; i < 7; ++i)
            EXPECT_DOUBLE_EQ(vdD[i], (vdV[i] - vdV[i - 1]) / (vdW[i] - vdW[i - 1])) << i;
        EXPECT_DOUBLE_EQ(c.GetMaxPoreVol(), vdV[6]);
        EXPECT_EQ(c.GetPressAtMaxPoreVol(), 0.1);
    }
}

TEST(HKCalc, SphereWidthsRiseWithPressure) {
    const CHKCalc c(Input({1e-4, 1e-3, 1e-2, 0.05, 0.1}, {10, 20, 30, 40, 50}, CHKCalc::ceSphere));
    EXPECT_EQ(c.ErrorCode(), CHKCalc::ceSuccess);
    const VD vdW = Widths(c);
    ASSERT_EQ(vdW.size(), 5u);
    EXPECT_GT(vdW[0], cdDSum - 3.40);
    for (size_t i = 1; i < vdW.size(); ++i)
        EXPECT_GT(vdW[i], vdW[i - 1]) << i;
    EXPECT_FALSE(c.HasChenYangWarning());
}

TEST(HKCalc, ErrorsComputeNothing) {
    CHKCalc::SInput sOne = Input({0.01}, {10});
    CHKCalc::SInput sCold = Input({0.01, 0.02}, {10, 20});
    sCold.dBathTemp = 0;
    // Vectors of unequal length count the points both hold.
    CHKCalc::SInput sShort = Input({0.01, 0.02, 0.03}, {10});
    const struct {
        const char *pszName;
        CHKCalc::SInput sInput;
        CHKCalc::EResult eResult;
    } acCases[] = {
        {"one point", sOne, CHKCalc::ceErrFewerThanTwoPoints},
        {"zero bath temperature", sCold, CHKCalc::ceErrBathTempIsZero},
        {"one common point", sShort, CHKCalc::ceErrFewerThanTwoPoints},
    };
    for (const auto &cCase : acCases) {
        const CHKCalc c(cCase.sInput);
        EXPECT_EQ(c.ErrorCode(), cCase.eResult) << cCase.pszName;
        EXPECT_TRUE(c.HasError()) << cCase.pszName;
        EXPECT_TRUE(c.HasWarningOrError()) << cCase.pszName;
        EXPECT_TRUE(Widths(c).empty() && Cumulative(c).empty() && Differential(c).empty()) << cCase.pszName;
        EXPECT_EQ(c.GetMaxPoreVol(), 0) << cCase.pszName;
        EXPECT_EQ(c.GetMedianPoreDiameter(), 0) << cCase.pszName;
    }
    EXPECT_EQ(CHKCalc(sShort).numPts(), 1u);
}

TEST(HKCalc, DefaultConstructed) {
    const CHKCalc c;
    EXPECT_EQ(c.ErrorCode(), CHKCalc::ceErrFewerThanTwoPoints);
    EXPECT_TRUE(c.HasError());
    EXPECT_TRUE(c.HasChenYangWarning());
    EXPECT_FALSE(c.CanUseChenYangCorrection());
    EXPECT_EQ(c.GetDCF(), 1);
    EXPECT_EQ(c.GetLangmuirVM(), 1);
    EXPECT_EQ(c.GetAdsorbent().GetDiameter(), 2.0);
    EXPECT_EQ(c.GetAdsorptive().GetMagSuscept(), 1e-29);
    EXPECT_EQ(c.numPts(), 0u);
    EXPECT_EQ(LangmuirTransform(0.5, 0), 0);
    EXPECT_EQ(LangmuirTransform(0.5, 2), 0.25);
}

TEST(HKCalc, PointsOutsideTheModelKeepZeros) {
    // The slit model's lowest pressure is about 2.02e-9 (numpy: exp of the equation at 1.001 DSum).
    const CHKCalc cAlone(Input({1e-4, 1e-3}, {10, 20}));
    const double dAlone = Widths(cAlone)[0];
    const struct {
        const char *pszName;
        double dOutside;
    } acCases[] = {{"below", 1e-9}, {"above", 0.99999995}, {"zero", 0}};
    for (const auto &cCase : acCases) {
        // The point after the outside one starts again at 1.5 DSum, as a first point does.
        const CHKCalc c(Input({5e-3, cCase.dOutside, 1e-4, 1e-3}, {5, 8, 10, 20}));
        EXPECT_EQ(c.ErrorCode(), CHKCalc::ceSuccess) << cCase.pszName;
        const VD vdW = Widths(c), vdV = Cumulative(c), vdD = Differential(c);
        EXPECT_GT(vdW[0], 0) << cCase.pszName;
        EXPECT_EQ(vdW[1], 0) << cCase.pszName;
        EXPECT_EQ(vdV[1], 0) << cCase.pszName;
        EXPECT_EQ(vdD[1], 0) << cCase.pszName;
        EXPECT_EQ(vdW[2], dAlone) << cCase.pszName;
        // The differential after a skipped point is taken against zeros.
        EXPECT_DOUBLE_EQ(vdD[2], vdV[2] / vdW[2]) << cCase.pszName;
    }
}

// A point whose pressure or quantity is not a number is left out like one outside the model: it
// keeps zeros and the next point starts its search afresh, so the other widths agree with those
// without it within the search's tolerance; the volumes are the same, and the median interpolates
// between points that have a width.
TEST(HKCalc, PointsThatAreNoNumbersAreLeftOut) {
    const double dNaN = std::nan(""), dInf = HUGE_VAL;
    const VD vdP = Pressures(casSlit);
    const VD vdQ = {10, 20, 30, 45, 50, 60, 80};
    const struct {
        const char *pszName;
        size_t uiAt;
        double dP, dQ;
    } acCases[] = {{"quantity NaN", 3, vdP[3], dNaN},
                   {"quantity infinite", 3, vdP[3], dInf},
                   {"pressure NaN", 3, dNaN, vdQ[3]},
                   {"pressure infinite", 3, dInf, vdQ[3]},
                   {"last quantity NaN", 6, vdP[6], dNaN}};
    for (const auto &cCase : acCases) {
        SCOPED_TRACE(cCase.pszName);
        VD vdPWith = vdP, vdQWith = vdQ, vdPWithout = vdP, vdQWithout = vdQ;
        vdPWith[cCase.uiAt] = cCase.dP;
        vdQWith[cCase.uiAt] = cCase.dQ;
        vdPWithout.erase(vdPWithout.begin() + long(cCase.uiAt));
        vdQWithout.erase(vdQWithout.begin() + long(cCase.uiAt));
        const CHKCalc c(Input(vdPWith, vdQWith)), cWithout(Input(vdPWithout, vdQWithout));
        EXPECT_EQ(c.ErrorCode(), CHKCalc::ceSuccess);
        VD vdW = Widths(c), vdV = Cumulative(c), vdD = Differential(c);
        EXPECT_EQ(vdW[cCase.uiAt], 0);
        EXPECT_EQ(vdV[cCase.uiAt], 0);
        EXPECT_EQ(vdD[cCase.uiAt], 0);
        vdW.erase(vdW.begin() + long(cCase.uiAt));
        vdV.erase(vdV.begin() + long(cCase.uiAt));
        const VD vdWWithout = Widths(cWithout);
        ASSERT_EQ(vdW.size(), vdWWithout.size());
        for (size_t i = 0; i < vdW.size(); ++i)
            EXPECT_NEAR(vdW[i], vdWWithout[i], 1e-3 * vdWWithout[i]) << i;
        EXPECT_EQ(vdV, Cumulative(cWithout));
        EXPECT_EQ(c.GetMaxPoreVol(), cWithout.GetMaxPoreVol());
        EXPECT_EQ(c.GetPressAtMaxPoreVol(), cWithout.GetPressAtMaxPoreVol());
        EXPECT_NEAR(c.GetMedianPoreDiameter(), cWithout.GetMedianPoreDiameter(),
                    1e-3 * cWithout.GetMedianPoreDiameter());
        EXPECT_GT(c.GetMedianPoreDiameter(), vdW[0]);
        for (double d : Differential(c))
            EXPECT_TRUE(std::isfinite(d)) << d;
    }

    // In the whole isotherm of the Cheng-Yang correction such a point stays out of the Langmuir fit.
    VD vdPAll, vdQAll;
    for (double p = 0.01; p < 0.5; p += 0.01) {
        vdPAll.push_back(p);
        vdQAll.push_back(10 * 500 * p / (1 + 500 * p));
    }
    CHKCalc::SInput s = Input({1e-5, 1e-4, 1e-3, 1e-2}, {1, 3, 6, 8});
    s.fApplyChengYang = true;
    s.vdPressRelAll = vdPAll;
    s.vdQuantAdsAll = vdQAll;
    s.vdQuantAdsAll[5] = dNaN;
    const CHKCalc c(s);
    EXPECT_EQ(c.ErrorCode(), CHKCalc::ceSuccess);
    EXPECT_TRUE(c.CanUseChenYangCorrection());
    EXPECT_NEAR(c.GetLangmuirVM(), 10, 1e-9);
}

TEST(HKCalc, FallingWidthSetsTheWarningFlag) {
    const CHKCalc c(Input({1e-3, 1e-4}, {10, 20}));
    EXPECT_EQ(c.ErrorCode(), CHKCalc::ceSuccess);
    EXPECT_FALSE(c.CanUseChenYangCorrection());
    EXPECT_TRUE(c.HasChenYangWarning());
}

TEST(HKCalc, ChengYangCorrection) {
    // The whole isotherm is a Langmuir curve of capacity 10: p/q = 1/(10·500) + p/10.
    VD vdPAll, vdQAll;
    for (double p = 0.01; p < 0.5; p += 0.01) {
        vdPAll.push_back(p);
        vdQAll.push_back(10 * 500 * p / (1 + 500 * p));
    }
    const VD vdP = {1e-5, 1e-4, 1e-3, 1e-2};
    const VD vdQ = {1, 3, 6, 8};
    auto Corrected = [&](const VD &vdPA, const VD &vdQA, const VD &vdQuant) {
        CHKCalc::SInput s = Input(vdP, vdQuant);
        s.fApplyChengYang = true;
        s.vdPressRelAll = vdPA;
        s.vdQuantAdsAll = vdQA;
        return CHKCalc(s);
    };
    const CHKCalc cPlain(Input(vdP, vdQ));
    {
        const CHKCalc c = Corrected(vdPAll, vdQAll, vdQ);
        EXPECT_EQ(c.ErrorCode(), CHKCalc::ceSuccess);
        EXPECT_TRUE(c.CanUseChenYangCorrection());
        EXPECT_NEAR(c.GetLangmuirVM(), 10, 1e-9);
        // The term 1 - ln(1/(1-θ))/θ is negative and grows with θ, so every width comes out
        // smaller, the more so the fuller the pores.
        double dLastRatio = 1;
        for (size_t i = 0; i < vdP.size(); ++i) {
            const double dRatio = Widths(c)[i] / Widths(cPlain)[i];
            EXPECT_LT(dRatio, dLastRatio) << i;
            dLastRatio = dRatio;
        }
    }
    const struct {
        const char *pszName;
        VD vdPA, vdQA;
        CHKCalc::EResult eResult;
    } acFailed[] = {
        {"one point in the fit range", {0.01, 0.05, 0.3}, {1, 2, 3}, CHKCalc::ceWarnCYFewerThanTwoPoints},
        {"poor correlation", {0.02, 0.05, 0.1, 0.15, 0.2}, {1, 0.5, 4, 0.3, 9}, CHKCalc::ceWarnCYCorrBad},
        {"falling line", {0.02, 0.1, 0.2}, {0.02 / 3, 0.1 / 2, 0.2}, CHKCalc::ceWarnCYCorrBad},
        {"flat line", {0.02, 0.1, 0.2}, {0.02 / 3, 0.1 / 3, 0.2 / 3}, CHKCalc::ceWarnCYCorrBad},
    };
    for (const auto &cCase : acFailed) {
        const CHKCalc c = Corrected(cCase.vdPA, cCase.vdQA, vdQ);
        EXPECT_EQ(c.ErrorCode(), cCase.eResult) << cCase.pszName;
        EXPECT_FALSE(c.HasError()) << cCase.pszName;
        EXPECT_FALSE(c.CanUseChenYangCorrection()) << cCase.pszName;
        // The calculation goes on without the correction.
        EXPECT_EQ(Widths(c), Widths(cPlain)) << cCase.pszName;
    }
    {
        // θ reaches 0.9999 at the third point: it and the later ones take the second's width.
        const CHKCalc c = Corrected(vdPAll, vdQAll, {1, 3, 9.9995, 9.99995});
        EXPECT_EQ(c.ErrorCode(), CHKCalc::ceWarnCYVMTooLow);
        const VD vdW = Widths(c), vdD = Differential(c), vdV = Cumulative(c);
        EXPECT_GT(vdW[1], 0);
        EXPECT_EQ(vdW[2], vdW[1]);
        EXPECT_EQ(vdW[3], vdW[1]);
        EXPECT_EQ(vdD[2], 0);
        EXPECT_EQ(vdD[3], 0);
        EXPECT_DOUBLE_EQ(vdV[3], 9.99995 * 0.0015468);
    }
    {
        // No coverage: the term is its limit 0, so the width is the uncorrected one.
        const CHKCalc c = Corrected(vdPAll, vdQAll, {0, 3, 6, 8});
        const CHKCalc cPlainZero(Input(vdP, {0, 3, 6, 8}));
        EXPECT_EQ(c.ErrorCode(), CHKCalc::ceSuccess);
        EXPECT_EQ(Widths(c)[0], Widths(cPlainZero)[0]);
        EXPECT_LT(Widths(c)[1], Widths(cPlainZero)[1]);
    }
    {
        // A capacity below the last analysed quantity.
        const CHKCalc c = Corrected(vdPAll, vdQAll, {1, 3, 6, 12});
        EXPECT_EQ(c.ErrorCode(), CHKCalc::ceWarnCYVMTooLow);
        EXPECT_TRUE(c.CanUseChenYangCorrection());
    }
}

TEST(HKCalc, LogLogMedian) {
    const VD vdQ = {10, 20, 30, 45, 50, 60, 80};
    const CHKCalc c(Input(Pressures(casSlit), vdQ));
    const VD vdW = Widths(c), vdV = Cumulative(c);
    // Half of the last volume, 40 · DCF, lies between the third and the fourth point: by hand,
    // ln m = ln w2 + (ln w3 - ln w2)(ln h - ln V2)/(ln V3 - ln V2).
    const double h = vdV[6] / 2;
    ASSERT_GT(h, vdV[2]);
    ASSERT_LT(h, vdV[3]);
    const double dExpected =
        std::exp(std::log(vdW[2]) + (std::log(vdW[3]) - std::log(vdW[2])) * (std::log(h) - std::log(vdV[2])) /
                                        (std::log(vdV[3]) - std::log(vdV[2])));
    EXPECT_NEAR(c.GetMedianPoreDiameter(), dExpected, 1e-12);
    EXPECT_GT(c.GetMedianPoreDiameter(), vdW[2]);
    EXPECT_LT(c.GetMedianPoreDiameter(), vdW[3]);
    // The first point already holds half: the median is its width.
    const CHKCalc cFirst(Input({1e-5, 1e-4}, {30, 40}));
    EXPECT_EQ(cFirst.GetMedianPoreDiameter(), Widths(cFirst)[0]);
}

TEST(HKCalc, SmoothedDifferentials) {
    CHKCalc::SInput s = Input(Pressures(casSlit), cvdRising);
    s.fSmoothDifferentials = true;
    const CHKCalc c(s);
    CNumVector<double> vdW, vdV, vdD, vdExpected;
    c.GetPoreDiameters(vdW);
    c.GetCumulativeVolume(vdV);
    c.GetDifferentialVolume(vdD);
    ASSERT_TRUE(NGasAds::ComputeDifferentials(vdW, vdV, vdW, vdExpected, true, false));
    EXPECT_EQ(Vec(vdD), Vec(vdExpected));
    EXPECT_NE(Vec(vdD), Differential(CHKCalc(Input(Pressures(casSlit), cvdRising))));
}

TEST(HKCalc, WidthSearchThatCannotEnd) {
    // Ten times the interaction parameter: the pore filling at 0.9999 is millions of ångströms
    // wide, out of reach of 100,000 steps of a tenth of the narrow width found at 1e-12.
    CHKCalc::SInput s = Input({1e-12, 0.9999}, {10, 20});
    s.fComputeIP = false;
    s.dEnteredIP = 10 * CHKCalc::ComputeIP(ccCarbon, ccNitrogen);
    const CHKCalc c(s);
    EXPECT_EQ(c.ErrorCode(), CHKCalc::ceWarnWidthSearchFailed);
    EXPECT_FALSE(c.HasError());
    EXPECT_TRUE(c.HasWarningOrError());
    const VD vdW = Widths(c), vdV = Cumulative(c), vdD = Differential(c);
    EXPECT_GT(vdW[0], 0);
    EXPECT_DOUBLE_EQ(vdV[0], 10 * 0.0015468);
    EXPECT_DOUBLE_EQ(vdD[0], vdV[0] / vdW[0]);
    EXPECT_EQ(vdW[1], 0);
    EXPECT_EQ(vdV[1], 0);
    EXPECT_EQ(vdD[1], 0);
    EXPECT_DOUBLE_EQ(c.GetMaxPoreVol(), vdV[0]);
    EXPECT_EQ(c.GetPressAtMaxPoreVol(), 1e-12);
    EXPECT_EQ(c.GetMedianPoreDiameter(), vdW[0]);
}

TEST(HKCalc, ModelWithoutFinitePressures) {
    // Zero diameters and distances: every trial pressure is not finite, so each point gives up at
    // its first step.
    const CPhysParameterBase cNothing(0, 0, 1e15, 1e-24, 1e-28);
    for (CHKCalc::EPoreModel eModel : {CHKCalc::ceSlit, CHKCalc::ceCylinder, CHKCalc::ceSphere}) {
        CHKCalc::SInput s = Input({1e-5, 1e-3, 0.1}, {1, 2, 3}, eModel);
        s.adsorbent = cNothing;
        s.adsorptive = cNothing;
        const CHKCalc c(s);
        EXPECT_EQ(c.ErrorCode(), CHKCalc::ceWarnWidthSearchFailed) << eModel;
        for (const VD &vd : {Widths(c), Cumulative(c), Differential(c)})
            EXPECT_EQ(vd, VD(3, 0.0)) << eModel;
        EXPECT_EQ(c.GetMaxPoreVol(), 0) << eModel;
    }
}
