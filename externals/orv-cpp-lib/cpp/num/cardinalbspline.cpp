/*
 * Fits cubic B-splines to data by least squares and evaluates them. The fitting constructor builds
 * a clamped knot vector, lets DoCheck decide whether the data can determine the coefficients, and
 * only then calls Fit, which fills m_vdCoeff. Fit and Evaluate both locate a point with Span and
 * get the four basis values there from DoCoxDeboor. The outcome of the fit stays in
 * m_eResultStatus, while evaluation depends only on having enough knots and coefficients.
 */
#include "num/cardinalbspline.h"

#include "num/nummatrix.h"
#include "num/numsvd.h"
#include "num/numvector.h"

namespace {

// Fit, CanEvaluate and Evaluate also use 4 and 3 as literals, so the degree cannot be changed here
// alone.
const size_t ciDegree = 3;
const size_t ciMinKnots = 2 * (ciDegree + 1);
// Singular values of the normal matrix below this fraction of the first are dropped.
const double cdSingularCut = 1e-9;

// The knot span of x, advancing from l but never past the last span n − 5.
size_t Span(const std::vector<double> &t, double x, size_t l) {
    // A point on an interior knot belongs to the span that starts there: with knots
    // 0,0,0,0,1,2,3,4,4,4,4 and l = 3, x = 2 gives 5. The bound stops x = 4 at span 6, the last
    // one of non-zero length.
    while (l < t.size() - 5 && x >= t[l + 1])
        ++l;
    return l;
}

} // namespace

// For 0, 4 and 4 intervals this gives 0,0,0,0,1,2,3,4,4,4,4. Zero intervals give the same 8 knots
// as one.
std::vector<double> NCardinalBSpline::GetKnotVector(double min, double max, size_t intervals) {
    std::vector<double> vdKnots(4, min);
    if (intervals > 1) {
        double h = (max - min) / static_cast<double>(intervals);
        for (size_t j = 1; j < intervals; ++j)
            vdKnots.push_back(static_cast<double>(j) * h + min);
    }
    vdKnots.insert(vdKnots.end(), 4, max);
    return vdKnots;
}

std::vector<double> DoCoxDeboor(const std::vector<double> &t, size_t k, double x, size_t l) {
    std::vector<double> vdB(k + 1, 0.0);
    size_t n = t.size();
    // The recursion reads the knots t_(l+1−k) .. t_(l+k).
    if (n < 2 || l > n - 2 || k > n - 1 - l || k > l + 1 || x < t[l] || x > t[l + 1])
        return vdB;
    vdB[0] = 1.0;
    std::vector<double> vdSaved;
    // Raises the degree one step at a time. Each lower-degree value is split between two
    // neighbours, and dCarry holds the share of the next one: on the span 0 to 1 at x = 0.25,
    // degree 1 gives 0.75 and 0.25. The span needs a non-zero length, or the first division is by
    // zero.
    for (size_t j = 1; j <= k; ++j) {
        vdSaved.assign(vdB.begin(), vdB.begin() + j);
        double dCarry = 0.0;
        for (size_t r = 1; r <= j; ++r) {
            double dRight = t[l + r], dLeft = t[l + r - j];
            double dTerm = vdSaved[r - 1] / (dRight - dLeft);
            vdB[r - 1] = dCarry + (dRight - x) * dTerm;
            dCarry = (x - dLeft) * dTerm;
        }
        vdB[j] = dCarry;
    }
    return vdB;
}

NCardinalBSpline::EResultStatus NCardinalBSpline::DoCheck(const std::vector<double> &x,
                                                          const std::vector<double> &t, size_t k) {
    size_t m = x.size(), n = t.size(), k1 = k + 1;
    if (k < 1 || k > 5)
        return ceFailBadk;
    if (n < 2 * k1 || m < k1)
        return ceFailNotEnoughData;
    for (size_t i = 1; i < m; ++i)
        if (x[i] <= x[i - 1])
            return ceFailDataUnordered;
    // The number of coefficients, which may not exceed the number of points: 11 knots of degree 3
    // need at least 7 points.
    size_t nk1 = n - k1;
    if (nk1 < k1 || nk1 > m)
        return ceFailCondition1;
    for (size_t i = 0; i < k; ++i)
        if (t[i] > t[i + 1] || t[n - 1 - i] < t[n - 2 - i])
            return ceFailCondition2;
    for (size_t i = k + 1; i <= nk1; ++i)
        if (t[i] <= t[i - 1])
            return ceFailCondition3;
    if (x[0] < t[k] || x[m - 1] > t[nk1])
        return ceFailCondition4;
    // Schoenberg-Whitney: every basis function needs a data point of its own inside its support.
    // The first and the last point are tested against the end spans; the walk uses the others.
    if (x[0] >= t[k + 1] || x[m - 1] <= t[nk1 - 1])
        return ceFailCondition5;
    // i is never reset, so no point serves two basis functions. Reaching the last point is a
    // failure, as that one is already taken by the last basis function.
    size_t i = 0;
    for (size_t j = 1; j + 1 < nk1; ++j) {
        do {
            if (++i >= m - 1)
                return ceFailCondition5;
        } while (x[i] <= t[j]);
        if (x[i] >= t[j + k + 1])
            return ceFailCondition5;
    }
    return ceSuccess;
}

CardinalBSpline::CardinalBSpline(const std::vector<double> &knots, const std::vector<double> &coefficients)
    : m_vdKnots(knots), m_vdCoeff(coefficients) {}

CardinalBSpline::CardinalBSpline(const std::vector<double> &x, const std::vector<double> &y, size_t intervals)
    : m_vdx(x) {
    if (x.size() < 2 || y.size() != x.size() || intervals <= 1) {
        m_eResultStatus = NCardinalBSpline::ceFailNotEnoughData;
        return;
    }
    // The knots stay when a later step fails.
    m_vdKnots = NCardinalBSpline::GetKnotVector(x.front(), x.back(), intervals);
    m_eResultStatus = NCardinalBSpline::DoCheck(x, m_vdKnots, ciDegree);
    if (m_eResultStatus == NCardinalBSpline::ceSuccess)
        Fit(y);
}

// Solves the normal equations G·c = r, G[i][j] = Σ B_i(x_d)·B_j(x_d), r_i = Σ y_d·B_i(x_d).
void CardinalBSpline::Fit(const std::vector<double> &y) {
    size_t N = m_vdKnots.size() - 4;
    CNumMatrix<double> G(N, N);
    CNumVector<double> r(N);
    G.Zero();
    r.Zero();
    // Each point touches only the four basis functions of its span, so it adds a 4 by 4 block to G
    // starting at l − 3.
    for (size_t d = 0; d < m_vdx.size(); ++d) {
        size_t l = Span(m_vdKnots, m_vdx[d], ciDegree);
        std::vector<double> vdB = DoCoxDeboor(m_vdKnots, ciDegree, m_vdx[d], l);
        size_t iFirst = l - ciDegree;
        for (size_t a = 0; a <= ciDegree; ++a) {
            r[iFirst + a] += y[d] * vdB[a];
            for (size_t b = 0; b <= ciDegree; ++b)
                G[iFirst + a][iFirst + b] += vdB[a] * vdB[b];
        }
    }
    CNumSVD cSVD(G);
    CNumVector<double> c;
    // Must come before BackSub, so that nearly dependent directions do not blow up the
    // coefficients.
    cSVD.ZeroBelowRelative(cdSingularCut);
    cSVD.BackSub(r, c);
    m_vdCoeff = c;
}

bool CardinalBSpline::CanEvaluate() const {
    // The knot count is tested first, because the unsigned subtraction would wrap for fewer than 4
    // knots.
    return m_vdKnots.size() >= ciMinKnots && m_vdCoeff.size() >= m_vdKnots.size() - 4;
}

double CardinalBSpline::Evaluate(double x) const {
    std::vector<double> vdValue = Evaluate(std::vector<double>{x});
    return vdValue.empty() ? 0.0 : vdValue[0];
}

std::vector<double> CardinalBSpline::Evaluate(const std::vector<double> &x) const {
    for (size_t i = 1; i < x.size(); ++i)
        if (x[i] < x[i - 1])
            return {};
    if (!CanEvaluate())
        return {};
    const std::vector<double> &t = m_vdKnots;
    const std::vector<double> &c = m_vdCoeff;
    double dFirst = t[ciDegree], dLast = t[t.size() - 4];
    std::vector<double> vdValue;
    vdValue.reserve(x.size());
    // Carried from point to point, as Span only moves forward; this is why unsorted x is refused
    // above.
    size_t l = ciDegree;
    for (double xv : x) {
        // Clamping gives the constant continuation: with end knots 0 and 4, x = 5 is evaluated as
        // 4.
        double xc = xv < dFirst ? dFirst : (xv > dLast ? dLast : xv);
        l = Span(t, xc, l);
        std::vector<double> b = DoCoxDeboor(t, ciDegree, xc, l);
        vdValue.push_back(c[l - 3] * b[0] + c[l - 2] * b[1] + c[l - 1] * b[2] + c[l] * b[3]);
    }
    return vdValue;
}
