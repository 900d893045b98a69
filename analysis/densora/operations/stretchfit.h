#pragma once
// CStretchFit: the least-squares polynomial of a given degree through a stretch of a step's
// readings (moment s, pressure), with what a value of it owes to each reading and how far it may
// miss a curve whose next derivative is bounded. Moments are scaled to the stretch internally, so
// that a quartic over seconds stays well conditioned.

#include <array>
#include <cstddef>
#include <functional>
#include <vector>

namespace NOperation {

class CStretchFit {
public:
    // The highest degree fitted.
    static constexpr unsigned cuiMostDegree = 5;

    // No fit where there are no more readings than coefficients, the degree is above cuiMostDegree,
    // or the moments do not tell the coefficients apart.
    CStretchFit(const std::vector<double> &cvdAt, const std::vector<double> &cvdPressure, unsigned uiDegree);

    bool IsValid() const { return m_fValid; }
    unsigned Degree() const { return m_uiDegree; }
    double Value(double dAt) const;
    // The weight of each reading in Value(dAt): the fitted value is their sum weighted so.
    std::vector<double> Row(double dAt) const;
    // The sum of the squared misses of the readings.
    double SquaredMisses() const { return m_dSquaredMisses; }
    size_t Readings() const { return m_vdAt.size(); }
    // The fitted curve's highest derivative (constant over the stretch), and its variance per
    // unit of the readings' noise variance.
    double TopDerivative() const;
    double TopDerivativeVarUnit() const;
    // The fitted curve's derivative of order uiOrder at dAt, and its variance per unit of the
    // readings' noise variance.
    double Derivative(unsigned uiOrder, double dAt) const;
    double DerivativeVarUnit(unsigned uiOrder, double dAt) const;
    // How far Value(dAt) may miss a curve whose next derivative (degree + 1) never exceeds
    // fcnMost(s) in size at s, over the stretch and dAt: the integral of the fit's Peano kernel in
    // absolute value times that bound.
    double MissOf(double dAt, const std::function<double(double)> &fcnMost) const;

    using TTerms = std::array<double, cuiMostDegree + 1>;
    using TMatrix = std::array<TTerms, cuiMostDegree + 1>;

private:
    TTerms Powers(double dAt) const;

    std::vector<double> m_vdAt;
    unsigned m_uiDegree;
    double m_dCentre = 0.0;
    double m_dScale = 1.0;
    bool m_fValid = false;
    TTerms m_adCoef{};      // in the scaled moment
    TMatrix m_aadInverse{}; // of the normal matrix
    double m_dSquaredMisses = 0.0;
};

} // namespace NOperation
