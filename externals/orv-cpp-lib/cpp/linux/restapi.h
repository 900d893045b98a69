#pragma once
// HTTP to the local web application, through the curl program run as a child process.
//
// Every post has time limits (PostLimits): to make the connection, and for the whole post with
// its attempts, so that a web application that accepts connections but never answers delays the
// caller but never holds it. A post that is finally not delivered is written to syslog with its
// URL. After such a post the web application at that address counts as unreachable for one total
// limit: posts to it in that time are not tried (each gets its syslog line), so that a caller
// making many posts is delayed once, not once per post.
//
// RestAPICall waits for its post. A process that must not wait posts through CPostQueue
// (linux/postqueue.h), which makes each post attempt by attempt with CPostAttempt and the same
// rules (the functions after it).

#include "base/filedesc.h"
#include "base/timeinterval.h"

#include <cstddef>
#include <string>
#include <sys/types.h>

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

// One attempt of a post, made while the caller goes on: curl runs with the body, and EndID
// becomes readable (end of file) once it has ended. Destroying the attempt kills curl and reaps it.
// The body goes through a pipe at the start: one that fits the pipe (64 KiB) never waits for curl.
class CPostAttempt {
public:
    CPostAttempt() = default;
    ~CPostAttempt() { Kill(); }
    CPostAttempt(const CPostAttempt &) = delete;
    CPostAttempt &operator=(const CPostAttempt &) = delete;

    // Starts curl for url within maxTime (at most the total limit); false when it could not be
    // started.
    bool Start(const char *url, const void *pData, size_t uiLen, CTimeInterval maxTime);
    bool IsUnderWay() const { return m_pid > 0; }
    // -1 when none is under way.
    int EndID() const { return m_fdEnd.Get(); }
    // Waits for curl's end (no wait once EndID is at its end) and reaps it: curl's exit status,
    // -1 when it was killed, -2 when it did not take the whole body.
    int Finish();
    // Kills curl and reaps it; nothing when none is under way or when this process did not start it.
    void Kill();

private:
    pid_t m_pid = -1;
    pid_t m_pidOwner = -1;
    bool m_fWritten = false;
    CFileDesc m_fdEnd;
};

// The rules of RestAPICall for a post made attempt by attempt.
// True, with the post's syslog line written, when a post to url is not tried now: its address did
// not take a post within the last total limit.
bool SkipWhileUnreachable(const char *url, size_t uiLen);
// Whether another attempt follows iAttempts that took elapsed in all: one within the number of
// attempts with time left for it after the pause.
bool MayTryAgain(int iAttempts, CTimeInterval elapsed);
// The post was delivered: its address is reachable.
void PostDelivered(const char *url);
// The post is given up after iAttempts in elapsed, the last ending with iStatus (as Finish gives
// it, -2 also when curl could not be started): its syslog line, and its address counts as
// unreachable from now on.
void PostNotDelivered(const char *url, size_t uiLen, int iAttempts, CTimeInterval elapsed, int iStatus);
// Writes the syslog line of a post to url that is not delivered, saying why.
void LogUndelivered(const char *url, size_t uiLen, const std::string &cszWhy);

// The longest body RestAPIJson takes.
constexpr size_t cuiMaxBody = 16u << 20;

// The body a plain request to url returns; empty when curl did not exit with status 0, or when
// the body is longer than cuiMaxBody (curl is then ended).
std::string RestAPIJson(const char *url);

} // namespace NRestAPI
