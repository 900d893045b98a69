/*
 * Computes logarithms whose x > 0 test also sends NaN to the fallback value.
 */
#include "num/numutil.h"

#include <cmath>

namespace {
constexpr double cdNonPositiveLog = 1e-9;
} // namespace

double NNumUtil::SafeLog(double x) { return x > 0 ? std::log(x) : cdNonPositiveLog; }

double NNumUtil::SafeLog10(double x) { return x > 0 ? std::log10(x) : cdNonPositiveLog; }
