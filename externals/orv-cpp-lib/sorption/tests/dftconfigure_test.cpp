// Preparing a DFT model against a measured isotherm: which model pressures and which classes
// take part. The kernels are synthetic, so which pore is filled at which pressure is known: a
// pore of width w fills from p_w = exp(-10 / w) on.

#include "dfttest.h"
#include "sorption/dftmodel.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <string>

using namespace NDFTTest;

namespace {

using VD = std::vector<double>;

// 16 widths from 4 to 40 Å; they fill from p_w = 0.0821, 0.1172, 0.1590, 0.2065, 0.2585,
// 0.3134, 0.3696, 0.4259, 0.4809, 0.5337, 0.5836, 0.6300, 0.6729, 0.7119, 0.7472, 0.7788.
SSyntheticKernel Kernel16(VD vdWidths = LogSpaced(4, 40, 16)) {
    SSyntheticKernel k;
    k.vdWidths = std::move(vdWidths);
    k.vdPressures = ModelPressures();
    return k;
}

std::string Flags(const std::vector<uint8_t> &vf) {
    std::string sz;
    for (uint8_t f : vf)
        sz += static_cast<char>('0' + f);
    return sz;
}

class DFTConfigure : public ::testing::Test {
protected:
    std::unique_ptr<CDFTModel> Load(const SSyntheticKernel &k, uint16_t uiCategory = 0) {
        SModelFile header;
        header.uiCategory = uiCategory;
        auto pModel = m_folder.Load("model.dft", ModelFile(k, header));
        EXPECT_TRUE(pModel->IsValid()) << pModel->GetReadError();
        return pModel;
    }
    CModelFolder m_folder;
};

} // namespace

TEST_F(DFTConfigure, KernelFillsWhereConstructed) {
    const SSyntheticKernel k = Kernel16();
    const auto pModel = Load(k);
    // Density = rho * f: half of rho exactly at p_w, in every class and geometry.
    for (uint16_t uiGeometry : {0, 1}) {
        SSyntheticKernel kGeometry = k;
        kGeometry.uiGeometry = uiGeometry;
        const auto p = Load(kGeometry);
        for (size_t c : {0u, 9u, 15u})
            for (size_t i : {0u, 45u, 89u})
                EXPECT_NEAR(p->Density(i, c), k.dRho * Filling(k, k.vdPressures[i], k.vdWidths[c]), 1e-15);
    }
    EXPECT_DOUBLE_EQ(FillingPressure(k, 10), std::exp(-1.0));
    EXPECT_DOUBLE_EQ(Filling(k, std::exp(-1.0), 10), 0.5);
    EXPECT_EQ(pModel->GetRhoMin(), 0.01);
}

// The model pressures inside [first, last] measured pressure take part, ends included; each gets
// the measured quantity interpolated there (a line stays a line under Akima's interpolation).
TEST_F(DFTConfigure, PressureBoundsFollowTheMeasuredRange) {
    struct SCase {
        const char *cszName;
        SMeasured measured;
        int32_t iMin, iMax;
    };
    const SMeasured betweenModelPressures{{0.105, 0.2, 0.3, 0.555}, {2.315, 2.6, 2.9, 3.665}};
    const SCase acCases[] = {
        {"ends on model pressures", Measured(1, 46, 5), 1, 46},
        {"ends between model pressures", betweenModelPressures, 1, 45},
        {"beyond the model at both ends", {{0.01, 0.5, 1.2}, {2.03, 3.5, 5.6}}, 0, 89},
    };
    const VD vdModel = ModelPressures();
    for (const SCase &c : acCases) {
        SCOPED_TRACE(c.cszName);
        const auto pModel = Load(Kernel16());
        EXPECT_EQ(pModel->Configure(c.measured.vdPress, c.measured.vdQuant, false), CDFTModel::ceSuccess);
        const CDFTModelBase::SBounds &rB = pModel->GetPressBounds();
        EXPECT_EQ(rB.uiMin, c.iMin);
        EXPECT_EQ(rB.uiMax, c.iMax);
        EXPECT_EQ(rB.uiNum, c.iMax - c.iMin + 1);
        ASSERT_EQ(rB.Include.size(), vdModel.size());
        for (int32_t i = 0; i < static_cast<int32_t>(vdModel.size()); ++i) {
            const bool fIn = c.iMin <= i && i <= c.iMax;
            EXPECT_EQ(rB.Include[static_cast<size_t>(i)], fIn ? 1 : 0) << i;
            EXPECT_NEAR(pModel->QuantityAds(static_cast<size_t>(i)),
                        fIn ? 2 + 3 * vdModel[static_cast<size_t>(i)] : 0, 1e-12)
                << i;
        }
    }
}

// The first class is filled at the lowest used pressure and class 10 is still empty at the
// highest: classes 1 to 9 are analysable, classes up to 11 take part, and the last one too
// where the solution wants it.
TEST_F(DFTConfigure, ClassBounds) {
    VD vdLastFarOut = LogSpaced(4, 40, 15), vdLastFiveTimes = vdLastFarOut;
    vdLastFarOut.push_back(240); // 6 times 40
    vdLastFiveTimes.push_back(200);
    struct SCase {
        const char *cszName;
        VD vdWidths;
        int iFirst, iLast; // measured model pressures
        bool fBSpline;
        int32_t iMin, iMax;
        const char *cszFlags;
    };
    const VD vdWidths = LogSpaced(4, 40, 16);
    const SCase acCases[] = {
        // 0.11 fills class 0 only; 0.56 fills classes 0 to 9.
        {"NNLS", vdWidths, 1, 46, false, 1, 9, "1111111111110001"},
        {"NNLS, first model pressure measured", vdWidths, 0, 46, false, 0, 9, "1111111111110001"},
        {"B-spline, range ends early", vdWidths, 1, 46, true, 1, 9, "1111111111110000"},
        // 0.69 fills classes 0 to 12: the range reaches near the last class.
        {"B-spline, range reaches the end", vdWidths, 1, 59, true, 1, 12, "1111111111111111"},
        // 0.99 fills every class.
        {"B-spline, last class 6 times the one before", vdLastFarOut, 1, 89, true, 1, 15, "1111111111111110"},
        {"B-spline, last class 5 times the one before", vdLastFiveTimes, 1, 89, true, 1, 15,
         "1111111111111111"},
        {"NNLS, last class 6 times the one before", vdLastFarOut, 1, 89, false, 1, 15, "1111111111111111"},
    };
    for (const SCase &c : acCases) {
        SCOPED_TRACE(c.cszName);
        const auto pModel = Load(Kernel16(c.vdWidths));
        const SMeasured m = Measured(c.iFirst, c.iLast);
        EXPECT_EQ(pModel->Configure(m.vdPress, m.vdQuant, c.fBSpline), CDFTModel::ceSuccess);
        EXPECT_TRUE(pModel->IsValid());
        EXPECT_EQ(pModel->IsBSplineDeconvolution(), c.fBSpline);
        const CDFTModelBase::SBounds &rB = pModel->GetClassBounds();
        EXPECT_EQ(rB.uiMin, c.iMin);
        EXPECT_EQ(rB.uiMax, c.iMax);
        EXPECT_EQ(Flags(rB.Include), c.cszFlags);
        const std::string szFlags = c.cszFlags;
        EXPECT_EQ(rB.uiNum, std::count(szFlags.begin(), szFlags.end(), '1'));
    }
}

TEST_F(DFTConfigure, SurfaceEnergyModelUsesEveryClass) {
    const auto pModel = Load(Kernel16(), 1);
    const SMeasured m = Measured(1, 46);
    EXPECT_EQ(pModel->Configure(m.vdPress, m.vdQuant, true), CDFTModel::ceSuccess);
    const CDFTModelBase::SBounds &rB = pModel->GetClassBounds();
    EXPECT_EQ(rB.uiMin, 0);
    EXPECT_EQ(rB.uiMax, 15);
    EXPECT_EQ(rB.uiNum, 16);
    EXPECT_EQ(Flags(rB.Include), "1111111111111111");
    EXPECT_EQ(pModel->GetCategory(), ceDFTCategorySurfaceEnergy);
}

TEST_F(DFTConfigure, Failures) {
    struct SCase {
        const char *cszName;
        VD vdWidths;
        VD vdPress, vdQuant;
    };
    const SMeasured good = Measured(1, 46);
    VD vdDecreasing = good.vdPress;
    std::swap(vdDecreasing[3], vdDecreasing[4]);
    VD vdNaN = good.vdQuant;
    vdNaN[2] = std::nan("");
    VD vdInfinite = good.vdPress;
    vdInfinite.back() = HUGE_VAL;
    const VD vdWidths = LogSpaced(4, 40, 16);
    const SCase acCases[] = {
        {"one class: fewer than two used", {10}, good.vdPress, good.vdQuant},
        // 0.90 fills every class: none is left to analyse.
        {"every class filled at the lowest pressure", vdWidths, Measured(80, 89).vdPress,
         Measured(80, 89).vdQuant},
        {"no model pressure in the measured range", vdWidths, {0.101, 0.109}, {1, 2}},
        {"no measured points", vdWidths, {}, {}},
        {"lengths differ", vdWidths, good.vdPress, VD(good.vdQuant.begin(), good.vdQuant.end() - 1)},
        {"decreasing pressure", vdWidths, vdDecreasing, good.vdQuant},
        {"NaN quantity", vdWidths, good.vdPress, vdNaN},
        {"infinite pressure", vdWidths, vdInfinite, good.vdQuant},
    };
    for (const SCase &c : acCases) {
        SCOPED_TRACE(c.cszName);
        const auto pModel = Load(Kernel16(c.vdWidths));
        EXPECT_EQ(pModel->Configure(c.vdPress, c.vdQuant, false), CDFTModel::ceBoundaryError);
        EXPECT_EQ(pModel->GetStatus(), CDFTModel::ceBoundaryError);
        EXPECT_FALSE(pModel->IsValid());
    }
}

TEST_F(DFTConfigure, SecondCallFails) {
    const auto pModel = Load(Kernel16());
    const SMeasured m = Measured(1, 46);
    ASSERT_EQ(pModel->Configure(m.vdPress, m.vdQuant, false), CDFTModel::ceSuccess);
    const std::string szFlags = Flags(pModel->GetClassBounds().Include);
    EXPECT_EQ(pModel->Configure(m.vdPress, m.vdQuant, false), CDFTModel::ceBoundaryError);
    EXPECT_EQ(pModel->GetStatus(), CDFTModel::ceBoundaryError);
    EXPECT_FALSE(pModel->IsValid());
    EXPECT_EQ(Flags(pModel->GetClassBounds().Include), szFlags);
}
