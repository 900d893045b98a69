// Joining two prepared DFT models into one kernel over a merged class list. The kernels are
// synthetic: a pore of width w fills from p_w = exp(-10 / w) on.

#include "dfttest.h"
#include "sorption/dftdualmodel.h"

#include <gtest/gtest.h>
#include <string>

using namespace NDFTTest;

namespace {

using VD = std::vector<double>;

std::string Flags(const std::vector<uint8_t> &vf) {
    std::string sz;
    for (uint8_t f : vf)
        sz += static_cast<char>('0' + f);
    return sz;
}

class DFTDualModel : public ::testing::Test {
protected:
    // A model of these widths at the model pressures, prepared against the measured model
    // pressures iFirst .. iLast.
    std::unique_ptr<CDFTModel> Prepared(const std::string &szName, const VD &vdWidths, int iFirst, int iLast,
                                        uint16_t uiGeometry = 0) {
        SSyntheticKernel k;
        k.vdWidths = vdWidths;
        k.vdPressures = ModelPressures();
        k.uiGeometry = uiGeometry;
        auto pModel = m_folder.Load(szName, ModelFile(k));
        const SMeasured m = Measured(iFirst, iLast);
        EXPECT_EQ(pModel->Configure(m.vdPress, m.vdQuant, false), CDFTModel::ceSuccess) << szName;
        return pModel;
    }
    CModelFolder m_folder;
};

const VD cvdK1 = {3, 4, 5, 6, 7, 8};
const VD cvdK2 = {5.1, 7, 9, 12};

} // namespace

TEST_F(DFTDualModel, MergedClassesAndBounds) {
    struct SCase {
        const char *cszName;
        VD vdK1, vdK2;
        int iLast2; // last measured model pressure of the second isotherm
        VD vdMerged;
        int32_t iMin, iMax;
        const char *cszFlags;
    };
    // First model, measured 0.15 .. 0.26: classes 3 to 5 are filled at 0.15, 8 is empty at 0.26,
    // so its analysable classes are 6 and 7 (indices 3 and 4).
    const SCase acCases[] = {
        // Second model, measured 0.15 .. 0.40: 5.1 filled at 0.15, 12 empty at 0.40: classes 7
        // and 9 (indices 1 and 2). 5 and 5.1 merge into 5.05 and 7 with 7; 6 and 8 fall between
        // the second list's classes and are dropped. The lowest class 6 was dropped: the joined
        // range starts at the kept class below it (5.05, index 2), the lower of that and 7 (3).
        // It ends at the higher of 7 (3) and 9 (4).
        {"overlapping lists", cvdK1, cvdK2, 30, {3, 4, 5.05, 7, 9, 12}, 2, 4, "111111"},
        // 7 twice in the second list, 7.2 in the first: 7.2 is nearest to the first 7 (the lower
        // index of two equal ones) and merges with it into 7.1; the second 7 is dropped. The
        // second model's range starts at the first 7, now index 3.
        {"a class twice",
         {3, 4, 5, 6, 7.2, 8},
         {5.1, 7, 7, 9, 12},
         30,
         {3, 4, 5.05, 7.1, 9, 12},
         2,
         4,
         "111111"},
        // Second model, measured 0.15 .. 0.70: 20 filled at 0.70, 40 not; its range is 0 .. 1.
        // Nothing merges; the joined range starts at 0 and ends at 40 (index 7).
        {"disjoint lists", cvdK1, {20, 40}, 60, {3, 4, 5, 6, 7, 8, 20, 40}, 0, 7, "11111111"},
    };
    for (const SCase &c : acCases) {
        SCOPED_TRACE(c.cszName);
        const auto p1 = Prepared("m1.dft", c.vdK1, 5, 16);
        const auto p2 = Prepared("m2.dft", c.vdK2, 5, c.iLast2);
        EXPECT_EQ(p1->GetClassBounds().uiMin, 3);
        EXPECT_EQ(p1->GetClassBounds().uiMax, 4);
        const CDFTDualModel dual(p1.get(), p2.get());
        ASSERT_TRUE(dual.IsValid());
        EXPECT_EQ(dual.GetStatus(), CDFTDualModel::ceSuccess);
        EXPECT_EQ(dual.Adsorption().Columns(), c.vdMerged.size());
        const VD vdClasses = Values(dual.GetClasses());
        ASSERT_EQ(vdClasses.size(), c.vdMerged.size());
        for (size_t i = 0; i < vdClasses.size(); ++i)
            EXPECT_DOUBLE_EQ(vdClasses[i], c.vdMerged[i]) << i;
        const CDFTModelBase::SBounds &rB = dual.GetClassBounds();
        EXPECT_EQ(rB.uiMin, c.iMin);
        EXPECT_EQ(rB.uiMax, c.iMax);
        EXPECT_EQ(Flags(rB.Include), c.cszFlags);
        EXPECT_EQ(rB.uiNum, static_cast<int32_t>(c.vdMerged.size()));
    }
}

// Rows: the used pressures of the first model, then those of the second, each with its kernel
// values in the merged columns of its classes; dropped classes leave no trace.
TEST_F(DFTDualModel, RowsAndColumns) {
    const auto p1 = Prepared("m1.dft", cvdK1, 5, 16, 1); // cylinders
    const auto p2 = Prepared("m2.dft", cvdK2, 5, 30);
    const CDFTDualModel dual(p1.get(), p2.get());
    ASSERT_TRUE(dual.IsValid());
    EXPECT_TRUE(dual.IsDualModel());
    EXPECT_EQ(dual.GetCategory(), ceDFTCategoryPorosity);
    EXPECT_EQ(dual.Geometry(5), ceDFTGeometryCylinder); // the first model's
    EXPECT_FALSE(dual.IsBSplineDeconvolution());

    // Merged columns of each class: 3 4 5.05 7 9 12.
    const std::vector<int> aiMap1 = {0, 1, 2, -1, 3, -1}, aiMap2 = {2, 3, 4, 5};
    struct SPart {
        const CDFTModel *pModel;
        const std::vector<int> &aiMap;
        size_t uiFirst, uiRows; // the used model pressures
    };
    const SPart aParts[] = {{p1.get(), aiMap1, 5, 12}, {p2.get(), aiMap2, 5, 26}};
    EXPECT_EQ(dual.GetModel1NumPressures(), 12u);
    ASSERT_EQ(dual.NumPressures(), 38u);
    ASSERT_EQ(dual.Adsorption().Rows(), 38u);
    ASSERT_EQ(dual.Adsorption().Columns(), 6u);
    size_t uiRow = 0;
    for (const SPart &part : aParts) {
        for (size_t i = part.uiFirst; i < part.uiFirst + part.uiRows; ++i, ++uiRow) {
            SCOPED_TRACE(uiRow);
            EXPECT_EQ(dual.Pressure(uiRow), part.pModel->Pressure(i));
            EXPECT_EQ(dual.QuantityAds(uiRow), part.pModel->QuantityAds(i));
            EXPECT_NE(dual.QuantityAds(uiRow), 0);
            VD vdExpected(6, 0.0);
            for (size_t j = 0; j < part.aiMap.size(); ++j)
                if (part.aiMap[j] >= 0)
                    vdExpected[static_cast<size_t>(part.aiMap[j])] = part.pModel->Adsorption()(i, j);
            EXPECT_EQ(Row(dual.Adsorption(), uiRow), vdExpected);
        }
    }
    const CDFTModelBase::SBounds &rB = dual.GetPressBounds();
    EXPECT_EQ(rB.uiMin, 0);
    EXPECT_EQ(rB.uiMax, 37);
    EXPECT_EQ(rB.uiNum, 38);
    EXPECT_EQ(rB.Include, std::vector<uint8_t>(38, 1));
}

TEST_F(DFTDualModel, ModelsThatCannotBeJoined) {
    const auto pGood = Prepared("good.dft", cvdK1, 5, 16);
    SSyntheticKernel k;
    k.vdWidths = cvdK2;
    k.vdPressures = ModelPressures();
    const auto pUnprepared = m_folder.Load("unprepared.dft", ModelFile(k));
    const auto pFailed = m_folder.Load("failed.dft", ModelFile(k));
    EXPECT_EQ(pFailed->Configure(VD{0.101, 0.109}, VD{1, 2}, false), CDFTModel::ceBoundaryError);
    const CDFTModel missing{CStr(m_folder.Dir().File("missing.dft"))};
    // A surface-energy model of one class prepares, but there is nothing to merge.
    k.vdWidths = {10};
    SModelFile oneClass = ModelFile(k);
    oneClass.uiCategory = 1;
    const auto pOneClass = m_folder.Load("oneclass.dft", oneClass);
    EXPECT_EQ(pOneClass->Configure(VD{0.1, 0.9}, VD{1, 2}, false), CDFTModel::ceSuccess);

    struct SCase {
        const char *cszName;
        const CDFTModel *p1, *p2;
    };
    const SCase acCases[] = {
        {"no first model", nullptr, pGood.get()},
        {"no second model", pGood.get(), nullptr},
        {"second not prepared", pGood.get(), pUnprepared.get()},
        {"second failed to prepare", pGood.get(), pFailed.get()},
        {"first not read", &missing, pGood.get()},
        {"second of one class", pGood.get(), pOneClass.get()},
    };
    for (const SCase &c : acCases) {
        SCOPED_TRACE(c.cszName);
        const CDFTDualModel dual(c.p1, c.p2);
        EXPECT_FALSE(dual.IsValid());
        EXPECT_EQ(dual.GetStatus(), CDFTDualModel::ceFailBadModels);
        EXPECT_EQ(dual.NumPressures(), 0u);
        EXPECT_EQ(dual.NumClasses(), 0u);
        EXPECT_EQ(dual.Adsorption().Rows(), 0u);
        EXPECT_EQ(dual.GetModel1NumPressures(), 0u);
    }
}

// The joined kernel holds at most 10,000,000 values: 2 classes by n pressures joined with 4,998
// classes by 2 pressures give (n + 2) x 5,000 values, since nothing merges.
TEST_F(DFTDualModel, JoinedKernelSizeLimit) {
    SSyntheticKernel kWide;
    kWide.vdWidths = LogSpaced(100, 1000, 4998);
    kWide.vdPressures = {0.5, 0.999};
    const auto pWide = m_folder.Load("wide.dft", ModelFile(kWide));
    ASSERT_EQ(pWide->Configure(VD{0.5, 0.999}, VD{1, 2}, false), CDFTModel::ceSuccess);
    struct SCase {
        size_t uiPressures;
        bool fJoined;
    };
    for (const SCase &c : {SCase{1998, true}, SCase{1999, false}}) {
        SCOPED_TRACE(c.uiPressures);
        SSyntheticKernel kTall;
        kTall.vdWidths = {3, 4};
        kTall.vdPressures = LogSpaced(0.01, 0.99, c.uiPressures);
        const auto pTall = m_folder.Load("tall.dft", ModelFile(kTall));
        ASSERT_EQ(pTall->Configure(VD{0.01, 0.99}, VD{1, 2}, false), CDFTModel::ceSuccess);
        const CDFTDualModel dual(pTall.get(), pWide.get());
        EXPECT_EQ(dual.IsValid(), c.fJoined);
        EXPECT_EQ(dual.Adsorption().Rows() * dual.Adsorption().Columns(), c.fJoined ? 10000000u : 0u);
    }
}

// Long class lists (as a model file may hold) join in a time that grows little faster than
// their length: here 200,000 classes each, every one a hair's breadth from its partner.
TEST_F(DFTDualModel, LongClassListsJoin) {
    const size_t n = 200000;
    const double dShift = 1 + 1e-7;
    SSyntheticKernel k;
    k.vdPressures = {0.5, 0.999};
    k.vdWidths = LogSpaced(3, 3000, n);
    const auto p1 = m_folder.Load("long1.dft", ModelFile(k));
    k.vdWidths = LogSpaced(3 * dShift, 3000 * dShift, n);
    const auto p2 = m_folder.Load("long2.dft", ModelFile(k));
    for (CDFTModel *p : {p1.get(), p2.get()})
        ASSERT_EQ(p->Configure(VD{0.5, 0.999}, VD{1, 2}, false), CDFTModel::ceSuccess);
    const CDFTDualModel dual(p1.get(), p2.get());
    ASSERT_TRUE(dual.IsValid());
    EXPECT_EQ(dual.NumClasses(), n);
    EXPECT_EQ(dual.NumPressures(), 4u);
    EXPECT_DOUBLE_EQ(dual.Class(0), (3 + 3 * dShift) / 2);
    EXPECT_DOUBLE_EQ(dual.Class(n - 1), (3000 + 3000 * dShift) / 2);
}
