// The NNLS solution of the DFT pore-size calculation, its results and its error flow. The
// measured isotherms are made from the kernels themselves (b = K x0), so the distribution that
// should come back is known by construction.

#include "dftcalctest.h"
#include "sorption/dftdualmodel.h"
#include "sorption/dftsystem.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

using namespace NDFTTest;

namespace {

using VD = std::vector<double>;

// A result vector through its getter.
VD Result(const CDFTCalc &c, void (CDFTCalc::*pfnGet)(CNumVector<double> &) const) {
    CNumVector<double> vd;
    (c.*pfnGet)(vd);
    return Values(vd);
}

void ExpectNear(const VD &vdActual, const VD &vdExpected, double dTol) {
    ASSERT_EQ(vdActual.size(), vdExpected.size());
    for (size_t i = 0; i < vdActual.size(); ++i)
        EXPECT_NEAR(vdActual[i], vdExpected[i], dTol) << "[" << i << "]";
}

// Ten pore widths from 4 to 40 Å, every one filled by 0.99.
const VD cvdWidths10 = LogSpaced(4, 40, 10);
const VD cvdAreas10{0, 3, 1, 0, 2, 0.5, 0, 0, 4, 1};

// A surface-energy kernel of two classes (energies 1 and 2) at pressures 1 .. 5, whose
// least-squares solution is x = (1, 1) with fits 1, 1, 3, -10, 1 against the measured quantities
// 0, 1, 1, 1, 118 (the residual is orthogonal to both columns). A sixth measured point keeps
// the last model pressure inside the measured range.
SModelFile HandMade() {
    SModelFile f;
    f.uiCategory = ceDFTCategorySurfaceEnergy;
    f.vdPressures = {1, 2, 3, 4, 5};
    f.vdClasses = {1, 2};
    f.vdKernel = {1, 0, 0, 1, 3, 0, -10, 0, 1, 0};
    return f;
}
const VD cvdHandMadePress{1, 2, 3, 4, 5, 6}, cvdHandMadeQuant{0, 1, 1, 1, 118, 118};

bool HasNoResult(const CDFTCalc &c) {
    return c.Size() == 0 && c.IsothermSize() == 0 && c.GetModelClasses().empty() &&
           c.GetTotalPoreVolume() == 0 && c.GetTotalSurfaceArea() == 0 && c.RMSError() == 0;
}

} // namespace

using DFTCalc = CDFTCalcTest;

TEST_F(DFTCalc, RecoversTheDistributionItWasBuiltFrom) {
    const SSyntheticKernel k = Kernel(cvdWidths10);
    const CDFTCalc c(InputFor("k.dft", k, cvdAreas10));
    ASSERT_EQ(c.GetErrorCode(), CDFTCalc::ceSuccess);
    EXPECT_TRUE(c.IsOK());
    EXPECT_FALSE(c.IsBSplineSolution());
    EXPECT_FALSE(c.IsDualModel());
    EXPECT_EQ(c.GetCategory(), ceDFTCategoryPorosity);
    EXPECT_EQ(c.GetModelClasses(), cvdWidths10);
    EXPECT_EQ(Values(c.GetClasses()), cvdWidths10);
    ExpectNear(Result(c, &CDFTCalc::GetIncrementalArea), cvdAreas10, 1e-9);
    // Pore volume (cm³/g) from wall area (m²/g) and width (Å) of a slit: a / 2 w 1e-4.
    VD vdVolumes, vdCumArea, vdCumVolume;
    double dArea = 0, dVolume = 0;
    for (size_t i = 0; i < 10; ++i) {
        vdVolumes.push_back(cvdAreas10[i] / 2 * cvdWidths10[i] * 1e-4);
        vdCumArea.push_back(dArea += cvdAreas10[i]);
        vdCumVolume.push_back(dVolume += vdVolumes.back());
    }
    ExpectNear(Result(c, &CDFTCalc::GetIncrementalVolume), vdVolumes, 1e-12);
    ExpectNear(Result(c, &CDFTCalc::GetCumulativeArea), vdCumArea, 1e-9);
    ExpectNear(Result(c, &CDFTCalc::GetCumulativeVolume), vdCumVolume, 1e-12);
    EXPECT_NEAR(c.GetTotalSurfaceArea(), 11.5, 1e-9);
    EXPECT_NEAR(c.GetTotalPoreVolume(), vdCumVolume.back(), 1e-12);
    EXPECT_FALSE(c.IsAreaLargerAvailable());
    EXPECT_FALSE(c.IsVolumeSmallerAvailable());

    // The fitted isotherm: every model pressure, the measured quantity there, and the fit.
    const VD vdMeasured = Isotherm(k, cvdAreas10, k.vdPressures);
    EXPECT_EQ(c.IsothermSize(), 90u);
    EXPECT_EQ(c.GetIsothermModelSize(), 90u);
    EXPECT_EQ(c.GetIsothermMeasuredSize(), 90u);
    EXPECT_EQ(Values(c.GetPressures()), k.vdPressures);
    EXPECT_EQ(Values(c.GetPressuresMeasured()), k.vdPressures);
    EXPECT_EQ(Values(c.GetQuantityAdsMeasured()), vdMeasured);
    ExpectNear(Values(c.GetQuantityAds()), vdMeasured, 1e-12);
    ExpectNear(Values(c.GetQuantityAdsFit()), vdMeasured, 1e-9);
    EXPECT_EQ(c.Pressure(89), 0.99);
    EXPECT_LT(c.RMSError(), 1e-9);
}

TEST_F(DFTCalc, MatchesScipyWhereConstraintsHold) {
    // The isotherm of cvdAreas10 with 0.05 sin(3 k) added at model pressure k: the best
    // non-negative fit holds two classes at 0.
    const SSyntheticKernel k = Kernel(cvdWidths10);
    VD vdQuant = Isotherm(k, cvdAreas10, k.vdPressures);
    for (size_t i = 0; i < vdQuant.size(); ++i)
        vdQuant[i] += 0.05 * std::sin(3.0 * static_cast<double>(i));
    const CDFTCalc c(Input(Spec("k.dft", k), k.vdPressures, vdQuant));
    ASSERT_TRUE(c.IsOK());
    // scipy.optimize.nnls(A, b) under /usr/bin/python3 (scipy 1.10.1), A the same kernel and b
    // the same isotherm built in numpy; the residual norm 0.3330773584683586 over 90 points.
    const VD cvdScipy{0.004009825618829122,
                      2.9968653928236133,
                      1.0000193295399227,
                      0.0,
                      2.00004547846247,
                      0.499883294388725,
                      0.0,
                      0.0005877609902214873,
                      3.99870642273728,
                      1.0009117199617532};
    ExpectNear(Result(c, &CDFTCalc::GetIncrementalArea), cvdScipy, 1e-8);
    EXPECT_NEAR(c.RMSError(), 0.035109436326412856, 1e-10);
}

TEST_F(DFTCalc, SmoothingRowsOfTenClasses) {
    // Unevenly spaced classes, so that the spacing-aware rows differ from the plain ones.
    const SSyntheticKernel k = Kernel({4, 5, 6.5, 8, 11, 14, 19, 25, 32, 40});
    const auto pModel = m_folder.Load("k.dft", ModelFile(k));
    ASSERT_EQ(pModel->Configure(CNumVector<double>(k.vdPressures),
                                CNumVector<double>(Isotherm(k, cvdAreas10, k.vdPressures)), false),
              CDFTModel::ceSuccess);
    ASSERT_EQ(pModel->GetClassBounds().uiNum, 10);

    const NDFTSystem::SSystem plain0 = NDFTSystem::BuildSystem(*pModel, 0, false);
    EXPECT_EQ(plain0.A.Rows(), 90u);
    EXPECT_EQ(plain0.b.size(), 90u);

    // q = dReg sqrt(S / (6 (K - 2))), S the sum of squares of the kernel rows, and the entries of
    // row i at columns i - 1, i, i + 1, from the same kernel in numpy under /usr/bin/python3.
    const double cdQ = 0.5361505170237271;
    const double cadSpacing[8][3] = {
        {0.7789722816346697, -1.3250481474837512, 0.6290929067214681},
        {0.629092906721468, -1.4709615558316456, 0.7335731064819865},
        {0.7335731064819865, -1.082675405160405, 0.40171495914707234},
        {0.40171495914707245, -0.8763379667399313, 0.5106144156039729},
        {0.5106144156039728, -0.935707462905401, 0.38918581966713034},
        {0.3891858196671304, -0.7750674287297581, 0.4540432892816967},
        {0.4540432892816966, -1.0664450038942046, 0.6227011554204556},
        {0.6227011554204558, -1.454723628586909, 0.8046685333427516},
    };
    for (bool fSpacingAware : {false, true}) {
        SCOPED_TRACE(fSpacingAware ? "spacing-aware" : "plain");
        const NDFTSystem::SSystem s = NDFTSystem::BuildSystem(*pModel, 0.5, fSpacingAware);
        EXPECT_FALSE(s.fZeroWidth);
        ASSERT_EQ(s.A.Rows(), 98u);
        ASSERT_EQ(s.b.size(), 98u);
        VD vdB = Values(plain0.b);
        vdB.resize(98, 0.0);
        EXPECT_EQ(Values(s.b), vdB);
        for (size_t r = 0; r < 90; ++r)
            EXPECT_EQ(Row(s.A, r), Row(plain0.A, r)) << "data row " << r;
        for (size_t i = 1; i <= 8; ++i) {
            const VD vdRow = Row(s.A, 89 + i);
            for (size_t j = 0; j < 10; ++j) {
                double dExpected = 0;
                if (j + 1 >= i && j <= i + 1)
                    dExpected = fSpacingAware ? cadSpacing[i - 1][j + 1 - i] : cdQ * (j == i ? -2 : 1);
                EXPECT_NEAR(vdRow[j], dExpected, 1e-12 * std::fabs(dExpected))
                    << "row " << i << " column " << j;
            }
            EXPECT_EQ(s.b[89 + i], 0.0);
        }
    }
}

TEST_F(DFTCalc, PoreResultsSplitAroundTheAnalysableRange) {
    // Measured from 0.30 to 0.60: classes 0 to 4 are filled at the start (smaller pores), 11 is
    // still empty at the end; classes 5 to 10 are analysable, and 11, 12 and the last one
    // (larger pores) take part in the fit too.
    const SSyntheticKernel k = Kernel(LogSpaced(4, 40, 16));
    const VD vdPress = Slice(k.vdPressures, 20, 51);
    const VD vdAreas{1, 0, 2, 0, 1, 3, 0, 2, 1, 0, 2, 1, 2, 0, 0, 1};
    const VD vdQuant = Isotherm(k, vdAreas, vdPress);
    const CDFTModelSpecBase spec = Spec("k.dft", k);

    // The solution the calculation reorders, from the same model prepared the same way.
    CDFTModel model(spec.GetFileName());
    ASSERT_EQ(model.Configure(CNumVector<double>(vdPress), CNumVector<double>(vdQuant), false),
              CDFTModel::ceSuccess);
    ASSERT_EQ(model.GetClassBounds().uiMin, 5);
    ASSERT_EQ(model.GetClassBounds().uiMax, 10);
    const NDFTSystem::SSystem system = NDFTSystem::BuildSystem(model, 0, false);
    const VD x = Values(NDFTSystem::Solve(system.A, system.b));
    ASSERT_EQ(x.size(), 14u); // classes 0 to 12 and 15
    double dSmaller = 0;
    for (size_t c = 0; c < 5; ++c)
        dSmaller += x[c] / 2 * k.vdWidths[c] * 1e-4;
    const double cdLarger = x[11] + x[12] + x[13];

    for (EDFTCategory eCategory : {ceDFTCategoryPorosity, ceDFTCategorySurfaceEnergy}) {
        // The caller's header decides the category of the result.
        CDFTModelSpecBase callerSpec = spec;
        callerSpec.SetCategory(eCategory);
        const CDFTCalc c(Input(callerSpec, vdPress, vdQuant));
        SCOPED_TRACE(testing::Message() << "category " << eCategory);
        ASSERT_TRUE(c.IsOK());
        EXPECT_EQ(c.GetCategory(), eCategory);
        EXPECT_EQ(Values(c.GetClasses()), Slice(k.vdWidths, 5, 11));
        EXPECT_EQ(Result(c, &CDFTCalc::GetIncrementalArea), Slice(x, 5, 11));
        EXPECT_TRUE(c.IsVolumeSmallerAvailable());
        EXPECT_DOUBLE_EQ(c.GetVolumeSmaller(), dSmaller);
        EXPECT_TRUE(c.IsAreaLargerAvailable());
        EXPECT_DOUBLE_EQ(c.GetAreaLarger(), cdLarger);

        // Volumes start from the smaller pores' for pore sizes; areas from 0.
        const VD vdCumVolume = Result(c, &CDFTCalc::GetCumulativeVolume);
        const VD vdCumArea = Result(c, &CDFTCalc::GetCumulativeArea);
        const double cdStart = eCategory == ceDFTCategoryPorosity ? dSmaller : 0;
        double dVolume = cdStart, dArea = 0;
        for (size_t i = 0; i < 6; ++i) {
            dVolume += x[5 + i] / 2 * k.vdWidths[5 + i] * 1e-4;
            dArea += x[5 + i];
            EXPECT_DOUBLE_EQ(vdCumVolume[i], dVolume) << i;
            EXPECT_DOUBLE_EQ(vdCumArea[i], dArea) << i;
        }
        EXPECT_DOUBLE_EQ(c.GetTotalPoreVolume(), dVolume);
        EXPECT_DOUBLE_EQ(c.GetTotalSurfaceArea(),
                         eCategory == ceDFTCategoryPorosity ? dArea + cdLarger : dArea);
        // Only the analysable model pressures form the fitted isotherm.
        EXPECT_EQ(Values(c.GetPressures()), vdPress);
    }
}

TEST_F(DFTCalc, FitErrorsOfAHandMadeKernel) {
    const CDFTCalc c(Input(Spec("e.dft", HandMade()), cvdHandMadePress, cvdHandMadeQuant));
    ASSERT_TRUE(c.IsOK());
    ASSERT_EQ(c.IsothermSize(), 5u);
    struct SCase {
        uint16_t i;
        double dFit, dError, dRelError;
    };
    const SCase acCases[] = {
        {0, 1, -1, 0},            // measured 0
        {1, 1, 0, 0},             //
        {2, 3, -2, -2},           // fit three times the measured value
        {3, -10, 11, 9.9999},     // 11 clamped
        {4, 1, 117, 117.0 / 118}, //
        {5, 0, 0, 0},             // past the end
        {65535, 0, 0, 0},
    };
    for (const SCase &e : acCases) {
        SCOPED_TRACE(testing::Message() << "point " << e.i);
        if (e.i < 5) {
            EXPECT_NEAR(c.GetQuantityAdsFit()[e.i], e.dFit, 1e-12);
        }
        EXPECT_NEAR(c.Error(e.i), e.dError, 1e-12);
        EXPECT_NEAR(c.RelError(e.i), e.dRelError, 1e-12);
        EXPECT_EQ(c.Pressure(e.i), e.i < 5 ? e.i + 1.0 : 0.0);
    }
    // sqrt((1 + 0 + 4 + 121 + 13689) / 5), /usr/bin/python3.
    EXPECT_NEAR(c.RMSError(), 52.5642464038057, 1e-9);

    // Energies 1 and 2: each class 1 wide and log10(2) decades wide.
    EXPECT_EQ(c.GetCategory(), ceDFTCategorySurfaceEnergy);
    EXPECT_EQ(Result(c, &CDFTCalc::GetEnergies), (VD{1, 2}));
    EXPECT_EQ(Result(c, &CDFTCalc::GetPoreDiameters), (VD{1, 2}));
    ExpectNear(Result(c, &CDFTCalc::GetIncrementalArea), {1, 1}, 1e-12);
    ExpectNear(Result(c, &CDFTCalc::GetDifferentialArea), {1, 1}, 1e-12);
    ExpectNear(Result(c, &CDFTCalc::GetLogDifferentialArea), {1 / std::log10(2.0), 1 / std::log10(2.0)},
               1e-12);
    ExpectNear(Result(c, &CDFTCalc::GetIncrementalVolume), {0.5e-4, 1e-4}, 1e-16);
    ExpectNear(Result(c, &CDFTCalc::GetDifferentialVolume), {0.5e-4, 1e-4}, 1e-16);
    ExpectNear(Result(c, &CDFTCalc::GetLogDifferentialVolume),
               {0.5e-4 / std::log10(2.0), 1e-4 / std::log10(2.0)}, 1e-16);
    // Two classes have no second difference.
    EXPECT_EQ(c.RMSRoughness(), 0.0);
}

TEST_F(DFTCalc, DifferentialsUseTheClassSpacing) {
    // Pore widths 4, 6, 10: widths 2, 3, 4 and log widths log10(6/4), log10(10/4)/2, log10(10/6).
    const SSyntheticKernel k = Kernel({4, 6, 10});
    const CDFTCalc c(InputFor("k.dft", k, {1, 2, 3}));
    ASSERT_TRUE(c.IsOK());
    const VD vdArea = Result(c, &CDFTCalc::GetIncrementalArea);
    ASSERT_EQ(vdArea.size(), 3u);
    const VD vdWidth{2, 3, 4}, vdLogWidth{std::log10(1.5), std::log10(2.5) / 2, std::log10(10.0 / 6)};
    const VD vdDiff = Result(c, &CDFTCalc::GetDifferentialArea),
             vdLogDiff = Result(c, &CDFTCalc::GetLogDifferentialArea);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(vdDiff[i], vdArea[i] / vdWidth[i]);
        EXPECT_DOUBLE_EQ(vdLogDiff[i], vdArea[i] / vdLogWidth[i]);
    }
    // The plain second difference of the three areas, over K - 2 = 1.
    EXPECT_DOUBLE_EQ(c.RMSRoughness(), std::fabs(vdArea[0] - 2 * vdArea[1] + vdArea[2]));
}

TEST_F(DFTCalc, ClassListsAtTheEdges) {
    struct SCase {
        const char *cszName;
        VD vdClasses;
        CDFTCalc::ECalcError eError;
        size_t uiSize;
    };
    const SCase acCases[] = {
        // One class cannot be resolved: no widths, differences or roughness.
        {"one class", {1}, CDFTCalc::ceErrRangeTooSmall, 0},
        {"two classes", {1, 2}, CDFTCalc::ceSuccess, 2},
        {"a class twice", {1, 2, 2, 3}, CDFTCalc::ceWarnDuplicateClassVals, 4},
    };
    for (const SCase &e : acCases) {
        SCOPED_TRACE(e.cszName);
        SModelFile f = HandMade();
        f.vdClasses = e.vdClasses;
        f.vdKernel.clear();
        for (size_t p = 0; p < f.vdPressures.size(); ++p)
            for (size_t j = 0; j < e.vdClasses.size(); ++j)
                f.vdKernel.push_back(1 + static_cast<double>((p + 2 * j) % 5));
        const CDFTCalc c(Input(Spec("e.dft", f), cvdHandMadePress, {1, 2, 3, 4, 5, 6}));
        EXPECT_EQ(c.GetErrorCode(), e.eError);
        EXPECT_EQ(c.IsOK(), e.eError != CDFTCalc::ceErrRangeTooSmall);
        EXPECT_EQ(c.Size(), e.uiSize);
        EXPECT_EQ(c.IsothermSize(), e.uiSize > 0 ? 5u : 0u);
    }
}

// What stops a calculation, and which code it leaves. A gas or temperature mismatch lets the
// preparation run and stops after it; a later code replaces an earlier one.
TEST_F(DFTCalc, ErrorFlowOfOneIsotherm) {
    const SSyntheticKernel k = Kernel(cvdWidths10);
    const CDFTCalc::SInput good = InputFor("k.dft", k, cvdAreas10);
    const std::string szMissing = m_folder.Write("gone.dft", ModelFile(k));
    const CDFTModelSpecBase missingSpec{CStr(szMissing)};
    ASSERT_EQ(unlink(szMissing.c_str()), 0);
    const double cdNaN = std::nan("");
    struct SCase {
        const char *cszName;
        std::function<void(CDFTCalc::SInput &)> fnChange;
        CDFTCalc::ECalcError eError;
    };
    const SCase acCases[] = {
        {"as measured", [](CDFTCalc::SInput &) {}, CDFTCalc::ceSuccess},
        {"no model chosen", [](CDFTCalc::SInput &r) { r.ModelSpec1 = CDFTModelSpecBase(); },
         CDFTCalc::ceErrNoModel},
        {"model file gone", [&](CDFTCalc::SInput &r) { r.ModelSpec1 = missingSpec; }, CDFTCalc::ceErrNoModel},
        {"other gas", [](CDFTCalc::SInput &r) { r.szGas1 = CStr("Ar"); }, CDFTCalc::ceErrGas1BadMatch},
        {"gas in lower case", [](CDFTCalc::SInput &r) { r.szGas1 = CStr("n2"); }, CDFTCalc::ceSuccess},
        {"2 K warmer", [](CDFTCalc::SInput &r) { r.dTemp1 += 2; }, CDFTCalc::ceErrTemp1BadMatch},
        {"other gas, 2 K warmer",
         [](CDFTCalc::SInput &r) {
             r.szGas1 = CStr("Ar");
             r.dTemp1 += 2;
         },
         CDFTCalc::ceErrGas1BadMatch},
        {"other gas, measured outside the model",
         [](CDFTCalc::SInput &r) {
             r.szGas1 = CStr("Ar");
             r.vdIso1Press = CNumVector<double>(VD(90, 0.001));
         },
         CDFTCalc::ceErrRangeTooSmall},
        {"empty isotherm",
         [](CDFTCalc::SInput &r) {
             r.vdIso1Press.SetDim(0);
             r.vdIso1QuantAds.SetDim(0);
         },
         CDFTCalc::ceErrRangeTooSmall},
        {"one quantity short", [](CDFTCalc::SInput &r) { r.vdIso1QuantAds.SetDim(89); },
         CDFTCalc::ceErrBadPressure},
        {"a quantity not a number", [&](CDFTCalc::SInput &r) { r.vdIso1QuantAds[40] = cdNaN; },
         CDFTCalc::ceErrBadPressure},
        {"an infinite pressure", [](CDFTCalc::SInput &r) { r.vdIso1Press[89] = HUGE_VAL; },
         CDFTCalc::ceErrBadPressure},
        {"a pressure going back", [](CDFTCalc::SInput &r) { std::swap(r.vdIso1Press[3], r.vdIso1Press[4]); },
         CDFTCalc::ceErrBadPressure},
        {"other gas, bad isotherm",
         [](CDFTCalc::SInput &r) {
             r.szGas1 = CStr("Ar");
             r.vdIso1QuantAds.SetDim(3);
         },
         CDFTCalc::ceErrBadPressure},
    };
    for (const SCase &e : acCases) {
        SCOPED_TRACE(e.cszName);
        CDFTCalc::SInput in = good;
        e.fnChange(in);
        const CDFTCalc c(in);
        EXPECT_EQ(c.GetErrorCode(), e.eError);
        EXPECT_EQ(c.IsOK(), e.eError == CDFTCalc::ceSuccess);
        EXPECT_EQ(HasNoResult(c), e.eError != CDFTCalc::ceSuccess);
    }
}

TEST_F(DFTCalc, MeasuredPointsAreKeptAsGiven) {
    const SSyntheticKernel k = Kernel(cvdWidths10);
    CDFTCalc::SInput in = InputFor("k.dft", k, cvdAreas10);
    in.szGas1 = CStr("Ar");
    in.dReg = 0.25;
    const CDFTCalc c(in);
    EXPECT_EQ(c.GetErrorCode(), CDFTCalc::ceErrGas1BadMatch);
    EXPECT_EQ(c.GetIsothermMeasuredSize(), 90u);
    EXPECT_EQ(Values(c.GetPressuresMeasured()), k.vdPressures);
    EXPECT_EQ(c.GetRegularizationParam(), 0.25);
}

// The second model file is read whether or not it is used: here its header names a file that
// did not exist yet when the header was read, so the header is not valid and the calculation
// takes one isotherm.
TEST_F(DFTCalc, SecondModelFileIsReadEvenWhenNotUsed) {
    const SSyntheticKernel k = Kernel(cvdWidths10);
    CDFTCalc::SInput in = InputFor("k.dft", k, cvdAreas10);
    const std::string szSecond = m_folder.Dir().File("second.dft");
    in.ModelSpec2 = CDFTModelSpecBase(CStr(szSecond));
    ASSERT_FALSE(in.ModelSpec2.IsValid());
    ASSERT_EQ(m_folder.Write("second.dft", ModelFile(k)), szSecond);

    const int fdNotify = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(fdNotify, 0);
    ASSERT_GE(inotify_add_watch(fdNotify, szSecond.c_str(), IN_OPEN), 0);
    const CDFTCalc c(in);
    alignas(inotify_event) char acEvents[4 * sizeof(inotify_event)];
    const ssize_t iRead = read(fdNotify, acEvents, sizeof acEvents);
    close(fdNotify);
    EXPECT_EQ(iRead, static_cast<ssize_t>(sizeof(inotify_event))) << "one open of the second file";
    EXPECT_TRUE(c.IsOK());
    EXPECT_FALSE(c.IsDualModel());
    ExpectNear(Result(c, &CDFTCalc::GetIncrementalArea), cvdAreas10, 1e-9);
}

namespace {

// Fifteen widths from 4 Å up, log-spaced as cvdWidths10: nitrogen's kernel has the first ten,
// argon's (pores filling from exp(-30 / w)) the last ten. Five classes are common, so the merged
// classes are all fifteen.
const VD cvdWidths15 = [] {
    VD vd = LogSpaced(4, 40, 10);
    for (size_t i = 10; i < 15; ++i)
        vd.push_back(vd[i - 1] * vd[1] / vd[0]);
    return vd;
}();
const VD cvdAreas15{0, 3, 1, 0, 2, 0.5, 0, 0, 4, 1, 0, 2, 0, 1, 1.5};

SModelFile Argon() {
    SModelFile header;
    header.szGas = "Ar";
    header.dBathTemperature = 87.3;
    return header;
}

} // namespace

class DFTCalcDual : public CDFTCalcTest {
protected:
    void SetUp() override {
        m_kN2 = Kernel(Slice(cvdWidths15, 0, 10));
        m_kAr = Kernel(Slice(cvdWidths15, 5, 15), 30);
        m_in = InputFor("n2.dft", m_kN2, Slice(cvdAreas15, 0, 10));
        AddSecond(m_in, Spec("ar.dft", m_kAr, Argon()), m_kAr.vdPressures,
                  Isotherm(m_kAr, Slice(cvdAreas15, 5, 15), m_kAr.vdPressures));
    }
    SSyntheticKernel m_kN2, m_kAr;
    CDFTCalc::SInput m_in;
};

TEST_F(DFTCalcDual, RecoversTheDistributionOnTheMergedClasses) {
    const CDFTCalc c(m_in);
    ASSERT_EQ(c.GetErrorCode(), CDFTCalc::ceSuccess);
    EXPECT_TRUE(c.IsDualModel());
    ExpectNear(c.GetModelClasses(), cvdWidths15, 1e-12);
    ExpectNear(Values(c.GetClasses()), cvdWidths15, 1e-12);
    ExpectNear(Result(c, &CDFTCalc::GetIncrementalArea), cvdAreas15, 1e-8);
    // Rows: nitrogen's 90 pressures, then argon's.
    EXPECT_EQ(c.IsothermSize(), 180u);
    EXPECT_EQ(c.GetIsothermModelSize(), 90u);
    EXPECT_EQ(c.GetIsothermMeasuredSize(), 90u);
    EXPECT_EQ(c.GetPressuresMeasured().size(), 180u);
    EXPECT_EQ(c.GetQuantityAdsMeasured()[90], m_in.vdIso2QuantAds[0]);
    EXPECT_EQ(c.Pressure(90), 0.10);
    EXPECT_LT(c.RMSError(), 1e-9);
}

TEST_F(DFTCalcDual, ErrorFlowOfTheSecondIsotherm) {
    SModelFile oneEnergy;
    oneEnergy.uiCategory = ceDFTCategorySurfaceEnergy;
    oneEnergy.vdPressures = m_kAr.vdPressures;
    oneEnergy.vdClasses = {5};
    oneEnergy.vdKernel.assign(90, 1.0);
    oneEnergy.szGas = "Ar";
    oneEnergy.dBathTemperature = 87.3;
    const CDFTModelSpecBase oneEnergySpec = Spec("one.dft", oneEnergy);
    const std::string szMissing = m_folder.Dir().File("missing.dft");
    struct SCase {
        const char *cszName;
        std::function<void(CDFTCalc::SInput &)> fnChange;
        CDFTCalc::ECalcError eError;
    };
    const SCase acCases[] = {
        {"other gas", [](CDFTCalc::SInput &r) { r.szGas2 = CStr("N2"); }, CDFTCalc::ceErrGas2BadMatch},
        {"2 K colder", [](CDFTCalc::SInput &r) { r.dTemp2 -= 2; }, CDFTCalc::ceErrTemp2BadMatch},
        {"other gas on both",
         [](CDFTCalc::SInput &r) {
             r.szGas1 = CStr("Ar");
             r.szGas2 = CStr("N2");
         },
         CDFTCalc::ceErrGas1BadMatch},
        {"a quantity short", [](CDFTCalc::SInput &r) { r.vdIso2QuantAds.SetDim(10); },
         CDFTCalc::ceErrBadPressure},
        {"empty",
         [](CDFTCalc::SInput &r) {
             r.vdIso2Press.SetDim(0);
             r.vdIso2QuantAds.SetDim(0);
         },
         CDFTCalc::ceErrRangeTooSmall},
        {"second file gone",
         [&](CDFTCalc::SInput &r) {
             ASSERT_EQ(rename(std::string(r.ModelSpec2.GetFileName()).c_str(), szMissing.c_str()), 0);
         },
         CDFTCalc::ceErrRangeTooSmall},
        // Prepares, but one class cannot be joined.
        {"one-class kernel", [&](CDFTCalc::SInput &r) { r.ModelSpec2 = oneEnergySpec; },
         CDFTCalc::ceErrBadModel},
    };
    for (const SCase &e : acCases) {
        SCOPED_TRACE(e.cszName);
        CDFTCalc::SInput in = m_in;
        e.fnChange(in);
        const CDFTCalc c(in);
        EXPECT_EQ(c.GetErrorCode(), e.eError);
        EXPECT_FALSE(c.IsOK());
        EXPECT_TRUE(HasNoResult(c));
        EXPECT_TRUE(c.IsDualModel());
    }
}
