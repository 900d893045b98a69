#pragma once
// Special functions for statistical confidence limits.

namespace NNumSpecial {

// ln Γ(xx) for xx > 0 (Lanczos approximation).
double gammaln(double xx);

// Continued fraction of the incomplete beta function I_x(a, b), for a, b > 0 and 0 <= x <= 1.
// Gives its hundredth approximation when it has not converged by then.
double betacf(double a, double b, double x);

// The t >= 0 that a Student t variable with nu degrees of freedom exceeds with probability
// alpha (upper tail, 0 < alpha < 0.5). For alpha >= 0.5 it gives half the Cauchy quantile.
double StudentT(double alpha, double nu);

} // namespace NNumSpecial
