/*
 * Runs a process that receives UDP requests on the loopback address and hands each to the handler
 * registered for its id. ListenForRequests takes one datagram at a time, OnRequest splits off the
 * id and looks up the handler, and the handler runs to its end before the next datagram is
 * received. The sender's address and the request id are kept in members during that time, for
 * SendReply and DropShort. Settings such as units, locale and time zone are applied here and then
 * passed on to the queue processes in m_pvNotify. Malformed or unknown requests are logged and
 * dropped.
 */
#include "linux/udpprocess.h"

#include "base/timedate.h"
#include "base/unitselection.h"
#include "linux/loguipython.h"
#include "linux/queueprocess.h"
#include "linux/translationlocale.h"
#include "log-query/logquery.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sys/socket.h>

CUDPProcess::CUDPProcess(int iPort) : CProcess(nullptr), m_ciPort(iPort) {
    SetProcessFcn([this] { ListenForRequests(); });
}

void CUDPProcess::SetRequestMap(CIDCallBackMap &&rIDMap, std::vector<CQueueProcess *> &&rpvNotify) {
    // Swapping hands the previous map and list back through the arguments. The common requests
    // must be inserted afterwards, or they would leave with the old map.
    std::swap(m_idCallbackMap, rIDMap);
    std::swap(m_pvNotify, rpvNotify);
    using namespace NCommonRequest;
    m_idCallbackMap.insert(Handle<TUpdateUnitSelections>(this, &CUDPProcess::OnUpdateUnitSelections));
    m_idCallbackMap.insert(Handle<TSetTranslationLocale>(this, &CUDPProcess::OnSetTranslationLocale));
    m_idCallbackMap.insert(Handle<TSetTimeZone>(this, &CUDPProcess::OnSetTimeZone));
    m_idCallbackMap.insert(Handle<TLogQueryUserResponded>(this, &CUDPProcess::OnLogQueryUserResponded));
    m_idCallbackMap.insert(
        Handle<TLogQueryInputUserResponded>(this, &CUDPProcess::OnLogQueryInputUserResponded));
}

void CUDPProcess::ListenForRequests() {
    m_iSockfd.Reset(socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    const char *cszFailure = nullptr;
    if (!m_iSockfd.IsOpen()) {
        cszFailure = "socket creation failed";
    } else {
        // Loopback only: no other host may start operations or answer the user's questions.
        sockaddr_in sAddr{};
        sAddr.sin_family = AF_INET;
        sAddr.sin_port = htons(static_cast<uint16_t>(m_ciPort));
        sAddr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (bind(m_iSockfd.Get(), reinterpret_cast<const sockaddr *>(&sAddr), sizeof sAddr) != 0)
            cszFailure = "bind failed";
    }
    if (cszFailure) {
        NLogQuery::Post(cszFailure, NLogQuery::ceDefaultError);
        exit(1);
    }
    alignas(8) char achBuffer[cuiMaxDatagram];
    for (;;) {
        // Clears the previous datagram, so that a short request is not followed by leftover bytes
        // of a longer one.
        memset(achBuffer, 0, sizeof achBuffer);
        m_sCliaddr = sockaddr_in{};
        // recvfrom overwrites this with the size of the sender's address, so it is set to the full
        // size again for each call.
        m_uiLen = sizeof m_sCliaddr;
        // MSG_TRUNC: the result is the datagram's real length, also when it did not fit.
        ssize_t n = recvfrom(m_iSockfd.Get(), achBuffer, sizeof achBuffer, MSG_TRUNC,
                             reinterpret_cast<sockaddr *>(&m_sCliaddr), &m_uiLen);
        if (n < 0)
            continue;
        // With MSG_TRUNC n can exceed what the buffer holds; passing such a size on would let a
        // handler read past the end of achBuffer.
        if (static_cast<size_t>(n) > cuiMaxDatagram) {
            LogDropped("too long",
                       "UDP request of " + std::to_string(n) + " bytes dropped: longer than 4096");
            continue;
        }
        OnRequest(static_cast<size_t>(n), achBuffer);
    }
}

void CUDPProcess::OnRequest(size_t uiSize, const char *pData) {
    // Also guards the subtraction below: the sizes are unsigned, and a datagram shorter than the
    // header would wrap to a huge payload size.
    if (uiSize < cuiHeaderSize) {
        LogDropped("no header",
                   "UDP request of " + std::to_string(uiSize) + " bytes dropped: shorter than its header");
        return;
    }
    memcpy(&m_uiRequestID, pData, sizeof m_uiRequestID);
    auto it = m_idCallbackMap.find(m_uiRequestID);
    if (it == m_idCallbackMap.end()) {
        LogDropped("unknown id",
                   "UDP request " + std::to_string(m_uiRequestID) + " dropped: no such request");
        return;
    }
    it->second(uiSize - cuiHeaderSize, pData + cuiHeaderSize);
}

// Answers the sender of the datagram received last, so a handler must reply before it returns to
// the loop, where the next datagram replaces the address.
void CUDPProcess::SendReply(size_t uiSize, const void *pData) {
    sendto(m_iSockfd.Get(), pData, uiSize, MSG_CONFIRM, reinterpret_cast<const sockaddr *>(&m_sCliaddr),
           m_uiLen);
}

// Names the request by m_uiRequestID, which OnRequest sets before it calls the handler.
void CUDPProcess::DropShort(size_t uiSize, size_t uiNeeded) {
    LogDropped("short payload", "UDP request " + std::to_string(m_uiRequestID) + " dropped: payload of " +
                                    std::to_string(uiSize) + " bytes, " + std::to_string(uiNeeded) +
                                    " needed");
}

void CUDPProcess::OnUpdateUnitSelections(const std::string &cszSelectionJson) {
    CUnitSelection::UpdateCurrentSelectionsJson(cszSelectionJson);
    for (CQueueProcess *p : m_pvNotify)
        p->UpdateUnitSelections(cszSelectionJson);
}

void CUDPProcess::OnSetTranslationLocale(const std::string &cszLocale) {
    // The starting value contains a space, which IsLocaleName refuses, so it cannot equal a name
    // that would be accepted.
    static std::string s_szLast = "NOT SENT";
    if (cszLocale == s_szLast)
        return;
    if (!ApplyTranslationLocale(CQueueProcess::GetGettextDomain(), cszLocale))
        return;
    // Remembered only once accepted: a refused name that is sent again is checked and logged
    // again, while a repeated good one returns early without troubling the queue processes.
    s_szLast = cszLocale;
    for (CQueueProcess *p : m_pvNotify)
        p->UpdateTranslationLocale(cszLocale);
}

void CUDPProcess::OnSetTimeZone(const std::string &cszTimeZone) {
    CTimeDate::SetTimeZone(cszTimeZone);
    for (CQueueProcess *p : m_pvNotify)
        p->UpdateTimeZone(cszTimeZone);
}

namespace {

// The cast lets one comparison refuse both ends of the range: -1 becomes 4294967295, far above
// ceRespNum.
bool IsResponse(int iResp) { return static_cast<unsigned>(iResp) < NLogQuery::ceRespNum; }

} // namespace

void CUDPProcess::OnLogQueryUserResponded(int iPID, int iResp) {
    // iResp comes straight from the datagram, so its range is checked before it is cast to the
    // enum; a value outside it is ignored without a log line.
    if (IsResponse(iResp))
        CLogUIPython::UserResponded(iPID, static_cast<NLogQuery::EUserResponse>(iResp));
}

void CUDPProcess::OnLogQueryInputUserResponded(int iPID, int iResp, const std::string &cszDataJson) {
    if (IsResponse(iResp))
        CLogUIPython::UserInputResponded(iPID, static_cast<NLogQuery::EUserResponse>(iResp), cszDataJson);
}
