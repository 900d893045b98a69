#pragma once
// The standard conditions and molar constants of every gas-quantity formula of this library, held
// once so that all of them agree to the bit.

namespace NGas {

// Standard temperature, K: 273.15 as held in single precision, widened.
constexpr double cdStandardTemperature = static_cast<double>(273.15f);
// Standard pressure, mmHg.
constexpr double cdStandardPressure = 760.0;
// Molar volume of an ideal gas at standard conditions, cm³ STP per mole.
constexpr double cdMolarVolume = 22414.0;
// Avogadro's number, per mole.
constexpr double cdAvogadro = 6.02214129e23;

static_assert(cdStandardTemperature == 273.1499938964844, "273.15 in single precision, widened");

} // namespace NGas
