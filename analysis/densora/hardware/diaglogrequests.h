#pragma once
// The requests of the diagnostic logger process: where to write, and what.

#include "linux/requestprotocol.h"

#include <string>

namespace NDiagLogRequest {

using TSetLogPath = TRequestDecl<0, std::string>; // full path of the log file from now on
using TLogToFile = TRequestDecl<1, std::string>;  // whole lines, each ending in a line feed

} // namespace NDiagLogRequest
