#pragma once
// HTTP to the local web application, through the curl program run as a child process.

#include <cstddef>
#include <string>

namespace NRestAPI {

// Posts uiLen bytes of JSON (nothing when 0) to url; true when curl exited with status 0 and
// took the whole body.
bool RestAPICall(const char* url, const void* pData, size_t uiLen);

// The longest body RestAPIJson takes.
constexpr size_t cuiMaxBody = 16u << 20;

// The body a plain request to url returns; empty when curl did not exit with status 0, or when
// the body is longer than cuiMaxBody (curl is then ended).
std::string RestAPIJson(const char* url);

} // namespace NRestAPI
