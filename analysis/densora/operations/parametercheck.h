#pragma once
// The parameter records of operation starts and of the idle purge, checked field by field against
// what each field means before anything moves: the records come from any local sender as raw
// bytes, and a value no instrument can reach (a temperature the block cannot hold, a fill
// pressure that is not a number, minus one cycle) would otherwise start an operation that fills
// until overrange, hangs or never ends.
//
// The ranges: temperatures within what the block reaches (hardware/blocktemperature.h); fill
// pressures above 0 and at most the 22 psi the regulator gives above the atmosphere; purges 0 to
// 1000 and cycles 1 to 1000 (a method-D run too); waits of 0 to 1440 min; a fixed interval of 1 to
// 999 s; an equilibration rate above 0 and at most 10 psi/min; a run-precision tolerance above 0
// and at most 100 %; 0 to 3 inserts, each of 0 to 100 cm3 with finite figures; chamber volumes
// finite and not negative, their temperature and expansion finite; enumerations among their
// values. Fields the operation does not use (another method's pressures) are not checked.

#include "records/operparameters.h"

#include <string>

namespace NOperation {

// The first field out of its range, as "<field> is <value>, allowed <range>"; "" when all are in.
std::string ParameterFault(const SAnalysisParameters &c);
std::string ParameterFault(const SVolumeCalibrationParameters &c);
std::string ParameterFault(const SInsertMeasurementParameters &c);
std::string ParameterFault(const SIdlePurgeParameters &c);

} // namespace NOperation
