#pragma once
// The linear algebra of the DFT pore-size calculation (dftcalc.h): class widths on a log scale,
// the least-squares system of the NNLS solution with its second-difference smoothing rows, the
// solver settings both solutions share, and the roughness of a distribution. Internal to
// libsorption; the tests and the benchmark use it to see the system the calculation solves.

#include "num/nummatrix.h"
#include "num/numvector.h"
#include "sorption/dftmodel.h"

#include <vector>

namespace NDFTSystem {

// The width in decades of class i of the ascending list w: log10(w[1]/w[0]) for the first,
// log10(w[i]/w[i-1]) for the last, log10(w[i+1]/w[i-1]) / 2 otherwise, a non-positive ratio
// counting as 1e-9 decades before the halving. 1 past the end or for fewer than two classes.
double ClassLogWidth(const double *pdW, size_t uiCount, size_t i);
template <typename TVector> double ClassLogWidth(const TVector &w, size_t i) {
    return ClassLogWidth(w.size() > 0 ? &w[0] : nullptr, w.size(), i);
}

// The mean class step in decades over w[0] .. w[K-2]; 1 for K <= 2.
double MeanLogSpacing(const std::vector<double> &w);

// Weights of the spacing-aware second difference around class i (1 <= i <= K-2) of w, with g
// the mean log spacing: the difference reads x[i-1]/La - 2 x[i]/Lb + x[i+1]/Lc. fZero when one
// of them is 0, and the plain difference stands in.
struct SSpacing {
    double La = 0, Lb = 0, Lc = 0;
    bool fZero = false;
};
SSpacing Spacing(const std::vector<double> &w, double g, size_t i);

// A x = b: one data row per used pressure (the kernel over the used classes, b the measured
// quantity there), and with dReg != 0 one smoothing row per inner used class (b = 0).
struct SSystem {
    CNumMatrix<double> A;
    CNumVector<double> b;
    std::vector<double> vdWidths; // the used class values, one per column
    bool fZeroWidth = false;      // a spacing-aware row fell back to the plain one
};
SSystem BuildSystem(const CDFTModelBase &rModel, double dReg, bool fSpacingAware);

// The solver's tolerance, which is also its rank tolerance.
constexpr double cdTolerance = 1e-7;
// The largest smoothing weight: above it the measured rows fall below the rank tolerance beside
// the smoothing rows, and the solution fits nothing.
constexpr double cdLargestReg = 1 / cdTolerance;

// The non-negative least-squares solution of A x = b as the calculation runs it: cdTolerance,
// every variable free at the start, at most 100 iterations, gradient cutoff 1e-5 times the
// largest positive entry of b. The last iterate is the result.
CNumVector<double> Solve(const CNumMatrix<double> &A, const CNumVector<double> &b);

// RMS of the second differences of x: sqrt(sum / (K-2)); 0 for K <= 2.
double PlainRoughness(const CNumVector<double> &x);
// The same with the spacing-aware differences over the classes w (0 when the lengths differ).
double SpacingRoughness(const CNumVector<double> &w, const CNumVector<double> &x);

} // namespace NDFTSystem
