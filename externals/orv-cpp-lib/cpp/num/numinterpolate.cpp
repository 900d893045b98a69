/*
 * Interpolates between tabulated points, with straight lines or with Akima cubics held between
 * their neighbouring points. The methods that take points bring x into ascending order without
 * equal values, which the divisions by x differences rely on, and discard the Akima tables; the
 * next query rebuilds those through PrepareExtra. Const queries also write the tables and the last
 * segment found, so threads sharing one object need a lock.
 */
#include "num/numinterpolate.h"

#include "base/orvdebug.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// A strict weak order with NaN after every number, so that sorting stays defined on bad data.
bool Less(double a, double b) { return std::isnan(b) ? !std::isnan(a) : a < b; }

// Ties in x are ordered by y, so the sorted result does not depend on the input order.
bool PointLess(const std::pair<double, double> &a, const std::pair<double, double> &b) {
    if (Less(a.first, b.first))
        return true;
    return !Less(b.first, a.first) && Less(a.second, b.second);
}

// Keeps the first point of the walk (first to last, or last to first when fReverse) and every
// later one beyond the last kept x.
void KeepAscending(size_t n, const double *x, const double *y, bool fReverse, CNumVector<double> &rvdX,
                   CNumVector<double> &rvdY) {
    rvdX.SetDim(n);
    rvdY.SetDim(n);
    size_t iKept = 0;
    for (size_t k = 0; k < n; ++k) {
        size_t i = fReverse ? n - 1 - k : k;
        // A point that does not go beyond the last kept x is dropped: x = 1, 3, 2, 4 keeps 1, 3,
        // 4. The strict test also drops equal x, and a NaN after the first point.
        if (iKept == 0 || x[i] > rvdX[iKept - 1]) {
            rvdX[iKept] = x[i];
            rvdY[iKept] = y[i];
            ++iKept;
        }
    }
    // Relies on SetDim keeping the leading elements when it shrinks a vector.
    rvdX.SetDim(iKept);
    rvdY.SetDim(iKept);
}

// The Akima cubic of a segment: offset d from its start, width h, slope m, end tangents t0, t1.
struct SCubic {
    double t0, t1, m, h;
    // C2 and C3 belong to p(d) = y + t0·d + C2·d²/h + C3·d³/h². At d = h the terms add up to y +
    // m·h, the next point, and the slope there is t1, so neighbouring segments join smoothly.
    double C2() const { return 3.0 * m - 2.0 * t0 - t1; }
    double C3() const { return t0 + t1 - 2.0 * m; }
};

} // namespace

CNumInterpolate::CNumInterpolate(EType eType) : m_eType(eType) {}

CNumInterpolate::CNumInterpolate(const CNumVector<double> &x, const CNumVector<double> &y, EType eType)
    : m_eType(eType) {
    Set(x, y);
}

CNumInterpolate::CNumInterpolate(size_t n, const double *x, const double *y, EType eType) : m_eType(eType) {
    Set(n, x, y);
}

void CNumInterpolate::Set(size_t n, const double *x, const double *y) {
    m_vdX.SetDim(n);
    m_vdY.SetDim(n);
    std::copy(x, x + n, m_vdX.begin());
    std::copy(y, y + n, m_vdY.begin());
    SetStrictlyMonotonic();
}

// A y vector shorter than x limits the points, so nothing is read past its end.
void CNumInterpolate::Set(const CNumVector<double> &x, const CNumVector<double> &y) {
    Set(std::min(x.Dim(), y.Dim()), x.Data(), y.Data());
}

void CNumInterpolate::Set(CNumVector<double> &&x, CNumVector<double> &&y) {
    // Swapping avoids a copy and leaves the caller's vectors holding the former points.
    m_vdX.Swap(x);
    m_vdY.Swap(y);
    if (m_vdY.Dim() < m_vdX.Dim())
        m_vdX.SetDim(m_vdY.Dim());
    SetStrictlyMonotonic();
}

// Unlike Set, this neither sorts nor averages: points out of order are dropped, and the first of
// several equal x wins.
void CNumInterpolate::SetAscending(size_t n, const double *x, const double *y) {
    KeepAscending(n, x, y, false, m_vdX, m_vdY);
    ClearExtra();
}

void CNumInterpolate::SetAscending(const CNumVector<double> &x, const CNumVector<double> &y) {
    SetAscending(std::min(x.Dim(), y.Dim()), x.Data(), y.Data());
}

// Walks the points from last to first, so they are stored ascending and the last of several equal
// x wins.
void CNumInterpolate::SetDescending(size_t n, const double *x, const double *y) {
    KeepAscending(n, x, y, true, m_vdX, m_vdY);
    ClearExtra();
}

void CNumInterpolate::SetDescending(const CNumVector<double> &x, const CNumVector<double> &y) {
    SetDescending(std::min(x.Dim(), y.Dim()), x.Data(), y.Data());
}

void CNumInterpolate::Set(EType eType) {
    m_eType = eType;
    ClearExtra();
}

void CNumInterpolate::SetStrictlyMonotonic() {
    const size_t n = m_vdX.Dim();
    // Sorting is skipped for data that already ascends; equal neighbours do not count as a descent
    // and are merged below.
    bool fDescends = false;
    for (size_t i = 1; i < n && !fDescends; ++i)
        fDescends = m_vdX[i] < m_vdX[i - 1];
    if (fDescends) {
        std::vector<std::pair<double, double>> aPoints(n);
        for (size_t i = 0; i < n; ++i)
            aPoints[i] = {m_vdX[i], m_vdY[i]};
        std::sort(aPoints.begin(), aPoints.end(), PointLess);
        for (size_t i = 0; i < n; ++i) {
            m_vdX[i] = aPoints[i].first;
            m_vdY[i] = aPoints[i].second;
        }
    }
    if (n >= 2) {
        size_t iEqual = 0;
        for (size_t i = 1; i < n; ++i)
            iEqual += m_vdX[i] == m_vdX[i - 1] ? 1 : 0;
        if (iEqual > 0) {
            CNumVector<double> vdX(n - iEqual), vdY(n - iEqual);
            size_t iRead = 0;
            for (size_t iWrite = 0; iWrite < vdX.Dim(); ++iWrite) {
                if (iRead >= n)
                    OrvAssertFailed(10, __FILE__, __LINE__);
                size_t iRun = 1;
                double dSum = m_vdY[iRead];
                // Each run of equal x becomes one point with the mean y: x = 1, 2, 2, 3 with y =
                // 0, 4, 6, 8 becomes 1, 2, 3 with 0, 5, 8. Without this the segment of width 0
                // would divide by zero.
                while (iRead + iRun < n && m_vdX[iRead + iRun] == m_vdX[iRead])
                    dSum += m_vdY[iRead + iRun++];
                vdX[iWrite] = m_vdX[iRead];
                vdY[iWrite] = dSum / static_cast<double>(iRun);
                iRead += iRun;
            }
            m_vdX = vdX;
            m_vdY = vdY;
        }
    }
    ClearExtra();
}

// Has to follow every change of points or type, or queries would use tangents of the old curve.
void CNumInterpolate::ClearExtra() const {
    m_fExtraValid = false;
    m_vdAkimaM.SetDim(0);
    m_vdAkimaZ.SetDim(0);
}

void CNumInterpolate::PrepareExtra() const {
    if (m_fExtraValid)
        return;
    m_fExtraValid = true;
    if (m_eType == ceAkima)
        AkimaSetup();
}

// Returns the start of the segment around x, or the first or last segment when x lies outside. It
// needs at least two points. The search walks from the segment found last, so a series of nearby x
// takes few steps.
size_t CNumInterpolate::LinearFind(double x) const {
    const size_t n = m_vdX.Dim();
    size_t i = m_uiLast;
    // The remembered segment may lie past the end once fewer points have been set.
    if (i + 2 > n)
        i = 0;
    while (i > 0 && m_vdX[i] > x)
        --i;
    while (i + 2 < n && m_vdX[i + 1] < x)
        ++i;
    m_uiLast = i;
    return i;
}

double CNumInterpolate::LinearInterp(double x) const {
    size_t i = LinearFind(x);
    // Outside the points the end segment is extended: (0, 0) and (1, 2) give 6 at x = 3.
    return m_vdY[i] + (m_vdY[i + 1] - m_vdY[i]) * (x - m_vdX[i]) / (m_vdX[i + 1] - m_vdX[i]);
}

double CNumInterpolate::LinearSlope(double x) const {
    size_t i = LinearFind(x);
    return (m_vdY[i + 1] - m_vdY[i]) / (m_vdX[i + 1] - m_vdX[i]);
}

// Segment slopes shifted by two; the left end extrapolated linearly, the right end repeated.
void CNumInterpolate::AkimaSetup() const {
    const size_t n = m_vdX.Dim();
    if (n < 2)
        return;
    CNumVector<double> &M = m_vdAkimaM;
    // Segment k has its slope in M[k + 2], which leaves room for two made-up slopes on the left
    // and for those on the right, so that each point finds two slopes on either side.
    M.SetDim(n + 4);
    m_vdAkimaZ.SetDim(n);
    for (size_t k = 0; k + 1 < n; ++k)
        M[k + 2] = (m_vdY[k + 1] - m_vdY[k]) / (m_vdX[k + 1] - m_vdX[k]);
    const double m0 = M[2];
    // Two points have a single slope; repeating it makes the curve a straight line.
    const double m1 = n > 2 ? M[3] : m0;
    // First slopes of 1 and 3 continue to the left as −1 and −3.
    M[1] = 2.0 * m0 - m1;
    M[0] = 2.0 * M[1] - m0;
    M[n + 1] = M[n];
    M[n + 2] = M[n];
    M[n + 3] = 0.0; // not used
    for (size_t i = 0; i < n; ++i) {
        const double a = M[i + 2], b = M[i + 1];
        const double w1 = std::fabs(M[i + 3] - a), w2 = std::fabs(b - M[i]);
        // The weights are crossed, so the tangent leans towards the side where the slope changes
        // less: slopes 0, 0, 1, 3 around a point give w1 = 2 and w2 = 0, hence the left slope 0.
        // When both weights are 0 the quotient would be 0/0, and the mean of the two adjoining
        // slopes is taken.
        m_vdAkimaZ[i] = w1 + w2 == 0.0 ? (a + b) / 2.0 : (w1 * b + w2 * a) / (w1 + w2);
    }
}

double CNumInterpolate::AkimaInterp(double x) const {
    const size_t n = m_vdX.Dim();
    // Unlike the linear case there is no extrapolation: the end values are held outside the
    // points.
    if (x <= m_vdX[0])
        return m_vdY[0];
    if (x >= m_vdX[n - 1])
        return m_vdY[n - 1];
    const size_t i = LinearFind(x);
    const SCubic c{m_vdAkimaZ[i], m_vdAkimaZ[i + 1], m_vdAkimaM[i + 2], m_vdX[i + 1] - m_vdX[i]};
    const double d = x - m_vdX[i];
    const double p = m_vdY[i] + c.t0 * d + c.C2() * d * d / c.h + c.C3() * d * d * d / (c.h * c.h);
    // The curve never overshoots its two neighbouring points.
    const double dLow = std::min(m_vdY[i], m_vdY[i + 1]), dHigh = std::max(m_vdY[i], m_vdY[i + 1]);
    return p < dLow ? dLow : (p > dHigh ? dHigh : p);
}

double CNumInterpolate::AkimaSlope(double x) const {
    const size_t n = m_vdX.Dim();
    // Zero matches the constant value AkimaInterp returns out there.
    if (x < m_vdX[0] || x > m_vdX[n - 1])
        return 0.0;
    const size_t i = LinearFind(x);
    const SCubic c{m_vdAkimaZ[i], m_vdAkimaZ[i + 1], m_vdAkimaM[i + 2], m_vdX[i + 1] - m_vdX[i]};
    const double d = x - m_vdX[i];
    return c.t0 + 2.0 * c.C2() * d / c.h + 3.0 * c.C3() * d * d / (c.h * c.h);
}

// The first root above s of the derivative of the unclamped cubics.
double CNumInterpolate::AkimaNextExtreme(double x) const {
    const size_t n = m_vdX.Dim();
    const double s = std::max(x, m_vdX[0]);
    if (s >= m_vdX[n - 1])
        return m_vdX[n - 1];
    for (size_t i = LinearFind(s); i + 1 < n; ++i) {
        const SCubic c{m_vdAkimaZ[i], m_vdAkimaZ[i + 1], m_vdAkimaM[i + 2], m_vdX[i + 1] - m_vdX[i]};
        // The derivative at offset d is A·d² + B·d + t0.
        const double A = 3.0 * c.C3() / (c.h * c.h);
        const double B = 2.0 * c.C2() / c.h;
        const double dDisc = B * B - 4.0 * A * c.t0;
        if (dDisc < 0.0)
            continue;
        // Giving the root the sign of B avoids subtracting nearly equal numbers. The roots are
        // then q/A and t0/q: A = 1, B = −3, t0 = 2 give q = 2 and the offsets 2 and 1.
        const double q = B > 0.0 ? -(B + std::sqrt(dDisc)) / 2.0 : -(B - std::sqrt(dDisc)) / 2.0;
        double adRoot[2];
        size_t iRoots = 0;
        // With A = 0 the derivative is linear, and its one root comes from t0/q.
        if (A != 0.0)
            adRoot[iRoots++] = m_vdX[i] + q / A;
        if (q != 0.0)
            adRoot[iRoots++] = m_vdX[i] + c.t0 / q;
        std::sort(adRoot, adRoot + iRoots);
        // In ascending order, so the nearest root wins. It must lie beyond s, so passing a result
        // back in finds the next one; a root on the right edge is left to the next segment.
        for (size_t k = 0; k < iRoots; ++k)
            if (adRoot[k] > s && adRoot[k] >= m_vdX[i] && adRoot[k] < m_vdX[i + 1])
                return adRoot[k];
    }
    return m_vdX[n - 1];
}

double CNumInterpolate::Interpolate(double x) const {
    PrepareExtra();
    // Fewer than two points are settled here, because the segment search needs a pair.
    switch (m_vdX.Dim()) {
    case 0:
        return 0.0;
    case 1:
        return m_vdY[0];
    default:
        return m_eType == ceAkima ? AkimaInterp(x) : LinearInterp(x);
    }
}

CNumVector<double> CNumInterpolate::Interpolate(const CNumVector<double> &x) const {
    CNumVector<double> vd(x.Dim());
    for (size_t i = 0; i < x.Dim(); ++i)
        vd[i] = Interpolate(x[i]);
    return vd;
}

double CNumInterpolate::Slope(double x) const {
    PrepareExtra();
    if (m_vdX.Dim() < 2)
        return 0.0;
    return m_eType == ceAkima ? AkimaSlope(x) : LinearSlope(x);
}

double CNumInterpolate::NextExtreme(double x) const {
    PrepareExtra();
    const size_t n = m_vdX.Dim();
    if (n == 0)
        return 0.0;
    // Without cubics there is nothing to search, and the last x is the answer.
    if (n == 1 || m_eType != ceAkima)
        return m_vdX[n - 1];
    return AkimaNextExtreme(x);
}

bool CNumInterpolate::operator==(const CNumInterpolate &rhs) const {
    return m_eType == rhs.m_eType && m_vdX == rhs.m_vdX && m_vdY == rhs.m_vdY;
}

std::ostream &operator<<(std::ostream &os, const CNumInterpolate &rInterp) {
    // Type, count, then one pair per line. Numbers take the stream's precision, so a default
    // stream rounds them to six digits.
    os << static_cast<int>(rInterp.m_eType) << '\n' << rInterp.Dim() << '\n';
    for (size_t i = 0; i < rInterp.Dim(); ++i)
        os << rInterp.X(i) << ' ' << rInterp.Y(i) << '\n';
    return os;
}

std::istream &operator>>(std::istream &is, CNumInterpolate &rInterp) {
    rInterp.ClearExtra();
    int iType = 0;
    is >> iType;
    rInterp.m_eType = static_cast<CNumInterpolate::EType>(iType);
    size_t uiCount = 0;
    is >> uiCount;
    if (!is)
        return is;
    if (uiCount > NNumVector::cuiMaxReadCount) {
        is.setstate(std::ios::failbit);
        return is;
    }
    // Grows with what is actually read, so a false count costs nothing.
    std::vector<double> adX, adY;
    for (size_t i = 0; i < uiCount; ++i) {
        double x = 0.0, y = 0.0;
        if (!(is >> x >> y))
            return is;
        adX.push_back(x);
        adY.push_back(y);
    }
    // Reached only after each announced pair was read; a failed read leaves the former points in
    // place.
    rInterp.m_vdX = CNumVector<double>(adX);
    rInterp.m_vdY = CNumVector<double>(adY);
    return is;
}

namespace NNumInterpolate {

std::vector<double> InterpolateAkima(const std::vector<double> &adX, const std::vector<double> &adY,
                                     const std::vector<double> &adWhere) {
    // The points may come unsorted, as the constructor orders them. One object serves all
    // positions, so ascending ones continue the segment search where it stopped. Without points
    // each result is 0.
    CNumInterpolate interp(std::min(adX.size(), adY.size()), adX.data(), adY.data(),
                           CNumInterpolate::ceAkima);
    std::vector<double> ad;
    ad.reserve(adWhere.size());
    for (double x : adWhere)
        ad.push_back(interp.Interpolate(x));
    return ad;
}

} // namespace NNumInterpolate
