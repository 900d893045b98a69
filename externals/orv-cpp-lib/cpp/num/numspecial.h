#pragma once
// Special functions for statistical confidence limits.

namespace NNumSpecial {

// ln Γ(xx) for xx > 0 (Lanczos approximation).
double gammaln(double xx);

// Continued fraction of the incomplete beta function I_x(a, b), for a, b > 0 and 0 <= x <= 1.
// Gives its hundredth approximation when it has not converged by then.
double betacf(double a, double b, double x);

// The regularised incomplete beta function I_x(a, b), for a, b > 0 and 0 <= x <= 1.
double BetaI(double a, double b, double x);

// The t >= 0 that a Student t variable with nu degrees of freedom exceeds with probability
// alpha (upper tail, 0 < alpha < 0.5). For alpha >= 0.5 it gives half the Cauchy quantile.
double StudentT(double alpha, double nu);

// The f that an F variable with d1 and d2 degrees of freedom stays below with probability level
// (0 < level < 1), to within the continued fraction's accuracy; at most 1e9.
double FQuantile(double level, double d1, double d2);

} // namespace NNumSpecial
