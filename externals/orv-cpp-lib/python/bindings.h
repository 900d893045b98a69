#pragma once
// The parts of the compiled module orv_cpp.cpp, each registering a group of base-library types.

namespace NOrvCppPython {

// TFormattedNumeric over double and unsigned short, the bases of the calculation libraries'
// data items, and the process-wide formatting locale.
void BindFormattedValues();
// CStr (to and from str), CTimeDate, CTimeInterval.
void BindTextAndTime();
// CReportModel, and the time limit of graph rendering (CRunPython).
void BindReportModel();

} // namespace NOrvCppPython
