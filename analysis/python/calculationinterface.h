#pragma once

namespace NI4720 {

// The calculation half of the module: its conversions, enumerations, calibration records, the
// sample-volume calculator and the gas compressibility, the result records and calculators, the
// result and settings functions, then the string tables and the unit selections.
void AddCalculationInterface();

} // namespace NI4720
