#pragma once
// Gauss-Jordan elimination with full pivoting, for the Levenberg-Marquardt fits.

#include "num/nummatrix.h"

class CNumGaussJordan {
public:
    enum { ceOk = 0, ceSingularColumn = 1, ceSingularPivot = 2 };

    // Solves a x = b in place for the leading n x n block of a and the first m columns of the
    // leading n rows of b: a becomes the inverse and b the solutions. Returns ceOk, or
    // ceSingularColumn / ceSingularPivot for a singular matrix (a and b are then partly
    // transformed). Matrices smaller than n x n and n x m are refused as singular.
    static int gaussj(CNumMatrix<double> &a, int n, CNumMatrix<double> &b, int m);
};
