/*
 * Keeps an operation's messages in two lists, held and told. Hold appends a message unless one of
 * the same kind and key is in either list, and TellHeld moves the held ones to the told list as it
 * tells them. OperationEnded does that too, then forgets the told ones.
 */
#include "operations/heldmessages.h"

#include "log-query/logquery.h"
#include "operations/endsteps.h"

#include <algorithm>

namespace NOperation {

void CHeldMessages::TellNow(const SMessage &c) {
    switch (c.eKind) {
    case CHeldMessages::cePost:
        NLogQuery::Post(c.szText, NLogQuery::ceDefaultError);
        break;
    case CHeldMessages::ceSampleLog:
        NLogQuery::SampleLog(c.szText, NLogQuery::ceDefaultError);
        break;
    case CHeldMessages::ceLogOnly:
        NLogQuery::LogToFileOnly(c.szText, NLogQuery::ceDefaultError);
        break;
    case CHeldMessages::cePostOnce:
        NLogQuery::PostOnce(c.szText, c.iPostID, NLogQuery::ceDefaultError);
        break;
    }
}

// The kind counts as well as the key, so HoldPostAndSampleLog can hold one text twice, once for
// each kind.
bool CHeldMessages::Knows(EKind eKind, const std::string &cszKey) const {
    const auto Same = [&](const SMessage &c) { return c.eKind == eKind && c.szKey == cszKey; };
    return std::any_of(m_vHeld.begin(), m_vHeld.end(), Same) ||
           std::any_of(m_vTold.begin(), m_vTold.end(), Same);
}

void CHeldMessages::Hold(EKind eKind, const CStr &cszText, const std::string &cszKey, int iPostID) {
    const std::string szKey = cszKey.empty() ? static_cast<const std::string &>(cszText) : cszKey;
    if (!Knows(eKind, szKey))
        m_vHeld.push_back({eKind, cszText, szKey, iPostID});
}

void CHeldMessages::HoldPostAndSampleLog(const CStr &cszText, const std::string &cszKey) {
    Hold(cePost, cszText, cszKey);
    Hold(ceSampleLog, cszText, cszKey);
}

void CHeldMessages::Tell(EKind eKind, const CStr &cszText) {
    if (IsEmpty())
        TellNow(SMessage{eKind, cszText, std::string(), 0});
    else
        Hold(eKind, cszText);
}

void CHeldMessages::TellHeld() noexcept {
    // Taken out first: a message told here is never told twice, whatever a post does meanwhile.
    std::vector<SMessage> vHeld;
    vHeld.swap(m_vHeld);
    for (const SMessage &c : vHeld) {
        // Two steps, so that a message whose telling fails is still recorded and a later repeat of
        // it is dropped.
        EndStep("a held message", [&] { TellNow(c); });
        EndStep("a held message's record", [&] { m_vTold.push_back(c); });
    }
}

void CHeldMessages::OperationEnded() noexcept {
    // Told first, because TellHeld adds to m_vTold: if the list were cleared before, those records
    // would suppress the same messages in the next operation.
    TellHeld();
    m_vTold.clear();
}

} // namespace NOperation
