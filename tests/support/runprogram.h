#pragma once
// Runs a program of the system (the PDF tools poppler-utils and qpdf, say) with an argument list,
// without a shell, and returns what it printed and how it ended.

#include "testsupport.h"

#include <string>
#include <vector>

namespace NTest {

// vszArgv[0] is the program's path (no PATH search); its standard input is /dev/null. After
// iTimeoutMs the program is killed (iSignal SIGKILL). A program that cannot be started ends with
// status 127 and says why on its standard error.
SChildResult RunProgram(const std::vector<std::string> &vszArgv, int iTimeoutMs = 30000);

} // namespace NTest
