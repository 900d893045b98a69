#pragma once
// SHA-256 of a byte string, for tests that compare a large table with one digest computed
// outside (hashlib.sha256(...).hexdigest()).

#include <string>

namespace NTest {

// Lower-case hex, 64 characters.
std::string Sha256Hex(const std::string &cszBytes);

} // namespace NTest
