#pragma once
// CDFTDualModel: two prepared DFT kernels (two gases or two temperatures measured on one
// sample) joined into one porosity kernel over a merged class list. Its rows are the used
// pressures of the first model, then those of the second; a class of either list takes the
// merged column it was matched or kept in, and classes that fall between the other list's
// classes are dropped. The joined model copies what it needs: the two models may go afterwards.

#include "sorption/dftmodel.h"

class CDFTDualModel : public CDFTModelBase {
public:
    enum EStatus : int32_t { ceSuccess = 0, ceFailBadModels = 1, ceFailInconsistentState = 2 };

    // Both models configured; a missing, invalid or unprepared model, one with fewer than two
    // classes, or a joined kernel above 10,000,000 values gives ceFailBadModels.
    CDFTDualModel(const CDFTModel *pModel1, const CDFTModel *pModel2);

    bool IsDualModel() const override { return true; }
    EDFTCategory GetCategory() const override { return ceDFTCategoryPorosity; }
    EDFTGeometry Geometry(size_t) const override { return m_eGeometry; }
    bool IsValid() const override { return m_eStatus == ceSuccess; }

    EStatus GetStatus() const { return m_eStatus; }
    // The rows that come from the first model.
    size_t GetModel1NumPressures() const { return m_uiIsothermModel1Size; }

private:
    EDFTGeometry m_eGeometry = ceDFTGeometrySlit;
    EStatus m_eStatus = ceFailBadModels;
};
