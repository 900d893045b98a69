/*
 * Evaluates one of six peak shapes at x together with its analytic derivatives. Y selects the
 * shape function by the stored type; that function fills a local array from the same intermediate
 * terms as the value, and NumParams decides how many entries reach the caller. The shapes divide
 * by the width p2, so it must not be 0. A new shape needs a case in Y, and one in NumParams if it
 * has three parameters.
 */
#include "num/numparamcurve.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double cdLn2 = 0.693147180559945309417232121458;
// The asymmetric log-normal form is fitted with these rounded constants.
constexpr double cdLn2Rounded = 0.69314718056;
// Must stay twice cdLn2Rounded: it is the factor that differentiating the squared logarithm in
// LogNormal4Direct brings down.
constexpr double cdTwoLn2Rounded = 1.38629436112;

// Each shape writes the derivatives for all of its parameters into ad.
double Gaussian(double x, const double *p, double *ad) {
    const double u = x - p[1];
    const double E = std::exp(-u * u / (2.0 * p[2] * p[2]));
    ad[0] = E;
    ad[1] = p[0] * E * u / (p[2] * p[2]);
    ad[2] = p[0] * E * u * u / (p[2] * p[2] * p[2]);
    return p[0] * E;
}

double LogNormal3(double x, const double *p, double *ad) {
    // The logarithm needs a positive ratio, so p1 and x are raised to at least 1e-9. p2 is a width
    // in ln x, not in x.
    const double s = std::max(p[1], 1e-9);
    const double L = std::log(std::max(x, 1e-9) / s);
    const double E = std::exp(-L * L / (2.0 * p[2] * p[2]));
    ad[0] = E;
    ad[1] = p[0] * E * L / (s * p[2] * p[2]);
    ad[2] = p[0] * E * L * L / (p[2] * p[2] * p[2]);
    return p[0] * E;
}

double Lorentzian(double x, const double *p, double *ad) {
    const double u = x - p[1];
    const double p2Sq = p[2] * p[2];
    const double D = p2Sq + u * u;
    ad[0] = p2Sq / D;
    ad[1] = 2.0 * p[0] * p2Sq * u / (D * D);
    ad[2] = 2.0 * p[0] * p[2] * u * u / (D * D);
    return p[0] / (1.0 + u * u / p2Sq);
}

// c makes p2 the half width at half height: at u = p2, B = 1 + c = 2^(1/p3), so B^-p3 = 1/2. With
// p3 = 1, c is 1 and the curve is the Lorentzian.
double PearsonVII(double x, const double *p, double *ad) {
    const double u = x - p[1];
    const double dPow = std::pow(2.0, 1.0 / p[3]);
    const double c = dPow - 1.0;
    const double B = 1.0 + c * u * u / (p[2] * p[2]);
    const double F = c * u * u + p[2] * p[2];
    const double BPow = std::pow(B, -p[3]);
    ad[0] = BPow;
    ad[1] = 2.0 * p[0] * p[3] * c * u * BPow / F;
    ad[2] = 2.0 * p[0] * p[3] * c * u * u * BPow / (p[2] * F);
    ad[3] = p[0] * BPow * (dPow * u * u * cdLn2 - p[3] * F * std::log(B)) / (p[3] * F);
    return p[0] * BPow;
}

// Both parts are 1/2 at u = p2, so p2 stays the half width at half height whatever the mixing
// share eta.
double PseudoVoigt(double x, const double *p, double *ad) {
    const double u = x - p[1];
    const double eta = p[3];
    const double E = std::exp(-cdLn2 * u * u / (p[2] * p[2]));
    const double h = 1.0 + u * u / (p[2] * p[2]);
    const double dSlope = (1.0 - eta) * E * cdLn2 + eta / (h * h);
    ad[0] = (1.0 - eta) * E + eta / h;
    ad[1] = 2.0 * p[0] * u * dSlope / (p[2] * p[2]);
    ad[2] = 2.0 * p[0] * u * u * dSlope / (p[2] * p[2] * p[2]);
    ad[3] = -p[0] * (E - 1.0 / h);
    return p[0] * ad[0];
}

// p2 is the full width at half height, p3 the ratio of its right part to its left. With p2 = 3 and
// p3 = 2, u = 2 gives e = 2 and u = -1 gives e = 0.5; both make L * L equal QSq, so E = 1/2.
double LogNormal4Direct(double x, const double *p, double *ad) {
    const double u = x - p[1];
    const double q = p[3] * p[3] - 1.0;
    const double e = 1.0 + u * q / (p[2] * p[3]);
    // The logarithm is undefined from here on; the curve tends to 0 towards this limit, so value
    // and derivatives are 0.
    if (e <= 0.0) {
        std::fill(ad, ad + 4, 0.0);
        return 0.0;
    }
    const double L = std::log(e);
    const double Q = std::log(p[3]);
    const double QSq = Q * Q;
    const double E = std::exp(-cdLn2Rounded * L * L / QSq);
    const double dLdp3 = (u / p[2]) * (1.0 + 1.0 / (p[3] * p[3])) / e;
    ad[0] = E;
    ad[1] = p[0] * E * cdTwoLn2Rounded * L * q / (QSq * p[2] * p[3] * e);
    ad[2] = p[0] * E * cdTwoLn2Rounded * L * (e - 1.0) / (QSq * p[2] * e);
    ad[3] = -p[0] * E * cdTwoLn2Rounded * (L * dLdp3 / QSq - L * L / (QSq * Q * p[3]));
    return p[0] * E;
}

// ln p3 vanishes at p3 = 1: evaluate just beside it and correct along the p3 derivative.
double LogNormal4(double x, const double *p, double *ad) {
    if (std::fabs(p[3] - 1.0) < 9e-6) {
        const double adBeside[4] = {p[0], p[1], p[2], p[3] < 1.0 ? 0.99999 : 1.00001};
        const double y = LogNormal4Direct(x, adBeside, ad);
        return y + (adBeside[3] - p[3]) * ad[3];
    }
    return LogNormal4Direct(x, p, ad);
}

} // namespace

double CNumParamCurve::Y(double x, const double *p, double *d) const {
    if (!p)
        p = m_adParam;
    double ad[4];
    double y;
    switch (m_eType) {
    case ceGaussian:
        y = Gaussian(x, p, ad);
        break;
    case ceLogNormal4:
        y = LogNormal4(x, p, ad);
        break;
    case ceLogNormal3:
        y = LogNormal3(x, p, ad);
        break;
    case ceLorentzian:
        y = Lorentzian(x, p, ad);
        break;
    case cePearsonVII:
        y = PearsonVII(x, p, ad);
        break;
    case cePseudoVoigt:
        y = PseudoVoigt(x, p, ad);
        break;
    default:
        return 0.0;
    }
    // The three-parameter shapes leave ad[3] unset, so it must not be copied.
    if (d)
        std::copy(ad, ad + NumParams(), d);
    return y;
}

int CNumParamCurve::NumParams() const {
    switch (m_eType) {
    case ceGaussian:
    case ceLogNormal3:
    case ceLorentzian:
        return 3;
    default:
        return 4;
    }
}

void CNumParamCurve::ChangeCurve(ECurveType type, double shape) {
    if (type < ceGaussian || type > cePseudoVoigt)
        return;
    m_eType = type;
    if (type == ceLogNormal4 || type == cePearsonVII || type == cePseudoVoigt)
        m_adParam[3] = shape;
}
