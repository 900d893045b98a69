#pragma once
// Texts written into a generated python3 program (titles, labels, file names) go in only as
// string literals made here, so that no text can end its literal and change the program.

#include <string>

namespace NPython {

// csz as a single-quoted python3 string literal. Backslash, quote, line feed and carriage return
// are escaped as \\, \', \n and \r; other control characters (below 0x20, and 0x7F) and bytes
// that are not part of valid UTF-8 as \xNN; valid UTF-8 passes unchanged. A text without such
// characters comes out as it is between two quotes.
std::string StringLiteral(const std::string &csz);

} // namespace NPython
