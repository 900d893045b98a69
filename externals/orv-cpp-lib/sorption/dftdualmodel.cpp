#include "sorption/dftdualmodel.h"

#include "num/numutil.h"

#include <algorithm>
#include <cmath>

namespace {

using TClassMap = std::vector<int32_t>; // merged index per class, -1 when dropped

// The mean spacing of a class list in decades.
double LogSpacing(const CNumVector<double> &vd) {
    return NNumUtil::SafeLog10(vd[vd.size() - 1] / vd[0]) / static_cast<double>(vd.size() - 1);
}

// The index of the positive entry of the ascending list nearest to d, the lower one on a tie;
// -1 when none is positive. Only the neighbours of d can be nearest.
int64_t Nearest(const CNumVector<double> &vd, double d) {
    const double *pBegin = std::upper_bound(vd.begin(), vd.end(), 0.0), *pEnd = vd.end();
    if (pBegin == pEnd)
        return -1;
    const double *pAbove = std::lower_bound(pBegin, pEnd, d);
    const double *pBest = pAbove;
    if (pAbove == pEnd || (pAbove != pBegin && std::fabs(pAbove[-1] - d) <= std::fabs(*pAbove - d)))
        pBest = std::lower_bound(pBegin, pAbove, pAbove[-1]); // the first of equal entries
    return pBest - vd.begin();
}

// Walks both ascending lists: a pair of classes nearest to each other within the tolerance (in
// decades) becomes one merged class at their mean; otherwise the smaller one is kept while the
// other list has not started yet, and dropped once it has (it lies between the other's classes).
std::vector<double> MergeClasses(const CNumVector<double> &K1, const CNumVector<double> &K2, double dTol,
                                 TClassMap &rMap1, TClassMap &rMap2) {
    std::vector<double> vdMerged;
    rMap1.assign(K1.size(), -1);
    rMap2.assign(K2.size(), -1);
    const auto Append = [&vdMerged](double d) {
        vdMerged.push_back(d);
        return static_cast<int32_t>(vdMerged.size() - 1);
    };
    size_t a = 0, b = 0;
    while (a < K1.size()) {
        if (b >= K2.size()) {
            rMap1[a] = Append(K1[a]);
            ++a;
            continue;
        }
        const double h = K1[a], o = K2[b];
        if (Nearest(K2, h) == static_cast<int64_t>(b) && Nearest(K1, o) == static_cast<int64_t>(a) &&
            std::fabs(NNumUtil::SafeLog10(h) - NNumUtil::SafeLog10(o)) < dTol) {
            rMap1[a] = rMap2[b] = Append((h + o) / 2);
            ++a;
            ++b;
        } else if (h < o) {
            if (b == 0)
                rMap1[a] = Append(h);
            ++a;
        } else {
            if (a == 0)
                rMap2[b] = Append(o);
            ++b;
        }
    }
    for (; b < K2.size(); ++b)
        rMap2[b] = Append(K2[b]);
    return vdMerged;
}

// The merged index of the nearest kept class from iFrom down to class 1; -1 when iFrom is 0 or
// past the map, or none is kept.
int32_t KeptAtOrBelow(const TClassMap &map, int32_t iFrom) {
    if (iFrom <= 0 || static_cast<size_t>(iFrom) >= map.size())
        return -1;
    for (size_t k = static_cast<size_t>(iFrom); k >= 1; --k)
        if (map[k] >= 0)
            return map[k];
    return -1;
}

// The merged index of the nearest kept class at or above iFrom; the last merged index when
// iFrom is 0 or none is kept.
int32_t KeptAtOrAbove(const TClassMap &map, int32_t iFrom, int32_t iLastMerged) {
    if (iFrom <= 0)
        return iLastMerged;
    for (size_t k = static_cast<size_t>(iFrom); k < map.size(); ++k)
        if (map[k] >= 0)
            return map[k];
    return iLastMerged;
}

// Valid, prepared against an isotherm (one pressure flag per pressure) and with two classes at least.
bool IsJoinable(const CDFTModel *pModel) {
    return pModel && pModel->IsValid() && pModel->GetPressBounds().Include.size() == pModel->NumPressures() &&
           pModel->NumClasses() >= 2;
}

size_t UsedCount(const CDFTModelBase::SBounds &rB) {
    return static_cast<size_t>(std::count(rB.Include.begin(), rB.Include.end(), 1));
}

} // namespace

CDFTDualModel::CDFTDualModel(const CDFTModel *pModel1, const CDFTModel *pModel2) {
    if (!IsJoinable(pModel1) || !IsJoinable(pModel2))
        return;
    const CDFTModel &M1 = *pModel1, &M2 = *pModel2;
    m_eGeometry = M1.Geometry(0);
    m_fBSplineDeconvolution = M1.IsBSplineDeconvolution();

    const CNumVector<double> &K1 = M1.GetClasses(), &K2 = M2.GetClasses();
    const double dTol = std::max(LogSpacing(K1), LogSpacing(K2));
    TClassMap map1, map2;
    const std::vector<double> vdMerged = MergeClasses(K1, K2, dTol, map1, map2);

    const size_t uiRows1 = UsedCount(M1.GetPressBounds()), uiRows = uiRows1 + UsedCount(M2.GetPressBounds());
    if (static_cast<uint64_t>(uiRows) * vdMerged.size() > NNumVector::cuiMaxReadCount)
        return;
    m_Classes = CNumVector<double>(vdMerged);
    m_Pressures.SetDim(uiRows);
    m_QuantAds.SetDim(uiRows);
    m_Adsorption.SetDim(uiRows, vdMerged.size());
    m_Adsorption.Zero();
    m_uiIsothermModel1Size = uiRows1;
    size_t uiRow = 0;
    for (const auto &[pM, pMap] : {std::make_pair(&M1, &map1), std::make_pair(&M2, &map2)}) {
        const std::vector<uint8_t> &vfUsed = pM->GetPressBounds().Include;
        for (size_t i = 0; i < vfUsed.size(); ++i) {
            if (vfUsed[i] != 1)
                continue;
            m_Pressures[uiRow] = pM->Pressure(i);
            m_QuantAds[uiRow] = pM->QuantityAds(i);
            for (size_t j = 0; j < pMap->size(); ++j)
                if ((*pMap)[j] >= 0)
                    m_Adsorption(uiRow, static_cast<size_t>((*pMap)[j])) = pM->Adsorption()(i, j);
            ++uiRow;
        }
    }
    m_eStatus = ceSuccess;

    m_sPressB.uiMin = 0;
    m_sPressB.uiMax = static_cast<int32_t>(uiRows) - 1;
    m_sPressB.uiNum = static_cast<int32_t>(uiRows);
    m_sPressB.Include.assign(uiRows, 1);

    // The joined analysable range spans both: the lower of the two lowest classes, the higher
    // of the two highest, each moved to the nearest class that was kept.
    const int32_t iMin1 = std::max(KeptAtOrBelow(map1, M1.GetClassBounds().uiMin), 0);
    const int32_t iMin2 = KeptAtOrBelow(map2, M2.GetClassBounds().uiMin);
    m_sClassB.uiMin = M2.GetClassBounds().uiMin != 0 && iMin2 >= 0 ? std::min(iMin1, iMin2) : 0;
    const int32_t iLast = static_cast<int32_t>(vdMerged.size()) - 1;
    m_sClassB.uiMax = std::max(KeptAtOrAbove(map1, M1.GetClassBounds().uiMax, iLast),
                               KeptAtOrAbove(map2, M2.GetClassBounds().uiMax, iLast));
    SetClassFlags(m_sClassB.uiMax);
}
