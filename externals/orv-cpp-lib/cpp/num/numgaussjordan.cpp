/*
 * Inverts a matrix in its own storage while solving for the right-hand sides, taking the largest
 * element still open as the next pivot. Row swaps bring each pivot onto the diagonal; they are
 * recorded, because the inverse needs matching column swaps at the end.
 */
#include "num/numgaussjordan.h"

#include "base/orvdebug.h"

#include <cmath>
#include <utility>
#include <vector>

int CNumGaussJordan::gaussj(CNumMatrix<double> &a, int n, CNumMatrix<double> &b, int m) {
    if (n <= 0)
        return ceOk;
    const size_t cn = static_cast<size_t>(n);
    const size_t cm = m > 0 ? static_cast<size_t>(m) : 0;
    if (a.Rows() < cn || a.Columns() < cn || (cm > 0 && (b.Rows() < cn || b.Columns() < cm))) {
        OrvAssertFailed(10, __FILE__, __LINE__);
        return ceSingularPivot;
    }
    std::vector<size_t> vIndxC(cn), vIndxR(cn);
    // Times each column has been the pivot: 0 is open, 1 done, and 2 marks a singular matrix.
    std::vector<int> vIPiv(cn, 0);
    // Kept across eliminations: a search that finds nothing (only NaNs left) reuses the last
    // pivot, whose column then comes up a second time.
    size_t iRow = 0, iCol = 0;
    for (size_t i = 0; i < cn; ++i) {
        double dBig = 0.0;
        for (size_t j = 0; j < cn; ++j) {
            if (vIPiv[j] == 1)
                continue;
            for (size_t k = 0; k < cn; ++k) {
                if (vIPiv[k] == 0) {
                    // With >= even a zero can be chosen, so an all-zero remainder reaches the
                    // pivot test below and fails there.
                    if (std::fabs(a(j, k)) >= dBig) {
                        dBig = std::fabs(a(j, k));
                        iRow = j;
                        iCol = k;
                    }
                } else if (vIPiv[k] > 1) {
                    return ceSingularColumn;
                }
            }
        }
        ++vIPiv[iCol];
        if (iRow != iCol) {
            for (size_t l = 0; l < cn; ++l)
                std::swap(a(iRow, l), a(iCol, l));
            for (size_t l = 0; l < cm; ++l)
                std::swap(b(iRow, l), b(iCol, l));
        }
        vIndxR[i] = iRow;
        vIndxC[i] = iCol;
        if (a(iCol, iCol) == 0.0)
            return ceSingularPivot;
        const double cdPivInv = 1.0 / a(iCol, iCol);
        // The 1 stands for the identity column, so scaling leaves the inverse in place: a = 4, b =
        // 8 become 0.25 and 2.
        a(iCol, iCol) = 1.0;
        for (size_t l = 0; l < cn; ++l)
            a(iCol, l) *= cdPivInv;
        for (size_t l = 0; l < cm; ++l)
            b(iCol, l) *= cdPivInv;
        for (size_t ll = 0; ll < cn; ++ll) {
            if (ll == iCol)
                continue;
            const double cdDum = a(ll, iCol);
            a(ll, iCol) = 0.0;
            for (size_t l = 0; l < cn; ++l)
                a(ll, l) -= a(iCol, l) * cdDum;
            for (size_t l = 0; l < cm; ++l)
                b(ll, l) -= b(iCol, l) * cdDum;
        }
    }
    // Swapped rows of a mean swapped columns of its inverse, undone last swap first.
    for (size_t l = cn; l-- > 0;) {
        if (vIndxR[l] != vIndxC[l])
            for (size_t k = 0; k < cn; ++k)
                std::swap(a(k, vIndxR[l]), a(k, vIndxC[l]));
    }
    return ceOk;
}
