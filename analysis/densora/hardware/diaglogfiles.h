#pragma once
// The files of the diagnostic log, as the logger process handles them: the rotating set of
// automatic logs, the names a manual log may have, and appending to a log without following a
// link planted in its place.

#include <string>

namespace NDiagLogFile {

// Automatic logs are numbered from 1 (the current one) to ciAutoLogs (the oldest).
constexpr int ciAutoLogs = 20;

// The automatic log number iN: "diagnostic-log.<iN>.txt" in the automatic log folder.
std::string AutoLogFullPath(int iN);

// True for a name that stays inside the manual log folder: not empty, at most 255 bytes, no
// "/", not "." or "..", no control characters.
bool IsPlainFileName(const std::string &cszName);

// Moves the automatic logs one number up to make room for a new number 1: the oldest is
// deleted, and a missing number leaves its gap to move up with the others. Only regular files
// count: a link or anything else at a number is left where it is.
void RotateAutoLogs();

// Appends the text to the file, made with mode 0644 when missing. A symbolic link is not
// followed, and only a regular file is written. "" when written, else what failed.
std::string AppendToFile(const std::string &cszPath, const std::string &cszText);

} // namespace NDiagLogFile
