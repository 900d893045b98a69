#pragma once
// Cubic B-splines on a clamped knot vector with equally spaced interior knots: a least-squares
// fit of a spline to data, and the evaluation of a spline given by its knots and coefficients.

#include <cstddef>
#include <vector>

namespace NCardinalBSpline {

enum EResultStatus {
    ceSuccess = 0,
    ceFailUninitialized = 1,
    ceFailNotEnoughData = 2,
    ceFailBadk = 3,
    ceFailDataUnordered = 4,
    ceFailCondition1 = 5,
    ceFailCondition2 = 6,
    ceFailCondition3 = 7,
    ceFailCondition4 = 8,
    ceFailCondition5 = 9
};

// min four times, the interior knots min + j·h (j = 1 .. intervals − 1), max four times.
std::vector<double> GetKnotVector(double min, double max, size_t intervals);

// Checks data x against a knot vector for a spline of degree k: the conditions a least-squares
// spline needs (knot order, data inside the knots, Schoenberg-Whitney).
EResultStatus DoCheck(const std::vector<double> &x, const std::vector<double> &knots, size_t k);

} // namespace NCardinalBSpline

// The k + 1 B-splines of degree k that are non-zero on the knot span l, B_(l−k) .. B_l, at x.
// All zeros when x lies outside [t_l, t_(l+1)] or the knots do not reach around the span.
std::vector<double> DoCoxDeboor(const std::vector<double> &knots, size_t k, double x, size_t l);

class CardinalBSpline {
public:
    // A spline given by its knots (at least 8) and their count less 4 coefficients. It evaluates
    // normally, but is not a successful fit: IsValid() is false.
    CardinalBSpline(const std::vector<double> &knots, const std::vector<double> &coefficients);
    // Least-squares fit to the points (x, y), x strictly increasing, with intervals equal spans.
    CardinalBSpline(const std::vector<double> &x, const std::vector<double> &y, size_t intervals);

    bool IsValid() const { return m_eResultStatus == NCardinalBSpline::ceSuccess; }
    NCardinalBSpline::EResultStatus GetResultStatus() const { return m_eResultStatus; }

    // The value at x, constant beyond the end knots; 0 when the spline cannot be evaluated.
    double Evaluate(double x) const;
    // The values at non-decreasing x; empty for unsorted x or a spline without enough knots or
    // coefficients (a failed fit has none).
    std::vector<double> Evaluate(const std::vector<double> &x) const;

    const std::vector<double> &GetCoefficients() const { return m_vdCoeff; }
    const std::vector<double> &GetKnots() const { return m_vdKnots; }

private:
    void Fit(const std::vector<double> &y);
    bool CanEvaluate() const;

    std::vector<double> m_vdx;
    std::vector<double> m_vdKnots;
    std::vector<double> m_vdCoeff;
    NCardinalBSpline::EResultStatus m_eResultStatus = NCardinalBSpline::ceFailUninitialized;
};
