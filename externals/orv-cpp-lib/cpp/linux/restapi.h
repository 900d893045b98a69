#pragma once
// HTTP to the local web application, through the curl program run as a child process.
//
// Every post has time limits (PostLimits): to make the connection, and for the whole post with
// its attempts, so that a web application that accepts connections but never answers delays the
// caller but never holds it. A post that is finally not delivered is written to syslog with its
// URL. After such a post the web application at that address counts as unreachable for one total
// limit: posts to it in that time are not tried (each gets its syslog line), so that a caller
// making many posts is delayed once, not once per post.

#include "base/timeinterval.h"

#include <cstddef>
#include <string>

namespace NRestAPI {

struct SPostLimits {
    CTimeInterval connect = CTimeInterval::Sec(3u); // to make the connection, each attempt
    CTimeInterval total = CTimeInterval::Sec(30u);  // one post, all its attempts together
    CTimeInterval pause = CTimeInterval::Sec(1u);   // between two attempts
    int iAttempts = 3;
};
// The limits of this process (and of the children it forks afterwards): the defaults above unless
// SetPostLimits gave others.
const SPostLimits &PostLimits();
void SetPostLimits(const SPostLimits &cLimits);

// What a post does while the web application counts as unreachable.
enum class EUnreachable {
    ceSkip, // not tried
    ceTry   // tried as always: a post whose loss would leave the caller waiting (a question)
};

// Posts uiLen bytes of JSON (nothing when 0) to url, attempt after attempt within the limits;
// true once curl exited with status 0 having taken the whole body.
bool RestAPICall(const char *url, const void *pData, size_t uiLen, EUnreachable e = EUnreachable::ceSkip);

// One attempt of such a post within the limits, whatever happened before; nothing is written to
// syslog. For callers that retry on their own terms.
bool RestAPIAttempt(const char *url, const void *pData, size_t uiLen);

// The longest body RestAPIJson takes.
constexpr size_t cuiMaxBody = 16u << 20;

// The body a plain request to url returns; empty when curl did not exit with status 0, or when
// the body is longer than cuiMaxBody (curl is then ended).
std::string RestAPIJson(const char *url);

} // namespace NRestAPI
