#pragma once
// The median of values (the upper of the middle two for an even count): the robust centre the
// board clock and the reading noise take.

#include <algorithm>
#include <cstddef>
#include <vector>

namespace NOperation {

inline double Median(std::vector<double> vd) {
    const auto cit = vd.begin() + static_cast<std::ptrdiff_t>(vd.size() / 2);
    std::nth_element(vd.begin(), cit, vd.end());
    return *cit;
}

} // namespace NOperation
