/*
 * Tries both stored-text forms on the stream before the base reader runs; writing and already bad
 * archives go straight to Serialize.
 */
#include "report/rsstoredtext.h"

#include "base/cstr.h"
#include "base/dataarchive.h"

namespace NReport {

void SerializeStoredText(CDataArchive &rAr, CStr &rszText) {
    if (rAr.IsLoadingValid() && !CStr::CanRead32(rAr.GetIstream()) && !CStr::CanRead16(rAr.GetIstream())) {
        rAr.SetBad();
        return;
    }
    Serialize(rAr, rszText);
}

} // namespace NReport
