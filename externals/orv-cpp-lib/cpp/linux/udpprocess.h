#pragma once
// CUDPProcess: the UDP request server. Its child binds a port on the loopback address, receives
// one datagram at a time and calls the handler registered for the datagram's request id;
// queries answer the sender with one datagram holding the result's raw bytes.
// A request datagram: id (int32), payload length (uint32, not read here), little-endian, then
// the payload; at most 4096 bytes in all. A datagram that is dropped (too long, shorter than its
// values, an id without a handler) gets a syslog line, at most one a second per kind.

#include "base/filedesc.h"
#include "base/syslogratelimit.h"
#include "linux/commonrequests.h"
#include "linux/process.h"
#include "linux/udppayload.h"

#include <functional>
#include <map>
#include <netinet/in.h>
#include <string>
#include <vector>

class CQueueProcess;

class CUDPProcess : public CProcess {
public:
    using FnReceiveReq = std::function<void(size_t uiSize, const char *pData)>;
    using CIDCallBackMap = std::map<unsigned int, FnReceiveReq>;

    enum EReqID {
        ceUpdateUnitSelections = NCommonRequest::TUpdateUnitSelections::ciID,
        ceSetTranslateLocale = NCommonRequest::TSetTranslationLocale::ciID,
        ceSetTimeZone = NCommonRequest::TSetTimeZone::ciID,
        ceLogQueryUserResponded = NCommonRequest::TLogQueryUserResponded::ciID,
        ceLogQueryInputUserResponded = NCommonRequest::TLogQueryInputUserResponded::ciID
    };
    static constexpr size_t cuiMaxDatagram = 4096;
    static constexpr size_t cuiHeaderSize = 8;

    explicit CUDPProcess(int iPort);
    CUDPProcess(const CUDPProcess &) = delete;
    CUDPProcess &operator=(const CUDPProcess &) = delete;

    // Takes the owner's map and the queues that the common updates are forwarded to; the five
    // common requests are added where the owner has none.
    void SetRequestMap(CIDCallBackMap &&rIDMap, std::vector<CQueueProcess *> &&rpvNotify);

    // A handler for pFcn: its arguments are read from the payload as packed raw values, a final
    // std::string argument takes the rest of the payload. A payload shorter than the values is
    // dropped.
    template <class T, class... A> FnReceiveReq MakeReq(T *pC, void (T::*pFcn)(A...)) {
        using SArgs = NUDPPayload::SArgs<A...>;
        return [this, pC, pFcn](size_t uiSize, const char *pData) {
            typename SArgs::TValues tValues{};
            size_t uiUsed = 0;
            if (!NUDPPayload::ReadValues(uiSize, pData, tValues, uiUsed))
                return DropShort(uiSize, uiUsed);
            if constexpr (SArgs::cfText) {
                const std::string cszText(pData + uiUsed, uiSize - uiUsed);
                std::apply([&](auto &...r) { (pC->*pFcn)(r..., cszText); }, tValues);
            } else {
                std::apply([&](auto &...r) { (pC->*pFcn)(r...); }, tValues);
            }
        };
    }
    // The request-map entry of the declared request TReq (requestprotocol.h): pFcn takes its
    // arguments.
    template <class TReq, class T, class... A>
    std::pair<const unsigned int, FnReceiveReq> Handle(T *pC, void (T::*pFcn)(A...)) {
        static_assert(TReq::template Carries<A...>, "the handler does not take the request's arguments");
        return {TReq::ciID, MakeReq(pC, pFcn)};
    }
    // A query: pFcn's result goes back to the sender as sizeof(R) raw bytes.
    template <class T, class R, class = std::enable_if_t<!std::is_void_v<R>>>
    FnReceiveReq MakeReq(T *pC, R (T::*pFcn)()) {
        NUDPPayload::CheckValue<R>();
        return [this, pC, pFcn](size_t, const char *) {
            R result = (pC->*pFcn)();
            SendReply(sizeof(R), &result);
        };
    }

    // Serves one request datagram of uiSize bytes (the child's loop calls it for each datagram).
    void OnRequest(size_t uiSize, const char *pData);
    // A request that is dropped: a warning to syslog, at most one a second per kind (a fixed text
    // of the caller's).
    void LogDropped(const std::string &cszKind, const std::string &cszText) {
        m_syslog.Warning(cszKind, cszText);
    }

private:
    [[noreturn]] void ListenForRequests();
    void SendReply(size_t uiSize, const void *pData);
    void DropShort(size_t uiSize, size_t uiNeeded);

    void OnUpdateUnitSelections(const std::string &cszSelectionJson);
    void OnSetTranslationLocale(const std::string &cszLocale);
    void OnSetTimeZone(const std::string &cszTimeZone);
    void OnLogQueryUserResponded(int iPID, int iResp);
    void OnLogQueryInputUserResponded(int iPID, int iResp, const std::string &cszDataJson);

    const int m_ciPort;
    CFileDesc m_iSockfd;
    sockaddr_in m_sCliaddr{};
    socklen_t m_uiLen = 0;
    CIDCallBackMap m_idCallbackMap;
    std::vector<CQueueProcess *> m_pvNotify;
    // The id of the request being served, for its syslog lines.
    uint32_t m_uiRequestID = 0;
    CSyslogRateLimit m_syslog;
};
