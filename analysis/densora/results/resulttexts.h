#pragma once
// Small texts of the result pages.

#include "base/cstr.h"
#include "base/timeinterval.h"
#include "records/operenums.h"

// The translated name of an analysis technique; empty for a value that names none.
CStr TechniqueName(NOperation::EAnalysisType eType);
// Elapsed time as "mm:ss": whole minutes (not capped, so 100 minutes show as 100) and whole
// seconds.
CStr ToMinSec(const CTimeInterval &cTime);
