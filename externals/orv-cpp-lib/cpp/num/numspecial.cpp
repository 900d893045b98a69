/*
 * Finds Student t and F quantiles by bisection on the regularised incomplete beta function. BetaI
 * evaluates that function from a prefactor built with gammaln and a continued fraction from
 * betacf. StudentT and FQuantile express their distributions through BetaI and narrow a bracket
 * around the wanted probability. No state is kept between calls.
 */
#include "num/numspecial.h"

#include <cmath>

namespace NNumSpecial {

// Lanczos series for the natural logarithm of the gamma function, for xx above 0. Logarithms keep
// large arguments in range: gamma(200) itself would overflow a double.
double gammaln(double xx) {
    double tmp = xx + 5.5;
    tmp -= (xx + 0.5) * std::log(tmp);
    double ser = 1.000000000190015;
    ser += 76.18009172947146 / (xx + 1);
    ser -= 86.50532032941678 / (xx + 2);
    ser += 24.01409824083091 / (xx + 3);
    ser -= 1.231739572450155 / (xx + 4);
    ser += 0.001208650973866179 / (xx + 5);
    ser -= 5.395239384953e-06 / (xx + 6);
    return std::log(2.5066282746310007 * ser / xx) - tmp;
}

double betacf(double a, double b, double x) {
    const double qab = a + b;
    const double qap = a + 1;
    const double qam = a - 1;
    double am = 1, bm = 1, az = 1;
    double bz = 1 - qab * x / qap;
    for (int m = 1; m <= 100; ++m) {
        const double em = m;
        const double tem = 2 * em;
        double d = em * (b - em) * x / ((qam + tem) * (a + tem));
        const double ap = az + d * am;
        const double bp = bz + d * bm;
        d = -(a + em) * (qab + em) * x / ((a + tem) * (qap + tem));
        const double app = ap + d * az;
        const double bpp = bp + d * bz;
        const double aold = az;
        // Dividing by bpp rescales the recurrence so that bz is 1, which keeps its terms from
        // growing out of range.
        am = ap / bpp;
        bm = bp / bpp;
        az = app / bpp;
        bz = 1;
        if (std::fabs(az - aold) < 3e-7 * std::fabs(az))
            return az;
    }
    return az;
}

double BetaI(double a, double b, double x) {
    // At x of 0 or 1 a logarithm would be infinite; with bt left at 0 the result is exactly 0 or 1
    // for positive a and b.
    double bt = 0;
    if (x != 0 && x != 1)
        bt = std::exp(gammaln(a + b) - gammaln(a) - gammaln(b) + a * std::log(x) + b * std::log(1 - x));
    // The fraction converges quickly below this point; above it the symmetry I_x(a, b) = 1 -
    // I_(1-x)(b, a) is used. For a = 2, b = 3 the switch is at 3/7.
    if (x < (a + 1) / (a + b + 2))
        return bt * betacf(a, b, x) / a;
    return 1 - bt * betacf(b, a, 1 - x) / b;
}

namespace {

// 2·alpha minus the probability that |T| > t with nu degrees of freedom.
double TailExcess(double alpha, double nu, double t) {
    return 2 * alpha - BetaI(nu / 2, 0.5, nu / (nu + t * t));
}

} // namespace

double StudentT(double alpha, double nu) {
    // This is the exact quantile for nu = 1 with alpha in one tail, and an upper bound for larger
    // nu: alpha 0.025 gives about 12.706, while nu = 10 needs about 2.228.
    double t2 = std::tan((0.5 - alpha) * 3.141592653589793);
    if (nu == 1)
        return t2;
    double t1 = 0;
    double f1 = TailExcess(alpha, nu, t1);
    double f2 = TailExcess(alpha, nu, t2);
    if (t2 <= 1e-6)
        return t2 / 2;
    do {
        if (f1 == 0)
            return t1;
        if (f2 == 0)
            return t2;
        const double t3 = (t1 + t2) / 2;
        if (f1 * f2 == 0)
            return t3;
        // Far out in the tail the bracket can reach adjacent doubles before it is 1e-6 wide.
        if (t3 == t1 || t3 == t2)
            break;
        const double f3 = TailExcess(alpha, nu, t3);
        // TailExcess rises with t, so a midpoint with the sign of the lower end replaces that end.
        if (f1 * f3 > 0) {
            t1 = t3;
            f1 = f3;
        } else {
            t2 = t3;
            f2 = f3;
        }
    } while (t2 - t1 > 1e-6);
    return (t1 + t2) / 2;
}

double FQuantile(double level, double d1, double d2) {
    const auto Below = [&](double f) { return BetaI(d1 / 2, d2 / 2, d1 * f / (d1 * f + d2)); };
    double low = 0;
    double high = 1;
    // Doubling finds an upper bound for the quantile; the cap ends it at 2^30 at the latest.
    while (Below(high) < level && high < 1e9)
        high *= 2;
    for (int i = 0; i < 60; ++i) {
        const double mid = (low + high) / 2;
        (Below(mid) < level ? low : high) = mid;
    }
    return high;
}

} // namespace NNumSpecial
