/*
 * Fits by the normal equations. The constructor maps the moments to -1..1, sums products of their
 * powers into a matrix, inverts it, and keeps the coefficients and the inverse. The queries work
 * from these two: coefficients give values and derivatives, the inverse gives weights and
 * variances. Derivatives come out in the scaled moment first, so each is divided by the scale
 * raised to its order. Queries presuppose IsValid, since a constructor that returned early leaves
 * zero coefficients and possibly a zero scale.
 */
#include "operations/stretchfit.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

namespace NOperation {

namespace {

// The inverse of the leading n x n block by Gauss-Jordan elimination with partial pivoting; false
// where it is singular.
bool Invert(CStretchFit::TMatrix m, size_t n, CStretchFit::TMatrix &r) {
    // Each row operation on m is repeated on r, so r holds the inverse once m has become the
    // identity.
    r = {};
    for (size_t i = 0; i < n; ++i)
        r[i][i] = 1.0;
    for (size_t c = 0; c < n; ++c) {
        size_t p = c;
        for (size_t i = c + 1; i < n; ++i)
            if (std::fabs(m[i][c]) > std::fabs(m[p][c]))
                p = i;
        // The negated comparison also turns away a NaN pivot, which "<=" would let through.
        if (!(std::fabs(m[p][c]) > 1e-12))
            return false;
        std::swap(m[p], m[c]);
        std::swap(r[p], r[c]);
        const double cdPivot = m[c][c];
        for (size_t j = 0; j < n; ++j) {
            m[c][j] /= cdPivot;
            r[c][j] /= cdPivot;
        }
        for (size_t i = 0; i < n; ++i) {
            if (i == c)
                continue;
            // Copied first, because the inner loop overwrites m[i][c] when j reaches c; the pivot
            // above is copied for the same reason.
            const double cdFactor = m[i][c];
            for (size_t j = 0; j < n; ++j) {
                m[i][j] -= cdFactor * m[c][j];
                r[i][j] -= cdFactor * r[c][j];
            }
        }
    }
    return true;
}

double Factorial(unsigned ui) {
    double d = 1.0;
    for (unsigned k = 2; k <= ui; ++k)
        d *= k;
    return d;
}

} // namespace

CStretchFit::CStretchFit(const std::vector<double> &cvdAt, const std::vector<double> &cvdPressure,
                         unsigned uiDegree)
    : m_vdAt(cvdAt), m_uiDegree(uiDegree) {
    const size_t cuiTerms = uiDegree + 1;
    // At least one reading more than coefficients: degree 2 has three terms and needs four
    // readings. This also guarantees a non-empty range for minmax_element.
    if (uiDegree > cuiMostDegree || cvdAt.size() <= cuiTerms || cvdAt.size() != cvdPressure.size())
        return;
    const auto [citLow, citHigh] = std::minmax_element(cvdAt.begin(), cvdAt.end());
    // Moments from 10 to 30 give centre 20 and scale 10, so 10 maps to -1 and 25 to 0.5.
    m_dCentre = (*citLow + *citHigh) / 2.0;
    m_dScale = (*citHigh - *citLow) / 2.0;
    // Equal moments give scale 0, by which Powers would divide.
    if (!(m_dScale > 0.0))
        return;
    TMatrix aadNormal{};
    TTerms adRight{};
    for (size_t j = 0; j < cvdAt.size(); ++j) {
        const TTerms cad = Powers(cvdAt[j]);
        for (size_t r = 0; r < cuiTerms; ++r) {
            adRight[r] += cad[r] * cvdPressure[j];
            for (size_t s = 0; s < cuiTerms; ++s)
                aadNormal[r][s] += cad[r] * cad[s];
        }
    }
    if (!Invert(aadNormal, cuiTerms, m_aadInverse))
        return;
    for (size_t r = 0; r < cuiTerms; ++r)
        for (size_t s = 0; s < cuiTerms; ++s)
            m_adCoef[r] += m_aadInverse[r][s] * adRight[s];
    m_fValid = true;
    // Needs the finished coefficients, since Value reads them.
    for (size_t j = 0; j < cvdAt.size(); ++j) {
        const double cdMiss = cvdPressure[j] - Value(cvdAt[j]);
        m_dSquaredMisses += cdMiss * cdMiss;
    }
}

CStretchFit::TTerms CStretchFit::Powers(double dAt) const {
    const double x = (dAt - m_dCentre) / m_dScale;
    TTerms ad{};
    ad[0] = 1.0;
    for (size_t r = 1; r <= m_uiDegree; ++r)
        ad[r] = ad[r - 1] * x;
    return ad;
}

double CStretchFit::Value(double dAt) const {
    const TTerms cad = Powers(dAt);
    double d = 0.0;
    for (size_t r = 0; r <= m_uiDegree; ++r)
        d += m_adCoef[r] * cad[r];
    return d;
}

// Value is linear in the pressures, so each weight depends on the moments alone and can be had
// without the pressures.
std::vector<double> CStretchFit::Row(double dAt) const {
    // The powers at dAt through the inverse normal matrix, then each reading's powers.
    const TTerms cad = Powers(dAt);
    // Worked out once for dAt, so each reading then costs a single dot product.
    TTerms adThrough{};
    for (size_t s = 0; s <= m_uiDegree; ++s)
        for (size_t r = 0; r <= m_uiDegree; ++r)
            adThrough[s] += cad[r] * m_aadInverse[r][s];
    std::vector<double> vdRow;
    vdRow.reserve(m_vdAt.size());
    for (const double cdAt : m_vdAt) {
        const TTerms cadJ = Powers(cdAt);
        double d = 0.0;
        for (size_t s = 0; s <= m_uiDegree; ++s)
            d += adThrough[s] * cadJ[s];
        vdRow.push_back(d);
    }
    return vdRow;
}

// Only the top term survives that many derivatives. Degree 2 with top coefficient 3 and scale 10
// gives 2 * 3 / 100 = 0.06.
double CStretchFit::TopDerivative() const {
    return Factorial(m_uiDegree) * m_adCoef[m_uiDegree] / std::pow(m_dScale, m_uiDegree);
}

// The inverse's last diagonal entry is the top coefficient's variance per unit of noise; the
// constant factor enters squared.
double CStretchFit::TopDerivativeVarUnit() const {
    const double cdFactor = Factorial(m_uiDegree) / std::pow(m_dScale, m_uiDegree);
    return cdFactor * cdFactor * m_aadInverse[m_uiDegree][m_uiDegree];
}

namespace {

// The coefficients of the uiOrder-th derivative at x of the powers of x, in the scaled moment.
CStretchFit::TTerms DerivativeTerms(unsigned uiDegree, unsigned uiOrder, double x) {
    CStretchFit::TTerms ad{};
    // Powers below uiOrder vanish and keep their zeros. Degree 3, order 1 at x = 0.5 gives 0, 1,
    // 1, 0.75; an order above the degree gives zeros throughout.
    for (unsigned r = uiOrder; r <= uiDegree; ++r)
        ad[r] = Factorial(r) / Factorial(r - uiOrder) * std::pow(x, r - uiOrder);
    return ad;
}

} // namespace

double CStretchFit::Derivative(unsigned uiOrder, double dAt) const {
    const TTerms cad = DerivativeTerms(m_uiDegree, uiOrder, (dAt - m_dCentre) / m_dScale);
    double d = 0.0;
    for (size_t r = 0; r <= m_uiDegree; ++r)
        d += cad[r] * m_adCoef[r];
    return d / std::pow(m_dScale, uiOrder);
}

// The derivative is a weighted sum of correlated coefficients, so its variance needs the whole
// inverse, not just the diagonal. The scale's power doubles because variance goes with the square.
double CStretchFit::DerivativeVarUnit(unsigned uiOrder, double dAt) const {
    const TTerms cad = DerivativeTerms(m_uiDegree, uiOrder, (dAt - m_dCentre) / m_dScale);
    double d = 0.0;
    for (size_t r = 0; r <= m_uiDegree; ++r)
        for (size_t s = 0; s <= m_uiDegree; ++s)
            d += cad[r] * m_aadInverse[r][s] * cad[s];
    return d / std::pow(m_dScale, 2.0 * uiOrder);
}

double CStretchFit::MissOf(double dAt, const std::function<double(double)> &fcnMost) const {
    // The fit reproduces every polynomial of its degree, so its miss at dAt is the integral over s of
    // K(s) times the next derivative at s, with K(s) = ((dAt - s)+^m - sum of row_j (t_j - s)+^m) / m!.
    constexpr int ciSteps = 128;
    const std::vector<double> cvdRow = Row(dAt);
    const auto [citLow, citHigh] = std::minmax_element(m_vdAt.begin(), m_vdAt.end());
    // The range is widened to dAt where it lies outside the readings; beyond this range the kernel
    // is zero.
    const double cdFrom = std::min(*citLow, dAt);
    const double cdStep = (std::max(*citHigh, dAt) - cdFrom) / ciSteps;
    // The truncated power: starting from 0 keeps it zero for d <= 0, and at degree 0 it is a plain
    // step.
    const auto Power = [this](double d) {
        double dPower = d > 0.0 ? 1.0 : 0.0;
        for (unsigned k = 0; k < m_uiDegree; ++k)
            dPower *= d;
        return dPower;
    };
    double dSum = 0.0;
    for (int k = 0; k < ciSteps; ++k) {
        // Midpoint rule: a range of 0 to 128 has step 1 and is sampled at 0.5, 1.5 and so on.
        const double s = cdFrom + (k + 0.5) * cdStep;
        double dKernel = Power(dAt - s);
        for (size_t j = 0; j < m_vdAt.size(); ++j)
            dKernel -= cvdRow[j] * Power(m_vdAt[j] - s);
        // The absolute value keeps stretches of opposite sign from cancelling, as the true
        // derivative may change sign with the kernel.
        dSum += std::fabs(dKernel) * fcnMost(s);
    }
    return dSum * cdStep / Factorial(m_uiDegree);
}

} // namespace NOperation
