/*
 * Reads status records that may come from outside: the text length is bounded by its array, and
 * decoding copies the bytes before it sets the four flags again.
 */
#include "records/operstatus.h"

#include "base/rawrecord.h"

#include <cstring>

namespace NOperation {

std::string StatusText(const SStatus &cs) {
    return std::string(cs.szStatus.data(), strnlen(cs.szStatus.data(), cs.szStatus.size()));
}

bool DecodeRecord(const char *pch, size_t uiSize, SStatus &r) {
    if (!NRawRecord::Copy(pch, uiSize, r))
        return false;
    // This must follow Copy, which would overwrite the flags.
    r.fIsTerminating = NRawRecord::Flag(pch, offsetof(SStatus, fIsTerminating));
    r.fIsSuspended = NRawRecord::Flag(pch, offsetof(SStatus, fIsSuspended));
    r.fIsWaitingSkip = NRawRecord::Flag(pch, offsetof(SStatus, fIsWaitingSkip));
    r.fNeedsTermination = NRawRecord::Flag(pch, offsetof(SStatus, fNeedsTermination));
    return true;
}

} // namespace NOperation
