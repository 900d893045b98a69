/*
 * Factors the matrix held in m_U in place and solves least squares with the factors. Decompose
 * runs its stages in a fixed order: Bidiagonalise leaves its reflection vectors inside U,
 * AccumulateRight and then AccumulateLeft turn them into V and U, and Diagonalise rotates both
 * while it drives the superdiagonal to zero. W and the local rv carry the bidiagonal form from
 * stage to stage. InitExec has to size W and V first, as the stages write by unchecked index.
 * ZeroBelowRelative and BackSub call Run before they touch the factors.
 */
#include "num/numsvd.h"

#include <algorithm>
#include <cmath>

// Golub-Reinsch: Householder reduction to bidiagonal form, accumulation of the transformations,
// then implicit-shift QR on the bidiagonal form. Works in place on U; rv holds the superdiagonal.
namespace {

using CMatrix = CNumMatrix<double>;
using CVector = CNumVector<double>;

const int ciMaxSweeps = 30;

// sqrt(a² + b²) without overflow or destructive underflow.
double Hypot(double a, double b) {
    double dAbsA = std::fabs(a), dAbsB = std::fabs(b);
    if (dAbsA > dAbsB) {
        // Only the ratio, at most 1, is squared: for 3e200 and 4e200 the result is 4e200 * sqrt(1
        // + 0.75²) = 5e200, where the plain squares would overflow.
        double dRatio = dAbsB / dAbsA;
        return dAbsA * std::sqrt(1.0 + dRatio * dRatio);
    }
    // Here b is the larger, so a zero means both are zero and the ratio would be 0/0.
    if (dAbsB == 0.0)
        return 0.0;
    double dRatio = dAbsA / dAbsB;
    return dAbsB * std::sqrt(1.0 + dRatio * dRatio);
}

// A value is negligible when adding it to the matrix norm changes nothing.
bool Negligible(double d, double dNorm) { return std::fabs(d) + dNorm == dNorm; }

// Householder sign rule: -sqrt(s) when f >= 0, +sqrt(s) otherwise.
double HouseholderG(double f, double s) { return f >= 0.0 ? -std::sqrt(s) : std::sqrt(s); }

// Applies the rotation (c, s) to columns iCol1 and iCol2 of the first iRows rows of M.
void RotateColumns(CMatrix &M, int iRows, int iCol1, int iCol2, double c, double s) {
    for (int j = 0; j < iRows; ++j) {
        double y = M[j][iCol1], z = M[j][iCol2];
        M[j][iCol1] = y * c + z * s;
        M[j][iCol2] = z * c - y * s;
    }
}

// Reduces A to bidiagonal form (diagonal in W, superdiagonal in rv); returns the norm estimate.
double Bidiagonalise(CMatrix &A, CVector &W, CVector &rv, int m, int n) {
    double g = 0.0, scale = 0.0, anorm = 0.0;
    for (int i = 0; i < n; ++i) {
        int l = i + 1;
        // The row step of the previous pass left this entry in scale and g; both start at 0, which
        // makes rv[0] zero.
        rv[i] = scale * g;
        g = scale = 0.0;
        if (i < m) {
            for (int k = i; k < m; ++k)
                scale += std::fabs(A[k][i]);
            // Dividing by the sum of absolute values keeps the squares in range; an all-zero
            // column is skipped and leaves W[i] at 0. A column (3, 4) has scale 7, s = 25/49 and g
            // = -5/7, so W[i] becomes -5.
            if (scale != 0.0) {
                double s = 0.0;
                for (int k = i; k < m; ++k) {
                    A[k][i] /= scale;
                    s += A[k][i] * A[k][i];
                }
                double f = A[i][i];
                g = HouseholderG(f, s);
                // Equals g * (f - g) and lies below zero, since f * g is never positive and s is
                // above 0, so it can be divided by.
                double h = f * g - s;
                A[i][i] = f - g;
                for (int j = l; j < n; ++j) {
                    double sum = 0.0;
                    for (int k = i; k < m; ++k)
                        sum += A[k][i] * A[k][j];
                    double fj = sum / h;
                    for (int k = i; k < m; ++k)
                        A[k][j] += fj * A[k][i];
                }
                for (int k = i; k < m; ++k)
                    A[k][i] *= scale;
            }
        }
        W[i] = scale * g;
        g = scale = 0.0;
        if (i < m && i != n - 1) {
            for (int k = l; k < n; ++k)
                scale += std::fabs(A[i][k]);
            if (scale != 0.0) {
                double s = 0.0;
                for (int k = l; k < n; ++k) {
                    A[i][k] /= scale;
                    s += A[i][k] * A[i][k];
                }
                double f = A[i][l];
                g = HouseholderG(f, s);
                double h = f * g - s;
                A[i][l] = f - g;
                // Beyond index i, rv is only scratch space here; each entry gets its final value
                // when its own pass starts.
                for (int k = l; k < n; ++k)
                    rv[k] = A[i][k] / h;
                for (int j = l; j < m; ++j) {
                    double sum = 0.0;
                    for (int k = l; k < n; ++k)
                        sum += A[j][k] * A[i][k];
                    for (int k = l; k < n; ++k)
                        A[j][k] += sum * rv[k];
                }
                for (int k = l; k < n; ++k)
                    A[i][k] *= scale;
            }
        }
        // rv[i] stands above W[i] in the bidiagonal form, so this is the largest absolute column
        // sum, against which Negligible measures.
        anorm = std::max(anorm, std::fabs(W[i]) + std::fabs(rv[i]));
    }
    return anorm;
}

// Builds V from the row transformations left in A.
void AccumulateRight(const CMatrix &A, CMatrix &V, const CVector &rv, int n) {
    // Going from the last reflection back, each one only has to update the block of V already
    // built from row and column l on.
    for (int i = n - 1; i >= 0; --i) {
        int l = i + 1;
        if (i < n - 1) {
            double g = rv[l];
            if (g != 0.0) {
                // Dividing by A[i][l] and then by g applies the reflection's factor without
                // forming their product, which could underflow.
                for (int j = l; j < n; ++j)
                    V[j][i] = (A[i][j] / A[i][l]) / g;
                for (int j = l; j < n; ++j) {
                    double s = 0.0;
                    for (int k = l; k < n; ++k)
                        s += A[i][k] * V[k][j];
                    for (int k = l; k < n; ++k)
                        V[k][j] += s * V[k][i];
                }
            }
            for (int j = l; j < n; ++j)
                V[i][j] = V[j][i] = 0.0;
        }
        V[i][i] = 1.0;
    }
}

// Turns A into U from the column transformations it holds.
void AccumulateLeft(CMatrix &A, const CVector &W, int m, int n) {
    for (int i = std::min(m, n) - 1; i >= 0; --i) {
        int l = i + 1;
        // These entries still held the row reflections, so AccumulateRight must have run before
        // they are cleared.
        for (int j = l; j < n; ++j)
            A[i][j] = 0.0;
        if (W[i] != 0.0) {
            double dInv = 1.0 / W[i];
            for (int j = l; j < n; ++j) {
                double s = 0.0;
                for (int k = l; k < m; ++k)
                    s += A[k][i] * A[k][j];
                double f = (s / A[i][i]) * dInv;
                for (int k = i; k < m; ++k)
                    A[k][j] += f * A[k][i];
            }
            for (int k = i; k < m; ++k)
                A[k][i] *= dInv;
        } else {
            // Without a reflection the column becomes a unit vector, through the 1 added to the
            // diagonal below.
            for (int k = i; k < m; ++k)
                A[k][i] = 0.0;
        }
        A[i][i] += 1.0;
    }
}

// Zeroes rv[l] when W[l-1] is negligible, by rotations applied to the columns of U.
void CancelSuperdiagonal(CMatrix &U, CVector &W, CVector &rv, int m, int l, int k, double anorm) {
    // These start values move the whole of rv[l] into f and zero it. Each rotation then pushes the
    // unwanted entry one column to the right, until it is negligible or has passed k. The
    // rotations combine rows of the bidiagonal form, so V is not involved.
    double c = 0.0, s = 1.0;
    for (int i = l; i <= k; ++i) {
        double f = s * rv[i];
        rv[i] = c * rv[i];
        if (Negligible(f, anorm))
            break;
        double g = W[i];
        double h = Hypot(f, g);
        W[i] = h;
        h = 1.0 / h;
        c = g * h;
        s = -f * h;
        RotateColumns(U, m, l - 1, i, c, s);
    }
}

// One implicit-shift QR sweep over the block l .. k.
void QRSweep(CMatrix &U, CVector &W, CMatrix &V, CVector &rv, int m, int n, int l, int k) {
    double x = W[l], y = W[k - 1], z = W[k];
    double g = rv[k - 1], h = rv[k];
    // The shift comes from the last two rows of the block. The divisors rv[k], W[k-1] and W[l]
    // were found not negligible by the scan in Diagonalise, which holds only for l < k.
    double f = ((y - z) * (y + z) + (g - h) * (g + h)) / (2.0 * h * y);
    g = Hypot(f, 1.0);
    // Giving the root the sign of f adds two numbers of like sign, so the divisor is at least 1 in
    // size.
    f = ((x - z) * (x + z) + h * ((y / (f + (f >= 0.0 ? std::fabs(g) : -std::fabs(g)))) - h)) / x;
    double c = 1.0, s = 1.0;
    for (int j = l; j < k; ++j) {
        int i = j + 1;
        g = rv[i];
        y = W[i];
        h = s * g;
        g = c * g;
        z = Hypot(f, h);
        rv[j] = z;
        c = f / z;
        s = h / z;
        f = x * c + g * s;
        g = g * c - x * s;
        h = y * s;
        y *= c;
        RotateColumns(V, n, j, i, c, s);
        z = Hypot(f, h);
        W[j] = z;
        // When f and h are both 0 any rotation fits, and the c and s from above are kept.
        if (z != 0.0) {
            z = 1.0 / z;
            c = f * z;
            s = h * z;
        }
        f = c * g + s * y;
        x = c * y - s * g;
        RotateColumns(U, m, j, i, c, s);
    }
    // The first pass stored a length in rv[l] that is no entry of the matrix. Clearing it keeps
    // the block separate and rv[0] at zero.
    rv[l] = 0.0;
    rv[k] = f;
    W[k] = x;
}

// Diagonalises the bidiagonal form. A value whose sweeps do not converge stays as it is.
void Diagonalise(CMatrix &U, CVector &W, CMatrix &V, CVector &rv, int m, int n, double anorm) {
    for (int k = n - 1; k >= 0; --k) {
        for (int iSweep = 0; iSweep < ciMaxSweeps; ++iSweep) {
            // rv[0] is always 0, so the scan stops at l = 0 at the latest.
            int l = k;
            bool fCancel = false;
            for (; l > 0; --l) {
                // A negligible rv[l] already separates the block l .. k from the rest; a
                // negligible W[l-1] does so once rv[l] has been cancelled.
                if (Negligible(rv[l], anorm))
                    break;
                if (Negligible(W[l - 1], anorm)) {
                    fCancel = true;
                    break;
                }
            }
            if (fCancel)
                CancelSuperdiagonal(U, W, rv, m, l, k, anorm);
            if (l == k) {
                // Negating the value together with its column of V leaves the product U · diag(W)
                // · Vᵀ unchanged.
                if (W[k] < 0.0) {
                    W[k] = -W[k];
                    for (int j = 0; j < n; ++j)
                        V[j][k] = -V[j][k];
                }
                break;
            }
            QRSweep(U, W, V, rv, m, n, l, k);
        }
    }
}

} // namespace

void CNumSVD::InitExec() {
    size_t n = m_U.Columns();
    m_W.SetDim(n);
    m_V.SetDim(n, n);
}

bool CNumSVD::NextStep() {
    Decompose();
    return false;
}

void CNumSVD::Decompose() {
    int m = static_cast<int>(m_U.Rows());
    int n = static_cast<int>(m_U.Columns());
    if (n == 0)
        return;
    CVector rv(n);
    double anorm = Bidiagonalise(m_U, m_W, rv, m, n);
    AccumulateRight(m_U, m_V, rv, n);
    AccumulateLeft(m_U, m_W, m, n);
    Diagonalise(m_U, m_W, m_V, rv, m, n, anorm);
}

void CNumSVD::ZeroBelowRelative(double dEps) {
    Run();
    if (m_W.Dim() < 2)
        return;
    // With W = (2, 8, 0.001) and dEps = 0.01 the limit is 0.02 and W becomes (2, 8, 0).
    double dLimit = dEps * m_W[0];
    for (size_t i = 1; i < m_W.Dim(); ++i)
        if (m_W[i] < dLimit)
            m_W[i] = 0.0;
}

void CNumSVD::BackSub(const CNumVector<double> &b, CNumVector<double> &x) {
    Run();
    size_t m = m_U.Rows(), n = m_U.Columns();
    if (b.Dim() < m) {
        x.SetDim(0);
        return;
    }
    CVector t(n);
    for (size_t j = 0; j < n; ++j) {
        t[j] = 0.0;
        if (m_W[j] != 0.0) {
            double s = 0.0;
            for (size_t i = 0; i < m; ++i)
                s += m_U[i][j] * b[i];
            t[j] = s / m_W[j];
        }
    }
    // b is no longer needed from here on, so x may be the same vector as b.
    x.SetDim(n);
    for (size_t j = 0; j < n; ++j) {
        double s = 0.0;
        for (size_t k = 0; k < n; ++k)
            s += m_V[j][k] * t[k];
        x[j] = s;
    }
}
