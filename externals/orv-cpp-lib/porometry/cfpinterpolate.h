#pragma once
// Straight-line interpolation along a curve held as two vectors, over as many points as the
// shorter of them has. (Internal to the library.)

#include "num/numinterpolate.h"

#include <algorithm>
#include <vector>

namespace NCfp {

template <typename TX, typename TY>
TNumInterpolate<TX, TY> LinearAlong(const std::vector<TX> &vX, const std::vector<TY> &vY) {
    TNumInterpolate<TX, TY> cInterp(CNumInterpolate::ceLinear);
    cInterp.Set(std::min(vX.size(), vY.size()), vX.data(), vY.data());
    return cInterp;
}

} // namespace NCfp
