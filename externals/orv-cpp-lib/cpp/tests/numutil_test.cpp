/*
 * Checks the two guarded logarithms against a table: zero of either sign, negative values, minus
 * infinity and NaN give 1e-9 from both, while positive arguments down to the smallest denormal
 * give the true logarithm, within four units in the last place.
 */
#include "num/numutil.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

TEST(NumUtil, SafeLogs) {
    const double dNaN = std::numeric_limits<double>::quiet_NaN();
    // Reference values: /usr/bin/python3 math.log(x), math.log10(x) printed with repr.
    struct SCase {
        double x, dLn, dLog10;
    } aCases[] = {
        {0.0, 1e-9, 1e-9},
        {-0.0, 1e-9, 1e-9},
        {-2.5, 1e-9, 1e-9},
        {-std::numeric_limits<double>::infinity(), 1e-9, 1e-9},
        {dNaN, 1e-9, 1e-9},
        {1.0, 0.0, 0.0},
        {250.0, 5.521460917862246, 2.3979400086720375},
        {4.9e-324, -744.4400719213812, -323.3062153431158},
    };
    for (const SCase &c : aCases) {
        SCOPED_TRACE(c.x);
        EXPECT_DOUBLE_EQ(NNumUtil::SafeLog(c.x), c.dLn);
        EXPECT_DOUBLE_EQ(NNumUtil::SafeLog10(c.x), c.dLog10);
    }
}
