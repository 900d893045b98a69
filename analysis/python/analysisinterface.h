#pragma once

namespace NI4720 {

// The instrument-control half of the module: its conversions, enumerations, the hardware-state,
// valve-and-wait, status and parameter records, and the functions that send the requests.
void AddAnalysisInterface();

} // namespace NI4720
