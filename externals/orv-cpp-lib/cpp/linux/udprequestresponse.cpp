/*
 * Sends requests to a UDP server and pairs a query with its reply although replies carry no id:
 * only the receiving port, the source address and the size tell them apart. A query empties the
 * receive queue, sends, then waits for a datagram from the server. If no fitting one comes, it
 * moves to a fresh local port, so that a late reply cannot reach the next query. When no fresh
 * port can be had, m_fReplyOwed holds later queries back.
 */
#include "linux/udprequestresponse.h"

#include "base/oserror.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

// Keep this a multiple of 1000: OpenSocket passes on whole seconds only, so 1500 would give 1 s
// there and 500 would give 0, which means no time-out.
constexpr int ciTimeoutMs = 2000;

// Lowest byte first whatever the host's byte order: 1337 (0x539) becomes 39 05 00 00.
void PutLittleEndian32(std::string &rsz, uint32_t ui) {
    for (int i = 0; i < 4; ++i)
        rsz.push_back(static_cast<char>(ui >> (8 * i)));
}

} // namespace

CUDPRequestResponse::CUDPRequestResponse(int iPort, const char *szIP)
    : m_ciPort(iPort), m_iSockfd(OpenSocket()) {
    if (!m_iSockfd.IsOpen()) {
        perror("socket creation failed");
        exit(1);
    }
    m_servaddr.sin_family = AF_INET;
    m_servaddr.sin_port = htons(static_cast<uint16_t>(m_ciPort));
    inet_pton(AF_INET, szIP, &m_servaddr.sin_addr);
}

CFileDesc CUDPRequestResponse::OpenSocket() {
    CFileDesc fd(socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    if (!fd.IsOpen())
        return fd;
    timeval tv = {ciTimeoutMs / 1000, 0};
    setsockopt(fd.Get(), SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    return fd;
}

// A failure at any step leaves m_iSockfd on its old socket and port, since only a successful dup3
// replaces it.
bool CUDPRequestResponse::RenewSocket() {
    CFileDesc fdFresh = OpenSocket();
    if (!fdFresh.IsOpen()) {
        ReportOsError("socket", "a fresh UDP client socket");
        return false;
    }
    // The port is taken now, while the socket in use still holds its own, so the two differ.
    sockaddr_in sAny{};
    // sin_port stays 0, which lets the kernel pick a free port.
    sAny.sin_family = AF_INET;
    sAny.sin_addr.s_addr = htonl(INADDR_ANY);
    if (bind(fdFresh.Get(), reinterpret_cast<const sockaddr *>(&sAny), sizeof sAny) != 0) {
        ReportOsError("bind", "a fresh UDP client socket");
        return false;
    }
    // One step that closes the old socket and its queue: a thread sending on this client
    // meanwhile uses either socket, never a closed or reused descriptor number.
    if (RetryInterrupted([&] { return dup3(fdFresh.Get(), m_iSockfd.Get(), O_CLOEXEC); }) < 0) {
        ReportOsError("dup3", "a fresh UDP client socket");
        return false;
    }
    return true;
}

// The 8 header bytes count towards the 4096 that the server accepts, so a payload can have at most
// 4088 bytes.
bool CUDPRequestResponse::Send(int iID, const std::string &cszPayload) {
    std::string szDatagram;
    PutLittleEndian32(szDatagram, static_cast<uint32_t>(iID));
    PutLittleEndian32(szDatagram, static_cast<uint32_t>(cszPayload.size()));
    szDatagram += cszPayload;
    return Send(szDatagram.data(), szDatagram.size());
}

bool CUDPRequestResponse::Send(const void *pData, size_t uiLen) {
    return sendto(m_iSockfd.Get(), pData, uiLen, MSG_CONFIRM, reinterpret_cast<const sockaddr *>(&m_servaddr),
                  sizeof m_servaddr) >= 0;
}

bool CUDPRequestResponse::Query(int iID, void *pData, size_t uiLen) {
    // The owed reply has come (discarded with any other stale one), or a fresh port was had.
    if (DiscardStaleReplies() || (m_fReplyOwed && RenewSocket()))
        m_fReplyOwed = false;
    if (m_fReplyOwed) {
        // The late reply would be taken for this query's answer.
        std::this_thread::sleep_for(std::chrono::milliseconds(ciTimeoutMs));
        return false;
    }
    const bool cfSent = Send(iID, std::string());
    const EResponse ceResponse = Response(pData, uiLen);
    if (ceResponse == EResponse::ceAnswered)
        return true;
    // RenewSocket stands first so that it runs after each query that fails here. A reply stays
    // owed only if the renewal failed, the query went out and nothing came from the server; a
    // reply of the wrong size counts as the one owed.
    m_fReplyOwed = !RenewSocket() && cfSent && ceResponse == EResponse::ceNone;
    return false;
}

// Reading one byte takes the whole datagram off the queue, as the rest is discarded. The loop ends
// when recvfrom fails, normally because the queue is empty.
bool CUDPRequestResponse::DiscardStaleReplies() {
    bool fFromServer = false;
    for (;;) {
        char ch;
        sockaddr_in sFrom{};
        socklen_t uiFromLen = sizeof sFrom;
        if (RetryInterrupted([&] {
                return recvfrom(m_iSockfd.Get(), &ch, 1, MSG_DONTWAIT | MSG_TRUNC,
                                reinterpret_cast<sockaddr *>(&sFrom), &uiFromLen);
            }) < 0)
            return fFromServer;
        fFromServer = fFromServer || FromServer(sFrom);
    }
}

bool CUDPRequestResponse::FromServer(const sockaddr_in &csFrom) const {
    return csFrom.sin_addr.s_addr == m_servaddr.sin_addr.s_addr && csFrom.sin_port == m_servaddr.sin_port;
}

CUDPRequestResponse::EResponse CUDPRequestResponse::Response(void *pData, size_t uiLen) {
    using namespace std::chrono;
    // The deadline is fixed once, so datagrams from other senders do not prolong the wait.
    const auto deadline = steady_clock::now() + milliseconds(ciTimeoutMs);
    char achBuffer[4096];
    for (;;) {
        const auto left = duration_cast<milliseconds>(deadline - steady_clock::now()).count();
        if (left <= 0)
            return EResponse::ceNone;
        pollfd pfd = {m_iSockfd.Get(), POLLIN, 0};
        if (poll(&pfd, 1, static_cast<int>(left)) <= 0)
            continue;
        sockaddr_in sFrom{};
        socklen_t uiFromLen = sizeof sFrom;
        // MSG_TRUNC returns the full length, so a 5000-byte datagram counts as 5000, not as the
        // 4096 that fit. MSG_DONTWAIT keeps the call from blocking past the deadline if the
        // datagram that poll saw is gone.
        ssize_t n = recvfrom(m_iSockfd.Get(), achBuffer, sizeof achBuffer, MSG_DONTWAIT | MSG_TRUNC,
                             reinterpret_cast<sockaddr *>(&sFrom), &uiFromLen);
        // Only the server answers.
        if (n < 0 || !FromServer(sFrom))
            continue;
        if (static_cast<size_t>(n) != uiLen || uiLen > sizeof achBuffer)
            return EResponse::ceOtherReply;
        memcpy(pData, achBuffer, uiLen);
        return EResponse::ceAnswered;
    }
}

// A call with another port, or the first one after a fork, destroys the former client, so a
// reference must not be kept across such calls.
CUDPRequestResponse &ProcessUDPClient(int iPort) {
    static std::unique_ptr<CUDPRequestResponse> s_pClient;
    static pid_t s_pid = 0;
    static int s_iPort = 0;
    if (!s_pClient || s_pid != getpid() || s_iPort != iPort) {
        // An inherited client's socket is the parent's: this process closes its copy.
        s_pClient = std::make_unique<CUDPRequestResponse>(iPort, "127.0.0.1");
        s_pid = getpid();
        s_iPort = iPort;
    }
    return *s_pClient;
}
