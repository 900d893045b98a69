// Savitzky-Golay coefficients from the least-squares normal equations, and their process-wide cache.

#include "num/numsmoothsg.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

using TMatrix = std::vector<std::vector<double>>;

// Crout LU decomposition in place, with implicit partial pivoting (rows scaled by their largest
// element; among equal scaled pivots the later row wins). A zero pivot becomes 1e-20, so a
// singular matrix still gives numbers. aiPerm receives the row interchanges.
void Decompose(TMatrix &a, std::vector<size_t> &aiPerm) {
    const size_t n = a.size();
    std::vector<double> adScale(n);
    for (size_t i = 0; i < n; ++i) {
        double dBig = 0;
        for (double dValue : a[i])
            dBig = std::max(dBig, std::fabs(dValue));
        adScale[i] = dBig > 0 ? 1 / dBig : 1;
    }
    aiPerm.assign(n, 0);
    for (size_t j = 0; j < n; ++j) {
        for (size_t i = 0; i < j; ++i) {
            double dSum = a[i][j];
            for (size_t k = 0; k < i; ++k)
                dSum -= a[i][k] * a[k][j];
            a[i][j] = dSum;
        }
        double dBig = 0;
        size_t iMax = j;
        for (size_t i = j; i < n; ++i) {
            double dSum = a[i][j];
            for (size_t k = 0; k < j; ++k)
                dSum -= a[i][k] * a[k][j];
            a[i][j] = dSum;
            const double dScaled = adScale[i] * std::fabs(dSum);
            if (dScaled >= dBig) {
                dBig = dScaled;
                iMax = i;
            }
        }
        if (iMax != j) {
            std::swap(a[iMax], a[j]);
            adScale[iMax] = adScale[j];
        }
        aiPerm[j] = iMax;
        if (a[j][j] == 0)
            a[j][j] = 1e-20;
        for (size_t i = j + 1; i < n; ++i)
            a[i][j] /= a[j][j];
    }
}

// Solves a·x = b with the decomposition above; b becomes x. Forward substitution skips the
// leading zeros of b.
void Solve(const TMatrix &a, const std::vector<size_t> &aiPerm, std::vector<double> &b) {
    const size_t n = a.size();
    bool fStarted = false;
    size_t iFirst = 0;
    for (size_t i = 0; i < n; ++i) {
        double dSum = b[aiPerm[i]];
        b[aiPerm[i]] = b[i];
        if (fStarted) {
            for (size_t j = iFirst; j < i; ++j)
                dSum -= a[i][j] * b[j];
        } else if (dSum != 0) {
            fStarted = true;
            iFirst = i;
        }
        b[i] = dSum;
    }
    for (size_t i = n; i-- > 0;) {
        double dSum = b[i];
        for (size_t j = i + 1; j < n; ++j)
            dSum -= a[i][j] * b[j];
        b[i] = dSum / a[i][i];
    }
}

// The coefficients of offsets -nl .. nr for the derivative of order d of a polynomial of order m
// fitted by least squares, without the factorial of d.
std::unique_ptr<double[]> Compute(size_t nl, size_t nr, size_t m, size_t d) {
    const double dLeft = -double(nl), dRight = double(nr);
    // Σ_k k^p for p = 0 .. 2m, with 0^0 = 1.
    std::vector<double> adPowerSum(2 * m + 1, 0.0);
    for (double k = dLeft; k <= dRight; ++k) {
        double dPower = 1;
        for (double &rSum : adPowerSum) {
            rSum += dPower;
            dPower *= k;
        }
    }
    TMatrix a(m + 1, std::vector<double>(m + 1));
    for (size_t i = 0; i <= m; ++i)
        for (size_t j = 0; j <= m; ++j)
            a[i][j] = adPowerSum[i + j];
    std::vector<size_t> aiPerm;
    Decompose(a, aiPerm);
    std::vector<double> b(m + 1, 0.0);
    if (d <= m)
        b[d] = 1;
    Solve(a, aiPerm, b);

    std::unique_ptr<double[]> pdCoef(new double[nl + nr + 1]);
    for (size_t i = 0; i < nl + nr + 1; ++i) {
        const double k = double(i) - double(nl);
        double dSum = b[0];
        double dPower = 1;
        for (size_t j = 1; j <= m; ++j) {
            dPower *= k;
            dSum += b[j] * dPower;
        }
        pdCoef[i] = dSum;
    }
    return pdCoef;
}

// Coefficient arrays of one order, by window length nl + nr and then by nl.
struct SSmoothCache {
    std::vector<std::vector<std::unique_ptr<double[]>>> aapdData;
};

// One per derivative order, indexed by the polynomial order.
struct SCacheSet {
    std::vector<SSmoothCache> asCache;
};

// Never destroyed: coefficients handed out stay valid until the process ends, also for filters
// that are themselves static.
SCacheSet *CacheSets() {
    static SCacheSet *const s_aCacheSet = new SCacheSet[3];
    return s_aCacheSet;
}

// Grows a cache level so that index i exists: to at least uiMinimum and at least double its length.
template <typename T> void GrowFor(std::vector<T> &rv, size_t i, size_t uiMinimum) {
    if (i >= rv.size())
        rv.resize(std::max({i + 1, uiMinimum, 2 * rv.size()}));
}

} // namespace

const double *CNumSmoothSG::FindSmooth(size_t nl, size_t nr, size_t m, size_t deriv) {
    if (deriv > 2)
        return nullptr;
    SCacheSet &rSet = CacheSets()[deriv];
    GrowFor(rSet.asCache, m, 12);
    auto &raapdByLength = rSet.asCache[m].aapdData;
    GrowFor(raapdByLength, nl + nr, 100);
    auto &rapdByNL = raapdByLength[nl + nr];
    if (rapdByNL.empty())
        rapdByNL.resize(nl + nr + 1);
    std::unique_ptr<double[]> &rpdCoef = rapdByNL[nl];
    if (!rpdCoef)
        rpdCoef = Compute(nl, nr, m, deriv);
    return rpdCoef.get();
}
