#pragma once
// The saturation-pressure conversions of the P0 sources, one rule each, through a gas property
// table or a measured curve. Used inside the library only.

class CGasCompressibilityBase;
class CPsatVsT;

namespace NSatConversion {

// The table's saturation pressure at dT, else its sublimation pressure, else 0.
double PoFromT(const CGasCompressibilityBase &crZ, double dT);
// The table's temperature at dPsat (through its sublimation curve where that has values), else 0.
double TFromPo(const CGasCompressibilityBase &crZ, double dPsat);
// The curve's value: fitted within its range, its end value outside, 0 when it is empty.
double PoFromT(const CPsatVsT &crPVT, double dT);
double TFromPo(const CPsatVsT &crPVT, double dPsat);

} // namespace NSatConversion
