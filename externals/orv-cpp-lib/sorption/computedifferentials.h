#pragma once
// The smoothed derivative of a curve sampled over pore size, on a logarithmic size axis: an Akima
// curve over log10 of the sizes, resampled on 200 equal steps, differentiated there by the
// 9-point least-squares formula and interpolated back at the sizes asked for.

#include "num/numvector.h"

namespace NGasAds {

// dY/dX, or dY/dlog10 X with fLogResult, at every size of crvdXEval (rvdDeriv gets its length).
// fXAscending false takes the points from the last to the first and negates the result, so a
// cumulative curve of larger pores given largest size first gives a positive density. Sizes of
// zero or below count as log10 value 1e-9. False, with rvdDeriv untouched, for fewer than two
// points, x and y of different lengths, or first and last sizes whose logarithms are equal or
// not finite (no grid to resample on).
bool ComputeDifferentials(const CNumVector<double> &crvdX, const CNumVector<double> &crvdY,
                          const CNumVector<double> &crvdXEval, CNumVector<double> &rvdDeriv, bool fXAscending,
                          bool fLogResult);

} // namespace NGasAds
