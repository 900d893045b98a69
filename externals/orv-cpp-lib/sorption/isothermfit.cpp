#include "sorption/isothermfit.h"

#include <algorithm>
#include <cmath>

namespace NIsothermModel {

double QuantityAtHighestPressure(const std::vector<SPressQAds> &vPoints) {
    const SPressQAds *pHighest = nullptr;
    for (const SPressQAds &r : vPoints)
        if (!pHighest || r.dP >= pHighest->dP)
            pHighest = &r;
    return pHighest ? pHighest->dQ : 0;
}

VCurveParam FitIsotherm(const std::vector<SPressQAds> &vPoints, VCurveParam vStart, const FnCurveFit &fn) {
    // The fit cannot move from its start values with a sum that is not finite, yet it would
    // report success there.
    std::vector<CMarquetteFit::SData> vData;
    for (const SPressQAds &r : vPoints) {
        if (!std::isfinite(r.dP) || !std::isfinite(r.dQ))
            return {};
        vData.emplace_back(r.dP, r.dQ, 1.0);
    }
    const bool fFitted = CMarquetteFit(vData, vStart, fn).IsValid() &&
                         std::all_of(vStart.begin(), vStart.end(),
                                     [](const SCurveFitParam &p) { return std::isfinite(p.da); });
    return fFitted ? vStart : VCurveParam{};
}

} // namespace NIsothermModel
