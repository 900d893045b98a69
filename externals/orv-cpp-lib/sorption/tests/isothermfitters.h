#pragma once
// The isotherm fits as the tests see them: each model fitted to points, with its parameters in
// their fit order, so that one table can run every model.

#include "sorption/dualsitelangmuir.h"
#include "sorption/langmuir.h"
#include "sorption/redlichpeterson.h"
#include "sorption/sips.h"
#include "sorption/toth.h"

#include <functional>
#include <memory>
#include <vector>

namespace NIsothermFitters {

using NIsothermModel::CModel;
using NIsothermModel::SPressQAds;

struct SFitted {
    std::shared_ptr<const CModel> pModel;
    std::vector<double> vdParams;
};
using FnFit = std::function<SFitted(const std::vector<SPressQAds> &)>;

template <typename T> SFitted FitQmBT(const std::vector<SPressQAds> &v) {
    auto p = std::make_shared<T>(v);
    return {p, {p->GetQm(), p->Getb(), p->GetExponent()}};
}
inline SFitted FitLangmuir(const std::vector<SPressQAds> &v) {
    auto p = std::make_shared<NIsothermModel::CLangmuir>(v);
    return {p, {p->GetMonoLayerQAds(), p->GetLangmuirConstant(), p->GetSurfaceAreaError(0.162)}};
}
inline SFitted FitRP(const std::vector<SPressQAds> &v) {
    auto p = std::make_shared<NIsothermModel::CRedlichPeterson>(v);
    return {p, {p->GetK(), p->Geta(), p->Getg()}};
}
inline SFitted FitDSL(const std::vector<SPressQAds> &v) {
    auto p = std::make_shared<NIsothermModel::CDualSiteLangmuir>(v);
    return {p, {p->GetQm1(), p->Getb1(), p->GetQm2(), p->Getb2()}};
}

} // namespace NIsothermFitters
