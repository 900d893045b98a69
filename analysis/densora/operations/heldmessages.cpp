#include "operations/heldmessages.h"

#include "log-query/logquery.h"
#include "operations/endsteps.h"

#include <algorithm>

namespace NOperation {

namespace {

void TellNow(CHeldMessages::EKind eKind, const CStr &cszText) {
    switch (eKind) {
    case CHeldMessages::cePost:
        NLogQuery::Post(cszText, NLogQuery::ceDefaultError);
        break;
    case CHeldMessages::ceSampleLog:
        NLogQuery::SampleLog(cszText, NLogQuery::ceDefaultError);
        break;
    case CHeldMessages::ceLogOnly:
        NLogQuery::LogToFileOnly(cszText, NLogQuery::ceDefaultError);
        break;
    }
}

} // namespace

void CHeldMessages::Hold(EKind eKind, const CStr &cszText) {
    const TMessage c(eKind, cszText);
    if (std::find(m_vHeld.begin(), m_vHeld.end(), c) == m_vHeld.end() &&
        std::find(m_vTold.begin(), m_vTold.end(), c) == m_vTold.end())
        m_vHeld.push_back(c);
}

void CHeldMessages::HoldPostAndSampleLog(const CStr &cszText) {
    Hold(cePost, cszText);
    Hold(ceSampleLog, cszText);
}

void CHeldMessages::Tell(EKind eKind, const CStr &cszText) {
    if (IsEmpty())
        TellNow(eKind, cszText);
    else
        Hold(eKind, cszText);
}

void CHeldMessages::TellHeld() noexcept {
    // Taken out first: a message told here is never told twice, whatever a post does meanwhile.
    std::vector<TMessage> vHeld;
    vHeld.swap(m_vHeld);
    for (const TMessage &c : vHeld) {
        EndStep("a held message", [&] { TellNow(c.first, c.second); });
        EndStep("a held message's record", [&] { m_vTold.push_back(c); });
    }
}

void CHeldMessages::OperationEnded() noexcept {
    TellHeld();
    m_vTold.clear();
}

} // namespace NOperation
