#pragma once

namespace NI4720 {

// The calculation half of the module: its conversions, enumerations, calibration records, the
// sample-volume calculator and the gas compressibility, then the string tables.
void AddCalculationInterface();

} // namespace NI4720
