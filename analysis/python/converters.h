#pragma once
// The conversions between Python values and the fixed texts, fixed arrays, vectors and pairs of
// the records. Each is registered once in the process and then serves every attribute, argument
// and result of its type, in this module and in any other of the same binding library.

namespace NI4720 {

// Before the records of the instrument-control interface: 32-bit floats, bools (None refused),
// the text fields of 32, 192, 64 and 12 bytes, the valve states and the three inserts.
void RegisterAnalysisConversions();
// Before the records of the calculation interface: pairs and vectors.
void RegisterCalculationConversions();

} // namespace NI4720
