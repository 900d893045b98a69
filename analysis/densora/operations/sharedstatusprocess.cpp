/*
 * Every access to the shared record here runs under the process's data lock; the reset at an
 * operation's end goes through members outside the block.
 */
#include "operations/sharedstatusprocess.h"

#include "base/utf8convert.h"

#include <algorithm>

namespace NOperation {

SStatus CSharedStatusProcess::GetStatus() const {
    CProcessLock lock = Lock();
    return GetData();
}

void CSharedStatusProcess::SetStatusText(const std::string &cszText) {
    TPODStatusString aText = {};
    // One byte is kept back, so the zeroed array still ends in a terminator.
    std::copy_n(cszText.begin(), NUtf8::BoundaryAtOrBefore(cszText, aText.size() - 1), aText.begin());
    CProcessLock lock = Lock();
    GetData().szStatus = aText;
}

void CSharedStatusProcess::OperationEnded() noexcept {
    m_held.OperationEnded();
    m_fCanceledDuringEnd = false;
}

} // namespace NOperation
