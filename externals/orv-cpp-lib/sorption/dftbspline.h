#pragma once
// The B-spline solution of the DFT pore-size calculation (dftcalc.h): the distribution over the
// logarithm of the class value is a non-negative combination of cubic B-splines on n equal knot
// intervals. Each kernel row is fitted by a spline over the same knots, so that the model
// quantity at a pressure is a bilinear form in the two coefficient vectors, weighted by the
// B-spline inner products. Internal to libsorption.

#include "num/nummatrix.h"
#include "num/numvector.h"
#include "sorption/dftmodel.h"

#include <functional>
#include <vector>

namespace NDFTBSpline {

// The used classes, which for this solution form one run from class 0, and their log10 values
// (1e-9 for a class that is not positive).
struct SGrid {
    std::vector<double> vdLog;
    std::vector<double> vdClasses;
};
SGrid Grid(const CDFTModelBase &rModel);

// The design matrix for n knot intervals, one row per used pressure: row entry j is
// span x sum over i of c[i] G_n(i, j), c the spline coefficients of the kernel row over the
// grid. False, and rA unchanged, when any row cannot be fitted with n + 3 coefficients.
bool DesignMatrix(const CDFTModelBase &rModel, const SGrid &rGrid, unsigned n, CNumMatrix<double> &rA);

// Tries knot counts in a fixed order (26 first, at most seven trials), each next count chosen by
// whether the last one passed; returns the last count that passed, 0 when none did.
unsigned ChooseKnotCount(const std::function<bool(unsigned)> &fnTry);

// The surface-area increment of each grid class: the spline with coefficients a evaluated at the
// class's log value, times the class's width in decades.
std::vector<double> Increments(const SGrid &rGrid, unsigned n, const CNumVector<double> &a);

} // namespace NDFTBSpline
