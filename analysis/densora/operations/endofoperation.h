#pragma once
// CEndOfOperationPosts: how the web application learns that an operation ended, one post per
// operation by its kind (/rest/anldone/, /rest/caldone/, /rest/insmeas_done/, or
// /rest/otheroper_done/ for the others) with the operation's id and its end-state letter. A post
// that is not delivered is kept and tried again until it is, or until the process ends: the web
// application learns how every operation ended, also when it was away at the time.

#include "base/timetimer.h"
#include "records/operenums.h"

#include <cstdint>
#include <deque>
#include <string>

namespace NOperation {

class CEndOfOperationPosts {
public:
    // Posts the end of the operation; one that is not delivered is kept. Ends kept from earlier
    // operations go first, so that the web application learns them in order.
    void Post(EOperation eOperation, uint32_t uiOperID, const char *cszState);
    // Tries the kept posts again, oldest first, once a post's time limit has passed since the last
    // try ended; stops at the first that is still not delivered.
    void RetryDue();
    // The time until RetryDue has a post to try; false when nothing is kept. A process at rest
    // sleeps no longer than this.
    bool UntilRetry(CTimeInterval &rWait) const;
    size_t Kept() const { return m_deKept.size(); }

private:
    struct SPost {
        std::string szUrl;
        std::string szBody;
    };
    void TryKept();

    std::deque<SPost> m_deKept;
    CTimeTimer m_sinceTry;
};

} // namespace NOperation
