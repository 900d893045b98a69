#include "operations/prepurge.h"

#include "base/orvsyslog.h"
#include "hardware/translatedtext.h"
#include "log-query/logquery.h"

namespace NOperation {

CPrePurge::CPrePurge(bool fDoPrePurges, CTimeTimer &rTimer, CAnalysis &rAnl)
    : m_rTimer(rTimer), m_rAnl(rAnl), m_fPrePurge(fDoPrePurges) {}

CPrePurge::~CPrePurge() {
    if (!m_fPrePurgesStarted)
        return;
    // Also while a cancel or a failure unwinds: the log must not throw over it, and goes after the
    // messages the end holds.
    try {
        m_rAnl.GetStatusProcess().Held().Tell(CHeldMessages::ceLogOnly,
                                              TranslatedText("Pre-purges finished."));
    } catch (...) {
        WriteSyslogErr("Pre-purges: the end could not be logged");
    }
}

void CPrePurge::DoPurge(const fcnStatusPrefix &fcnPrefix) {
    if (!m_fPrePurge || static_cast<int64_t>(m_rTimer.Elapsed().Seconds()) < m_iNextPurge)
        return;
    if (!m_fPrePurgesStarted) {
        NLogQuery::LogToFileOnly(TranslatedText("Pre-purges started."), NLogQuery::ceDefaultError);
        m_fPrePurgesStarted = true;
    }
    m_rAnl.CloseAllValves();
    m_rAnl.Purge(fcnPrefix, false);
    const int64_t iIntervalMs = int64_t(ciPurgeInterval) * 1000;
    m_iNextPurge =
        static_cast<int>(m_rTimer.Elapsed().MilliSeconds() / iIntervalMs * ciPurgeInterval + ciPurgeInterval);
}

} // namespace NOperation
