#pragma once
// CNumInterpolate: a table of points (x, y) as a function of x, piecewise linear or Akima's
// piecewise cubic.
//
// The setters leave x strictly ascending. The Akima coefficients are set up lazily on the first
// query after a change; queries walk from the segment of the previous query, so sweeping x in
// order is cheap. Queries are const but move the search position: one object, one thread.

#include "num/numvector.h"

#include <cstdint>
#include <istream>
#include <ostream>
#include <vector>

template <typename TX, typename TY> class TNumInterpolate;

class CNumInterpolate {
public:
    enum EType : int32_t { ceLinear = 0, ceAkima = 1, ceNumType = 2 };

    explicit CNumInterpolate(EType eType = ceLinear);
    CNumInterpolate(const CNumVector<double> &x, const CNumVector<double> &y, EType eType = ceLinear);
    CNumInterpolate(size_t n, const double *x, const double *y, EType eType = ceLinear);

    // Copies the points, sorts them by x (ties by y) and merges equal x into their mean y.
    void Set(size_t n, const double *x, const double *y);
    void Set(const CNumVector<double> &x, const CNumVector<double> &y);
    // For data meant to be ascending: keeps the first point and every later point beyond the
    // last kept x; nothing is sorted or averaged.
    void SetAscending(size_t n, const double *x, const double *y);
    void SetAscending(const CNumVector<double> &x, const CNumVector<double> &y);
    // For data meant to be descending: the same walk from the last point to the first.
    void SetDescending(size_t n, const double *x, const double *y);
    void SetDescending(const CNumVector<double> &x, const CNumVector<double> &y);
    void Set(EType eType);

    size_t Dim() const { return m_vdX.Dim(); }
    const double &X(size_t i) const { return m_vdX[i]; }
    const double &Y(size_t i) const { return m_vdY[i]; }

    double Interpolate(double x) const;
    double operator()(double x) const { return Interpolate(x); }
    CNumVector<double> Interpolate(const CNumVector<double> &x) const;
    CNumVector<double> operator()(const CNumVector<double> &x) const { return Interpolate(x); }
    double Slope(double x) const;
    // The next x above x where the curve has a local extreme; the last x when there is none.
    double NextExtreme(double x) const;

    bool operator==(const CNumInterpolate &rhs) const;
    bool operator!=(const CNumInterpolate &rhs) const { return !(*this == rhs); }

    friend std::ostream &operator<<(std::ostream &os, const CNumInterpolate &rInterp);
    friend std::istream &operator>>(std::istream &is, CNumInterpolate &rInterp);

    EType m_eType;
    CNumVector<double> m_vdX;
    CNumVector<double> m_vdY;
    mutable size_t m_uiLast = 0;
    mutable bool m_fExtraValid = false;
    mutable CNumVector<double> m_vdAkimaM;
    mutable CNumVector<double> m_vdAkimaZ;

protected:
    void SetStrictlyMonotonic();

private:
    template <typename TX, typename TY> friend class TNumInterpolate;
    // Takes the two vectors over; the arguments receive the previous points.
    void Set(CNumVector<double> &&x, CNumVector<double> &&y);

    void ClearExtra() const;
    void PrepareExtra() const;
    size_t LinearFind(double x) const;
    double LinearInterp(double x) const;
    double LinearSlope(double x) const;
    void AkimaSetup() const;
    double AkimaInterp(double x) const;
    double AkimaSlope(double x) const;
    double AkimaNextExtreme(double x) const;
};

// Text form: the method, the count, then one "x y" line per point.
std::ostream &operator<<(std::ostream &os, const CNumInterpolate &rInterp);
// Reads the text form; the points are taken as read (no sorting or merging). A failed or
// implausible read sets failbit and leaves the points as they were.
std::istream &operator>>(std::istream &is, CNumInterpolate &rInterp);

// TNumInterpolate: the same table over quantity types (classes that convert to double and are
// built from one, or double itself): the points go in as quantities and values come out as TY.
// Set and SetDescending copy the points and then sort and merge them as CNumInterpolate::Set
// does, so the order in which they are handed over only matters for points of equal x.
template <typename TX, typename TY> class TNumInterpolate : public CNumInterpolate {
public:
    explicit TNumInterpolate(EType eType = ceLinear) : CNumInterpolate(eType) {}

    void Set(size_t n, const TX *px, const TY *py) {
        CNumInterpolate::Set(Copy(n, px, false), Copy(n, py, false));
    }
    // The points in reverse order, the last first.
    void SetDescending(size_t n, const TX *px, const TY *py) {
        CNumInterpolate::Set(Copy(n, px, true), Copy(n, py, true));
    }

    TY Interpolate(TX x) const { return TY(CNumInterpolate::Interpolate(static_cast<double>(x))); }
    TY operator()(TX x) const { return Interpolate(x); }

private:
    template <typename T> static CNumVector<double> Copy(size_t n, const T *p, bool fReverse) {
        CNumVector<double> v(n);
        for (size_t i = 0; i < n; ++i)
            v[i] = static_cast<double>(p[fReverse ? n - 1 - i : i]);
        return v;
    }
};

namespace NNumInterpolate {
// Akima values at each element of adWhere over the first min(|adX|, |adY|) points.
std::vector<double> InterpolateAkima(const std::vector<double> &adX, const std::vector<double> &adY,
                                     const std::vector<double> &adWhere);
} // namespace NNumInterpolate
