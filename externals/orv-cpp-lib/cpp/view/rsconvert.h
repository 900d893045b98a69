#pragma once
// The one way the views turn a computed value into a coordinate, a count or an index. Values
// read from stored pages can be anything, so no conversion may overflow or be undefined: in range
// a value converts exactly as plain C++ would (truncating toward zero, or flooring where asked),
// NaN gives 0, and a value out of range clamps. Coordinates clamp to +-2^29, so the sum or the
// difference of two coordinates always fits an int32_t.

#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

namespace NRSConvert {

constexpr int32_t ciCoordMax = int32_t(1) << 29;

// An integer result of coordinate arithmetic done in 64 bits.
constexpr int32_t ClampCoord(int64_t l) {
    return l < -ciCoordMax ? -ciCoordMax : l > ciCoordMax ? ciCoordMax : static_cast<int32_t>(l);
}

// Toward zero, as int(d).
inline int32_t TruncCoord(double d) {
    if (std::isnan(d))
        return 0;
    if (d >= ciCoordMax)
        return ciCoordMax;
    if (d <= -ciCoordMax)
        return -ciCoordMax;
    return static_cast<int32_t>(d);
}

// The largest integer not above d.
inline int32_t FloorCoord(double d) { return TruncCoord(std::floor(d)); }

// Toward zero into an unsigned type: NaN and everything below 1 give 0, everything at or above
// the type's maximum gives the maximum.
template <typename U> U TruncUnsigned(double d) {
    static_assert(std::is_unsigned<U>::value, "an unsigned target");
    constexpr U cMax = std::numeric_limits<U>::max();
    if (!(d >= 1.0))
        return 0;
    if (d >= static_cast<double>(cMax))
        return cMax;
    return static_cast<U>(d);
}

} // namespace NRSConvert
