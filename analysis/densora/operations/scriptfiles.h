#pragma once
// The files of a script operation: which requested script may run, and the text its error output
// gives the web application.

#include <cstddef>
#include <string>

namespace NOperation {

enum class EScriptPath {
    ceAllowed, // a regular file inside the scripts folder
    ceMissing, // nothing at the path
    ceRefused  // anything else
};

// A script path comes from any local sender: it must be absolute, hold no NUL byte and no ".."
// component, and its canonical path (symlinks resolved) must name a regular file inside the
// canonical cszFolder. rszCanonical is that path when the script is allowed.
EScriptPath CheckScriptPath(const std::string &cszPath, const std::string &cszFolder,
                            std::string &rszCanonical);

// The most of a script's error output that is posted, in bytes as the script wrote them.
constexpr size_t cuiMaxScriptErrorBytes = 64u << 10;

// The whole content of the file fd, or its last cuiMaxScriptErrorBytes bytes from the first
// character boundary on; bytes that are not UTF-8 become U+FFFD. Read by offset, whatever the
// descriptor's own offset; a failed read throws std::system_error.
std::string ReadScriptErrorText(int fd);

} // namespace NOperation
