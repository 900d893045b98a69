#pragma once
// Gas property tables for the sorption tests: a comparison of two tables, and the nitrogen
// table NN2Fixture, built in memory from closed forms; the
// same table as tests/fixtures/sorption/N2.fpi, which make-n2-fpi.py beside it writes from the
// same formulas. Units: mmHg, K, cm³/mol.
//
// Grid: 15 pressures from 0 to 1000 (0 implied by the file form) by 14 temperatures from 50 to
// 298.15 K, among them 63.151 (triple point), 70, 77.35, 126.19 (critical point) and 298.15.

#include "sorption/gascompressibilitytable.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <string>
#include <vector>

// Success when every stored property of the two tables is equal, to the bit (the file path,
// the read state and the search hints aside); otherwise the first difference.
::testing::AssertionResult SameTable(const CGasCompressibilityTable &a, const CGasCompressibilityTable &b);

namespace NN2Fixture {

constexpr double cdTtrip = 63.151, cdPtrip = 93.9077;
constexpr double cdTboil = 77.355, cdPboil = 760.0;
constexpr double cdTcrit = 126.19, cdPcrit = 25470.59;

// The grids as the table holds them (pressures with the leading 0).
const std::vector<double> &Pressures();
const std::vector<double> &Temperatures();

// The closed forms behind the table; 0 where the table holds no value.
// Saturation: the Clausius-Clapeyron line through the triple and the boiling point, from the
// triple to the critical temperature. It ends at 27,752 mmHg, above the critical pressure: the
// table converts only pressures up to 25,470.59 mmHg.
double Psat(double dT);
// Sublimation: a steeper line through the triple point, at and below it.
double Psub(double dT);
// 1 + B(T) P, with B(T) = (b - a/T) / (R T) negative; 0 where P exceeds the vapour pressure
// below the critical temperature.
double Z(double dP, double dT);
double MolarVolume(double dT);
double SurfaceTension(double dT);

// The table as a gas property object, and as a table (read from that object).
rapidjson::Document Document();
CGasCompressibilityTable Table();

// The committed N2.fpi.
std::string FilePath();

} // namespace NN2Fixture
