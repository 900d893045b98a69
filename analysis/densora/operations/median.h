#pragma once
// Quantiles of values (the median the upper of the middle two for an even count): the robust
// centres and spreads the board clock and the reading noise take.

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace NOperation {

// The value below which a share dShare (0 to 1) of the others lie; vd not empty.
inline double Quantile(std::vector<double> vd, double dShare) {
    const size_t cui = std::min(vd.size() - 1, static_cast<size_t>(dShare * static_cast<double>(vd.size())));
    const auto cit = vd.begin() + static_cast<std::ptrdiff_t>(cui);
    std::nth_element(vd.begin(), cit, vd.end());
    return *cit;
}

inline double Median(std::vector<double> vd) { return Quantile(std::move(vd), 0.5); }

} // namespace NOperation
