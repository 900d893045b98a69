/*
 * Reduces the saturation conversions of a gas table or a measured curve to plain return values,
 * with 0 standing for no result.
 */
#include "sorption/satconversion.h"

#include "sorption/gascompressibilitytable.h"
#include "sorption/psatvst.h"

double NSatConversion::PoFromT(const CGasCompressibilityBase &crZ, double dT) {
    double dPo = 0;
    // The second lookup runs only when the first one returns false.
    if (crZ.CalcPsatFromTemp(&dPo, dT, false) || crZ.CalcPsatFromTemp(&dPo, dT, true))
        return dPo;
    return 0;
}

double NSatConversion::TFromPo(const CGasCompressibilityBase &crZ, double dPsat) {
    double dT = 0;
    return crZ.CalcTempFromPsat(&dT, dPsat, true) ? dT : 0;
}

double NSatConversion::PoFromT(const CPsatVsT &crPVT, double dT) {
    double dPo = 0;
    // The returned bool can be ignored because the conversion writes dPo even when it returns
    // false.
    crPVT.CalcPsatFromTemp(&dPo, dT);
    return dPo;
}

double NSatConversion::TFromPo(const CPsatVsT &crPVT, double dPsat) {
    double dT = 0;
    crPVT.CalcTempFromPsat(&dT, dPsat);
    return dT;
}
