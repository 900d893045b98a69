#pragma once
// The reduced spreading pressure of a model without a closed form (not installed): the integral
// of q(p)/p from 0 to P by the trapezoidal rule, halving the step until two results agree to
// 1e-6 relative, at most 14 times.

#include <functional>

namespace NIsothermModel {

// fnQ: the model's quantity adsorbed; dHenry: the limit of q(p)/p at p = 0, the model's Henry
// constant. A pressure of 0 or less gives 0.
double SpreadingPressureIntegral(const std::function<double(double)> &fnQ, double dHenry, double dP);

} // namespace NIsothermModel
