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
#include <unistd.h>

namespace {

constexpr int ciTimeoutMs = 2000;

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

void CUDPRequestResponse::RenewSocket() {
    CFileDesc fdFresh = OpenSocket();
    if (!fdFresh.IsOpen()) {
        ReportOsError("socket", "a fresh UDP client socket");
        return;
    }
    // The port is taken now, while the socket in use still holds its own, so the two differ.
    sockaddr_in sAny{};
    sAny.sin_family = AF_INET;
    sAny.sin_addr.s_addr = htonl(INADDR_ANY);
    if (bind(fdFresh.Get(), reinterpret_cast<const sockaddr *>(&sAny), sizeof sAny) != 0) {
        ReportOsError("bind", "a fresh UDP client socket");
        return;
    }
    // One step that closes the old socket and its queue: a thread sending on this client
    // meanwhile uses either socket, never a closed or reused descriptor number.
    if (RetryInterrupted([&] { return dup3(fdFresh.Get(), m_iSockfd.Get(), O_CLOEXEC); }) < 0)
        ReportOsError("dup3", "a fresh UDP client socket");
}

void CUDPRequestResponse::Send(int iID, const std::string &cszPayload) {
    std::string szDatagram;
    PutLittleEndian32(szDatagram, static_cast<uint32_t>(iID));
    PutLittleEndian32(szDatagram, static_cast<uint32_t>(cszPayload.size()));
    szDatagram += cszPayload;
    Send(szDatagram.data(), szDatagram.size());
}

void CUDPRequestResponse::Send(const void *pData, size_t uiLen) {
    sendto(m_iSockfd.Get(), pData, uiLen, MSG_CONFIRM, reinterpret_cast<const sockaddr *>(&m_servaddr),
           sizeof m_servaddr);
}

bool CUDPRequestResponse::Query(int iID, void *pData, size_t uiLen) {
    DiscardStaleReplies();
    SendReq(iID);
    if (Response(pData, uiLen))
        return true;
    RenewSocket();
    return false;
}

void CUDPRequestResponse::DiscardStaleReplies() {
    char ch;
    while (RetryInterrupted([&] { return recv(m_iSockfd.Get(), &ch, 1, MSG_DONTWAIT | MSG_TRUNC); }) >= 0) {
    }
}

bool CUDPRequestResponse::Response(void *pData, size_t uiLen) {
    using namespace std::chrono;
    const auto deadline = steady_clock::now() + milliseconds(ciTimeoutMs);
    char achBuffer[4096];
    for (;;) {
        const auto left = duration_cast<milliseconds>(deadline - steady_clock::now()).count();
        if (left <= 0)
            return false;
        pollfd pfd = {m_iSockfd.Get(), POLLIN, 0};
        if (poll(&pfd, 1, static_cast<int>(left)) <= 0)
            continue;
        sockaddr_in sFrom{};
        socklen_t uiFromLen = sizeof sFrom;
        ssize_t n = recvfrom(m_iSockfd.Get(), achBuffer, sizeof achBuffer, MSG_DONTWAIT | MSG_TRUNC,
                             reinterpret_cast<sockaddr *>(&sFrom), &uiFromLen);
        if (n < 0)
            continue;
        // Only the server answers.
        if (sFrom.sin_addr.s_addr != m_servaddr.sin_addr.s_addr || sFrom.sin_port != m_servaddr.sin_port)
            continue;
        if (static_cast<size_t>(n) != uiLen || uiLen > sizeof achBuffer)
            return false;
        memcpy(pData, achBuffer, uiLen);
        return true;
    }
}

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
