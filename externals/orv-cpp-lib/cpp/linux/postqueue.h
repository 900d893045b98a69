#pragma once
// CPostQueue: posts made while the process goes on. Each post is made by curl as RestAPICall
// makes it (linux/restapi.h: the same limits, the same rule for an address that did not take the
// last post, the same syslog line for a post that is not delivered), but nothing waits for it:
// the posts go one at a time and in the order they were added, the end of each attempt is seen
// in the process's event wait (or at the next Advance), and the pause before the next attempt is
// over at the first Advance after it.
//
// A stop ends the post under way (curl is killed and reaped) and drops the waiting ones, each
// with a syslog line that holds the text it would have told.
//
// The queue registers a handler with the event wait it is given: it must live as long as that
// wait is waited on, and stay where it is.

#include "base/timetimer.h"
#include "linux/postattemptwatch.h"

#include <cstddef>
#include <deque>
#include <string>

class CEventWait;

class CPostQueue {
public:
    // More posts than this waiting: a further one is not added (its syslog line says so).
    static constexpr size_t cuiMaxWaiting = 1000;

    explicit CPostQueue(CEventWait &rEventWait);
    CPostQueue(const CPostQueue &) = delete;
    CPostQueue &operator=(const CPostQueue &) = delete;

    // Adds a post of szBody to szUrl; szText is what it tells, for syslog should it be dropped at
    // a stop. It starts at once when no other post is under way.
    void Add(std::string szUrl, std::string szBody, std::string szText);
    // Starts what is due: the next attempt once its pause is over. On each pass of the loop.
    void Advance();
    // Ends the post under way and drops the waiting ones, each with its syslog line.
    void Stop();
    // No post under way or waiting.
    bool IsEmpty() const { return m_dqPosts.empty(); }

private:
    struct SPost {
        std::string szUrl;
        std::string szBody;
        std::string szText;
    };

    // Starts the first post that is to be tried, dropping those that are not.
    void StartNext();
    // One attempt of the first post.
    void Attempt();
    void AttemptEnded(int iStatus);
    // The first post is done with: the next one starts.
    void Done();

    std::deque<SPost> m_dqPosts; // the first is under way or in its pause
    CPostAttemptWatch m_attempt;
    int m_iAttempts = 0;
    bool m_fPausing = false;
    CTimeTimer m_sinceFirstAttempt;
    CTimeTimer m_sinceAttemptEnded;
};
