#pragma once
// Conversions between UTF-8 and wide text: the locale-independent converter, and the C
// library's multibyte conversion under the current locale with a UTF-8 fallback.

#include <cstddef>
#include <string>
#include <utility>

namespace NUtf8 {

// Locale-independent UTF-8 <-> UTF-32; invalid input throws std::range_error, including a
// sequence cut off at the end and an encoded surrogate.
std::wstring ToWide(const std::string& csz);
std::string FromWide(const std::wstring& cwsz);

// The text with each ill-formed part (a byte that starts no sequence, or the longest start of a
// sequence that breaks off) replaced by U+FFFD; valid UTF-8 comes back unchanged.
std::string ReplaceInvalid(const std::string& csz);

// Character boundaries, for cutting a text at a byte offset without splitting a character. The
// text is taken apart as ReplaceInvalid does: a well-formed sequence is one character, so is each
// ill-formed part. An offset at or beyond the end gives the end.
size_t BoundaryAtOrBefore(const std::string& csz, size_t uiOffset);
size_t BoundaryAtOrAfter(const std::string& csz, size_t uiOffset);

// The character that starts at byte uiOffset (below the text's size) and its length in bytes: a
// well-formed sequence, or an ill-formed part (taken as U+FFFD), as ReplaceInvalid takes them.
std::pair<char32_t, size_t> CharAt(const std::string& csz, size_t uiOffset);

// The columns a text takes in a fixed-width UTF-8 viewer: one per character, two for the East
// Asian wide and full-width ones (Unicode's East_Asian_Width W and F); an ill-formed part takes
// one, as the U+FFFD shown for it.
size_t DisplayWidth(const std::string& csz);

// mbstowcs / wcstombs under the current C locale. When the locale cannot convert the text
// (a process still in the "C" locale meeting "cm³"), the text is converted as UTF-8, which
// gives what a UTF-8 locale would; bytes that are not UTF-8 either map one to one.
std::wstring ToWideLocale(const std::string& csz);
std::string FromWideLocale(const std::wstring& cwsz);

} // namespace NUtf8
