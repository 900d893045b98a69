/*
 * Writes a warning or holds it back, depending on the timer kept for its kind.
 */
#include "base/syslogratelimit.h"

#include "base/orvsyslog.h"

namespace {

const CTimeInterval cInterval = CTimeInterval::Sec(1u);

} // namespace

void CSyslogRateLimit::Warning(const std::string &cszKind, const std::string &cszText) {
    auto it = m_mKinds.find(cszKind);
    if (it != m_mKinds.end() && it->second.lastWritten.Elapsed() < cInterval) {
        ++it->second.uiHeldBack;
        return;
    }
    // The first line of a kind has no entry yet, so it skips the time test and is written at once.
    if (it == m_mKinds.end())
        it = m_mKinds.emplace(cszKind, SKind()).first;
    SKind &r = it->second;
    std::string szLine = cszText;
    if (r.uiHeldBack > 0)
        szLine += " (" + std::to_string(r.uiHeldBack) + " more of this kind held back)";
    WriteSyslogWarning(szLine.c_str());
    r.lastWritten.Reset();
    r.uiHeldBack = 0;
}
