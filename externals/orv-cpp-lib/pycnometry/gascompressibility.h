#pragma once
// The compressibility factor Z = p V / (n R T) of the analysis gas, which turns the ideal-gas
// amounts of a gas expansion into real ones.

#include "base/cstr.h"

namespace NPyc {
namespace NP1P2P0 {

// Z of the named gas at dPsia (absolute) and dKelvin, from the virial equation cut after its
// second term: Z = 1 + B(T) p / (R T). Helium, nitrogen and argon are known, by name or formula
// in any case ("Helium", "He", "Nitrogen", "N2", "Argon", "Ar"); every other gas is taken as ideal
// (Z = 1 exactly). Close to 1 for the pressures of a pycnometer (below a few hundred psia) near
// room temperature; not meant below about 100 K.
double GasCompressibilityPsiaKelvin(double dPsia, double dKelvin, const CStr &cszGas);

} // namespace NP1P2P0
} // namespace NPyc
