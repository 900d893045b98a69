#pragma once
// Whether values are all finite numbers: a calculation refuses input or results that hold a NaN
// or an infinity rather than pass them on as numbers.

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <iterator>

namespace NNumUtil {

template <class It> bool AllFinite(It first, It last) {
    return std::all_of(first, last, [](double d) { return std::isfinite(d); });
}
template <class R> bool AllFinite(const R &r) { return AllFinite(std::begin(r), std::end(r)); }
inline bool AllFinite(std::initializer_list<double> il) { return AllFinite(il.begin(), il.end()); }

} // namespace NNumUtil
