#pragma once
// Logarithms of measured data: a non-positive argument (a zero or noisy reading) gives 1e-9
// in place of an infinity or NaN that would spread through a whole result.

namespace NNumUtil {
double SafeLog(double x);
double SafeLog10(double x);
} // namespace NNumUtil
