/*
 * Checks the conversions that turn double and 64-bit values into the integers of the report view.
 * Coordinates are truncated or floored, unsigned values are truncated, and what lies outside the
 * target range is clamped to its nearer end instead of overflowing. The tables hold inputs around
 * the limits, the infinities, and NaN, which becomes 0.
 */
#include "view/rsconvert.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

constexpr double cdNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double cdInf = std::numeric_limits<double>::infinity();
// The limit, 536870912, belongs to the range: 536870911.5 still truncates to one below it, and
// 536870912.0 gives the limit itself.
constexpr int32_t ciMax = int32_t(1) << 29;

} // namespace

TEST(ReportViewConvert, CoordinatesTruncateOrFloorInRangeAndClampOutside) {
    struct SCase {
        double d;
        int32_t iTrunc;
        int32_t iFloor;
    } const acCases[] = {
        {0.0, 0, 0},
        {2.9, 2, 2},
        {-2.9, -2, -3},
        {-0.5, 0, -1},
        {-3.0, -3, -3},
        {536870911.5, 536870911, 536870911},
        {536870912.0, ciMax, ciMax},
        {536870913.0, ciMax, ciMax},
        {-536870912.5, -ciMax, -ciMax},
        {1e300, ciMax, ciMax},
        {-1e300, -ciMax, -ciMax},
        {cdInf, ciMax, ciMax},
        {-cdInf, -ciMax, -ciMax},
        {cdNaN, 0, 0},
    };
    // Truncation and floor differ only at negative fractions: -2.9 gives -2 and -3.
    for (const SCase &c : acCases) {
        EXPECT_EQ(NRSConvert::TruncCoord(c.d), c.iTrunc) << c.d;
        EXPECT_EQ(NRSConvert::FloorCoord(c.d), c.iFloor) << c.d;
    }
    // Integer results of 64-bit arithmetic.
    EXPECT_EQ(NRSConvert::ClampCoord(int64_t(ciMax) + 1), ciMax);
    EXPECT_EQ(NRSConvert::ClampCoord(-int64_t(ciMax) - 1), -ciMax);
    EXPECT_EQ(NRSConvert::ClampCoord(-12345), -12345);
    EXPECT_EQ(NRSConvert::ClampCoord(std::numeric_limits<int64_t>::min()), -ciMax);
}

TEST(ReportViewConvert, UnsignedValuesTruncateAndClampToTheirType) {
    struct SCase {
        double d;
        uint32_t u32;
        uint16_t u16;
    } const acCases[] = {
        {0.0, 0, 0},
        {0.999, 0, 0},
        {-0.5, 0, 0},
        {-7.0, 0, 0},
        {1.0, 1, 1},
        {65535.9, 65535, 65535},
        {65536.0, 65536, 65535},
        {4294967294.5, 4294967294u, 65535},
        {4294967295.0, 4294967295u, 65535},
        {4294967296.0, 4294967295u, 65535},
        {1e20, 4294967295u, 65535},
        {cdInf, 4294967295u, 65535},
        {-cdInf, 0, 0},
        {cdNaN, 0, 0},
    };
    for (const SCase &c : acCases) {
        EXPECT_EQ(NRSConvert::TruncUnsigned<uint32_t>(c.d), c.u32) << c.d;
        EXPECT_EQ(NRSConvert::TruncUnsigned<uint16_t>(c.d), c.u16) << c.d;
    }
    // A float argument converts exactly: 16777217 is no float, 16777216 is.
    EXPECT_EQ(NRSConvert::TruncUnsigned<uint32_t>(16777217.0f), 16777216u);
    // The literal is 2^64 as a double, one more than uint64_t holds. The type's maximum rounds to
    // the same double, so a value equal to that must already count as too large.
    EXPECT_EQ(NRSConvert::TruncUnsigned<uint64_t>(1.8446744073709552e19),
              std::numeric_limits<uint64_t>::max());
}
