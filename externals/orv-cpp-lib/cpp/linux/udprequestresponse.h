#pragma once
// CUDPRequestResponse: the client of a UDP request server on this host. Requests are datagrams
// of id (int32), payload length (uint32) and payload; a query waits at most two seconds for a
// reply of exactly the expected size from the server's address. Replies carry no header, so a
// query that got no answer of its own leaves its local port for a fresh one: a reply that comes
// late finds no listener and never answers a later query. While no fresh port can be had, a port
// still owed a reply sends no query: a query fails as an unanswered one does, and the next one tries
// again for a fresh port, or uses the port again once the late reply has come. While every local
// port is taken, the socket has none: what it sends is lost and its queries get no answer, and it
// takes a port again at a send once one is free.

#include "base/filedesc.h"
#include "linux/commonrequests.h"
#include "linux/udppayload.h"

#include <netinet/in.h>
#include <string>
#include <utility>

class CUDPRequestResponse {
public:
    // Ends the process (status 1) when no socket can be made; a local port is not needed yet.
    CUDPRequestResponse(int iPort, const char *szIP);
    CUDPRequestResponse(const CUDPRequestResponse &) = delete;
    CUDPRequestResponse &operator=(const CUDPRequestResponse &) = delete;

    void SendReq(int iID) { Send(iID, std::string()); }
    void SendReq(int iID, const std::string &cszData) { Send(iID, cszData); }
    // Query: (true, reply) or (false, value-initialised R) when no valid reply came in time. The
    // reply is received as bytes and read as a payload value is (a record through its decoder).
    template <class R> std::pair<bool, R> SendReq(int iID) {
        NUDPPayload::CheckValue<R>();
        char ach[sizeof(R)];
        R r{};
        const bool f = Query(iID, ach, sizeof ach);
        if (f)
            NUDPPayload::ReadValue(r, ach);
        return {f, r};
    }
    // Values as packed raw bytes; a final std::string adds its bytes.
    template <class A1, class... A> void SendReq(int iID, const A1 &c1, const A &...c) {
        std::string szPayload;
        NUDPPayload::Append(szPayload, c1);
        (NUDPPayload::Append(szPayload, c), ...);
        Send(iID, szPayload);
    }

    // Sends the declared request TReq (requestprotocol.h) with its arguments.
    template <class TReq, class... A> void Send(const A &...c) {
        static_assert(TReq::template Carries<A...>, "these are not the request's arguments");
        SendReq(TReq::ciID, c...);
    }

    void UpdateUnitSelections(const std::string &cszSelectionJson) {
        Send<NCommonRequest::TUpdateUnitSelections>(cszSelectionJson);
    }
    void SetTranslationLocale(const std::string &cszLocale) {
        Send<NCommonRequest::TSetTranslationLocale>(cszLocale);
    }
    void SetTimeZone(const std::string &cszTimeZone) { Send<NCommonRequest::TSetTimeZone>(cszTimeZone); }
    void LogQueryUserResponded(int iPID, int iResp) {
        Send<NCommonRequest::TLogQueryUserResponded>(iPID, iResp);
    }
    void LogQueryInputUserResponded(int iPID, int iResp, const std::string &cszDataJson) {
        Send<NCommonRequest::TLogQueryInputUserResponded>(iPID, iResp, cszDataJson);
    }

private:
    enum class EResponse { ceAnswered, ceOtherReply, ceNone };

    // A socket with the reply time-out, not yet on a local port (closed when none could be had).
    static CFileDesc OpenSocket();
    // True when the datagram went out.
    bool Send(int iID, const std::string &cszPayload);
    bool Send(const void *pData, size_t uiLen);
    // Sends the query and takes its reply of uiLen bytes; false, and the socket renewed, when
    // none came. A port that no fresh one could replace is owed the reply: it sends no query until
    // the reply has come.
    bool Query(int iID, void *pData, size_t uiLen);
    // Replies that nobody waits for (to a query sent as a plain request, or late ones) must not
    // answer the next query; true when one of them came from the server.
    bool DiscardStaleReplies();
    bool FromServer(const sockaddr_in &csFrom) const;
    EResponse Response(void *pData, size_t uiLen);
    // Puts a socket on a new port in place of the one in use, under the same descriptor number;
    // keeps the one in use, and returns false, when no port is free.
    bool RenewSocket();

    const int m_ciPort;
    CFileDesc m_iSockfd;
    sockaddr_in m_servaddr{};
    // A query from the socket's port got no answer, and the late one may still come.
    bool m_fReplyOwed = false;
};

// The process-wide client for the server at iPort on 127.0.0.1. A process forked after the
// client was made gets a client of its own on first use, never its parent's socket.
CUDPRequestResponse &ProcessUDPClient(int iPort = 1337);
