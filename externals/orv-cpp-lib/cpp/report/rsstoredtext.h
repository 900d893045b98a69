#pragma once
// Texts inside the records of a report archive. The base text reader reads nothing from bytes
// that begin no stored text and leaves the archive valid, so a record would take its next fields
// from the wrong bytes, and a count of texts could run on without consuming the stream.

#include <cstdint>

class CDataArchive;
class CStr;

namespace NReport {
// The fewest bytes of a stored text (tag, version and size), which bounds a count of texts.
constexpr uint64_t cuiMinStoredText = 7;

// One text by the archive's direction; on reading, bytes that do not begin a stored text mark the
// archive bad and leave the text as it was.
void SerializeStoredText(CDataArchive &rAr, CStr &rszText);
} // namespace NReport
