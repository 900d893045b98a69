#pragma once
// CSharedStatusProcess: a request-queue process that owns one SStatus in its shared-memory block,
// created in the constructor (before any fork) with the record's initial values and removed by the
// creator's destructor. The operation process object owns two: the operation's and the idle
// process's.
//
// Readers that need a consistent record copy it under the data lock (GetStatus). The status text
// is written only by SetStatusText, under the same lock; the other fields are written in place
// through GetData by their owners as each one's rules say. The messages an operation holds until the
// instrument is at rest (heldmessages.h), and a cancel that came while its end ran, are this
// process's own, outside the block.

#include "linux/sharedmemqueueprocess.h"
#include "operations/heldmessages.h"
#include "records/operstatus.h"

#include <string>

namespace NOperation {

class CSharedStatusProcess : public TSharedMemQueueProcess<SStatus> {
public:
    explicit CSharedStatusProcess(FnProcess fcnProcess)
        : TSharedMemQueueProcess<SStatus>(std::move(fcnProcess)) {}

    // A copy of the record, under the data lock.
    SStatus GetStatus() const;
    // Stores at most the first 191 bytes of the text, cut between two UTF-8 characters, and
    // zeroes the rest of the field, under the data lock. "" empties it.
    void SetStatusText(const std::string &cszText);
    CHeldMessages &Held() { return m_held; }
    // A cancel of the hardware's for a reason of its own (the board working) came while the
    // operation's end put the instrument at rest: the end ran on, and the operation ends canceled
    // unless its steps had ended otherwise before.
    void NoteCancelDuringEnd() { m_fCanceledDuringEnd = true; }
    bool CanceledDuringEnd() const { return m_fCanceledDuringEnd; }
    // The operation has ended: what is still held is told, and the next operation starts afresh.
    void OperationEnded() noexcept;

private:
    CHeldMessages m_held;
    bool m_fCanceledDuringEnd = false;
};

} // namespace NOperation
