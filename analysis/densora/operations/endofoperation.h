#pragma once
// CEndOfOperationPosts: how the web application learns the run data and the end of each operation
// of the operation process, and how the supervising process learns what it may still lack.
//
// The end is one post per operation by its kind (/rest/anldone/, /rest/caldone/,
// /rest/insmeas_done/, or /rest/otheroper_done/ for the others) with the operation's id and its
// end-state letter. The run data of an analysis, calibration or insert measurement comes through
// here as it is measured (CCollectedData). Each post of a run holds the whole run so far, so only
// a run's newest post matters: when it is not delivered it is kept, and a later post of the same
// run replaces it. At the end the kept run data goes first, unchanged, then the end: an end never
// reaches the web application ahead of the run data that it closes. Posts that are not delivered
// are kept, in order, and tried again until they are, or until the process ends; those of earlier
// operations go first. The tries come on their cadence also while a later operation runs: the
// waits of the operation process start them (RetryInWaits), one post a try, and never touch the run
// data that the running operation keeps for its own end. A try is never waited for: curl runs
// while the process goes on, and its end is seen in whichever wait the process is, so that a web
// application that holds its answer holds up no operation. Equilibration curves are not kept.
//
// The last operation started is also recorded in a small shared block, from its start until its
// end is delivered: its kind, its id, and its end state once decided; and so is the try under way.
// The supervising process, once it has ended the operation process, reads them (TakeOutstanding,
// TakeTryCut) to report an operation that still ran, an end that the web application may lack,
// and the try that went with the process.

#include "base/timetimer.h"
#include "linux/postattemptwatch.h"
#include "linux/sharedmemblock.h"
#include "records/operenums.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

class CEventWait;

namespace NOperation {

class CEndOfOperationPosts {
public:
    // Creates the shared record, before any fork.
    CEndOfOperationPosts();
    CEndOfOperationPosts(const CEndOfOperationPosts &) = delete;
    CEndOfOperationPosts &operator=(const CEndOfOperationPosts &) = delete;

    // In the operation process. An operation starts: the record shows it running.
    void Started(EOperation eOperation, uint32_t uiOperID);
    // Posts the whole run uiRun so far of the operation started last; when it is not delivered it
    // is kept for the end, in place of the run's older one.
    void PostRunData(size_t uiRun, std::string szUrl, std::string szBody);
    // The operation started last ended with cszState ("C", "X" or "E"): the record shows it, and
    // its kept run data and then its end are posted, behind the posts kept from earlier operations.
    void PostEnd(const char *cszState);
    // The time until RetryDue has a post to try; false when nothing is kept, while a try is under
    // way (its end wakes the waits), and before RetryInWaits.
    bool UntilRetry(CTimeInterval &rWait) const;
    // Once, in the process that retries: from now on every wait of rWait, at rest or nested in a
    // running operation, wakes when a try is due and starts it (RetryDue), and sees its end.
    // rWait must not outlive this object.
    void RetryInWaits(CEventWait &rWait);
    // The posts kept for a retry, the one under way included.
    size_t Kept() const { return m_deKept.size(); }

    // What the web application may lack of the last operation when the operation process has
    // ended. szState is empty for an operation that still ran.
    struct SOutstanding {
        EOperation eOperation = ceIdle;
        uint32_t uiOperID = 0;
        std::string szState;
    };
    // In the supervising process, once the operation process has ended: true with the operation
    // that still ran, or whose end has not been delivered with all its run data delivered; false
    // when there is none, or when its end waits behind run data that went with the process (the
    // end must not close a run the web application holds only in part). Clears the record.
    bool TakeOutstanding(SOutstanding &r);
    // The try that was under way when the operation process ended: its post went with curl.
    struct STryCut {
        std::string szUrl;
        size_t uiLen = 0;
        std::string szTold; // an end's body (its first cuiToldMax bytes); empty for run data
    };
    // In the supervising process, once the operation process has ended: true with the try that was
    // under way then. Clears the note.
    bool TakeTryCut(STryCut &r);
    // One post of an end, not kept: true when it was delivered.
    static bool PostOnce(EOperation eOperation, uint32_t uiOperID, const char *cszState);

    // The longest URL and end body that the note of a try holds; longer ones are cut.
    static constexpr size_t cuiUrlMax = 255;
    static constexpr size_t cuiToldMax = 255;

private:
    struct SPost {
        std::string szUrl;
        std::string szBody;
        bool fEnd;            // the end of an operation; else run data
        uint64_t uiOperation; // the operation's number, Started counting
    };
    struct SRunPost {
        size_t uiRun;
        std::string szUrl;
        std::string szBody;
    };
    // The shared record, written field by field in an order that leaves it sound wherever the
    // operation process is ended.
    struct SRecord {
        EOperation eOperation; // ceIdle: nothing to report
        uint32_t uiOperID;
        char cState;         // its end-state letter; 0 while it runs
        bool fBehindRunData; // its end waits behind kept run data
        // The try under way: set last when it starts, cleared first when it ends.
        bool fTryUnderWay;
        uint64_t uiTryLen;
        char achTryUrl[cuiUrlMax + 1];
        char achTryTold[cuiToldMax + 1]; // empty for run data
    };

    static SPost EndPost(EOperation eOperation, uint32_t uiOperID, const char *cszState);
    // Starts a try of the oldest kept post once a post's time limit has passed since the last try
    // ended, and returns at once: a try never holds up the process. One attempt a try, within the
    // total limit; its end, seen in the waits, delivers the post (the next is then due at once)
    // or makes the next try due one limit later. Nothing before RetryInWaits.
    void RetryDue();
    // The oldest kept post was delivered: it leaves the queue, with its syslog line (fRetry: it
    // was delivered by a try), and the record learns what the web application now has.
    void Delivered(bool fRetry);
    // The try's end as the attempt watch gives it (curl's status); never throws.
    void TryEnded(int iStatus) noexcept;
    // Notes in the record that a try of c is under way, for the supervising process.
    void NoteTry(const SPost &c);

    CSharedMemBlock m_block{sizeof(SRecord)};
    volatile SRecord *m_pRecord;
    EOperation m_eOperation = ceIdle;
    uint32_t m_uiOperID = 0;
    uint64_t m_uiOperation = 0;
    std::vector<SRunPost> m_vRunsKept;
    std::deque<SPost> m_deKept;                // the first is the one under way while a try runs
    CTimeTimer m_sinceTry;                     // since the last try ended
    std::unique_ptr<CPostAttemptWatch> m_pTry; // from RetryInWaits on
};

} // namespace NOperation
