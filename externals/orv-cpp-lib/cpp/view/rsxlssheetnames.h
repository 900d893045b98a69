#pragma once
// Worksheet names of an XLSX export: names that xlsxwriter takes, one for each page, distinct
// even when case is ignored.

#include "base/cstr.h"

#include <vector>

namespace NRSSaveAs {

// The name with bytes that are not UTF-8 as U+FFFD, each of \ / * [ ] : ? replaced by "-", and a
// leading or trailing apostrophe by "-".
CStr SheetNameChars(const CStr &szName);

// One worksheet name per page name, in order. Each is made by SheetNameChars, an empty one
// becomes "Sheet" and its 1-based position, and one longer than 26 bytes becomes its first 5
// bytes, "..." and its last 15 bytes (fewer where a character would be cut). Then, for each name
// in turn, every later name equal to it with case ignored gets "(1)", "(2)", ... appended; a
// name still equal to an earlier one after that gets the smallest "(n)" that makes it unique.
std::vector<CStr> WorksheetNames(const std::vector<CStr> &cvszPageNames);

} // namespace NRSSaveAs
