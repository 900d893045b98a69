#pragma once
// Inner products of cubic B-splines: G_n(i, j), the integral over [0, 1] of B_i(t) B_j(t) dt for
// the n + 3 B-splines B_0 .. B_(n+2) on the clamped knot vector 0, 0, 0, 0, 1/n, ..., (n-1)/n,
// 1, 1, 1, 1. The values are exact fractions from a generated table for n = 4 .. 26; each is
// symmetric, zero for i and j more than 3 apart, and the entries of one n add up to 1.

// 0 for n outside 4 .. 26 or an index above n + 2.
double GetBSplineInnerProduct(unsigned n, unsigned i, unsigned j);
